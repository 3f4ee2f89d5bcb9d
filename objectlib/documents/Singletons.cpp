#include "Singletons.h"

#include "../Object.h"
#include "../controls/PropertySheet.h"
#include "../controls/ZoomBox.h"
#include "../filters/ObjectFilters.h"
#include "../filters/PropertyFilters.h"
#include "../interfaces/Interfaces.h"
#include "../problems/SolutionHost.h"
#include "../projects/Projects.h"
#include "../search/Searches.h"
#include "../substitution/SubstitutionLists.h"
#include "../workspace/AboutDialog.h"
#include "../workspace/GlobalObject.h"
#include "../workspace/InterfaceWizard.h"
#include "ObjectTypes.h"
#include "Options.h"
#include "../workspace/PropertyCache.h"
#include "../basics/UserGuide.h"
#include "../errors/Utility.h"
#include "UtilityFonts.h"
#include "../workspace/pending/PendingCollection.h"

#include <support/Dictionary.h>

#include <array>

namespace kxlib::Utility {

namespace {

template <class T>
SingletonFactory makes()
{
    return [] { return com::ComPtr<com::IDispatch>(make<T>()); };
}

struct Table {
    std::array<SingletonRow, kSingletonCount> rows;
    std::array<com::ComPtr<com::IDispatch>, kSingletonCount> instances;
};

Table& table()
{
    static Table t = [] {
        const auto service = makes<PendingService>();
        Table t;
        t.rows = {{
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
            {QStringLiteral("PrintDialog"), service},
            {QStringLiteral("ZoomBox"), makes<kxlib::ZoomBox>()},
            {QStringLiteral("FontList"), NewFontList},
            {QStringLiteral("ObjectTypes"), makes<kxlib::ObjectTypes>()},
            {QStringLiteral("Projects"), makes<kxlib::Projects>()},
            {QStringLiteral("Searches"), makes<kxlib::Searches>()},
            {QStringLiteral("ObjectFilters"), makes<kxlib::ObjectFilters>()},
            {QStringLiteral("PropertyFilters"), makes<kxlib::PropertyFilters>()},
            {QStringLiteral("SubstitutionLists"), makes<kxlib::SubstitutionLists>()},
            {QStringLiteral("Interfaces"),
             [] {
                 SolutionHost::SetInterfaces([] { return SingletonAs<_Interfaces>(Singleton::Interfaces); });
                 return com::ComPtr<com::IDispatch>(make<kxlib::Interfaces>());
             }},
            {QStringLiteral("AboutDialog"), makes<kxlib::AboutDialog>()},
            {QStringLiteral("ClassIdentifiers"),
             [] {
                 SolutionHost::SetClassIdentifiers(
                     [] { return SingletonAs<_ClassIdentifiers>(Singleton::ClassIdentifiers); });
                 return com::ComPtr<com::IDispatch>(make<kxlib::ClassIdentifiers>());
             }},
            {QStringLiteral("InterfaceWizard"), makes<kxlib::InterfaceWizard>()},
            {QStringLiteral("LibraryInterfaces"), service},
            {QStringLiteral("LiveUpdateWizard"), service},
            {QStringLiteral("ObjectFilterBuilder"), service},
            {QStringLiteral("PropertyCache"), makes<kxlib::PropertyCache>()},
            {QStringLiteral("PropertyFilterBuilder"), service},
            {QStringLiteral("SelectiveSearchWizard"), service},
            {QStringLiteral("UserGuide"), makes<kxlib::UserGuide>()},
        }};
        return t;
    }();
    return t;
}

size_t indexOf(Singleton which)
{
    return static_cast<size_t>(static_cast<int32_t>(which) - 1);
}

}  // namespace

SingletonRow SingletonRowOf(Singleton which)
{
    return table().rows.at(indexOf(which));
}

com::ComPtr<com::IDispatch> SingletonInstance(Singleton which)
{
    return table().instances.at(indexOf(which));
}

com::IDispatch* SingletonPointer(Singleton which)
{
    return table().instances.at(indexOf(which)).get();
}

void CreateSingleton(Singleton which)
{
    Table& t = table();
    const size_t i = indexOf(which);
    const SingletonFactory factory = t.rows.at(i).factory;
    t.instances.at(i) = factory ? factory() : nullptr;
}

void ReleaseSingleton(Singleton which)
{
    // Moved out first: the release may reach back into the table.
    com::ComPtr<com::IDispatch> dropped = std::move(table().instances.at(indexOf(which)));
    dropped = nullptr;
}

OverrideSingleton::OverrideSingleton(Singleton which, SingletonFactory factory)
    : m_which(which), m_previous(std::exchange(table().rows.at(indexOf(which)).factory, std::move(factory)))
{
}

OverrideSingleton::~OverrideSingleton()
{
    table().rows.at(indexOf(m_which)).factory = std::move(m_previous);
}

}  // namespace kxlib::Utility
