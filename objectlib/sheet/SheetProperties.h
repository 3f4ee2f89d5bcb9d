#pragma once
// SheetProperties: the rows a data source gives the property sheet, in the
// order added, keyed by Name without regard to letter case (errors: see
// KeyedList.h). Add sets the new row's Name and Caption to the name. The
// controller keeps one for its whole life and clears it before each Format.
// Not creatable.

#include <IPropertySheet.h>
#include "KeyedList.h"

namespace kxlib {

class KXLIB_API SheetProperties : public com::DispatchObject<SheetProperties, _SheetProperties> {
public:
    static const com::CLSID& classId();
    static const com::InterfaceDescription& dispatchTable();

    int32_t Count() override;
    com::ComPtr<_SheetProperty> Add(const QString& Name) override;
    com::ComPtr<_SheetProperty> Item(int32_t Index) override;
    com::ComPtr<_SheetProperty> Find(const QString& Name) override;
    void Remove(const QString& Name) override;
    void Clear() override;

private:
    sheet::KeyedList<_SheetProperty> m_rows;
};

}  // namespace kxlib
