#include "Module.h"
#include "ClassesRoot.h"
#include "Registration.h"
#include "registry/Registry.h"

#include <QFileInfo>
#include <QtDebug>
#include <dlfcn.h>
#include <new>

namespace com {

namespace {

using detail::kClassesRoot;
using detail::validProgId;

// The class factory of one class table entry: ClassFactory's creation, plus
// the library's counts. It counts itself among the library's objects (it
// refers to the library's table and code), and its server locks keep the
// library's DllCanUnloadNow at S_FALSE.
class ModuleClassFactory : public ClassFactory {
public:
    ModuleClassFactory(const ClassEntry& entry, ModuleState& state)
        : ClassFactory(entry.create ? CreateFn(entry.create) : CreateFn()), m_state(state)
    {
        ++m_state.objects;
    }
    ~ModuleClassFactory() override { --m_state.objects; }

    HRESULT LockServer(bool lock) override
    {
        if (lock) {
            ++m_state.locks;
            return S_OK;
        }
        // An unlock without a lock must not let the count go below zero.
        long current = m_state.locks.load();
        while (current > 0) {
            if (m_state.locks.compare_exchange_weak(current, current - 1)) return S_OK;
        }
        return E_UNEXPECTED;
    }

private:
    ModuleState& m_state;
};

bool parseEntryClsid(const ClassEntry& entry, CLSID* clsid)
{
    if (entry.classId) {
        *clsid = entry.classId();
        return true;
    }
    return entry.clsid && GUID::parse(QString::fromLatin1(entry.clsid), *clsid);
}

// Whether a table entry is the class `clsid`, whose text is `text`. An
// entry that carries its class id is compared as is; a text entry in the
// usual braced form is compared as text (without regard to case), so that
// a lookup does not parse every entry; other texts are parsed.
bool entryIs(const ClassEntry& entry, const CLSID& clsid, const QString& text)
{
    if (entry.classId) return entry.classId() == clsid;
    if (!entry.clsid) return false;
    const QLatin1String entryText(entry.clsid);
    if (entryText.size() == text.size() && entryText.startsWith(QLatin1Char('{')))
        return text.compare(entryText, Qt::CaseInsensitive) == 0;
    CLSID id;
    return GUID::parse(QString(entryText), id) && id == clsid;
}

// Records the first failure of a sequence of steps.
struct FirstFailure {
    HRESULT result = S_OK;
    void note(HRESULT h)
    {
        if (FAILED(h) && SUCCEEDED(result)) result = h;
    }
    void noteWrite(reg::LONG rc)
    {
        if (rc != reg::ERROR_SUCCESS) note(HRESULT_FROM_WIN32(static_cast<uint32_t>(rc)));
    }
    void noteDelete(reg::LONG rc)
    {
        if (rc != reg::ERROR_SUCCESS && rc != reg::ERROR_FILE_NOT_FOUND)
            note(HRESULT_FROM_WIN32(static_cast<uint32_t>(rc)));
    }
};

// The library's own type library, when it exports one.
ComPtr<ITypeLib> ownTypeLib(const QString& path, HRESULT* failure)
{
    *failure = S_OK;
    auto get = reinterpret_cast<KxGetTypeLibFn>(resolveLibraryExport(path, kTypeLibExport));
    if (!get) return {};
    ComPtr<ITypeLib> lib;
    try {
        lib = ComPtr<ITypeLib>::attach(get());
    } catch (const Error& e) {
        *failure = FAILED(e.number()) ? e.number() : SELFREG_E_TYPELIB;
        return {};
    }
    if (!lib) *failure = SELFREG_E_TYPELIB;
    return lib;
}

}  // namespace

HRESULT moduleGetClassObject(const ClassEntry* table, size_t count, ModuleState& state,
                             const CLSID& clsid, const IID& iid, void** ppv)
{
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    const QString text = clsid.toString();
    for (size_t i = 0; i < count; ++i) {
        if (entryIs(table[i], clsid, text)) {
            try {
                ComPtr<ModuleClassFactory> factory = make<ModuleClassFactory>(table[i], state);
                return factory->QueryInterface(iid, ppv);
            } catch (const std::bad_alloc&) {
                return E_OUTOFMEMORY;
            }
        }
    }
    return CLASS_E_CLASSNOTAVAILABLE;
}

HRESULT moduleCanUnloadNow(const ModuleState& state)
{
    return state.objects.load() == 0 && state.locks.load() == 0 ? S_OK : S_FALSE;
}

QString modulePath(const void* anchor)
{
    Dl_info info;
    if (!anchor || !dladdr(anchor, &info) || !info.dli_fname || !*info.dli_fname) return {};
    return QFileInfo(QFile::decodeName(info.dli_fname)).absoluteFilePath();
}

HRESULT moduleRegisterServer(const ClassEntry* table, size_t count, const void* anchor)
{
    const QString path = modulePath(anchor);
    if (path.isEmpty()) return SELFREG_E_CLASS;
    if (!reg::fitsText(path)) {
        qWarning("Cannot register %s: the registry cannot hold this path", qPrintable(path));
        return SELFREG_E_CLASS;
    }

    // One write of the hive for the whole registration, not one per value.
    reg::WriteBatch batch;
    FirstFailure first;
    for (size_t i = 0; i < count; ++i) {
        const ClassEntry& entry = table[i];
        CLSID clsid;
        const QString progId = QString::fromLatin1(entry.progId ? entry.progId : "");
        if (!parseEntryClsid(entry, &clsid) || !validProgId(progId)) {
            first.note(SELFREG_E_CLASS);
            continue;
        }
        const QString id = clsid.toString();
        const QString description = QString::fromLatin1(entry.description ? entry.description : "");
        const QString versioned = progId + QStringLiteral(".1");

        for (const QString& name : {versioned, progId}) {
            first.noteWrite(reg::writeString(kClassesRoot + name, QString(), description));
            first.noteWrite(reg::writeString(kClassesRoot + name + QStringLiteral("\\CLSID"), QString(), id));
        }
        const QString classKey = kClassesRoot + QStringLiteral("CLSID\\") + id;
        first.noteWrite(reg::writeString(classKey, QString(), description));
        first.noteWrite(reg::writeString(classKey + QStringLiteral("\\ProgID"), QString(), versioned));
        first.noteWrite(reg::writeString(classKey + QStringLiteral("\\VersionIndependentProgID"),
                                         QString(), progId));
        const QString server = classKey + QStringLiteral("\\InprocServer32");
        first.noteWrite(reg::writeString(server, QString(), path));
        first.noteWrite(reg::writeString(server, QStringLiteral("ThreadingModel"),
                                         QString::fromLatin1(entry.threadingModel ? entry.threadingModel : "")));
    }

    HRESULT failure = S_OK;
    ComPtr<ITypeLib> lib = ownTypeLib(path, &failure);
    first.note(failure);
    if (lib) first.note(RegisterTypeLib(lib.get(), path, QFileInfo(path).absolutePath()));
    first.noteWrite(batch.commit());
    return first.result;
}

HRESULT moduleUnregisterServer(const ClassEntry* table, size_t count, const void* anchor)
{
    reg::WriteBatch batch;
    FirstFailure first;
    for (size_t i = 0; i < count; ++i) {
        const ClassEntry& entry = table[i];
        CLSID clsid;
        const QString progId = QString::fromLatin1(entry.progId ? entry.progId : "");
        if (!parseEntryClsid(entry, &clsid)) {
            first.note(SELFREG_E_CLASS);
            continue;
        }
        // The class's own key goes whole; the key CLSID above it stays.
        first.noteDelete(reg::deleteKeyTree(kClassesRoot + QStringLiteral("CLSID\\") + clsid.toString()));
        if (!validProgId(progId)) {
            first.note(SELFREG_E_CLASS);
            continue;
        }
        first.noteDelete(reg::deleteKeyTree(kClassesRoot + progId + QStringLiteral(".1")));
        first.noteDelete(reg::deleteKeyTree(kClassesRoot + progId));
    }

    const QString path = modulePath(anchor);
    if (!path.isEmpty()) {
        HRESULT failure = S_OK;
        ComPtr<ITypeLib> lib = ownTypeLib(path, &failure);
        first.note(failure);
        const TLIBATTR* attr = nullptr;
        if (lib && SUCCEEDED(lib->GetLibAttr(&attr)) && attr) {
            const TLIBATTR a = *attr;
            lib->ReleaseTLibAttr(attr);
            const HRESULT h = UnRegisterTypeLib(a.guid, a.wMajorVerNum, a.wMinorVerNum, a.lcid, a.syskind);
            // A library that was never registered has nothing to remove.
            if (h != TYPE_E_REGISTRYACCESS) first.note(h);
        }
    }
    first.noteWrite(batch.commit());
    return first.result;
}

}  // namespace com
