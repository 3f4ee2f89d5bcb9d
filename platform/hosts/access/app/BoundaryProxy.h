#pragma once
// The process boundary of an Access instance. An object that leaves the
// instance (its running-object entry, what add-ins and callers are given,
// and everything reached through them) is a proxy: each call enters the
// instance's scope (os::HostInstanceScope), objects it returns are wrapped
// in turn, proxies passed back in are unwrapped, and once the instance has
// ended every call raises 462 ("The remote server machine does not exist or
// is unavailable") without reaching the object.
//
// A proxy answers IDispatch only, as a real cross-process reference to an
// automation object does for late binding. Used on the instance's thread.

#include "AppState.h"

namespace acc {

// `object` wrapped for the outside; null stays null, a proxy stays itself.
com::ComPtr<com::IDispatch> crossBoundary(const std::shared_ptr<AppState>& state, com::IDispatch* object);
// The object inside a proxy of ours, or `object` itself.
com::IDispatch* insideOf(com::IDispatch* object);

}  // namespace acc
