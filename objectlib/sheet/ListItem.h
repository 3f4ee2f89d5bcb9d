#pragma once
// ListItem: one value offered by a property-sheet row: the variant it
// stands for and the text shown and typed for it. Storing a by-reference
// value stores a copy of what it refers to. Not creatable; made by
// ListItems::Add.

#include <IPropertySheet.h>

namespace kxlib {

class KXLIB_API ListItem : public com::DispatchObject<ListItem, _ListItem> {
public:
    static const com::CLSID& classId();
    static const com::InterfaceDescription& dispatchTable();

    com::Variant Value() override;
    void putValue(const com::Variant& value) override;
    QString Text() override;
    void putText(const QString& value) override;

private:
    com::Variant m_value;
    QString m_text;
};

}  // namespace kxlib
