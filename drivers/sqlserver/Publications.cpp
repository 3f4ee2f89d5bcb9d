#include "Publications.h"

#include "Build.h"
#include "Library.h"
#include "Project.h"

#include <driverapi/DriverTypeLibrary.h>
#include <zkhandler.h>

using namespace Qt::StringLiterals;

namespace kxsq70 {

namespace {

class Publications : public com::DispatchObject<Publications, _Publications, kxdrv::ICollection> {
public:
    static const com::CLSID& classId()
    {
        static const com::CLSID id = guidOf(kBuild.publications.clsid);
        return id;
    }
    static const com::InterfaceTable<_Publications>& dispatchTable()
    {
        static const auto table = [] {
            com::InterfaceTable<_Publications> t(u"_Publications"_s);
            t.library(&typeLibrary);
            return t;
        }();
        return table;
    }

    void initialize(Project* project)
    {
        zkhandler::guard(u"Publications", u"Initialize", [&] { m_project = com::ComPtr<Project>(project); });
    }
    void tearDown()
    {
        zkhandler::guard(u"Publications", u"TearDown", [&] { m_project = nullptr; });
    }

    QString EnumObjects() override { return {}; }
    com::ComPtr<kxdrv::IObject> GetObject(const QString&) override { return nullptr; }
    QString EnumCommands() override { return {}; }
    void ExecuteCommand(int32_t) override {}
    QString EnumObjectCommands(const QString&) override { return {}; }
    void ExecuteObjectCommand(const QString&, int32_t) override {}

private:
    com::ComPtr<Project> m_project;
};

}  // namespace

const com::IID& _Publications::iid()
{
    static const com::IID id = guidOf(kBuild.publications.iid);
    return id;
}

com::ComPtr<com::IDispatch> makePublications(Project* project)
{
    const auto p = com::make<Publications>();
    p->initialize(project);
    return com::ComPtr<com::IDispatch>(static_cast<_Publications*>(p.get()));
}

void tearDownPublications(com::IDispatch* publications)
{
    com::ComPtr<_Publications> typed;
    if (publications) publications->QueryInterface(_Publications::iid(), typed.putVoid());
    if (typed) static_cast<Publications*>(typed.get())->tearDown();
}

void addPublicationsTypes(com::TypeLibBuilder& b)
{
    b.addDual(Publications::dispatchTable());
    b.addCoClass(u"Publications"_s, Publications::classId())
        .doc(u"Publications Class"_s)
        .implements(u"_Publications"_s, com::IMPLTYPEFLAG_FDEFAULT)
        .implements(u"ICollection"_s);
}

}  // namespace kxsq70
