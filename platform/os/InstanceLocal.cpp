#include "InstanceLocal.h"

namespace os {

InstanceLocalTable::InstanceLocalTable(Factory factory) : m_factory(std::move(factory))
{
    m_listener = addInstanceEndListener([this](DWORD pid) {
        if (pid != 0) reset(pid);
    });
}

InstanceLocalTable::~InstanceLocalTable()
{
    removeInstanceEndListener(m_listener);
    std::map<DWORD, std::shared_ptr<void>> dropped;
    {
        std::lock_guard lock(m_mutex);
        dropped.swap(m_values);
    }
}

std::shared_ptr<void> InstanceLocalTable::valueOf(DWORD pid)
{
    std::lock_guard lock(m_mutex);
    auto found = m_values.find(pid);
    if (found != m_values.end()) return found->second;
    // The value is entered only once it is whole; its constructor may use
    // other instances' values (the lock is recursive) but not its own.
    std::shared_ptr<void> made = m_factory();
    return m_values.emplace(pid, std::move(made)).first->second;
}

std::shared_ptr<void> InstanceLocalTable::find(DWORD pid) const
{
    std::lock_guard lock(m_mutex);
    const auto found = m_values.find(pid);
    return found == m_values.end() ? nullptr : found->second;
}

void InstanceLocalTable::reset(DWORD pid)
{
    std::shared_ptr<void> dropped;
    {
        std::lock_guard lock(m_mutex);
        const auto found = m_values.find(pid);
        if (found == m_values.end()) return;
        dropped = std::move(found->second);
        m_values.erase(found);
    }
}

QList<DWORD> InstanceLocalTable::instances() const
{
    std::lock_guard lock(m_mutex);
    QList<DWORD> out;
    for (const auto& [pid, value] : m_values) out.append(pid);
    return out;
}

}  // namespace os
