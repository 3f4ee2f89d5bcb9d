#include "RunningObjectTable.h"
#include "ClassFactory.h"
#include "ErrorInfo.h"
#include "VbErrors.h"
#include "os/HostInstance.h"

#include <QFileInfo>
#include <QHash>
#include <algorithm>
#include <iterator>
#include <mutex>
#include <vector>

namespace com {

const IID& IMoniker::iid()
{
    static const IID id = GUID::fromString(QStringLiteral("{0000000F-0000-0000-C000-000000000046}"));
    return id;
}

const IID& IRunningObjectTable::iid()
{
    static const IID id = GUID::fromString(QStringLiteral("{00000010-0000-0000-C000-000000000046}"));
    return id;
}

namespace {

class FileMoniker : public Object, public IMoniker {
public:
    explicit FileMoniker(QString path) : m_path(std::move(path)) {}

    HRESULT GetDisplayName(QString* name) override
    {
        if (!name) return E_POINTER;
        *name = m_path;
        return S_OK;
    }

    HRESULT IsEqual(IMoniker* other) override
    {
        if (!other) return S_FALSE;
        uint32_t kind = MKSYS_NONE;
        QString name;
        if (FAILED(other->IsSystemMoniker(&kind)) || kind != MKSYS_FILEMONIKER ||
            FAILED(other->GetDisplayName(&name)))
            return S_FALSE;
        // An absolute POSIX path names a file of a case-sensitive file
        // system: two such paths that differ in case are two files.
        return m_path.compare(name, m_path.startsWith(u'/') ? Qt::CaseSensitive : Qt::CaseInsensitive) == 0 ? S_OK
                                                                                                          : S_FALSE;
    }

    HRESULT Hash(uint32_t* hash) override
    {
        if (!hash) return E_POINTER;
        *hash = static_cast<uint32_t>(qHash(m_path.toCaseFolded()));
        return S_OK;
    }

    HRESULT IsSystemMoniker(uint32_t* mksys) override
    {
        if (!mksys) return E_POINTER;
        *mksys = MKSYS_FILEMONIKER;
        return S_OK;
    }

protected:
    void* queryInterface(const IID& iid) override
    {
        if (iid == IMoniker::iid()) return static_cast<IMoniker*>(this);
        return Object::queryInterface(iid);
    }

private:
    QString m_path;
};

class RunningObjectTable : public Object, public IRunningObjectTable {
public:
    HRESULT Register(uint32_t flags, IUnknown* object, IMoniker* name, uint32_t* number) override
    {
        if (!number) return E_POINTER;
        *number = 0;
        if (!object || !name) return E_INVALIDARG;
        const bool already = static_cast<bool>(find(name));
        std::lock_guard lock(m_mutex);
        // Every entry holds a counted reference, with or without the
        // keep-alive flag: an entry must never outlive the object it names.
        const os::DWORD owner = os::currentHostInstance();
        if (owner && !m_endListener) {
            m_endListener = true;
            os::addInstanceEndListener([this](os::DWORD pid) { revokeInstance(pid); });
        }
        m_entries.push_back({m_next, flags, ComPtr<IUnknown>(object), ComPtr<IMoniker>(name), owner});
        *number = m_next++;
        if (m_next == 0) m_next = 1;  // 0 never names an entry
        return already ? MK_S_MONIKERALREADYREGISTERED : S_OK;
    }

    HRESULT Revoke(uint32_t number) override
    {
        Entry removed;  // released after the lock is given up
        {
            std::lock_guard lock(m_mutex);
            auto it = std::find_if(m_entries.begin(), m_entries.end(),
                                   [number](const Entry& e) { return e.number == number; });
            if (it == m_entries.end()) return E_INVALIDARG;
            removed = std::move(*it);
            m_entries.erase(it);
        }
        return S_OK;
    }

    HRESULT IsRunning(IMoniker* name) override
    {
        if (!name) return E_INVALIDARG;
        return find(name) ? S_OK : S_FALSE;
    }

    HRESULT GetObject(IMoniker* name, IUnknown** object) override
    {
        if (!object) return E_POINTER;
        *object = nullptr;
        if (!name) return E_INVALIDARG;
        ComPtr<IUnknown> found = find(name);
        if (!found) return MK_E_UNAVAILABLE;
        *object = found.detach();
        return S_OK;
    }

protected:
    void* queryInterface(const IID& iid) override
    {
        if (iid == IRunningObjectTable::iid()) return static_cast<IRunningObjectTable*>(this);
        return Object::queryInterface(iid);
    }

private:
    struct Entry {
        uint32_t number = 0;
        uint32_t flags = 0;
        ComPtr<IUnknown> object;
        ComPtr<IMoniker> name;
        os::DWORD owner = 0;  // the host instance that registered it, or 0
    };

    void revokeInstance(os::DWORD pid)
    {
        std::vector<Entry> removed;  // released after the lock is given up
        {
            std::lock_guard lock(m_mutex);
            auto keep = std::stable_partition(m_entries.begin(), m_entries.end(),
                                              [pid](const Entry& e) { return e.owner != pid; });
            std::move(keep, m_entries.end(), std::back_inserter(removed));
            m_entries.erase(keep, m_entries.end());
        }
    }

    // The object of the earliest entry under the name. The names are compared
    // outside the lock: a moniker is foreign code that may call the table.
    ComPtr<IUnknown> find(IMoniker* name)
    {
        std::vector<Entry> snapshot;
        {
            std::lock_guard lock(m_mutex);
            snapshot = m_entries;
        }
        for (const Entry& e : snapshot)
            if (e.name->IsEqual(name) == S_OK) return e.object;
        return {};
    }

    std::mutex m_mutex;
    std::vector<Entry> m_entries;
    uint32_t m_next = 1;
    bool m_endListener = false;
};

}  // namespace

HRESULT GetRunningObjectTable(uint32_t reserved, IRunningObjectTable** table)
{
    if (!table) return E_POINTER;
    *table = nullptr;
    if (reserved != 0) return E_INVALIDARG;
    // One table for the process, never destroyed: entries may hold objects of
    // libraries whose teardown order at exit is unknown.
    static IRunningObjectTable* const instance =
        ComPtr<IRunningObjectTable>(make<RunningObjectTable>()).detach();
    instance->AddRef();
    *table = instance;
    return S_OK;
}

HRESULT CreateFileMoniker(const QString& path, IMoniker** moniker)
{
    if (!moniker) return E_POINTER;
    *moniker = ComPtr<IMoniker>(make<FileMoniker>(path)).detach();
    return S_OK;
}

ComPtr<IDispatch> getObject(const QString& pathOrName)
{
    ComPtr<IRunningObjectTable> table;
    ComPtr<IMoniker> name;
    check(GetRunningObjectTable(0, table.put()));
    check(CreateFileMoniker(pathOrName, name.put()));
    ComPtr<IUnknown> object;
    if (pathOrName.isEmpty() || FAILED(table->GetObject(name.get(), object.put())) || !object) {
        // A file that exists but whose application has not registered it
        // (not started yet, or still opening it): its object cannot be
        // created from here. Anything else is not found at all.
        throw vbError(QFileInfo(pathOrName).isFile() ? 429 : 432);
    }
    ComPtr<IDispatch> dispatch = object.as<IDispatch>();
    if (!dispatch) throw vbError(430);
    return dispatch;
}

}  // namespace com
