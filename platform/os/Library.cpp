#include "Library.h"

#include "HostInstance.h"

#include <QFile>
#include <QFileInfo>
#include <dlfcn.h>
#include <link.h>
#include <map>
#include <mutex>

namespace os {

namespace {

struct LibraryTable {
    // Recursive: a library's static initialisers, run by dlopen under the
    // lock, may themselves load other libraries.
    std::recursive_mutex mutex;
    std::map<QString, void*> byPath;  // canonical file path -> dlopen handle
};

LibraryTable& libraries()
{
    // Never destroyed: libraries stay loaded until the process ends.
    static auto* table = new LibraryTable;
    return *table;
}

// The canonical file of a loaded library, from its link map.
QString loadedFile(void* handle)
{
    struct link_map* map = nullptr;
    if (dlinfo(handle, RTLD_DI_LINKMAP, &map) != 0 || !map || !map->l_name || !*map->l_name) return {};
    return QFileInfo(QFile::decodeName(map->l_name)).canonicalFilePath();
}

void* open(const QByteArray& name, QString* errorText)
{
    dlerror();
    void* handle = dlopen(name.constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle && errorText) *errorText = QString::fromLocal8Bit(dlerror());
    return handle;
}

}  // namespace

void* loadLibrary(const QString& path, LibraryLookup lookup, bool* missing, QString* errorText)
{
    if (missing) *missing = false;
    if (errorText) errorText->clear();
    LibraryTable& t = libraries();

    if (lookup == LibraryLookup::SearchName && !path.isEmpty() && !path.contains(QLatin1Char('/'))) {
        std::lock_guard lock(t.mutex);
        void* handle = open(QFile::encodeName(path), errorText);
        if (!handle) return nullptr;
        // Known under its file: the same library by path shares the entry.
        const QString file = loadedFile(handle);
        if (file.isEmpty()) return handle;
        auto it = t.byPath.find(file);
        if (it != t.byPath.end()) {
            dlclose(handle);  // drops the extra reference only; the library stays
            return it->second;
        }
        t.byPath.emplace(file, handle);
        return handle;
    }

    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    if (path.isEmpty() || canonical.isEmpty() || !info.isFile()) {
        if (missing) *missing = true;
        if (errorText) *errorText = QStringLiteral("%1: no such file").arg(path);
        return nullptr;
    }
    std::lock_guard lock(t.mutex);
    auto it = t.byPath.find(canonical);
    if (it != t.byPath.end()) return it->second;
    void* handle = open(QFile::encodeName(canonical), errorText);
    if (!handle) return nullptr;
    t.byPath.emplace(canonical, handle);
    return handle;
}

void* librarySymbol(void* handle, const char* name)
{
    if (!handle || !name) return nullptr;
    dlerror();
    void* sym = dlsym(handle, name);
    if (!sym) return nullptr;
    struct link_map* libMap = nullptr;
    if (dlinfo(handle, RTLD_DI_LINKMAP, &libMap) != 0 || !libMap) return nullptr;
    Dl_info info;
    struct link_map* symMap = nullptr;
    if (!dladdr1(sym, &info, reinterpret_cast<void**>(&symMap), RTLD_DL_LINKMAP) || !symMap)
        return nullptr;
    return symMap == libMap ? sym : nullptr;
}

// ---- the modules of a stand-in host instance ----

HMODULE GetModuleHandle(const QString& moduleName)
{
    const auto notLoaded = [] {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    };
    const auto instance = findHostInstance(currentHostInstance());
    if (!instance || instance->arguments().isEmpty()) return notLoaded();
    const QString& program = instance->arguments().first();
    const QString programPath = QString(program).replace(QLatin1Char('\\'), QLatin1Char('/'));
    QString wanted = QString(moduleName).replace(QLatin1Char('\\'), QLatin1Char('/'));
    const qsizetype fileStart = wanted.lastIndexOf(QLatin1Char('/')) + 1;
    if (!wanted.isEmpty() && !wanted.mid(fileStart).contains(QLatin1Char('.'))) wanted += QStringLiteral(".dll");
    const QString programName = programPath.mid(programPath.lastIndexOf(QLatin1Char('/')) + 1);
    if (!wanted.isEmpty() && (fileStart > 0 ? programPath : programName).compare(wanted, Qt::CaseInsensitive) != 0)
        return notLoaded();
    // The plug-in that runs the instance is loaded; this finds its handle.
    StandInProgram registration;
    if (!findStandInProgram(program, &registration)) return notLoaded();
    HMODULE module = loadLibrary(registration.plugin, LibraryLookup::SearchName);
    return module ? module : notLoaded();
}

void* GetProcAddress(HMODULE module, uint16_t ordinal)
{
    if (!module) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    void* address = librarySymbol(module, ("KxOrdinal" + QByteArray::number(ordinal)).constData());
    if (!address) SetLastError(ERROR_PROC_NOT_FOUND);
    return address;
}

}  // namespace os
