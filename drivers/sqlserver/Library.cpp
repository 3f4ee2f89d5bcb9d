#include "Library.h"

#include "Build.h"
#include "Checks.h"
#include "Columns.h"
#include "Collections.h"
#include "Default.h"
#include "Driver.h"
#include "ExtendedProcedure.h"
#include "Indexes.h"
#include "MergePublication.h"
#include "ReplicationConstants.h"
#include "Problems.h"
#include "Project.h"
#include "Publication.h"
#include "Publications.h"
#include "Relationships.h"
#include "Rule.h"
#include "StoredProcedure.h"
#include "Table.h"
#include "Triggers.h"
#include "UserDefinedDatatype.h"
#include "View.h"

#include <driverkit/ModuleState.h>

#include <TypeLibrary.h>
#include <driverapi/DriverTypeLibrary.h>

using namespace Qt::StringLiterals;

namespace kxsq70 {

namespace {

QString text(const char16_t* t) { return QString::fromUtf16(t); }

// The error module, bound to the kit's module state at load under this
// build's name and version; the problems' descriptions made by the object
// library the driver links.
[[maybe_unused]] const bool kBound = driverkit::bindModule({text(kBuild.project), 4, 0, KXSQ_REVISION}) &&
                                     driverkit::setProblemObjectMaker(&kxlib::createObject);

}  // namespace

const com::GUID& libraryId()
{
    static const com::GUID id = com::GUID::fromString(text(kBuild.libraryId));
    return id;
}

com::ComPtr<com::ITypeLib> typeLibrary()
{
    static driverkit::BuiltLibrary built;
    static const driverkit::BuiltLibrary::Facts facts{text(kBuild.project),
                                                      libraryId(),
                                                      text(kBuild.versionDescription),
                                                      {kxdrv::typeLibrary(), kxlib::typeLibrary()},  // IProblem
                                                      kLibraryMajor,
                                                      kLibraryMinor};
    return built.get(facts, [](driverkit::LibraryBuilder& b) {
        addBuildConstants(b.builder());
        b.dualClass(Driver::dispatchTable(), u"Driver"_s, Driver::classId(), true, {u"IDriver"_s});
        b.problem(prbVerifySystemRequirements::dispatchTable(), u"prbVerifySystemRequirements"_s,
                  prbVerifySystemRequirements::classId());
        b.problem(prbOpenConnection::dispatchTable(), u"prbOpenConnection"_s, prbOpenConnection::classId());
        b.problem(prbOpenDatabase::dispatchTable(), u"prbOpenDatabase"_s, prbOpenDatabase::classId());
        b.problem(prbSlowConnection::dispatchTable(), u"prbSlowConnection"_s, prbSlowConnection::classId());
        b.problem(prbRenameIncomplete::dispatchTable(), u"prbRenameIncomplete"_s, prbRenameIncomplete::classId());
        // The classes only the driver creates: not in the class table, but
        // marked creatable in the library as every coclass of it has been.
        const auto object = [&b](const com::InterfaceDescription& table, const QString& name,
                                 const com::CLSID& clsid) { b.dualClass(table, name, clsid, true, {u"IObject"_s}); };
        addCheckTypes(b);
        addColumnTypes(b);
        addIndexTypes(b);
        addRelationshipTypes(b);
        addTriggerTypes(b);
        // The merge classes declare the replication enumerations; the 6.5
        // build, which has none, declares them alone.
        if constexpr (!k65)
            addMergeTypes(b);
        else
            addReplicationConstantTypes(b.builder());
        addPublicationTypes(b);
        object(Table::dispatchTable(), u"Table"_s, Table::classId());
        object(StoredProcedure::dispatchTable(), u"StoredProcedure"_s, StoredProcedure::classId());
        object(View::dispatchTable(), u"View"_s, View::classId());
        object(Rule::dispatchTable(), u"Rule"_s, Rule::classId());
        object(Default::dispatchTable(), u"Default"_s, Default::classId());
        object(UserDefinedDatatype::dispatchTable(), u"UserDefinedDatatype"_s, UserDefinedDatatype::classId());
        object(ExtendedProcedure::dispatchTable(), u"ExtendedProcedure"_s, ExtendedProcedure::classId());
        addCollectionTypes(b);
        addPublicationsTypes(b);
        b.dualClass(Project::dispatchTable(), u"Project"_s, Project::classId(), true, {u"IProject"_s});
    });
}

const std::vector<com::ClassEntry>& classTable()
{
    // The table keeps the texts its entries point to: it lives as long as
    // the plug-in.
    static const driverkit::ClassTable table(text(kBuild.project), [](driverkit::ClassTable& t) {
        t.add<Driver>(u"Driver"_s)
            .add<prbVerifySystemRequirements>(u"prbVerifySystemRequirements"_s)
            .add<prbOpenConnection>(u"prbOpenConnection"_s)
            .add<prbOpenDatabase>(u"prbOpenDatabase"_s)
            .add<prbSlowConnection>(u"prbSlowConnection"_s)
            .add<prbRenameIncomplete>(u"prbRenameIncomplete"_s);
    });
    return table.entries();
}

}  // namespace kxsq70
