#include "TypeLibrary.h"

#include "Build.h"
#include "Collections.h"
#include "Connection.h"
#include "Driver.h"
#include "Options.h"

#include <driverapi/DriverTypeLibrary.h>
#include <driverkit/Library.h>
#include <driverkit/ModuleState.h>

using namespace Qt::StringLiterals;

namespace kxvb {

namespace {

QString name(const char16_t* text) { return QString::fromUtf16(text); }
QString prefixed(const char* rest) { return name(kBuild.project) + QString::fromLatin1(rest); }

// The plug-in's error module is bound to its module state when the plug-in
// is loaded; the sets an IDE instance never closed leaves at the process's
// end are kept whole (driverkit/ModuleState.h).
[[maybe_unused]] const bool kBound =
    driverkit::bindModule({QString::fromUtf16(kBuild.project), 4, 0, KXVB_REVISION, true});

}  // namespace

const com::GUID& libraryId()
{
    static const com::GUID id = com::GUID::fromString(name(kBuild.libraryId));
    return id;
}

com::ComPtr<com::ITypeLib> typeLibrary()
{
    static driverkit::BuiltLibrary built;
    static const driverkit::BuiltLibrary::Facts facts{name(kBuild.project), libraryId(),
                                                      name(kBuild.versionDescription), {kxdrv::typeLibrary()},
                                                      kLibraryMajor, kLibraryMinor};
    return built.get(facts, [](driverkit::LibraryBuilder& library) {
        com::TypeLibBuilder& b = library.builder();
        b.addEnum(prefixed("TopicConstants"), com::GUID::fromString(name(kBuild.helpTopicEnumId)))
            .constant(prefixed("Topic_Min"), com::Variant::i4(Topic_Min))
            .constant(prefixed("TopicMain"), com::Variant::i4(TopicMain))
            .constant(prefixed("TopicObjectModel"), com::Variant::i4(TopicObjectModel))
            .constant(prefixed("Topic_Max"), com::Variant::i4(Topic_Max));
        addComponentTypes(b);
        // The core's interfaces, then their classes, in this order.
        b.addDual(Driver::dispatchTable());
        b.addDual(Connection::dispatchTable());
        b.addDual(Dispatcher::dispatchTable());
        b.addDual(Project::dispatchTable());
        b.addDual(Options::dispatchTable());
        library.coclass(u"Driver"_s, Driver::classId(), true, {u"IDriver"_s});
        library.coclass(u"Connection"_s, Connection::classId(), true);
        library.coclass(u"Dispatcher"_s, Dispatcher::classId(), false);
        library.coclass(u"Project"_s, Project::classId(), false, {u"IProject"_s});
        library.coclass(u"Options"_s, Options::classId(), false);
        addCollectionTypes(b);
    });
}

const std::vector<com::ClassEntry>& classTable()
{
    static driverkit::ClassTable table(name(kBuild.project));
    [[maybe_unused]] static const bool filled = [] {
        table.add<Driver>(u"Driver"_s).add<Connection>(u"Connection"_s);
        addCollectionClasses(table);
        addComponentClasses(table);
        return true;
    }();
    return table.entries();
}

}  // namespace kxvb
