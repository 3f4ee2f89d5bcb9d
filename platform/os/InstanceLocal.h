#pragma once
// InstanceLocal<T>: one value of T per host instance (HostInstance.h), as a
// library loaded into several processes keeps one set of globals in each.
// Instance 0 stands for the product's own process (no instance current).
//
// current() answers the value of currentHostInstance(), made by T's default
// constructor at its first use there; valueOf(pid) the same for a named
// instance. When an instance ends (addInstanceEndListener), its value is
// dropped: the reference the table held is released after the table's lock
// is given up, so T's destructor may call back into the table. Instance 0's
// value lives until the InstanceLocal itself is destroyed.
//
// T's constructor must not ask for its own instance's value.
//
// Failures: a throwing constructor leaves no value behind (the next use
// tries again) and its exception passes to the caller. A value asked for an
// instance that has already ended is made and held until reset(pid).
//
// Concurrency: the table is guarded by a mutex; the values themselves are
// not (each belongs to its instance's thread). A value is held by shared
// pointer, so a caller that keeps currentShared() outlives its dropping.

#include "HostInstance.h"

#include <functional>
#include <map>
#include <memory>
#include <mutex>

namespace os {

class KXOS_API InstanceLocalTable {
public:
    using Factory = std::function<std::shared_ptr<void>()>;
    explicit InstanceLocalTable(Factory factory);
    ~InstanceLocalTable();
    InstanceLocalTable(const InstanceLocalTable&) = delete;
    InstanceLocalTable& operator=(const InstanceLocalTable&) = delete;

    std::shared_ptr<void> valueOf(DWORD pid);
    // The value if one is held, else null; never makes one.
    std::shared_ptr<void> find(DWORD pid) const;
    // Drops the value of an instance (as its end does).
    void reset(DWORD pid);
    // The instances that hold a value now.
    QList<DWORD> instances() const;

private:
    Factory m_factory;
    mutable std::recursive_mutex m_mutex;
    std::map<DWORD, std::shared_ptr<void>> m_values;
    int m_listener = 0;
};

template <class T>
class InstanceLocal {
public:
    InstanceLocal() : m_table([] { return std::static_pointer_cast<void>(std::make_shared<T>()); }) {}

    T& current() { return *currentShared(); }
    std::shared_ptr<T> currentShared() { return valueOf(currentHostInstance()); }
    std::shared_ptr<T> valueOf(DWORD pid) { return std::static_pointer_cast<T>(m_table.valueOf(pid)); }
    std::shared_ptr<T> find(DWORD pid) const { return std::static_pointer_cast<T>(m_table.find(pid)); }
    void reset(DWORD pid) { m_table.reset(pid); }
    QList<DWORD> instances() const { return m_table.instances(); }

private:
    InstanceLocalTable m_table;
};

}  // namespace os
