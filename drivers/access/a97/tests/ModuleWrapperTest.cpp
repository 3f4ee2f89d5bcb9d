// The Access 97 module wrapper, asked of the companion library inside the
// Access the project started: the source-control status around the
// opening, a module the user has open, the description of its document,
// and replacements of procedure texts tested by compiling the database.

#include "Ac80Support.h"

#include <data/ModuleWrapper.h>

#include <os/Process.h>
#include <support/GlobalUtility.h>
#include <ui/ModalBroker.h>

using namespace ac80test;
using namespace kxac80;

namespace {

// Replaces procedures of a module through its wrapper and checks what Access kept by closing the
// module and reading it again. A first instance loads the code below as the module "Orders" and
// quits, then the project starts its own instance and makes the wrapper. Tests go from Idle to
// Read or Update, reach the procedures by name and return to Idle, which saves and closes a module
// the wrapper opened but leaves one the user opened. A second fixture runs the same path with the
// database under source control.
const QStringList kCode = {u"Attribute VB_Name = \"Orders\""_s, u"Option Compare Database"_s, u""_s,
                           u"Sub A()"_s, u"    Debug.Print \"Customer\""_s, u"End Sub"_s};
// The last three lines of kCode as the wrapper returns them: joined by CR LF, with no line break
// at the end.
const QString kTextOfA = u"Sub A()\r\n    Debug.Print \"Customer\"\r\nEnd Sub"_s;

class ModuleWrapper97 : public Ac80Test {
protected:
    // A database holding the module "Orders"; `scc` set puts the database
    // under source control with that status on the module's document
    // (-1: the document has no "SccStatus").
    void SetUp() override { SetUpWith(std::nullopt); }
    // Without a value the database stays out of source control; -1 sets only the path on the
    // database, and 0 or more also sets the status on the document. Both are written before this
    // instance quits, so the project's instance finds them in the file.
    void SetUpWith(std::optional<int> scc)
    {
        file = database(u"Code.mdb"_s);
        {
            const auto utility = com::make<zkcom::GlobalUtility>();
            const QString commandLine = u'"' + Utility::Access8EXEPath() + u"\" "_s + os::QuoteArgument(file);
            const auto own = utility->CreateProcess(commandLine, file, QString(), QString(), 16, true, 10000);
            ASSERT_TRUE(own);
            com::call(own.get(), u"LoadFromText"_s, 5, u"Orders"_s, textFile(u"Orders.bas"_s, kCode));
            if (scc) {
                const auto db = obj(com::getProperty(own.get(), u"CurrentDb"_s));
                setProperty(db.get(), u"SccPath"_s, 10, u"\\\\scc\\projects\\Code"_s);
                if (*scc >= 0) setProperty(document(own.get()).get(), u"SccStatus"_s, 4, Variant::i4(*scc));
            }
            com::call(own.get(), u"Quit"_s, 1);
        }
        p = project(params(file));
        app = p->AccessApp();
        ASSERT_TRUE(app) << loggedDescriptions().join(u'\n').toStdString();
        module = p->GetModule(u"Orders"_s);
        ASSERT_TRUE(module);
    }
    void TearDown() override
    {
        // The module is missing when SetUp stopped early. Idle comes before Dispose so that a test
        // ending in Update still has its module closed; numberOf takes any error, so the rest of
        // the teardown runs.
        if (module) {
            numberOf([&] { object()->SetMode(kxdrv::kxModeIdle); });
            numberOf([&] { object()->Dispose(); });
        }
        // The references into the instance are dropped before the project that runs it is torn
        // down.
        module = nullptr;
        app = nullptr;
        if (p) {
            p->Deactivate();
            p->TearDown();
        }
    }
    // Gives 0 when f raises nothing, otherwise the error number, with the description in d if
    // asked for.
    static int numberOf(const std::function<void()>& f, QString* d = nullptr) { return actest::numberOf(f, d); }

    // The file closes as the function returns, so the text is complete on disk before a caller
    // hands the path to LoadFromText.
    QString textFile(const QString& name, const QStringList& lines) const
    {
        QFile f(path(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(lines.join(u"\r\n"_s).toLatin1());
        return path(name);
    }
    // Takes the Access object as a parameter because SetUpWith needs the document in the loading
    // instance, and the tests need it in the project's.
    static com::ComPtr<com::IDispatch> document(com::IDispatch* access)
    {
        const auto db = obj(com::getProperty(access, u"CurrentDb"_s));
        const auto c = obj(com::getProperty(obj(com::getProperty(db.get(), u"Containers"_s)).get(), u"Item"_s,
                                            u"Modules"_s));
        return obj(com::getProperty(obj(com::getProperty(c.get(), u"Documents"_s)).get(), u"Item"_s, u"Orders"_s));
    }
    // Raises an error when the document has no "SccStatus"; the tests use that to tell a missing
    // status from a stored one.
    Variant sccStatus() const
    {
        const auto props = obj(com::getProperty(document(app.get()).get(), u"Properties"_s));
        return com::getProperty(obj(com::getProperty(props.get(), u"Item"_s, u"SccStatus"_s)).get(), u"Value"_s)
            .deref();
    }
    com::ComPtr<kxdrv::IObject> object() const { return driverObject(module.get()); }
    Module& wrapper() const { return wrapperClass<Module, _Module>(module.get()); }
    // Looks the procedure up by its present name, so after a changed heading the new name must be
    // passed.
    com::ComPtr<com::IDispatch> procedure(const QString& name) const
    {
        const auto list = obj(com::getProperty(module.get(), u"Procedures"_s));
        return obj(com::getProperty(list.get(), u"Item"_s, name));
    }
    QString text(const QString& name) const { return vb::CStr(com::getProperty(procedure(name).get(), u"Text"_s)); }
    // The Modules collection of Access holds open modules only, so asking it for a closed one
    // raises an error.
    bool moduleIsOpen() const
    {
        return numberOf([&] {
                   com::getProperty(obj(com::getProperty(app.get(), u"Modules"_s)).get(), u"Item"_s, u"Orders"_s);
               }) == 0;
    }
    // The text of A as saved, read by a fresh Read.
    QString savedTextOfA()
    {
        // Call it with the wrapper idle: Read then opens the module again, and the text comes from
        // what was saved. The wrapper is idle again afterwards.
        object()->SetMode(kxdrv::kxModeRead);
        const QString t = text(u"A"_s);
        object()->SetMode(kxdrv::kxModeIdle);
        return t;
    }

    QString file;
    com::ComPtr<Project> p;
    com::ComPtr<com::IDispatch> app;
    com::ComPtr<com::IDispatch> module;
    // A member rather than a local of the test: it lives until the fixture is destroyed, after
    // TearDown, and so still answers boxes shown while the project closes.
    std::optional<ui::ModalBroker::Scoped> responder;
};

TEST_F(ModuleWrapper97, TheCompanionMakesItAndUpdateSavesTheModule)
{
    EXPECT_EQ(vb::CStr(com::getProperty(module.get(), u"Name"_s)), u"Orders"_s);
    EXPECT_EQ(wrapper().mode(), kxdrv::kxModeIdle);
    object()->SetMode(kxdrv::kxModeUpdate);
    // The wrapper found the module closed and opened it, so it must also close it; the popup hook
    // stays in place for just as long.
    EXPECT_TRUE(wrapper().openedByObject());
    EXPECT_TRUE(wrapper().popups().hooked());
    EXPECT_TRUE(moduleIsOpen());
    EXPECT_EQ(text(u"A"_s), kTextOfA);
    com::putProperty(procedure(u"A"_s).get(), u"Text"_s, u"Sub A()\r\n    Debug.Print \"Client\"\r\nEnd Sub"_s);
    object()->SetMode(kxdrv::kxModeIdle);
    EXPECT_FALSE(moduleIsOpen());
    EXPECT_FALSE(wrapper().popups().hooked());
    // Read back after the module was closed, which shows that Idle saved the change.
    EXPECT_EQ(savedTextOfA(), u"Sub A()\r\n    Debug.Print \"Client\"\r\nEnd Sub"_s);
}

TEST_F(ModuleWrapper97, AModuleTheUserHasOpenIsReadAsItIsAndRefusedForUpdate)
{
    // Opened through DoCmd, past the wrapper, as a user would have it open.
    com::call(obj(com::getProperty(app.get(), u"DoCmd"_s)).get(), u"OpenModule"_s, u"Orders"_s);
    object()->SetMode(kxdrv::kxModeRead);
    // This is what keeps the change to Idle from closing the user's module.
    EXPECT_FALSE(wrapper().openedByObject());
    EXPECT_EQ(text(u"A"_s), kTextOfA);
    object()->SetMode(kxdrv::kxModeIdle);
    EXPECT_TRUE(moduleIsOpen());
    QString description;
    EXPECT_EQ(numberOf([&] { object()->SetMode(kxdrv::kxModeUpdate); }, &description), -32767);
    EXPECT_EQ(description, u"Couldn't save changes safely because the module was already open."_s);
    // The refusal must leave nothing half done: the mode is still Idle, no hook remains and the
    // user's module stays open.
    EXPECT_EQ(wrapper().mode(), kxdrv::kxModeIdle);
    EXPECT_FALSE(wrapper().popups().hooked());
    EXPECT_TRUE(moduleIsOpen());
}

// A request that fails before it has looked for the open module closes
// nothing of the user's, whatever an earlier opening found.
TEST_F(ModuleWrapper97, TheUsersOpenModuleSurvivesARequestFailingAtCurrentDb)
{
    // This round makes the wrapper open and close the module itself. If that finding outlived the
    // round, the failing request below would take the user's module for its own and close it.
    object()->SetMode(kxdrv::kxModeRead);
    object()->SetMode(kxdrv::kxModeIdle);
    com::call(obj(com::getProperty(app.get(), u"DoCmd"_s)).get(), u"OpenModule"_s, u"Orders"_s);
    // With the file moved away the request fails at CurrentDb, before the wrapper can learn who
    // opened the module.
    ASSERT_TRUE(QFile::rename(file, file + u".away"_s));
    EXPECT_NE(numberOf([&] { object()->SetMode(kxdrv::kxModeRead); }), 0);
    // Put back at once, since the checks and TearDown go on working with this database.
    ASSERT_TRUE(QFile::rename(file + u".away"_s, file));
    EXPECT_EQ(wrapper().mode(), kxdrv::kxModeIdle);
    EXPECT_FALSE(wrapper().popups().hooked());
    EXPECT_TRUE(moduleIsOpen());
}

TEST_F(ModuleWrapper97, TheDescriptionIsTheModuleDocuments)
{
    com::putProperty(module.get(), u"Description"_s, u"Customer orders"_s);
    EXPECT_EQ(vb::CStr(com::getProperty(module.get(), u"Description"_s)), u"Customer orders"_s);
    // Read from the document itself, so a description held only in the wrapper would not pass.
    EXPECT_EQ(Utility::GetDocDescription(document(app.get()).get()), u"Customer orders"_s);
}

TEST_F(ModuleWrapper97, ReplacementsAreTestedAndRolledBack)
{
    // The prefix of four spaces, an apostrophe and a space takes 6 characters, so 1017 x's make
    // exactly 1023, the longest line allowed. The second case adds one x for 1024. As a comment
    // the line compiles whatever it holds.
    const QString longLine = u"    ' "_s + QString(1023 - 6, u'x');
    struct Case {
        const char* what;
        QString text;
        int error;
        QString description;
        QString after;  // the procedure's text afterwards
    } const cases[] = {
        {"a line of 1023", u"Sub A()\r\n"_s + longLine + u"\r\nEnd Sub"_s, 0, {},
         u"Sub A()\r\n"_s + longLine + u"\r\nEnd Sub"_s},
        {"a line of 1024", u"Sub A()\r\n"_s + longLine + u"x\r\nEnd Sub"_s, -32767,
         u"Line 2 exceeds maximum length of 1023 characters."_s, kTextOfA},
        {"a heading lost", u"    Debug.Print \"Client\""_s, -32767,
         u"This replacement would have changed the total number of procedures in the module. Perhaps you deleted "
         "the procedure heading, created an additional procedure heading, or used incorrect syntax in the procedure "
         "heading."_s,
         kTextOfA},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        object()->SetMode(kxdrv::kxModeUpdate);
        QString description;
        EXPECT_EQ(numberOf([&] { com::putProperty(procedure(u"A"_s).get(), u"Text"_s, c.text); }, &description),
                  c.error);
        EXPECT_EQ(description, c.description);
        // Checked twice: here with the module still open, where a refused text must already be
        // undone, and below after saving and reading again.
        EXPECT_EQ(text(u"A"_s), c.after);
        object()->SetMode(kxdrv::kxModeIdle);
        EXPECT_EQ(savedTextOfA(), c.after);
        // Back to the first text for the next case.
        object()->SetMode(kxdrv::kxModeUpdate);
        // Only the accepted case has changed the module; for the refused ones this writes the same
        // text once more.
        com::putProperty(procedure(u"A"_s).get(), u"Text"_s, kTextOfA);
        object()->SetMode(kxdrv::kxModeIdle);
    }
}

TEST_F(ModuleWrapper97, ARenamedHeadingRekeysTheProcedure)
{
    object()->SetMode(kxdrv::kxModeUpdate);
    // Held across the change: the same object must answer to the new name, and the list must find
    // it under that name.
    const auto a = procedure(u"A"_s);
    // One heading replaces another, so the number of procedures stays at one and the replacement
    // is accepted.
    com::putProperty(a.get(), u"Text"_s, u"Sub B()\r\nEnd Sub"_s);
    EXPECT_EQ(vb::CStr(com::getProperty(a.get(), u"Name"_s)), u"B"_s);
    EXPECT_EQ(text(u"B"_s), u"Sub B()\r\nEnd Sub"_s);
}

TEST_F(ModuleWrapper97, ACompileFailureAfterTheReplacementPutsTheOldLinesBack)
{
    // Another module of the database stops compiling: the module replaced
    // reads as code, but Access cannot run the companion's ping.
    com::call(app.get(), u"LoadFromText"_s, 5, u"Broken"_s,
              textFile(u"Broken.bas"_s, {u"Attribute VB_Name = \"Broken\""_s, u"Sub Open()"_s}));
    // Access shows its compile error as it runs the companion, up to the
    // project's end.
    responder.emplace([](const ui::ModalQuestion& q) {
        // Gives each box its own default, so no compile error waits for a user and the replacement
        // can go on to fail.
        ui::ModalAnswer answer;
        answer.result = q.defaultResult;
        return answer;
    });
    object()->SetMode(kxdrv::kxModeUpdate);
    QString description;
    // The new text is sound by itself, with one heading and short lines, so only the compile test
    // can refuse it.
    EXPECT_EQ(numberOf([&] { com::putProperty(procedure(u"A"_s).get(), u"Text"_s, u"Sub A()\r\nEnd Sub"_s); },
                       &description),
              -32767);
    EXPECT_EQ(description, u"After the procedure was modified, the module could no longer be compiled."_s);
    EXPECT_EQ(text(u"A"_s), kTextOfA);
}

class ModuleWrapper97Scc : public ModuleWrapper97, public ::testing::WithParamInterface<int> {
protected:
    // The base SetUp passes no status, so the parameter has to be handed on here, before the
    // project opens the database.
    void SetUp() override { SetUpWith(GetParam()); }
};

// Under source control a module not checked out opens read-only: the
// wrapper makes its document's status 4099 for the opening and writes the
// old status back.
TEST_P(ModuleWrapper97Scc, TheModuleOpensForReplacementsAndKeepsItsStatus)
{
    object()->SetMode(kxdrv::kxModeUpdate);
    com::putProperty(procedure(u"A"_s).get(), u"Text"_s, u"Sub A()\r\n    Debug.Print \"Client\"\r\nEnd Sub"_s);
    object()->SetMode(kxdrv::kxModeIdle);
    // For -1 the document had no status before, so reading it must still fail: the 4099 set for
    // the opening may not stay behind.
    if (GetParam() >= 0)
        EXPECT_EQ(vb::CLng(sccStatus()), GetParam());
    else
        EXPECT_NE(numberOf([&] { sccStatus(); }), 0);
    EXPECT_EQ(savedTextOfA(), u"Sub A()\r\n    Debug.Print \"Client\"\r\nEnd Sub"_s);
}

// -1 has no status at all. 4099 is the value the wrapper itself sets, so there the old and the
// temporary status are equal; 0x1001 is 4097, which differs from it by 2.
INSTANTIATE_TEST_SUITE_P(Statuses, ModuleWrapper97Scc, ::testing::Values(-1, 1, 4099, 0x1001));

}  // namespace
