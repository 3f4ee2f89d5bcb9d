// The factories of the 25 singleton rows (documents/Singletons.h) as the
// product makes them: the workspace part sees every class, so it states the
// rows and installs them when the library is loaded.

#include "../documents/Singletons.h"

#include "../Object.h"
#include "../basics/UserGuide.h"
#include "../controls/PropertySheet.h"
#include "../controls/ZoomBox.h"
#include "../documents/ObjectTypes.h"
#include "../documents/Options.h"
#include "../documents/UtilityFonts.h"
#include "../errors/Utility.h"
#include "../filters/ObjectFilters.h"
#include "../filters/PropertyFilters.h"
#include "../interfaces/Interfaces.h"
#include "../interfaces/LibraryInterfaces.h"
#include "../projects/Projects.h"
#include "../search/Searches.h"
#include "../substitution/SubstitutionLists.h"
#include "../windows/filters/FilterBuilders.h"
#include "../windows/liveupdate/LiveUpdateWizard.h"
#include "../windows/print/PrintDialog.h"
#include "../windows/search/SelectiveSearchWizard.h"
#include "AboutDialog.h"
#include "GlobalObject.h"
#include "InterfaceWizard.h"
#include "PropertyCache.h"

#include <support/Dictionary.h>

#include <array>

namespace kxlib::Utility {

namespace {

template <class T>
SingletonFactory makes()
{
    return [] { return com::ComPtr<com::IDispatch>(make<T>()); };
}

std::array<SingletonRow, kSingletonCount> productRows()
{
    return std::array<SingletonRow, kSingletonCount>{{
        {QStringLiteral("ProductInfo"), [] { return com::ComPtr<com::IDispatch>(Utility::ProductInfo()); }},
        {QStringLiteral("ValueDictionary"),
         [] {
             auto dictionary = make<zkcom::Dictionary>();
             dictionary->putIgnoreCase(false);
             return com::ComPtr<com::IDispatch>(dictionary);
         }},
        {QStringLiteral("Options"), makes<kxlib::Options>()},
        {QStringLiteral("GlobalObject"),
         [] { return com::ComPtr<com::IDispatch>(static_cast<_GlobalObject*>(make<kxlib::GlobalObject>().get())); }},
        {QStringLiteral("PropertySheet"), makes<kxlib::PropertySheet>()},
        {QStringLiteral("PrintDialog"), makes<kxlib::PrintDialog>()},
        {QStringLiteral("ZoomBox"), makes<kxlib::ZoomBox>()},
        {QStringLiteral("FontList"), NewFontList},
        {QStringLiteral("ObjectTypes"), makes<kxlib::ObjectTypes>()},
        {QStringLiteral("Projects"), makes<kxlib::Projects>()},
        {QStringLiteral("Searches"), makes<kxlib::Searches>()},
        {QStringLiteral("ObjectFilters"), makes<kxlib::ObjectFilters>()},
        {QStringLiteral("PropertyFilters"), makes<kxlib::PropertyFilters>()},
        {QStringLiteral("SubstitutionLists"), makes<kxlib::SubstitutionLists>()},
        {QStringLiteral("Interfaces"), makes<kxlib::Interfaces>()},
        {QStringLiteral("AboutDialog"), makes<kxlib::AboutDialog>()},
        {QStringLiteral("ClassIdentifiers"), makes<kxlib::ClassIdentifiers>()},
        {QStringLiteral("InterfaceWizard"), makes<kxlib::InterfaceWizard>()},
        {QStringLiteral("LibraryInterfaces"), makes<kxlib::LibraryInterfaces>()},
        {QStringLiteral("LiveUpdateWizard"), makes<kxlib::LiveUpdateWizard>()},
        {QStringLiteral("ObjectFilterBuilder"), makes<kxlib::ObjectFilterBuilder>()},
        {QStringLiteral("PropertyCache"), makes<kxlib::PropertyCache>()},
        {QStringLiteral("PropertyFilterBuilder"), makes<kxlib::PropertyFilterBuilder>()},
        {QStringLiteral("SelectiveSearchWizard"), makes<kxlib::SelectiveSearchWizard>()},
        {QStringLiteral("UserGuide"), makes<kxlib::UserGuide>()},
    }};
}

[[maybe_unused]] const bool kRowsInstalled = (InstallSingletonRows(productRows()), true);

}  // namespace

}  // namespace kxlib::Utility
