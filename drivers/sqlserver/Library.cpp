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

#include <TypeLibrary.h>
#include <driverapi/DriverTypeLibrary.h>

#include <mutex>

using namespace Qt::StringLiterals;

namespace kxsq70 {

namespace {

QString text(const char16_t* t) { return QString::fromUtf16(t); }

template <class P>
com::ClassEntry problemEntry()
{
    static const QByteArray id = idText(P::kind().ids->clsid).toLatin1();
    static const QByteArray progId = (text(kBuild.project) + u'.' + text(P::kind().name)).toLatin1();
    static const QByteArray name = (text(P::kind().name) + u" Class"_s).toLatin1();
    return {id.constData(), progId.constData(), name.constData(), "Apartment", &com::createCounted<Problem<P>>,
            &Problem<P>::classId};
}

}  // namespace

const com::GUID& libraryId()
{
    static const com::GUID id = com::GUID::fromString(text(kBuild.libraryId));
    return id;
}

com::ComPtr<com::ITypeLib> typeLibrary()
{
    static std::mutex mutex;
    static com::ComPtr<com::ITypeLib> built;
    std::lock_guard lock(mutex);
    if (!built) {
        com::TypeLibBuilder b(text(kBuild.project), libraryId(), kLibraryMajor, kLibraryMinor);
        b.doc(text(kBuild.versionDescription));
        b.import(kxdrv::typeLibrary());
        b.import(kxlib::typeLibrary());  // IProblem
        addBuildConstants(b);
        b.addDual(Driver::dispatchTable());
        b.addCoClass(u"Driver"_s, Driver::classId())
            .flags(com::TYPEFLAG_FCANCREATE)
            .doc(u"Driver Class"_s)
            .implements(u"_Driver"_s, com::IMPLTYPEFLAG_FDEFAULT)
            .implements(u"IDriver"_s);
        const auto problem = [&b](const com::InterfaceDescription& table, const ProblemKind& kind,
                                  const com::CLSID& clsid) {
            b.addDual(table);
            const QString name = text(kind.name);
            b.addCoClass(name, clsid)
                .flags(com::TYPEFLAG_FCANCREATE)
                .doc(name + u" Class"_s)
                .implements(u'_' + name, com::IMPLTYPEFLAG_FDEFAULT)
                .implements(u"IProblem"_s);
        };
        problem(prbVerifySystemRequirements::dispatchTable(), _prbVerifySystemRequirements::kind(),
                prbVerifySystemRequirements::classId());
        problem(prbOpenConnection::dispatchTable(), _prbOpenConnection::kind(), prbOpenConnection::classId());
        problem(prbOpenDatabase::dispatchTable(), _prbOpenDatabase::kind(), prbOpenDatabase::classId());
        problem(prbSlowConnection::dispatchTable(), _prbSlowConnection::kind(), prbSlowConnection::classId());
        problem(prbRenameIncomplete::dispatchTable(), _prbRenameIncomplete::kind(), prbRenameIncomplete::classId());
        // The classes only the driver creates.
        const auto object = [&b](const com::InterfaceDescription& table, const QString& name,
                                 const com::CLSID& clsid) {
            b.addDual(table);
            b.addCoClass(name, clsid)
                .doc(name + u" Class"_s)
                .implements(u'_' + name, com::IMPLTYPEFLAG_FDEFAULT)
                .implements(u"IObject"_s);
        };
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
            addReplicationConstantTypes(b);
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
        b.addDual(Project::dispatchTable());
        b.addCoClass(u"Project"_s, Project::classId())
            .doc(u"Project Class"_s)
            .implements(u"_Project"_s, com::IMPLTYPEFLAG_FDEFAULT)
            .implements(u"IProject"_s);
        built = b.build();
    }
    return built;
}

const std::vector<com::ClassEntry>& classTable()
{
    static const std::vector<com::ClassEntry> table = [] {
        static const QByteArray driverId = idText(kBuild.driver.clsid).toLatin1();
        static const QByteArray driverProgId = (text(kBuild.project) + u".Driver"_s).toLatin1();
        std::vector<com::ClassEntry> t;
        t.push_back({driverId.constData(), driverProgId.constData(), "Driver Class", "Apartment",
                     &com::createCounted<Driver>, &Driver::classId});
        t.push_back(problemEntry<_prbVerifySystemRequirements>());
        t.push_back(problemEntry<_prbOpenConnection>());
        t.push_back(problemEntry<_prbOpenDatabase>());
        t.push_back(problemEntry<_prbSlowConnection>());
        t.push_back(problemEntry<_prbRenameIncomplete>());
        return t;
    }();
    return table;
}

}  // namespace kxsq70
