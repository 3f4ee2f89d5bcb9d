#include "LibraryDatabase.h"

#include "DesignRows.h"
#include "JetError.h"
#include "os/HostInstance.h"
#include "os/Library.h"
#include "registry/Registry.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace acc {

namespace {

const QString kNativeKind = u"NativeLibrary"_s;

}  // namespace

QString accessLibrariesKey() { return u"HKEY_LOCAL_MACHINE\\SOFTWARE\\Kestrix\\StandIns\\AccessLibraries"_s; }

void writeLibraryDatabase(const QString& path, jet::Format format, const QString& libraryName)
{
    auto file = jet::JetFile::create(path, format, u";LANGID=0x0409;CP=1252;COUNTRY=0"_s);
    jet::DesignRows(*file, kNativeKind).put(libraryName, {});
}

QStringList nativeLibrariesOf(const QString& path)
{
    QStringList names;
    if (!QFileInfo(path).isFile()) return names;
    try {
        const jet::Format format = jet::JetFile::probe(path);
        if (format != jet::Format::Jet3 && format != jet::Format::Jet4) return names;
        auto file = jet::JetFile::openAs(path, format, true);
        for (const jet::DesignRow& row : jet::DesignRows(*file, kNativeKind).rows()) names << row.name;
    } catch (const jet::JetError&) {
        names.clear();  // a damaged or foreign file names nothing
    }
    return names;
}

bool runNativeProcedure(AppState& state, com::IDispatch* application, const QStringList& libraryPaths,
                        const QString& procedure, std::vector<com::Variant>& arguments, com::Variant* result)
{
    for (const QString& path : libraryPaths) {
        for (const QString& name : nativeLibrariesOf(path)) {
            QString plugin, entry;
            const QString key = accessLibrariesKey() + u'\\' + name;
            if (name.contains(u'\\') || !reg::readString(key, u"Plugin"_s, &plugin) ||
                !reg::readString(key, u"Entry"_s, &entry))
                continue;  // not registered: never loaded
            void* handle = os::loadLibrary(plugin);
            auto* fn = handle ? reinterpret_cast<AccessLibraryEntry>(os::librarySymbol(handle, entry.toLatin1().constData()))
                              : nullptr;
            if (!fn) continue;
            const os::HostInstanceScope scope(state.pid);
            if (fn(application, procedure, arguments, result)) return true;
        }
    }
    return false;
}

}  // namespace acc
