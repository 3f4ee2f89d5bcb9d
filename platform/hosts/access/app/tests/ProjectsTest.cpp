// Access projects (9.0): a file of design objects only in which forms,
// reports, pages, macros and modules work as in a database, whose connect
// text is kept without its password and never used; and the connection of
// the open file (CurrentProject.Connection).

#include "AppFixture.h"

#include "AccessProjectFile.h"
#include "JetError.h"
#include "RelationshipsWindow.h"
#include "com/LateBound.h"

using namespace acctest;

namespace {

// Runs script statements and direct calls against two kinds of open file and checks values, error
// numbers and stored content. ProjectFile swaps the fixture's database for a project created with
// this connect text, while DatabaseConnection keeps the fixture's own file. Both read and set the
// same connection control property: in the project the value is merely remembered, in the database
// a 1 keeps new opens out until 2 is set. ProjectConnect needs no application and tests the
// removal of passwords from connect text alone.
const QString kConnect = u"PROVIDER=SQLOLEDB.1;Data Source=srv;User ID=sa;Password=secret"_s;

// The application over an Access project instead of a database.
class ProjectFile : public AppFixture {
protected:
    // The base SetUp provides state and folder. The database is let go before fullName is pointed
    // at the project, so name and file change together and the tests never see the old file.
    void SetUp() override
    {
        AppFixture::SetUp();
        state->file.reset();
        state->fullName = folder.path(u"Design.adp"_s);
        state->file = acc::project::create(state->fullName, kConnect, u"Admin"_s);
    }
};

TEST_P(ProjectFile, DesignObjectsWorkAsInADatabase)
{
    EXPECT_EQ(eval(u"Application.CurrentDb Is Nothing"_s), u"True"_s);
    EXPECT_EQ(eval(u"Application.CurrentProject.ProjectType"_s), u"1"_s);
    EXPECT_EQ(eval(u"Application.CurrentProject.Name"_s), u"Design.adp"_s);
    // The form is saved as Form1 and then renamed. Rename takes the new name first, and the later
    // statements look for frmOrders.
    run(u"Set f = Application.CreateForm()\nf.Caption = \"Orders\"\n"
        u"Set c = Application.CreateControl(f.Name, 109)\nc.Name = \"txtCity\"\n"
        u"Application.DoCmd.Close 2, f.Name, 1\nApplication.DoCmd.Rename \"frmOrders\", 2, \"Form1\"\n"
        u"Set r = Application.CreateReport()\nApplication.CreateGroupLevel r.Name, \"City\", True, False\n"
        u"Application.DoCmd.Close 3, r.Name, 1\n"
        u"Application.CreateDataAccessPage \"Sales.htm\", True\nApplication.DoCmd.Close 6, \"Sales\", 1"_s);
    const QString macro = folder.write(u"Macro.txt"_s, "Version =196611\r\nBegin\r\n    Action =\"Beep\"\r\nEnd\r\n");
    const QString module = folder.write(u"Module.bas"_s, "Option Explicit\r\nSub Hello()\r\nEnd Sub\r\n");
    // Both paths go into one arg call, which fills the two places in a single pass. With chained
    // calls, a %2 inside the first path would be taken for a placeholder.
    run(u"Application.LoadFromText 4, \"mcrBeep\", \"%1\"\nApplication.LoadFromText 5, \"basHello\", \"%2\""_s.arg(
        macro, module));
    // One object of each kind was made above, so each list has a count of 1 and its item is at
    // index 0. The list name is also put into the description, as in "AllForms text", so a text
    // stored under the wrong kind would show.
    for (const QString& list : {u"AllForms"_s, u"AllReports"_s, u"AllDataAccessPages"_s, u"AllMacros"_s, u"AllModules"_s}) {
        SCOPED_TRACE(list.toStdString());
        EXPECT_EQ(eval(u"Application.CurrentProject.%1.Count"_s.arg(list)), u"1"_s);
        // Descriptions the project way: on the list's item.
        run(u"Application.CurrentProject.%1(0).Properties.Add \"Description\", \"%1 text\""_s.arg(list));
        EXPECT_EQ(eval(u"Application.CurrentProject.%1(0).Properties(\"Description\").Value"_s.arg(list)),
                  list + u" text"_s);
    }
    EXPECT_EQ(eval(u"Application.CurrentProject.AllDataAccessPages(\"Sales\").FullName"_s), folder.path(u"Sales.htm"_s));
    run(u"Application.DoCmd.OpenForm \"frmOrders\", 1\nApplication.DoCmd.OpenModule \"basHello\""_s);
    EXPECT_EQ(eval(u"Application.Forms(\"frmOrders\").Controls(\"txtCity\").ControlType"_s), u"109"_s);
    EXPECT_EQ(eval(u"Application.Modules(\"basHello\").ProcStartLine(\"Hello\", 0)"_s), u"2"_s);
    // Form and module are closed with saving before the content is dumped, so the comparison below
    // is not made with design windows open.
    run(u"Application.DoCmd.Close 2, \"frmOrders\", 1\nApplication.DoCmd.Close 5, \"basHello\", 1"_s);
    // A project has no relationships.
    EXPECT_EQ(errorOf([&] { acc::openRelationshipsWindow(*state); }), 2046);

    // Opened anew, the project file holds all of it.
    const QStringList stored = dump();
    // openAs finishes before the assignment releases the old file, so the project is opened a
    // second time while the first hold still exists.
    state->file = jet::JetFile::openAs(state->fullName, jet::Format::Project, false);
    EXPECT_EQ(dump(), stored);
    EXPECT_EQ(eval(u"Application.CurrentProject.AllForms(0).Name"_s), u"frmOrders"_s);
    EXPECT_EQ(eval(u"Application.CurrentProject.AllMacros(\"mcrBeep\").Properties(\"Description\").Value"_s),
              u"AllMacros text"_s);
    // Jet will not open it as a database.
    EXPECT_THROW(jet::JetFile::open(state->fullName, jet::Engine::Dao36, true), jet::JetError);
}

TEST_P(ProjectFile, ItsConnectionNeverConnects)
{
    // Only the value after Password= is gone. The key and its equals sign stay, as do the server
    // and user.
    EXPECT_EQ(acc::project::storedConnect(*state->file), u"PROVIDER=SQLOLEDB.1;Data Source=srv;User ID=sa;Password="_s);
    const QString control = u"Application.CurrentProject.Connection.Properties(\"Jet OLEDB:Connection Control\")"_s;
    EXPECT_EQ(eval(control + u".Value"_s), u"2"_s);
    // The value reads back as 1, yet the open below succeeds, unlike in the database test, where
    // the same value brings error 3734.
    run(control + u".Value = 1"_s);
    EXPECT_EQ(eval(control + u".Value"_s), u"1"_s);
    // Nothing was locked: the file opens beside the instance's hold.
    EXPECT_NO_THROW(jet::JetFile::openAs(state->fullName, jet::Format::Project, true));
    run(control + u".Value = 2"_s);
    EXPECT_EQ(eval(control + u".Value"_s), u"2"_s);
}

TEST(ProjectConnect, PasswordsAreNotKept)
{
    // Each row pairs a text with what must remain. Keys match in any case, and the value is cut up
    // to the next semicolon outside braces: pwd={se;cret};X=1 becomes pwd=;X=1, with no cret} left
    // over. Text without a password, and empty text, come back unchanged.
    const struct {
        QString given;
        QString kept;
    } cases[] = {
        {u"DRIVER=SQL Server;SERVER=;UID=;PWD=;Trusted_Connection=Yes"_s,
         u"DRIVER=SQL Server;SERVER=;UID=;PWD=;Trusted_Connection=Yes"_s},
        {u"DRIVER={SQL Server};SERVER=s;UID=u;PWD=secret"_s, u"DRIVER={SQL Server};SERVER=s;UID=u;PWD="_s},
        {u"Provider=SQLOLEDB;password=p;Persist Security Info=True"_s,
         u"Provider=SQLOLEDB;password=;Persist Security Info=True"_s},
        {u"Jet OLEDB:Database Password=x;Data Source=a"_s, u"Jet OLEDB:Database Password=;Data Source=a"_s},
        {u"DRIVER={odd;name};pwd={se;cret};X=1"_s, u"DRIVER={odd;name};pwd=;X=1"_s},
        {u"ODBC;DSN=Sales"_s, u"ODBC;DSN=Sales"_s},
        {{}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given.toStdString());
        EXPECT_EQ(acc::project::withoutPasswords(c.given), c.kept);
    }
}

using DatabaseConnection = AppFixture;

TEST_P(DatabaseConnection, ConnectionControlLocksOthersOutUntilReleased)
{
    const QString control = u"Application.CurrentProject.Connection.Properties(\"Jet OLEDB:Connection Control\")"_s;
    EXPECT_EQ(eval(control + u".Value"_s), u"2"_s);
    EXPECT_EQ(eval(u"Application.CurrentProject.Connection.Properties.Count"_s), u"1"_s);
    EXPECT_EQ(eval(u"Application.CurrentProject.Connection.Properties(0).Name"_s), u"Jet OLEDB:Connection Control"_s);
    run(control + u".Value = 1"_s);
    // The exception is caught by hand so that its number can be checked too. Reaching ADD_FAILURE
    // means that the open went through.
    try {
        jet::JetFile::open(state->fullName, jet::Engine::Dao36, false);
        ADD_FAILURE() << "a new connection was admitted";
    } catch (const jet::JetError& e) {
        EXPECT_EQ(e.number(), 3734);
    }
    // The session's own database is never refused, and the mark stays.
    EXPECT_EQ(error(u"Set d = Application.CurrentDb"_s), 0);
    EXPECT_EQ(eval(control + u".Value"_s), u"1"_s);
    EXPECT_THROW(jet::JetFile::open(state->fullName, jet::Engine::Dao36, false), jet::JetError);
    const struct {
        QString statement;
        int error;
    } refused[] = {
        {control + u".Value = 3"_s, 3001},
        {control + u".Value = \"x\""_s, 3001},
        {u"x = Application.CurrentProject.Connection.Properties(\"Jet OLEDB:System Database\").Value"_s, 3265},
        {u"x = Application.CurrentProject.Connection.Properties(1).Value"_s, 3265},
    };
    // The control is read again after each refusal and must still be 1, so a rejected value is not
    // stored. Properties(1) is refused because the single property has index 0.
    for (const auto& c : refused) {
        SCOPED_TRACE(c.statement.toStdString());
        EXPECT_EQ(error(c.statement), c.error);
        EXPECT_EQ(eval(control + u".Value"_s), u"1"_s);
    }
    // In C++, and a connection held past its file refuses.
    const auto app = application.as<acc::_Application>();
    const auto held = app->GetCurrentProject()->Connection();
    // The property object is fetched once and kept, so that it can be used both to release the
    // lock and, later, after its file has been replaced.
    const com::Variant property = com::getProperty(held.get(), u"Properties"_s, u"Jet OLEDB:Connection Control"_s);
    // Setting 2 ends the exclusion, which the open on the next line depends on.
    com::putProperty(property.dispatchVal(), u"Value"_s, com::Variant::i4(2));
    EXPECT_NO_THROW(jet::JetFile::open(state->fullName, jet::Engine::Dao36, true));
    // Replacing the file leaves held and property tied to the previous one. Both then fail with
    // 3709, although the same path is open again.
    state->file = jet::JetFile::open(state->fullName, jet::Engine::Dao36, false);
    EXPECT_EQ(errorOf([&] { com::getProperty(property.dispatchVal(), u"Value"_s); }), 3709);
    EXPECT_EQ(errorOf([&] { com::getProperty(held.get(), u"Properties"_s); }), 3709);
    // Asking the project afresh gives a connection for the new file, and a null one once no file
    // is open.
    EXPECT_TRUE(app->GetCurrentProject()->Connection());
    state->file.reset();
    EXPECT_FALSE(app->GetCurrentProject()->Connection());
}

// Shared by both suites; the parameter 9 gives the test name suffix Access9.
const auto versionName = [](const auto& info) { return u"Access%1"_s.arg(info.param).toStdString(); };
INSTANTIATE_TEST_SUITE_P(Versions, ProjectFile, ::testing::Values(9), versionName);
INSTANTIATE_TEST_SUITE_P(Versions, DatabaseConnection, ::testing::Values(9), versionName);

}  // namespace
