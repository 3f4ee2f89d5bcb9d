// The test driver through the C++ driver interfaces: the three list texts
// from a fixture, projects per parameter text, project parameters, injected
// failures and the call trace.

#include "TestDriverSession.h"

#include <com/Registration.h>
#include <com/VbErrors.h>

#include <QFile>

using namespace Qt::StringLiterals;
using namespace kxtestdrv::fixture;

namespace kxtestdrv::testing {
namespace {

using TestDriverTest = DriverSession;

// Fixture with the collections Forms and Reports. frmA sets its own version and bitmap; frmB and
// frmC set no version and hold the same value, so that their computed stamps can be compared.
QJsonObject twoCollections()
{
    QJsonObject frmA = object(u"frmA"_s, {{u"LongValue"_s, 5}});
    frmA.insert(u"version"_s, u"v1"_s);
    frmA.insert(u"bitmap"_s, 3);
    QJsonObject frmB = object(u"frmB"_s, {{u"LongValue"_s, 5}});
    // These three flags differ from those of frmC, which keeps the defaults, while the values of
    // the two stay equal.
    frmB.insert(u"selfScanning"_s, true);
    frmB.insert(u"reconstitutable"_s, true);
    frmB.insert(u"updatable"_s, false);
    QJsonObject frmC = object(u"frmC"_s, {{u"LongValue"_s, 5}});
    QJsonObject reports = collection(u"Reports"_s, {object(u"rptA"_s)});
    reports.insert(u"commands"_s, QJsonArray{command(u"&New"_s, 7, true, u"New report"_s)});
    return {{u"collections"_s, QJsonArray{collection(u"Forms"_s, {frmA, frmB, frmC}), reports}}};
}

// Loads the type library from the built plug-in and follows the Driver coclass to its interface,
// then looks up the ProgID registered for the class.
TEST_F(TestDriverTest, TypeLibraryNamesTheDriverClassAsAnIDriver)
{
    com::ComPtr<com::ITypeLib> lib;
    ASSERT_EQ(com::LoadTypeLib(TestPlatform::libraryPath(u"kxtestdrv"_s), lib.put()), com::S_OK);
    QString name;
    // Index -1 asks for the documentation of the library itself instead of one of its types.
    lib->GetDocumentation(-1, &name, nullptr, nullptr, nullptr);
    EXPECT_EQ(name, u"kxtest"_s);
    com::ComPtr<com::ITypeInfo> coclass;
    ASSERT_EQ(lib->GetTypeInfoOfGuid(com::GUID::fromString(u"{74CCF9CB-341D-4113-8072-5AC2D258A40E}"_s),
                                     coclass.put()),
              com::S_OK);
    com::HREFTYPE ref = 0;
    // Index 0 is the first interface of the coclass. The call gives only a handle, which has a
    // meaning for this type info alone, so the same coclass must resolve it.
    ASSERT_EQ(coclass->GetRefTypeOfImplType(0, &ref), com::S_OK);
    com::ComPtr<com::ITypeInfo> implemented;
    ASSERT_EQ(coclass->GetRefTypeInfo(ref, implemented.put()), com::S_OK);
    const com::TYPEATTR* attr = nullptr;
    ASSERT_EQ(implemented->GetTypeAttr(&attr), com::S_OK);
    EXPECT_EQ(attr->guid, kxdrv::IDriver::iid());
    // The attributes belong to the type info that gave them and must go back to it, after their
    // last use above.
    implemented->ReleaseTypeAttr(attr);
    QString progId;
    // The answer is the ProgID with its version number, while the session creates the driver by
    // the one without.
    ASSERT_EQ(com::ProgIDFromCLSID(com::GUID::fromString(u"{74CCF9CB-341D-4113-8072-5AC2D258A40E}"_s), &progId),
              com::S_OK);
    EXPECT_EQ(progId, u"kxtest.Driver.1"_s);
}

TEST_F(TestDriverTest, ListTextsFromTheFixture)
{
    start(twoCollections());
    const auto p = project();
    ASSERT_TRUE(p);
    EXPECT_EQ(p->EnumCollections(), u"Forms\tReports"_s);
    // Asked for in small letters although the fixture says "Forms": collection names are found
    // without regard to case.
    const auto forms = p->GetCollection(u"forms"_s);
    ASSERT_TRUE(forms);
    const QStringList lines = forms->EnumObjects().split(u"\r\n"_s);
    ASSERT_EQ(lines.size(), 3);
    // The fields are name, bitmap, version, readable, updatable, selfScanning and reconstitutable.
    // frmA sets only bitmap 3 and version v1, so the closing 1, 1, 0, 0 are the defaults.
    EXPECT_EQ(lines[0], u"frmA\t3\tv1\t1\t1\t0\t0"_s);
    const QStringList b = lines[1].split(u'\t');
    ASSERT_EQ(b.size(), 7);
    EXPECT_EQ(b[0], u"frmB"_s);
    // frmB is readable by default, not updatable, self-scanning and reconstitutable, which gives
    // 1, 0, 1, 1.
    EXPECT_EQ(b.mid(3), (QStringList{u"1"_s, u"0"_s, u"1"_s, u"1"_s}));
    // No stamp in the fixture: a hash of the content, equal for equal content.
    EXPECT_EQ(b[2].size(), 16);
    // Names and flags of frmB and frmC differ and the stamps still agree, so neither takes part in
    // the hash.
    EXPECT_EQ(lines[2].split(u'\t')[2], b[2]);
    EXPECT_EQ(p->GetCollection(u"Reports"_s)->EnumCommands(), u"&New\t7\tTrue\tNew report"_s);
    EXPECT_EQ(p->EnumCommands(), QString());
    // Names that are not in the fixture answer null, not an error.
    EXPECT_FALSE(p->GetCollection(u"Macros"_s));
    EXPECT_FALSE(forms->GetObject(u"frmZ"_s));
    ASSERT_TRUE(forms->GetObject(u"FRMA"_s));
    // The object tells its name as the fixture spells it, not as the caller asked for it.
    EXPECT_EQ(forms->GetObject(u"FRMA"_s)->Name(), u"frmA"_s);
}

// The raw texts hold what the model would not write by itself: a collection listed twice in
// different case, a command with a fifth field and a line end after the last object. They must
// come through unchanged, so that a caller's parsing can be tested with them.
TEST_F(TestDriverTest, RawListTextsAndMissingEntriesOverrideTheModel)
{
    QJsonObject forms = collection(u"Forms"_s, {object(u"frmA"_s)});
    forms.insert(u"objectsText"_s, u"frmA\t0\tv\t1\t1\t0\t0\r\n"_s);
    QJsonObject gone = collection(u"Gone"_s);
    gone.insert(u"missing"_s, true);
    QJsonObject hidden = object(u"frmHidden"_s);
    hidden.insert(u"missing"_s, true);
    QJsonObject reports = collection(u"Reports"_s, {hidden});
    start({{u"collectionsText"_s, u"Forms\tReports\tforms\t2000Sales"_s},
           {u"commandsText"_s, u"A\t0\tFalse\ta\tfifth"_s},
           {u"collections"_s, QJsonArray{forms, gone, reports}}});
    const auto p = project();
    EXPECT_EQ(p->EnumCollections(), u"Forms\tReports\tforms\t2000Sales"_s);
    EXPECT_EQ(p->EnumCommands(), u"A\t0\tFalse\ta\tfifth"_s);
    EXPECT_EQ(p->GetCollection(u"Forms"_s)->EnumObjects(), u"frmA\t0\tv\t1\t1\t0\t0\r\n"_s);
    EXPECT_FALSE(p->GetCollection(u"Gone"_s));
    const auto r = p->GetCollection(u"Reports"_s);
    // A missing object stays in the list but cannot be fetched, like one deleted between the
    // listing and the call.
    EXPECT_TRUE(r->EnumObjects().startsWith(u"frmHidden\t"_s));
    EXPECT_FALSE(r->GetObject(u"frmHidden"_s));
}

// Puts commands on the project and on one object, and none on the collection, so that valid
// indexes and the error for invalid ones show at each level.
TEST_F(TestDriverTest, CommandsAtThreeLevelsRunByIndex)
{
    QJsonObject query = object(u"qryA"_s);
    query.insert(u"commands"_s, QJsonArray{command(u"&Design"_s, 26, false, u"Open the query in design view."_s),
                                           command(u"&SQL"_s, 0, false, u"Open the query in SQL view."_s)});
    QJsonObject fixtureJson{{u"commands"_s, QJsonArray{command(u"&Compact"_s)}},
                            {u"collections"_s, QJsonArray{collection(u"Queries"_s, {query})}}};
    start(fixtureJson);
    const auto p = project();
    const auto q = p->GetCollection(u"Queries"_s);
    EXPECT_EQ(q->EnumObjectCommands(u"qryA"_s),
              u"&Design\t26\tFalse\tOpen the query in design view.\r\n&SQL\t0\tFalse\tOpen the query in SQL view."_s);
    // Drops the lines of the calls made so far, so that the trace compared at the end starts with
    // the first execution.
    fixture::clearCalls(path);
    q->ExecuteObjectCommand(u"qryA"_s, 1);
    p->ExecuteCommand(0);
    // qryA has two commands, 0 and 1, so index 2 is the first one past the end. The collection
    // below has none, so there even index 0 raises error 9.
    EXPECT_EQ(errorOf([&] { q->ExecuteObjectCommand(u"qryA"_s, 2); }), com::vbErrorHResult(9));
    EXPECT_EQ(errorOf([&] { q->ExecuteCommand(0); }), com::vbErrorHResult(9));
    // The two calls with a bad index appear without an error mark, because the line is written on
    // entry, before the index is checked.
    EXPECT_EQ(calls(), (QStringList{u"ExecuteObjectCommand\tQueries\tqryA\t1"_s, u"ExecuteCommand\t0"_s,
                                    u"ExecuteObjectCommand\tQueries\tqryA\t2"_s, u"ExecuteCommand\tQueries\t0"_s}));
}

TEST_F(TestDriverTest, OneProjectPerParameterTextWithoutRegardToCase)
{
    start(twoCollections());
    const QString text = fixture::parameters(path);
    const auto first = driver->GetProject(u"Project1"_s, text);
    // Both the name and the case of the text differ from the first call, and the same project
    // comes back: the text alone decides, and the name counts only when the project is created.
    const auto again = driver->GetProject(u"Other"_s, text.toUpper());
    EXPECT_EQ(first.get(), again.get());
    // Another driver keeps projects of its own.
    const auto other = createDriver()->GetProject(u"Project1"_s, text);
    EXPECT_NE(first.get(), other.get());
}

// Tells the null answer apart from the errors: an unavailable project gives null, a fixture file
// that is not there error 53, and an empty text or unreadable JSON error 5.
TEST_F(TestDriverTest, GetProjectAnswersNothingOrFailsAsTheFixtureSays)
{
    start({{u"projectAvailable"_s, false}});
    EXPECT_FALSE(project());
    // The added letter names a file that was never written.
    EXPECT_EQ(errorOf([&] { driver->GetProject(u"P"_s, fixture::parameters(path + u"x"_s)); }),
              com::vbErrorHResult(53));
    EXPECT_EQ(errorOf([&] { driver->GetProject(u"P"_s, QString()); }), com::vbErrorHResult(5));
    QFile bad(path);
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("{ not json");
    bad.close();
    // A new driver holds no project yet, so it has to read the damaged file.
    EXPECT_EQ(errorOf([&] { createDriver()->GetProject(u"P"_s, fixture::parameters(path)); }),
              com::vbErrorHResult(5));
}

// The fixture's "parameters" entry decides what GetProjectParameters returns and writes to its
// three outputs; what the entry leaves out takes a default, as the first case shows.
TEST_F(TestDriverTest, ProjectParametersFromTheFixture)
{
    struct Case {
        const char* name;
        QJsonObject answer;
        bool result;
        QString parameters, description, defaultName;
    };
    const QString named = fixture::parameters(u"/elsewhere/db.json"_s);
    const Case cases[] = {
        {"defaults", {}, true, fixture::parameters(path), path, u"project"_s},
        {"answer", {{u"parameters"_s, named}, {u"description"_s, u"Server:db"_s}, {u"defaultName"_s, u"db"_s}}, true,
         named, u"Server:db"_s, u"db"_s},
        // Cancelled, yet the outputs changed: the caller must ignore them.
        {"cancelled", {{u"result"_s, false}, {u"description"_s, u"changed"_s}}, false, fixture::parameters(path),
         u"changed"_s, u"project"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start({{u"parameters"_s, c.answer}});
        // The parameters go in empty and so name no fixture; the driver finds it through this
        // setting.
        platform.setNewProjectFixture(path);
        QString parameters, description, defaultName;
        EXPECT_EQ(driver->GetProjectParameters(parameters, description, defaultName), c.result);
        EXPECT_EQ(parameters, c.parameters);
        EXPECT_EQ(description, c.description);
        EXPECT_EQ(defaultName, c.defaultName);
    }
    // An existing project's text names its fixture; without any fixture the
    // driver cancels.
    start({});
    QString existing = fixture::parameters(path), description, defaultName;
    EXPECT_TRUE(driver->GetProjectParameters(existing, description, defaultName));
    EXPECT_EQ(existing, fixture::parameters(path));
    // With the setting cleared and an empty text passed in, no fixture is left to answer from, and
    // the result is false.
    platform.setNewProjectFixture(QString());
    QString none;
    EXPECT_FALSE(driver->GetProjectParameters(none, description, defaultName));
}

TEST_F(TestDriverTest, InjectedFailuresMatchMemberNamesAndCount)
{
    // The added object name limits this failure to frmA. It has no count, so it strikes every
    // time.
    QJsonObject onlyFrmA = failure(u"GetObject"_s, -2147024891, u"Access denied."_s);
    onlyFrmA.insert(u"object"_s, u"frmA"_s);
    QJsonObject fixtureJson = twoCollections();
    // The last argument is how often a failure strikes: GetProject fails twice, EnumObjects once.
    // The member is written in small letters on purpose, to show that its case does not matter.
    fixtureJson.insert(u"failures"_s, QJsonArray{failure(u"GetProject"_s, 1234, u"No host."_s, 2),
                                                 failure(u"enumobjects"_s, 99, u"Once."_s, 1), onlyFrmA});
    start(fixtureJson);
    // GetProject fails twice with its number and text, then answers.
    for (int i = 0; i < 2; ++i) {
        try {
            project();
            ADD_FAILURE() << "GetProject did not fail";
        } catch (const com::Error& e) {
            EXPECT_EQ(e.number(), 1234);
            EXPECT_EQ(e.description(), u"No host."_s);
        }
    }
    // The two failures are used up, so the third call gets through.
    const auto p = project();
    ASSERT_TRUE(p);
    const auto forms = p->GetCollection(u"Forms"_s);
    // The first call uses up the single failure and the next one lists the objects.
    EXPECT_EQ(errorOf([&] { forms->EnumObjects(); }), 99);
    EXPECT_FALSE(forms->EnumObjects().isEmpty());
    // Object names match without regard to case as well: FRMA and frmA both fail, while frmB is
    // answered.
    EXPECT_EQ(errorOf([&] { forms->GetObject(u"FRMA"_s); }), -2147024891);
    EXPECT_EQ(errorOf([&] { forms->GetObject(u"frmA"_s); }), -2147024891);
    EXPECT_TRUE(forms->GetObject(u"frmB"_s));
    // The counts live in memory: the fixture keeps what it said.
    EXPECT_EQ(fixture::read(path).value(u"failures"_s).toArray().at(0).toObject().value(u"times"_s).toInt(), 2);
}

// A driver can have a fixture of its own, apart from those of its projects, for failures and a
// trace of members that run before there is any project.
TEST_F(TestDriverTest, DriverFixtureFailsTheDriversOwnMembers)
{
    const QString driverPath = QDir(platform.root()).filePath(u"driver.json"_s);
    fixture::write(driverPath, {{u"failures"_s, QJsonArray{failure(u"Initialize"_s, 77, u"No host."_s, 1)}}});
    platform.setDriverFixture(driverPath);
    fixture::write(path, {});
    // Created by hand, because createDriver calls Initialize itself and the injected error would
    // leave it before the test could expect it.
    auto d = com::createObject(u"kxtest.Driver"_s).as<kxdrv::IDriver>();
    com::ComPtr<com::IDispatch> log;
    EXPECT_EQ(errorOf([&] { d->Initialize(1, log); }), 77);
    d->Initialize(1, log);
    d->GetProject(u"P"_s, fixture::parameters(path));
    d->ShutDown();
    // A failed call is traced with "!" and its error number as a last field; the second Initialize
    // succeeds and has none.
    EXPECT_EQ(fixture::calls(driverPath),
              (QStringList{u"Initialize\t!77"_s, u"Initialize"_s, u"GetProject\tP\t"_s + fixture::parameters(path),
                           u"ShutDown"_s}));
    // The project's fixture sees its GetProject and the ShutDown.
    EXPECT_EQ(calls(), (QStringList{u"GetProject\tP\t"_s + fixture::parameters(path), u"ShutDown"_s}));
}

// Compares the whole trace in order, so an extra, lost or misplaced line fails the test. In an
// object's line the member comes first, then the collection, the object and the arguments: SetMode
// to read mode gives SetMode, Forms, frmA, 1.
TEST_F(TestDriverTest, TraceFollowsTheCallsOfASearchPass)
{
    start(twoCollections());
    const auto p = project(u"Sales"_s);
    p->ResetActivationFlags();
    EXPECT_FALSE(p->EnumCollections().isEmpty());
    const auto forms = p->GetCollection(u"Forms"_s);
    forms->EnumObjects();
    auto o = forms->GetObject(u"frmA"_s);
    o->SetMode(kxdrv::kxModeRead);
    o->SetMode(kxdrv::kxModeIdle);
    o->Dispose();
    p->Deactivate();
    const QString text = fixture::parameters(path);
    EXPECT_EQ(calls(), (QStringList{u"GetProject\tSales\t"_s + text, u"ResetActivationFlags"_s, u"EnumCollections"_s,
                                    u"GetCollection\tForms"_s, u"EnumObjects\tForms"_s, u"GetObject\tForms\tfrmA"_s,
                                    u"SetMode\tForms\tfrmA\t1"_s, u"SetMode\tForms\tfrmA\t0"_s,
                                    u"Dispose\tForms\tfrmA"_s, u"Deactivate"_s}));
    // A disposed object refuses further calls, and says so in the trace.
    EXPECT_EQ(errorOf([&] { o->Dispose(); }), com::E_UNEXPECTED);
    // The refused call is traced before its error is thrown, so it is the last line, with the
    // error number after the mark.
    EXPECT_EQ(calls().last(), u"Dispose\tForms\tfrmA\t!%1"_s.arg(com::E_UNEXPECTED));
}

TEST_F(TestDriverTest, TracingCanBeSwitchedOff)
{
    QJsonObject fixtureJson = twoCollections();
    fixtureJson.insert(u"traceCalls"_s, false);
    start(fixtureJson);
    project()->EnumCollections();
    // The trace is kept beside the fixture, under its path with ".calls" added. GetProject and
    // EnumCollections have both run by now, and neither may have created it.
    EXPECT_FALSE(QFile::exists(path + u".calls"_s));
}

TEST_F(TestDriverTest, UpdateNameRenamesTheProject)
{
    start(twoCollections());
    const auto p = project(u"Old"_s);
    p->UpdateName(u"New"_s);
    // The rename is checked by its trace line, which carries the new name as the argument; the
    // name the project keeps is not read here.
    EXPECT_EQ(calls().last(), u"UpdateName\tNew"_s);
}

}  // namespace
}  // namespace kxtestdrv::testing
