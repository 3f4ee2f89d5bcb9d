// The 6.5 build's table parts and replication classes over a 6.50 stand-in
// server: columns read from syscolumns.type (no type-bound property is
// defined), checks that are never disabled, indexes read from keys1,
// triggers found through the table's own trigger columns, renames that send
// the new name as this build writes a name, the publications' pictures and
// lookups, and articles loaded from SQL Server 6.5's ten columns.
#include "../../tests/CatalogueFile.h"
#include "../../tests/TextFixture.h"

#include <Article.h>
#include <Articles.h>
#include <Check.h>
#include <Checks.h>
#include <Column.h>
#include <Columns.h>
#include <Index.h>
#include <Indexes.h>
#include <Publication.h>
#include <Relationship.h>
#include <Relationships.h>
#include <Table.h>
#include <Trigger.h>
#include <Triggers.h>

#include <com/LateBound.h>

using namespace kxsq70test;

namespace {

// Parts: an identity key, an int, a varchar, decimals of scale 2 and 0, a
// text column; a unique index on (c, a); two checks, one not for
// replication; a trigger for insert and update and one for delete. Lines
// refers to Parts; Other has a trigger of its own. A filter procedure and a
// view for a manual article.
const char kShop[] =
    "USE Shop\r\nGO\r\n"
    "CREATE TABLE Parts (id int IDENTITY(10, 5), a int NOT NULL, b varchar(20) NULL, c int NULL,\r\n"
    "  n decimal(9,2) NULL, z decimal(9,0) NULL, t text NULL, CONSTRAINT PK_Parts PRIMARY KEY (id))\r\n"
    "CREATE UNIQUE INDEX ix_ca ON Parts (c, a)\r\n"
    "CREATE TABLE Lines (PartID int NULL, CONSTRAINT FK_Lines FOREIGN KEY (PartID) REFERENCES Parts (id))\r\n"
    "CREATE TABLE Other (a int)\r\nGO\r\n"
    "ALTER TABLE Parts ADD CONSTRAINT CK_A CHECK (a > 0)\r\n"
    "ALTER TABLE Parts ADD CONSTRAINT CK_Repl CHECK NOT FOR REPLICATION (a < 1000)\r\nGO\r\n"
    "CREATE TRIGGER parts_iu ON Parts FOR INSERT, UPDATE AS SELECT 1\r\nGO\r\n"
    "CREATE TRIGGER parts_d ON Parts FOR DELETE AS SELECT 2\r\nGO\r\n"
    "CREATE TRIGGER other_i ON Other FOR INSERT AS SELECT 3\r\nGO\r\n"
    "CREATE PROCEDURE flt FOR REPLICATION AS SELECT * FROM Parts WHERE a > 0\r\nGO\r\n"
    "CREATE VIEW PartsView AS SELECT id, a FROM Parts\r\nGO\r\n";

// A transactional publication with a manual article, a snapshot one, and
// one whose name holds a ".".
const char kPublications[] =
    "USE Shop\r\n"
    "EXEC sp_addpublication @publication='Pub One', @repl_freq='continuous', @description='first', "
    "@status='active'\r\n"
    "EXEC sp_addpublication @publication='Snap', @repl_freq='snapshot'\r\n"
    "EXEC sp_addpublication @publication='a.b', @repl_freq='continuous'\r\n"
    "EXEC sp_addarticle @publication='Pub One', @article='PartsArt', @source_table='Parts', "
    "@type='logbased manualboth', @filter='flt', @sync_object='PartsView', @description='all parts', "
    "@destination_table='PartsCopy', @ins_cmd='CALL sp_ins', @upd_cmd='MCALL sp_upd', @del_cmd='CALL sp_del', "
    "@creation_script='c:\\parts.sql', @pre_creation_cmd='drop', @status=8\r\nGO\r\n";

constexpr int32_t kUndefined = -32749;

class TablePartsTest : public TextTest {
protected:
    void SetUp() override
    {
        TextTest::SetUp();
        start(kShop);
        parts = object<kxsq70::Table>(u"Tables"_s, u"dbo.Parts"_s);
        ASSERT_TRUE(parts);
    }
    com::ComPtr<com::IDispatch> column(const QString& name)
    {
        return com::ComPtr<com::IDispatch>(parts->Columns()->Item(com::Variant(name)).get());
    }
    // The error a late-bound read raises, 0 when it returns.
    static int32_t readError(com::IDispatch* o, const QString& property)
    {
        return raised([&] { (void)com::getProperty(o, property); }).number;
    }

    com::ComPtr<kxsq70::Table> parts;
};

TEST_F(TablePartsTest, NoColumnHasATypeBoundPropertyAndEveryOneHasAllowNulls)
{
    const struct {
        const char* name;
        const char* type;
        bool nulls;
    } cases[] = {
        {"id", "int", false},        {"a", "int", false},  {"b", "varchar", true}, {"c", "int", true},
        {"n", "decimal", true},      {"z", "decimal", true}, {"t", "text", true},
    };
    for (const auto& c : cases) {
        const auto col = column(QString::fromLatin1(c.name));
        ASSERT_TRUE(col) << c.name;
        EXPECT_EQ(com::vb::CStr(com::getProperty(col.get(), u"DataType"_s)), QString::fromLatin1(c.type)) << c.name;
        EXPECT_EQ(com::vb::CBool(com::getProperty(col.get(), u"AllowNulls"_s)), c.nulls) << c.name;
        for (const char* p : {"Length", "NumericPrecision", "NumericScale", "Identity", "IdentitySeed",
                              "IdentityIncrement"})
            EXPECT_EQ(readError(col.get(), QString::fromLatin1(p)), kUndefined) << c.name << '.' << p;
    }
}

TEST_F(TablePartsTest, MembersThisBuildLacksAreUnknownNames)
{
    ASSERT_NO_FATAL_FAILURE(run(kPublications));
    const auto check = parts->Checks()->Item(com::Variant(u"CK_A"_s));
    const auto key = object<kxsq70::Table>(u"Tables"_s, u"dbo.Lines"_s)->Relationships()->Item(com::Variant(u"FK_Lines"_s));
    const auto pub = shop->GetCollection(u"Publications"_s)->GetObject(u"Pub One"_s);
    ASSERT_TRUE(check && key && pub);
    const auto publication = static_cast<kxsq70::Publication*>(pub.get());
    const auto art = publication->Articles()->Item(com::Variant(u"PartsArt"_s));
    ASSERT_TRUE(art);
    const int32_t unknown = readError(check.get(), u"NoSuchMember"_s);
    ASSERT_NE(unknown, 0);
    const auto id = column(u"id"_s);
    const struct {
        com::IDispatch* object;
        QStringList absent;
    } cases[] = {
        {id.get(), {u"IsRowGuid"_s}},
        {check.get(), {u"EnableForInsert"_s}},
        {key.get(), {u"EnableForInsert"_s, u"EnableForReplication"_s}},
        {pub.get(), {u"AllowAnonymous"_s, u"AllowPull"_s, u"AllowPush"_s, u"EnabledForInternet"_s,
                       u"ImmediateSync"_s, u"IndependentAgent"_s, u"Retention"_s}},
        {art.get(), {u"ConvertUDTs"_s, u"CopyClusteredIndexes"_s, u"CopyNonclusteredIndexes"_s,
                     u"DestinationObjectOwner"_s, u"IncludeDRI"_s}},
    };
    for (const auto& c : cases)
        for (const QString& name : c.absent) EXPECT_EQ(readError(c.object, name), unknown) << name.toStdString();
    pub->Dispose();
}

TEST_F(TablePartsTest, RenamesSendTheNewNameInDoubleQuotesWhenItIsNoRegularIdentifier)
{
    EXPECT_EQ(kxsq70::Column::renameScript(u"dbo.Parts."_s, u"b"_s, u"New b"_s, QString()),
              u"EXEC sp_rename 'dbo.Parts.b', '\"New b\"', 'COLUMN'"_s);
    EXPECT_EQ(kxsq70::Column::renameScript(u"dbo.Parts."_s, u"b"_s, u"it's"_s, QString()),
              u"EXEC sp_rename 'dbo.Parts.b', '\"it''s\"', 'COLUMN'"_s);
    EXPECT_EQ(kxsq70::Column::renameScript(u"dbo.Parts."_s, u"b"_s, u"B"_s, u"Temp_Rename_0"_s),
              u"EXEC sp_rename 'dbo.Parts.b', 'Temp_Rename_0', 'COLUMN'\r\nGO\r\n"
              u"EXEC sp_rename 'dbo.Parts.Temp_Rename_0', 'B', 'COLUMN'\r\nGO\r\n"_s);
    EXPECT_EQ(kxsq70::Index::renameStatement(u"dbo"_s, u"Parts"_s, u"ix_ca"_s, u"ix new"_s),
              u"EXEC sp_rename 'dbo.Parts.ix_ca', '\"ix new\"', 'INDEX'"_s);
    EXPECT_EQ(kxsq70::Index::renameStatement(u"dbo"_s, u"Parts"_s, u"ix_ca"_s, u"ix_new"_s),
              u"EXEC sp_rename 'dbo.Parts.ix_ca', 'ix_new', 'INDEX'"_s);

    // Each part renamed on the server, found in its list under the new name.
    com::putProperty(column(u"b"_s).get(), u"Name"_s, com::Variant(u"New b"_s));
    EXPECT_TRUE(column(u"New b"_s));
    EXPECT_EQ(raised([&] { (void)column(u"b"_s); }).number, -32767) << "the old name is gone from the list";
    const auto check = parts->Checks()->Item(com::Variant(u"CK_A"_s));
    check->putName(u"CK one"_s);
    EXPECT_EQ(parts->Checks()->Item(com::Variant(u"CK one"_s))->Name(), u"CK one"_s);
    const auto index = parts->Indexes()->Item(com::Variant(u"ix_ca"_s));
    index->putName(u"ix new"_s);
    EXPECT_EQ(parts->Indexes()->Item(com::Variant(u"ix new"_s))->getName(), u"ix new"_s);
    const auto lines = object<kxsq70::Table>(u"Tables"_s, u"dbo.Lines"_s);
    lines->Relationships()->Item(com::Variant(u"FK_Lines"_s))->putName(u"1 key"_s);
    EXPECT_EQ(lines->Relationships()->Item(com::Variant(u"1 key"_s))->getName(), u"1 key"_s);
    EXPECT_EQ(rows(u"SELECT name FROM sysobjects WHERE name IN ('CK one', '1 key') ORDER BY name"_s),
              (QStringList{u"1 key"_s, u"CK one"_s}));
    EXPECT_EQ(rows(u"SELECT name FROM syscolumns WHERE name = 'New b'"_s), QStringList{u"New b"_s});
    EXPECT_EQ(rows(u"SELECT name FROM sysindexes WHERE name = 'ix new'"_s), QStringList{u"ix new"_s});
}

TEST_F(TablePartsTest, ChecksAreListedByTheirConstraintRowAndNeverDisabled)
{
    const auto checks = parts->Checks();
    ASSERT_EQ(checks->Count(), 2);
    EXPECT_EQ(object<kxsq70::Table>(u"Tables"_s, u"dbo.Other"_s)->Checks()->Count(), 0);
    // Whatever the flags, a re-created constraint is added enabled.
    for (const bool enabled : {false, true})
        for (const bool replication : {false, true})
            for (const bool reset : {false, true}) {
                const QString script = kxsq70::Check::recreateScript(u"dbo"_s, u"Parts"_s, u"CK_A"_s, u"(a > 0)"_s,
                                                                     enabled, replication, reset);
                EXPECT_FALSE(script.contains(u"NOCHECK"_s, Qt::CaseInsensitive)) << script.toStdString();
                EXPECT_TRUE(script.endsWith(replication ? u"\r\nCHECK (a > 0)"_s
                                                        : u"\r\nCHECK NOT FOR REPLICATION (a > 0)"_s))
                    << script.toStdString();
            }
    // Over the server: the flag and the text change, the other one is kept.
    const auto repl = checks->Item(com::Variant(u"CK_Repl"_s));
    EXPECT_FALSE(repl->EnableForReplication());
    repl->putText(u"(a < 500)"_s);
    EXPECT_FALSE(repl->EnableForReplication());
    EXPECT_EQ(repl->Text(), u"(a < 500)"_s);
    const auto plain = checks->Item(com::Variant(u"CK_A"_s));
    plain->putEnableForReplication(false);
    EXPECT_FALSE(plain->EnableForReplication());
    EXPECT_EQ(plain->Text(), u"(a > 0)"_s);
    plain->putEnableForReplication(true);
    EXPECT_TRUE(plain->EnableForReplication());
}

TEST_F(TablePartsTest, IndexColumnsComeFromSixteenByteKeyEntries)
{
    // Column 3, then column 1, then the row locator: positions 5-6 and
    // 37-38 of the text.
    QString keys(3 * 32, u'0');
    keys.replace(4, 2, u"03"_s);
    keys.replace(36, 2, u"01"_s);
    EXPECT_EQ(kxsq70::Index::keyColumnIds(keys, 2), (std::vector<int32_t>{3, 1}));
    // Over the server: the unique index on (c, a) and the key's index.
    const auto indexes = parts->Indexes();
    ASSERT_EQ(indexes->Count(), 2);
    EXPECT_EQ(indexes->Item(com::Variant(u"ix_ca"_s))->Columns(), u"c, a"_s);
    // The one-column clustered key has one entry, no locator: its column.
    EXPECT_EQ(indexes->Item(com::Variant(u"PK_Parts"_s))->Columns(), u"id"_s);
}

TEST_F(TablePartsTest, TriggersAreTheTablesOwnOneForEachActionListedOnce)
{
    const auto triggers = parts->Triggers();
    ASSERT_EQ(triggers->Count(), 2) << "parts_iu is the insert and the update trigger";
    EXPECT_TRUE(triggers->Item(com::Variant(u"parts_iu"_s)));
    EXPECT_TRUE(triggers->Item(com::Variant(u"parts_d"_s)));
    EXPECT_FALSE(triggers->Item(com::Variant(u"other_i"_s)));
    const auto lines = object<kxsq70::Table>(u"Tables"_s, u"dbo.Lines"_s);
    EXPECT_EQ(lines->Triggers()->Count(), 0);
    EXPECT_EQ(object<kxsq70::Table>(u"Tables"_s, u"dbo.Other"_s)->Triggers()->Count(), 1);
}

TEST_F(TablePartsTest, PublicationsShowPicturesEightAndFiveAndAreFoundByTheirOwnName)
{
    ASSERT_NO_FATAL_FAILURE(run(kPublications));
    const auto collection = shop->GetCollection(u"Publications"_s);
    const QString flags = u"\t\t1\t1\t0\t0"_s;
    EXPECT_EQ(collection->EnumObjects(),
              QStringList({u"Pub One\t8"_s + flags, u"Snap\t5"_s + flags, u"a.b\t8"_s + flags}).join(u"\r\n"_s));
    const struct {
        const char* asked;
        const char* name;
        kxsq70::PublicationTypeConstants type;
    } cases[] = {
        {"Pub One", "Pub One", kxsq70::PublicationType_Transactional},
        {"\"Pub One\"", "Pub One", kxsq70::PublicationType_Transactional},
        {"Snap", "Snap", kxsq70::PublicationType_Snapshot},
        {"a.b", "a.b", kxsq70::PublicationType_Transactional},
    };
    for (const auto& c : cases) {
        const auto o = collection->GetObject(QString::fromLatin1(c.asked));
        ASSERT_TRUE(o) << c.asked;
        EXPECT_EQ(o->Name(), QString::fromLatin1(c.name)) << c.asked;
        EXPECT_EQ(com::vb::CLng(com::getProperty(o.get(), u"PublicationType"_s)), c.type) << c.asked;
        o->Dispose();
    }
    EXPECT_FALSE(collection->GetObject(u"Nothing"_s));
    // A frequency SQL Server 6.5 has no word for fails the whole listing.
    patchCatalogue(dir.path(), "UPDATE syspublications SET repl_freq = 4 WHERE name = 'Snap'");
    const Raised r = raised([&] { (void)collection->EnumObjects(); });
    EXPECT_EQ(r.number, -32753);
    EXPECT_EQ(r.message, u"Invalid case selector (4)."_s);
}

TEST_F(TablePartsTest, AnArticleLoadsTheTenColumnsAndNamesItsViewAndFilter)
{
    ASSERT_NO_FATAL_FAILURE(run(kPublications));
    const auto pub = shop->GetCollection(u"Publications"_s)->GetObject(u"Pub One"_s);
    ASSERT_TRUE(pub);
    const auto art = static_cast<kxsq70::Publication*>(pub.get())->Articles()->Item(com::Variant(u"PartsArt"_s));
    ASSERT_TRUE(art);
    const struct {
        const char* property;
        com::Variant value;
    } cases[] = {
        {"CreationScriptPath", com::Variant(u"c:\\parts.sql"_s)},
        {"DeleteCommand", com::Variant(u"CALL sp_del"_s)},
        {"Description", com::Variant(u"all parts"_s)},
        {"DestinationObjectName", com::Variant(u"PartsCopy"_s)},
        {"InsertCommand", com::Variant(u"CALL sp_ins"_s)},
        {"UpdateCommand", com::Variant(u"MCALL sp_upd"_s)},
        {"PreCreationCommand", com::Variant::i4(kxsq70::PreCreationCommand_Drop)},
        {"UseColumnNames", com::Variant(true)},
        {"ManualView", com::Variant(u"dbo.PartsView"_s)},
        {"ManualFilter", com::Variant(u"dbo.flt"_s)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(com::vb::CStr(com::getProperty(art.get(), QString::fromLatin1(c.property))), com::vb::CStr(c.value))
            << c.property;
    EXPECT_EQ(readError(art.get(), u"FilterClause"_s), kUndefined) << "a manual filter has no clause";
    // A change is read back through the same load.
    com::putProperty(art.get(), u"Description"_s, com::Variant(u"it's new"_s));
    EXPECT_EQ(com::vb::CStr(com::getProperty(art.get(), u"Description"_s)), u"it's new"_s);
    pub->Dispose();
}

}  // namespace
