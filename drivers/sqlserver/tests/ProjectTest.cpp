// The driver's projects: one per parameter text, the lazy connection and
// its problems, the activation states, the collections and the change
// scripts run as one transaction.
#include "ServerFixture.h"

#include <Driver.h>
#include <Project.h>

#include <support/DataString.h>
#include <ui/Metrics.h>

using namespace Qt::StringLiterals;

namespace {

struct Item {
    QString name;
    QString value;
};

// A parameter text as the parameters dialog writes it (the password
// enciphered).
QString parameters(std::initializer_list<Item> items)
{
    const auto data = com::make<zkcom::DataString>();
    for (const auto& i : items) data->SetValue(i.name, i.value, i.name == u"Password"_s);
    return data->Text();
}

QString trustedTo(const QString& database, const QString& server = u"Alpha"_s)
{
    return parameters({{u"Server"_s, server},
                       {u"TrustedConnection"_s, u"Yes"_s},
                       {u"LoginTimeout"_s, u"15"_s},
                       {u"Database"_s, database}});
}

class SqlProjectTest : public kxsq70test::ServerTest {
protected:
    void SetUp() override
    {
        ServerTest::SetUp();
        com::ComPtr<com::IDispatch> given(log.get());
        driver->Initialize(0, given);
        run("CREATE DATABASE Shop\r\nGO\r\nEXEC sp_addlogin 'fred', 'p;w}x'\r\nGO\r\nUSE Shop\r\nEXEC sp_adduser 'fred'\r\n");
    }
    void TearDown() override
    {
        driver->ShutDown();
        ServerTest::TearDown();
    }

    com::ComPtr<kxsq70::Project> project(const QString& text, const QString& name = u"Shop"_s)
    {
        const auto p = driver->GetProject(name, text);
        return com::ComPtr<kxsq70::Project>(static_cast<kxsq70::Project*>(p.get()));
    }
    QStringList tasks()
    {
        QStringList out;
        for (int32_t i = 0; i < log->Count(); ++i) out << log->Item(com::Variant::i4(i))->Problem()->Task();
        return out;
    }
    int occurrences(int32_t i) { return log->Item(com::Variant::i4(i))->OccurrenceCount(); }
    QString description(int32_t i) { return log->Item(com::Variant::i4(i))->Problem()->Description(); }

    com::ComPtr<kxsq70::Driver> driver = com::make<kxsq70::Driver>();
};

TEST_F(SqlProjectTest, OneProjectPerParameterTextWhateverItsCase)
{
    const QString text = trustedTo(u"Shop"_s);
    const auto first = project(text, u"First"_s);
    const auto second = project(text.toUpper(), u"Second"_s);
    EXPECT_EQ(first.get(), second.get());
    EXPECT_EQ(first->ProjectName(), u"First"_s);
    EXPECT_NE(project(trustedTo(u"master"_s)).get(), first.get());
}

TEST_F(SqlProjectTest, ATextWithoutANumericLoginTimeoutMakesNoProject)
{
    const QString missing = parameters({{u"Server"_s, u"Alpha"_s}, {u"Database"_s, u"Shop"_s}});
    const QString word = parameters({{u"Server"_s, u"Alpha"_s}, {u"LoginTimeout"_s, u"soon"_s}});
    for (const QString& text : {missing, word}) {
        try {
            driver->GetProject(u"P"_s, text);
            ADD_FAILURE() << "a project was made of " << text.toStdString();
        } catch (const com::Error& e) {
            EXPECT_EQ(e.number(), com::vbError(13).number()) << e.description().toStdString();
            EXPECT_TRUE(e.description().contains(kxsq70test::projectName() + u".Driver.IDriver_GetProject"_s)) << e.description().toStdString();
        }
    }
    // The corrected text makes its project, and the refused ones left nothing behind.
    EXPECT_TRUE(project(trustedTo(u"Shop"_s)));
    EXPECT_THROW(driver->GetProject(u"P"_s, missing), com::Error);
}

// How the parameter text becomes the connection string: a trusted
// connection unless "No" in any case, the login and password in both.
TEST_F(SqlProjectTest, TheConnectionStringFollowsTheParameters)
{
    struct Case {
        const char* trusted;  // nullptr: no such key
        const char* login;
        const char* password;
        const char* expected;
    } cases[] = {
        {nullptr, "", "", "DRIVER=SQL Server;SERVER=Alpha;UID=;PWD=;Trusted_Connection=Yes"},
        {"Yes", "sa", "x", "DRIVER=SQL Server;SERVER=Alpha;UID=sa;PWD=x;Trusted_Connection=Yes"},
        {"nO", "fred", "p;w}x", "DRIVER=SQL Server;SERVER=Alpha;UID=fred;PWD={p;w}}x};Trusted_Connection=No"},
    };
    for (const auto& c : cases) {
        QList<Item> items{{u"Server"_s, u"Alpha"_s}, {u"Login"_s, QString::fromLatin1(c.login)},
                          {u"Password"_s, QString::fromLatin1(c.password)}, {u"LoginTimeout"_s, u"15"_s},
                          {u"Database"_s, u"Shop"_s}};
        const auto data = com::make<zkcom::DataString>();
        for (const auto& i : items) data->SetValue(i.name, i.value, i.name == u"Password"_s);
        if (c.trusted) data->SetValue(u"TrustedConnection"_s, QString::fromLatin1(c.trusted), false);
        const auto p = project(data->Text());
        const auto connection = p->Connection();
        ASSERT_TRUE(connection) << c.expected << ": " << tasks().join(u", "_s).toStdString();
        EXPECT_EQ(connection->ConnectionString(), QString::fromLatin1(c.expected));
    }
    EXPECT_EQ(log->Count(), 0);
}

// A value that could end its item or open a braced one goes in braces, so
// no server, login or password adds an item of its own.
TEST_F(SqlProjectTest, ConnectionValuesCannotAddItems)
{
    struct Case {
        const char* value;
        const char* written;
    } cases[] = {
        {"Alpha", "Alpha"},
        {"", ""},
        {"a;DATABASE=master", "{a;DATABASE=master}"},
        {"{x", "{{x}"},
        {"x}", "{x}}}"},
        {" lead", "{ lead}"},
        {"trail ", "{trail }"},
        {"in side", "in side"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(kxsq70::Project::ConnectionValue(QString::fromLatin1(c.value)), QString::fromLatin1(c.written)) << c.value;
    // A server name carrying an item of its own names no server at all.
    const auto p = project(trustedTo(u"Shop"_s, u"Nowhere;SERVER=Alpha"_s));
    EXPECT_FALSE(p->Connection());
    EXPECT_EQ(tasks(), QStringList{u"OpenConnection("_s + kxsq70test::delimited(u"Nowhere;SERVER=Alpha"_s) + u')'});
}

TEST_F(SqlProjectTest, AFailedConnectIsLoggedOncePerActivationAndNeverHoldsThePassword)
{
    const QString text = parameters({{u"Server"_s, u"Alpha"_s},
                                     {u"TrustedConnection"_s, u"No"_s},
                                     {u"Login"_s, u"fred"_s},
                                     {u"Password"_s, u"Wrong-Secret"_s},
                                     {u"LoginTimeout"_s, u"15"_s},
                                     {u"Database"_s, u"Shop"_s}});
    const auto p = project(text);
    EXPECT_FALSE(p->Connection());
    EXPECT_TRUE(p->ConnectionAttempted());
    EXPECT_FALSE(p->Connection());
    ASSERT_EQ(tasks(), QStringList{u"OpenConnection(Alpha)"_s});
    EXPECT_EQ(occurrences(0), 1);
    EXPECT_FALSE(description(0).contains(u"Wrong-Secret"_s)) << description(0).toStdString();
    // The collections answer with nothing and no further problem.
    EXPECT_EQ(p->GetCollection(u"Tables"_s)->EnumObjects(), QString());
    EXPECT_FALSE(p->GetCollection(u"Views"_s)->GetObject(u"dbo.Sales"_s));
    EXPECT_EQ(occurrences(0), 1);
    // Deactivate leaves a failed project failed; a new activation tries again.
    p->Deactivate();
    EXPECT_FALSE(p->Connection());
    EXPECT_EQ(occurrences(0), 1);
    p->ResetActivationFlags();
    EXPECT_FALSE(p->Connection());
    EXPECT_EQ(occurrences(0), 2);
}

// The connect is timed on the system tick count: slower than 3000 ms logs a
// slow connection before anything else, whether the connect worked or not.
TEST_F(SqlProjectTest, ASlowConnectIsLoggedBeforeItsFailure)
{
    struct Case {
        int64_t elapsed;
        const char* server;
        QStringList tasks;  // in the log's order
        const char* last;   // the one logged last
    } cases[] = {
        {3500, "Nowhere", {u"OpenConnection(Nowhere)"_s, u"SlowConnection(Nowhere)"_s}, "OpenConnection(Nowhere)"},
        {3500, "Alpha", {u"SlowConnection(Alpha)"_s}, "SlowConnection(Alpha)"},
        {3000, "Alpha", {}, nullptr},
        {3001, "Alpha", {u"SlowConnection(Alpha)"_s}, "SlowConnection(Alpha)"},
    };
    for (const auto& c : cases) {
        log->Clear();
        int64_t calls = 0;
        ui::ScopedTickSource clock([&] { return 1000 + c.elapsed * (calls++ > 0 ? 1 : 0); });
        // A project of its own per case: the login timeout tells them apart.
        const auto p = project(parameters({{u"Server"_s, QString::fromLatin1(c.server)},
                                           {u"LoginTimeout"_s, QString::number(c.elapsed)},
                                           {u"Database"_s, u"Shop"_s}}));
        EXPECT_EQ(bool(p->Connection()), QString::fromLatin1(c.server) == u"Alpha"_s) << c.server << c.elapsed;
        EXPECT_EQ(tasks(), c.tasks) << c.server << c.elapsed;
        if (c.last) {
            EXPECT_EQ(log->LastProblem()->Problem()->Task(), QString::fromLatin1(c.last));
        }
        EXPECT_EQ(calls, 2);
    }
    // The slow connection names the time it took.
    log->Clear();
    ui::ScopedTickSource clock([n = 0]() mutable { return n++ ? int64_t(4242) : int64_t(0); });
    project(parameters({{u"Server"_s, u"Alpha"_s}, {u"LoginTimeout"_s, u"16"_s}, {u"Database"_s, u"Shop"_s}}))->Connection();
    ASSERT_EQ(log->Count(), 1);
    QStringList fields;
    log->Item(com::Variant::i4(0))->Problem()->GetParameters(fields);
    EXPECT_TRUE(fields.contains(u"4242"_s)) << fields.join(u", "_s).toStdString();
}

TEST_F(SqlProjectTest, ADatabaseThatCannotBeEnteredLeavesNoConnection)
{
    for (const QString& database : {QString(), u"Nothing"_s}) {
        log->Clear();
        const auto p = project(trustedTo(database));
        EXPECT_FALSE(p->Connection());
        ASSERT_EQ(log->Count(), 1) << database.toStdString();
        EXPECT_TRUE(tasks().at(0).startsWith(u"OpenDatabase(Alpha."_s)) << tasks().at(0).toStdString();
    }
}

TEST_F(SqlProjectTest, DeactivateClosesAndTheNextUseConnectsAgain)
{
    const auto p = project(trustedTo(u"Shop"_s));
    const auto first = p->Connection();
    ASSERT_TRUE(first);
    p->ResetActivationFlags();
    EXPECT_EQ(p->Connection().get(), first.get()) << "a reset keeps the open connection";
    p->Deactivate();
    EXPECT_FALSE(p->Connected());
    EXPECT_FALSE(p->ConnectionAttempted());
    EXPECT_EQ(first->ConnectionString(), QString());
    const auto second = p->Connection();
    ASSERT_TRUE(second);
    EXPECT_NE(second.get(), first.get());
    EXPECT_EQ(com::vb::CStr(second->Execute(u"SELECT DB_NAME()"_s)->Value(1, 1)), u"Shop"_s);
    EXPECT_EQ(log->Count(), 0);
}

TEST_F(SqlProjectTest, ExtendedProceduresOnlyInMaster)
{
    const QString all = u"Defaults\tExtendedProcedures\tPublications\tRules\tStoredProcedures\tTables\t"
                        u"UserDefinedDatatypes\tViews"_s;
    const QString others = u"Defaults\tPublications\tRules\tStoredProcedures\tTables\tUserDefinedDatatypes\tViews"_s;
    struct Case {
        const char* database;
        QString collections;
    } cases[] = {{"master", all}, {"MASTER", all}, {"Shop", others}};
    for (const auto& c : cases) {
        const auto p = project(trustedTo(QString::fromLatin1(c.database)));
        EXPECT_EQ(p->EnumCollections(), c.collections) << c.database;
        EXPECT_EQ(bool(p->GetCollection(u"ExtendedProcedures"_s)), c.collections == all) << c.database;
        EXPECT_EQ(bool(p->ExtendedProcedures()), c.collections == all) << c.database;
    }
    const auto p = project(trustedTo(u"Shop"_s));
    EXPECT_FALSE(p->GetCollection(u"Nothing"_s));
    const auto tables = p->GetCollection(u"tables"_s);
    ASSERT_TRUE(tables);
    com::ComPtr<kxsq70::_Tables> typed;
    tables->QueryInterface(kxsq70::_Tables::iid(), typed.putVoid());
    EXPECT_TRUE(typed);
}

TEST_F(SqlProjectTest, ACollectionPropertyMakesTheCollectionsFirst)
{
    const auto p = project(trustedTo(u"Shop"_s));
    const auto tables = p->Tables();
    ASSERT_TRUE(tables);
    com::ComPtr<kxdrv::ICollection> listed = p->GetCollection(u"Tables"_s);
    com::ComPtr<kxdrv::ICollection> same;
    tables->QueryInterface(kxdrv::ICollection::iid(), same.putVoid());
    EXPECT_EQ(listed.get(), same.get());
    EXPECT_TRUE(p->Publications());
    EXPECT_EQ(p->Publications().as<kxdrv::ICollection>()->EnumObjects(), QString());
}

TEST_F(SqlProjectTest, QuotedIdentifiersAsTheDatabaseHasThem)
{
    if (kxsq70::k65) {
        // The 6.5 build writes quoted identifiers whatever the database
        // says, and needs no connection to say so.
        run("CREATE DATABASE Other\r\nGO\r\nEXEC sp_dboption 'Other', 'quoted identifier', 'false'\r\n");
        EXPECT_TRUE(project(trustedTo(u"Other"_s))->QuotedIdentifiers());
        const auto none = project(trustedTo(u"Shop"_s, u"Nowhere"_s));
        EXPECT_TRUE(none->QuotedIdentifiers());
        EXPECT_THROW(none->ExecuteTransaction(u"SELECT 1"_s), com::Error);
        return;
    }
    run("CREATE DATABASE [O'Brien]\r\nGO\r\nEXEC sp_dboption 'O''Brien', 'quoted identifier', 'true'\r\n");
    EXPECT_FALSE(project(trustedTo(u"Shop"_s))->QuotedIdentifiers());
    EXPECT_TRUE(project(trustedTo(u"O'Brien"_s))->QuotedIdentifiers());
    // Without a connection the question cannot be asked.
    const auto none = project(trustedTo(u"Shop"_s, u"Nowhere"_s));
    EXPECT_THROW(none->QuotedIdentifiers(), com::Error);
    EXPECT_THROW(none->ExecuteTransaction(u"SELECT 1"_s), com::Error);
}

// A script that fails under the database's setting is tried once more under
// the other; failing both, the first failure is raised and nothing stays.
TEST_F(SqlProjectTest, AScriptRunsUnderEitherQuotedIdentifierSetting)
{
    const auto p = project(trustedTo(u"Shop"_s));
    // The 7 build starts from the database's setting (OFF here), the 6.5
    // build always from ON.
    ASSERT_EQ(p->QuotedIdentifiers(), kxsq70::k65);
    // A name in double quotes is one only under ON.
    p->ExecuteTransaction(u"USE Shop\r\nCREATE TABLE \"q t\" (a int)\r\nGO"_s);
    const auto connection = p->Connection();
    const auto tables = [&] {
        return connection->Execute(u"USE Shop\r\nSELECT name FROM sysobjects WHERE type='U'"_s)->RowCount();
    };
    EXPECT_EQ(tables(), 1);

    const QString failing = u"USE Shop\r\nCREATE TABLE \"q u\" (a int)\r\nGO\r\nSELECT * FROM nothing"_s;
    int32_t firstNumber = 0;
    QString firstText;
    try {
        connection->ExecuteTransaction(u"SET QUOTED_IDENTIFIER "_s + (kxsq70::k65 ? u"ON"_s : u"OFF"_s) + u"\r\n"_s +
                                       failing);
    } catch (const com::Error& e) {
        firstNumber = e.number();
        firstText = zkhandler::StripProgramContext(e.description());
    }
    ASSERT_NE(firstNumber, 0);
    try {
        p->ExecuteTransaction(failing);
        ADD_FAILURE() << "the script ran";
    } catch (const com::Error& e) {
        EXPECT_EQ(e.number(), firstNumber);
        EXPECT_EQ(zkhandler::StripProgramContext(e.description()), firstText) << "the first attempt's failure";
        EXPECT_TRUE(e.description().contains(kxsq70test::projectName() + u".Project.ExecuteTransaction"_s))
            << e.description().toStdString();
    }
    EXPECT_EQ(tables(), 1);
}

// Projects outlive a driver that let them go: Parent answers nothing and
// a connect is not tried without the driver's check.
TEST_F(SqlProjectTest, AProjectKeptBeyondItsDriver)
{
    com::ComPtr<kxsq70::Project> kept;
    {
        auto other = com::make<kxsq70::Driver>();
        const auto p = other->GetProject(u"P"_s, trustedTo(u"Shop"_s));
        kept = com::ComPtr<kxsq70::Project>(static_cast<kxsq70::Project*>(p.get()));
        EXPECT_TRUE(kept->Parent());
    }
    EXPECT_FALSE(kept->Parent());
    EXPECT_FALSE(kept->Connection());
}

}  // namespace
