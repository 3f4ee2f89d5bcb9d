#include "DaoFixture.h"
#include "DaoDatabase.h"
#include "com/LateBound.h"

using namespace com;
using namespace Qt::StringLiterals;
using dao::test::daoErrorOf;
using dao::test::kMissing;

namespace {

class CatalogueTest : public dao::test::DaoTest {
protected:
    ComPtr<dao::Workspace> workspace()
    {
        return engine()->CreateWorkspace(u"Kestrix"_s, u"Admin"_s, QString(), kMissing);
    }
    ComPtr<dao::Database> create(const QString& name)
    {
        return workspace()->CreateDatabase(path(name), u";LANGID=0x0409;CP=1252;COUNTRY=0"_s, kMissing);
    }
    ComPtr<dao::Database> reopen(const QString& name, bool exclusive = false)
    {
        return workspace()->OpenDatabase(path(name), Variant(exclusive), kMissing, kMissing);
    }
    // A table of text, integer and long fields (the first auto-numbered).
    static void addTable(dao::Database* db, const QString& name, const QList<std::pair<QString, int>>& fields)
    {
        auto td = db->CreateTableDef(Variant(name), kMissing, kMissing, kMissing);
        for (const auto& [field, type] : fields)
            td->GetFields()->Append(td->CreateField(Variant(field), Variant::i4(type), kMissing).get());
        db->GetTableDefs()->Append(td.get());
    }
    static void addRow(dao::Database* db, const QString& table, const QVariantMap& values)
    {
        auto rs = db->OpenRecordset(table, Variant::i4(2), kMissing, kMissing);
        rs->AddNew();
        for (auto it = values.begin(); it != values.end(); ++it) {
            const Variant v = it.value().typeId() == QMetaType::QString ? Variant(it.value().toString())
                                                                        : Variant::i4(it.value().toInt());
            rs->GetFields()->Item(Variant(it.key()))->SetValue(v);
        }
        rs->Update(kMissing, kMissing);
        rs->Close();
    }
    static QStringList column(dao::Database* db, const QString& sql, const QString& field)
    {
        QStringList out;
        auto rs = db->OpenRecordset(sql, Variant::i4(2), kMissing, kMissing);
        for (; !rs->EOF_(); rs->MoveNext()) {
            Variant v;
            rs->GetFields()->Item(Variant(field))->Value().changeType(v, VT_BSTR);
            out << v.bstrVal();
        }
        return out;
    }
    void specTables(dao::Database* db)
    {
        addTable(db, u"MSysIMEXSpecs"_s, {{u"SpecID"_s, 4}, {u"SpecName"_s, 10}, {u"FileType"_s, 3}});
        addTable(db, u"MSysIMEXColumns"_s, {{u"SpecID"_s, 4}, {u"FieldName"_s, 10}, {u"Start"_s, 3}});
        addRow(db, u"MSysIMEXSpecs"_s, {{u"SpecID"_s, 1}, {u"SpecName"_s, u"Zeta"_s}, {u"FileType"_s, 0}});
        addRow(db, u"MSysIMEXSpecs"_s, {{u"SpecID"_s, 2}, {u"SpecName"_s, u"O'Brien"_s}, {u"FileType"_s, 1}});
        addRow(db, u"MSysIMEXColumns"_s, {{u"SpecID"_s, 2}, {u"FieldName"_s, u"B"_s}, {u"Start"_s, 8}});
        addRow(db, u"MSysIMEXColumns"_s, {{u"SpecID"_s, 2}, {u"FieldName"_s, u"A"_s}, {u"Start"_s, 1}});
        addRow(db, u"MSysIMEXColumns"_s, {{u"SpecID"_s, 1}, {u"FieldName"_s, u"C"_s}, {u"Start"_s, 3}});
    }
};

TEST_P(CatalogueTest, TheSqlTextsReturnTheirRows)
{
    auto db = create(u"sql.mdb"_s);
    specTables(db.get());
    struct Case {
        QString sql;
        QString field;
        QStringList rows;
    };
    const Case cases[] = {
        {u"SELECT SpecName FROM MSysIMEXSpecs ORDER BY SpecName"_s, u"SpecName"_s, {u"O'Brien"_s, u"Zeta"_s}},
        {u"SELECT * FROM MSysIMEXColumns WHERE SpecID = 2;"_s, u"FieldName"_s, {u"B"_s, u"A"_s}},
        {u"SELECT * FROM MSysIMEXSpecs WHERE SpecName = 'O''Brien'"_s, u"SpecID"_s, {u"2"_s}},
        {u"SELECT * FROM MSysIMEXSpecs WHERE SpecName = 'o''brien'"_s, u"FileType"_s, {u"1"_s}},  // text ignores case
        {u"SELECT * FROM MSysIMEXSpecs WHERE SpecName = 'x'' OR ''1''=''1'"_s, u"SpecID"_s, {}},
        {u"SELECT * FROM MSysIMEXColumns WHERE SpecID = 2 AND FieldName = 'A'"_s, u"Start"_s, {u"1"_s}},
        {u"SELECT FieldName FROM MSysIMEXColumns WHERE Start > 1 ORDER BY Start DESC"_s, u"FieldName"_s, {u"B"_s, u"C"_s}},
        {u"MSysIMEXSpecs"_s, u"SpecName"_s, {u"Zeta"_s, u"O'Brien"_s}},
        {u"SELECT Name FROM MSysObjects WHERE Name = 'MSysIMEXSpecs'"_s, u"Name"_s, {u"MSysIMEXSpecs"_s}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql.toStdString());
        EXPECT_EQ(column(db.get(), c.sql, c.field), c.rows);
    }
    // Anything else: refused, and nothing runs.
    db->Close();
    const QByteArray before = bytesOf(path(u"sql.mdb"_s));
    db = reopen(u"sql.mdb"_s);
    const std::pair<const char*, int> refused[] = {
        {"DELETE * FROM MSysIMEXSpecs", 3251},
        {"SELECT * FROM MSysIMEXSpecs; DELETE * FROM MSysIMEXSpecs", 3251},
        {"SELECT * FROM MSysIMEXSpecs WHERE SpecID = 1 OR 1 = 1", 3251},
        {"SELECT * FROM MSysIMEXSpecs, MSysIMEXColumns", 3251},
        {"SELECT Nope FROM MSysIMEXSpecs", 3265},
        {"SELECT * FROM Missing", 3078},
    };
    for (const auto& [sql, error] : refused) {
        SCOPED_TRACE(sql);
        EXPECT_EQ(daoErrorOf([&] { db->OpenRecordset(QString::fromLatin1(sql), Variant::i4(2), kMissing, kMissing); }),
                  error);
    }
    db->Close();
    EXPECT_EQ(bytesOf(path(u"sql.mdb"_s)), before);
}

TEST_P(CatalogueTest, EditChangesTheCurrentRowOnly)
{
    auto db = create(u"edit.mdb"_s);
    specTables(db.get());
    auto rs = db->OpenRecordset(u"SELECT * FROM MSysIMEXColumns WHERE SpecID = 2 AND FieldName = 'B'"_s, Variant::i4(2),
                                kMissing, kMissing);
    EXPECT_EQ(daoErrorOf([&] { rs->GetFields()->Item(Variant(u"Start"_s))->SetValue(Variant::i4(9)); }), 3020);
    rs->Edit();
    rs->GetFields()->Item(Variant(u"Start"_s))->SetValue(Variant::i4(20));
    // 70000 does not fit an Integer: refused when assigned, and nothing is written.
    EXPECT_EQ(daoErrorOf([&] { rs->GetFields()->Item(Variant(u"Start"_s))->SetValue(Variant::i4(70000)); }), 3349);
    EXPECT_EQ(rs->GetFields()->Item(Variant(u"Start"_s))->Value().i2Val(), 20);
    rs->Update(Variant::i4(1), Variant(false));
    EXPECT_EQ(rs->GetFields()->Item(Variant(u"Start"_s))->Value().i2Val(), 20);
    rs->Close();
    db->Close();
    db = reopen(u"edit.mdb"_s);
    EXPECT_EQ(column(db.get(), u"SELECT Start FROM MSysIMEXColumns ORDER BY Start"_s, u"Start"_s),
              (QStringList{u"1"_s, u"3"_s, u"20"_s}));
    auto empty = db->OpenRecordset(u"SELECT * FROM MSysIMEXColumns WHERE SpecID = 99"_s, Variant::i4(2), kMissing, kMissing);
    EXPECT_EQ(daoErrorOf([&] { empty->Edit(); }), 3021);
    EXPECT_EQ(daoErrorOf([&] { empty->Update(kMissing, kMissing); }), 3020);
    auto system = db->OpenRecordset(u"SELECT * FROM MSysObjects"_s, Variant::i4(2), kMissing, kMissing);
    EXPECT_EQ(daoErrorOf([&] { system->Edit(); }), 3027);
}

TEST_P(CatalogueTest, StoredQueriesKeepTheirTextAndType)
{
    auto db = create(u"queries.mdb"_s);
    addTable(db.get(), u"tblDedudiv"_s, {{u"fldDedudivText"_s, 10}, {u"fldDedudivInteger"_s, 3}, {u"fldDedudivLong"_s, 4}});
    auto field = db->GetTableDefs()->Item(Variant(u"tblDedudiv"_s))->GetFields()->Item(Variant(u"fldDedudivText"_s));
    field->GetProperties()->Append(field->CreateProperty(Variant(u"Caption"_s), Variant::i4(10), Variant(u"Text"_s),
                                                         kMissing).get());
    // Stored before its tables exist (tblDedudiv2, Friends): names need not resolve.
    const std::tuple<QString, QString, int> queries[] = {
        {u"qryDedudivSelect"_s, u"SELECT * FROM tblDedudiv"_s, 0},
        {u"qryDedudivCrosstab"_s,
         u"TRANSFORM Max(tblDedudiv.fldDedudivText) AS MaxOffldDedudivText SELECT tblDedudiv.fldDedudivInteger From "
         "tblDedudiv GROUP BY tblDedudiv.fldDedudivInteger PIVOT tblDedudiv.fldDedudivLong;"_s,
         16},
        {u"qryDedudivMakeTable"_s, u"SELECT tblDedudiv.fldDedudivText INTO tblDedudiv2 FROM tblDedudiv;"_s, 80},
        {u"qryDedudivUpdate"_s, u"UPDATE tblDedudiv SET fldDedudivText=UCase([fldDedudivText])"_s, 48},
        {u"qryDedudivAppend"_s,
         u"INSERT INTO tblDedudiv2 (fldDedudivText) SELECT tblDedudiv.fldDedudivText FROM tblDedudiv;"_s, 64},
        {u"qryDedudivDelete"_s, u"DELETE * FROM tblDedudiv WHERE fldDedudivText='Customer'"_s, 32},
        {u"qryDedudivUnion"_s, u"SELECT fldDedudivText FROM tblDedudiv UNION SELECT fldDedudivText FROM tblDedudiv2"_s, 128},
        {u"qryDedudivPassThrough"_s, u"SELECT fldDedudivText FROM tblDedudiv"_s, 0},
        {u"qryDedudivDataDefinition"_s, u"CREATE TABLE Friends ([FriendID] integer, [LastName] text, [FirstName] text)"_s, 96},
    };
    for (const auto& [name, sql, type] : queries) db->CreateQueryDef(Variant(name), Variant(sql));
    db->Close();
    db = reopen(u"queries.mdb"_s);
    auto defs = db->GetQueryDefs();
    ASSERT_EQ(defs->Count(), 9);
    for (int i = 0; i < 9; ++i) {
        const auto& [name, sql, type] = queries[i];
        SCOPED_TRACE(name.toStdString());
        auto q = defs->Item(Variant::i4(i));
        EXPECT_EQ(q->Name(), name);
        EXPECT_EQ(q->SQL(), sql);
        EXPECT_EQ(q->Type(), type);
    }
    EXPECT_EQ(db->GetTableDefs()->Count(), 7);  // queries are not tables: six system tables and tblDedudiv

    // Fields resolve against the tables; a table field's own properties come inherited.
    auto select = defs->Item(Variant(u"qrydedudivselect"_s));
    ASSERT_EQ(select->GetFields()->Count(), 3);
    auto text = select->GetFields()->Item(Variant(u"fldDedudivText"_s));
    EXPECT_EQ(text->Type(), 10);
    auto caption = text->GetProperties()->Item(Variant(u"Caption"_s));
    EXPECT_EQ(caption->Value().bstrVal(), u"Text"_s);
    EXPECT_TRUE(caption->Inherited());
    EXPECT_FALSE(text->GetProperties()->Item(Variant(u"Name"_s))->Inherited());
    EXPECT_EQ(select->GetProperties()->Item(Variant(u"ReturnsRecords"_s))->Value().boolVal(), VARIANT_TRUE);
    for (const char* name : {"FailOnError", "LogMessages", "RecordLocks", "ODBCTimeout", "MaxRecords"})
        EXPECT_NO_THROW(select->GetProperties()->Item(Variant(QString::fromLatin1(name))));
    EXPECT_EQ(daoErrorOf([&] { select->GetProperties()->Item(Variant(u"SccStatus"_s)); }), 3270);

    // Changes: each stored at once; a text that is no query changes nothing.
    select->SetSQL(u"DELETE * FROM tblDedudiv"_s);
    EXPECT_EQ(select->Type(), 32);
    EXPECT_EQ(daoErrorOf([&] { select->SetSQL(u"Hello world"_s); }), 3129);
    select->SetName(u"qryRenamed"_s);
    EXPECT_EQ(daoErrorOf([&] { select->SetName(u"tblDedudiv"_s); }), 3010);
    EXPECT_EQ(daoErrorOf([&] { db->CreateQueryDef(Variant(u"qryDedudivUnion"_s), Variant(u"SELECT 1"_s)); }), 3012);
    EXPECT_EQ(daoErrorOf([&] { db->CreateQueryDef(Variant(u"qryBad"_s), Variant(u"Nonsense"_s)); }), 3129);
    EXPECT_EQ(daoErrorOf([&] { defs->Item(Variant(u"qryBad"_s)); }), 3265);
    auto pass = db->CreateQueryDef(Variant(u"qryPass"_s), Variant(u"exec sp_who"_s.prepend(u"SELECT 1; "_s)));
    pass->SetConnect(u"ODBC;DSN=Server"_s);
    EXPECT_EQ(pass->Type(), 112);
    EXPECT_TRUE(pass->ReturnsRecords());
    // A pass-through query that returns no records is type 144, and stays so
    // when its text changes; only a pass-through query has the choice.
    pass->SetReturnsRecords(false);
    EXPECT_EQ(pass->Type(), 144);
    pass->SetSQL(u"exec sp_lock"_s);
    EXPECT_EQ(pass->Type(), 144);
    EXPECT_EQ(pass->GetProperties()->Item(Variant(u"ReturnsRecords"_s))->Value().boolVal(), VARIANT_FALSE);
    EXPECT_EQ(daoErrorOf([&] { db->GetQueryDefs()->Item(Variant(u"qryDedudivUnion"_s))->SetReturnsRecords(false); }),
              3251);
    EXPECT_NO_THROW(db->GetQueryDefs()->Item(Variant(u"qryRenamed"_s))->SetReturnsRecords(false));
    auto bulk = db->CreateQueryDef(Variant(u"qryBulk"_s), Variant(u"SELECT 1"_s));
    bulk->SetConnect(u"ODBC;DSN=Server"_s);
    bulk->SetReturnsRecords(false);
    bulk->SetReturnsRecords(true);
    EXPECT_EQ(bulk->Type(), 112);
    bulk->SetReturnsRecords(false);
    db->Close();
    db = reopen(u"queries.mdb"_s);
    EXPECT_EQ(db->GetQueryDefs()->Item(Variant(u"qryPass"_s))->Type(), 144);
    db->GetQueryDefs()->Delete(u"qryBulk"_s);
    EXPECT_EQ(db->GetQueryDefs()->Item(Variant(u"qryRenamed"_s))->SQL(), u"DELETE * FROM tblDedudiv"_s);
    EXPECT_EQ(db->GetQueryDefs()->Count(), 10);

    // A query is a document of the Tables container, with its properties.
    auto doc = db->GetContainers()->Item(Variant(u"Tables"_s))->GetDocuments()->Item(Variant(u"qryDedudivUnion"_s));
    doc->GetProperties()->Append(doc->CreateProperty(Variant(u"Description"_s), Variant::i4(10),
                                                     Variant(u"Dedudiv_qry"_s), kMissing).get());
    EXPECT_EQ(db->GetQueryDefs()->Item(Variant(u"qryDedudivUnion"_s))->GetProperties()->Item(Variant(u"Description"_s))
                  ->Value().bstrVal(),
              u"Dedudiv_qry"_s);
}

TEST_P(CatalogueTest, RelationsKeepTheirFieldPairs)
{
    auto db = create(u"rel.mdb"_s);
    addTable(db.get(), u"tblOne"_s, {{u"ID"_s, 4}, {u"Code"_s, 10}});
    addTable(db.get(), u"tblMany"_s, {{u"OneID"_s, 4}, {u"OneCode"_s, 10}});
    auto rel = db->CreateRelation(Variant(u"OneMany"_s), Variant(u"tblOne"_s), Variant(u"tblMany"_s), Variant::i4(4097));
    for (const auto& [name, foreign] : {std::pair{u"ID"_s, u"OneID"_s}, std::pair{u"Code"_s, u"OneCode"_s}}) {
        auto f = rel->CreateField(Variant(name), kMissing, kMissing);
        f->SetForeignName(foreign);
        rel->GetFields()->Append(f.get());
    }
    db->GetRelations()->Append(rel.get());
    EXPECT_EQ(daoErrorOf([&] { rel->SetAttributes(0); }), 3219);
    struct Bad {
        const char* name;
        const char* table;
        const char* field;
        int error;
    } bad[] = {{"OneMany", "tblOne", "ID", 3012}, {"R2", "tblNone", "ID", 3011}, {"R3", "tblOne", "Nope", 3265},
               {"R4", "tblOne", nullptr, 3001}};
    for (const Bad& b : bad) {
        SCOPED_TRACE(b.name);
        auto r = db->CreateRelation(Variant(QString::fromLatin1(b.name)), Variant(QString::fromLatin1(b.table)),
                                    Variant(u"tblMany"_s), kMissing);
        if (b.field) {
            auto f = r->CreateField(Variant(QString::fromLatin1(b.field)), kMissing, kMissing);
            f->SetForeignName(u"OneID"_s);
            r->GetFields()->Append(f.get());
        }
        EXPECT_EQ(daoErrorOf([&] { db->GetRelations()->Append(r.get()); }), b.error);
    }
    db->Close();
    db = reopen(u"rel.mdb"_s);
    auto relations = db->GetRelations();
    relations->Refresh();
    ASSERT_EQ(relations->Count(), 1);
    auto stored = relations->Item(Variant::i4(0));
    EXPECT_EQ(stored->Name(), u"OneMany"_s);
    EXPECT_EQ(stored->Table(), u"tblOne"_s);
    EXPECT_EQ(stored->ForeignTable(), u"tblMany"_s);
    EXPECT_EQ(stored->Attributes(), 4097);
    ASSERT_EQ(stored->GetFields()->Count(), 2);
    EXPECT_EQ(stored->GetFields()->Item(Variant::i4(1))->Name(), u"Code"_s);
    EXPECT_EQ(stored->GetFields()->Item(Variant::i4(1))->ForeignName(), u"OneCode"_s);
    EXPECT_EQ(db->GetContainers()->Item(Variant(u"Relationships"_s))->GetDocuments()->Item(Variant::i4(0))->Name(),
              u"OneMany"_s);
    // Late-bound, as the drivers call it.
    const Variant fields = getProperty(stored.get(), "Fields");
    const Variant first = getProperty(fields.dispatchVal(), "Item", Variant::i4(0));
    EXPECT_EQ(getProperty(first.dispatchVal(), "ForeignName").bstrVal(), u"OneID"_s);
}

TEST_P(CatalogueTest, DocumentsReportOwnersPermissionsAndStamps)
{
    auto db = create(u"docs.mdb"_s);
    addTable(db.get(), u"tblA"_s, {{u"X"_s, 4}});
    auto containers = db->GetContainers();
    QStringList names;
    for (int i = 0; i < containers->Count(); ++i) names << containers->Item(Variant::i4(i))->Name();
    for (const char* c : {"Databases", "Tables", "Relationships", "Forms", "Reports", "Scripts", "Modules", "DataAccessPages"})
        EXPECT_TRUE(names.contains(QString::fromLatin1(c))) << c;
    EXPECT_EQ(daoErrorOf([&] { containers->Item(Variant(u"Nope"_s)); }), 3265);

    auto docs = containers->Item(Variant(u"Tables"_s))->GetDocuments();
    docs->Refresh();
    auto doc = docs->Item(Variant(u"tbla"_s));
    EXPECT_EQ(doc->Name(), u"tblA"_s);
    EXPECT_EQ(doc->Container(), u"Tables"_s);
    EXPECT_EQ(doc->Owner(), u"Admin"_s);
    EXPECT_EQ(doc->UserName().toLower(), u"admin"_s);
    EXPECT_EQ(doc->Permissions(), 0);                 // nothing granted to the user itself
    EXPECT_EQ(doc->AllPermissions() & 65548, 65548);  // its groups read and write
    EXPECT_EQ(daoErrorOf([&] { docs->Item(Variant(u"Missing"_s)); }), 3265);

    // Every change raises LastUpdated strictly, even within one second.
    double last = doc->LastUpdated().dateVal();
    doc->SetOwner(u"Ann"_s);
    const double afterOwner = doc->LastUpdated().dateVal();
    EXPECT_GT(afterOwner, last);
    doc->GetProperties()->Append(doc->CreateProperty(Variant(u"Description"_s), Variant::i4(10), Variant(u"D"_s),
                                                     kMissing).get());
    EXPECT_GT(doc->LastUpdated().dateVal(), afterOwner);
    doc->SetUserName(u"Ann"_s);
    doc->SetPermissions(4);
    EXPECT_EQ(doc->Permissions(), 4);
    EXPECT_EQ(doc->AllPermissions(), 4);  // another account: its own grants only

    // Built-ins are exactly the names the property copies leave out; the user-defined follow.
    QStringList props;
    auto list = doc->GetProperties();
    for (int i = 0; i < list->Count(); ++i) props << list->Item(Variant::i4(i))->Name();
    EXPECT_EQ(props, (QStringList{u"Name"_s, u"Owner"_s, u"Container"_s, u"UserName"_s, u"Permissions"_s,
                                  u"AllPermissions"_s, u"DateCreated"_s, u"LastUpdated"_s, u"Description"_s}));
    db->Close();
    db = reopen(u"docs.mdb"_s);
    auto again = db->GetContainers()->Item(Variant(u"Tables"_s))->GetDocuments()->Item(Variant(u"tblA"_s));
    EXPECT_EQ(again->Owner(), u"Ann"_s);
    EXPECT_EQ(db->GetTableDefs()->Item(Variant(u"tblA"_s))->GetProperties()->Item(Variant(u"Description"_s))
                  ->Value().bstrVal(),
              u"D"_s);
}

TEST_P(CatalogueTest, DatabasePropertiesAreStoredWithTheDatabase)
{
    auto db = create(u"props.mdb"_s);
    struct Prop {
        QString name;
        int type;
        Variant value;
    };
    const Prop props[] = {{u"AccessVersion"_s, 10, Variant(u"08.50"_s)},
                          {u"StartupForm"_s, 10, Variant(u"frmMain"_s)},
                          {u"AllowBypassKey"_s, 1, Variant(false)},
                          {u"SccPath"_s, 10, Variant(u"$/Project"_s)}};
    for (const Prop& p : props)
        db->GetProperties()->Append(db->CreateProperty(Variant(p.name), Variant::i4(p.type), p.value, kMissing).get());
    EXPECT_EQ(daoErrorOf([&] { db->GetProperties()->Append(db->CreateProperty(Variant(u"StartupForm"_s), kMissing,
                                                                               kMissing, kMissing).get()); }),
              3367);
    db->Close();
    db = reopen(u"props.mdb"_s);
    auto list = db->GetProperties();
    EXPECT_EQ(list->Item(Variant(u"AccessVersion"_s))->Value().bstrVal().left(2), u"08"_s);
    EXPECT_EQ(list->Item(Variant(u"AllowBypassKey"_s))->Value().boolVal(), VARIANT_FALSE);
    EXPECT_EQ(list->Item(Variant(u"StartupForm"_s))->Value().bstrVal(), u"frmMain"_s);
    EXPECT_EQ(daoErrorOf([&] { list->Item(Variant(u"SccStatus"_s)); }), 3270);
    EXPECT_EQ(db->ReplicaID(), QString());
    EXPECT_EQ(db->DesignMasterID(), QString());
    EXPECT_EQ(db->Name(), path(u"props.mdb"_s));
    // Late-bound, as the drivers read them.
    EXPECT_EQ(getProperty(db.get(), "ReplicaID").bstrVal(), QString());
    // A replica's marks, as a test sets them: read by both members, late
    // bound and through Properties; kept apart from the user-defined ones.
    db->Close();
    {
        jet::OpenOptions exclusive;
        exclusive.exclusive = true;
        jet::JetFile::open(path(u"props.mdb"_s), GetParam(), exclusive)
            ->markReplica(u"{11111111-2222-3333-4444-555555555555}"_s, u"{66666666-2222-3333-4444-555555555555}"_s);
    }
    db = reopen(u"props.mdb"_s);
    EXPECT_EQ(db->ReplicaID(), u"{11111111-2222-3333-4444-555555555555}"_s);
    EXPECT_EQ(getProperty(db.get(), "DesignMasterID").bstrVal(), u"{66666666-2222-3333-4444-555555555555}"_s);
    EXPECT_EQ(db->GetProperties()->Item(Variant(u"ReplicaID"_s))->Value().bstrVal(),
              u"{11111111-2222-3333-4444-555555555555}"_s);
    EXPECT_EQ(db->GetProperties()->Item(Variant(u"AccessVersion"_s))->Value().bstrVal().left(2), u"08"_s);
    const Variant p = getProperty(getProperty(db.get(), "Properties").dispatchVal(), "Item", Variant(u"SccPath"_s));
    EXPECT_EQ(getProperty(p.dispatchVal(), "Value").bstrVal(), u"$/Project"_s);
    EXPECT_EQ(getProperty(p.dispatchVal(), "Type").i2Val(), 10);
}

TEST_P(CatalogueTest, LinkedTablesReadTheirBackEnd)
{
    {
        auto back = create(u"back.mdb"_s);
        addTable(back.get(), u"tblData"_s, {{u"ID"_s, 4}, {u"Name"_s, 10}});
        auto rs = back->OpenRecordset(u"tblData"_s, Variant::i4(2), kMissing, kMissing);
        for (const auto& [id, name] : {std::pair{1, u"Ann"_s}, std::pair{2, u"O'Hara"_s}, std::pair{3, u"Bob"_s}}) {
            rs->AddNew();
            rs->GetFields()->Item(Variant(u"ID"_s))->SetValue(Variant::i4(id));
            rs->GetFields()->Item(Variant(u"Name"_s))->SetValue(Variant(name));
            rs->Update(Variant::i4(1), Variant(false));
        }
    }
    auto db = create(u"front.mdb"_s);
    auto link = [&](const QString& name, const QString& connect, const QString& source) {
        auto td = db->CreateTableDef(Variant(name), kMissing, Variant(source), Variant(connect));
        db->GetTableDefs()->Append(td.get());
    };
    const QString backPath = path(u"back.mdb"_s);
    link(u"tblLinked"_s, u";DATABASE="_s + backPath, u"tblData"_s);
    auto td = db->GetTableDefs()->Item(Variant(u"tblLinked"_s));
    EXPECT_EQ(td->Attributes() & 0x40000000, 0x40000000);
    EXPECT_EQ(td->SourceTableName(), u"tblData"_s);
    ASSERT_EQ(td->GetFields()->Count(), 2);
    EXPECT_EQ(td->GetFields()->Item(Variant::i4(1))->Name(), u"Name"_s);
    EXPECT_EQ(column(db.get(), u"SELECT Name, Database FROM MSysObjects WHERE Type=6;"_s, u"Database"_s),
              QStringList{backPath});

    struct Bad {
        QString connect;
        QString source;
        int error;
    };
    const Bad bad[] = {{u";DATABASE="_s + backPath, u"tblNone"_s, 3011},
                       {u";DATABASE="_s + path(u"gone.mdb"_s), u"tblData"_s, 3024},
                       {u";DATABASE="_s + backPath + u";DSN=x"_s, u"tblData"_s, 3001},
                       {u";DATABASE="_s + backPath + u";DATABASE=other"_s, u"tblData"_s, 3001}};
    for (const Bad& b : bad) {
        SCOPED_TRACE(b.connect.toStdString());
        EXPECT_EQ(daoErrorOf([&] { link(u"tblBad"_s, b.connect, b.source); }), b.error);
    }
    EXPECT_EQ(daoErrorOf([&] { db->GetTableDefs()->Item(Variant(u"tblBad"_s)); }), 3265);
    // Other kinds are kept as given, never contacted.
    link(u"tblOdbc"_s, u"ODBC;DSN=Nowhere;DATABASE=x"_s, u"dbo.T"_s);
    EXPECT_EQ(db->GetTableDefs()->Item(Variant(u"tblOdbc"_s))->Attributes() & 0x20000000, 0x20000000);
    EXPECT_EQ(db->GetTableDefs()->Item(Variant(u"tblOdbc"_s))->GetFields()->Count(), 0);
    EXPECT_EQ(daoErrorOf([&] { db->OpenRecordset(u"tblOdbc"_s, Variant::i4(2), kMissing, kMissing); }), 3251);

    // A Jet link's rows come from its back-end, by name or through a SELECT,
    // and are not changed through the link.
    auto names = [&](const QString& source) {
        QStringList out;
        auto rs = db->OpenRecordset(source, Variant::i4(2), kMissing, kMissing);
        for (; !rs->EOF_(); rs->MoveNext()) out << rs->GetFields()->Item(Variant(u"Name"_s))->Value().bstrVal();
        return out;
    };
    EXPECT_EQ(names(u"tblLinked"_s), (QStringList{u"Ann"_s, u"O'Hara"_s, u"Bob"_s}));
    EXPECT_EQ(names(u"SELECT Name FROM tblLinked WHERE ID >= 2 ORDER BY Name"_s), (QStringList{u"Bob"_s, u"O'Hara"_s}));
    EXPECT_EQ(names(u"SELECT * FROM tblLinked WHERE Name = 'o''hara'"_s), QStringList{u"O'Hara"_s});
    auto linked = db->OpenRecordset(u"tblLinked"_s, Variant::i4(2), kMissing, kMissing);
    EXPECT_EQ(daoErrorOf([&] { linked->Edit(); }), 3027);
    EXPECT_EQ(daoErrorOf([&] { linked->AddNew(); }), 3027);
    EXPECT_EQ(daoErrorOf([&] { db->OpenRecordset(u"SELECT Missing FROM tblLinked"_s, Variant::i4(2), kMissing, kMissing); }),
              3265);

    // RefreshLink reads the back-end's definition again.
    {
        auto back = reopen(u"back.mdb"_s);
        back->GetTableDefs()->Delete(u"tblData"_s);
        addTable(back.get(), u"tblData"_s, {{u"ID"_s, 4}, {u"Name"_s, 10}, {u"Added"_s, 8}});
    }
    td->RefreshLink();
    EXPECT_EQ(db->GetTableDefs()->Item(Variant(u"tblLinked"_s))->GetFields()->Count(), 3);
    QFile::remove(backPath);
    EXPECT_EQ(daoErrorOf([&] { td->RefreshLink(); }), 3024);
    EXPECT_EQ(daoErrorOf([&] { db->OpenRecordset(u"tblLinked"_s, Variant::i4(2), kMissing, kMissing); }), 3024);
}

TEST_P(CatalogueTest, WorkspaceListsItsWorkgroupAccounts)
{
    auto ws = workspace();
    auto names = [](dao::Accounts* list) {
        QStringList out;
        for (int i = 0; i < list->Count(); ++i) out << list->Item(Variant::i4(i))->Name();
        return out;
    };
    EXPECT_EQ(names(ws->GetGroups().get()), (QStringList{u"Admins"_s, u"Users"_s}));
    EXPECT_EQ(names(ws->GetUsers().get()).join(u',').toLower(), u"admin"_s);
    const Variant users = getProperty(ws.get(), "Users");
    EXPECT_EQ(getProperty(users.dispatchVal(), "Count").i2Val(), 1);
}

INSTANTIATE_TEST_SUITE_P(Engines, CatalogueTest, ::testing::Values(jet::Engine::Dao35, jet::Engine::Dao36),
                         [](const auto& info) {
                             return std::string(info.param == jet::Engine::Dao35 ? "Dao35" : "Dao36");
                         });

}  // namespace
