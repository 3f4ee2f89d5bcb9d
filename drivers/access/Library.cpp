#include "base/Library.h"

#include "base/Build.h"
#include "Collections.h"
#include "Dispatcher.h"
#include "Driver.h"
#include "base/Problems.h"
#include "base/Wrappers.h"
#include "base/Enumerations.h"

#include <driverkit/ModuleState.h>

#include <TypeLibrary.h>
#include <driverapi/DriverTypeLibrary.h>

using namespace Qt::StringLiterals;

namespace kxac90 {

namespace {

QString text(const char16_t* t) { return QString::fromUtf16(t); }
QString prefixed(const char* rest) { return text(kBuild.project) + QString::fromLatin1(rest); }

// The error module is bound to the plug-in's state when it is loaded.
[[maybe_unused]] const bool kBound = driverkit::bindModule({text(kBuild.project), 4, 0, KXAC_REVISION});

}  // namespace

const com::GUID& libraryId()
{
    static const com::GUID id = driverkit::guidOf(kBuild.libraryId);
    return id;
}

com::ComPtr<com::ITypeLib> typeLibrary()
{
    static driverkit::BuiltLibrary built;
    return built.get({text(kBuild.project), libraryId(), text(kBuild.versionDescription),
                      {kxdrv::typeLibrary(), kxlib::typeLibrary()}},
                     [](driverkit::LibraryBuilder& b) {
                         b.builder()
                             .addEnum(prefixed("TopicConstants"), driverkit::guidOf(kBuild.helpTopicEnumId))
                             .constant(prefixed("Topic_Min"), com::Variant::i4(Topic_Min))
                             .constant(prefixed("TopicMain"), com::Variant::i4(TopicMain))
                             .constant(prefixed("Topic_Max"), com::Variant::i4(Topic_Max));
                         addEnumerations(b.builder());
                         b.dualClass(Driver::dispatchTable(), u"Driver"_s, Driver::classId(), true, {u"IDriver"_s});
                         // Access 97: no add-in, so neither its Connection nor its Dispatcher.
                         if constexpr (!k97) {
                             b.dualClass(Connection::dispatchTable(), u"Connection"_s, Connection::classId(), true);
                             b.dualClass(Dispatcher::dispatchTable(), u"Dispatcher"_s, Dispatcher::classId(),
                                         false);
                         }
                         b.dualClass(Project::dispatchTable(), u"Project"_s, Project::classId(), false,
                                     {u"IProject"_s});
                         addCollectionTypes(b);
                         b.problem(prbVerifySystemRequirements::dispatchTable(), u"prbVerifySystemRequirements"_s,
                                   prbVerifySystemRequirements::classId());
                         if constexpr (k97) {
                             b.problem(prbAddReference::dispatchTable(), u"prbAddReference"_s,
                                       prbAddReference::classId());
                             b.problem(prbVerifyReference::dispatchTable(), u"prbVerifyReference"_s,
                                       prbVerifyReference::classId());
                             b.dualClass(solInstallAccess97::dispatchTable(), u"solInstallAccess97"_s,
                                         solInstallAccess97::classId(), true, {u"ISolution"_s});
                         }
                         b.problem(prbOpenBackendDatabase::dispatchTable(), u"prbOpenBackendDatabase"_s,
                                   prbOpenBackendDatabase::classId());
                         b.problem(prbVerifyProcedureName::dispatchTable(), u"prbVerifyProcedureName"_s,
                                   prbVerifyProcedureName::classId());
                         addDataTypes(b);
                         addFormTypes(b);
                     });
}

const std::vector<com::ClassEntry>& classTable()
{
    static driverkit::ClassTable table(text(kBuild.project));
    static const bool filled = [] {
        table.add<Driver>(u"Driver"_s);
        if constexpr (!k97) table.add<Connection>(u"Connection"_s);
        table.add<prbVerifySystemRequirements>(u"prbVerifySystemRequirements"_s)
            .add<prbOpenBackendDatabase>(u"prbOpenBackendDatabase"_s)
            .add<prbVerifyProcedureName>(u"prbVerifyProcedureName"_s);
        if constexpr (k97)
            table.add<prbAddReference>(u"prbAddReference"_s)
                .add<prbVerifyReference>(u"prbVerifyReference"_s)
                .add<solInstallAccess97>(u"solInstallAccess97"_s);
        addDataClasses(table);
        addFormClasses(table);
        return true;
    }();
    (void)filled;
    return table.entries();
}

}  // namespace kxac90
