#pragma once
// The result list of a search as callers see it: the dual interface
// `_References` and the enumerations of its records.
//
// Failure behaviour: members throw com::Error by the library's error
// convention (context line "References.<member>"). Concurrency: the
// user-interface thread only.

#include "../Kxlib.h"

#include <com/DispatchObject.h>
#include <com/Variant.h>

#include <cstdint>

namespace kxlib {

// Where a reference stands on the way from found to replaced.
enum ReferenceStatusConstants : int32_t {
    kxReferenceStatus_Min = 0,
    kxReferenceStatusReadonly = 0,
    kxReferenceStatusUnmodified = 1,
    kxReferenceStatusPending = 2,
    kxReferenceStatusCompleted = 3,
    kxReferenceStatus_Max = 3,
};
constexpr const char* automationTypeName(ReferenceStatusConstants) { return "ReferenceStatusConstants"; }

// How a step of a site path names its component.
enum SegTypeConstants : int32_t {
    kxSegType_Min = 0,
    kxSegTypeUnindexed = 0,
    kxSegTypeIndexed = 1,
    kxSegTypeNamed = 2,
    kxSegType_Max = 2,
};
constexpr const char* automationTypeName(SegTypeConstants) { return "SegTypeConstants"; }

// Which statuses the working set shows.
enum ReferenceViewConstants : int32_t {
    kxReferenceView_Min = 0,
    kxReferenceViewReadonly = 0,
    kxReferenceViewUnmodified = 1,
    kxReferenceViewPending = 2,
    kxReferenceViewCompleted = 3,
    kxReferenceViewAll = 4,
    kxReferenceView_Max = 4,
};
constexpr const char* automationTypeName(ReferenceViewConstants) { return "ReferenceViewConstants"; }

// The keys the working set can be sorted by.
enum ReferenceKeyConstants : int32_t {
    kxReferenceKey_Min = 0,
    kxReferenceKeySite = 0,
    kxReferenceKeyProperty = 1,
    kxReferenceKeyValue = 2,
    kxReferenceKeyNewValue = 3,
    kxReferenceKeyStatus = 4,
    kxReferenceKey_Max = 4,
};
constexpr const char* automationTypeName(ReferenceKeyConstants) { return "ReferenceKeyConstants"; }

struct _References : com::IDispatch {
    static const com::IID& iid();
    // Appends one hit. The five arrays (32-bit integers, indexed by depth 0
    // to Depth) name the site: entry 0 the project, 1 the object, then the
    // nested components, entry Depth the value's own property. Texts are
    // string ids of the process's value dictionary. NewValue is Null when
    // there is no replacement.
    virtual void Add(const com::Variant& InterfaceName, const com::Variant& ClassName,
                     const com::Variant& PropertyName, const com::Variant& ObjectName,
                     const com::Variant& SegType, int32_t Depth, int32_t MinDepth, const com::Variant& Value,
                     const com::Variant& NewValue, bool IsUpdatable) = 0;
    // References in the working set.
    virtual int32_t Count() = 0;
    // Records whose last save or undo left an error text.
    virtual int32_t ErrorCount() = 0;
    // Records of one status, over all records whatever the view.
    virtual int32_t StatusCount(ReferenceStatusConstants Status) = 0;
    // The search that owns the list.
    virtual com::ComPtr<com::IDispatch> Parent() = 0;
};

}  // namespace kxlib
