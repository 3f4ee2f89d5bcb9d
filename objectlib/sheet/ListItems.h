#pragma once
// ListItems: the values a property-sheet row offers, in the order added,
// keyed by Text without regard to letter case. Add of a text already
// present raises 457 and adds nothing; Item of a bad position raises 9;
// Remove of an absent text raises 5; Find never raises. Not creatable.

#include <IPropertySheet.h>
#include "KeyedList.h"

namespace kxlib {

class KXLIB_API ListItems : public com::DispatchObject<ListItems, _ListItems> {
public:
    static const com::CLSID& classId();
    static const com::InterfaceDescription& dispatchTable();

    int32_t Count() override;
    com::ComPtr<_ListItem> Item(int32_t Index) override;
    com::ComPtr<_ListItem> Find(const QString& Text) override;
    com::ComPtr<_ListItem> Add(const QString& Text, const com::Variant& Value) override;
    void Clear() override;
    void Remove(const QString& Name) override;

private:
    sheet::KeyedList<_ListItem> m_items;
};

}  // namespace kxlib
