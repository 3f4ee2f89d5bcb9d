// The wrappers of forms, reports and data access pages: their slots of the
// wrapper table, their types and their creatable classes (see
// ../base/Wrappers.h).

#include "../base/Wrappers.h"

#include "DesignWrappers.h"

namespace kxac90 {

namespace {

// The wrapper's default interface, as the Dispatcher hands it out.
template <class W, class I>
com::ComPtr<com::IDispatch> create(com::IDispatch* project, com::IDispatch* dispatcher, int32_t projectType,
                                   const QString& name)
{
    const auto wrapper = com::make<W>();
    wrapper->Initialize(project, dispatcher, projectType, name);
    return com::ComPtr<com::IDispatch>(static_cast<com::IDispatch*>(static_cast<I*>(wrapper.get())));
}

}  // namespace

void addFormWrappers(Wrappers& table)
{
    table.access[int(AccessKind::Form)] = &create<forms::Form, forms::_Design>;
    table.access[int(AccessKind::Report)] = &create<forms::Report, forms::_Design>;
    if constexpr (forms::kHasPages) table.access[int(AccessKind::DataAccessPage)] = &create<forms::DataAccessPage, forms::_DataAccessPage>;
    // Access 97: made by the companion library, initialised by the project.
    table.access97[int(AccessKind::Form)] = &forms::Form::create97;
    table.access97[int(AccessKind::Report)] = &forms::Report::create97;
}

void addFormTypes(driverkit::LibraryBuilder& builder)
{
    forms::addSubObjectTypes(builder);
    forms::addWrapperTypes(builder);
}

void addFormClasses(driverkit::ClassTable& table) { forms::addWrapperClasses(table); }

}  // namespace kxac90
