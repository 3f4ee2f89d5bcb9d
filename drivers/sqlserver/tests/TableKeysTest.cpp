// A table's indexes, foreign keys and triggers over a stand-in server: what
// each list loads, the values read from the catalogue, the renames and the
// trigger's text replacement with its head check, and that every object
// goes once the table is disposed.
#include "ServerFixture.h"

#include <Driver.h>
#include <Project.h>
#include <Table.h>

#include <com/LateBound.h>
#include <support/DataString.h>

#include <optional>

using namespace Qt::StringLiterals;

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

using kxsq70test::quotedNamesOn;
using kxsq70test::sqlName;

// Owners dbo and fred; an index of each kind, one with an apostrophe in its
// name; foreign keys of two and sixteen columns, flagged in each way, one
// name under two owners (disabled ones in the 7 build, where the flags are
// read); triggers on two tables and one of fred's.
QByteArray keysScript()
{
    const QByteArray details = "dbo." + sqlName("Order Details");
    return "CREATE DATABASE Keys\r\nGO\r\n"
           "EXEC sp_addlogin 'fred', 'fredpw'\r\nGO\r\n" + quotedNamesOn() +
           "USE Keys\r\nEXEC sp_adduser 'fred'\r\nGO\r\n"
           "CREATE TABLE " + details + " (c1 int NOT NULL, c2 int NULL, c3 int NULL, c4 int NULL, c5 int NULL,\r\n"
           "  CONSTRAINT PK_Details PRIMARY KEY CLUSTERED (c1), CONSTRAINT UQ_c5 UNIQUE NONCLUSTERED (c5))\r\n"
           "CREATE NONCLUSTERED INDEX ix ON " + details + " (c4, c2)\r\n"
           "CREATE UNIQUE NONCLUSTERED INDEX " + sqlName("O'ix") + " ON " + details + " (c3)\r\n"
           "CREATE TABLE dbo.Heap (a int)\r\n"
           "CREATE TABLE dbo.R (x int NOT NULL, y int NOT NULL, CONSTRAINT PK_R PRIMARY KEY (x, y))\r\n"
           "CREATE TABLE dbo.C (a int NULL, b int NULL, c int NULL,\r\n"
           "  CONSTRAINT FK_a FOREIGN KEY (c, a) REFERENCES dbo.R (x, y),\r\n"
           "  CONSTRAINT FK_nfr FOREIGN KEY (a, b) REFERENCES dbo.R (x, y) NOT FOR REPLICATION,\r\n"
           "  CONSTRAINT FK_off FOREIGN KEY (b, c) REFERENCES dbo.R (x, y))\r\n" +
           (kxsq70::k65 ? QByteArray() : QByteArray("ALTER TABLE dbo.C NOCHECK CONSTRAINT FK_off\r\n")) +
           "CREATE TABLE fred.C (a int NULL, b int NULL, CONSTRAINT FK_a FOREIGN KEY (b, a) REFERENCES dbo.R (x, y))\r\n" +
           (kxsq70::k65 ? QByteArray() : QByteArray("ALTER TABLE fred.C NOCHECK CONSTRAINT FK_a\r\n")) +
           "CREATE TABLE dbo.R16 (r1 int NOT NULL, r2 int NOT NULL, r3 int NOT NULL, r4 int NOT NULL, r5 int NOT NULL,\r\n"
           "  r6 int NOT NULL, r7 int NOT NULL, r8 int NOT NULL, r9 int NOT NULL, r10 int NOT NULL, r11 int NOT NULL,\r\n"
           "  r12 int NOT NULL, r13 int NOT NULL, r14 int NOT NULL, r15 int NOT NULL, r16 int NOT NULL,\r\n"
           "  CONSTRAINT PK_R16 PRIMARY KEY (r1, r2, r3, r4, r5, r6, r7, r8, r9, r10, r11, r12, r13, r14, r15, r16))\r\n"
           "CREATE TABLE dbo.K16 (k0 int, k1 int, k2 int, k3 int, k4 int, k5 int, k6 int, k7 int, k8 int, k9 int,\r\n"
           "  k10 int, k11 int, k12 int, k13 int, k14 int, k15 int, k16 int,\r\n"
           "  CONSTRAINT FK_16 FOREIGN KEY (k16, k15, k14, k13, k12, k11, k10, k9, k8, k7, k6, k5, k4, k3, k2, k1)\r\n"
           "  REFERENCES dbo.R16 (r1, r2, r3, r4, r5, r6, r7, r8, r9, r10, r11, r12, r13, r14, r15, r16))\r\n"
           "CREATE TABLE dbo.T (a int)\r\n"
           "CREATE TABLE dbo.U (a int)\r\n"
           "CREATE TABLE fred.F (a int)\r\nGO\r\n"
           "CREATE TRIGGER trg ON dbo.T FOR INSERT AS SELECT 1\r\nGO\r\n"
           "CREATE TRIGGER trg2 ON dbo.T FOR UPDATE AS SELECT 2\r\nGO\r\n"
           "CREATE TRIGGER utrg ON dbo.U FOR DELETE AS SELECT 3\r\nGO\r\n"
           "CREATE TRIGGER fred.ftrg ON fred.F FOR INSERT AS SELECT 4\r\nGO\r\n";
}

using kxsq70test::delimited;

// dbo's table whose name needs delimiting, as the build writes it.
QString details() { return u"dbo."_s + delimited(u"Order Details"_s); }

constexpr int32_t kUndefined = -32749;
constexpr int32_t kRefused = -32767;

QString parameters()
{
    const auto data = com::make<zkcom::DataString>();
    data->SetValue(u"Server"_s, u"Alpha"_s, false);
    data->SetValue(u"TrustedConnection"_s, u"Yes"_s, false);
    data->SetValue(u"Login"_s, QString(), false);
    data->SetValue(u"Password"_s, QString(), true);
    data->SetValue(u"LoginTimeout"_s, u"15"_s, false);
    data->SetValue(u"Database"_s, u"Keys"_s, false);
    return data->Text();
}

// The number of the error a call raises, or nothing when it raises none.
template <class F>
std::optional<int32_t> errorOf(F&& f)
{
    try {
        f();
    } catch (const com::Error& e) {
        return e.number();
    }
    return std::nullopt;
}

template <class F>
QString messageOf(F&& f)
{
    try {
        f();
    } catch (const com::Error& e) {
        return zkhandler::StripProgramContext(e.description());
    }
    return QString();
}

uint32_t referencesOf(com::IUnknown* o)
{
    o->AddRef();
    return o->Release();
}

class SqlTableKeysTest : public kxsq70test::ServerTest {
protected:
    void SetUp() override
    {
        ServerTest::SetUp();
        com::ComPtr<com::IDispatch> given(log.get());
        driver->Initialize(0, given);
        run(keysScript());
        const auto p = driver->GetProject(u"Keys"_s, parameters());
        keys = com::ComPtr<kxsq70::Project>(static_cast<kxsq70::Project*>(p.get()));
    }
    void TearDown() override
    {
        for (const auto& o : opened) o->Dispose();
        opened.clear();
        driver->ShutDown();
        ServerTest::TearDown();
    }

    // The table object of that name, disposed at the end of the test.
    kxsq70::Table* table(const QString& name)
    {
        const auto o = keys->GetCollection(u"Tables"_s)->GetObject(name);
        if (!o) return nullptr;
        opened.push_back(o);
        return static_cast<kxsq70::Table*>(o.get());
    }
    int32_t rows(const QString& sql) { return keys->Connection()->Execute(u"USE Keys\r\n"_s + sql)->RowCount(); }
    QString one(const QString& sql)
    {
        const auto rows = keys->Connection()->Execute(u"USE Keys\r\n"_s + sql);
        return com::vb::CStr(rows->Value(1, 1));
    }

    com::ComPtr<kxsq70::Driver> driver = com::make<kxsq70::Driver>();
    com::ComPtr<kxsq70::Project> keys;
    std::vector<com::ComPtr<kxdrv::IObject>> opened;
};

// ---- indexes ----

// The status bits of an index, read without the server.
TEST(IndexStatusTest, BitsGiveTypeAndFlags)
{
    struct Case {
        int32_t status;
        kxsq70::IndexTypeConstants type;
        bool clustered;
        // The flags' values; nullopt where the property raises "Undefined property.".
        std::optional<bool> ignoreDupKey, allowDupRow, ignoreDupRow;
    } const cases[] = {
        // A clustered primary key: no flag applies.
        {2 | 16 | 2048, kxsq70::IndexType_PrimaryKeyConstraint, true, {}, {}, {}},
        {2 | 4096, kxsq70::IndexType_UniqueConstraint, false, {}, {}, {}},
        // The constraint bits win over the unique bit, the key over the unique constraint.
        {2 | 2048 | 4096, kxsq70::IndexType_PrimaryKeyConstraint, false, {}, {}, {}},
        // A plain unique index has IgnoreDupKey only.
        {2, kxsq70::IndexType_Unique, false, false, {}, {}},
        {2 | 1 | 16, kxsq70::IndexType_Unique, true, true, {}, {}},
        // A nonunique index has the two row flags only.
        {0, kxsq70::IndexType_Nonunique, false, {}, false, false},
        {64, kxsq70::IndexType_Nonunique, false, {}, true, false},
        {4 | 16, kxsq70::IndexType_Nonunique, true, {}, false, true},
    };
    for (const Case& c : cases) {
        const auto index = com::make<kxsq70::Index>();
        index->Initialize(nullptr, 2, u"ix"_s, 0, c.status);
        const auto flag = [&](bool (kxsq70::Index::*read)(), std::optional<bool> expected, const char* what) {
            std::optional<bool> got;
            const auto error = errorOf([&] { got = (index.get()->*read)(); });
            if (expected) {
                EXPECT_EQ(error, std::nullopt) << what << " of status " << c.status;
                EXPECT_EQ(got, expected) << what << " of status " << c.status;
            } else {
                EXPECT_EQ(error, kUndefined) << what << " of status " << c.status;
            }
        };
        EXPECT_EQ(index->IndexType(), c.type) << c.status;
        EXPECT_EQ(index->Clustered(), c.clustered) << c.status;
        flag(&kxsq70::Index::IgnoreDupKey, c.ignoreDupKey, "IgnoreDupKey");
        flag(&kxsq70::Index::AllowDupRow, c.allowDupRow, "AllowDupRow");
        flag(&kxsq70::Index::IgnoreDupRow, c.ignoreDupRow, "IgnoreDupRow");
    }
}

TEST(IndexStatusTest, KeyEntriesGiveColumnIds)
{
    // Three entries: column ids 4 and 2, then the row locator. An entry is
    // 24 bytes with the id at byte 8 (7's keys), or 16 bytes with the id
    // at byte 2 (6.5's keys1); two hexadecimal digits a byte.
    const int entry = kxsq70::k65 ? 32 : 48, at = kxsq70::k65 ? 4 : 16;
    QString keys(3 * entry, u'0');
    keys.replace(at, 2, u"04"_s);
    keys.replace(entry + at, 2, u"02"_s);
    EXPECT_EQ(kxsq70::Index::keyColumnIds(keys, 2), (std::vector<int32_t>{4, 2}));
    EXPECT_EQ(kxsq70::Index::keyColumnIds(keys, 0), std::vector<int32_t>{});
    EXPECT_EQ(errorOf([&] { kxsq70::Index::keyColumnIds(keys, 4); }), com::vbError(9).number())
        << "an entry past the end of the text";
}

TEST_F(SqlTableKeysTest, IndexesOfATableAsStored)
{
    kxsq70::Table* orderDetails = table(details());
    ASSERT_TRUE(orderDetails);
    const auto indexes = orderDetails->Indexes();
    ASSERT_EQ(indexes->Count(), 4);
    struct Case {
        QString name;
        kxsq70::IndexTypeConstants type;
        bool clustered;
        QString columns;
    } const cases[] = {
        // Key order: "ix", "O'ix", "PK_Details", "UQ_c5".
        {u"ix"_s, kxsq70::IndexType_Nonunique, false, u"c4, c2"_s},  // keycnt 3: the locator is left out
        {u"O'ix"_s, kxsq70::IndexType_Unique, false, u"c3"_s},
        // A clustered unique key has no locator: keycnt 1, its one column.
        {u"PK_Details"_s, kxsq70::IndexType_PrimaryKeyConstraint, true, u"c1"_s},
        {u"UQ_c5"_s, kxsq70::IndexType_UniqueConstraint, false, u"c5"_s},
    };
    int32_t position = 0;
    for (const Case& c : cases) {
        const auto index = indexes->Item(com::Variant(c.name));
        ASSERT_TRUE(index) << c.name.toStdString();
        EXPECT_EQ(indexes->Item(com::Variant::i4(position++)).get(), index.get()) << c.name.toStdString();
        EXPECT_EQ(indexes->Item(com::Variant(c.name.toUpper())).get(), index.get()) << "names are found case-blind";
        EXPECT_EQ(index->getName(), c.name);
        EXPECT_EQ(index->IndexType(), c.type) << c.name.toStdString();
        EXPECT_EQ(index->Clustered(), c.clustered) << c.name.toStdString();
        EXPECT_EQ(index->Columns(), c.columns) << c.name.toStdString();
    }
    EXPECT_FALSE(indexes->Item(com::Variant::i4(4)));
    EXPECT_FALSE(indexes->Item(com::Variant::i4(-1)));
    EXPECT_FALSE(indexes->Item(com::Variant(u"nothing"_s)));
    EXPECT_FALSE(indexes->NewEnum());
    // Through dispatch, as the object library reads them.
    const auto ix = indexes->Item(com::Variant(u"ix"_s));
    EXPECT_EQ(com::vb::CStr(com::getProperty(ix.get(), u"Columns"_s)), u"c4, c2"_s);
    EXPECT_EQ(com::vb::CLng(com::getProperty(ix.get(), u"IndexType"_s)), 0);
    EXPECT_EQ(errorOf([&] { com::getProperty(ix.get(), u"IgnoreDupKey"_s); }), kUndefined);

    // A table whose only sysindexes row has no keys lists nothing.
    EXPECT_EQ(table(u"dbo.Heap"_s)->Indexes()->Count(), 0);
    EXPECT_EQ(log->Count(), 0);
}

// Every kind of index lists exactly its own key columns in key order, as
// sp_helpindex does: unique clustered keys (no locator in keycnt) of one and
// of two columns, a clustered index that is not unique and nonclustered ones
// (each with a locator counted after its keys).
TEST_F(SqlTableKeysTest, IndexColumnsAreTheKeyColumnsOfEveryKind)
{
    run("USE Keys\r\n"
        "CREATE TABLE dbo.TA (au_id char(11) NOT NULL, title_id char(6) NOT NULL, royaltyper int NULL,\r\n"
        "  CONSTRAINT UPKCL_taind PRIMARY KEY CLUSTERED (au_id, title_id))\r\n"
        "CREATE NONCLUSTERED INDEX titleidind ON dbo.TA (title_id)\r\n"
        "CREATE TABLE dbo.AU (au_id char(11) NOT NULL, au_lname varchar(40) NOT NULL, au_fname varchar(20) NOT NULL,\r\n"
        "  CONSTRAINT UPKCL_auidind PRIMARY KEY CLUSTERED (au_id))\r\n"
        "CREATE NONCLUSTERED INDEX aunmind ON dbo.AU (au_lname, au_fname)\r\n"
        "CREATE TABLE dbo.NU (a int NULL, b int NULL, c int NULL)\r\n"
        "CREATE CLUSTERED INDEX nux ON dbo.NU (c, a)\r\n"
        "CREATE UNIQUE NONCLUSTERED INDEX nuu ON dbo.NU (b, c, a)\r\n"
        "CREATE TABLE dbo.UC (a int NOT NULL, b int NOT NULL)\r\n"
        "CREATE UNIQUE CLUSTERED INDEX ucx ON dbo.UC (b, a)\r\n"
        "CREATE TABLE dbo.PN (a int NOT NULL, CONSTRAINT PK_PN PRIMARY KEY NONCLUSTERED (a))\r\nGO\r\n");
    const struct {
        const char* table;
        const char* index;
        const char* columns;
    } cases[] = {
        {"dbo.TA", "UPKCL_taind", "au_id, title_id"}, {"dbo.TA", "titleidind", "title_id"},
        {"dbo.AU", "UPKCL_auidind", "au_id"},         {"dbo.AU", "aunmind", "au_lname, au_fname"},
        {"dbo.NU", "nux", "c, a"},                    {"dbo.NU", "nuu", "b, c, a"},
        {"dbo.UC", "ucx", "b, a"},                    {"dbo.PN", "PK_PN", "a"},
    };
    for (const auto& c : cases) {
        kxsq70::Table* t = table(QString::fromLatin1(c.table));
        ASSERT_TRUE(t) << c.table;
        const auto index = t->Indexes()->Item(com::Variant(QString::fromLatin1(c.index)));
        ASSERT_TRUE(index) << c.index;
        EXPECT_EQ(index->Columns(), QString::fromLatin1(c.columns)) << c.index;
    }
}

// Columns finds the table by its id: a same-named table of another owner
// with other column ids does not mislead it.
TEST_F(SqlTableKeysTest, IndexColumnsAreThoseOfTheTableItself)
{
    run(quotedNamesOn() + "USE Keys\r\nCREATE TABLE fred." + sqlName("Order Details") + " (z int, c4 int, c2 int)\r\n"
        "CREATE INDEX ix ON fred." + sqlName("Order Details") + " (c2, z)\r\nGO\r\n");
    EXPECT_EQ(table(details())->Indexes()->Item(com::Variant(u"ix"_s))->Columns(), u"c4, c2"_s);
    EXPECT_EQ(table(u"fred."_s + delimited(u"Order Details"_s))->Indexes()->Item(com::Variant(u"ix"_s))->Columns(),
              u"c2, z"_s);
}

TEST_F(SqlTableKeysTest, RenamingAnIndex)
{
    // The 6.5 build quotes the new name too.
    EXPECT_EQ(kxsq70::Index::renameStatement(u"dbo"_s, u"Order Details"_s, u"ix"_s, u"ix2"_s),
              kxsq70::k65 ? u"EXEC sp_rename 'dbo.\"Order Details\".ix', 'ix2', 'INDEX'"_s
                          : u"EXEC sp_rename 'dbo.[Order Details].ix', 'ix2', 'INDEX'"_s);
    EXPECT_EQ(kxsq70::Index::renameStatement(u"dbo"_s, u"Order Details"_s, u"O'ix"_s, u"O'ix2"_s),
              kxsq70::k65 ? u"EXEC sp_rename 'dbo.\"Order Details\".\"O''ix\"', '\"O''ix2\"', 'INDEX'"_s
                          : u"EXEC sp_rename 'dbo.[Order Details].[O''ix]', 'O''ix2', 'INDEX'"_s);

    const auto indexes = table(details())->Indexes();
    const auto ix = indexes->Item(com::Variant(u"ix"_s));
    struct Case {
        QString from, to;
    } const cases[] = {
        {u"ix"_s, u"ix2"_s},
        {u"ix2"_s, u"IX2"_s},  // only the case changes: the item is re-keyed too
        {u"O'ix"_s, u"O'ix2"_s},
    };
    for (const Case& c : cases) {
        const auto index = indexes->Item(com::Variant(c.from));
        ASSERT_TRUE(index) << c.from.toStdString();
        index->putName(c.to);
        EXPECT_EQ(index->getName(), c.to) << "the server holds the new name";
        EXPECT_EQ(indexes->Item(com::Variant(c.to)).get(), index.get());
        if (c.from.compare(c.to, Qt::CaseInsensitive) != 0) {
            EXPECT_FALSE(indexes->Item(com::Variant(c.from)));
        }
        EXPECT_EQ(index->Columns(), c.to.startsWith(u'O') ? u"c3"_s : u"c4, c2"_s) << "read under the new name";
    }
    EXPECT_EQ(indexes->Count(), 4);
    // A name the table's other index has: the server refuses, nothing changes.
    EXPECT_TRUE(errorOf([&] { ix->putName(u"PK_Details"_s); }));
    EXPECT_EQ(ix->getName(), u"IX2"_s);
    EXPECT_EQ(indexes->Item(com::Variant(u"IX2"_s)).get(), ix.get());
    EXPECT_EQ(ix->Columns(), u"c4, c2"_s);
}

// ---- foreign keys ----

TEST_F(SqlTableKeysTest, ForeignKeysOfTheReferencingTable)
{
    const auto relationships = table(u"dbo.C"_s)->Relationships();
    ASSERT_EQ(relationships->Count(), 3);
    struct Case {
        QString name;
        QString keyColumns, referencedColumns;
        bool enableForInsert, enableForReplication;
    } const cases[] = {
        // fkey1 = 3, fkey2 = 1: the third name, then the first.
        {u"FK_a"_s, u"c, a"_s, u"x, y"_s, true, true},
        {u"FK_nfr"_s, u"a, b"_s, u"x, y"_s, true, false},   // status 2097152
        {u"FK_off"_s, u"b, c"_s, u"x, y"_s, false, true},   // status 16384
    };
    int32_t position = 0;
    for (const Case& c : cases) {
        const auto r = relationships->Item(com::Variant(c.name));
        ASSERT_TRUE(r) << c.name.toStdString();
        EXPECT_EQ(relationships->Item(com::Variant::i4(position++)).get(), r.get());
        EXPECT_EQ(r->getName(), c.name);
        EXPECT_EQ(r->KeyColumns(), c.keyColumns) << c.name.toStdString();
        EXPECT_EQ(r->ReferencedColumns(), c.referencedColumns) << c.name.toStdString();
        EXPECT_EQ(r->ReferencedTable(), u"R"_s);
        if (kxsq70::k65) continue;  // the 6.5 build has neither flag
        EXPECT_EQ(r->EnableForInsert(), c.enableForInsert) << c.name.toStdString();
        EXPECT_EQ(r->EnableForReplication(), c.enableForReplication) << c.name.toStdString();
    }
    EXPECT_FALSE(relationships->Item(com::Variant::i4(3)));
    EXPECT_FALSE(relationships->NewEnum());
    // The referenced table declares none: the keys that refer to it are not its own.
    EXPECT_EQ(table(u"dbo.R"_s)->Relationships()->Count(), 0);
    EXPECT_EQ(log->Count(), 0);
}

// fred's FK_a is disabled, dbo's is not: the flags and columns follow the
// constraint's id, not its name.
TEST_F(SqlTableKeysTest, SameNamedKeysOfTwoOwnersAreToldApart)
{
    const auto mine = table(u"dbo.C"_s)->Relationships()->Item(com::Variant(u"FK_a"_s));
    const auto freds = table(u"fred.C"_s)->Relationships()->Item(com::Variant(u"FK_a"_s));
    ASSERT_TRUE(mine && freds);
    if (!kxsq70::k65) {  // the 6.5 build has no flag
        EXPECT_TRUE(mine->EnableForInsert());
        EXPECT_FALSE(freds->EnableForInsert());
    }
    EXPECT_EQ(mine->KeyColumns(), u"c, a"_s);
    EXPECT_EQ(freds->KeyColumns(), u"b, a"_s);
}

// Column ids with a gap (a dropped column) still name the right columns.
TEST_F(SqlTableKeysTest, KeyColumnsFollowTheColumnIds)
{
    KXSQ_SEVEN_ONLY();  // a 6.50 server drops no column: no gap to make
    run("USE Keys\r\nCREATE TABLE dbo.G (a int NULL, gone int NULL, c int NULL,\r\n"
        "  CONSTRAINT FK_g FOREIGN KEY (c, a) REFERENCES dbo.R (x, y))\r\n"
        "ALTER TABLE dbo.G DROP COLUMN gone\r\nGO\r\n");
    const auto g = table(u"dbo.G"_s)->Relationships()->Item(com::Variant(u"FK_g"_s));
    ASSERT_TRUE(g);
    EXPECT_EQ(g->KeyColumns(), u"c, a"_s);
}

TEST_F(SqlTableKeysTest, SixteenKeyColumns)
{
    const auto k = table(u"dbo.K16"_s)->Relationships()->Item(com::Variant(u"FK_16"_s));
    ASSERT_TRUE(k);
    QStringList keysUsed, referenced;
    for (int i = 16; i >= 1; --i) keysUsed << u"k"_s + QString::number(i);
    for (int i = 1; i <= 16; ++i) referenced << u"r"_s + QString::number(i);
    EXPECT_EQ(k->KeyColumns(), keysUsed.join(u", "_s));
    EXPECT_EQ(k->ReferencedColumns(), referenced.join(u", "_s));
    EXPECT_EQ(k->ReferencedTable(), u"R16"_s);
}

TEST_F(SqlTableKeysTest, RenamingAForeignKey)
{
    EXPECT_EQ(kxsq70::SchemaIdentity::renameStatement(kxsq70::Table::facts(), u"dbo"_s, u"FK_a"_s, u"FK_b"_s),
              u"EXEC sp_rename 'dbo.FK_a', 'FK_b', 'OBJECT'"_s);
    const auto relationships = table(u"dbo.C"_s)->Relationships();
    const auto r = relationships->Item(com::Variant(u"FK_a"_s));
    ASSERT_TRUE(r);
    r->putName(u"FK_b"_s);
    EXPECT_EQ(r->getName(), u"FK_b"_s);
    EXPECT_EQ(relationships->Item(com::Variant(u"FK_b"_s)).get(), r.get());
    EXPECT_FALSE(relationships->Item(com::Variant(u"FK_a"_s)));
    EXPECT_EQ(r->KeyColumns(), u"c, a"_s);
    if (!kxsq70::k65) {
        EXPECT_TRUE(r->EnableForInsert()) << "the flags are found by the constraint's id after a rename";
    }
    r->putName(u"fk_B"_s);
    EXPECT_EQ(relationships->Item(com::Variant(u"fk_B"_s)).get(), r.get());
    EXPECT_EQ(one(u"SELECT name FROM sysobjects WHERE id=OBJECT_ID('dbo.fk_B')"_s), u"fk_B"_s);
    // fred's FK_a is untouched.
    EXPECT_EQ(one(u"SELECT name FROM sysobjects WHERE id=OBJECT_ID('fred.FK_a')"_s), u"FK_a"_s);
}

// ---- triggers ----

TEST_F(SqlTableKeysTest, EachTableListsItsOwnTriggers)
{
    struct Case {
        QString table;
        QStringList triggers;  // in key order
    } const cases[] = {
        {u"dbo.T"_s, {u"trg"_s, u"trg2"_s}},
        {u"dbo.U"_s, {u"utrg"_s}},
        {u"fred.F"_s, {u"ftrg"_s}},
        {u"dbo.Heap"_s, {}},
    };
    for (const Case& c : cases) {
        const auto triggers = table(c.table)->Triggers();
        QStringList names;
        for (int32_t i = 0; i < triggers->Count(); ++i) names << triggers->Item(com::Variant::i4(i))->getName();
        EXPECT_EQ(names, c.triggers) << c.table.toStdString();
    }
    const auto trg = table(u"dbo.T"_s)->Triggers()->Item(com::Variant(u"TRG"_s));
    ASSERT_TRUE(trg);
    EXPECT_EQ(trg->Owner(), u"dbo"_s);
    EXPECT_EQ(trg->getText(), u"CREATE TRIGGER trg ON dbo.T FOR INSERT AS SELECT 1\r\n"_s);
    EXPECT_EQ(table(u"fred.F"_s)->Triggers()->Item(com::Variant(u"ftrg"_s))->Owner(), u"fred"_s);
    EXPECT_EQ(log->Count(), 0);
}

TEST_F(SqlTableKeysTest, TheNewTextsHeadMustNameThisTriggerAndTable)
{
    const auto item = table(u"dbo.T"_s)->Triggers()->Item(com::Variant(u"trg"_s));
    ASSERT_TRUE(item);
    const auto trg = static_cast<kxsq70::Trigger*>(item.get());
    const auto syntax = u"Invalid syntax. Expecting 'CREATE TRIGGER trigger-name ON T FOR ..."_s;
    struct Case {
        QString text;
        QString refusal;  // empty: the text is saved
    } const cases[] = {
        {u"create trigger trg on T for insert as select 10"_s, {}},
        // A 6.5 table has one trigger an action: an update one would replace trg2.
        {u"CREATE TRIGGER "_s + delimited(u"dbo"_s) + u'.' + delimited(u"trg"_s) + u" ON "_s + delimited(u"dbo"_s) + u'.' +
             delimited(u"T"_s) + (kxsq70::k65 ? u" FOR INSERT"_s : u" FOR UPDATE"_s) + u" AS select 11"_s,
         {}},
        {u"CREATE TRIGGER DBO.trg ON DBO.T FOR INSERT AS select 12"_s, {}},
        {u"CREATE TRIGGER trg ON t FOR INSERT AS select 13"_s,
         u"Specified name 't' does not match current name 'T' of table."_s},
        // Comments before CREATE are skipped as the server skips them.
        {u"-- the reminder\r\nCREATE TRIGGER trg ON T FOR INSERT AS select 14"_s, {}},
        {u"/* note */ CREATE TRIGGER trg ON T FOR INSERT AS select 14"_s, {}},
        {u"-- CREATE TRIGGER trg ON T FOR INSERT AS\r\nselect 14"_s, syntax},
        {u"CREATE TRIGGER trg ON T WITH ENCRYPTION FOR INSERT AS select 15"_s, syntax},
        {u"CREATE TRIGGER trg ON T AS select 15"_s, syntax},
        {u"CREATE PROCEDURE trg AS select 15"_s, syntax},
        {u"CREATE TRIGGER trg ON T FOR INSERT AS select 'open"_s, syntax},
        {u"CREATE TRIGGER other ON T FOR INSERT AS select 16"_s,
         u"Specified name 'other' does not match current name 'trg' of trigger."_s},
        {u"CREATE TRIGGER TRG ON T FOR INSERT AS select 16"_s,
         u"Specified name 'TRG' does not match current name 'trg' of trigger."_s},
        {u"CREATE TRIGGER fred.trg ON T FOR INSERT AS select 17"_s,
         u"Specified owner 'fred' does not match current owner 'dbo' of trigger."_s},
        {u"CREATE TRIGGER trg ON fred.T FOR INSERT AS select 18"_s,
         u"Specified owner 'fred' does not match current owner 'dbo' of table."_s},
        // A second batch would run as the trigger's owner: refused.
        {u"CREATE TRIGGER trg ON T FOR INSERT AS select 19\r\nGO\r\nDROP TABLE dbo.U"_s,
         u"The trigger text holds a GO line: only the text of one trigger can be saved."_s},
    };
    QString saved = trg->getText();
    for (const Case& c : cases) {
        const int32_t id = trg->ID();
        const QString message = messageOf([&] { trg->putText(c.text); });
        EXPECT_EQ(message, c.refusal) << c.text.toStdString();
        if (c.refusal.isEmpty()) {
            saved = c.text;
            EXPECT_NE(trg->ID(), id) << "the new trigger's id is read back";
        } else {
            EXPECT_EQ(errorOf([&] { trg->putText(c.text); }), kRefused);
            EXPECT_EQ(trg->ID(), id);
        }
        EXPECT_EQ(trg->getText(), saved) << c.text.toStdString();
        EXPECT_EQ(trg->getName(), u"trg"_s);
        EXPECT_EQ(trg->Owner(), u"dbo"_s);
    }
    EXPECT_EQ(rows(u"SELECT id FROM sysobjects WHERE name='U'"_s), 1) << "the second batch never ran";
    EXPECT_EQ(rows(kxsq70::k65 ? u"SELECT id FROM sysobjects WHERE type='TR'"_s : u"SELECT id FROM sysobjects WHERE xtype='TR'"_s),
              4);
}

// A text without owners takes the trigger's owner: the new trigger is
// fred's again.
TEST_F(SqlTableKeysTest, ANewTextIsCreatedAsTheTriggersOwner)
{
    const auto item = table(u"fred.F"_s)->Triggers()->Item(com::Variant(u"ftrg"_s));
    ASSERT_TRUE(item);
    const auto ftrg = static_cast<kxsq70::Trigger*>(item.get());
    const QString text = u"CREATE TRIGGER ftrg ON F FOR INSERT AS SELECT 'O''Brien'"_s;
    ftrg->putText(text);
    EXPECT_EQ(ftrg->getText(), text);
    EXPECT_EQ(ftrg->Owner(), u"fred"_s);
    EXPECT_EQ(one(u"SELECT USER_NAME(uid) FROM sysobjects WHERE id="_s + QString::number(ftrg->ID())), u"fred"_s);
    // A text that does not compile leaves the trigger as it was.
    EXPECT_TRUE(errorOf([&] { ftrg->putText(u"CREATE TRIGGER ftrg ON F FOR INSERT AS SELEC 6"_s); }));
    EXPECT_EQ(ftrg->getText(), text);
}

// A trigger's text with comments before CREATE is saved with them.
TEST_F(SqlTableKeysTest, ATriggerTextThatBeginsWithACommentIsSavedWithIt)
{
    const auto item = table(u"dbo.T"_s)->Triggers()->Item(com::Variant(u"trg"_s));
    ASSERT_TRUE(item);
    const auto trg = static_cast<kxsq70::Trigger*>(item.get());
    const QString text = u"/* keeps the counts */\r\n-- since 1999\r\n\r\nCREATE TRIGGER trg ON T FOR INSERT AS SELECT 10"_s;
    EXPECT_EQ(messageOf([&] { trg->putText(text); }), QString());
    EXPECT_EQ(trg->getText(), text);
}

TEST_F(SqlTableKeysTest, RenamingATrigger)
{
    const auto triggers = table(u"dbo.T"_s)->Triggers();
    const auto trg2 = triggers->Item(com::Variant(u"trg2"_s));
    ASSERT_TRUE(trg2);
    trg2->putName(u"trg3"_s);
    EXPECT_EQ(trg2->getName(), u"trg3"_s);
    EXPECT_EQ(triggers->Item(com::Variant(u"trg3"_s)).get(), trg2.get());
    EXPECT_FALSE(triggers->Item(com::Variant(u"trg2"_s)));
    trg2->putName(u"Trg3"_s);
    EXPECT_EQ(trg2->getName(), u"Trg3"_s);
    EXPECT_EQ(triggers->Item(com::Variant(u"trg3"_s)).get(), trg2.get());
    // The renamed trigger's text changes under its new name.
    trg2->putText(u"CREATE TRIGGER Trg3 ON T FOR UPDATE AS SELECT 20"_s);
    EXPECT_EQ(trg2->getText(), u"CREATE TRIGGER Trg3 ON T FOR UPDATE AS SELECT 20"_s);
    // A name another trigger has: refused by the server, nothing changes.
    EXPECT_TRUE(errorOf([&] { trg2->putName(u"trg"_s); }));
    EXPECT_EQ(trg2->getName(), u"Trg3"_s);
    EXPECT_EQ(triggers->Item(com::Variant(u"Trg3"_s)).get(), trg2.get());
}

// ---- lifetime ----

// Dispose breaks every cycle: table, lists and items go once their last
// outside holder lets go.
TEST_F(SqlTableKeysTest, EveryObjectGoesAfterDispose)
{
    const auto o = keys->GetCollection(u"Tables"_s)->GetObject(u"dbo.C"_s);
    ASSERT_TRUE(o);
    const auto c = static_cast<kxsq70::Table*>(o.get());
    const auto indexes = c->Indexes();
    const auto triggers = c->Triggers();
    const auto relationships = c->Relationships();
    const auto relationship = relationships->Item(com::Variant::i4(0));
    ASSERT_TRUE(relationship);
    o->Dispose();
    EXPECT_FALSE(c->Indexes());
    EXPECT_FALSE(c->Relationships());
    EXPECT_FALSE(c->Triggers());
    EXPECT_EQ(referencesOf(o.get()), 1u) << "only the test holds the table";
    EXPECT_EQ(referencesOf(indexes.get()), 1u) << "only the test holds the list";
    EXPECT_EQ(referencesOf(relationships.get()), 1u);
    EXPECT_EQ(referencesOf(triggers.get()), 1u);
    EXPECT_EQ(referencesOf(relationship.get()), 1u) << "only the test holds the item";
    EXPECT_EQ(errorOf([&] { relationship->getName(); }), com::vbError(91).number());
    EXPECT_EQ(errorOf([&] { relationships->Count(); }), com::vbError(91).number());

    const auto t = keys->GetCollection(u"Tables"_s)->GetObject(details());
    const auto tt = static_cast<kxsq70::Table*>(t.get());
    const auto index = tt->Indexes()->Item(com::Variant::i4(0));
    const auto u = keys->GetCollection(u"Tables"_s)->GetObject(u"dbo.T"_s);
    const auto trigger = static_cast<kxsq70::Table*>(u.get())->Triggers()->Item(com::Variant::i4(0));
    ASSERT_TRUE(index && trigger);
    t->Dispose();
    u->Dispose();
    EXPECT_EQ(referencesOf(t.get()), 1u);
    EXPECT_EQ(referencesOf(u.get()), 1u);
    EXPECT_EQ(referencesOf(index.get()), 1u);
    EXPECT_EQ(referencesOf(trigger.get()), 1u);
    EXPECT_EQ(errorOf([&] { trigger->Owner(); }), com::vbError(91).number());
}

}  // namespace
