// The Access 97 project: the checks before Access starts, the exact command
// line, the companion library added, initialised and removed again, the
// nine collections, and letting a started or an attached Access go.

#include "Ac80Support.h"

#include <JetFile.h>

#include <os/HostInstance.h>
#include <ui/ModalBroker.h>
#include <os/Process.h>
#include <support/GlobalUtility.h>
#include <testsupport/JetPageZero.h>

using namespace ac80test;
using namespace kxac80;

namespace {

// Runs projects against Access instances and checks them from outside, by the references in the
// open database, the running instances and the logged problems. AccessApp() is the step that
// matters: it checks the file, attaches to an Access that has it open or starts one, and adds the
// companion. startOwnAccess() plays the user's Access, so calling it before AccessApp() leads to
// attaching, and leaving it out leads to starting. Deactivate() lets Access go again and
// TearDown() ends the project.
class ProjectTest : public Ac80Test {
protected:
    // Starts an Access 97 of our own on `file` and waits until it offers it.
    com::ComPtr<com::IDispatch> startOwnAccess(const QString& file)
    {
        const auto utility = com::make<zkcom::GlobalUtility>();
        const QString commandLine = u'"' + Utility::Access8EXEPath() + u"\" "_s + os::QuoteArgument(file);
        // Returns the object that the new Access offers for `file`. It can be null, so callers
        // assert on the result before using it.
        return utility->CreateProcess(commandLine, file, QString(), QString(), 16, true, 10000);
    }
    // The full paths of the references of an Access's database that are not built in.
    static QStringList referencePaths(com::IDispatch* app)
    {
        QStringList out;
        const auto references = obj(com::getProperty(app, u"References"_s));
        const int32_t n = vb::CLng(com::getProperty(references.get(), u"Count"_s));
        // Access counts its references from 1, so the loop runs up to and including n; starting at
        // 0 would ask for an item that does not exist.
        for (int32_t i = 1; i <= n; ++i) {
            const auto r = obj(com::getProperty(references.get(), u"Item"_s, Variant::i4(i)));
            // Built-in references come with the database whatever the project does. Without them
            // the list holds only what was added, and an empty list means that the companion is
            // gone.
            if (vb::CBool(com::getProperty(r.get(), u"BuiltIn"_s))) continue;
            out.append(vb::CStr(com::getProperty(r.get(), u"FullPath"_s)));
        }
        return out;
    }
    // Adds a library database at `library` to `file`'s references through
    // an Access of our own, which is then quit saving.
    void addReference(const QString& file, const QString& library)
    {
        // The library has to exist as a file before AddFromFile can refer to it.
        acc::writeLibraryDatabase(library, jet::Format::Jet3, u"nobody"_s);
        const auto own = startOwnAccess(file);
        // A failed assertion leaves only this helper; the calling test carries on with its next
        // line.
        ASSERT_TRUE(own);
        com::call(obj(com::getProperty(own.get(), u"References"_s)).get(), u"AddFromFile"_s, library);
        // Quitting with a save is what keeps the reference in the file, where the project opened
        // later is to find it.
        com::call(own.get(), u"Quit"_s, 1);
    }
};

}  // namespace

TEST_F(ProjectTest, AStartedAccessGetsTheCompanionAndIsQuitAtDeactivate)
{
    const QString file = database(u"Orders.mdb"_s, [](com::IDispatch* db) { addTable(db, u"Orders"_s); });
    const auto p = project(params(file));
    // The first request does all the work: it starts Access on the file, adds the companion and
    // initialises it. The expectations that follow look at the outcome.
    const auto app = p->AccessApp();
    ASSERT_TRUE(app) << loggedDescriptions().join(u'\n').toStdString();
    EXPECT_TRUE(p->startedAccess());
    EXPECT_TRUE(p->AccessAppIsLoaded());
    EXPECT_EQ(loggedTasks(), QStringList());
    EXPECT_EQ(referencePaths(app.get()), QStringList{companionPath()});
    EXPECT_TRUE(p->CurrentDB());
    const auto instances = os::runningHostInstances();
    ASSERT_EQ(instances.size(), 1);
    // Every value quoted as one argument.
    EXPECT_EQ(os::findHostInstance(instances[0])->commandLine(),
              u'"' + Utility::Access8EXEPath() + u"\" "_s + os::QuoteArgument(file) + u" /wrkgrp "_s +
                  os::QuoteArgument(workgroup()));

    p->Deactivate();
    EXPECT_FALSE(p->attachedAccess());
    EXPECT_FALSE(p->startedAccess());
    // The test still holds `app` at this point, so Access has to be quit outright; merely dropping
    // the project's reference would leave it running.
    EXPECT_TRUE(os::runningHostInstances().isEmpty());
    p->TearDown();
}

TEST_F(ProjectTest, AnAttachedAccessKeepsRunningWithoutTheReference)
{
    const QString file = database(u"Shared.mdb"_s);
    // Started before the project asks for Access, so that AccessApp() finds an instance that
    // already has this file open.
    const auto own = startOwnAccess(file);
    ASSERT_TRUE(own);
    const auto p = project(params(file));
    const auto app = p->AccessApp();
    ASSERT_TRUE(app) << loggedDescriptions().join(u'\n').toStdString();
    EXPECT_FALSE(p->startedAccess());
    // Read through the test's own object: the companion appears there because the project is using
    // this very Access.
    EXPECT_EQ(referencePaths(own.get()), QStringList{companionPath()});
    p->Deactivate();
    // One instance shows both that no second Access was started for the project and that the
    // user's was not quit.
    EXPECT_EQ(os::runningHostInstances().size(), 1);
    // The database belongs to the user's session, so the companion's reference must not stay
    // behind in it.
    EXPECT_EQ(referencePaths(own.get()), QStringList());
    EXPECT_EQ(loggedTasks(), QStringList());
    p->TearDown();
}

TEST_F(ProjectTest, AnOlderCompanionIsReplacedAndABrokenReferenceRefused)
{
    // One of the companion's name elsewhere: removed, the one beside the driver added.
    const QString file = database(u"Old.mdb"_s);
    QDir().mkpath(path(u"old"_s));
    // The same file name in another folder. The replacement therefore goes by name: a comparison
    // of full paths would take this for an unrelated library and leave it beside the new one.
    addReference(file, path(u"old/"_s + QFileInfo(companionPath()).fileName()));
    {
        const auto p = project(params(file));
        const auto app = p->AccessApp();
        ASSERT_TRUE(app) << loggedDescriptions().join(u'\n').toStdString();
        EXPECT_EQ(referencePaths(app.get()), QStringList{companionPath()});
        p->Deactivate();
        p->TearDown();
    }
    // A broken reference to another file: one problem, no attachment, no companion.
    const QString broken = database(u"Broken.mdb"_s);
    addReference(broken, path(u"gone.mda"_s));
    // Deleted only after Access has recorded it. The library had to exist to be added, and its
    // later absence is what breaks the reference.
    QFile::remove(path(u"gone.mda"_s));
    const auto p = project(params(broken));
    EXPECT_FALSE(p->AccessApp());
    EXPECT_EQ(loggedTasks(), QStringList{u"VerifyReference('Broken.mdb')"_s});
    EXPECT_FALSE(p->AccessApp()) << "not tried again in this activation";
    // The second request must not log the problem again, so the count stays at 1.
    EXPECT_EQ(loggedTasks().size(), 1);
    // The Access started for it stays, minimised; it holds no companion.
    const auto instances = os::runningHostInstances();
    ASSERT_EQ(instances.size(), 1);
    p->TearDown();
}

TEST_F(ProjectTest, CodeThatDoesNotCompileDropsTheAttachment)
{
    const QString file = database(u"Code.mdb"_s);
    const QString module = path(u"Broken.bas"_s);
    {
        QFile f(module);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The Sub has no End Sub, so the module cannot compile. The enclosing block closes the
        // file, which writes its contents out before Access loads it.
        f.write("Attribute VB_Name = \"Broken\"\r\nOption Compare Database\r\nSub Open()\r\n");
    }
    {
        const auto own = startOwnAccess(file);
        ASSERT_TRUE(own);
        com::call(own.get(), u"LoadFromText"_s, 5, u"Broken"_s, module);
        // This Access saves the module and is gone before the project asks for its own, so the
        // project does not attach to it.
        com::call(own.get(), u"Quit"_s, 1);
    }
    // Access shows its own compile error as it runs the companion.
    QStringList shown;
    // Has to be in place before AccessApp(), because the compile error box comes up during that
    // call and would otherwise wait for an answer.
    ui::ModalBroker::Scoped responder([&](const ui::ModalQuestion& q) {
        shown.append(q.text);
        ui::ModalAnswer a;
        a.result = q.defaultResult;
        return a;
    });
    const auto p = project(params(file));
    EXPECT_FALSE(p->AccessApp());
    ASSERT_EQ(loggedDescriptions().size(), 1);
    EXPECT_TRUE(loggedDescriptions()[0].contains(
        u"Couldn't compile the code in this database. You will need to find and fix the compilation errors before "
        "inspecting the database with Kestrix."_s))
        << loggedDescriptions()[0].toStdString();
    // Exactly one box: Access reports the error once, and the project adds no box of its own but
    // logs the problem.
    EXPECT_EQ(shown, QStringList{u"Compile error in module 'Broken'."_s});
    p->TearDown();
}

TEST_F(ProjectTest, ChecksBeforeAccessStarts)
{
    const QString good = database(u"Good.mdb"_s);
    const struct {
        const char* what;
        // Held as functions so that a case's database is made only when its turn comes, within
        // that case's trace.
        std::function<Params()> params;
        QString message;
    } cases[] = {
        {"missing database", [&] { return params(path(u"none.mdb"_s)); },
         u"Couldn't find the database file '"_s + path(u"none.mdb"_s) + u"'."_s},
        {"empty workgroup",
         [&] {
             // Starts from good parameters and spoils a single one, so the message can have no
             // other cause.
             Params p = params(good);
             p.workgroup.clear();
             return p;
         },
         u"Couldn't find the workgroup file ''."_s},
        {"Access 2.0", [&] { return params(database(u"v2.mdb"_s, {}, u"02.00"_s)); },
         u"Access 2.0 databases are not supported by the Access 97 driver."_s},
        {"Access 95", [&] { return params(database(u"v95.mdb"_s, {}, u"06.68"_s)); },
         u"Access 95 databases are not supported by the Access 97 driver."_s},
        {"never opened by Access", [&] { return params(database(u"jet.mdb"_s, {}, QString())); },
         u"This Jet database cannot be inspected because it has not previously been opened with Access."_s},
        {"startup form without bypass",
         [&] {
             return params(database(u"startup.mdb"_s, [](com::IDispatch* db) {
                 // Both properties are needed for the refusal: a startup form, and a bypass key
                 // that is denied. The numbers 1 and 10 are DAO's Boolean and text property types.
                 setProperty(db, u"AllowBypassKey"_s, 1, Variant(false));
                 setProperty(db, u"StartupForm"_s, 10, Variant(u"Main"_s));
             }));
         },
         u"This Access 97 database cannot be inspected because it contains an AutoExec macro and/or a startup form, "
         "and the AllowBypassKey property is set to False."_s},
        {"a password holding ';'",
         [&] {
             Params p = params(good);
             p.databasePassword = u"a;b"_s;
             return p;
         },
         u"The database password cannot contain ';'."_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto p = project(c.params());
        QString description;
        // numberOf() runs the call and returns the number of the error it raised, with its text in
        // `description`. These checks raise an error to the caller, unlike a broken reference,
        // which is logged while AccessApp() returns null.
        EXPECT_EQ(actest::numberOf([&] { p->AccessApp(); }, &description), -32767);
        EXPECT_EQ(description, c.message);
        // The refusal comes before any launch, so no instance may be left running for a rejected
        // file.
        EXPECT_TRUE(os::runningHostInstances().isEmpty());
        p->TearDown();
    }
}

TEST_F(ProjectTest, NineCollectionsInTheOrderOfTheirNames)
{
    const auto p = project(params(database(u"Any.mdb"_s)));
    EXPECT_EQ(p->EnumCollections(), u"CommandBars\tForms\tImportSpecs\tMacros\tModules\tQueries\tRelationships\t"
                                    "Reports\tTables"_s);
    // A name outside the nine gives null and no error. Data access pages came only with Access
    // 2000.
    EXPECT_FALSE(p->GetCollection(u"DataAccessPages"_s));
    p->TearDown();
}

TEST_F(ProjectTest, AReplicaIsUpdatableOnlyAsItsDesignMaster)
{
    // The rule compares two identifiers. A file with no replica mark can be updated, and so can
    // one whose own identifier equals the master's, {A} with {A}. {B} with master {A} cannot, nor
    // can {B} with an empty master, since the two differ.
    const struct {
        const char* name;
        QString replica, master;
        bool updatable;
    } cases[] = {
        {"plain", {}, {}, true},
        {"design master", u"{A}"_s, u"{A}"_s, true},
        {"other replica", u"{B}"_s, u"{A}"_s, false},
        {"replica without master", u"{B}"_s, {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = database(QString::fromLatin1(c.name) + u".mdb"_s);
        // The plain case is left unmarked. The opened file is a temporary that is released at the
        // end of this statement, before the project opens the same file.
        if (!c.replica.isEmpty()) jet::JetFile::openAs(file, jet::Format::Jet3, false)->markReplica(c.replica, c.master);
        const auto p = project(params(file));
        EXPECT_EQ(p->IsUpdatable(), c.updatable);
        p->Deactivate();
        p->TearDown();
    }
}

TEST_F(ProjectTest, TheLogTheCompanionHandsBackIsTheDriversAndAnotherObjectIsRefused)
{
    const QString key = acc::accessLibrariesKey() + u"\\kxac8040"_s;
    // Points the companion's registration at a fake library, and the Entry value below picks which
    // of its functions is used. Both must be written before AccessApp() loads the companion.
    ASSERT_EQ(reg::writeString(key, u"Plugin"_s, QStringLiteral(KXAC80_FAKE_COMPANION)), 0);
    // Holding the old log keeps its object alive, so the new log cannot land at the same address
    // and the comparison of pointers below means something.
    const auto given = driverkit::ModuleState::current().problemLog();
    ASSERT_EQ(reg::writeString(key, u"Entry"_s, u"KxFakeCompanionOtherLog"_s), 0);
    {
        const auto p = project(params(database(u"Other.mdb"_s)));
        ASSERT_TRUE(p->AccessApp());
        const auto now = driverkit::ModuleState::current().problemLog();
        ASSERT_TRUE(now);
        EXPECT_NE(now.get(), given.get());
        // A wrapper that is not this driver's is a type mismatch.
        EXPECT_EQ(actest::numberOf([&] { p->GetForm(u"F"_s); }), 13);
        p->Deactivate();
        p->TearDown();
    }
    // Changed only after the first project has been torn down; the next project loads the
    // companion anew and meets the other entry point.
    ASSERT_EQ(reg::writeString(key, u"Entry"_s, u"KxFakeCompanionWrongObject"_s), 0);
    const auto p = project(params(database(u"Wrong.mdb"_s)));
    // An object of the wrong kind is a type mismatch raised out of AccessApp() itself, not a
    // logged problem with a null result.
    EXPECT_EQ(actest::numberOf([&] { p->AccessApp(); }), 13);
    p->TearDown();
}

TEST_F(ProjectTest, TheWrappersAreAskedOfTheCompanionInsideAccess)
{
    const auto p = project(params(database(u"Wrapped.mdb"_s)));
    // Each kind's wrapper is made inside Access and initialised with the
    // name asked for; it stays idle until a mode is asked of it.
    std::vector<com::ComPtr<com::IDispatch>> made{p->GetForm(u"F"_s), p->GetReport(u"R"_s), p->GetMacro(u"M"_s),
                                                  p->GetModule(u"C"_s)};
    const QStringList names{u"F"_s, u"R"_s, u"M"_s, u"C"_s};
    for (size_t i = 0; i < made.size(); ++i) {
        ASSERT_TRUE(made[i]);
        EXPECT_EQ(driverObject(made[i].get())->Name(), names[int(i)]);
    }
    // The wrappers live inside Access, so they are disposed of before Deactivate() quits it.
    disposeAll(made);
    EXPECT_TRUE(p->startedAccess());
    p->Deactivate();
    p->TearDown();
}

TEST_F(ProjectTest, AnAttachedAccessThatClosedTheDatabaseIsForgottenAndTheNextRequestStartsAnew)
{
    const QString file = database(u"Closed.mdb"_s);
    const auto own = startOwnAccess(file);
    ASSERT_TRUE(own);
    const auto p = project(params(file));
    ASSERT_TRUE(p->AccessApp());
    EXPECT_FALSE(p->startedAccess());
    // The user closes the database in that Access.
    com::call(own.get(), u"CloseCurrentDatabase"_s);
    // That Access is still running, only without the file. Being loaded therefore depends on the
    // database being open there and not on the process being alive.
    EXPECT_FALSE(p->AccessAppIsLoaded());
    EXPECT_FALSE(p->accessActivated());
    // Within the same activation the next request starts an Access of its own.
    ASSERT_TRUE(p->AccessApp()) << loggedDescriptions().join(u'\n').toStdString();
    EXPECT_TRUE(p->startedAccess());
    // The user's empty Access and the one the project has just started.
    EXPECT_EQ(os::runningHostInstances().size(), 2);
    p->Deactivate();
    // Only the project's own Access is quit; the one it was attached to earlier stays.
    EXPECT_EQ(os::runningHostInstances().size(), 1);
    p->TearDown();
}

// A file the engine will never open (one Access itself made, a stand-in
// file of the later format, a missing one, one whose password is not the
// one given) ends the open at once: one problem a pass, naming the file and
// the engine's reason; every list is empty; no Access is started; the file
// is not touched.
TEST_F(ProjectTest, AFileNoRetryCanOpenIsRefusedOnceAPassWithTheEnginesReason)
{
    const QString jet3 = path(u"Made by Access 97.mdb"_s);
    const QString jet4 = path(u"Made by Access 2000.mdb"_s);
    ASSERT_TRUE(testsupport::writeJetFile(jet3, testsupport::JetVersion::Jet3));
    ASSERT_TRUE(testsupport::writeJetFile(jet4, testsupport::JetVersion::Jet4));
    const QString later = path(u"Later.mdb"_s);
    // The returned file object is dropped at once, which closes the file before the project tries
    // to open it.
    jet::JetFile::create(later, jet::Format::Jet4, u";LANGID=0x0409;CP=1252;COUNTRY=0"_s).reset();
    const QString locked = database(u"Locked.mdb"_s);
    {
        // Exclusive, as Jet requires for setting a database password; closing it afterwards lets
        // the later attempt fail on the password and not on a lock.
        const auto db = obj(com::call(workspace().get(), u"OpenDatabase"_s, locked, true));
        com::call(db.get(), u"NewPassword"_s, QString(), u"secret"_s);
        com::call(db.get(), u"Close"_s);
    }
    // An entry holds the file, the password to give and the engine's reason. The locked file is
    // given a wrong password on purpose, so its reason is the password and not the format.
    const std::vector<actest::UnopenableDatabase> cases{
        {jet3, {}, u"Unrecognized database format '"_s + jet3 + u"'."_s},
        {jet4, {}, u"Unrecognized database format '"_s + jet4 + u"'."_s},
        {later, {}, u"Unrecognized database format '"_s + later + u"'."_s},
        {path(u"Missing.mdb"_s), {}, u"File not found"_s},
        {locked, u"wrong"_s, u"Not a valid password."_s},
    };
    // The shared helper works through the cases; the lambda is this driver's own check that the
    // refused open left no Access attached.
    actest::expectRefusedOnceAPass(*this, cases, [](Project& p) { return !p.attachedAccess(); });
}
