#include "TypeLibrary.h"

#include "Build.h"
#include "Collections.h"
#include "Connection.h"
#include "Driver.h"
#include "Options.h"

#include <driverapi/DriverTypeLibrary.h>

#include <mutex>

using namespace Qt::StringLiterals;

namespace kxvb {

namespace {

QString name(const char16_t* text) { return QString::fromUtf16(text); }
QString prefixed(const char* rest) { return name(kBuild.project) + QString::fromLatin1(rest); }

}  // namespace

const com::GUID& libraryId()
{
    static const com::GUID id = com::GUID::fromString(name(kBuild.libraryId));
    return id;
}

com::ComPtr<com::ITypeLib> typeLibrary()
{
    static std::mutex mutex;
    static com::ComPtr<com::ITypeLib> built;
    std::lock_guard lock(mutex);
    if (!built) {
        com::TypeLibBuilder b(name(kBuild.project), libraryId(), kLibraryMajor, kLibraryMinor);
        b.doc(name(kBuild.versionDescription));
        b.import(kxdrv::typeLibrary());
        b.addEnum(prefixed("TopicConstants"), com::GUID::fromString(name(kBuild.helpTopicEnumId)))
            .constant(prefixed("Topic_Min"), com::Variant::i4(Topic_Min))
            .constant(prefixed("TopicMain"), com::Variant::i4(TopicMain))
            .constant(prefixed("TopicObjectModel"), com::Variant::i4(TopicObjectModel))
            .constant(prefixed("Topic_Max"), com::Variant::i4(Topic_Max));
        addComponentTypes(b);
        b.addDual(Driver::dispatchTable());
        b.addDual(Connection::dispatchTable());
        b.addDual(Dispatcher::dispatchTable());
        b.addDual(Project::dispatchTable());
        b.addDual(Options::dispatchTable());
        const auto coclass = [&b](const QString& name, const com::CLSID& clsid, bool creatable) -> com::TypeBuilder& {
            return b.addCoClass(name, clsid).flags(creatable ? com::TYPEFLAG_FCANCREATE : 0).doc(name + u" Class"_s);
        };
        coclass(u"Driver"_s, Driver::classId(), true)
            .implements(u"_Driver"_s, com::IMPLTYPEFLAG_FDEFAULT)
            .implements(u"IDriver"_s);
        coclass(u"Connection"_s, Connection::classId(), true).implements(u"_Connection"_s, com::IMPLTYPEFLAG_FDEFAULT);
        coclass(u"Dispatcher"_s, Dispatcher::classId(), false).implements(u"_Dispatcher"_s, com::IMPLTYPEFLAG_FDEFAULT);
        coclass(u"Project"_s, Project::classId(), false)
            .implements(u"_Project"_s, com::IMPLTYPEFLAG_FDEFAULT)
            .implements(u"IProject"_s);
        coclass(u"Options"_s, Options::classId(), false).implements(u"_Options"_s, com::IMPLTYPEFLAG_FDEFAULT);
        addCollectionTypes(b);
        built = b.build();
    }
    return built;
}

const std::vector<com::ClassEntry>& classTable()
{
    static const std::vector<com::ClassEntry> table = [] {
        static const QByteArray driverId = QString::fromUtf16(kBuild.driver.clsid).toLatin1();
        static const QByteArray driverProgId = prefixed(".Driver").toLatin1();
        static const QByteArray connectionId = QString::fromUtf16(kBuild.connection.clsid).toLatin1();
        static const QByteArray connectionProgId = prefixed(".Connection").toLatin1();
        std::vector<com::ClassEntry> t;
        t.push_back({driverId.constData(), driverProgId.constData(), "Driver Class", "Apartment",
                     &com::createCounted<Driver>, &Driver::classId});
        t.push_back({connectionId.constData(), connectionProgId.constData(), "Connection Class", "Apartment",
                     &com::createCounted<Connection>, &Connection::classId});
        addCollectionClasses(t);
        for (const auto& entry : componentClasses()) t.push_back(entry);
        return t;
    }();
    return table;
}

}  // namespace kxvb
