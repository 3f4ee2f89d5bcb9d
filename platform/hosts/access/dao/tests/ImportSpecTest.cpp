#include "DaoFixture.h"
#include "DaoDatabase.h"
#include "com/LateBound.h"

using namespace com;
using namespace Qt::StringLiterals;
using dao::test::daoErrorOf;
using dao::test::kMissing;

namespace {

QString text(const Variant& v)
{
    if (v.vt() == VT_NULL) return u"Null"_s;
    Variant t;
    if (FAILED(v.changeType(t, VT_BSTR))) return u"?"_s;
    return t.bstrVal();
}

// Every user-defined property of a collection, one line each.
void dumpProperties(QStringList& out, const QString& owner, dao::Properties* props)
{
    for (int i = 0; i < props->Count(); ++i) {
        auto p = props->Item(Variant::i4(i));
        static const QStringList builtins = {u"Name"_s, u"Owner"_s, u"Container"_s, u"UserName"_s, u"Permissions"_s,
                                             u"AllPermissions"_s, u"DateCreated"_s, u"LastUpdated"_s};
        if (builtins.contains(p->Name())) continue;
        out << u"prop %1.%2 (%3) = %4"_s.arg(owner, p->Name()).arg(p->Type()).arg(text(p->Value()));
    }
}

// The canonical dump of a database: its user tables with fields, indexes,
// user-defined properties and rows, its queries, relations and documents'
// owners. Stamps are left out: they change with every change.
QStringList dump(dao::Database* db)
{
    QStringList out;
    auto defs = db->GetTableDefs();
    for (int i = 0; i < defs->Count(); ++i) {
        auto td = defs->Item(Variant::i4(i));
        const QString t = td->Name();
        if (t.startsWith(u"MSysKx"_s) || t == u"MSysObjects"_s || t == u"MSysACEs"_s || t == u"MSysRelationships"_s) continue;
        out << u"table %1 attributes %2"_s.arg(t).arg(td->Attributes());
        auto fields = td->GetFields();
        for (int f = 0; f < fields->Count(); ++f) {
            auto fd = fields->Item(Variant::i4(f));
            out << u"field %1.%2 type %3 size %4 attributes %5 required %6 zero-length %7"_s.arg(t, fd->Name())
                       .arg(fd->Type())
                       .arg(fd->Size())
                       .arg(fd->Attributes())
                       .arg(fd->Required())
                       .arg(fd->AllowZeroLength());
            auto fp = fd->GetProperties();
            dumpProperties(out, t + u'.' + fd->Name(), fp.get());
        }
        auto indexes = td->GetIndexes();
        for (int x = 0; x < indexes->Count(); ++x) {
            auto ix = indexes->Item(Variant::i4(x));
            QStringList keys;
            auto kf = ix->GetFields();
            for (int k = 0; k < kf->Count(); ++k) keys << kf->Item(Variant::i4(k))->Name();
            out << u"index %1.%2 on %3 primary %4 unique %5 required %6"_s.arg(t, ix->Name(), keys.join(u','))
                       .arg(ix->Primary())
                       .arg(ix->Unique())
                       .arg(ix->Required());
        }
        auto tp = td->GetProperties();
        dumpProperties(out, t, tp.get());
        auto rs = db->OpenRecordset(t, Variant::i4(2), kMissing, kMissing);
        for (; !rs->EOF_(); rs->MoveNext()) {
            QStringList values;
            auto rf = rs->GetFields();
            for (int f = 0; f < rf->Count(); ++f) values << text(rf->Item(Variant::i4(f))->Value());
            out << u"row %1: %2"_s.arg(t, values.join(u" | "));
        }
    }
    auto queries = db->GetQueryDefs();
    for (int i = 0; i < queries->Count(); ++i) {
        auto q = queries->Item(Variant::i4(i));
        out << u"query %1 type %2: %3"_s.arg(q->Name()).arg(q->Type()).arg(q->SQL());
    }
    auto docs = db->GetContainers()->Item(Variant(u"Tables"_s))->GetDocuments();
    for (int i = 0; i < docs->Count(); ++i) {
        auto d = docs->Item(Variant::i4(i));
        if (d->Name().startsWith(u"MSysKx"_s)) continue;
        out << u"document %1 owner %2"_s.arg(d->Name(), d->Owner());
    }
    return out;
}

class ImportSpecTest : public dao::test::DaoTest {
protected:
    // The import-spec builder, call for call as the test libraries run it.
    static void createImportSpecs(dao::Database* db)
    {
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
            if (name == u"SpecID"_s) td->GetFields()->Item(Variant(name))->SetAttributes(16);
            if (name == u"TextDelim"_s) td->GetFields()->Item(Variant(name))->SetAllowZeroLength(true);
        }
        td->SetAttributes(2);
        db->GetTableDefs()->Append(td.get());
        auto addIndex = [](dao::_TableDef* table, const QString& name, bool flags, const QStringList& fields) {
            auto ix = table->CreateIndex(Variant(name));
            ix->SetPrimary(flags);
            ix->SetRequired(flags);
            ix->SetUnique(flags);
            for (const QString& f : fields) ix->GetFields()->Append(ix->CreateField(Variant(f), kMissing, kMissing).get());
            table->GetIndexes()->Append(ix.get());
        };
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
        addIndex(stored.get(), u"PrimaryKey"_s, true, {u"SpecID"_s, u"FieldName"_s});
        addIndex(stored.get(), u"Index1"_s, false, {u"SpecID"_s, u"Start"_s});

        auto put = [](dao::Recordset* rs, const QString& field, const Variant& v) {
            rs->GetFields()->Item(Variant(field))->SetValue(v);
        };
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
        rs->Update(kMissing, kMissing);
        rs->Close();

        struct Row {
            const char* name;
            int type;
            int start;
            int width;
        };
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
            put(rc.get(), u"SpecID"_s, Variant::i4(1));
            put(rc.get(), u"Start"_s, Variant::i2(int16_t(r.start)));
            put(rc.get(), u"Width"_s, Variant::i2(int16_t(r.width)));
            rc->Update(kMissing, kMissing);
        }
        rc->Close();
    }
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
    const QStringList before = dump(db.get());
    db->Close();
    db = reopen(file);
    const QStringList after = dump(db.get());
    EXPECT_EQ(after, before);
    EXPECT_EQ(db->GetTableDefs()->Item(Variant(u"MSysIMEXSpecs"_s))->GetFields()->Count(), 13);
    EXPECT_EQ(db->GetTableDefs()->Item(Variant(u"MSysIMEXColumns"_s))->GetFields()->Count(), 8);
    EXPECT_TRUE(after.contains(u"field MSysIMEXSpecs.SpecID type 4 size 4 attributes 16 required 0 zero-length 0"_s))
        << after.join(u'\n').toStdString();
    // SpecID numbered 1, TextDelim left Null, the driver's own query finds the row.
    auto rs = db->OpenRecordset(u"SELECT * FROM MSysIMEXSpecs WHERE SpecName = 'DedudivImportSpecs'"_s, Variant::i4(2),
                                kMissing, kMissing);
    ASSERT_FALSE(rs->EOF_());
    EXPECT_EQ(rs->GetFields()->Item(Variant(u"SpecID"_s))->Value().i4Val(), 1);
    EXPECT_EQ(rs->GetFields()->Item(Variant(u"TextDelim"_s))->Value().vt(), VT_NULL);
    auto cols = db->OpenRecordset(u"SELECT * FROM MSysIMEXColumns WHERE SpecID = 1;"_s, Variant::i4(2), kMissing, kMissing);
    int count = 0;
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
        db->CreateQueryDef(Variant(u"qrySpecs"_s), Variant(u"SELECT * FROM MSysIMEXSpecs"_s));
    }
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
        QStringList before;
        {
            auto db = reopen(file);
            before = dump(db.get());
            c.apply(db.get());
        }
        auto db = reopen(file);
        const QStringList after = dump(db.get());
        QStringList gone, added;
        for (const QString& l : before)
            if (!after.contains(l)) gone << l;
        for (const QString& l : after)
            if (!before.contains(l)) added << l;
        EXPECT_LE(gone.size(), 1) << gone.join(u'\n').toStdString();
        EXPECT_EQ(added.size(), 1) << added.join(u'\n').toStdString();
        EXPECT_EQ(after.size() - before.size(), gone.isEmpty() ? 1 : 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, ImportSpecTest, ::testing::Values(jet::Engine::Dao35, jet::Engine::Dao36),
                         [](const auto& info) {
                             return std::string(info.param == jet::Engine::Dao35 ? "Dao35" : "Dao36");
                         });

}  // namespace
