// Tables and queries in their datasheet windows, and the saved objects of
// CurrentProject with their properties.

#include "AppFixture.h"

using namespace acctest;

namespace {

// Drives the object model with script statements and compares the open windows, evaluated values
// and error numbers with what is expected. SetUp stores a Customers table with one City field and
// a Cities query over it, and the window tests open these by name. What a statement leaves behind,
// such as an open window or the current view, is the starting point of the next one, so the order
// within a test matters. The suite runs for parameters 9 and 8, and the saved-object test branches
// on that value.
class ProjectObjects : public AppFixture {
protected:
    // The base SetUp comes first because the lines after it write to state->file.
    void SetUp() override
    {
        AppFixture::SetUp();
        jet::TableDef t;
        t.name = u"Customers"_s;
        jet::FieldDef city;
        city.name = u"City"_s;
        city.size = 50;
        t.fields = {city};
        state->file->appendTable(t);
        jet::QueryDef q;
        q.name = u"Cities"_s;
        q.sql = u"SELECT City FROM Customers"_s;
        state->file->createQuery(q);
    }
    QStringList windows() const { return mdiChildren(); }
};

TEST_P(ProjectObjects, TablesAndQueriesOpenInTheirWindows)
{
    // The lower-case name finds the table stored as Customers, and the window title shows the
    // stored spelling.
    run(u"Application.DoCmd.OpenTable \"customers\"\nApplication.DoCmd.OpenQuery \"Cities\""_s);
    EXPECT_EQ(windows(), (QStringList{u"OTable|Customers : Table"_s, u"OQry|Cities : Query"_s}));
    EXPECT_EQ(error(u"Application.DoCmd.OpenTable \"Cities\""_s), 7874);  // a query is no table
    EXPECT_EQ(error(u"Application.DoCmd.OpenQuery \"Nope\""_s), 7874);
    // The second Close has no window left to act on, and the query window must survive both.
    run(u"Application.DoCmd.Close 0, \"Customers\"\nApplication.DoCmd.Close 0, \"Customers\""_s);
    EXPECT_EQ(windows(), QStringList{u"OQry|Cities : Query"_s});
}

TEST_P(ProjectObjects, RunCommandSwitchesTheActiveQueryView)
{
    // Reads the last entry of dataWindows, which is taken to be the active window. With none open
    // it gives -1 instead of calling back() on an empty container.
    const auto view = [this] { return state->dataWindows.empty() ? -1 : state->dataWindows.back().view; };
    EXPECT_EQ(error(u"Application.RunCommand 183"_s), 2046);  // no query open
    run(u"Application.DoCmd.OpenQuery \"Cities\", 1"_s);
    EXPECT_EQ(view(), 1);
    run(u"Application.RunCommand 184"_s);
    EXPECT_EQ(view(), 2);
    run(u"Application.RunCommand 183"_s);
    EXPECT_EQ(view(), 1);
    // The active window is a table: no query view to switch.
    run(u"Application.DoCmd.OpenTable \"Customers\""_s);
    EXPECT_EQ(error(u"Application.RunCommand 184"_s), 2046);
    // Opening the query again makes it active, in the view asked for.
    run(u"Application.DoCmd.OpenQuery \"Cities\""_s);
    EXPECT_EQ(view(), 0);
    run(u"Application.RunCommand 184"_s);
    EXPECT_EQ(view(), 2);
    // Cities was opened twice and Customers once, so two windows mean that the second OpenQuery
    // used the existing query window.
    EXPECT_EQ(windows().size(), 2);
    const struct {
        QString statement;
        int error;
    } refused[] = {
        {u"Application.RunCommand 1"_s, 438},
        {u"Application.RunCommand \"x\""_s, 13},
        {u"Application.DoCmd.OpenQuery \"Cities\", \"x\""_s, 13},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.statement.toStdString());
        EXPECT_EQ(error(c.statement), c.error);
    }
    // The view is still the 2 set before the loop, so none of the refused statements changed it.
    EXPECT_EQ(view(), 2);
}

TEST_P(ProjectObjects, SavedObjectsCarryTheirProperties)
{
    // With 8 the AllForms statement ends in error 438, so the rest of the test applies to 9 only.
    if (GetParam() == 8) {
        EXPECT_EQ(error(u"x = Application.CurrentProject.AllForms.Count"_s), 438);
        return;
    }
    // Closing with 1 as the last argument saves the new objects under their default names, which
    // the lookups below rely on.
    run(u"Set f = Application.CreateForm()\nApplication.DoCmd.Close 2, f.Name, 1\n"
        u"Set r = Application.CreateReport()\nApplication.DoCmd.Close 3, r.Name, 1"_s);
    EXPECT_EQ(eval(u"Application.CurrentProject.AllForms.Count"_s), u"1"_s);
    EXPECT_EQ(eval(u"Application.CurrentProject.AllReports(0).Name"_s), u"Report1"_s);
    EXPECT_EQ(eval(u"Application.CurrentProject.AllForms(\"form1\").IsLoaded"_s), u"False"_s);
    run(u"Application.CurrentProject.AllForms(\"Form1\").Properties.Add \"Description\", \"Clients\""_s);
    EXPECT_EQ(eval(u"Application.CurrentProject.AllForms(\"Form1\").Properties(\"Description\").Value"_s),
              u"Clients"_s);
    // Property names are compared without regard to case, so description collides with the
    // Description added above.
    EXPECT_EQ(error(u"Application.CurrentProject.AllForms(\"Form1\").Properties.Add \"description\", \"x\""_s), 2101);
    run(u"Application.CurrentProject.AllForms(\"Form1\").Properties.Remove \"Description\""_s);
    EXPECT_EQ(eval(u"Application.CurrentProject.AllForms(\"Form1\").Properties.Count"_s), u"0"_s);
    EXPECT_EQ(error(u"Application.CurrentProject.AllForms(\"Form1\").Properties.Remove \"Description\""_s), 2455);
    EXPECT_EQ(error(u"x = Application.CurrentProject.AllForms(\"Nope\").Name"_s), 2467);
    EXPECT_EQ(eval(u"Application.CurrentProject.AllMacros.Count"_s), u"0"_s);
}

INSTANTIATE_TEST_SUITE_P(Versions, ProjectObjects, ::testing::Values(9, 8),
                         [](const auto& info) { return u"Access%1"_s.arg(info.param).toStdString(); });

}  // namespace
