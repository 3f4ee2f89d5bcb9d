#include "IPropertySheet.h"

#include "TypeLibrary.h"

namespace kxlib {

const com::InterfaceDescription& PropertySheetContractTable()
{
    static const auto table =
        com::InterfaceTable<IPropertySheet>(QStringLiteral("IPropertySheet"))
            .library(&typeLibrary)
            .method(QStringLiteral("Format"), 1, &IPropertySheet::Format,
                    {QStringLiteral("Title"), QStringLiteral("SheetProperties")})
            .method(QStringLiteral("GetValue"), 2, &IPropertySheet::GetValue,
                    {QStringLiteral("PropertyName"), QStringLiteral("Value")})
            .method(QStringLiteral("InvokeBuilder"), 3, &IPropertySheet::InvokeBuilder,
                    {QStringLiteral("PropertyName"), QStringLiteral("Locked"), QStringLiteral("Value")})
            .method(QStringLiteral("SetValue"), 4, &IPropertySheet::SetValue,
                    {QStringLiteral("PropertyName"), QStringLiteral("Value"), QStringLiteral("ErrMsg")});
    return table;
}

}  // namespace kxlib
