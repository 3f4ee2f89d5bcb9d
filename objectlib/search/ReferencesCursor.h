#pragma once
// The navigation cursor of a result list: the levels open from a project
// down to one component of a driver object, and the script control of the
// list's read and write scripts. Only the result list's own sources use it.
//
// Lifetime: owned by its References; every level is closed by the list's
// SelectItem(-1). Concurrency: the user-interface thread only.

#include "../projects/Object.h"

#include "../interfaces/SchemaInterfaces.h"
#include "../projects/Collection.h"
#include "../projects/Project.h"

#include <support/GlobalUtility.h>

#include <array>

namespace kxlib {

struct ReferencesCursor {
    static constexpr int kLevels = 16;

    int32_t segment = -1;  // deepest open level; -1: nothing open
    int32_t depth = -1;
    com::ComPtr<Project> project;
    com::ComPtr<Collection> collection;
    com::ComPtr<Object> object;
    QString objectName;                  // the key the object was found by
    com::ComPtr<kxdrv::IObject> inner;   // the driver's object, in the caller's mode
    std::array<com::ComPtr<com::IDispatch>, kLevels> components;
    std::array<com::ComPtr<_ClassDefinition>, kLevels> classes;
    com::ComPtr<_PropertyDefinition> property;  // of the record last selected
    com::ComPtr<com::IDispatch> scriptControl;
    com::ComPtr<zkcom::GlobalUtility> utility = com::make<zkcom::GlobalUtility>();
};

}  // namespace kxlib
