// The database side of a project: opening the database, whether it may be
// changed, and the DAO-listed collections' object lines.

#include "AcTestSupport.h"
#include "JetFile.h"

#include <testsupport/JetPageZero.h>

#include <QDateTime>
#include <QRegularExpression>

using namespace actest;
using namespace kxac90;

namespace {

class DatabaseSide : public AcTest {
protected:
    // The lines of a collection: name -> the six fields after it.
    std::map<QString, QStringList> lines(Project& p, const QString& collection)
    {
        std::map<QString, QStringList> out;
        const QString text = p.GetCollection(collection)->EnumObjects();
        if (text.isEmpty()) return out;
        for (const QString& line : text.split(u"\r\n"_s)) {
            QStringList fields = line.split(u'\t');
            EXPECT_EQ(fields.size(), 7) << line.toStdString();
            const QString name = fields.takeFirst();
            out[name] = fields;
        }
        return out;
    }
};

TEST_F(DatabaseSide, AMissingFileIsLoggedAndGivesNoDatabase)
{
    const auto p = project(params(path(u"Missing.mdb"_s)));
    EXPECT_FALSE(p->Database());
    const QStringList descriptions = loggedDescriptions();
    ASSERT_EQ(descriptions.size(), 1);
    EXPECT_TRUE(descriptions[0].contains(u"Couldn't open database '"_s + path(u"Missing.mdb"_s) + u"'.\r\n"_s))
        << descriptions[0].toStdString();
    EXPECT_TRUE(descriptions[0].contains(u"File not found"_s)) << descriptions[0].toStdString();
    // The lists of a project without a database are empty.
    EXPECT_EQ(p->GetCollection(u"Tables"_s)->EnumObjects(), QString());
    p->TearDown();
}

// A file the engine will never open (one Access itself made, a missing
// one, one whose password is not the one given) ends the open at once: one
// problem a pass, naming the file and the engine's reason; every list of
// the project is empty; no Access is started; the file is not touched.
TEST_F(DatabaseSide, AFileNoRetryCanOpenIsRefusedOnceAPassWithTheEnginesReason)
{
    const QString jet3 = path(u"Made by Access 97.mdb"_s);
    const QString jet4 = path(u"Made by Access 2000.mdb"_s);
    ASSERT_TRUE(testsupport::writeJetFile(jet3, testsupport::JetVersion::Jet3));
    ASSERT_TRUE(testsupport::writeJetFile(jet4, testsupport::JetVersion::Jet4));
    const QString locked = database(u"Locked.mdb"_s);
    {
        jet::OpenOptions exclusive;
        exclusive.exclusive = true;
        jet::JetFile::open(locked, jet::Engine::Dao36, exclusive)->newPassword(QString(), u"secret"_s);
    }
    const std::vector<UnopenableDatabase> cases{
        {jet3, {}, u"Unrecognized database format '"_s + jet3 + u"'."_s},
        {jet4, {}, u"Unrecognized database format '"_s + jet4 + u"'."_s},
        {path(u"Missing.mdb"_s), {}, u"File not found"_s},
        {locked, u"wrong"_s, u"Not a valid password."_s},
    };
    expectRefusedOnceAPass(*this, cases, [](kxac90::Project& p) { return !p.accessActivated(); });
}

TEST_F(DatabaseSide, WhetherTheFileMayBeChanged)
{
    const QString writable = database(u"Writable.mdb"_s);
    const QString readOnly = database(u"ReadOnly.mdb"_s);
    QFile::setPermissions(readOnly, QFile::ReadOwner | QFile::ReadGroup);
    const QString adp = path(u"Project.adp"_s);
    {
        QFile f(adp);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
    }
    // Replicas, marked as a test marks them: only the design master may be changed.
    const QString master = u"{0A0A0A0A-0000-4000-8000-000000000001}"_s;
    const auto replica = [&](const QString& name, const QString& replicaId, const QString& designMasterId) {
        const QString file = database(name);
        jet::OpenOptions exclusive;
        exclusive.exclusive = true;
        jet::JetFile::open(file, jet::Engine::Dao36, exclusive)->markReplica(replicaId, designMasterId);
        return file;
    };
    const QString designMaster = replica(u"Master.mdb"_s, master, master);
    const QString otherReplica = replica(u"Replica.mdb"_s, u"{0A0A0A0A-0000-4000-8000-000000000002}"_s, master);
    const QString caseOnly = replica(u"CaseOnly.mdb"_s, master.toLower(), master);
    const QString noMaster = replica(u"NoMaster.mdb"_s, master, QString());
    struct Case {
        QString file;
        QString type;
        bool updatable;
    };
    const std::vector<Case> cases{
        {writable, u"Database"_s, true},
        {designMaster, u"Database"_s, true},
        {otherReplica, u"Database"_s, false},
        {caseOnly, u"Database"_s, false},  // compared exactly
        {noMaster, u"Database"_s, true},
        {readOnly, u"Database"_s, false},
        {path(u"Missing.mdb"_s), u"Database"_s, false},
        {adp, u"Project"_s, true},
    };
    for (const Case& c : cases) {
        Params pp = params(c.file);
        pp.type = c.type;
        const auto p = project(pp);
        EXPECT_EQ(p->IsUpdatable(), c.updatable) << c.file.toStdString();
        p->Deactivate();
        p->TearDown();
    }
}

TEST_F(DatabaseSide, ThePrivateWorkspaceIsTriedOncePerActivation)
{
    Params pp = params(database(u"Orders.mdb"_s));
    pp.username = u"Nobody"_s;
    const auto p = project(pp);
    EXPECT_FALSE(p->Workspace());
    const QString first = p->workspaceName();
    EXPECT_EQ(loggedTasks().size(), 1);
    EXPECT_FALSE(p->Workspace());
    EXPECT_EQ(loggedTasks().size(), 1);
    EXPECT_EQ(p->workspaceName(), first);
    p->ResetActivationFlags();
    os::Sleep(20);
    EXPECT_FALSE(p->Workspace());
    EXPECT_NE(p->workspaceName(), first);
    p->TearDown();
}

TEST_F(DatabaseSide, TablesAreListedWithTheirKindsStampsAndRights)
{
    const QString back = database(u"Back.mdb"_s, [](com::IDispatch* db) { addTable(db, u"Customers"_s); });
    const QString front = database(u"Front.mdb"_s, [&](com::IDispatch* db) {
        addTable(db, u"Orders"_s);
        addTable(db, u"USysSettings"_s);
        addTable(db, u"msysLocal"_s);
        addTable(db, u"~TMPCLP1"_s);
        addTable(db, u"Customers"_s, u";DATABASE="_s + back, u"Customers"_s);
    });
    for (const QString& exclude : {u"1"_s, u"0"_s}) {
        Params pp = params(front);
        pp.excludeLinkedTableFields = exclude;
        const auto p = project(pp);
        const auto tables = lines(*p, u"Tables"_s);
        ASSERT_EQ(tables.size(), 3u);
        ASSERT_TRUE(tables.contains(u"Orders"_s));
        ASSERT_TRUE(tables.contains(u"USysSettings"_s));
        ASSERT_TRUE(tables.contains(u"Customers"_s));
        const QStringList local = tables.at(u"Orders"_s);
        EXPECT_EQ(local[0], u"20"_s);
        EXPECT_TRUE(QRegularExpression(u"^\\d{14}$"_s).match(local[1]).hasMatch()) << local[1].toStdString();
        EXPECT_EQ(local.mid(2), (QStringList{u"1"_s, u"1"_s, u"0"_s, u"0"_s}));
        const QStringList linked = tables.at(u"Customers"_s);
        EXPECT_EQ(linked[0], u"22"_s);
        EXPECT_EQ(linked[1].size(), 15);
        EXPECT_EQ(linked[1].right(1), exclude == u"1"_s ? u"0"_s : u"1"_s);
        EXPECT_EQ(linked[5], u"1"_s);  // reconstitutable
        p->Deactivate();
        p->TearDown();
    }
}

TEST_F(DatabaseSide, QueriesAreListedByKind)
{
    const QString file = database(u"Queries.mdb"_s, [](com::IDispatch* db) {
        addTable(db, u"Orders"_s);
        addTable(db, u"Old"_s);
        addQuery(db, u"qrySelect"_s, u"SELECT * FROM Orders;"_s);
        addQuery(db, u"qryUnion"_s, u"SELECT ID FROM Orders UNION SELECT ID FROM Old;"_s);
        addQuery(db, u"qryDelete"_s, u"DELETE * FROM Old;"_s);
        addQuery(db, u"~sq_fHidden"_s, u"SELECT * FROM Orders;"_s);
        // Pass-through queries, one returning records (112), one not (144).
        for (const QString& name : {u"qryPassThrough"_s, u"qryBulk"_s}) {
            const auto def = obj(com::call(db, u"CreateQueryDef"_s, name, u"SELECT 1"_s));
            com::putProperty(def.get(), u"Connect"_s, u"ODBC;DSN=Server"_s);
            if (name == u"qryBulk"_s) com::putProperty(def.get(), u"ReturnsRecords"_s, false);
        }
    });
    const auto p = project(params(file));
    const auto queries = lines(*p, u"Queries"_s);
    ASSERT_EQ(queries.size(), 5u);
    EXPECT_EQ(queries.at(u"qrySelect"_s)[0], u"14"_s);
    EXPECT_EQ(queries.at(u"qryUnion"_s)[0], u"15"_s);
    EXPECT_EQ(queries.at(u"qryDelete"_s)[0], u"11"_s);
    EXPECT_EQ(queries.at(u"qryPassThrough"_s)[0], u"13"_s);
    EXPECT_EQ(queries.at(u"qryBulk"_s)[0], u"13"_s);
    EXPECT_EQ(queries.at(u"qrySelect"_s)[1].size(), 15);
    EXPECT_EQ(queries.at(u"qrySelect"_s)[1].right(1), u"0"_s);
    // No specifications stored yet: nothing, and no relationships.
    EXPECT_EQ(p->GetCollection(u"ImportSpecs"_s)->EnumObjects(), QString());
    EXPECT_EQ(p->GetCollection(u"Relationships"_s)->EnumObjects(), QString());
    // A database without forms lists no command bars and starts no Access.
    EXPECT_EQ(p->GetCollection(u"CommandBars"_s)->EnumObjects(), QString());
    EXPECT_FALSE(p->AccessAppIsLoaded());
    EXPECT_EQ(p->GetCollection(u"Forms"_s)->EnumObjects(), QString());
    p->Deactivate();
    p->TearDown();
}

TEST_F(DatabaseSide, RelationshipsCarryTheStampsOfBothTables)
{
    const QString file = database(u"Related.mdb"_s, [](com::IDispatch* db) {
        addTable(db, u"Customers"_s);
        addTable(db, u"Orders"_s);
        const auto relation = obj(com::call(db, u"CreateRelation"_s, u"CustomersOrders"_s, u"Customers"_s,
                                            u"Orders"_s, 0));
        const auto field = obj(com::call(relation.get(), u"CreateField"_s, u"ID"_s));
        com::putProperty(field.get(), u"ForeignName"_s, u"ID"_s);
        com::call(obj(com::getProperty(relation.get(), u"Fields"_s)).get(), u"Append"_s, Variant(field.get()));
        com::call(obj(com::getProperty(db, u"Relations"_s)).get(), u"Append"_s, Variant(relation.get()));
    });
    const auto p = project(params(file));
    const auto relations = lines(*p, u"Relationships"_s);
    ASSERT_EQ(relations.size(), 1u);
    const QStringList r = relations.at(u"CustomersOrders"_s);
    EXPECT_EQ(r[0], u"17"_s);
    EXPECT_EQ(r[1].size(), 44);
    EXPECT_EQ(r[1].count(u'.'), 2);
    p->Deactivate();
    p->TearDown();
}

}  // namespace

namespace {
// The slots of the DAO-side wrappers are still empty in this build.
TEST_F(DatabaseSide, ATablesObjectIsAnIdleWrapperOfThatName)
{
    const auto p = project(params(database(u"Empty.mdb"_s)));
    // Made without reading the database: the name is checked when it opens.
    const auto object = p->GetCollection(u"Tables"_s)->GetObject(u"Orders"_s);
    ASSERT_TRUE(object);
    EXPECT_EQ(object->Name(), u"Orders"_s);
    object->Dispose();
    p->Deactivate();
    p->TearDown();
}
}  // namespace
