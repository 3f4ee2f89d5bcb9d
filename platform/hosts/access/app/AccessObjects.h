#pragma once
// CurrentProject.AllForms, AllReports, AllMacros, AllModules and
// AllDataAccessPages (kind "Page", whose items also answer FullName, the
// page file by the rule of DataAccessPages.h): the saved
// objects of a kind in the order of their documents (Count, Item by name,
// case-blind, or position from 0; 2467 for a name that is none), each an
// object with Name, IsLoaded and Properties: Count, Item(name or position)
// with Name and Value, Add(name, value) stored at once with the object's
// document (2101 for a taken name), Remove(name) (2455 unknown).
// Used on the instance's thread.

#include "DynamicObject.h"

namespace acc {

com::ComPtr<com::IDispatch> makeAccessObjects(const std::shared_ptr<AppState>& state, const QString& kind);

}  // namespace acc
