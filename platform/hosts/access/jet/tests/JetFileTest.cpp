#include "JetError.h"
#include "JetFile.h"
#include "SqlText.h"
#include "Statement.h"
#include "tests/JetFixture.h"

#include <sqlite3.h>

using namespace jet;
using jet::test::expectJetError;

namespace {

const QString kLocale = QStringLiteral(";LANGID=0x0409;CP=1252;COUNTRY=0");

class JetFileTest : public jet::test::JetFixture {};

TEST_F(JetFileTest, CreatedFileReopensWithItsFormatLocaleAndCatalogue)
{
    const QString path = pathOf(QStringLiteral("new.mdb"));
    JetFile::create(path, Format::Jet4, kLocale).reset();
    auto file = JetFile::open(path, Engine::Dao36, false);
    EXPECT_EQ(file->format(), Format::Jet4);
    EXPECT_EQ(file->locale(), kLocale);
    const QStringList tables = file->tableNames();
    for (const char* name : {"MSysObjects", "MSysACEs", "MSysRelationships", "MSysKxQueries", "MSysKxProperties",
                             "MSysKxDesign"})
        EXPECT_TRUE(tables.contains(QString::fromLatin1(name))) << name;
    EXPECT_TRUE(file->table(QStringLiteral("MSysObjects")).attributes & int(0x80000000));
}

TEST_F(JetFileTest, EngineVersionDecidesWhichFormatsOpen)
{
    struct Case {
        Format format;
        Engine engine;
        int error;  // 0: opens
    };
    const Case cases[] = {
        {Format::Jet3, Engine::Dao35, 0},
        {Format::Jet3, Engine::Dao36, 0},
        {Format::Jet4, Engine::Dao36, 0},
        {Format::Jet4, Engine::Dao35, 3343},
        {Format::Workgroup, Engine::Dao36, 3343},
        {Format::Project, Engine::Dao36, 3343},
    };
    int n = 0;
    for (const Case& c : cases) {
        const QString path = pathOf(QStringLiteral("f%1.mdb").arg(n++));
        JetFile::create(path, c.format, {}).reset();
        if (c.error == 0)
            EXPECT_NO_THROW(JetFile::open(path, c.engine, false));
        else
            expectJetError(c.error, [&] { JetFile::open(path, c.engine, false); });
    }
}

TEST_F(JetFileTest, ForeignAndDamagedFilesAreRefusedWithoutAByteWritten)
{
    // A marked, healthy file to damage.
    const QString good = pathOf(QStringLiteral("good.mdb"));
    JetFile::create(good, Format::Jet4, {}).reset();
    const QByteArray healthy = bytesOf(good);

    // A plain SQLite file that is not ours.
    const QString plain = pathOf(QStringLiteral("plain.db"));
    {
        sqlite3* db = nullptr;
        sqlite3_open(plain.toUtf8().constData(), &db);
        sqlite3_exec(db, "CREATE TABLE t (a)", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    // A marked file whose catalogue lost a table.
    const QString broken = pathOf(QStringLiteral("broken.mdb"));
    JetFile::create(broken, Format::Jet4, {}).reset();
    {
        sqlite3* db = nullptr;
        sqlite3_open(broken.toUtf8().constData(), &db);
        sqlite3_exec(db, "DROP TABLE MSysACEs", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }

    QByteArray jetHeader(4096, '\0');
    jetHeader.replace(0, 19, QByteArray("\x00\x01\x00\x00Standard Jet DB", 19));

    struct Case {
        const char* name;
        QByteArray bytes;  // written first unless empty
        QString path;
        int error;
    };
    const Case cases[] = {
        {"garbage", QByteArray("this is not a database at all, only words."), pathOf(QStringLiteral("garbage.mdb")), 3343},
        {"real Jet header", jetHeader, pathOf(QStringLiteral("real.mdb")), 3343},
        {"truncated", healthy.left(healthy.size() / 2), pathOf(QStringLiteral("cut.mdb")), 3049},
        {"empty", QByteArray(), pathOf(QStringLiteral("empty.mdb")), 3343},
        {"foreign SQLite", {}, plain, 3343},
        {"broken catalogue", {}, broken, 3049},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!QFileInfo::exists(c.path)) writeBytes(c.path, c.bytes);
        const QByteArray before = bytesOf(c.path);
        const QDateTime time = timeOf(c.path);
        const QString text = expectJetError(c.error, [&] { JetFile::open(c.path, Engine::Dao36, false); });
        EXPECT_TRUE(text.contains(QFileInfo(c.path).fileName())) << text.toStdString();
        EXPECT_EQ(bytesOf(c.path), before);
        EXPECT_EQ(timeOf(c.path), time);
    }
}

TEST_F(JetFileTest, CreateAndOpenArgumentErrors)
{
    const QString existing = pathOf(QStringLiteral("there.mdb"));
    writeBytes(existing, "x");
    expectJetError(3204, [&] { JetFile::create(existing, Format::Jet4, {}); });
    expectJetError(3044, [&] { JetFile::create(pathOf(QStringLiteral("no/such/dir.mdb")), Format::Jet4, {}); });
    expectJetError(3024, [&] { JetFile::open(pathOf(QStringLiteral("missing.mdb")), Engine::Dao36, false); });
    for (const char* locale : {";LANGID", ";LANGID=1;LANGID=2", ";PWD=x", ";LANGID=1;DATABASE=c:\\x.mdb"}) {
        SCOPED_TRACE(locale);
        const QString path = pathOf(QStringLiteral("locale.mdb"));
        expectJetError(3001, [&] { JetFile::create(path, Format::Jet4, QString::fromLatin1(locale)); });
        EXPECT_FALSE(QFileInfo::exists(path));
    }
}

FieldDef field(const QString& name, int type, int size = 0, int attributes = 0, bool required = false)
{
    FieldDef f;
    f.name = name;
    f.type = type;
    f.size = size;
    f.attributes = attributes;
    f.required = required;
    return f;
}

TableDef sampleTable()
{
    TableDef t;
    t.name = QStringLiteral("O'Brien \"Orders\"");
    t.fields = {
        field(QStringLiteral("ID"), 4, 0, 0x10),
        field(QStringLiteral("Name"), 10, 20, 0, true),
        field(QStringLiteral("Start"), 3),
        field(QStringLiteral("Done"), 1),
        field(QStringLiteral("Amount"), 5),
    };
    IndexDef pk;
    pk.name = QStringLiteral("PrimaryKey");
    pk.fields = {QStringLiteral("ID")};
    pk.primary = true;
    IndexDef byName;
    byName.name = QStringLiteral("ByName");
    byName.fields = {QStringLiteral("Name"), QStringLiteral("Start")};
    byName.descending = {false, true};
    byName.unique = true;
    t.indexes = {pk, byName};
    return t;
}

TEST_F(JetFileTest, TableDefinitionSurvivesReopening)
{
    const QString path = pathOf(QStringLiteral("t.mdb"));
    JetFile::create(path, Format::Jet3, {})->appendTable(sampleTable());
    auto file = JetFile::open(path, Engine::Dao35, true);
    const TableDef t = file->table(QStringLiteral("o'brien \"orders\""));
    EXPECT_EQ(t.name, sampleTable().name);
    ASSERT_EQ(t.fields.size(), 5);
    EXPECT_EQ(t.fields[0].attributes, 0x10);
    EXPECT_EQ(t.fields[1].name, QStringLiteral("Name"));
    EXPECT_EQ(t.fields[1].size, 20);
    EXPECT_TRUE(t.fields[1].required);
    EXPECT_EQ(t.fields[2].size, 2);
    EXPECT_EQ(t.fields[4].type, 5);
    ASSERT_EQ(t.indexes.size(), 2);
    EXPECT_TRUE(t.indexes[0].primary);
    EXPECT_TRUE(t.indexes[0].unique);
    EXPECT_EQ(t.indexes[1].fields, (QStringList{QStringLiteral("Name"), QStringLiteral("Start")}));
    EXPECT_EQ(t.indexes[1].descending, (QList<bool>{false, true}));
}

TEST_F(JetFileTest, BadDefinitionsLeaveTheFileAsItWas)
{
    const QString path = pathOf(QStringLiteral("bad.mdb"));
    auto file = JetFile::create(path, Format::Jet3, {});
    file->appendTable(sampleTable());
    const QStringList before = file->tableNames();

    auto with = [](auto edit) {
        TableDef t;
        t.name = QStringLiteral("Other");
        t.fields = {field(QStringLiteral("A"), 4)};
        edit(t);
        return t;
    };
    struct Case {
        const char* name;
        TableDef table;
        int error;
    };
    const Case cases[] = {
        {"duplicate table", with([](TableDef& t) { t.name = QStringLiteral("O'BRIEN \"ORDERS\""); }), 3010},
        {"system name", with([](TableDef& t) { t.name = QStringLiteral("MSysObjects"); }), 3010},
        {"bad name", with([](TableDef& t) { t.name = QStringLiteral("a.b"); }), 3125},
        {"empty name", with([](TableDef& t) { t.name.clear(); }), 3125},
        {"decimal in Jet 3", with([](TableDef& t) { t.fields[0].type = 20; }), 3259},
        {"unknown type", with([](TableDef& t) { t.fields[0].type = 13; }), 3259},
        {"counter on text", with([](TableDef& t) { t.fields[0] = field(QStringLiteral("A"), 10, 0, 0x10); }), 3259},
        {"duplicate field", with([](TableDef& t) { t.fields << field(QStringLiteral("a"), 3); }), 3367},
        {"index on unknown field", with([](TableDef& t) {
             IndexDef x;
             x.name = QStringLiteral("X");
             x.fields = {QStringLiteral("B")};
             t.indexes << x;
         }), 3265},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expectJetError(c.error, [&] { file->appendTable(c.table); });
        EXPECT_EQ(file->tableNames(), before);
    }
    expectJetError(3265, [&] { file->table(QStringLiteral("Nothing")); });
    expectJetError(3027, [&] { file->deleteTable(QStringLiteral("MSysObjects")); });
}

TEST_F(JetFileTest, RowsAreCheckedBeforeAnythingIsWritten)
{
    const QString path = pathOf(QStringLiteral("rows.mdb"));
    auto file = JetFile::create(path, Format::Jet4, {});
    const QString table = sampleTable().name;
    file->appendTable(sampleTable());
    file->insertRow(table, {{QStringLiteral("Name"), QStringLiteral("first")}, {QStringLiteral("Done"), true},
                            {QStringLiteral("Start"), 12.5}});
    file->insertRow(table, {{QStringLiteral("Name"), QStringLiteral("second")}, {QStringLiteral("Start"), -32768}});

    struct Case {
        const char* name;
        QVariantMap row;
        int error;
    };
    const Case cases[] = {
        {"70000 into Integer", {{QStringLiteral("Name"), QStringLiteral("x")}, {QStringLiteral("Start"), 70000}}, 3349},
        {"too long", {{QStringLiteral("Name"), QString(21, QLatin1Char('x'))}}, 3163},
        {"wrong type", {{QStringLiteral("Name"), QStringLiteral("x")}, {QStringLiteral("Start"), QStringLiteral("ten")}}, 3421},
        {"required missing", {{QStringLiteral("Start"), 1}}, 3314},
        {"unknown field", {{QStringLiteral("Name"), QStringLiteral("x")}, {QStringLiteral("Nope"), 1}}, 3265},
        {"duplicate key", {{QStringLiteral("Name"), QStringLiteral("first")}, {QStringLiteral("Start"), 12}}, 3022},
        {"counter given", {{QStringLiteral("Name"), QStringLiteral("x")}, {QStringLiteral("ID"), 9}}, 3027},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expectJetError(c.error, [&] { file->insertRow(table, c.row); });
    }
    expectJetError(3027, [&] { file->insertRow(QStringLiteral("MSysObjects"), {}); });

    const QList<QVariantMap> rows = JetFile::open(path, Engine::Dao36, true)->rows(table);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].value(QStringLiteral("ID")).toInt(), 1);
    EXPECT_EQ(rows[1].value(QStringLiteral("ID")).toInt(), 2);
    EXPECT_EQ(rows[0].value(QStringLiteral("Done")).toInt(), -1);
    EXPECT_EQ(rows[0].value(QStringLiteral("Start")).toInt(), 12);  // 12.5 rounds to even
    EXPECT_TRUE(rows[1].value(QStringLiteral("Done")).isNull());
}

TEST_F(JetFileTest, AUniqueIndexTheRowsBreakIsRefusedWhole)
{
    const QString path = pathOf(QStringLiteral("idx.mdb"));
    auto file = JetFile::create(path, Format::Jet4, {});
    file->appendTable(sampleTable());
    const QString table = sampleTable().name;
    file->insertRow(table, {{QStringLiteral("Name"), QStringLiteral("same")}, {QStringLiteral("Start"), 1}});
    file->insertRow(table, {{QStringLiteral("Name"), QStringLiteral("same")}, {QStringLiteral("Start"), 2}});
    IndexDef x;
    x.name = QStringLiteral("OneName");
    x.fields = {QStringLiteral("Name")};
    x.unique = true;
    expectJetError(3022, [&] { file->appendIndex(table, x); });
    EXPECT_EQ(file->table(table).indexes.size(), 2);
    x.unique = false;
    file->appendIndex(table, x);
    EXPECT_EQ(file->table(table).indexes.size(), 3);
    expectJetError(3367, [&] { file->appendIndex(table, x); });
}

TEST_F(JetFileTest, UserPropertiesKeepOrderAndStampsRiseStrictly)
{
    const QString path = pathOf(QStringLiteral("props.mdb"));
    auto file = JetFile::create(path, Format::Jet4, {});
    file->appendTable(sampleTable());
    const qint64 id = file->objectId(sampleTable().name);
    const QString field = QStringLiteral("field:Name");
    QString stamp = file->lastUpdated(id);
    file->appendProperty(id, field, {QStringLiteral("Caption"), 12, QStringLiteral("Full name")});
    EXPECT_GT(file->lastUpdated(id), stamp);
    stamp = file->lastUpdated(id);
    file->appendProperty(id, field, {QStringLiteral("DisplayControl"), 3, 109});
    EXPECT_GT(file->lastUpdated(id), stamp);
    stamp = file->lastUpdated(id);
    file->setProperty(id, field, QStringLiteral("caption"), QStringLiteral("Name"));
    EXPECT_GT(file->lastUpdated(id), stamp);

    expectJetError(3367, [&] { file->appendProperty(id, field, {QStringLiteral("CAPTION"), 10, QStringLiteral("x")}); });
    expectJetError(3270, [&] { file->setProperty(id, field, QStringLiteral("Format"), QStringLiteral("x")); });
    expectJetError(3265, [&] { file->deleteProperty(id, field, QStringLiteral("Type")); });  // a built-in
    file.reset();

    auto again = JetFile::open(path, Engine::Dao36, false);
    const QList<Property> props = again->properties(id, field);
    ASSERT_EQ(props.size(), 2);
    EXPECT_EQ(props[0].name, QStringLiteral("Caption"));
    EXPECT_EQ(props[0].value.toString(), QStringLiteral("Name"));
    EXPECT_EQ(props[1].name, QStringLiteral("DisplayControl"));
    EXPECT_EQ(props[1].value.toInt(), 109);
    again->deleteProperty(id, field, QStringLiteral("Caption"));
    EXPECT_EQ(again->properties(id, field).size(), 1);
}

TEST_F(JetFileTest, ReadOnlyOpenRefusesChanges)
{
    const QString path = pathOf(QStringLiteral("ro.mdb"));
    JetFile::create(path, Format::Jet4, {})->appendTable(sampleTable());
    const QByteArray before = bytesOf(path);
    auto file = JetFile::open(path, Engine::Dao36, true);
    TableDef t;
    t.name = QStringLiteral("More");
    expectJetError(3027, [&] { file->appendTable(t); });
    expectJetError(3027, [&] { file->insertRow(sampleTable().name, {{QStringLiteral("Name"), QStringLiteral("x")}}); });
    file.reset();
    EXPECT_EQ(bytesOf(path), before);
}

TEST_F(JetFileTest, AWriteProtectedFileOpensReadOnlyAndIsNeverWritten)
{
    const QString path = pathOf(QStringLiteral("protected.mdb"));
    JetFile::create(path, Format::Jet4, {})->appendTable(sampleTable());
    ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    const QByteArray before = bytesOf(path);
    for (const bool exclusive : {false, true}) {
        SCOPED_TRACE(exclusive ? "exclusive" : "shared");
        OpenOptions options;
        options.exclusive = exclusive;
        auto file = JetFile::open(path, Engine::Dao36, options);
        EXPECT_TRUE(file->readOnly());
        EXPECT_TRUE(file->hasTable(sampleTable().name));
        TableDef t;
        t.name = QStringLiteral("More");
        t.fields = {field(QStringLiteral("ID"), 4)};
        expectJetError(3027, [&] { file->appendTable(t); });
        expectJetError(3027, [&] { file->insertRow(sampleTable().name, {{QStringLiteral("Name"), QStringLiteral("x")}}); });
    }
    EXPECT_EQ(bytesOf(path), before);
    // Writable again, it opens for writing.
    ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
    EXPECT_FALSE(JetFile::open(path, Engine::Dao36, false)->readOnly());
}

TEST_F(JetFileTest, StorageFailuresGiveJetsOwnNumbers)
{
    const struct {
        int sqlite;
        int jet;
    } rows[] = {
        {SQLITE_READONLY, 3027},       {SQLITE_READONLY_DBMOVED, 3027}, {SQLITE_BUSY, 3218},
        {SQLITE_LOCKED, 3218},         {SQLITE_PERM, 3051},             {SQLITE_CANTOPEN, 3051},
        {SQLITE_IOERR_WRITE, 3043},    {SQLITE_FULL, 3026},             {SQLITE_NOMEM, 3035},
        {SQLITE_CONSTRAINT_UNIQUE, 3022}, {SQLITE_CORRUPT, 3049},       {SQLITE_NOTADB, 3049},
        {SQLITE_ERROR, 3049},
    };
    for (const auto& row : rows) EXPECT_EQ(JetError::numberOfStorageFailure(row.sqlite), row.jet) << row.sqlite;
    for (const int number : {3026, 3035, 3043, 3051, 3218}) EXPECT_FALSE(JetError::textOf(number).isEmpty()) << number;

    // A file another program holds locked: a change fails as locked, not as damaged.
    const QString path = pathOf(QStringLiteral("locked.mdb"));
    JetFile::create(path, Format::Jet4, {}).reset();
    auto file = JetFile::open(path, Engine::Dao36, false);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(path).constData(), &other, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    expectJetError(3218, [&] { file->appendTable(sampleTable()); });
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close_v2(other);
    file->appendTable(sampleTable());
    EXPECT_TRUE(file->hasTable(sampleTable().name));
}

TEST_F(JetFileTest, ALinkReadsItsRowsFromTheBackEndAndTakesNoneOfItsOwn)
{
    const QString back = pathOf(QStringLiteral("back.mdb"));
    {
        auto file = JetFile::create(back, Format::Jet4, {});
        file->appendTable(sampleTable());
        file->insertRow(sampleTable().name, {{QStringLiteral("Name"), QStringLiteral("Ann")}});
    }
    const QString front = pathOf(QStringLiteral("front.mdb"));
    auto file = JetFile::create(front, Format::Jet4, {});
    TableDef link;
    link.name = QStringLiteral("Linked");
    link.sourceTableName = sampleTable().name;
    link.connect = QStringLiteral(";DATABASE=") + back;
    file->appendTable(link);
    SelectStatement all;
    all.table = QStringLiteral("linked");
    const RowSet rows = file->select(all);
    ASSERT_EQ(rows.rows.size(), 1);
    EXPECT_EQ(rows.rows[0].value(QStringLiteral("Name")).toString(), QStringLiteral("Ann"));
    EXPECT_EQ(rows.table, QStringLiteral("Linked"));
    EXPECT_FALSE(rows.updatable);
    const QByteArray before = bytesOf(back);
    expectJetError(3251, [&] { file->rows(QStringLiteral("Linked")); });
    expectJetError(3027, [&] { file->insertRow(QStringLiteral("Linked"), {{QStringLiteral("Name"), QStringLiteral("x")}}); });
    EXPECT_EQ(bytesOf(back), before);
}

}  // namespace
