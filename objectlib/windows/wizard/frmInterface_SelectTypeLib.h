#pragma once
// frmInterface_SelectTypeLib: the modal "Select Type Library" dialog in
// which the user picks the registered type library an interface is based
// on. It lists the libraries as the interface wizard does (TypeLibraryList:
// by default the control libraries that no interface describes yet, with
// "&Show All Libraries" every one), without a library chosen in advance, and
// returns the GUID of the library accepted with OK or a double click. While
// Locked the dialog can only be looked at and cancelled. "&Show All
// Libraries" is enabled when some registered library falls outside the
// default rule. It changes no interface itself.
//
// Failure: Interact promotes its errors with the context
// frmInterface_SelectTypeLib.Interact; handler errors are logged.
// Concurrency: user-interface thread only. One dialog per call.

#include <controls/WorkspaceDialog.h>

namespace kxlib {

class TypeLibraryList;

class KXLIB_API frmInterface_SelectTypeLib : public WorkspaceDialog {
    Q_OBJECT
public:
    frmInterface_SelectTypeLib();
    ~frmInterface_SelectTypeLib() override;

    // True when the user accepted a library (GUID then holds its GUID);
    // False and an empty GUID otherwise.
    bool Interact(bool Locked, QString& GUID);

    TypeLibraryList* libraries() const { return m_libraries.get(); }
    bool ShowAllLibraries() const { return m_showAllLibraries; }

private:
    void UpdateForm();
    void accept_();

    std::unique_ptr<TypeLibraryList> m_libraries;
    CommandButton* m_ok;
    bool m_locked = false;
    bool m_result = false;
    bool m_showAllLibraries = false;
    QString m_guid;
};

}  // namespace kxlib
