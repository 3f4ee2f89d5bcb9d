// The Access 97 build of the Access test library over the Access stand-in:
// its class names, its CreateDatabase (Access 97 found by its server
// registration, started minimised and bound by the database's path while it
// answers 429), its macro text, and its three data sets built through the
// Access 97 program, compared file for file with the stand-in's Access 97
// replays of the same builders.

#include "AccessTestFixture.h"

#include <a97/Access97.h>

#include <common/ClassTable.h>
#include <com/Module.h>
#include <com/TypeInfo.h>
#include <registry/Registry.h>
#include <ui/Metrics.h>

#include <QElapsedTimer>
#include <QRegularExpression>

namespace {

// What the two builds spell or write apart.
class BuildTextsTest : public AccessLibraryTest {};

TEST_F(BuildTextsTest, TheDataSetClassesAreNamedAsTheBuildSpellsThem)
{
    QStringList progIds;
    for (const com::ClassEntry& e : diag::componentClassTable()) progIds << QString::fromLatin1(e.progId);
    const QStringList expected = kxacd::k80 ? QStringList{u"kxac80d.ExtremeDataSet"_s, u"kxac80d.PasswordDataset"_s,
                                                          u"kxac80d.RetailSalesDataSet"_s}
                                            : QStringList{u"kxac90d.ExtremeDataset"_s, u"kxac90d.PasswordDataSet"_s,
                                                          u"kxac90d.RetailSalesDataSet"_s};
    for (const QString& id : expected) EXPECT_TRUE(progIds.contains(id)) << id.toStdString();
    EXPECT_TRUE(progIds.contains(kxacd::projectName() + u".Library"_s));
    // A data set's default interface bears the class's name.
    auto extreme = com::make<kxacd::ExtremeDataset>();
    com::ComPtr<com::ITypeInfo> info;
    ASSERT_EQ(static_cast<com::IDispatch*>(static_cast<kxacd::_ExtremeDataset*>(extreme.get()))
                  ->GetTypeInfo(0, 0, info.put()),
              com::S_OK);
    QString name;
    ASSERT_EQ(info->GetDocumentation(com::MEMBERID_NIL, &name, nullptr, nullptr, nullptr), com::S_OK);
    EXPECT_EQ(name, u'_' + QString::fromLatin1(kxacd::kBuild.extremeClass));
}

TEST_F(BuildTextsTest, TheAccess97MacroTextIsThe2000TextsFirst46BlocksWithItsFourIrregularLines)
{
    const QStringList text = kxacd::extremeMacroText97();
    EXPECT_EQ(text.size(), 242);
    EXPECT_EQ(text.count(u"Begin"_s), 46);
    EXPECT_EQ(text.last(), u"End"_s);
    // The stand-in's replay writes Access 97's text.
    EXPECT_EQ(text, acctest::builders::extremeMacroText(8));
    // The lines off the regular form, and nothing else differs from the
    // Access 2000 text.
    const QStringList regular = kxacd::extremeMacroText().mid(0, 242);
    QStringList differing;
    for (int i = 0; i < 242; ++i)
        if (text[i] != regular[i]) differing << text[i];
    EXPECT_EQ(differing, (QStringList{u" Argument = \"0\""_s, u" Argument = \"1\""_s, u" Action = \"Requery\""_s,
                                      u"  Action =  \"SelectObject\""_s}));
    const qsizetype close = text.indexOf(u"  Action = \"Close\""_s);
    EXPECT_EQ(text.mid(close + 2, 3), (QStringList{u"  Argument = \"2\""_s, u"  Argument = \"frmDedudiv\""_s,
                                                   u"  Argument = \"0\""_s}));
}

#if KXAC_TEST_BUILD == 80

class Access97Test : public AccessLibraryTest {
protected:
    // The class of Access.Application.8 and its server's key.
    static QString serverKey()
    {
        QString clsid;
        EXPECT_TRUE(reg::readString(u"HKEY_CLASSES_ROOT\\Access.Application.8\\CLSID"_s, QString(), &clsid));
        return u"HKEY_CLASSES_ROOT\\CLSID\\"_s + clsid + u"\\LocalServer32"_s;
    }
    // Access 97's registration naming `program` instead.
    static void registerServer(const QString& program)
    {
        ASSERT_EQ(reg::writeString(serverKey(), QString(), program), 0);
    }
    QString folderOf(const QString& suite, const QString& test) const
    {
        return dir.path() + u"/work/"_s + kLibrary + u'.' + suite + u'.' + test;
    }
    template <class Dataset>
    void create(com::IDispatch* ws, const QString& suite, const QString& test)
    {
        auto dataset = com::make<Dataset>();
        dataset->Create(kLibrary, suite, test, com::ComPtr<com::IDispatch>(ws));
    }
    static QString platformOf(com::IDispatch* ws, const QString& project)
    {
        const Variant p = com::getProperty(obj(com::getProperty(ws, u"Projects"_s)), u"Item"_s, project);
        return com::vb::CStr(com::getProperty(obj(p), u"PlatformName"_s));
    }
    static QString parametersOf(com::IDispatch* ws, const QString& project)
    {
        const Variant p = com::getProperty(obj(com::getProperty(ws, u"Projects"_s)), u"Item"_s, project);
        return com::vb::CStr(com::getProperty(obj(p), u"Parameters"_s));
    }
    // The names of a parameter text's items in order, "*" marking the
    // enciphered ones.
    static QStringList itemsOf(const QString& parameters)
    {
        QStringList out;
        static const QRegularExpression item(u"(\\*?)([A-Za-z0-9]+)=\"(?:[^\"]|\"\")*\";"_s);
        for (auto m = item.globalMatch(parameters); m.hasNext();) {
            const auto one = m.next();
            out << one.captured(1) + one.captured(2);
        }
        return out;
    }
};

// ---- CreateDatabase -------------------------------------------------------

TEST_F(Access97Test, CreateDatabaseStartsTheRegisteredAccess97MinimisedAndBindsTheDatabasesApplication)
{
    const QString mdb = dir.path() + u"/Backend.mdb"_s;
    auto app = kxacd::CreateDatabase(mdb);
    ASSERT_TRUE(app);
    EXPECT_EQ(com::vb::CStr(com::getProperty(obj(com::call(app.get(), u"CurrentDb"_s)), u"Name"_s)), mdb);
    const QList<os::DWORD> running = os::runningHostInstances();
    ASSERT_EQ(running.size(), 1);
    const auto instance = os::findHostInstance(running.front());
    ASSERT_TRUE(instance);
    EXPECT_EQ(instance->showState(), 2);
    QString program;
    ASSERT_TRUE(reg::readString(serverKey(), QString(), &program));
    EXPECT_EQ(instance->commandLine(), kxacd::accessCommandLine(program, mdb, kxacd::readLogon()));
    EXPECT_TRUE(instance->commandLine().contains(u" /user \"Admin\""_s)) << instance->commandLine().toStdString();
    EXPECT_FALSE(instance->commandLine().contains(u"/pwd"_s));
    com::call(app.get(), u"Quit"_s, Variant::i2(1));
    EXPECT_TRUE(noAccessWithin(3000));
    EXPECT_TRUE(opens(mdb, QString()));
}

TEST_F(Access97Test, TheWaitTriesEvery50MsWhileTheBindingAnswers429ForUpTo3000MsOfTheTickCount)
{
    // A program that ends at once stands for an Access 97 that never
    // registers the database; the tick source moves 1000 ms per reading.
    registerServer(u"/bin/true"_s);
    struct Case {
        const char* name;
        bool fileGoneAtStart;  // the binding then fails with 432 at once
        int number, readings;
    };
    const Case cases[] = {
        {"never registered", false, 429, 4},
        {"another error", true, 432, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString mdb = dir.path() + u'/' + QString::fromLatin1(c.name).replace(u' ', u'_') + u".mdb"_s;
        int readings = 0;
        ui::ScopedTickSource ticks([&] {
            if (readings == 0 && c.fileGoneAtStart) QFile::remove(mdb);
            return int64_t(1000) * readings++;
        });
        QElapsedTimer wall;
        wall.start();
        const Raised r = raised([&] { kxacd::CreateDatabase(mdb); });
        EXPECT_EQ(r.number, c.number);
        EXPECT_EQ(r.message, com::vbErrorText(c.number));
        EXPECT_TRUE(r.context.contains(u"kxac80d.Module1.CreateDatabase"_s)) << r.context.toStdString();
        EXPECT_EQ(readings, c.readings);
        EXPECT_LT(wall.elapsed(), 2000) << "the wait runs on the tick source, not the wall clock";
    }
}

TEST_F(Access97Test, TheIrregularMacroLinesLoadAsTheRegularOnes)
{
    auto app = kxacd::CreateDatabase(dir.path() + u"/Macros.mdb"_s);
    ASSERT_TRUE(app);
    kxacd::loadFromText(app.get(), 4, u"Written"_s, kxacd::extremeMacroText97());
    kxacd::loadFromText(app.get(), 4, u"Regular"_s, kxacd::extremeMacroText().mid(0, 242));
    QByteArray saved[2];
    for (int i = 0; i < 2; ++i) {
        const QString path = dir.path() + u"/saved"_s + QString::number(i) + u".txt"_s;
        com::call(app.get(), u"SaveAsText"_s, Variant::i2(4), i == 0 ? u"Written"_s : u"Regular"_s, path);
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        saved[i] = f.readAll();
    }
    EXPECT_GT(saved[0].count("\r\nBegin\r\n"), 40);
    EXPECT_EQ(saved[0], saved[1]);
    com::call(app.get(), u"Quit"_s, Variant::i2(2));
}

TEST_F(Access97Test, AWrongPasswordFailsWithTheEnginesErrorBeforeAnythingIsMade)
{
    auto options = kxcomd::NewOptions();
    options->putAC80Password(u"wrong"_s);
    options->Save();
    const QString mdb = dir.path() + u"/Backend.mdb"_s;
    const Raised r = raised([&] { kxacd::CreateDatabase(mdb); });
    EXPECT_NE(r.number, 0);
    EXPECT_FALSE(r.message.isEmpty());
    EXPECT_TRUE(r.context.contains(u"kxac80d.Module1.CreateDatabase"_s)) << r.context.toStdString();
    EXPECT_FALSE(r.message.contains(u"wrong"_s)) << "the password is never shown";
    EXPECT_FALSE(QFile::exists(mdb));
    EXPECT_TRUE(os::runningHostInstances().empty());
}

TEST_F(Access97Test, AnUnregisteredAccess97FailsToStartAfterTheDatabaseIsMade)
{
    ASSERT_EQ(reg::deleteKeyTree(u"HKEY_CLASSES_ROOT\\Access.Application.8"_s), 0);
    const QString mdb = dir.path() + u"/Backend.mdb"_s;
    const Raised r = raised([&] { kxacd::CreateDatabase(mdb); });
    EXPECT_EQ(r.number, 53);
    EXPECT_TRUE(r.context.contains(u"Module1.CreateDatabase"_s));
    EXPECT_TRUE(QFile::exists(mdb));
    EXPECT_TRUE(os::runningHostInstances().empty());
}

// ---- the extreme data set -------------------------------------------------

TEST_F(Access97Test, TheExtremeFilesEqualTheReplaysAndBothDatabasesAreMSAC80Projects)
{
    auto ws = workspaceFor(u"Enumerate"_s);
    const QString folder = folderOf(u"Search"_s, u"Enumerate"_s);
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_NO_THROW(create<kxacd::ExtremeDataset>(ws.get(), u"Search"_s, u"Enumerate"_s));
    EXPECT_TRUE(noAccessWithin(3000));
    EXPECT_FALSE(kxacd::AccessApplication());
    EXPECT_EQ(QDir(folder).entryList({u"*.mdb"_s, u"*.adp"_s, u"*.htm"_s}, QDir::Files, QDir::Name),
              (QStringList{u"Backend.mdb"_s, u"Frontend.mdb"_s}));
    EXPECT_TRUE(QDir(tempDir()).entryList(QDir::Files).isEmpty());
    for (const QString& f : {u"Backend.mdb"_s, u"Frontend.mdb"_s}) EXPECT_TRUE(opens(folder + u'/' + f, QString()));

    const QString replayed = dir.path() + u"/replay"_s;
    replayExtremeDatabases(replayed, 8, acctest::builders::Flavor::Extreme);
    const QStringList ours = dumpOf(folder), theirs = dumpOf(replayed);
    EXPECT_GT(ours.size(), 100);
    EXPECT_EQ(ours, theirs) << difference(ours, theirs).toStdString();
    const QString text = ours.join(u'\n');
    for (const char* absent : {"frmDedudivSub", "rptDedudivReportSub", "_Tag", "_ControlTipText", "OpenDataAccessPage"})
        EXPECT_FALSE(text.contains(QLatin1StringView(absent))) << absent;

    EXPECT_EQ(projectsOf(ws.get()), (QStringList{u"BackEnd"_s, u"FrontEnd"_s}));
    for (const QString& p : {u"BackEnd"_s, u"FrontEnd"_s}) {
        SCOPED_TRACE(p.toStdString());
        EXPECT_EQ(platformOf(ws.get(), p), u"MSAC80"_s);
        EXPECT_EQ(itemsOf(parametersOf(ws.get(), p)),
                  (QStringList{u"Database"_s, u"Workgroup"_s, u"Username"_s, u"ExcludeQueryFields"_s,
                               u"ExcludeLinkedTableFields"_s}));
        EXPECT_EQ(parameter(ws.get(), p, u"Database"_s), folder + u'/' + (p == u"BackEnd"_s ? u"Backend.mdb"_s
                                                                                              : u"Frontend.mdb"_s));
        EXPECT_EQ(parameter(ws.get(), p, u"Workgroup"_s), workgroup);
        EXPECT_EQ(parameter(ws.get(), p, u"Username"_s), u"Admin"_s);
    }
}

TEST_F(Access97Test, AnExistingBackEndFailsTheExtremeSetWithItsErrorAndNothingIsStarted)
{
    const QString folder = folderOf(u"Search"_s, u"Enumerate"_s);
    ASSERT_TRUE(QDir().mkpath(folder));
    writeFile(folder + u"/Backend.mdb"_s, "keep");
    auto ws = workspaceFor(u"Existing"_s);
    const Raised r = raised([&] { create<kxacd::ExtremeDataset>(ws.get(), u"Search"_s, u"Enumerate"_s); });
    EXPECT_NE(r.number, 0);
    EXPECT_TRUE(r.context.contains(u"kxac80d.Module1.CreateDatabase"_s)
                && r.context.contains(u"kxac80d.ExtremeDataset.IDataset_Create"_s))
        << r.context.toStdString();
    EXPECT_TRUE(os::runningHostInstances().empty());
    EXPECT_FALSE(QFile::exists(folder + u"/Frontend.mdb"_s));
    EXPECT_TRUE(projectsOf(ws.get()).isEmpty());
}

// A failing front-end builder: the extreme and retail-sales sets have no
// roll-back and leave the Access they held running; the password set quits
// it without saving.
TEST_F(Access97Test, AFailingFrontEndBuilderLeavesTheExtremeAndRetailSetsAccessRunningAndQuitsThePasswordSets)
{
    // The form builder cannot write its class module.
    breakTemporaryFolder();
    enum class Set { Extreme, Password, Retail };
    struct Case {
        const char* test;
        Set set;
    };
    for (const Case& c : {Case{"Enumerate", Set::Extreme}, Case{"EnumeratePassword", Set::Password},
                          Case{"KeyTerm", Set::Retail}}) {
        SCOPED_TRACE(c.test);
        const QString test = QString::fromLatin1(c.test);
        const QString suite = c.set == Set::Retail ? u"Replace"_s : u"Search"_s;
        const QString folder = folderOf(suite, test);
        ASSERT_TRUE(QDir().mkpath(folder));
        auto ws = workspaceFor(test);
        const Raised r = raised([&] {
            switch (c.set) {
            case Set::Extreme:
                return create<kxacd::ExtremeDataset>(ws.get(), suite, test);
            case Set::Password:
                return create<kxacd::PasswordDataSet>(ws.get(), suite, test);
            case Set::Retail:
                return create<kxacd::RetailSalesDataSet>(ws.get(), suite, test);
            }
        });
        const QString cls = c.set == Set::Password ? u"PasswordDataset"_s
                            : c.set == Set::Extreme ? u"ExtremeDataset"_s
                                                    : u"RetailSalesDataset"_s;
        EXPECT_NE(r.number, 0);
        EXPECT_TRUE(r.context.contains(u"kxac80d."_s + cls + u".CreateForms"_s)
                    && r.context.contains(u"kxac80d."_s + cls + u".IDataset_Create"_s))
            << r.context.toStdString();
        EXPECT_TRUE(projectsOf(ws.get()).isEmpty());
        if (c.set == Set::Password) {
            EXPECT_TRUE(noAccessWithin(3000)) << "the roll-back quits the Access it held";
            EXPECT_FALSE(kxacd::AccessApplication());
            const QString frontend = acc::dump::dumpPath(folder + u"/Frontend.mdb"_s).join(u'\n');
            EXPECT_TRUE(frontend.contains(u"qryDedudivDataDefinition"_s));
            EXPECT_FALSE(frontend.contains(u"frmDedudiv"_s));
        } else {
            EXPECT_EQ(os::runningHostInstances().size(), 1) << "the Access on the front end keeps running";
            EXPECT_TRUE(kxacd::AccessApplication());
            kxacd::AccessApplication() = nullptr;
            kxtest::endHostInstances();
        }
        const QString backend = acc::dump::dumpPath(folder + u"/Backend.mdb"_s).join(u'\n');
        EXPECT_TRUE(c.set == Set::Retail ? backend.contains(u"CustomerRelation"_s)
                                         : backend.contains(u"tblDedudiv_Detail"_s) && backend.contains(u"DedudivRelation"_s));
    }
}

// ---- the password data set ------------------------------------------------

TEST_F(Access97Test, ThePasswordFrontEndIsTheExtremeOneWithItsDatabasePassword)
{
    auto ws = workspaceFor(u"EnumeratePassword"_s);
    const QString folder = folderOf(u"Search"_s, u"EnumeratePassword"_s);
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_NO_THROW(create<kxacd::PasswordDataSet>(ws.get(), u"Search"_s, u"EnumeratePassword"_s));
    EXPECT_TRUE(noAccessWithin(3000));
    struct Open {
        QString file, connect;
        bool opens;
    };
    for (const Open& c : {Open{u"Frontend.mdb"_s, QString(), false}, Open{u"Frontend.mdb"_s, u";PWD=Marbok"_s, true},
                          Open{u"Backend.mdb"_s, QString(), true}}) {
        SCOPED_TRACE((c.file + c.connect).toStdString());
        EXPECT_EQ(opens(folder + u'/' + c.file, c.connect), c.opens);
    }
    const QString replayed = dir.path() + u"/replay"_s;
    replayExtremeDatabases(replayed, 8, acctest::builders::Flavor::Extreme);
    {
        auto dao = daoWorkspace();
        const Variant front = com::call(dao.get(), u"OpenDatabase"_s, replayed + u"/Frontend.mdb"_s, true);
        com::call(obj(front), u"NewPassword"_s, QString(), u"Marbok"_s);
        com::call(obj(front), u"Close"_s);
    }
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
    EXPECT_EQ(platformOf(ws.get(), u"FrontEnd"_s), u"MSAC80"_s);
    EXPECT_EQ(itemsOf(parametersOf(ws.get(), u"FrontEnd"_s)),
              (QStringList{u"Database"_s, u"*DatabasePassword"_s, u"Workgroup"_s, u"Username"_s,
                           u"ExcludeQueryFields"_s, u"ExcludeLinkedTableFields"_s}));
    EXPECT_EQ(parameter(ws.get(), u"FrontEnd"_s, u"DatabasePassword"_s), u"Marbok"_s);
    EXPECT_FALSE(parametersOf(ws.get(), u"FrontEnd"_s).contains(u"Marbok"_s));
    EXPECT_EQ(parameter(ws.get(), u"BackEnd"_s, u"DatabasePassword"_s), QString());
}

// ---- the retail-sales data set --------------------------------------------

TEST_F(Access97Test, TheRetailFilesEqualTheReplaysAndARunAgainReplacesTheFilesAndProjects)
{
    auto ws = workspaceFor(u"KeyTerm"_s);
    ASSERT_NO_THROW(create<kxacd::RetailSalesDataSet>(ws.get(), u"Replace"_s, u"KeyTerm"_s));
    EXPECT_TRUE(noAccessWithin(3000));
    EXPECT_FALSE(kxacd::AccessApplication());
    const QString folder = folderOf(u"Replace"_s, u"KeyTerm"_s);
    EXPECT_EQ(QDir(folder).entryList({u"*.mdb"_s, u"*.adp"_s, u"*.htm"_s}, QDir::Files, QDir::Name),
              (QStringList{u"Backend.mdb"_s, u"Frontend.mdb"_s}));
    EXPECT_TRUE(QDir(tempDir()).entryList(QDir::Files).isEmpty());

    const QString replayed = dir.path() + u"/replay"_s;
    replayRetailDatabases(replayed, u" Customer Combo"_s);
    const QStringList ours = dumpOf(folder), theirs = dumpOf(replayed);
    EXPECT_GT(ours.size(), 100);
    EXPECT_EQ(ours, theirs) << difference(ours, theirs).toStdString();
    EXPECT_TRUE(ours.join(u'\n').contains(u" Customer Combo"_s));
    EXPECT_FALSE(ours.join(u'\n').contains(u"kxCombo"_s));

    EXPECT_EQ(projectsOf(ws.get()), (QStringList{u"BackEnd"_s, u"FrontEnd"_s}));
    EXPECT_EQ(platformOf(ws.get(), u"BackEnd"_s), u"MSAC80"_s);
    EXPECT_EQ(itemsOf(parametersOf(ws.get(), u"FrontEnd"_s)),
              (QStringList{u"Database"_s, u"Workgroup"_s, u"Username"_s, u"ExcludeQueryFields"_s,
                           u"ExcludeLinkedTableFields"_s}));

    // Again in the same folder and workspace: the databases are made anew
    // and the earlier projects are replaced, not numbered.
    ASSERT_NO_THROW(create<kxacd::RetailSalesDataSet>(ws.get(), u"Replace"_s, u"KeyTerm"_s));
    EXPECT_EQ(projectsOf(ws.get()), (QStringList{u"BackEnd"_s, u"FrontEnd"_s}));
    const QStringList again = dumpOf(folder);
    EXPECT_EQ(again, ours) << difference(ours, again).toStdString();
}

TEST_F(Access97Test, TheRetailSetMakesItsFolderAndAMissingWorkgroupMakesNothing)
{
    auto options = kxcomd::NewOptions();
    options->putAC80WorkgroupPath(QString());
    options->Save();
    auto ws = workspaceFor(u"NoWorkgroup"_s);
    const QString folder = folderOf(u"Replace"_s, u"NoWorkgroup"_s);
    EXPECT_FALSE(QFileInfo::exists(folder));
    const Raised r = raised([&] { create<kxacd::RetailSalesDataSet>(ws.get(), u"Replace"_s, u"NoWorkgroup"_s); });
    EXPECT_EQ(r.number, -32767);
    EXPECT_EQ(r.message, u"Couldn't find the workgroup file ''."_s);
    EXPECT_TRUE(r.context.contains(u"kxac80d.Module1.CreateDatabase"_s)
                && r.context.contains(u"kxac80d.RetailSalesDataset.IDataset_Create"_s))
        << r.context.toStdString();
    EXPECT_TRUE(QFileInfo(folder).isDir()) << "the test folder is made first";
    EXPECT_TRUE(QDir(folder).entryList(QDir::Files).isEmpty());
    EXPECT_TRUE(projectsOf(ws.get()).isEmpty());
    EXPECT_TRUE(os::runningHostInstances().empty());
}

#endif

}  // namespace
