#pragma once
// The interface of the workspace's property cache (_PropertyCache) as the
// parts below the workspace call it; the workspace part implements it
// (workspace/PropertyCache.h) and its singleton row makes the instance.
//
// Failure and concurrency: those of PropertyCache.

#include <Kxlib.h>

#include <com/DispatchObject.h>

namespace kxlib {

struct _PropertyCache : com::IDispatch {
    static const com::IID& iid();
    virtual int32_t Size() = 0;
    virtual void Clear() = 0;
    virtual void Refresh(bool ShowConfirmationDialog) = 0;
};

}  // namespace kxlib
