// The Access 97 build's problems and its one solution: tasks and texts, the
// diagnostic line, the problem log's copy through the parameters, and
// repeats of one task as occurrences of one entry.

#include "Ac80Support.h"

#include <errors/Utility.h>

#include <zkhandler.h>

using namespace ac80test;
using namespace kxac80;

namespace {

// Builds the build's three problems with fixed values and checks the same texts by several routes:
// asked of the problem directly, asked of a copy filled from its parameters, and read from the
// problem log and its saved file. The helpers below return a new, initialised problem on each
// call, so two calls give two objects with an equal task.
class ProblemsTest : public Ac80Test {
protected:
    // Diagnostic mode is set through a static call and outlasts the test object. Resetting it in
    // the destructor also covers a test that stops early, so the plain descriptions expected
    // elsewhere stay valid.
    ~ProblemsTest() override { kxlib::Utility::SetDiagnosticMode(false); }
};

com::ComPtr<kxlib::IProblem> requirements()
{
    auto p = com::make<prbVerifySystemRequirements>();
    p->Initialize();
    return p.as<kxlib::IProblem>();
}
com::ComPtr<kxlib::IProblem> addReference()
{
    auto p = com::make<prbAddReference>();
    // The number 48 shows up only in the diagnostic wording; the ordinary description carries just
    // the error text.
    p->Initialize(u"/opt/kestrix/kxac8040.mde"_s, 48, u"Error in loading DLL"_s);
    return p.as<kxlib::IProblem>();
}
com::ComPtr<kxlib::IProblem> verifyReference(const QString& database)
{
    auto p = com::make<prbVerifyReference>();
    // The two passwords are distinctive words so that a later test can search for them in the log.
    // Of these arguments, only the database reaches the task and description compared below.
    p->Initialize(database, u"db-secret"_s, u"/w/system.mdw"_s, u"fred"_s, u"user-secret"_s, u"C:\\old\\lib.mda"_s,
                  u"{00000000-0000-0000-0000-000000000001}"_s);
    return p.as<kxlib::IProblem>();
}

}  // namespace

TEST_F(ProblemsTest, TasksAndDescriptions)
{
    // AddReference keeps the whole path in its task, but VerifyReference keeps only the file name:
    // C:\data\Orders.mdb and a bare Orders.mdb both give VerifyReference('Orders.mdb'). The
    // descriptions show the path as it was given, which is why both forms are listed.
    const struct {
        com::ComPtr<kxlib::IProblem> problem;
        QString task;
        QString description;
    } cases[] = {
        {requirements(), u"VerifySystemRequirements('kxac80')"_s,
         u"Microsoft Access 97 is required. Kestrix inspects the objects in an Access 97 database through direct "
         "interaction with the Access 97 application program. Without Microsoft Access 97, Kestrix cannot inspect "
         "your database."_s},
        {addReference(), u"AddReference('/opt/kestrix/kxac8040.mde')"_s,
         u"Couldn't add a reference to file '/opt/kestrix/kxac8040.mde'. Error in loading DLL"_s},
        {verifyReference(u"C:\\data\\Orders.mdb"_s), u"VerifyReference('Orders.mdb')"_s,
         u"The Access database 'C:\\data\\Orders.mdb' contains one or more broken references. The referenced file "
         "has apparently been moved, renamed, or deleted, or it has been recompiled with a different TypeLibID "
         "(GUID). The database cannot be activated until the broken reference is updated or deleted."_s},
        {verifyReference(u"Orders.mdb"_s), u"VerifyReference('Orders.mdb')"_s,
         u"The Access database 'Orders.mdb' contains one or more broken references. The referenced file has "
         "apparently been moved, renamed, or deleted, or it has been recompiled with a different TypeLibID (GUID). "
         "The database cannot be activated until the broken reference is updated or deleted."_s},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.problem->Task(), c.task);
        EXPECT_EQ(c.problem->Description(), c.description);
    }
}

TEST_F(ProblemsTest, TheDiagnosticLineShowsOnlyInDiagnosticMode)
{
    // The mode is switched on before the description is asked for. The error text then moves from
    // the end of the first sentence to a line of its own, together with the method that failed and
    // number 48.
    kxlib::Utility::SetDiagnosticMode(true);
    EXPECT_EQ(addReference()->Description(),
              u"Couldn't add a reference to file '/opt/kestrix/kxac8040.mde'.\r\nApplication.AddReference reported "
              "run-time error 48: Error in loading DLL"_s);
}

TEST_F(ProblemsTest, ACopyThroughTheParametersSaysTheSame)
{
    for (const auto& problem : {requirements(), addReference(), verifyReference(u"/d/Orders.mdb"_s)}) {
        QStringList parameters;
        problem->GetParameters(parameters);
        // The class to create is derived from the task: AddReference('/opt/...') is cut at the
        // first '(' to AddReference, and with the prefix gives kxac80.prbAddReference. A problem
        // whose task does not begin with its class name less prb would not be found this way.
        const auto copy = com::createObject(u"kxac80."_s + problem->Task().section(u'(', 0, 0).prepend(u"prb"_s));
        const auto p = copy.as<kxlib::IProblem>();
        ASSERT_TRUE(p);
        // Takes the place of Initialize() on the copy, so the parameter list has to carry
        // everything that the task and the description are built from.
        p->SetParameters(parameters);
        EXPECT_EQ(p->Task(), problem->Task());
        EXPECT_EQ(p->Description(), problem->Description());
    }
}

TEST_F(ProblemsTest, RequirementsTwiceAreOneEntryWithTheOneSolution)
{
    bool retry = false;
    // The two calls log two separate objects. They end up as one entry with two occurrences, so
    // entries are matched by what the problem says and not by object identity.
    zkhandler::LogProblem(requirements().get(), u"kxac80"_s, u"Utility"_s, u"VerifySystemRequirements"_s, false, retry);
    zkhandler::LogProblem(requirements().get(), u"kxac80"_s, u"Utility"_s, u"VerifySystemRequirements"_s, false, retry);
    const auto log = driverkit::ModuleState::current().problemLog();
    ASSERT_EQ(log->Count(), 1);
    const auto entry = log->Item(Variant::i4(0));
    EXPECT_EQ(entry->OccurrenceCount(), 2);
    ASSERT_EQ(entry->SolutionCount(), 1);
    EXPECT_EQ(entry->SolutionName(0), u"Install Access 97"_s);
    EXPECT_EQ(entry->SolutionDescription(0),
              u"Install a copy of Microsoft Access 97 on this computer. Only the core Microsoft Access files are "
              "required by Kestrix. If you wish to conserve disk space, you can omit the help files, data converters, "
              "and all other optional features."_s);
    // The solution is advice for the user: it reports that it cannot be carried out, and asking
    // for it all the same returns false and raises no error.
    EXPECT_FALSE(vb::CBool(entry->CanImplementSolution(0)));
    EXPECT_FALSE(entry->ImplementSolution(0));
}

TEST_F(ProblemsTest, TheReferencePasswordsReachNoTextNorTheSavedLog)
{
    bool retry = false;
    zkhandler::LogProblem(verifyReference(u"/d/Orders.mdb"_s).get(), u"kxac80"_s, u"Project"_s,
                          u"AddMDEReference"_s, false, retry);
    const auto log = driverkit::ModuleState::current().problemLog();
    const QString saved = path(u"log.htm"_s);
    // Saved to a real file and read back as raw bytes, so that a password would be found in markup
    // as well as in visible text.
    log->SaveAs(saved);
    QFile file(saved);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray html = file.readAll();
    // Shows first that the problem did reach the file; in an empty or unrelated log the searches
    // for the passwords would pass without proving anything.
    EXPECT_TRUE(html.contains("Orders.mdb"));
    for (const char* secret : {"db-secret", "user-secret"}) {
        EXPECT_FALSE(html.contains(secret)) << secret;
        // The log's own text is searched besides the file, as the two are separate ways out for
        // the same problem.
        EXPECT_FALSE(log->Text().contains(QLatin1String(secret))) << secret;
    }
}
