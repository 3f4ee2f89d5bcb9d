// The driver's connection problems: tasks, descriptions with and without
// diagnostic mode, and the parameter array the problem log copies them by.
#include "BuildCases.h"

#include <ModuleState.h>
#include <Problems.h>

#include <errors/Utility.h>
#include <errors/tests/ErrorsFixture.h>

#include <com/VbErrors.h>

using namespace Qt::StringLiterals;
using namespace kxsq70;

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// The object library's error fixture, with the driver's error module bound
// back to the driver, as the plug-in binds it at load.
class ProblemsTest : public kxtest::ErrorsTest {
protected:
    void SetUp() override
    {
        ErrorsTest::SetUp();
        zkhandler::BindComponent(ModuleState::errorModuleBinding());
    }
};

com::ComPtr<kxlib::IProblem> verify()
{
    auto p = com::make<prbVerifySystemRequirements>();
    p->Initialize(-32767, u"Data source name not found"_s);
    return p.as<kxlib::IProblem>();
}
com::ComPtr<kxlib::IProblem> openConnection(const QString& server)
{
    auto p = com::make<prbOpenConnection>();
    p->Initialize(u"Shop"_s, server, 18456, u"Login failed for user 'fred'."_s);
    return p.as<kxlib::IProblem>();
}
com::ComPtr<kxlib::IProblem> openDatabase(const QString& database)
{
    auto p = com::make<prbOpenDatabase>();
    p->Initialize(u"Shop"_s, u"prod"_s, database, 911, u"Could not locate entry in sysdatabases."_s);
    return p.as<kxlib::IProblem>();
}
com::ComPtr<kxlib::IProblem> slow(int32_t elapsed)
{
    auto p = com::make<prbSlowConnection>();
    p->Initialize(u"Shop"_s, u"prod-2\\east"_s, elapsed);
    return p.as<kxlib::IProblem>();
}

// The server version the build's texts name: "7.0", or "6.5".
const QString kVersion = k65 ? u"6.5"_s : u"7.0"_s;
const QString kProject = kxsq70test::projectName();
using kxsq70test::delimited;

const QString kVerifyText =
    u"The Microsoft ODBC 3.0 is not installed on this computer or is not working properly. Kestrix uses ODBC 3.0 "
    "to inspect the objects in SQL Server "_s + kVersion + u" databases. ODBC 3.0 is distributed as part of the Microsoft Data "
    "Access Components (MDAC) library. A copy of this library is included on the Kestrix CD-ROM for your "
    "convenience. To obtain the most up-to-date version of MDAC, please visit Microsoft's MDAC web site at "_s;

}  // namespace

TEST_F(ProblemsTest, TasksNameTheServerAndDatabaseAsTSqlWritesThem)
{
    const struct {
        com::ComPtr<kxlib::IProblem> problem;
        QString task;
    } cases[] = {
        {verify(), k65 ? u"CheckSystemRequirements(kxsq65.dll)"_s : u"VerifySystemRequirements(kxsq70.dll)"_s},
        {openConnection(u"prod"_s), u"OpenConnection(prod)"_s},
        {openConnection(u"prod-2\\east"_s), u"OpenConnection("_s + delimited(u"prod-2\\east"_s) + u')'},
        {openDatabase(u"Orders"_s), u"OpenDatabase(prod.Orders)"_s},
        {openDatabase(u"Order Details"_s), u"OpenDatabase(prod."_s + delimited(u"Order Details"_s) + u')'},
        {openDatabase(QString()), u"OpenDatabase(prod.)"_s},
        {slow(3999), u"SlowConnection("_s + delimited(u"prod-2\\east"_s) + u')'},
    };
    for (const auto& c : cases) EXPECT_EQ(c.problem->Task(), c.task);
}

TEST_F(ProblemsTest, DescriptionsWithAndWithoutDiagnosticMode)
{
    const QString slowText =
        u"Attempting to open an ODBC connection to server 'prod-2\\east' referenced by project 'Shop' required more "
        "than %1 seconds. This may be normal for your network, but it may also be the result of low network "
        "bandwidth, low server bandwidth, or a domain name resolution problem in your network environment.\r\n"
        "Under some network configurations a client login may fail to time out if the server is offline. For more "
        "information, refer to Microsoft KnowledgeBase article Q176257."_s;
    for (bool diagnostic : {false, true}) {
        kxlib::Utility::SetDiagnosticMode(diagnostic);
        SCOPED_TRACE(diagnostic);
        const QString site = QString::fromUtf16(kBuild.dataAccessSite);
        EXPECT_EQ(verify()->Description(),
                  kVerifyText + site + u'.' +
                      (diagnostic ? u"\r\nThe SQL Server "_s + kVersion +
                                        u" Driver returned run-time error -32767: Data source name not found"_s
                                  : QString()));
        EXPECT_EQ(openConnection(u"prod"_s)->Description(),
                  u"Couldn't open an ODBC connection to server 'prod' referenced by project 'Shop'.\r\n"
                  "Login failed for user 'fred'."_s)
            << "the server's message shows in either mode";
        EXPECT_EQ(openDatabase(u"Order Details"_s)->Description(),
                  u"Couldn't open database 'Order Details' on server 'prod'."_s +
                      (diagnostic ? u"\r\nThe SQL Server "_s + kVersion +
                                        u" Driver returned run-time error 911: Could not locate entry in sysdatabases."_s
                                  : QString()));
        EXPECT_EQ(slow(3999)->Description(), slowText.arg(3));
        EXPECT_EQ(slow(61000)->Description(), slowText.arg(61));
    }
    EXPECT_FALSE(verify()->Solutions()) << "none offers solutions";
}

// The problem log copies a problem into a new object of its class through
// the parameter array: element 0 empty, then the state in order.
TEST_F(ProblemsTest, ParametersCarryTheWholeState)
{
    const struct {
        com::ComPtr<kxlib::IProblem> original, fresh;
        QStringList parameters;
    } cases[] = {
        {verify(), com::make<prbVerifySystemRequirements>().as<kxlib::IProblem>(),
         {QString(), u"-32767"_s, u"Data source name not found"_s}},
        {openConnection(u"prod"_s), com::make<prbOpenConnection>().as<kxlib::IProblem>(),
         {QString(), u"Shop"_s, u"prod"_s, u"18456"_s, u"Login failed for user 'fred'."_s}},
        {openDatabase(u"Orders"_s), com::make<prbOpenDatabase>().as<kxlib::IProblem>(),
         {QString(), u"Shop"_s, u"prod"_s, u"Orders"_s, u"911"_s, u"Could not locate entry in sysdatabases."_s}},
        {slow(3999), com::make<prbSlowConnection>().as<kxlib::IProblem>(),
         {QString(), u"Shop"_s, u"prod-2\\east"_s, u"3999"_s}},
    };
    kxlib::Utility::SetDiagnosticMode(true);
    for (const auto& c : cases) {
        QStringList p;
        c.original->GetParameters(p);
        EXPECT_EQ(p, c.parameters);
        c.fresh->SetParameters(p);
        EXPECT_EQ(c.fresh->Task(), c.original->Task());
        EXPECT_EQ(c.fresh->Description(), c.original->Description());
    }
}

TEST_F(ProblemsTest, ABadParameterArrayChangesNothing)
{
    auto problem = openDatabase(u"Orders"_s);
    const struct {
        QStringList parameters;
        com::HRESULT error;
    } cases[] = {
        {{QString(), u"A"_s, u"B"_s, u"C"_s, u"12"_s}, com::vbErrorHResult(9)},
        {{QString(), u"A"_s, u"B"_s, u"C"_s, u"twelve"_s, u"E"_s}, com::vbErrorHResult(13)},
        {{}, com::vbErrorHResult(9)},
    };
    for (const auto& c : cases) {
        try {
            problem->SetParameters(c.parameters);
            ADD_FAILURE() << "no error";
        } catch (const com::Error& e) {
            EXPECT_EQ(e.number(), c.error);
            EXPECT_TRUE(e.description().contains(kProject + u".prbOpenDatabase.IProblem_SetParameters"_s))
                << e.description().toStdString();
        }
        EXPECT_EQ(problem->Task(), u"OpenDatabase(prod.Orders)"_s) << "the old state stays whole";
    }
}

// The system-requirements problem is registered under its class name in
// both builds; the 6.5 build's members name it ErrCheckSystemRequirements
// to the error module.
TEST_F(ProblemsTest, TheRequirementsProblemsContextName)
{
    bool registered = false;
    for (const com::ClassEntry& e : classTable())
        registered |= QLatin1String(e.progId) == kProject + u".prbVerifySystemRequirements"_s;
    EXPECT_TRUE(registered);
    try {
        verify()->SetParameters({});
        ADD_FAILURE() << "no error";
    } catch (const com::Error& e) {
        const QString context = k65 ? u".ErrCheckSystemRequirements."_s : u".prbVerifySystemRequirements."_s;
        EXPECT_TRUE(e.description().contains(kProject + context + u"IProblem_SetParameters"_s))
            << e.description().toStdString();
    }
}
