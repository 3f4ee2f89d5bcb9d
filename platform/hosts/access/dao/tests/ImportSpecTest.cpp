/*
 * Builds a database with two import-spec tables through DAO calls and checks that its design and
 * rows come back unchanged from the file. One test compares whole dumps from before and after a
 * close. The other applies a list of small changes, one per opening, and counts the dump lines
 * that differ. The changes pile up in one file, so each comparison starts from the state the
 * previous change left.
 */
#include "DaoFixture.h"
#include "AccessDump.h"
#include "DaoDatabase.h"
#include "com/LateBound.h"

using namespace com;
using namespace Qt::StringLiterals;
using dao::test::daoErrorOf;
using dao::test::kMissing;
using acc::dump::dumpPath;

namespace {

// The helpers keep no state in the fixture; what ties the steps of a test together is the file on
// disk.
class ImportSpecTest : public dao::test::DaoTest {
protected:
    // The import-spec builder, call for call as the test libraries run it.
    static void createImportSpecs(dao::Database* db)
    {
        // A size of 0 means that no size is passed on: DateDelim asks for 2 characters, while
        // DateOrder hands kMissing to CreateField. The same struct describes the columns of both
        // tables.
        struct F {
            const char* name;
            int type;
            int size;
        };
        const F specs[] = {{"DateDelim", 10, 2},     {"DateFourDigitYear", 1, 0}, {"DateLeadingZeros", 1, 0},
                           {"DateOrder", 3, 0},      {"DecimalPoint", 10, 2},     {"FieldSeparator", 10, 2},
                           {"FileType", 3, 0},       {"SpecID", 4, 0},            {"SpecName", 10, 64},
                           {"SpecType", 2, 0},       {"StartRow", 4, 0},          {"TextDelim", 10, 2},
                           {"TimeDelim", 10, 2}};
        auto td = db->CreateTableDef(Variant(u"MSysIMEXSpecs"_s), kMissing, kMissing, kMissing);
        for (const F& f : specs) {
            const QString name = QString::fromLatin1(f.name);
            td->GetFields()->Append(
                td->CreateField(Variant(name), Variant::i4(f.type), f.size ? Variant::i4(f.size) : kMissing).get());
            // This has to happen while the table is still unsaved. Once it is stored,
            // SetAttributes on this field is refused with 3219, as the first test checks.
            if (name == u"SpecID"_s) td->GetFields()->Item(Variant(name))->SetAttributes(16);
            if (name == u"TextDelim"_s) td->GetFields()->Item(Variant(name))->SetAllowZeroLength(true);
        }
        // Set before the append, so that the table is stored with this attribute from the start.
        td->SetAttributes(2);
        db->GetTableDefs()->Append(td.get());
        // One flag drives three settings: true makes a required, unique primary key, and false a
        // plain index that allows duplicates. The order of fields becomes the key order, and table
        // must be the stored definition taken from TableDefs.
        auto addIndex = [](dao::_TableDef* table, const QString& name, bool flags, const QStringList& fields) {
            auto ix = table->CreateIndex(Variant(name));
            ix->SetPrimary(flags);
            ix->SetRequired(flags);
            ix->SetUnique(flags);
            for (const QString& f : fields) ix->GetFields()->Append(ix->CreateField(Variant(f), kMissing, kMissing).get());
            table->GetIndexes()->Append(ix.get());
        };
        // The key is the name of the spec, not its number, so two specs cannot share a name.
        addIndex(db->GetTableDefs()->Item(Variant(u"MSysIMEXSpecs"_s)).get(), u"PrimaryKey"_s, true, {u"SpecName"_s});

        const F columns[] = {{"Attributes", 4, 0}, {"DataType", 3, 0}, {"FieldName", 10, 64}, {"IndexType", 2, 0},
                             {"SkipColumn", 1, 0}, {"SpecID", 4, 0},   {"Start", 3, 0},        {"Width", 3, 0}};
        auto tc = db->CreateTableDef(Variant(u"MSysIMEXColumns"_s), kMissing, kMissing, kMissing);
        for (const F& f : columns)
            tc->GetFields()->Append(tc->CreateField(Variant(QString::fromLatin1(f.name)), Variant::i4(f.type),
                                                    f.size ? Variant::i4(f.size) : kMissing)
                                        .get());
        tc->SetAttributes(2);
        db->GetTableDefs()->Append(tc.get());
        auto stored = db->GetTableDefs()->Item(Variant(u"MSysIMEXColumns"_s));
        // With both fields in the key, a field name can occur once per spec and again under
        // another SpecID.
        addIndex(stored.get(), u"PrimaryKey"_s, true, {u"SpecID"_s, u"FieldName"_s});
        // Not unique, so two columns of one spec may have the same Start.
        addIndex(stored.get(), u"Index1"_s, false, {u"SpecID"_s, u"Start"_s});

        // Fills the record being added, so it belongs between AddNew and Update, and the field
        // name must exist in the recordset.
        auto put = [](dao::Recordset* rs, const QString& field, const Variant& v) {
            rs->GetFields()->Item(Variant(field))->SetValue(v);
        };
        // SpecID and TextDelim get no value below: the engine numbers the first, and the second
        // stays Null.
        auto rs = db->OpenRecordset(u"MSysIMEXSpecs"_s, Variant::i4(2), kMissing, kMissing);
        rs->AddNew();
        put(rs.get(), u"DateDelim"_s, Variant(u"/"_s));
        put(rs.get(), u"DateFourDigitYear"_s, Variant(false));
        put(rs.get(), u"DateLeadingZeros"_s, Variant(false));
        put(rs.get(), u"DateOrder"_s, Variant::i2(2));
        put(rs.get(), u"DecimalPoint"_s, Variant(u"."_s));
        put(rs.get(), u"FieldSeparator"_s, Variant(u","_s));
        put(rs.get(), u"FileType"_s, Variant::i2(0));
        put(rs.get(), u"SpecName"_s, Variant(u"DedudivImportSpecs"_s));
        put(rs.get(), u"SpecType"_s, Variant::i2(2));
        put(rs.get(), u"StartRow"_s, Variant::i4(0));
        put(rs.get(), u"TimeDelim"_s, Variant(u":"_s));
        // Only Update stores the new record; closing the recordset without it would lose the row.
        rs->Update(kMissing, kMissing);
        rs->Close();

        struct Row {
            const char* name;
            int type;
            int start;
            int width;
        };
        // The starts count from 1 and each follows from the row before: 1 + 7 = 8, 8 + 6 = 14, 14
        // + 7 = 21. The last field is 8 wide, so the layout ends at position 28.
        const Row rows[] = {{"DedudivIDNumber", 4, 1, 7}, {"DedudivLastname", 10, 8, 6},
                            {"DedudivFirstname", 10, 14, 7}, {"DedudivDOB", 8, 21, 8}};
        auto rc = db->OpenRecordset(u"MSysIMEXColumns"_s, Variant::i4(2), kMissing, kMissing);
        for (const Row& r : rows) {
            rc->AddNew();
            put(rc.get(), u"Attributes"_s, Variant::i4(0));
            put(rc.get(), u"DataType"_s, Variant::i2(int16_t(r.type)));
            put(rc.get(), u"FieldName"_s, Variant(QString::fromLatin1(r.name)));
            put(rc.get(), u"IndexType"_s, Variant::i2(0));
            put(rc.get(), u"SkipColumn"_s, Variant(false));
            // The number is fixed, not read back. It holds because the spec above is the first row
            // of a new table and so gets auto-number 1; no relation ties the two tables together.
            put(rc.get(), u"SpecID"_s, Variant::i4(1));
            put(rc.get(), u"Start"_s, Variant::i2(int16_t(r.start)));
            put(rc.get(), u"Width"_s, Variant::i2(int16_t(r.width)));
            rc->Update(kMissing, kMissing);
        }
        rc->Close();
    }
    // Opens the file for shared use through the first workspace, whichever workspace created it.
    ComPtr<dao::Database> reopen(const QString& file)
    {
        return engine()->Workspaces(Variant::i4(0))->OpenDatabase(file, Variant(false), kMissing, kMissing);
    }
};

TEST_P(ImportSpecTest, TheBuilderRunsAndItsDumpSurvivesReopening)
{
    const QString file = path(u"Frontend.mdb"_s);
    auto db = engine()->CreateWorkspace(u"Kestrix"_s, u"Admin"_s, QString(), kMissing)
                  ->CreateDatabase(file, u";LANGID=0x0409;CP=1252;COUNTRY=0"_s, kMissing);
    createImportSpecs(db.get());
    // Taken while the database is still open, so it also shows that the changes have reached the
    // file by then.
    const QStringList before = dumpPath(file);
    db->Close();
    db = reopen(file);
    const QStringList after = dumpPath(file);
    EXPECT_EQ(after, before);
    // The counts match the two arrays in createImportSpecs, 13 fields and 8.
    EXPECT_EQ(db->GetTableDefs()->Item(Variant(u"MSysIMEXSpecs"_s))->GetFields()->Count(), 13);
    EXPECT_EQ(db->GetTableDefs()->Item(Variant(u"MSysIMEXColumns"_s))->GetFields()->Count(), 8);
    // SpecID an auto-number (Attributes 16) in the stored catalogue of MSysIMEXSpecs.
    QString specs;
    // Takes the row id from the first line that names the table: a line beginning "  row 12 | " is
    // cut at the first separator, and dropping the six characters of "  row " leaves "12". Later
    // matches are ignored because specs is no longer empty.
    for (const QString& l : after)
        if (l.contains(u" | \"MSysIMEXSpecs\" | "_s) && specs.isEmpty()) specs = l.section(u" | "_s, 0, 0).mid(6);
    EXPECT_TRUE(after.contains(u"  row "_s + specs + u" | \"field:SpecID\" | \"Attributes\" | 4 | 16 | 1 | 0"_s))
        << after.join(u'\n').toStdString();
    // SpecID numbered 1, TextDelim left Null, the driver's own query finds the row.
    auto rs = db->OpenRecordset(u"SELECT * FROM MSysIMEXSpecs WHERE SpecName = 'DedudivImportSpecs'"_s, Variant::i4(2),
                                kMissing, kMissing);
    // An assertion that stops the test, since reading fields without a current row would only
    // raise further errors.
    ASSERT_FALSE(rs->EOF_());
    EXPECT_EQ(rs->GetFields()->Item(Variant(u"SpecID"_s))->Value().i4Val(), 1);
    EXPECT_EQ(rs->GetFields()->Item(Variant(u"TextDelim"_s))->Value().vt(), VT_NULL);
    auto cols = db->OpenRecordset(u"SELECT * FROM MSysIMEXColumns WHERE SpecID = 1;"_s, Variant::i4(2), kMissing, kMissing);
    int count = 0;
    // Counts by walking to the end, and expects one row for each entry of the builder's layout.
    for (; !cols->EOF_(); cols->MoveNext()) ++count;
    EXPECT_EQ(count, 4);
    // A field changed after the table was stored is refused.
    EXPECT_EQ(daoErrorOf([&] {
                  db->GetTableDefs()->Item(Variant(u"MSysIMEXSpecs"_s))->GetFields()->Item(Variant(u"SpecID"_s))->SetAttributes(0);
              }),
              3219);
}

TEST_P(ImportSpecTest, EachChangeSurvivesReopeningAndChangesOneDumpLine)
{
    const QString file = path(u"Change.mdb"_s);
    {
        auto db = engine()->Workspaces(Variant::i4(0))->CreateDatabase(file, QString(), kMissing);
        createImportSpecs(db.get());
        // The "query SQL" change below needs a stored query to alter.
        db->CreateQueryDef(Variant(u"qrySpecs"_s), Variant(u"SELECT * FROM MSysIMEXSpecs"_s));
    }
    // apply gets a freshly opened database and must make one change that shows as a single new or
    // altered dump line. The text in what labels a failure.
    struct Change {
        const char* what;
        std::function<void(dao::Database*)> apply;
    };
    const Change changes[] = {
        {"field Caption",
         [](dao::Database* db) {
             auto f = db->GetTableDefs()->Item(Variant(u"MSysIMEXColumns"_s))->GetFields()->Item(Variant(u"Width"_s));
             f->GetProperties()->Append(f->CreateProperty(Variant(u"Caption"_s), Variant::i4(10), Variant(u"W"_s), kMissing).get());
         }},
        {"table Description",
         [](dao::Database* db) {
             auto t = db->GetTableDefs()->Item(Variant(u"MSysIMEXSpecs"_s));
             t->GetProperties()->Append(t->CreateProperty(Variant(u"Description"_s), Variant::i4(10), Variant(u"D"_s), kMissing).get());
         }},
        {"query SQL",
         [](dao::Database* db) { db->GetQueryDefs()->Item(Variant(u"qrySpecs"_s))->SetSQL(u"SELECT SpecName FROM MSysIMEXSpecs"_s); }},
        {"spec row value",
         [](dao::Database* db) {
             // The name matches one row, so the recordset already stands on it when Edit is
             // called. Its width goes from 8 to 10.
             auto rs = db->OpenRecordset(u"SELECT * FROM MSysIMEXColumns WHERE FieldName = 'DedudivDOB'"_s, Variant::i4(2),
                                         kMissing, kMissing);
             rs->Edit();
             rs->GetFields()->Item(Variant(u"Width"_s))->SetValue(Variant::i2(10));
             rs->Update(Variant::i4(1), Variant(false));
         }},
        {"document Owner",
         [](dao::Database* db) {
             db->GetContainers()->Item(Variant(u"Tables"_s))->GetDocuments()->Item(Variant(u"MSysIMEXColumns"_s))->SetOwner(u"Ann"_s);
         }},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        // Declared outside the block because it must outlive the database opened there. Leaving
        // the block releases that database, so the second dump follows a new opening.
        QStringList before;
        {
            auto db = reopen(file);
            before = dumpPath(file);
            c.apply(db.get());
        }
        auto db = reopen(file);
        const QStringList after = dumpPath(file);
        // An altered line counts once in each list, with its old text in gone and its new text in
        // added. A line that is purely new appears in added alone.
        QStringList gone, added;
        for (const QString& l : before)
            if (!after.contains(l)) gone << l;
        for (const QString& l : after)
            if (!before.contains(l)) added << l;
        EXPECT_LE(gone.size(), 1) << gone.join(u'\n').toStdString();
        EXPECT_EQ(added.size(), 1) << added.join(u'\n').toStdString();
        // An altered line leaves the length as it was, and a new one adds 1. The length also
        // catches what contains cannot see, such as one of two identical lines going missing.
        EXPECT_EQ(after.size() - before.size(), gone.isEmpty() ? 1 : 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, ImportSpecTest, ::testing::Values(jet::Engine::Dao35, jet::Engine::Dao36),
                         [](const auto& info) {
                             return std::string(info.param == jet::Engine::Dao35 ? "Dao35" : "Dao36");
                         });

}  // namespace
