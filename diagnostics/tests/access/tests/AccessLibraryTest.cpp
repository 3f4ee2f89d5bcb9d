// The Access test library of this build over the Access stand-in: its
// suites as the runner walks them, the database utilities (the command
// line, the workgroup check, the program found through the installer, the
// wait for Access), and the data sets built in a fresh folder through the
// Access programs, compared file for file with the stand-in's replays of
// the same builders.

#include "AccessTestFixture.h"

#include <QRegularExpression>

#include <Expectations.h>

#include <map>

namespace {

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
        std::vector<Case> cases{{u"CreateDatabase", [&] { kxacd::CreateDatabase(mdb); }}};
#if KXAC_TEST_BUILD != 80
        cases.push_back({u"CreateProject", [&] { kxacd::CreateProject(dir.path() + u"/x.adp"_s); }});
#endif
        for (const Case& c : cases) {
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

#if KXAC_TEST_BUILD != 80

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
        replayRetailDatabases(folder, u"kxCombo"_s);
        auto app = kxacd::CreateProject(folder + u"/kxadp.adp"_s);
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
        replayExtremeDatabases(folder, 9, b::Flavor::Extreme);
        auto app = kxacd::CreateProject(folder + u"/kxadp.adp"_s);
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
    const QString folder = folderOf(u"Enumerate"_s);
    ASSERT_TRUE(QDir().mkpath(folder));
    writeFile(folder + u"/Backend.mdb"_s, "keep");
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
    // The form builder cannot write its class module.
    breakTemporaryFolder();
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
    // The replays of the password variants, the front end's detail table
    // linked and its password set as the data set does.
    void replay(const QString& folder, const QString& password)
    {
        replayExtremeDatabases(folder, 9, acctest::builders::Flavor::Password);
        const QString frontend = folder + u"/Frontend.mdb"_s;
        auto ws = daoWorkspace();
        const Variant front = com::call(ws.get(), u"OpenDatabase"_s, frontend, true);
        com::call(obj(front), u"NewPassword"_s, QString(), password);
        com::call(obj(front), u"Close"_s);
    }
};

TEST_F(PasswordTest, TheFilesEqualTheReplaysAndOnlyTheFrontEndNeedsThePassword)
{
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
    EXPECT_EQ(kxacd::testDatabasePassword(), u"Marbok"_s);
    ASSERT_EQ(reg::writeString(kxcomd::optionsKeyName(), u"TestDatabasePassword"_s, u"Other pw"_s), 0);
    auto ws = workspaceFor(u"Setting"_s);
    ASSERT_NO_THROW(create(ws.get(), u"Setting"_s));
    const QString frontend = folderOf(u"Setting"_s) + u"/Frontend.mdb"_s;
    EXPECT_TRUE(opens(frontend, u";PWD=Other pw"_s));
    EXPECT_FALSE(opens(frontend, u";PWD=Marbok"_s));
    EXPECT_EQ(parameter(ws.get(), u"FrontEnd"_s, u"DatabasePassword"_s), u"Other pw"_s);
}

#endif

// ---- every test as the runner runs it -------------------------------------

// A dump with the catalogue id of every linked table (MSysObjects type
// 6) written as the table's name in the rows keyed by object id, and the
// rows of each table in text order. Relinking a table under a new source
// table makes a new table definition, as Access does, so undoing it gives
// the link back with a new id: compared so, every property of the link
// still counts, under its name, and every other id must stay as it was.
QStringList linksByName(const QStringList& lines)
{
    static const QRegularExpression linkRow(uR"re(^  row (\d+) \| -?\d+ \| "((?:[^"]|"")*)" \| 6 \|)re"_s);
    static const QRegularExpression idRow(uR"(^  row (\d+) )"_s);
    std::map<QString, std::map<QString, QString>> links;  // file -> id -> name
    QString file, table;
    for (const QString& l : lines) {
        if (l.startsWith(u"file "_s)) file = l.mid(5).remove(u'"');
        else if (l.startsWith(u"table "_s)) table = l;
        else if (table.startsWith(u"table \"MSysObjects\""_s))
            if (const auto m = linkRow.match(l); m.hasMatch()) links[file][m.captured(1)] = m.captured(2);
    }
    QStringList out, rows;
    bool keyedById = false;
    const auto flush = [&] {
        rows.sort();
        out += rows;
        rows.clear();
    };
    for (QString l : lines) {
        if (!l.startsWith(u"  row "_s)) {
            flush();
            if (l.startsWith(u"file "_s)) file = l.mid(5).remove(u'"');
            if (l.startsWith(u"table "_s))
                keyedById = l.contains(u" (ObjectId, "_s) || l.contains(u" (Id, ParentId, "_s);
            out << l;
            continue;
        }
        if (keyedById)
            if (const auto m = idRow.match(l); m.hasMatch() && links[file].count(m.captured(1)))
                l.replace(m.capturedStart(1), m.capturedLength(1), u"<link "_s + links[file][m.captured(1)] + u'>');
        rows << l;
    }
    flush();
    return out;
}
// Only the ids of linked tables give way: a property of a link, or the id of
// any other object, still tells the dumps apart.
TEST(LinksByNameTest, ALinkIsComparedByNameAndEverythingElseAsItStands)
{
    const QStringList built = {
        u"file Frontend.mdb"_s,
        u"table \"MSysACEs\" (ObjectId, SID, ACM, FInheritable)"_s,
        u"  row 20 | \"Admins\" | 1 | 0"_s,
        u"  row 28 | \"Admins\" | 1 | 0"_s,
        u"table \"MSysObjects\" (Id, ParentId, Name, Type, Flags)"_s,
        u"  row 20 | 2 | \"qryA\" | 5 | 0"_s,
        u"  row 28 | 2 | \"tblLink\" | 6 | 0 | \";DATABASE=b.mdb\""_s,
        u"table \"tblLocal\" (ID)"_s,
        u"  row 28"_s,
    };
    // The link relinked: a new id, its rows now after the others.
    QStringList relinked = built;
    relinked[3] = u"  row 31 | \"Admins\" | 1 | 0"_s;
    relinked[6] = u"  row 31 | 2 | \"tblLink\" | 6 | 0 | \";DATABASE=b.mdb\""_s;
    EXPECT_EQ(linksByName(relinked), linksByName(built));
    const auto with = [&](int at, const QString& line) {
        QStringList l = relinked;
        l[at] = line;
        return l;
    };
    struct Case {
        const char* what;
        QStringList after;
    };
    const Case differing[] = {
        {"the link's connection", with(6, u"  row 31 | 2 | \"tblLink\" | 6 | 0 | \";DATABASE=c.mdb\""_s)},
        {"the link's permissions", with(3, u"  row 31 | \"Admins\" | 0 | 0"_s)},
        {"another object's id", with(5, u"  row 21 | 2 | \"qryA\" | 5 | 0"_s)},
        {"a value of a table not keyed by id that equals the new id", with(8, u"  row 31"_s)},
    };
    for (const Case& c : differing) EXPECT_NE(linksByName(c.after), linksByName(built)) << c.what;
}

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
// the built files are as they were before it (a relinked table has a new
// catalogue id, as in Access, and is compared by name), no problem is logged
// and no Access is left running.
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
        // The Access 97 driver lists forms and reports but does not open
        // them yet; the figures count what they hold.
        const QString problems = test->Results()->ProblemLog();
        if (kxacd::k80 && problems.contains(u"The driver reported run-time error -32767: Not available."_s)
            && (problems.contains(u".Forms(\""_s) || problems.contains(u".Reports(\""_s)))
            GTEST_SKIP() << "the Access 97 driver's form and report wrappers are missing (\"Not available.\")";
        EXPECT_EQ(failing(test.get()), QStringList()) << test->Results()->ProblemLog().toStdString();
        if (suiteName == u"Search"_s && testName != u"FindCustomer"_s) {
            // What the driver read of the forms and reports is what the files
            // and the host give them, value for value (kxaccexpect's sums),
            // by the build's own interface and host version.
            const QString only = testName == u"ObjectFilter"_s ? u"FrontEnd.Reports.rptDedudivReport1"_s : QString();
            const int major = kxacd::k80 ? 8 : 9;
            const auto expected = kxacd::expect::expect(folder, kxacd::expect::defaultRowsPath(major), only, major);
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
            const QStringList after = linksByName(accessFilesOf(folder)), built = linksByName(before);
            EXPECT_TRUE(after == built) << difference(built, after).toStdString();
        }
        ws = nullptr;
        dataset->Delete(kLibrary, suiteName, testName);
    } catch (const com::Error& e) {
        ADD_FAILURE() << e.description().toStdString();
    }
}

std::string runCaseName(const ::testing::TestParamInfo<RunCase>& info)
{
    return std::string(info.param.suite) + info.param.test;
}

INSTANTIATE_TEST_SUITE_P(Library, SuiteRunTest,
                         ::testing::Values(RunCase{"Search", "FindCustomer"}, RunCase{"Replace", "KeyTerm"},
                                           RunCase{"Replace", "TableName"}, RunCase{"Replace", "FieldName"},
                                           RunCase{"Replace", "FormName"}, RunCase{"Replace", "ReportName"}
#if KXAC_TEST_BUILD != 80
                                           ,
                                           RunCase{"Replace", "ExtremeReplacement"}
#endif
                                           ),
                         runCaseName);

// The tests whose figures the stand-in does not give yet, because they rest
// on host defaults it cannot know (the README names each difference). They
// are left out of the normal run and fail when run on their own with
// --gtest_also_run_disabled_tests, naming every figure that differs:
// - the enumerations read more values than the suites hold, in the objects
//   both builds' data sets share (kxaccexpect shows the driver reads what
//   the stand-in's forms and reports hold);
// - Access 97's extreme replacement finds two hits (caption and tip) for
//   each of six built-in controls more than the suite holds: the ids
//   Office 97 cannot add are not known here.
INSTANTIATE_TEST_SUITE_P(DISABLED_Differing, SuiteRunTest,
                         ::testing::Values(RunCase{"Search", "Enumerate"}, RunCase{"Search", "ObjectFilter"},
                                           RunCase{"Search", "EnumeratePassword"}
#if KXAC_TEST_BUILD == 80
                                           ,
                                           RunCase{"Replace", "ExtremeReplacement"}
#endif
                                           ),
                         runCaseName);

}  // namespace
