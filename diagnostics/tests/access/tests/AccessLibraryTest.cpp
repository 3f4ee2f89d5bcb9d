// The Access test library of this build over the Access stand-in: its
// suites as the runner walks them, the database utilities (the command
// line, the workgroup check, the program found through the installer, the
// wait for Access), and the data sets built in a fresh folder through the
// Access programs, compared file for file with the stand-in's replays of
// the same builders.

#include "../../../framework/tests/DiagTest.h"

#include <Build.h>
#include <Datasets.h>
#include <Module1.h>
#include <Suites.h>

#include <AccessDump.h>
#include <Builders.h>
#include <Expectations.h>

#include <common/ErrorModule.h>
#include <common/Library.h>
#include <common/StatusSink.h>
#include <framework/Kxcomd.h>
#include <framework/Options.h>

#include <com/ClassFactory.h>
#include <com/VbErrors.h>
#include <os/HostInstance.h>
#include <os/Installer.h>
#include <os/Process.h>
#include <registry/Registry.h>
#include <testsupport/StartedPrograms.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <set>

using namespace Qt::StringLiterals;
using com::Variant;

namespace {

const QString kLibrary = QString::fromUtf16(kxacd::kBuild.libraryName);
const QString kOffice = u"{4AFFC9A1-0009-4000-8000-00AA003F0F07}"_s;
const QString kAccessComponent = u"{CC29E967-7BC2-11D1-A921-00A0C91E2AA2}"_s;

com::IDispatch* obj(const Variant& v)
{
    return v.deref().dispatchVal();
}

// The description of an error without its program context, and the trail.
struct Raised {
    int number = 0;
    QString message, context;
};

template <class F>
Raised raised(F&& call)
{
    Raised r;
    try {
        call();
    } catch (const com::Error& e) {
        r.number = int16_t(e.number() & 0xFFFF);
        zkhandler::SplitProgramContext(e.description(), r.message, r.context);
    }
    return r;
}

class AccessLibraryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        diagtest::app();
        // As the plug-in binds it when it loads: trail lines name the library.
        static const bool bound = (diag::BindErrorModule(kxacd::projectName()), true);
        (void)bound;
        platform.emplace(QStringList{u"zkcom10"_s, u"kxplat_script"_s, u"kxdrv40"_s, u"kxlib40"_s, u"kxaccess"_s,
                                     u"kxac9040"_s});
        ASSERT_TRUE(platform->missingComponents().isEmpty()) << platform->missingComponents().join(u","_s).toStdString();
        ASSERT_TRUE(dir.isValid());
        workgroup = QFileInfo(QStringLiteral(KX_ACCESS_PLUGIN)).absolutePath() + u"/system.mdw"_s;
        ASSERT_TRUE(QFile::exists(workgroup));
        auto options = kxcomd::NewOptions();
        options->putWorkFolder(dir.path() + u"/work"_s);
        options->putAC90WorkgroupPath(workgroup);
        options->putAC80WorkgroupPath(workgroup);
        options->Save();
        qputenv("TMPDIR", QFile::encodeName(tempDir()));
        ASSERT_TRUE(QDir().mkpath(tempDir()));
    }
    void TearDown() override
    {
        kxacd::AccessApplication() = nullptr;
        kxtest::endHostInstances();
        platform.reset();
    }
    QString tempDir() const { return dir.path() + u"/temp"_s; }
    com::ComPtr<com::IDispatch> workspaceFor(const QString& key)
    {
        auto ws = com::createObject(u"kxlib.Workspace"_s);
        com::putProperty(ws.get(), u"AlternateDataStore"_s, dir.path() + u"/store/"_s + key);
        return ws;
    }
    static QStringList projectsOf(com::IDispatch* ws)
    {
        QStringList out;
        const Variant projects = com::getProperty(ws, u"Projects"_s);
        const int n = com::getProperty(obj(projects), u"Count"_s).deref().i4Val();
        for (int i = 0; i < n; ++i)
            out << com::vb::CStr(com::getProperty(obj(com::getProperty(obj(projects), u"Item"_s, Variant::i4(i))),
                                                  u"Name"_s));
        return out;
    }
    // The lines only one of two dumps has, marked "-" and "+".
    static QString difference(const QStringList& a, const QStringList& b)
    {
        QStringList out;
        for (const QString& l : a)
            if (!b.contains(l)) out << u"- "_s + l;
        for (const QString& l : b)
            if (!a.contains(l)) out << u"+ "_s + l;
        return out.mid(0, 40).join(u'\n');
    }
    // kxaccdump of a folder, its own path written as "<folder>".
    static QStringList dumpOf(const QString& folder)
    {
        QStringList lines = acc::dump::dumpPath(folder);
        for (QString& l : lines) l.replace(folder, u"<folder>"_s);
        return lines;
    }

    static bool noAccessWithin(int ms)
    {
        for (int waited = 0; !os::runningHostInstances().empty(); waited += 50) {
            if (waited >= ms) return false;
            os::Sleep(50);
        }
        return true;
    }

    std::optional<kxtestdrv::TestPlatform> platform;
    QTemporaryDir dir;
    QString workgroup;
};

// ---- suites ---------------------------------------------------------------

TEST_F(AccessLibraryTest, TheLibraryListsItsSuitesAndTheirTestsInOrder)
{
    auto library = com::make<diag::Library>();
    EXPECT_EQ(library->Name(), kLibrary);
    EXPECT_EQ(library->Description(), QString::fromUtf16(kxacd::kBuild.description));
    ASSERT_EQ(library->SuiteCount(), 2);
    auto search = library->GetSuite(0);
    auto replace = library->GetSuite(1);
    EXPECT_EQ(search->Name(), u"Search"_s);
    EXPECT_EQ(replace->Name(), u"Replace"_s);
    EXPECT_EQ(search->Description(), QString());
    // Built once: the same suite objects the second time.
    EXPECT_EQ(library->SuiteCount(), 2);
    EXPECT_EQ(library->GetSuite(0).get(), search.get());

    struct Case {
        kxcomd::ITestSuite* suite;
        QStringList names;
    };
    const Case cases[] = {
        {search.get(), {u"Enumerate"_s, u"FindCustomer"_s, u"ObjectFilter"_s, u"EnumeratePassword"_s}},
        {replace.get(),
         {u"KeyTerm"_s, u"TableName"_s, u"FieldName"_s, u"FormName"_s, u"ReportName"_s, u"ExtremeReplacement"_s}},
    };
    std::set<kxcomd::IDataset*> datasets;
    for (const Case& c : cases) {
        ASSERT_EQ(c.suite->TestCount(), c.names.size());
        for (int i = 0; i < c.names.size(); ++i) {
            auto test = c.suite->GetTest(i);
            EXPECT_EQ(test->Name(), c.names[i]);
            EXPECT_EQ(com::vb::CStr(com::getProperty(test.get(), u"LibraryName"_s)), kxacd::projectName());
            datasets.insert(test->Dataset().get());
        }
    }
    EXPECT_EQ(datasets.size(), 10u) << "every test holds a data-set object of its own";
}

TEST_F(AccessLibraryTest, ASuitePositionOutsideTheListFailsWithTheLibrarysTrail)
{
    auto library = com::make<diag::Library>();
    for (int index : {2, -1}) {
        SCOPED_TRACE(index);
        const Raised r = raised([&] { library->GetSuite(index); });
        EXPECT_EQ(r.number, 9);
        EXPECT_TRUE(r.context.contains(u"Library"_s)) << r.context.toStdString();
        EXPECT_TRUE(r.context.contains(u"ITestLibrary_GetSuite"_s)) << r.context.toStdString();
    }
}

TEST_F(AccessLibraryTest, TheSuitesHoldTheBuildsExpectedCounts)
{
    auto library = com::make<diag::Library>();
    const auto search = library->GetSuite(0);
    // Each test's figures read by name, as the runner's caller sees them.
    const auto figures = [](kxcomd::ITest* test, const QStringList& names) {
        QStringList out;
        for (const QString& n : names) out << QString::number(com::vb::CLng(com::getProperty(test, n)));
        return out.join(u'/');
    };
    QStringList searchCounts, replaceCounts;
    for (int i = 0; i < search->TestCount(); ++i)
        searchCounts << figures(search->GetTest(i).get(), {u"ReferenceCount"_s, u"ProjectCount"_s, u"CollectionCount"_s,
                                                           u"ObjectCount"_s, u"PropertyCount"_s});
    const auto replace = library->GetSuite(1);
    for (int i = 0; i < replace->TestCount(); ++i)
        replaceCounts << figures(replace->GetTest(i).get(),
                                 {u"SourceHits1"_s, u"TargetHits1"_s, u"ReplacementsAttempted"_s,
                                  u"ReplacementsCompleted"_s, u"SourceHits2"_s, u"TargetHits2"_s});
    if (kxacd::k80) {
        EXPECT_EQ(searchCounts, (QStringList{u"4012/2/10/21/613"_s, u"2/1/2/2/2"_s, u"490/1/1/1/111"_s,
                                             u"4012/2/10/21/613"_s}));
        EXPECT_EQ(replaceCounts, (QStringList{u"84/0/74/74/1/83"_s, u"16/0/15/15/0/16"_s, u"9/0/9/9/0/9"_s,
                                              u"2/0/2/2/0/2"_s, u"2/0/2/2/0/2"_s, u"334/0/325/325/1/333"_s}));
    } else {
        EXPECT_EQ(searchCounts, (QStringList{u"7827/3/16/28/1136"_s, u"2/1/2/2/2"_s, u"504/1/1/1/118"_s,
                                             u"4367/2/10/24/795"_s}));
        EXPECT_EQ(replaceCounts, (QStringList{u"143/0/128/128/1/142"_s, u"25/0/24/24/0/25"_s, u"16/0/16/16/0/16"_s,
                                              u"4/0/4/4/0/4"_s, u"4/0/4/4/0/4"_s, u"601/0/589/589/1/600"_s}));
    }
}

// ---- database utilities ---------------------------------------------------

TEST_F(AccessLibraryTest, TheCommandLineQuotesEachPartAndLeavesOutWhatIsEmpty)
{
    struct Case {
        kxacd::Logon logon;
        QString expected;
    };
    const QString p = u"\"/o/MSACCESS.EXE\" \"/t/my db.mdb\""_s;
    const Case cases[] = {
        {{u"/w/system.mdw"_s, u"Admin"_s, {}}, p + u" /wrkgrp \"/w/system.mdw\" /user \"Admin\" /nostartup"_s},
        {{u"/w/system.mdw"_s, u"Admin"_s, u"pw"_s},
         p + u" /wrkgrp \"/w/system.mdw\" /user \"Admin\" /pwd \"pw\" /nostartup"_s},
        {{{}, {}, {}}, p + u" /nostartup"_s},
        // A quote in a value stays inside its argument.
        {{u"/w/system.mdw"_s, u"a\" /x \"b"_s, {}},
         p + u" /wrkgrp \"/w/system.mdw\" /user \"a\\\" /x \\\"b\" /nostartup"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected.toStdString());
        EXPECT_EQ(kxacd::accessCommandLine(u"/o/MSACCESS.EXE"_s, u"/t/my db.mdb"_s, c.logon), c.expected);
    }
}

TEST_F(AccessLibraryTest, TheUserNameIsAdminWhenNoneIsStored)
{
    EXPECT_EQ(kxacd::readLogon().username, u"Admin"_s);
}

TEST_F(AccessLibraryTest, AMissingWorkgroupFailsBothCreationsBeforeAnythingIsMade)
{
    for (const QString& wg : {QString(), dir.path() + u"/none.mdw"_s}) {
        auto options = kxcomd::NewOptions();
        options->putAC90WorkgroupPath(wg);
        options->putAC80WorkgroupPath(wg);
        options->Save();
        const QString mdb = dir.path() + u"/x.mdb"_s;
        struct Case {
            const char16_t* procedure;
            std::function<void()> call;
        };
        for (const Case& c : {Case{u"CreateDatabase", [&] { kxacd::CreateDatabase(mdb); }},
                              Case{u"CreateProject", [&] { kxacd::CreateProject(dir.path() + u"/x.adp"_s); }}}) {
            SCOPED_TRACE(QString::fromUtf16(c.procedure).toStdString());
            const Raised r = raised(c.call);
            EXPECT_EQ(r.number, -32767);
            EXPECT_EQ(r.message, u"Couldn't find the workgroup file '"_s + wg + u"'."_s);
            EXPECT_TRUE(r.context.contains(kxacd::projectName() + u".Module1."_s + QString::fromUtf16(c.procedure)))
                << r.context.toStdString();
        }
        EXPECT_FALSE(QFile::exists(mdb));
        EXPECT_TRUE(os::runningHostInstances().empty());
    }
}

TEST_F(AccessLibraryTest, AnExistingDatabaseFailsWithDaosErrorAndStartsNoAccess)
{
    const QString mdb = dir.path() + u"/Backend.mdb"_s;
    {
        QFile f(mdb);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("keep");
    }
    const Raised r = raised([&] { kxacd::CreateDatabase(mdb); });
    EXPECT_NE(r.number, 0);
    EXPECT_TRUE(r.context.contains(u"CreateDatabase"_s));
    EXPECT_TRUE(os::runningHostInstances().empty());
    QFile f(mdb);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("keep"));
}

TEST_F(AccessLibraryTest, TheProgramIsTheFirstQualifyingProductsLocalOrSourceComponent)
{
    // The stand-in's own entry is there: it is the one found.
    const QString standIn = kxacd::Access9EXEPath();
    EXPECT_TRUE(standIn.endsWith(u"MSACCESS.EXE"_s)) << standIn.toStdString();
    EXPECT_TRUE(QFile::exists(standIn));
    os::installerRemoveProduct(kOffice);
    struct Product {
        QString code, name;
        os::INSTALLSTATE state;
        QString path;
    };
    // Product codes order the enumeration.
    const Product products[] = {
        {u"{00000000-0000-0000-0000-000000000001}"_s, u"Microsoft Access 2000 SR-1"_s, os::INSTALLSTATE_ADVERTISED,
         u"/advertised"_s},
        {u"{00000000-0000-0000-0000-000000000002}"_s, u"Microsoft Office 97"_s, os::INSTALLSTATE_LOCAL, u"/97"_s},
        {u"{00000000-0000-0000-0000-000000000003}"_s, u"Microsoft Office 2000 Standard"_s, os::INSTALLSTATE_SOURCE,
         u"/source"_s},
    };
    for (const Product& p : products) {
        ASSERT_EQ(os::installerAddProduct(p.code, p.name, u"HTMLSourceEditing"_s, os::INSTALLSTATE_LOCAL, {}), 0u);
        ASSERT_EQ(os::installerAddComponent(p.code, kAccessComponent, p.state, p.path), 0u);
    }
    EXPECT_EQ(kxacd::Access9EXEPath(), u"/source"_s);
    for (const Product& p : products) os::installerRemoveProduct(p.code);
    EXPECT_EQ(kxacd::Access9EXEPath(), QString());
}

TEST_F(AccessLibraryTest, AnAccessThatNeverOpensTheFileFailsAtOnceInsteadOfAnsweringNothing)
{
    // A program that ends at once stands for an Access that never
    // registers the database.
    os::installerRemoveProduct(kOffice);
    const QString code = u"{00000000-0000-0000-0000-0000000000AA}"_s;
    ASSERT_EQ(os::installerAddProduct(code, u"Microsoft Access 2000"_s, u"HTMLSourceEditing"_s, os::INSTALLSTATE_LOCAL,
                                      {}),
              0u);
    ASSERT_EQ(os::installerAddComponent(code, kAccessComponent, os::INSTALLSTATE_LOCAL, u"/bin/true"_s), 0u);
    const QString mdb = dir.path() + u"/never.mdb"_s;
    const Raised r = raised([&] { kxacd::CreateDatabase(mdb); });
    EXPECT_EQ(r.number, -32767);
    EXPECT_EQ(r.message, u"Access did not open '"_s + mdb + u"' within 5 seconds."_s);
    EXPECT_TRUE(r.context.contains(u"CreateDatabase"_s));
    os::installerRemoveProduct(code);
    if (kxacd::k80) return;
    ASSERT_EQ(os::installerAddProduct(code, u"Microsoft Access 2000"_s, u"HTMLSourceEditing"_s, os::INSTALLSTATE_LOCAL,
                                      {}),
              0u);
    ASSERT_EQ(os::installerAddComponent(code, kAccessComponent, os::INSTALLSTATE_LOCAL, u"/bin/true"_s), 0u);
    // The data set's roll-back then has nothing to quit, and says so by
    // the same error.
    auto ws = workspaceFor(u"Never"_s);
    auto dataset = com::make<kxacd::RetailSalesDataSet>();
    const Raised d = raised([&] { dataset->Create(kLibrary, u"Replace"_s, u"Never"_s, ws); });
    EXPECT_EQ(d.number, -32767);
    EXPECT_TRUE(d.message.startsWith(u"Access did not open '"_s)) << d.message.toStdString();
    EXPECT_TRUE(d.context.contains(u"IDataset_Create"_s));
    EXPECT_FALSE(kxacd::AccessApplication());
    os::installerRemoveProduct(code);
}

TEST_F(AccessLibraryTest, TheAccess97BuildsDataSetsSayTheyAreNotBuilt)
{
    if (!kxacd::k80) GTEST_SKIP() << "the Access 2000 build builds its data sets";
    auto ws = workspaceFor(u"Access97"_s);
    struct Case {
        com::ComPtr<kxcomd::IDataset> dataset;
        QString context;
    };
    const Case cases[] = {
        {com::ComPtr<kxcomd::IDataset>(static_cast<kxacd::_RetailSalesDataSet*>(com::make<kxacd::RetailSalesDataSet>().get())),
         u"RetailSalesDataset"_s},
        {com::ComPtr<kxcomd::IDataset>(static_cast<kxacd::_ExtremeDataset*>(com::make<kxacd::ExtremeDataset>().get())),
         u"ExtremeDataset"_s},
        {com::ComPtr<kxcomd::IDataset>(static_cast<kxacd::_PasswordDataSet*>(com::make<kxacd::PasswordDataSet>().get())),
         u"PasswordDataset"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.context.toStdString());
        const Raised r = raised([&] { c.dataset->Create(kLibrary, u"Search"_s, u"Enumerate"_s, ws); });
        EXPECT_EQ(r.number, -32767);
        EXPECT_EQ(r.message, u"The Access 97 data sets cannot be built by this version."_s);
        EXPECT_TRUE(r.context.contains(c.context + u".IDataset_Create"_s)) << r.context.toStdString();
        EXPECT_TRUE(r.context.contains(u"kxac80d"_s)) << r.context.toStdString();
    }
    EXPECT_TRUE(os::runningHostInstances().empty());
}

// ---- the retail-sales data set --------------------------------------------

class RetailTest : public AccessLibraryTest {
protected:
    // The data set's Create for test `test` of the Replace suite.
    void create(com::IDispatch* ws, const QString& test = u"KeyTerm"_s)
    {
        auto dataset = com::make<kxacd::RetailSalesDataSet>();
        dataset->Create(kLibrary, u"Replace"_s, test, com::ComPtr<com::IDispatch>(ws));
    }
    QString folderOf(const QString& test = u"KeyTerm"_s) const
    {
        return dir.path() + u"/work/"_s + kLibrary + u".Replace."_s + test;
    }

    // The same files made by the stand-in's replays of the builders, in the
    // order the data set runs them.
    void replay(const QString& folder)
    {
        namespace b = acctest::builders;
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString backend = folder + u"/Backend.mdb"_s, frontend = folder + u"/Frontend.mdb"_s;
        auto app = kxacd::CreateDatabase(backend);
        b::createRetailBackendTables(obj(com::call(app.get(), u"CurrentDb"_s)));
        com::call(app.get(), u"Quit"_s, Variant::i2(1));
        app = kxacd::CreateDatabase(frontend);
        b::createRetailQueries(obj(com::call(app.get(), u"CurrentDb"_s)));
        b::createRetailForms(app.get(), tempDir());
        b::createRetailReports(app.get(), tempDir());
        b::createRetailMacros(app.get(), tempDir());
        b::createRetailModules(app.get(), tempDir());
        b::createRetailImportSpecs(obj(com::call(app.get(), u"CurrentDb"_s)));
        b::createRetailCommandBars(app.get());
        com::call(app.get(), u"Quit"_s, Variant::i2(1));
        {
            auto engine = com::createObject(u"DAO.DBEngine.36"_s);
            com::putProperty(engine.get(), u"SystemDB"_s, workgroup);
            const Variant ws = com::call(engine.get(), u"CreateWorkspace"_s, u"replay"_s, u"Admin"_s, QString());
            const Variant db = com::call(obj(ws), u"OpenDatabase"_s, frontend);
            for (const QString& name : {u"tblCustomer"_s, u"tblSalesOrder"_s, u"tblProduct"_s})
                com::call(obj(com::getProperty(obj(db), u"TableDefs"_s)), u"Append"_s,
                          com::call(obj(db), u"CreateTableDef"_s, name, Variant::i4(0), name,
                                    u";DATABASE="_s + backend));
            com::call(obj(db), u"Close"_s);
        }
        app = kxacd::CreateProject(folder + u"/kxadp.adp"_s);
        b::createRetailForms(app.get(), tempDir());
        b::createRetailDataPages(app.get(), folder + u"/CustomerSalesOrders.htm"_s);
        b::createRetailReports(app.get(), tempDir());
        b::createRetailMacros(app.get(), tempDir());
        b::createRetailModules(app.get(), tempDir());
        b::createRetailCommandBars(app.get());
        com::call(app.get(), u"Quit"_s, Variant::i2(1));
        kxtest::endHostInstances();
    }
};

TEST_F(RetailTest, TheFilesEqualTheReplaysAndTheProjectsAreRegistered)
{
    if (kxacd::k80) GTEST_SKIP() << "the Access 97 build's retail-sales data set is not built";
    auto ws = workspaceFor(u"KeyTerm"_s);
    ASSERT_NO_THROW(create(ws.get()));
    EXPECT_TRUE(os::runningHostInstances().empty()) << "no Access left running";
    EXPECT_FALSE(kxacd::AccessApplication());
    const QString folder = folderOf();
    for (const QString& f : {u"Backend.mdb"_s, u"Frontend.mdb"_s, u"kxadp.adp"_s, u"CustomerSalesOrders.htm"_s})
        EXPECT_TRUE(QFile::exists(folder + u'/' + f)) << f.toStdString();
    EXPECT_TRUE(QDir(tempDir()).entryList(QDir::Files).isEmpty()) << "every temporary file deleted";

    const QString replayed = dir.path() + u"/replay"_s;
    replay(replayed);
    const QStringList ours = dumpOf(folder), theirs = dumpOf(replayed);
    EXPECT_GT(ours.size(), 100);
    EXPECT_EQ(ours, theirs) << difference(ours, theirs).toStdString();

    // The workspace lists its projects by name.
    EXPECT_EQ(projectsOf(ws.get()), (QStringList{u"ADP"_s, u"BackEnd"_s, u"FrontEnd"_s}));
    struct Case {
        QString project, key, value;
    };
    const Case cases[] = {
        {u"BackEnd"_s, u"Database"_s, folder + u"/Backend.mdb"_s},
        {u"BackEnd"_s, u"Workgroup"_s, workgroup},
        {u"BackEnd"_s, u"Username"_s, u"Admin"_s},
        {u"FrontEnd"_s, u"Database"_s, folder + u"/Frontend.mdb"_s},
        {u"FrontEnd"_s, u"ExcludeLinkedTableFields"_s, u"1"_s},
        {u"ADP"_s, u"Database"_s, folder + u"/kxadp.adp"_s},
        {u"ADP"_s, u"ProjectType"_s, u"Project"_s},
        {u"ADP"_s, u"Workgroup"_s, QString()},
    };
    const Variant projects = com::getProperty(ws.get(), u"Projects"_s);
    for (const Case& c : cases) {
        SCOPED_TRACE((c.project + u'.' + c.key).toStdString());
        const Variant project = com::getProperty(obj(projects), u"Item"_s, c.project);
        auto data = com::createObject(u"zkcom.DataString"_s);
        com::putProperty(data.get(), u"Text"_s, com::getProperty(obj(project), u"Parameters"_s));
        EXPECT_EQ(com::vb::CStr(com::call(data.get(), u"GetValue"_s, c.key, QString())), c.value);
    }
}

TEST_F(RetailTest, WithoutLocalHtmlSourceEditingThePageFailsAfterThreeFilesAndNoProjectIsAdded)
{
    if (kxacd::k80) GTEST_SKIP() << "the Access 2000 build's data pages";
    for (os::INSTALLSTATE state : {os::INSTALLSTATE_ABSENT, os::INSTALLSTATE_SOURCE, os::INSTALLSTATE_ADVERTISED}) {
        SCOPED_TRACE(state);
        ASSERT_EQ(os::installerAddProduct(kOffice, u"Microsoft Office 2000 Premium"_s, u"HTMLSourceEditing"_s, state,
                                          {}),
                  0u);
        auto ws = workspaceFor(u"Page"_s + QString::number(state));
        const QString test = u"Page"_s + QString::number(state);
        const Raised r = raised([&] { create(ws.get(), test); });
        EXPECT_EQ(r.number, -32767);
        EXPECT_TRUE(r.message.startsWith(u"HTML Source Editing feature is required to create Data Access Pages, but is "
                                         u"not installed."_s))
            << r.message.toStdString();
        EXPECT_TRUE(r.context.contains(u"CreateDataPages"_s) && r.context.contains(u"IDataset_Create"_s))
            << r.context.toStdString();
        const QString folder = folderOf(test);
        for (const QString& f : {u"Backend.mdb"_s, u"Frontend.mdb"_s, u"kxadp.adp"_s})
            EXPECT_TRUE(QFile::exists(folder + u'/' + f)) << f.toStdString();
        EXPECT_FALSE(QFile::exists(folder + u"/CustomerSalesOrders.htm"_s));
        EXPECT_TRUE(projectsOf(ws.get()).isEmpty());
        EXPECT_FALSE(kxacd::AccessApplication());
        EXPECT_TRUE(noAccessWithin(3000)) << "the roll-back quits the Access it held";
    }
}

TEST_F(RetailTest, ASecondCreateReplacesTheDatabasesAndAMissingWorkgroupMakesNothing)
{
    if (kxacd::k80) GTEST_SKIP() << "the Access 97 build's retail-sales data set is not built";
    const QString folder = folderOf();
    ASSERT_TRUE(QDir().mkpath(folder));
    for (const QString& f : {u"Backend.mdb"_s, u"Frontend.mdb"_s}) {
        QFile file(folder + u'/' + f);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("an earlier run's file");
    }
    auto ws = workspaceFor(u"Again"_s);
    ASSERT_NO_THROW(create(ws.get()));
    EXPECT_TRUE(acc::dump::dumpPath(folder + u"/Backend.mdb"_s).join(u'\n').contains(u"CustomerRelation"_s));
    EXPECT_TRUE(acc::dump::dumpPath(folder + u"/Frontend.mdb"_s).join(u'\n').contains(u"qryCustomerOrders"_s));

    auto options = kxcomd::NewOptions();
    options->putAC90WorkgroupPath(QString());
    options->Save();
    auto other = workspaceFor(u"NoWorkgroup"_s);
    const QStringList before = projectsOf(other.get());
    const Raised r = raised([&] { create(other.get(), u"NoWorkgroup"_s); });
    EXPECT_EQ(r.number, -32767);
    EXPECT_EQ(r.message, u"Couldn't find the workgroup file ''."_s);
    EXPECT_TRUE(r.context.contains(u"kxac90d.Module1.CreateDatabase"_s)
                && r.context.contains(u"kxac90d.RetailSalesDataset.IDataset_Create"_s))
        << r.context.toStdString();
    EXPECT_TRUE(QDir(folderOf(u"NoWorkgroup"_s)).entryList(QDir::Files).isEmpty());
    EXPECT_EQ(projectsOf(other.get()), before) << "no project added";
    EXPECT_TRUE(os::runningHostInstances().empty());
}

// ---- the extreme data set --------------------------------------------------

class ExtremeTest : public AccessLibraryTest {
protected:
    QString folderOf(const QString& test) const { return dir.path() + u"/work/"_s + kLibrary + u".Search."_s + test; }
    // The data set's Create for a test of the Search suite, in its folder
    // as the runner leaves it (made, empty).
    void create(com::IDispatch* ws, const QString& test)
    {
        ASSERT_TRUE(QDir().mkpath(folderOf(test)));
        auto dataset = com::make<kxacd::ExtremeDataset>();
        dataset->Create(kLibrary, u"Search"_s, test, com::ComPtr<com::IDispatch>(ws));
    }
    // The same files from the stand-in's replays, in the data set's order;
    // the import specification through the library's own builder, which
    // the replays do not have.
    void replay(const QString& folder)
    {
        namespace b = acctest::builders;
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString backend = folder + u"/Backend.mdb"_s, frontend = folder + u"/Frontend.mdb"_s;
        auto app = kxacd::CreateDatabase(backend);
        b::createExtremeBackendTables(obj(com::call(app.get(), u"CurrentDb"_s)));
        com::call(app.get(), u"Quit"_s, Variant::i2(1));
        app = kxacd::CreateDatabase(frontend);
        Variant db = com::call(app.get(), u"CurrentDb"_s);
        b::createExtremeTables(obj(db), backend);
        b::createExtremeQueries(app.get(), 9, db);
        b::createExtremeForms(app.get(), 9, tempDir(), b::Flavor::Extreme);
        b::createExtremeReports(app.get(), 9, tempDir(), b::Flavor::Extreme);
        b::createExtremeMacros(app.get(), 9, tempDir());
        b::createExtremeModules(app.get(), 9, tempDir());
        kxacd::createImportSpecs(obj(db), u"ExtremeDataset", u"DedudivImportSpecs"_s,
                                 {{u"DedudivIDNumber"_s, 4, 1, 7},
                                  {u"DedudivLastname"_s, 10, 8, 6},
                                  {u"DedudivFirstname"_s, 10, 14, 7},
                                  {u"DedudivDOB"_s, 8, 21, 8}});
        b::createExtremeCommandBars(app.get());
        db = Variant();
        com::call(app.get(), u"Quit"_s, Variant::i2(1));
        app = kxacd::CreateProject(folder + u"/kxadp.adp"_s);
        b::createExtremeForms(app.get(), 9, tempDir(), b::Flavor::Extreme);
        b::createExtremeDataPages(app.get(), folder + u"/DedudivDataPage.htm"_s);
        b::createExtremeReports(app.get(), 9, tempDir(), b::Flavor::Extreme);
        b::createExtremeMacros(app.get(), 9, tempDir());
        b::createExtremeModules(app.get(), 9, tempDir());
        b::createExtremeCommandBars(app.get());
        com::call(app.get(), u"Quit"_s, Variant::i2(1));
        kxtest::endHostInstances();
    }
};

TEST_F(ExtremeTest, TheFilesEqualTheReplaysAndTheProjectsAreRegistered)
{
    if (kxacd::k80) GTEST_SKIP() << "the Access 97 build's extreme data set is not built";
    auto ws = workspaceFor(u"Enumerate"_s);
    ASSERT_NO_THROW(create(ws.get(), u"Enumerate"_s));
    EXPECT_TRUE(noAccessWithin(3000));
    const QString folder = folderOf(u"Enumerate"_s);
    for (const QString& f : {u"Backend.mdb"_s, u"Frontend.mdb"_s, u"kxadp.adp"_s, u"DedudivDataPage.htm"_s})
        EXPECT_TRUE(QFile::exists(folder + u'/' + f)) << f.toStdString();
    EXPECT_TRUE(QDir(tempDir()).entryList(QDir::Files).isEmpty());
    const QString replayed = dir.path() + u"/replay"_s;
    replay(replayed);
    const QStringList ours = dumpOf(folder), theirs = dumpOf(replayed);
    EXPECT_GT(ours.size(), 100);
    EXPECT_EQ(ours, theirs) << difference(ours, theirs).toStdString();
    // The workspace lists its projects by name.
    EXPECT_EQ(projectsOf(ws.get()), (QStringList{u"ADP"_s, u"BackEnd"_s, u"FrontEnd"_s}));
}

TEST_F(ExtremeTest, TheMacroTextHasItsLinesAndOneNamedConditionalMacro)
{
    const QStringList text = kxacd::extremeMacroText();
    EXPECT_EQ(text.size(), 263);
    EXPECT_EQ(text.count(u"Begin"_s), 50);
    EXPECT_EQ(text.filter(u"MacroName"_s), QStringList{u"  MacroName = \"DedudivA\""_s});
    EXPECT_EQ(text.filter(u"Condition"_s), QStringList{u"  Condition = \"[Forms].[Count]>0\""_s});
    EXPECT_EQ(text.value(2 + 1 + 1 + 1 + 3), u"  Action = \"Close\""_s);
}

TEST_F(ExtremeTest, AnExistingBackEndFailsWithItsErrorAndNothingIsStartedOrQuit)
{
    if (kxacd::k80) GTEST_SKIP() << "the Access 97 build's extreme data set is not built";
    const QString folder = folderOf(u"Enumerate"_s);
    ASSERT_TRUE(QDir().mkpath(folder));
    {
        QFile f(folder + u"/Backend.mdb"_s);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("keep");
    }
    auto ws = workspaceFor(u"Existing"_s);
    const Raised r = raised([&] { create(ws.get(), u"Enumerate"_s); });
    EXPECT_NE(r.number, 0);
    EXPECT_TRUE(r.context.contains(u"CreateDatabase"_s) && r.context.contains(u"IDataset_Create"_s))
        << r.context.toStdString();
    EXPECT_TRUE(os::runningHostInstances().empty());
    EXPECT_FALSE(QFile::exists(folder + u"/Frontend.mdb"_s));
    EXPECT_TRUE(projectsOf(ws.get()).isEmpty());
}

TEST_F(ExtremeTest, AFailingFrontEndBuilderQuitsAccessWithoutSavingAndAddsNoProject)
{
    if (kxacd::k80) GTEST_SKIP() << "the Access 97 build's extreme data set is not built";
    // The temporary folder is a file: the form builder cannot write its
    // class module.
    const QString notAFolder = dir.path() + u"/not-a-folder"_s;
    {
        QFile f(notAFolder);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    qputenv("TMPDIR", QFile::encodeName(notAFolder));
    auto ws = workspaceFor(u"Failing"_s);
    const Raised r = raised([&] { create(ws.get(), u"Enumerate"_s); });
    EXPECT_NE(r.number, 0);
    EXPECT_TRUE(r.context.contains(u"CreateForms"_s) && r.context.contains(u"IDataset_Create"_s))
        << r.context.toStdString();
    EXPECT_TRUE(noAccessWithin(3000));
    EXPECT_FALSE(kxacd::AccessApplication());
    const QString folder = folderOf(u"Enumerate"_s);
    const QString backend = acc::dump::dumpPath(folder + u"/Backend.mdb"_s).join(u'\n');
    EXPECT_TRUE(backend.contains(u"tblDedudiv_Detail"_s) && backend.contains(u"DedudivRelation"_s));
    // What DAO stored stays; the form Access had not saved is gone.
    const QString frontend = acc::dump::dumpPath(folder + u"/Frontend.mdb"_s).join(u'\n');
    EXPECT_TRUE(frontend.contains(u"qryDedudivDataDefinition"_s));
    EXPECT_FALSE(frontend.contains(u"frmDedudiv"_s));
    EXPECT_FALSE(QFile::exists(folder + u"/kxadp.adp"_s));
    EXPECT_TRUE(projectsOf(ws.get()).isEmpty());
}

// ---- the password data set -------------------------------------------------

class PasswordTest : public ExtremeTest {
protected:
    void create(com::IDispatch* ws, const QString& test)
    {
        ASSERT_TRUE(QDir().mkpath(folderOf(test)));
        auto dataset = com::make<kxacd::PasswordDataSet>();
        dataset->Create(kLibrary, u"Search"_s, test, com::ComPtr<com::IDispatch>(ws));
    }
    // A DAO workspace of the stand-in's workgroup, as Admin.
    com::ComPtr<com::IDispatch> daoWorkspace() const
    {
        auto engine = com::createObject(u"DAO.DBEngine.36"_s);
        com::putProperty(engine.get(), u"SystemDB"_s, workgroup);
        return com::ComPtr<com::IDispatch>(
            obj(com::call(engine.get(), u"CreateWorkspace"_s, u"check"_s, u"Admin"_s, QString())));
    }
    // The replays of the password variants, the front end's detail table
    // linked and its password set as the data set does.
    void replay(const QString& folder, const QString& password)
    {
        namespace b = acctest::builders;
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString backend = folder + u"/Backend.mdb"_s, frontend = folder + u"/Frontend.mdb"_s;
        auto app = kxacd::CreateDatabase(backend);
        b::createExtremeBackendTables(obj(com::call(app.get(), u"CurrentDb"_s)));
        com::call(app.get(), u"Quit"_s, Variant::i2(1));
        app = kxacd::CreateDatabase(frontend);
        Variant db = com::call(app.get(), u"CurrentDb"_s);
        b::createExtremeTables(obj(db), backend, true);
        b::createExtremeQueries(app.get(), 9, db);
        b::createExtremeForms(app.get(), 9, tempDir(), b::Flavor::Password);
        b::createExtremeReports(app.get(), 9, tempDir(), b::Flavor::Password);
        b::createExtremeMacros(app.get(), 9, tempDir());
        b::createExtremeModules(app.get(), 9, tempDir());
        kxacd::createImportSpecs(obj(db), u"PasswordDataset", u"DedudivImportSpecs"_s,
                                 {{u"DedudivIDNumber"_s, 4, 1, 7},
                                  {u"DedudivLastname"_s, 10, 8, 6},
                                  {u"DedudivFirstname"_s, 10, 14, 7},
                                  {u"DedudivDOB"_s, 8, 21, 8}});
        b::createExtremeCommandBars(app.get());
        db = Variant();
        com::call(app.get(), u"Quit"_s, Variant::i2(1));
        kxtest::endHostInstances();
        auto ws = daoWorkspace();
        const Variant front = com::call(ws.get(), u"OpenDatabase"_s, frontend, true);
        com::call(obj(front), u"NewPassword"_s, QString(), password);
        com::call(obj(front), u"Close"_s);
    }
    // Whether DAO opens the file with `connect` (";PWD=..." or empty).
    bool opens(const QString& path, const QString& connect) const
    {
        try {
            auto ws = daoWorkspace();
            const Variant db = com::call(ws.get(), u"OpenDatabase"_s, path, false, false, connect);
            com::call(obj(db), u"Close"_s);
            return true;
        } catch (const com::Error&) {
            return false;
        }
    }
    QString parameter(com::IDispatch* ws, const QString& project, const QString& key)
    {
        const Variant p = com::getProperty(obj(com::getProperty(ws, u"Projects"_s)), u"Item"_s, project);
        auto data = com::createObject(u"zkcom.DataString"_s);
        com::putProperty(data.get(), u"Text"_s, com::getProperty(obj(p), u"Parameters"_s));
        return com::vb::CStr(com::call(data.get(), u"GetValue"_s, key, QString()));
    }
};

TEST_F(PasswordTest, TheFilesEqualTheReplaysAndOnlyTheFrontEndNeedsThePassword)
{
    if (kxacd::k80) GTEST_SKIP() << "the Access 97 build's password data set is not built";
    auto ws = workspaceFor(u"EnumeratePassword"_s);
    ASSERT_NO_THROW(create(ws.get(), u"EnumeratePassword"_s));
    EXPECT_TRUE(noAccessWithin(3000));
    const QString folder = folderOf(u"EnumeratePassword"_s);
    EXPECT_FALSE(QFile::exists(folder + u"/kxadp.adp"_s));
    struct Case {
        QString file, connect;
        bool opens;
    };
    for (const Case& c : {Case{u"Frontend.mdb"_s, QString(), false}, Case{u"Frontend.mdb"_s, u";PWD=Marbok"_s, true},
                          Case{u"Frontend.mdb"_s, u";PWD=marbok"_s, false}, Case{u"Backend.mdb"_s, QString(), true}}) {
        SCOPED_TRACE((c.file + c.connect).toStdString());
        EXPECT_EQ(opens(folder + u'/' + c.file, c.connect), c.opens);
    }
    const QString replayed = dir.path() + u"/replay"_s;
    replay(replayed, u"Marbok"_s);
    QStringList ours = dumpOf(folder), theirs = dumpOf(replayed);
    // The stored password is salted: one line in each, never the same.
    const auto takePassword = [](QStringList& lines) {
        return lines.removeIf([](const QString& l) { return l.contains(u"\"KxPassword\""_s); });
    };
    EXPECT_EQ(takePassword(ours), 1);
    EXPECT_EQ(takePassword(theirs), 1);
    EXPECT_GT(ours.size(), 100);
    EXPECT_EQ(ours, theirs) << difference(ours, theirs).toStdString();

    EXPECT_EQ(projectsOf(ws.get()), (QStringList{u"BackEnd"_s, u"FrontEnd"_s}));
    EXPECT_EQ(parameter(ws.get(), u"FrontEnd"_s, u"DatabasePassword"_s), u"Marbok"_s);
    EXPECT_EQ(parameter(ws.get(), u"BackEnd"_s, u"DatabasePassword"_s), QString());
    EXPECT_EQ(parameter(ws.get(), u"FrontEnd"_s, u"Workgroup"_s), workgroup);
    // Enciphered in the stored text: the password never stands there in the clear.
    const Variant front = com::getProperty(obj(com::getProperty(ws.get(), u"Projects"_s)), u"Item"_s, u"FrontEnd"_s);
    EXPECT_FALSE(com::vb::CStr(com::getProperty(obj(front), u"Parameters"_s)).contains(u"Marbok"_s));
}

TEST_F(PasswordTest, TheDatabasePasswordIsASetting)
{
    if (kxacd::k80) GTEST_SKIP() << "the Access 97 build's password data set is not built";
    EXPECT_EQ(kxacd::testDatabasePassword(), u"Marbok"_s);
    ASSERT_EQ(reg::writeString(kxcomd::optionsKeyName(), u"TestDatabasePassword"_s, u"Other pw"_s), 0);
    auto ws = workspaceFor(u"Setting"_s);
    ASSERT_NO_THROW(create(ws.get(), u"Setting"_s));
    const QString frontend = folderOf(u"Setting"_s) + u"/Frontend.mdb"_s;
    EXPECT_TRUE(opens(frontend, u";PWD=Other pw"_s));
    EXPECT_FALSE(opens(frontend, u";PWD=Marbok"_s));
    EXPECT_EQ(parameter(ws.get(), u"FrontEnd"_s, u"DatabasePassword"_s), u"Other pw"_s);
}

// ---- every test as the runner runs it -------------------------------------

// One test of the library, named by suite and test.
struct RunCase {
    const char* suite;
    const char* test;
};

void PrintTo(const RunCase& c, std::ostream* os)
{
    *os << c.suite << '.' << c.test;
}

// The runner's steps for one test: the data set's Delete, a fresh workspace
// over the test's own folder with problems logged and diagnostic mode on,
// the data set's Create, Execute to the last stage, and the data set's
// Delete again. A replace test's last stage undoes every replacement, so
// the built files are as they were before it, no problem is logged and no
// Access is left running.
class SuiteRunTest : public AccessLibraryTest, public ::testing::WithParamInterface<RunCase> {
protected:
    // kxaccdump of the Access files the data set made in the folder (its
    // databases, project and page), without the workspace's own store,
    // which the test rewrites as it runs.
    static QStringList accessFilesOf(const QString& folder)
    {
        QStringList lines;
        const QStringList files = QDir(folder).entryList({u"*.mdb"_s, u"*.adp"_s, u"*.htm"_s}, QDir::Files, QDir::Name);
        for (const QString& f : files) {
            lines << u"file "_s + f;
            lines += acc::dump::dumpPath(folder + u'/' + f);
        }
        for (QString& l : lines) l.replace(folder, u"<folder>"_s);
        return lines;
    }
    // The references of the workspace's first search, counted by
    // "project.collection.object.property", case-folded.
    static std::map<QString, int> referencesOf(com::IDispatch* ws)
    {
        std::map<QString, int> out;
        auto search = obj(com::call(obj(com::getProperty(ws, u"Searches"_s)), u"Item"_s, Variant(0)));
        auto refs = obj(com::getProperty(search, u"References"_s));
        const int32_t n = com::vb::CLng(com::getProperty(refs, u"Count"_s));
        for (int32_t i = 0; i < n; ++i) {
            QStringList parts;
            for (const QString& m : {u"ProjectName"_s, u"CollectionName"_s, u"ObjectName"_s, u"PropertyName"_s})
                parts << com::vb::CStr(com::getProperty(refs, m, i));
            ++out[parts.join(u'.').toCaseFolded()];
        }
        return out;
    }
    static QStringList failing(kxcomd::ITest* test)
    {
        QStringList out;
        auto results = test->Results();
        for (int32_t i = 0; i < results->Count(); ++i) {
            auto r = results->Item(Variant(i));
            if (r->ExpectedValue() != r->ActualValue())
                out << r->Name() + u": expected "_s + r->ExpectedValue() + u", found "_s + r->ActualValue();
        }
        return out;
    }
};

TEST_P(SuiteRunTest, PassesAsTheRunnerRunsIt)
{
    if (kxacd::k80) GTEST_SKIP() << "the Access 97 build's data sets are not built";
    const QString suiteName = QString::fromLatin1(GetParam().suite), testName = QString::fromLatin1(GetParam().test);
    auto library = com::make<diag::Library>();
    com::ComPtr<kxcomd::ITest> test;
    for (int32_t s = 0; s < library->SuiteCount() && !test; ++s) {
        auto suite = library->GetSuite(s);
        if (suite->Name() != suiteName) continue;
        for (int32_t i = 0; i < suite->TestCount() && !test; ++i)
            if (suite->GetTest(i)->Name() == testName) test = suite->GetTest(i);
    }
    ASSERT_TRUE(test);
    auto dataset = test->Dataset();
    ASSERT_TRUE(dataset);
    const QString folder = dir.path() + u"/work/"_s + kLibrary + u'.' + suiteName + u'.' + testName;
    auto sink = com::make<diag::StatusSink>();
    try {
        dataset->Delete(kLibrary, suiteName, testName);
        auto ws = com::createObject(u"kxlib.Workspace"_s);
        com::putProperty(ws.get(), u"AlternateDataStore"_s, folder);
        auto log = obj(com::getProperty(ws.get(), u"ProblemLog"_s));
        com::call(log, u"PushContext"_s, u"kxdiag"_s, u"frmMain"_s, u"cmdExecute_Click"_s, false, true);
        com::putProperty(obj(com::getProperty(ws.get(), u"Options"_s)), u"EnableDiagnosticMode"_s, true);
        dataset->Create(kLibrary, suiteName, testName, ws);
        const QStringList before = accessFilesOf(folder);
        ASSERT_FALSE(before.isEmpty());
        test->Execute(ws, 99999, com::ComPtr<com::IDispatch>(sink.get()));
        EXPECT_EQ(failing(test.get()), QStringList()) << test->Results()->ProblemLog().toStdString();
        if (suiteName == u"Search"_s && testName != u"FindCustomer"_s) {
            // What the driver read of the forms and reports is what the files
            // and the host give them, value for value (kxaccexpect's sums).
            const QString only = testName == u"ObjectFilter"_s ? u"FrontEnd.Reports.rptDedudivReport1"_s : QString();
            const auto expected = kxacd::expect::expect(folder, kxacd::expect::defaultRowsPath(), only);
            std::map<QString, int> wanted, read;
            for (const auto& [collection, c] : expected.collections)
                for (const auto& [property, n] : c.byProperty) wanted[collection.toCaseFolded() + u'.' + property] = n;
            EXPECT_FALSE(wanted.empty());
            for (const auto& [key, n] : referencesOf(ws.get()))
                if (key.section(u'.', 1, 1) == u"forms"_s || key.section(u'.', 1, 1) == u"reports"_s) read[key] = n;
            QStringList apart;
            for (const auto& [key, n] : wanted)
                if (read.count(key) ? read[key] != n : true) apart << key + u" expected %1, read %2"_s.arg(n).arg(read[key]);
            for (const auto& [key, n] : read)
                if (!wanted.count(key)) apart << key + u" expected 0, read %1"_s.arg(n);
            EXPECT_EQ(apart, QStringList());
        }
        if (suiteName == u"Replace"_s) {
            EXPECT_EQ(test->Results()->ProblemLog(), QString());
            EXPECT_TRUE(noAccessWithin(5000)) << "an Access instance is left after the last stage";
            const QStringList after = accessFilesOf(folder);
            EXPECT_TRUE(after == before) << difference(before, after).toStdString();
        }
        ws = nullptr;
        dataset->Delete(kLibrary, suiteName, testName);
    } catch (const com::Error& e) {
        ADD_FAILURE() << e.description().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Library, SuiteRunTest,
                         ::testing::Values(RunCase{"Search", "Enumerate"}, RunCase{"Search", "FindCustomer"},
                                           RunCase{"Search", "ObjectFilter"}, RunCase{"Search", "EnumeratePassword"},
                                           RunCase{"Replace", "FieldName"}, RunCase{"Replace", "FormName"},
                                           RunCase{"Replace", "ReportName"}),
                         [](const ::testing::TestParamInfo<RunCase>& info) {
                             return std::string(info.param.suite) + info.param.test;
                         });

}  // namespace
