#pragma once
// Application.References: the built-in references "VBA" and "Access",
// then the references of the open file in the order they were added
// (stored in its MSysKxDesign rows of kind "Reference", each change one
// transaction), as this instance read them at their first use and changed
// them since (another instance's changes show after the file is opened
// again, see AppState). Count; Item(position from 1 or name, case-blind; 9 for
// none); AddFromFile(path) adds a library database (named after the file)
// or a type library (named after the library) and returns it: 53 for a
// missing file, 48 for one that is neither, 32813 for a taken name;
// Remove(reference) (5 for a built-in one or one of another collection).
// A reference: Name, BuiltIn, GUID ("" for a library database), IsBroken
// (its file is gone or no longer loads), FullPath, Kind (0 type library,
// 1 project).
// Members raise 462 once the instance has ended. Used on the instance's thread.

#include "DynamicObject.h"

namespace acc {

com::ComPtr<com::IDispatch> makeReferences(const std::shared_ptr<AppState>& state);

// The paths of the open file's library-database references, in order.
QStringList libraryReferencePaths(AppState& state);

}  // namespace acc
