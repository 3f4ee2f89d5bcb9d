#pragma once
// ZoomBox: the library's one long-text editor (the builder of long-text rows
// and the large editor of grids). Interact(Caption, Locked, Text) opens
// frmZoom modally without an owner; true when the user clicked OK (Text
// then holds the edited text), false with Text unchanged otherwise. With
// Locked the text is read-only and OK disabled. An error is promoted with
// the context ZoomBox.Interact. User-interface thread; not creatable.

#include <IPropertySheet.h>

namespace kxlib {

class KXLIB_API ZoomBox : public com::DispatchObject<ZoomBox, _ZoomBox> {
public:
    static const com::CLSID& classId();
    static const com::InterfaceDescription& dispatchTable();

    bool Interact(const QString& Caption, bool Locked, QString& Text) override;
};

}  // namespace kxlib
