#pragma once
// InstanceGuard: what every member of a host-side object (an add-in's
// Connection, its Dispatcher, the wrappers it creates) runs through. The
// object remembers the instance it was made in; each member enters that
// instance's scope
// (os::HostInstanceScope), so that what it publishes belongs to the host,
// and raises 462 "The remote server machine does not exist or is
// unavailable" once the instance has ended, as a call into a dead process
// fails. Objects made outside any instance (0) are never refused.
//
// How the component wrappers plug in: hold an InstanceGuard member made at
// construction and write each member as
//     return m_guard.run([&] { return zkhandler::guard(u"Form", u"Name", [&] { ... }); });

#include <com/VbErrors.h>
#include <os/HostInstance.h>

namespace driverkit {

class InstanceGuard {
public:
    InstanceGuard() : m_instance(os::currentHostInstance()) {}
    explicit InstanceGuard(os::DWORD instance) : m_instance(instance) {}

    os::DWORD instance() const { return m_instance; }
    bool ended() const
    {
        if (m_instance == 0) return false;
        const auto running = os::findHostInstance(m_instance);
        return !running || !running->isRunning();
    }
    // Raises 462 when the instance has ended.
    void check() const
    {
        if (ended()) throw com::vbError(462);
    }

    template <class F>
    auto run(F&& body) const -> decltype(body())
    {
        check();
        os::HostInstanceScope scope(m_instance);
        return body();
    }

private:
    os::DWORD m_instance;
};

}  // namespace driverkit
