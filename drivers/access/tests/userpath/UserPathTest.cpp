// The user's path through the object library: a project document on the
// platform MSAC90 over a database made through the stand-in, its
// parameters stored at once, and every collection of the driver listed
// with its objects.
#include <errors/tests/ErrorsFixture.h>

#include <Build.h>

#include <TestPlatform.h>

#include <projects/Collection.h>
#include <projects/Collections.h>
#include <projects/Object.h>
#include <projects/Objects.h>
#include <projects/Project.h>
#include <projects/Projects.h>

#include <com/ClassFactory.h>
#include <com/LateBound.h>
#include <os/HostInstance.h>
#include <registry/Registry.h>
#include <support/DataString.h>

#include <QFile>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

com::ComPtr<com::IDispatch> obj(const com::Variant& v) { return com::ComPtr<com::IDispatch>(v.deref().dispatchVal()); }

class UserPath : public kxtest::ErrorsTest {
protected:
    void SetUp() override
    {
        ErrorsTest::SetUp();
        platform = std::make_unique<kxtestdrv::TestPlatform>(QStringList{
            u"zkcom10"_s, u"kxplat_script"_s, u"kxdrv40"_s, u"kxlib40"_s, u"kxaccess"_s, u"kxac9040"_s});
        ASSERT_TRUE(platform->missingComponents().isEmpty()) << qPrintable(platform->missingComponents().join(u", "_s));
        context = zkhandler::CreateContext(u"kxlib"_s, u"UserPath"_s, u"Run"_s, true, true);
        workspace = com::createObject(u"kxlib.Workspace"_s);
        ASSERT_TRUE(workspace);
    }
    void TearDown() override
    {
        projects.clear();
        if (auto all = kxlib::WorkspaceProjects()) all->TearDown();
        workspace = nullptr;
        context = nullptr;
        for (os::DWORD pid : os::runningHostInstances())
            if (auto i = os::findHostInstance(pid)) i->exit(0);
        platform.reset();
        ErrorsTest::TearDown();
    }

    static QStringList descriptions()
    {
        const auto current = kxlib::Utility::ProblemLog();
        QStringList texts;
        for (int32_t i = 0; current && i < current->Count(); ++i) texts << current->Item(com::Variant(i))->Description();
        return texts;
    }

    // A database of two tables and a query, made through the stand-in's DAO.
    QString makeDatabase()
    {
        const QString file = dir.filePath(u"Orders.mdb"_s);
        const auto engine = com::createObject(u"DAO.DBEngine.36"_s);
        const auto ws = obj(com::call(engine.get(), u"CreateWorkspace"_s, u"t"_s, u"Admin"_s, QString()));
        const auto db = obj(com::call(ws.get(), u"CreateDatabase"_s, file, u";LANGID=0x0409;CP=1252;COUNTRY=0"_s,
                                      com::Variant::missing()));
        const auto version = obj(com::call(db.get(), u"CreateProperty"_s, u"AccessVersion"_s, 10, u"08.50"_s));
        com::call(obj(com::getProperty(db.get(), u"Properties"_s)).get(), u"Append"_s, com::Variant(version.get()));
        for (const QString& name : {u"Customers"_s, u"Orders"_s}) {
            const auto def = obj(com::call(db.get(), u"CreateTableDef"_s, name));
            const auto f = obj(com::call(def.get(), u"CreateField"_s, u"CustomerID"_s, 4));
            com::call(obj(com::getProperty(def.get(), u"Fields"_s)).get(), u"Append"_s, com::Variant(f.get()));
            com::call(obj(com::getProperty(db.get(), u"TableDefs"_s)).get(), u"Append"_s, com::Variant(def.get()));
        }
        com::call(db.get(), u"CreateQueryDef"_s, u"qryCustomerOrders"_s,
                  u"SELECT * FROM Customers INNER JOIN Orders ON Customers.CustomerID = Orders.CustomerID;"_s);
        com::call(db.get(), u"Close"_s);
        return file;
    }

    std::unique_ptr<kxtestdrv::TestPlatform> platform;
    com::ComPtr<kxlib::IEventContext> context;
    com::ComPtr<com::IDispatch> workspace;
    std::vector<com::ComPtr<kxlib::Project>> projects;
    QTemporaryDir dir;
};

TEST_F(UserPath, AnAccessProjectStoresItsParametersAndListsItsCollections)
{
    const QString file = makeDatabase();
    QString workgroup;
    reg::readString(QString::fromUtf16(kxac90::kBuild.workgroupKey), u"SystemDB"_s, &workgroup);
    const auto parameters = com::make<zkcom::DataString>();
    parameters->SetValue(u"ProjectType"_s, u"Database"_s, false);
    parameters->SetValue(u"Database"_s, file, false);
    parameters->SetValue(u"Workgroup"_s, workgroup, false);
    parameters->SetValue(u"ExcludeQueryFields"_s, u"1"_s, false);
    parameters->SetValue(u"ExcludeLinkedTableFields"_s, u"1"_s, false);

    const auto p = kxlib::WorkspaceProjects()->Add(u"MSAC90"_s, u"Orders"_s);
    ASSERT_TRUE(p) << qPrintable(descriptions().join(u"\n"_s));
    projects.push_back(p);
    p->putParameters(parameters->Text());
    p->Save();
    EXPECT_EQ(p->Parameters(), parameters->Text());
    ASSERT_TRUE(QFile::exists(p->Path())) << qPrintable(p->Path());

    const auto collections = p->GetCollections();
    ASSERT_TRUE(collections);
    QStringList names;
    std::map<QString, QStringList> objects;
    for (int32_t i = 0; i < collections->Count(); ++i) {
        const auto c = collections->Item(com::Variant::i4(i));
        names << c->Name();
        const auto list = c->GetObjects();
        for (int32_t j = 0; list && j < list->Count(); ++j) objects[c->Name()] << list->Item(com::Variant::i4(j))->Name();
    }
    EXPECT_EQ(names, (QStringList{u"CommandBars"_s, u"DataAccessPages"_s, u"Forms"_s, u"ImportSpecs"_s, u"Macros"_s,
                                  u"Modules"_s, u"Queries"_s, u"Relationships"_s, u"Reports"_s, u"Tables"_s}));
    EXPECT_EQ(objects[u"Tables"_s], (QStringList{u"Customers"_s, u"Orders"_s}));
    EXPECT_EQ(objects[u"Queries"_s], (QStringList{u"qryCustomerOrders"_s}));
    EXPECT_TRUE(descriptions().isEmpty()) << qPrintable(descriptions().join(u"\n"_s));
}

}  // namespace
