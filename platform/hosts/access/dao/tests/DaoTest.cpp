#include "DBEngine.h"
#include "DaoDatabase.h"
#include "Workgroup.h"
#include "registry/Registry.h"
#include "com/LateBound.h"
#include "com/VbErrors.h"

#include "DaoFixture.h"

#include <QFile>

using namespace com;
using namespace Qt::StringLiterals;

namespace {

using dao::test::daoErrorOf;
using dao::test::DaoTest;


TEST_P(DaoTest, BuildsATableAndReadsItBackAfterReopening)
{
    const QString file = path(QStringLiteral("build.mdb"));
    {
        auto ws = engine()->CreateWorkspace(QStringLiteral("Kestrix"), QStringLiteral("Admin"), QString(), Variant::missing());
        auto db = ws->CreateDatabase(file, QStringLiteral(";LANGID=0x0409;CP=1252;COUNTRY=0"), Variant::missing());
        auto td = db->CreateTableDef(Variant(QStringLiteral("MSysIMEXSpecs")), Variant::i4(2), Variant::missing(),
                                     Variant::missing());
        auto id = td->CreateField(Variant(QStringLiteral("SpecID")), Variant::i4(4), Variant::missing());
        id->SetAttributes(16);
        td->GetFields()->Append(id.get());
        auto name = td->CreateField(Variant(QStringLiteral("SpecName")), Variant::i4(10), Variant::i4(64));
        name->SetAllowZeroLength(true);
        td->GetFields()->Append(name.get());
        db->GetTableDefs()->Append(td.get());
        EXPECT_EQ(daoErrorOf([&] { id->SetSize(8); }), 3219);  // appended: fixed
        db->Close();
        EXPECT_EQ(daoErrorOf([&] { db->GetTableDefs(); }), 3420);
    }
    auto db = engine()->Workspaces(Variant::i4(0))->OpenDatabase(file, Variant(true), Variant::missing(),
                                                                 Variant::missing());
    auto defs = db->GetTableDefs();
    auto td = defs->Item(Variant(QStringLiteral("msysimexspecs")));
    EXPECT_EQ(td->Name(), QStringLiteral("MSysIMEXSpecs"));
    EXPECT_EQ(td->Attributes(), 2);
    auto fields = td->GetFields();
    ASSERT_EQ(fields->Count(), 2);
    EXPECT_EQ(fields->Item(Variant::i4(0))->Attributes(), 16);
    auto spec = fields->Item(Variant(QStringLiteral("SpecName")));
    EXPECT_EQ(spec->Type(), 10);
    EXPECT_EQ(spec->Size(), 64);
    EXPECT_TRUE(spec->AllowZeroLength());
    EXPECT_EQ(defs->Item(Variant::i4(0))->Attributes() & int32_t(0x80000000), int32_t(0x80000000));  // MSysObjects
}

TEST_P(DaoTest, LateBoundCallsReachTheSameMembers)
{
    ComPtr<dao::_DBEngine> e = engine();
    IDispatch* dbe = e.get();
    EXPECT_EQ(getProperty(dbe, "Version").bstrVal(),
              GetParam() == jet::Engine::Dao35 ? QStringLiteral("3.5") : QStringLiteral("3.6"));
    const Variant ws = getProperty(dbe, "Workspaces", Variant::i4(0));
    const Variant db = invoke(ws.dispatchVal(), "CreateDatabase", DISPATCH_METHOD,
                              {Variant(path(QStringLiteral("late.mdb"))), Variant(QString())});
    const Variant td = invoke(db.dispatchVal(), "CreateTableDef", DISPATCH_METHOD, {Variant(QStringLiteral("T"))});
    const Variant f = invoke(td.dispatchVal(), "CreateField", DISPATCH_METHOD,
                             {Variant(QStringLiteral("Code")), Variant::i4(3)});
    const Variant fields = getProperty(td.dispatchVal(), "Fields");
    invoke(fields.dispatchVal(), "Append", DISPATCH_METHOD, {f});
    const Variant defs = getProperty(db.dispatchVal(), "TableDefs");
    invoke(defs.dispatchVal(), "Append", DISPATCH_METHOD, {td});
    const Variant stored = getProperty(defs.dispatchVal(), "Item", Variant(QStringLiteral("T")));
    const Variant storedFields = getProperty(stored.dispatchVal(), "Fields");
    EXPECT_EQ(getProperty(getProperty(storedFields.dispatchVal(), "Item", Variant::i4(0)).dispatchVal(), "Size").i4Val(), 2);
    try {
        getProperty(defs.dispatchVal(), "Item", Variant(QStringLiteral("Missing")));
        ADD_FAILURE() << "no error";
    } catch (const Error& err) {
        EXPECT_EQ(err.number(), vbErrorHResult(3265));
        EXPECT_EQ(err.source(), QStringLiteral("DAO.TableDefs"));
        EXPECT_TRUE(err.description().contains(QStringLiteral("Missing")));
    }
}

TEST_P(DaoTest, MembersNotBuiltRaise438NamingTheMemberAndTheObject)
{
    auto e = engine();
    auto ws = e->Workspaces(Variant::missing());
    auto db = ws->CreateDatabase(path(QStringLiteral("n.mdb")), QString(), Variant::missing());
    auto rs = db->OpenRecordset(QStringLiteral("MSysObjects"), Variant::missing(), Variant::missing(), Variant::missing());
    auto users = ws->GetUsers();
    struct Case {
        IDispatch* object;
        const char* source;
        const char* member;
        std::vector<Variant> args;
    };
    const Case cases[] = {
        {e.get(), "DAO.DBEngine", "BeginTrans", {}},
        {e.get(), "DAO.DBEngine", "CompactDatabase", {Variant(QStringLiteral("a.mdb")), Variant(QStringLiteral("b.mdb"))}},
        {e.get(), "DAO.DBEngine", "RepairDatabase", {Variant(QStringLiteral("a.mdb"))}},
        {e.get(), "DAO.DBEngine", "Idle", {}},
        {ws.get(), "DAO.Workspace", "BeginTrans", {}},
        {ws.get(), "DAO.Workspace", "Rollback", {}},
        {ws.get(), "DAO.Workspace", "CreateUser", {Variant(QStringLiteral("Ann"))}},
        {db.get(), "DAO.Database", "Execute", {Variant(QStringLiteral("DELETE * FROM MSysObjects"))}},
        {db.get(), "DAO.Database", "MakeReplica", {Variant(QStringLiteral("r.mdb")), Variant(QStringLiteral("r"))}},
        {db.get(), "DAO.Database", "Synchronize", {Variant(QStringLiteral("r.mdb"))}},
        {rs.get(), "DAO.Recordset", "Seek", {Variant(QStringLiteral("=")), Variant::i4(1)}},
        {rs.get(), "DAO.Recordset", "Bookmark", {}},
        {users.get(), "DAO.Accounts", "Append", {Variant(QStringLiteral("Ann"))}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.member);
        try {
            invoke(c.object, c.member, DISPATCH_METHOD | DISPATCH_PROPERTYGET, c.args);
            ADD_FAILURE() << "no error";
        } catch (const Error& err) {
            EXPECT_EQ(err.number(), vbErrorHResult(438));
            EXPECT_EQ(err.source(), QString::fromLatin1(c.source));
            EXPECT_TRUE(err.description().contains(QString::fromLatin1(c.member))) << err.description().toStdString();
        }
    }
    EXPECT_EQ(daoErrorOf([&] { putProperty(rs.get(), "Bookmark", Variant::i4(1)); }), 438);
    // Nothing ran: the catalogue is whole.
    EXPECT_GT(db->GetTableDefs()->Count(), 0);
}

TEST_P(DaoTest, ErrorsCarryDaoNumbers)
{
    const QString jet4 = path(QStringLiteral("four.mdb"));
    dao::DBEngine36().Workspaces(Variant::i4(0))->CreateDatabase(jet4, QString(), Variant::missing())->Close();
    auto e = engine();
    auto ws = e->Workspaces(Variant::missing());
    auto db = ws->CreateDatabase(path(QStringLiteral("e.mdb")), QString(), Variant::missing());
    auto defs = db->GetTableDefs();
    struct Case {
        const char* name;
        std::function<void()> call;
        int error;
    };
    const std::vector<Case> cases = {
        {"wrong password", [&] { e->CreateWorkspace(QStringLiteral("W"), QStringLiteral("Admin"), QStringLiteral("x"), Variant::missing()); }, 3029},
        {"unknown user", [&] { e->CreateWorkspace(QStringLiteral("W"), QStringLiteral("Joe"), QString(), Variant::missing()); }, 3029},
        {"unknown workspace", [&] { e->Workspaces(Variant::i4(3)); }, 3265},
        {"database exists", [&] { ws->CreateDatabase(jet4, QString(), Variant::missing()); }, 3204},
        {"missing file", [&] { ws->OpenDatabase(path(QStringLiteral("none.mdb")), Variant::missing(), Variant::missing(), Variant::missing()); }, 3024},
        {"smuggled connect item", [&] { ws->OpenDatabase(jet4, Variant::missing(), Variant::missing(), Variant(QStringLiteral(";DATABASE=x"))); }, 3001},
        {"unknown table", [&] { defs->Item(Variant(QStringLiteral("Nope"))); }, 3265},
        {"position past the end", [&] { defs->Item(Variant::i4(100)); }, 3265},
        {"bad field type", [&] { db->CreateTableDef(Variant(QStringLiteral("X")), Variant::missing(), Variant::missing(), Variant::missing())->CreateField(Variant(QStringLiteral("F")), Variant::i4(99), Variant::missing()); }, 3259},
        {"append twice", [&] {
             auto td = db->CreateTableDef(Variant(QStringLiteral("Twice")), Variant::missing(), Variant::missing(), Variant::missing());
             defs->Append(td.get());
             defs->Append(td.get());
         }, 3219},
        {"duplicate table", [&] { defs->Append(db->CreateTableDef(Variant(QStringLiteral("twice")), Variant::missing(), Variant::missing(), Variant::missing()).get()); }, 3010},
        {"delete unknown", [&] { defs->Delete(QStringLiteral("Nope")); }, 3265},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(daoErrorOf(c.call), c.error);
    }
    const int jet4Open = daoErrorOf([&] { ws->OpenDatabase(jet4, Variant::missing(), Variant::missing(), Variant::missing()); });
    EXPECT_EQ(jet4Open, GetParam() == jet::Engine::Dao35 ? 3343 : 0);
}

TEST_P(DaoTest, UserDefinedPropertiesFollowTheBuiltInsAndSurviveReopening)
{
    const QString file = path(QStringLiteral("props.mdb"));
    {
        auto db = engine()->Workspaces(Variant::missing())->CreateDatabase(file, QString(), Variant::missing());
        auto td = db->CreateTableDef(Variant(QStringLiteral("Orders")), Variant::missing(), Variant::missing(),
                                     Variant::missing());
        td->GetFields()->Append(td->CreateField(Variant(QStringLiteral("Status")), Variant::i4(3), Variant::missing()).get());
        // Before the table is stored it holds no user-defined property.
        auto early = td->CreateProperty(Variant(QStringLiteral("Description")), Variant::i4(10), Variant(QStringLiteral("x")),
                                        Variant::missing());
        EXPECT_EQ(daoErrorOf([&] { td->GetProperties()->Append(early.get()); }), 3219);
        db->GetTableDefs()->Append(td.get());

        auto field = td->GetFields()->Item(Variant(QStringLiteral("Status")));
        auto props = field->GetProperties();
        props->Append(field->CreateProperty(Variant(QStringLiteral("DisplayControl")), Variant::i4(3), Variant::i2(111),
                                            Variant::missing()).get());
        props->Append(field->CreateProperty(Variant(QStringLiteral("Caption")), Variant::i4(10), Variant(QStringLiteral("State")),
                                            Variant::missing()).get());
        EXPECT_EQ(daoErrorOf([&] {
                      props->Append(field->CreateProperty(Variant(QStringLiteral("caption")), Variant::i4(10),
                                                          Variant(QStringLiteral("Again")), Variant::missing()).get());
                  }), 3367);
        EXPECT_EQ(daoErrorOf([&] {
                      props->Append(field->CreateProperty(Variant(QStringLiteral("Type")), Variant::i4(3), Variant::i2(1),
                                                          Variant::missing()).get());
                  }), 3367);
        auto tableProps = td->GetProperties();
        const QString before = tableProps->Item(Variant(QStringLiteral("LastUpdated")))->Value().bstrVal();
        tableProps->Append(early.get());
        EXPECT_GT(tableProps->Item(Variant(QStringLiteral("LastUpdated")))->Value().bstrVal(), before);
        db->Close();
    }
    auto db = engine()->Workspaces(Variant::missing())->OpenDatabase(file, Variant::missing(), Variant::missing(),
                                                                      Variant::missing());
    auto td = db->GetTableDefs()->Item(Variant(QStringLiteral("Orders")));
    auto tableProps = td->GetProperties();
    const QStringList builtins = {"Name", "DateCreated", "LastUpdated", "Updatable", "Connect", "SourceTableName",
                                  "Attributes", "RecordCount", "ValidationRule", "ValidationText", "ConflictTable"};
    ASSERT_EQ(tableProps->Count(), builtins.size() + 1);
    for (int i = 0; i < builtins.size(); ++i) EXPECT_EQ(tableProps->Item(Variant::i4(i))->Name(), builtins[i]);
    EXPECT_EQ(tableProps->Item(Variant(QStringLiteral("description")))->Value().bstrVal(), QStringLiteral("x"));
    EXPECT_EQ(daoErrorOf([&] { tableProps->Item(Variant(QStringLiteral("Filter"))); }), 3270);

    const ComPtr<dao::_Field> field = td->GetFields()->Item(Variant::i4(0));
    const Variant fieldProps = getProperty(field.get(), "Properties");
    const Variant caption = getProperty(fieldProps.dispatchVal(), "Item", Variant(QStringLiteral("Caption")));
    EXPECT_EQ(getProperty(caption.dispatchVal(), "Value").bstrVal(), QStringLiteral("State"));
    putProperty(caption.dispatchVal(), "Value", Variant(QStringLiteral("Status text")));
    EXPECT_EQ(getProperty(getProperty(fieldProps.dispatchVal(), "Item", Variant(QStringLiteral("DisplayControl"))).dispatchVal(),
                          "Value").i2Val(), 111);
    EXPECT_EQ(daoErrorOf([&] {
                  putProperty(getProperty(fieldProps.dispatchVal(), "Item", Variant(QStringLiteral("Type"))).dispatchVal(),
                              "Value", Variant::i2(4));
              }), 3219);
    db->Close();
    auto again = engine()->Workspaces(Variant::missing())->OpenDatabase(file, Variant::missing(), Variant(true),
                                                                         Variant::missing());
    auto props = again->GetTableDefs()->Item(Variant(QStringLiteral("Orders")))->GetFields()->Item(Variant::i4(0))->GetProperties();
    EXPECT_EQ(props->Item(Variant(QStringLiteral("Caption")))->Value().bstrVal(), QStringLiteral("Status text"));
    EXPECT_EQ(props->Item(Variant::i4(9))->Name(), QStringLiteral("DisplayControl"));
}

// Properties.Item as a late-bound caller reads it (the default member,
// by name or by position) gives what the early-bound member gives: the
// property, or the same error with its number, text, source and help, and
// the same error left for the thread.
TEST_P(DaoTest, PropertiesReadLateBoundAnswerAsTheMemberDoes)
{
    const QString file = path(QStringLiteral("late.mdb"));
    auto db = engine()->Workspaces(Variant::missing())->CreateDatabase(file, QString(), Variant::missing());
    auto td = db->CreateTableDef(Variant(QStringLiteral("Orders")), Variant::missing(), Variant::missing(), Variant::missing());
    td->GetFields()->Append(td->CreateField(Variant(QStringLiteral("Name")), Variant::i4(10), Variant::missing()).get());
    db->GetTableDefs()->Append(td.get());
    auto field = db->GetTableDefs()->Item(Variant(QStringLiteral("Orders")))->GetFields()->Item(Variant::i4(0));
    field->GetProperties()->Append(field->CreateProperty(Variant(QStringLiteral("Caption")), Variant::i4(10),
                                                         Variant(QStringLiteral("Customer")), Variant::missing()).get());
    const ComPtr<dao::Properties> props = field->GetProperties();

    const auto early = [&](const Variant& index) -> QString {
        try {
            return u"property "_s + props->Item(index)->Name();
        } catch (const Error& e) {
            return QStringLiteral("error %1 %2 | %3 | %4").arg(uint32_t(e.number()), 0, 16).arg(e.description(), e.source()).arg(e.helpContext());
        }
    };
    const auto late = [&](const Variant& index) -> QString {
        Variant arg = index;
        DISPPARAMS params;
        params.rgvarg = &arg;
        params.cArgs = 1;
        Variant result;
        EXCEPINFO info;
        uint32_t argErr = 0;
        const HRESULT h = props->Invoke(DISPID_VALUE, GUID_NULL, 0, DISPATCH_METHOD | DISPATCH_PROPERTYGET, &params,
                                        &result, &info, &argErr);
        if (SUCCEEDED(h))
            return u"property "_s + getProperty(result.dispatchVal(), "Name").bstrVal();
        EXPECT_EQ(h, DISP_E_EXCEPTION);
        ComPtr<IErrorInfo> left;
        QString leftText;
        if (GetErrorInfo(0, left.put()) == S_OK && left) left->GetDescription(&leftText);
        EXPECT_EQ(leftText, info.bstrDescription);
        return QStringLiteral("error %1 %2 | %3 | %4").arg(uint32_t(info.scode), 0, 16).arg(info.bstrDescription, info.bstrSource).arg(info.dwHelpContext);
    };
    const struct {
        Variant index;
        const char* expect;  // the start of the answer
    } cases[] = {
        {Variant(QStringLiteral("Caption")), "property Caption"},
        {Variant(QStringLiteral("CAPTION")), "property Caption"},
        {Variant(QStringLiteral("Type")), "property Type"},
        {Variant(QStringLiteral("Format")), "error 800a0cc6"},  // 3270: not set
        {Variant::i4(0), "property Name"},
        {Variant::i4(999), "error 800a0cc1"},  // 3265
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expect);
        const QString answer = late(c.index);
        EXPECT_TRUE(answer.startsWith(QString::fromUtf8(c.expect))) << answer.toStdString();
        EXPECT_EQ(answer, early(c.index));
    }
    db->Close();
    // A closed database: the property list cannot be read at all.
    EXPECT_EQ(late(Variant(QStringLiteral("Format"))), early(Variant(QStringLiteral("Format"))));
    EXPECT_TRUE(late(Variant(QStringLiteral("Format"))).startsWith(u"error 800a0d5c"_s));  // 3420
}

TEST_P(DaoTest, IndexesOfNewAndStoredTables)
{
    const QString file = path(QStringLiteral("idx.mdb"));
    auto db = engine()->Workspaces(Variant::missing())->CreateDatabase(file, QString(), Variant::missing());
    auto td = db->CreateTableDef(Variant(QStringLiteral("People")), Variant::missing(), Variant::missing(), Variant::missing());
    auto fields = td->GetFields();
    fields->Append(td->CreateField(Variant(QStringLiteral("ID")), Variant::i4(4), Variant::missing()).get());
    fields->Append(td->CreateField(Variant(QStringLiteral("Name")), Variant::i4(10), Variant::missing()).get());
    auto pk = td->CreateIndex(Variant(QStringLiteral("PrimaryKey")));
    pk->SetPrimary(true);
    pk->GetFields()->Append(pk->CreateField(Variant(QStringLiteral("ID")), Variant::missing(), Variant::missing()).get());
    td->GetIndexes()->Append(pk.get());
    db->GetTableDefs()->Append(td.get());
    EXPECT_EQ(daoErrorOf([&] { pk->SetUnique(false); }), 3219);

    // An index added to the stored table, descending.
    auto byName = td->CreateIndex(Variant(QStringLiteral("ByName")));
    byName->SetUnique(true);
    auto key = byName->CreateField(Variant(QStringLiteral("Name")), Variant::missing(), Variant::missing());
    key->SetAttributes(1);
    byName->GetFields()->Append(key.get());
    td->GetIndexes()->Append(byName.get());

    auto bad = td->CreateIndex(Variant(QStringLiteral("ByNothing")));
    bad->GetFields()->Append(bad->CreateField(Variant(QStringLiteral("Nothing")), Variant::missing(), Variant::missing()).get());
    EXPECT_EQ(daoErrorOf([&] { td->GetIndexes()->Append(bad.get()); }), 3265);
    auto again = td->CreateIndex(Variant(QStringLiteral("byname")));
    again->GetFields()->Append(again->CreateField(Variant(QStringLiteral("ID")), Variant::missing(), Variant::missing()).get());
    EXPECT_EQ(daoErrorOf([&] { td->GetIndexes()->Append(again.get()); }), 3367);
    db->Close();

    auto reopened = engine()->Workspaces(Variant::missing())->OpenDatabase(file, Variant::missing(), Variant(true),
                                                                            Variant::missing());
    auto indexes = reopened->GetTableDefs()->Item(Variant(QStringLiteral("People")))->GetIndexes();
    ASSERT_EQ(indexes->Count(), 2);
    auto primary = indexes->Item(Variant(QStringLiteral("PrimaryKey")));
    EXPECT_TRUE(primary->Primary());
    EXPECT_TRUE(primary->Unique());
    EXPECT_TRUE(primary->Required());
    auto stored = indexes->Item(Variant::i4(1));
    EXPECT_EQ(stored->Name(), QStringLiteral("ByName"));
    EXPECT_FALSE(stored->Primary());
    ASSERT_EQ(stored->GetFields()->Count(), 1);
    EXPECT_EQ(stored->GetFields()->Item(Variant::i4(0))->Name(), QStringLiteral("Name"));
    EXPECT_EQ(stored->GetFields()->Item(Variant::i4(0))->Attributes(), 1);
}

TEST_P(DaoTest, ADynasetAddsCheckedRowsByFieldName)
{
    auto db = engine()->Workspaces(Variant::missing())->CreateDatabase(path(QStringLiteral("rs.mdb")), QString(),
                                                                        Variant::missing());
    auto td = db->CreateTableDef(Variant(QStringLiteral("MSysIMEXColumns")), Variant::i4(2), Variant::missing(),
                                 Variant::missing());
    td->GetFields()->Append(td->CreateField(Variant(QStringLiteral("FieldName")), Variant::i4(10), Variant::missing()).get());
    td->GetFields()->Append(td->CreateField(Variant(QStringLiteral("Start")), Variant::i4(3), Variant::missing()).get());
    db->GetTableDefs()->Append(td.get());

    auto rs = db->OpenRecordset(QStringLiteral("MSysIMEXColumns"), Variant::i4(2), Variant::missing(), Variant::missing());
    IDispatch* late = rs.get();
    EXPECT_TRUE(getProperty(late, "EOF").boolVal());
    invoke(late, "AddNew", DISPATCH_METHOD, {});
    const Variant fields = getProperty(late, "Fields");
    putProperty(getProperty(fields.dispatchVal(), "Item", Variant(QStringLiteral("FieldName"))).dispatchVal(), "Value",
                Variant(QStringLiteral("O'Hara")));
    putProperty(getProperty(fields.dispatchVal(), "Item", Variant(QStringLiteral("Start"))).dispatchVal(), "Value", Variant::i4(12));
    // 70000 does not fit an Integer: refused when assigned, nothing written.
    EXPECT_EQ(daoErrorOf([&] {
                  putProperty(getProperty(fields.dispatchVal(), "Item", Variant(QStringLiteral("Start"))).dispatchVal(), "Value",
                              Variant::i4(70000));
              }), 3349);
    invoke(late, "Update", DISPATCH_METHOD, {Variant::i4(1), Variant(false)});
    EXPECT_EQ(daoErrorOf([&] { rs->Update(Variant::missing(), Variant::missing()); }), 3020);
    rs->Close();

    auto read = db->OpenRecordset(QStringLiteral("MSysIMEXColumns"), Variant::missing(), Variant::missing(), Variant::missing());
    ASSERT_FALSE(read->EOF_());
    EXPECT_EQ(read->GetFields()->Item(Variant(QStringLiteral("FieldName")))->Value().bstrVal(), QStringLiteral("O'Hara"));
    EXPECT_EQ(read->GetFields()->Item(Variant(QStringLiteral("Start")))->Value().i2Val(), 12);
    read->MoveNext();
    EXPECT_TRUE(read->EOF_());
    EXPECT_EQ(daoErrorOf([&] { read->GetFields()->Item(Variant::i4(0))->Value(); }), 3021);
    EXPECT_EQ(daoErrorOf([&] { read->MoveNext(); }), 3021);

    auto system = db->OpenRecordset(QStringLiteral("MSysObjects"), Variant::missing(), Variant::missing(), Variant::missing());
    EXPECT_FALSE(system->EOF_());
    EXPECT_EQ(daoErrorOf([&] { system->AddNew(); }), 3027);
}

TEST_P(DaoTest, WorkspacesLogOnToTheSystemDatabase)
{
    const QString mdw = path(QStringLiteral("team.mdw"));
    jet::Workgroup::create(mdw);
    jet::Workgroup::open(mdw)->addUser(QStringLiteral("Ann"), QStringLiteral("pw"), {QStringLiteral("Users")});
    auto dbe = engine();
    dbe->SetSystemDB(mdw);
    EXPECT_EQ(dbe->SystemDB(), mdw);
    struct Case {
        const char* user;
        const char* password;
        int error;
    } cases[] = {{"ann", "pw", 0}, {"Admin", "", 0}, {"Ann", "PW", 3029}, {"Ann", "", 3029}, {"Zed", "pw", 3029}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.user);
        ComPtr<dao::Workspace> ws;
        EXPECT_EQ(daoErrorOf([&] {
                      ws = dbe->CreateWorkspace(QStringLiteral("Kestrix1"), QString::fromLatin1(c.user),
                                                QString::fromLatin1(c.password), Variant::missing());
                  }),
                  c.error);
        if (ws) {
            EXPECT_EQ(ws->UserName().toLower(), QString::fromLatin1(c.user).toLower());
        }
    }
    dbe->SetSystemDB(path(QStringLiteral("gone.mdw")));
    EXPECT_EQ(daoErrorOf([&] { dbe->CreateWorkspace(QStringLiteral("W"), QStringLiteral("Admin"), QString(),
                                                     Variant::missing()); }),
              3028);
}

INSTANTIATE_TEST_SUITE_P(Engines, DaoTest, ::testing::Values(jet::Engine::Dao35, jet::Engine::Dao36),
                         [](const auto& info) {
                             return std::string(info.param == jet::Engine::Dao35 ? "Dao35" : "Dao36");
                         });

}  // namespace
