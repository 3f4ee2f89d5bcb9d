#pragma once
// The scope every member of the component classes runs in: the IDE
// instance the object was made in (InstanceGuard), entered for the call;
// 462 once that instance has ended.

#include <driverkit/InstanceGuard.h>

namespace kxvb {

class InstanceScope {
public:
    explicit InstanceScope(const driverkit::InstanceGuard& guard) : m_scope((guard.check(), guard.instance())) {}
    InstanceScope(const InstanceScope&) = delete;
    InstanceScope& operator=(const InstanceScope&) = delete;

private:
    os::HostInstanceScope m_scope;
};

}  // namespace kxvb
