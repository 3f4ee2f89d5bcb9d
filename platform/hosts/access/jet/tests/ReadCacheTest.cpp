// The catalogue reads a JetFile keeps, and the prepared statements it
// reuses: a read after any change - by another connection in this process,
// by another process, by this connection itself, or undone by a roll-back -
// gives what the file now holds.
#include "JetError.h"
#include "JetFile.h"
#include "Statement.h"
#include "tests/JetFixture.h"

#include <sqlite3.h>

#include <functional>
#include <sys/wait.h>
#include <unistd.h>

using namespace jet;
using jet::test::expectJetError;

namespace {

class ReadCacheTest : public jet::test::JetFixture {
protected:
    void SetUp() override { makeFile(); }

    void makeFile()
    {
        path = pathOf(QStringLiteral("kept.mdb"));
        QFile::remove(path);
        auto file = JetFile::create(path, Format::Jet4, {});
        TableDef t;
        t.name = QStringLiteral("Orders");
        FieldDef id;
        id.name = QStringLiteral("ID");
        id.type = 4;
        FieldDef name;
        name.name = QStringLiteral("Name");
        name.type = 10;
        name.size = 40;
        t.fields = {id, name};
        file->appendTable(t);
        TableDef lines = t;
        lines.name = QStringLiteral("Lines");
        file->appendTable(lines);
        file->appendProperty(file->objectId(QStringLiteral("Orders")), QStringLiteral("field:Name"),
                             {QStringLiteral("Caption"), 10, QStringLiteral("before")});
        file->createQuery({QStringLiteral("qryOrders"), QStringLiteral("SELECT ID FROM Orders;"), 0, {}, 0, 60});
        file->appendRelation({QStringLiteral("relLines"), QStringLiteral("Orders"), QStringLiteral("Lines"), 0,
                              {{QStringLiteral("ID"), QStringLiteral("ID")}}});
    }

    // Everything the cache keeps, read through `file` as one text.
    static QString readAll(const JetFile& file)
    {
        const TableDef t = file.table(QStringLiteral("Orders"));
        const qint64 id = file.objectId(QStringLiteral("Orders"));
        QString out = t.name + u'|' + t.fields.value(1).defaultValue + u'|' + t.validationRule;
        for (const Property& p : file.properties(id, QStringLiteral("field:Name")))
            out += u'|' + p.name + u'=' + p.value.toString();
        for (const Property& p : file.properties(id, QStringLiteral("FIELD:id")))
            out += QStringLiteral("|ID.") + p.name + u'=' + p.value.toString();
        for (const QString& q : file.queryNames()) out += u'|' + file.query(q).sql;
        for (const RelationDef& r : file.relations()) out += u'|' + r.name + u':' + QString::number(r.attributes);
        out += u'|' + file.tableNames().join(u',') + u'|' + file.queryNames().join(u',');
        out += QStringLiteral("|users=%1|created=%2|updated=%3")
                   .arg(file.permissions(id, QStringLiteral("users")))
                   .arg(file.dateCreated(id), file.lastUpdated(id));
        for (const DocumentInfo& d : file.documents(QStringLiteral("Tables")))
            if (d.name == QStringLiteral("Orders")) out += QStringLiteral("|owner=") + d.owner;
        return out;
    }

    QString path;
};

struct Change {
    const char* what;
    std::function<void(JetFile&)> apply;
    const char* expect;  // in the text readAll gives after it
};

const Change kChanges[] = {
    {"a field's default value",
     [](JetFile& f) {
         FieldDef d = f.table(QStringLiteral("Orders")).fields[1];
         d.defaultValue = QStringLiteral("\"x\"");
         f.alterField(QStringLiteral("Orders"), QStringLiteral("Name"), d);
     },
     "Orders|\"x\"|"},
    {"a table's validation rule",
     [](JetFile& f) { f.setTableValidation(QStringLiteral("Orders"), QStringLiteral("ID > 0"), {}); },
     "|ID > 0|"},
    {"a user-defined property's value",
     [](JetFile& f) {
         f.setProperty(f.objectId(QStringLiteral("Orders")), QStringLiteral("field:Name"), QStringLiteral("Caption"),
                       QStringLiteral("after"));
     },
     "|Caption=after|"},
    {"a new user-defined property",
     [](JetFile& f) {
         f.appendProperty(f.objectId(QStringLiteral("Orders")), QStringLiteral("field:Name"),
                          {QStringLiteral("Format"), 10, QStringLiteral(">")});
     },
     "|Caption=before|Format=>|"},
    {"a first property of a field that had none",
     [](JetFile& f) {
         f.appendProperty(f.objectId(QStringLiteral("Orders")), QStringLiteral("field:ID"),
                          {QStringLiteral("Caption"), 10, QStringLiteral("Key")});
     },
     "|Caption=before|ID.Caption=Key|"},
    {"a query's text",
     [](JetFile& f) { f.setQuery(QStringLiteral("qryOrders"), QStringLiteral("SELECT Name FROM Orders;"), {}, 0, 60); },
     "|SELECT Name FROM Orders;|"},
    {"a new table",
     [](JetFile& f) {
         TableDef t = f.table(QStringLiteral("Lines"));
         t.name = QStringLiteral("Notes");
         t.indexes.clear();
         f.appendTable(t);
     },
     ",Lines,Notes|qryOrders|"},
    {"a query renamed",
     [](JetFile& f) { f.renameObject(QStringLiteral("qryOrders"), QStringLiteral("qryOrders2")); },
     "|qryOrders2|"},
    {"a document's owner",
     [](JetFile& f) { f.setOwner(f.objectId(QStringLiteral("Orders")), QStringLiteral("Ann")); },
     "|owner=Ann"},
    {"a group's permissions",
     [](JetFile& f) { f.setPermissions(f.objectId(QStringLiteral("Orders")), QStringLiteral("Users"), 0x10); },
     "|users=16|"},
    {"an object's stamp",
     [](JetFile& f) {
         Statement::run(f.handle(), QStringLiteral("UPDATE MSysObjects SET DateUpdate = '2031-01-01T00:00:00Z' WHERE Name = 'Orders'"));
     },
     "|updated=2031-01-01T00:00:00Z"},
    {"a relation deleted",
     [](JetFile& f) { f.deleteRelation(QStringLiteral("relLines")); },
     "|SELECT ID FROM Orders;"},
};

TEST_F(ReadCacheTest, AChangeThroughAnotherConnectionIsSeenAtTheNextRead)
{
    for (const Change& c : kChanges) {
        SCOPED_TRACE(c.what);
        makeFile();  // a fresh file for each change
        auto reader = JetFile::open(path, Engine::Dao36, false);
        const QString before = readAll(*reader);
        EXPECT_EQ(readAll(*reader), before);
        {
            auto writer = JetFile::open(path, Engine::Dao36, false);
            c.apply(*writer);
        }
        const QString after = readAll(*reader);
        EXPECT_NE(after, before);
        EXPECT_TRUE(after.contains(QString::fromUtf8(c.expect))) << after.toStdString();
        EXPECT_EQ(after, readAll(*JetFile::open(path, Engine::Dao36, true)));
    }
}

TEST_F(ReadCacheTest, AChangeThroughTheSameConnectionIsSeenAtTheNextRead)
{
    for (const Change& c : kChanges) {
        SCOPED_TRACE(c.what);
        makeFile();
        auto file = JetFile::open(path, Engine::Dao36, false);
        const QString before = readAll(*file);
        c.apply(*file);
        const QString after = readAll(*file);
        EXPECT_NE(after, before);
        EXPECT_TRUE(after.contains(QString::fromUtf8(c.expect))) << after.toStdString();
        EXPECT_EQ(after, readAll(*JetFile::open(path, Engine::Dao36, true)));
    }
}

TEST_F(ReadCacheTest, AChangeByAnotherProcessIsSeenAtTheNextRead)
{
    auto reader = JetFile::open(path, Engine::Dao36, false);
    const QString before = readAll(*reader);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        int status = 1;
        try {
            auto writer = JetFile::open(path, Engine::Dao36, false);
            writer->setProperty(writer->objectId(QStringLiteral("Orders")), QStringLiteral("field:Name"),
                                QStringLiteral("Caption"), QStringLiteral("from the other process"));
            status = 0;
        } catch (...) {
        }
        _exit(status);
    }
    int status = -1;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_TRUE(readAll(*reader).contains(QStringLiteral("Caption=from the other process")));
}

// A raw SQLite connection to `path`, closed on destruction.
struct RawConnection {
    explicit RawConnection(const QString& path) { sqlite3_open(path.toUtf8().constData(), &db); }
    ~RawConnection() { sqlite3_close(db); }
    void run(const char* sql) const { ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql; }
    sqlite3* db = nullptr;
};

TEST_F(ReadCacheTest, AKeptReadAnswersWhileAnotherConnectionHoldsTheFileForItsChange)
{
    auto reader = JetFile::open(path, Engine::Dao36, false);
    const QString before = readAll(*reader);
    RawConnection writer(path);
    writer.run("BEGIN EXCLUSIVE");
    writer.run("UPDATE MSysKxProperties SET Value = 'pending' WHERE Name = 'Caption'");
    // Asking whether the file changed takes no lock: the kept reads answer
    // at once, without the uncommitted change.
    EXPECT_EQ(readAll(*reader), before);
    writer.run("COMMIT");
    EXPECT_TRUE(readAll(*reader).contains(QStringLiteral("|Caption=pending|")));
}

TEST_F(ReadCacheTest, AChangeToAFileInWalModeIsSeenAtTheNextRead)
{
    RawConnection(path).run("PRAGMA journal_mode = WAL");
    auto reader = JetFile::open(path, Engine::Dao36, false);
    const QString before = readAll(*reader);
    JetFile::open(path, Engine::Dao36, false)
        ->setProperty(reader->objectId(QStringLiteral("Orders")), QStringLiteral("field:Name"),
                      QStringLiteral("Caption"), QStringLiteral("after"));
    const QString after = readAll(*reader);
    EXPECT_TRUE(after.contains(QStringLiteral("|Caption=after|"))) << after.toStdString();
    EXPECT_EQ(after, readAll(*JetFile::open(path, Engine::Dao36, true)));
}

TEST_F(ReadCacheTest, AReadInsideARolledBackChangeDoesNotOutliveIt)
{
    auto file = JetFile::open(path, Engine::Dao36, false);
    const QString before = readAll(*file);
    const qint64 id = file->objectId(QStringLiteral("Orders"));
    try {
        file->change([&] {
            file->setProperty(id, QStringLiteral("field:Name"), QStringLiteral("Caption"), QStringLiteral("undone"));
            // Read (and kept) inside the transaction: the change shows.
            EXPECT_TRUE(readAll(*file).contains(QStringLiteral("Caption=undone")));
            throw JetError(3001);
        });
        ADD_FAILURE() << "the change went through";
    } catch (const JetError&) {
    }
    EXPECT_EQ(readAll(*file), before);
}

TEST_F(ReadCacheTest, ARenamedOrDeletedObjectIsNotFoundUnderItsOldName)
{
    auto reader = JetFile::open(path, Engine::Dao36, false);
    EXPECT_EQ(reader->table(QStringLiteral("Orders")).name, QStringLiteral("Orders"));
    const qint64 id = reader->objectId(QStringLiteral("qryOrders"));
    JetFile::open(path, Engine::Dao36, false)->renameObject(QStringLiteral("Orders"), QStringLiteral("Orders2"));
    expectJetError(3265, [&] { reader->table(QStringLiteral("Orders")); });
    expectJetError(3265, [&] { reader->objectId(QStringLiteral("Orders")); });
    EXPECT_EQ(reader->table(QStringLiteral("orders2")).name, QStringLiteral("Orders2"));
    JetFile::open(path, Engine::Dao36, false)->deleteQuery(QStringLiteral("qryOrders"));
    expectJetError(3265, [&] { reader->query(QStringLiteral("qryOrders")); });
    expectJetError(3265, [&] { reader->objectName(id); });
}

TEST_F(ReadCacheTest, ALookupByNameSeesWhatTheFileNowHolds)
{
    auto reader = JetFile::open(path, Engine::Dao36, false);
    EXPECT_EQ(reader->relation(QStringLiteral("RELLINES")).foreignTable, QStringLiteral("Lines"));
    ASSERT_TRUE(reader->document(QStringLiteral("Tables"), QStringLiteral("orders")));
    EXPECT_EQ(reader->document(QStringLiteral("tables"), QStringLiteral("orders"))->name, QStringLiteral("Orders"));
    EXPECT_FALSE(reader->document(QStringLiteral("Tables"), QStringLiteral("Nothing")));
    expectJetError(3265, [&] { reader->relation(QStringLiteral("relNothing")); });
    expectJetError(3265, [&] { reader->document(QStringLiteral("Nothing"), QStringLiteral("Orders")); });
    {
        auto writer = JetFile::open(path, Engine::Dao36, false);
        writer->deleteRelation(QStringLiteral("relLines"));
        writer->renameObject(QStringLiteral("Orders"), QStringLiteral("Orders2"));
    }
    expectJetError(3265, [&] { reader->relation(QStringLiteral("relLines")); });
    EXPECT_FALSE(reader->document(QStringLiteral("Tables"), QStringLiteral("Orders")));
    ASSERT_TRUE(reader->document(QStringLiteral("Tables"), QStringLiteral("ORDERS2")));
    EXPECT_EQ(reader->document(QStringLiteral("Tables"), QStringLiteral("ORDERS2"))->name, QStringLiteral("Orders2"));
}

TEST_F(ReadCacheTest, AChangeStampMovesAtEveryChangeAndOnlyThen)
{
    auto reader = JetFile::open(path, Engine::Dao36, false);
    const qint64 first = reader->changeStamp();
    EXPECT_NE(first, 0);
    readAll(*reader);
    EXPECT_EQ(reader->changeStamp(), first);
    // Another file, even of the same path, never gives the same stamp.
    auto other = JetFile::open(path, Engine::Dao36, false);
    EXPECT_NE(other->changeStamp(), first);
    other->createQuery({QStringLiteral("qryMore"), QStringLiteral("SELECT 1;"), 0, {}, 0, 60});
    const qint64 second = reader->changeStamp();
    EXPECT_NE(second, first);
    EXPECT_EQ(reader->changeStamp(), second);
    reader->deleteQuery(QStringLiteral("qryMore"));
    EXPECT_NE(reader->changeStamp(), second);
}

TEST_F(ReadCacheTest, AStatementGivenBackHoldsNoReadOpen)
{
    auto reader = JetFile::open(path, Engine::Dao36, false);
    for (int i = 0; i < 2; ++i) {
        // A read left after its first row, then given back to be reused.
        Statement s(reader->handle(), QStringLiteral("SELECT Name FROM MSysObjects ORDER BY Id"));
        ASSERT_TRUE(s.step());
    }
    // Another connection can write at once (an open read would hold it off
    // until its busy time ran out, then fail).
    auto writer = JetFile::open(path, Engine::Dao36, false);
    EXPECT_NO_THROW(writer->createQuery({QStringLiteral("qryMore"), QStringLiteral("SELECT 1;"), 0, {}, 0, 60}));
    EXPECT_TRUE(reader->hasQuery(QStringLiteral("qryMore")));
}

TEST_F(ReadCacheTest, TwoStatementsOfOneTextAliveAtOnceReadApart)
{
    auto file = JetFile::open(path, Engine::Dao36, false);
    const QString sql = QStringLiteral("SELECT Id FROM MSysObjects WHERE Id > ? ORDER BY Id");
    Statement outer(file->handle(), sql, {0});
    int outerRows = 0, innerRows = 0, expected = 0;
    while (outer.step()) {
        ++outerRows;
        Statement inner(file->handle(), sql, {outer.column(0)});
        while (inner.step()) ++innerRows;
    }
    // Each inner read counts the rows after the outer one's row.
    for (int i = 0; i < outerRows; ++i) expected += outerRows - 1 - i;
    EXPECT_GT(outerRows, 5);
    EXPECT_EQ(innerRows, expected);
    // A failing text leaves nothing behind: the same text fails again the same way.
    for (int i = 0; i < 2; ++i)
        expectJetError(JetError::numberOfStorageFailure(SQLITE_ERROR), [&] {
            Statement bad(file->handle(), QStringLiteral("SELECT nothing FROM nowhere"));
        });
}

}  // namespace
