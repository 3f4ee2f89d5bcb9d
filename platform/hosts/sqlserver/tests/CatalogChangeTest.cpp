// Renames, bindings, permissions and table changes over the Shop fixture, as
// the drivers send them: ids, bindings and texts stay, names change.
#include "ServerFixture.h"

#include <QProcess>

using namespace sqlsrv;
using namespace sqlsrv::test;

namespace {

QString fixture(const char* name)
{
    QFile f(QStringLiteral(KXSQL_FIXTURES "/%1").arg(QLatin1String(name)));
    if (!f.open(QIODevice::ReadOnly)) return QString();
    QString text = QString::fromUtf8(f.readAll());
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
}

class CatalogChangeTest : public ServerFixture, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override
    {
        ServerFixture::SetUp();
        cp = std::make_unique<OdbcClient>();
        c = cp.get();
        open(*c, QLatin1String(GetParam()));
        ASSERT_EQ(c->transaction(QStringLiteral("CREATE DATABASE Shop")).text, QString());
        ASSERT_EQ(c->transaction(QStringLiteral("EXEC sp_addlogin 'fred', 'pw'\r\nEXEC sp_addlogin 'clerk', 'pw'\r\n"
                                                "EXEC sp_addlogin 'sales', 'pw'")).text, QString());
        ASSERT_EQ(c->transaction(fixture(seven() ? "shop.sql" : "shop65.sql")).text, QString());
    }
    bool seven() const { return QLatin1String(GetParam()) == QLatin1String("Alpha"); }
    QStringList column(const QString& sql, int col = 0)
    {
        QStringList out;
        for (const auto& row : c->query(QStringLiteral("USE Shop\r\n") + sql).rows) out << row[col];
        return out;
    }
    QString one(const QString& sql) { return column(sql).value(0); }

    std::unique_ptr<OdbcClient> cp;
    OdbcClient* c = nullptr;
};

}  // namespace

TEST_P(CatalogChangeTest, ListsFilterHiddenObjectsAndSeeEveryOwner)
{
    const QStringList procs = column(QStringLiteral(
        "SELECT sysobjects.name, sysobjects.uid, sysusers.name\r\nFROM sysobjects INNER JOIN sysusers ON sysobjects.uid=sysusers.uid\r\n"
        "WHERE ((sysobjects.type='P') OR (sysobjects.type='RF'))\r\nAND ((sysobjects.status & 0x80000000) = 0)\r\nORDER BY 1"));
    EXPECT_EQ(procs, (QStringList{QStringLiteral("Report"), QStringLiteral("Secret")}));
    const QStringList owners = column(QStringLiteral(
        "SELECT sysobjects.name, sysobjects.uid, sysusers.name\r\nFROM sysobjects INNER JOIN sysusers ON sysobjects.uid=sysusers.uid\r\n"
        "WHERE sysobjects.type='U'\r\nAND sysobjects.name='orders'\r\nORDER BY 3"), 2);
    EXPECT_EQ(owners, (QStringList{QStringLiteral("dbo"), QStringLiteral("fred"), QStringLiteral("sales team")}));
}

TEST_P(CatalogChangeTest, ViewScriptKeepsTheColumnGrant)
{
    const QString perms = QStringLiteral(
        "SELECT sysusers.name, sysprotects.protecttype, sysprotects.action, sysprotects.columns FROM sysusers INNER JOIN "
        "sysprotects ON sysprotects.uid=sysusers.uid WHERE sysprotects.id=OBJECT_ID('Sales')");
    const Fetched before = c->query(QStringLiteral("USE Shop\r\n") + perms);
    ASSERT_EQ(before.rows.size(), 1u);
    EXPECT_EQ(before.rows[0], (QStringList{QStringLiteral("clerk"), QStringLiteral("205"), QStringLiteral("193"), QStringLiteral("0A")}));
    EXPECT_EQ(before.types[3], SQL_VARBINARY);
    EXPECT_EQ(column(QStringLiteral("SELECT name\r\nFROM syscolumns\r\nWHERE id=OBJECT_ID('Sales')\r\nORDER BY colid")),
              (QStringList{QStringLiteral("Region"), QStringLiteral("Total"), QStringLiteral("Qty")}));
    // The driver's script: drop, switch to the owner, the new text, back, restore grants.
    const QString script = QStringLiteral(
        "SET QUOTED_IDENTIFIER ON\r\nUSE Shop\r\nSETUSER\r\nDROP VIEW dbo.Sales\r\nGO\r\nSETUSER 'dbo'\r\nGO\r\n"
        "CREATE VIEW Sales AS SELECT Region, Total, Qty FROM [Order Details] WHERE Qty > 1\r\n"
        "GO\r\nGRANT SELECT ON dbo.Sales (Region,Qty) TO clerk\r\nGO\r\nSETUSER\r\n\r\nGO");
    ASSERT_EQ(c->transaction(seven() ? script : QString(script).replace(QStringLiteral("[Order Details]"), QStringLiteral("OrderDetails"))).text,
              QString());
    const Fetched after = c->query(QStringLiteral("USE Shop\r\n") + perms);
    ASSERT_EQ(after.rows.size(), 1u);
    EXPECT_EQ(after.rows[0][3], QStringLiteral("0A"));
}

TEST_P(CatalogChangeTest, RuleScriptUnbindsAsFredAndFailsToRebindAsDbo)
{
    const QString bound = QStringLiteral("SELECT tbl.uid, USER_NAME(tbl.uid), tbl.name, col.name FROM sysobjects AS tbl INNER JOIN "
                                         "syscolumns AS col ON tbl.id=col.id WHERE col.domain=OBJECT_ID('r')");
    EXPECT_EQ(column(bound, 1), QStringList{QStringLiteral("fred")});
    EXPECT_EQ(column(QStringLiteral("SELECT uid, USER_NAME(uid), name FROM systypes WHERE domain=OBJECT_ID('r')"), 2),
              QStringList{QStringLiteral("zip_code")});
    // Binding for future columns only leaves the columns of the type alone.
    ASSERT_EQ(c->transaction(QStringLiteral("USE Shop\r\nGO\r\nCREATE TABLE fred.Zips (z zip_code)\r\n"
                                            "EXEC sp_unbindrule 'zip_code', 'futureonly'")).text, QString());
    EXPECT_EQ(column(bound, 2), (QStringList{QStringLiteral("Orders"), QStringLiteral("Zips")}));
    ASSERT_EQ(c->transaction(QStringLiteral("USE Shop\r\nEXEC sp_bindrule 'r', 'zip_code'\r\nDROP TABLE fred.Zips")).text, QString());
    // A bound rule cannot be dropped.
    EXPECT_EQ(c->transaction(QStringLiteral("USE Shop\r\nDROP RULE dbo.r")).native, 3716);
    const QString script = QStringLiteral(
        "USE Shop\r\nSETUSER\r\n\r\nEXEC sp_unbindrule 'zip_code'\r\nGO\r\nSETUSER 'fred'\r\nGO\r\nEXEC sp_unbindrule 'Orders.Zip'\r\n"
        "GO\r\nSETUSER\r\nGO\r\nGO\r\nDROP RULE dbo.r\r\nGO\r\nSETUSER 'dbo'\r\nGO\r\nCREATE RULE r AS @zip LIKE '9%'\r\nGO\r\n"
        "SETUSER\r\n\r\nEXEC sp_bindrule 'r', 'zip_code'\r\nGO\r\nEXEC sp_bindrule 'r', 'Orders.Zip'\r\nGO");
    // dbo owns no Orders table with a Zip column: the last binding fails and
    // the whole script is undone.
    const Diag d = c->transaction(script);
    EXPECT_EQ(d.native, 15104) << d.text.toStdString();
    EXPECT_EQ(column(bound, 1), QStringList{QStringLiteral("fred")});
    const QString text = one(QStringLiteral("SELECT text FROM syscomments WHERE id=OBJECT_ID('r')"));
    EXPECT_TRUE(text.contains(QLatin1String("[0-9]"))) << text.toStdString();
}

TEST_P(CatalogChangeTest, RenamesKeepIdsBindingsAndTexts)
{
    const QStringList before = c->query(QStringLiteral("USE Shop\r\nSELECT OBJECT_ID('dbo.orders'), OBJECT_ID('fred.FK_fred_orders'), "
                                                       "OBJECT_ID('CK_Qty'), OBJECT_ID('fred.Orders')")).rows.at(0);
    const QString rename = QStringLiteral("USE Shop\r\nEXEC sp_rename '%1', '%2', '%3'");
    struct Case { const char* old; const char* now; const char* type; } renames[] = {
        {"dbo.orders", "Orders2", "OBJECT"},
        {"fred.Orders.Zip", "zip", "COLUMN"},          // case only
        {"fred.Orders.ix_zip_order", "ix_zip", "INDEX"},
        {"fred.FK_fred_orders", "FK_orders", "OBJECT"},
        {"dbo.CK_Qty", "CK_Quantity", "OBJECT"},
        {"zip_code", "postcode", "USERDATATYPE"},
    };
    for (const auto& r : renames)
        ASSERT_EQ(c->transaction(rename.arg(QLatin1String(r.old), QLatin1String(r.now), QLatin1String(r.type))).text, QString()) << r.old;
    EXPECT_EQ(c->query(QStringLiteral("USE Shop\r\nSELECT OBJECT_ID('dbo.Orders2'), OBJECT_ID('fred.FK_orders'), "
                                      "OBJECT_ID('CK_Quantity'), OBJECT_ID('fred.Orders')")).rows.at(0), before);
    EXPECT_EQ(one(QStringLiteral("SELECT col.name FROM syscolumns AS col INNER JOIN sysobjects AS tbl ON col.id=tbl.id\r\n"
                                 "WHERE tbl.uid=USER_ID('fred') AND col.colid=2")), QStringLiteral("zip"));
    // The binding follows the column and the type under their new names.
    EXPECT_EQ(column(QStringLiteral("SELECT col.name FROM syscolumns AS col WHERE col.domain=OBJECT_ID('r')")), QStringList{QStringLiteral("zip")});
    EXPECT_EQ(one(QStringLiteral("SELECT name FROM systypes WHERE domain=OBJECT_ID('r')")), QStringLiteral("postcode"));
    // The view's text keeps the old names; the index keeps its keys.
    EXPECT_EQ(one(QStringLiteral("SELECT sysindexes.keycnt FROM sysindexes INNER JOIN sysobjects ON sysindexes.id=sysobjects.id\r\n"
                                 "WHERE sysobjects.name='Orders' AND sysindexes.name='ix_zip'")), QStringLiteral("3"));

    struct Bad { const char* old; const char* now; const char* type; int native; } bad[] = {
        {"dbo.Sales", "Orders2", "OBJECT", 15335},
        {"fred.Orders.Qty", "OrderID", "COLUMN", 15335},
        {"dbo.nothing", "x", "OBJECT", 15248},
        {"dbo.Sales", "x", "USERDATATYPE", 15248},
    };
    for (const auto& b : bad)
        EXPECT_EQ(c->transaction(rename.arg(QLatin1String(b.old), QLatin1String(b.now), QLatin1String(b.type))).native, b.native) << b.old;
}

// A type named with its owner, as the driver names every object it renames.
TEST_P(CatalogChangeTest, RenamesATypeNamedWithItsOwner)
{
    const QString rename = QStringLiteral("USE Shop\r\nEXEC sp_rename '%1', '%2', 'USERDATATYPE'");
    ASSERT_EQ(c->transaction(rename.arg(QStringLiteral("dbo.zip_code"), QStringLiteral("postcode"))).text, QString());
    EXPECT_EQ(one(QStringLiteral("SELECT name FROM systypes WHERE domain=OBJECT_ID('r')")), QStringLiteral("postcode"));
    struct Bad { const char* old; int native; } bad[] = {
        {"fred.postcode", 15248},   // not fred's
        {"dbo.zip_code", 15248},    // the old name is gone
        {"x.dbo.postcode", 15248},  // three parts name no type
    };
    for (const auto& b : bad)
        EXPECT_EQ(c->transaction(rename.arg(QLatin1String(b.old), QStringLiteral("y"))).native, b.native) << b.old;
}

TEST_P(CatalogChangeTest, IndexKeysAndBitsAsStored)
{
    const Fetched keys = c->query(QStringLiteral(
        "USE Shop\r\nSELECT sysindexes.keycnt, sysindexes.%1\r\nFROM sysindexes INNER JOIN sysobjects ON sysindexes.id=sysobjects.id\r\n"
        "WHERE sysobjects.name='Orders'\r\nAND sysindexes.name='ix_zip_order'").arg(seven() ? "keys" : "keys1"));
    ASSERT_FALSE(keys.rows.empty());
    EXPECT_EQ(keys.rows[0][0], QStringLiteral("3"));
    const QString hex = keys.rows[0][1];
    const int entry = seven() ? 48 : 32, at = seven() ? 16 : 4;
    EXPECT_EQ(hex.mid(at, 2), QStringLiteral("04"));           // Stamp is column 4
    EXPECT_EQ(hex.mid(entry + at, 2), QStringLiteral("02"));   // Zip is column 2
    EXPECT_EQ(hex.mid(2 * entry + at, 2), QStringLiteral("00")); // the locator entry
    EXPECT_EQ(hex.size(), 3 * entry);
    EXPECT_EQ(hex, hex.toUpper());
    const QStringList status = column(QStringLiteral(
        "SELECT status FROM sysindexes WHERE id=OBJECT_ID('%2') AND keys%1 IS NOT NULL")
                                          .arg(seven() ? "" : "1", seven() ? "[Order Details]" : "OrderDetails"));
    EXPECT_EQ(status, QStringList{QString::number(2 | 16 | 2048)});
}

TEST_P(CatalogChangeTest, CheckConstraintsAreReplacedAndDisabled)
{
    const QString flags = QStringLiteral("SELECT const.status\r\nFROM sysconstraints AS const INNER JOIN sysobjects AS chk ON "
                                         "const.constid=chk.id\r\nWHERE chk.name='CK_Qty'\r\nAND chk.type='C'");
    EXPECT_EQ(one(flags).toInt() & 0x200000, 0x200000);
    const QString table = seven() ? QStringLiteral("dbo.[Order Details]") : QStringLiteral("dbo.OrderDetails");
    ASSERT_EQ(c->transaction(QStringLiteral("USE Shop\r\nALTER TABLE %1\r\nDROP CONSTRAINT CK_Qty\r\nGO\r\n"
                                            "ALTER TABLE %1\r\nADD CONSTRAINT CK_Qty\r\nCHECK (Qty > 5)\r\nGO\r\n"
                                            "ALTER TABLE %1 NOCHECK CONSTRAINT CK_Qty").arg(table)).text, QString());
    EXPECT_EQ(one(flags).toInt(), 0x4000);
    EXPECT_EQ(one(QStringLiteral("SELECT text FROM syscomments WHERE id=OBJECT_ID('CK_Qty')")), QStringLiteral("(Qty > 5)"));
    // Only 7.00 knows ALTER COLUMN.
    const Diag alter = c->transaction(QStringLiteral("USE Shop\r\nALTER TABLE fred.Orders\r\nALTER COLUMN Guid\r\nADD ROWGUIDCOL"));
    EXPECT_EQ(alter.native, seven() ? 0 : 156) << alter.text.toStdString();
    if (!seven()) return;
    const QString colstat = QStringLiteral("SELECT colstat, status FROM syscolumns WHERE id=OBJECT_ID('fred.Orders') AND name='%1'");
    EXPECT_EQ(one(colstat.arg(QStringLiteral("Guid"))), QStringLiteral("2"));
    // Nullability changes alone, the type declared as it was.
    ASSERT_EQ(c->transaction(QStringLiteral("USE Shop\r\nALTER TABLE fred.Orders\r\nALTER COLUMN Qty\r\nint\r\nNOT NULL")).text, QString());
    EXPECT_EQ(column(colstat.arg(QStringLiteral("Qty")), 1), QStringList{QStringLiteral("0")});
    ASSERT_EQ(c->transaction(QStringLiteral("USE Shop\r\nALTER TABLE fred.Orders\r\nALTER COLUMN Qty\r\nint\r\nNULL")).text, QString());
    EXPECT_EQ(column(colstat.arg(QStringLiteral("Qty")), 1), QStringList{QStringLiteral("8")});
    EXPECT_EQ(c->transaction(QStringLiteral("USE Shop\r\nALTER TABLE fred.Orders\r\nALTER COLUMN Zip\r\nADD ROWGUIDCOL")).native, 4922);
}

// A column's own CHECK constraint is the column's domain, as a bound rule
// is; a table's CHECK is no column's; dropping the constraint clears it.
TEST_P(CatalogChangeTest, AColumnsCheckConstraintIsItsDomainUntilDropped)
{
    ASSERT_EQ(c->transaction(QStringLiteral("USE Shop\r\nCREATE TABLE jobs (job_id smallint NOT NULL, "
                                            "min_lvl tinyint NOT NULL CONSTRAINT CK_min CHECK (min_lvl >= 10), "
                                            "max_lvl tinyint NOT NULL CHECK (max_lvl <= 250), "
                                            "CONSTRAINT CK_range CHECK (min_lvl <= max_lvl))")).text,
              QString());
    const QString domain = QStringLiteral("SELECT domain FROM syscolumns WHERE id=OBJECT_ID('jobs') AND name='%1'");
    const QString minId = one(QStringLiteral("SELECT id FROM sysobjects WHERE name='CK_min'"));
    ASSERT_FALSE(minId.isEmpty());
    EXPECT_EQ(one(domain.arg(QStringLiteral("min_lvl"))), minId);
    const QString maxId = one(domain.arg(QStringLiteral("max_lvl")));
    EXPECT_EQ(one(QStringLiteral("SELECT type FROM sysobjects WHERE id=%1").arg(maxId)).trimmed(), QStringLiteral("C"))
        << "the server-named constraint of max_lvl";
    EXPECT_EQ(one(domain.arg(QStringLiteral("job_id"))), QStringLiteral("0"));

    ASSERT_EQ(c->transaction(QStringLiteral("USE Shop\r\nALTER TABLE jobs DROP CONSTRAINT CK_min")).text, QString());
    EXPECT_EQ(one(domain.arg(QStringLiteral("min_lvl"))), QStringLiteral("0"));
    EXPECT_EQ(one(domain.arg(QStringLiteral("max_lvl"))), maxId);
}

// 7.00 drops a column nothing depends on; the others keep their ids, so the
// ids have a gap. A column an index key, a foreign key, its default or its
// check names is refused with 5074 and stays.
TEST_P(CatalogChangeTest, DroppingAColumnLeavesAGapInTheIds)
{
    const QString ids = QStringLiteral("SELECT colid, name FROM syscolumns WHERE id=OBJECT_ID('fred.Orders') ORDER BY colid");
    const Diag drop = c->transaction(QStringLiteral("USE Shop\r\nALTER TABLE fred.Orders DROP COLUMN Qty"));
    if (!seven()) {
        // COLUMN is no keyword of 6.50: the syntax error names it as a word.
        EXPECT_EQ(drop.native, 102) << drop.text.toStdString();
        return;
    }
    ASSERT_EQ(drop.text, QString());
    EXPECT_EQ(column(ids), (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("4"), QStringLiteral("5")}));
    EXPECT_EQ(column(ids, 1), (QStringList{QStringLiteral("OrderID"), QStringLiteral("Zip"), QStringLiteral("Stamp"),
                                           QStringLiteral("Guid")}));
    struct Refused {
        const char* table;
        const char* column;
        const char* dependent;
    } const refused[] = {
        {"fred.Orders", "Stamp", "ix_zip_order"},     // an index key
        {"fred.Orders", "OrderID", "FK_fred_orders"}, // the referencing side of a foreign key
        {"dbo.orders", "OrderID", nullptr},           // the referenced side, also its primary key
        {"[sales team].orders", "Note", nullptr},     // a DEFAULT constraint
    };
    for (const Refused& r : refused) {
        const Diag d = c->transaction(QStringLiteral("USE Shop\r\nALTER TABLE %1 DROP COLUMN %2")
                                          .arg(QLatin1String(r.table), QLatin1String(r.column)));
        EXPECT_EQ(d.native, 5074) << r.table << "." << r.column << ": " << d.text.toStdString();
        if (r.dependent) {
            EXPECT_TRUE(d.text.contains(QLatin1String(r.dependent))) << d.text.toStdString();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(BothVersions, CatalogChangeTest, ::testing::Values("Alpha", "Beta"));

TEST_P(CatalogChangeTest, TriggersPerActionManyOnSevenOneOnSixFive)
{
    ASSERT_EQ(c->transaction(QStringLiteral("USE Shop\r\nGO\r\nCREATE TRIGGER orders_ins2 ON dbo.orders FOR INSERT AS SELECT 7")).text,
              QString());
    const QStringList triggers = column(QStringLiteral("SELECT name FROM sysobjects WHERE type='TR' ORDER BY name"));
    if (seven()) {
        EXPECT_EQ(triggers, (QStringList{QStringLiteral("orders_ins"), QStringLiteral("orders_ins2"), QStringLiteral("orders_upd")}));
        EXPECT_EQ(column(QStringLiteral("SELECT trig.name FROM sysobjects trig INNER JOIN sysobjects tbl ON trig.parent_obj=tbl.id "
                                        "WHERE trig.type='TR' AND tbl.name='orders' AND tbl.uid=1")).size(), 3);
    } else {
        // The new insert trigger replaced the old one; the other keeps its actions.
        EXPECT_EQ(triggers, (QStringList{QStringLiteral("orders_ins2"), QStringLiteral("orders_upd")}));
        const QStringList actionIds = c->query(QStringLiteral("USE Shop\r\nSELECT USER_NAME(1), instrig, updtrig, deltrig FROM sysobjects "
                                                          "WHERE id=OBJECT_ID('dbo.orders')")).rows.at(0);
        EXPECT_EQ(actionIds[1], one(QStringLiteral("SELECT id FROM sysobjects WHERE name='orders_ins2'")));
        EXPECT_EQ(actionIds[2], actionIds[3]);
    }
}

TEST(KxSqlAdminTest, CreatesServersAndRunsScriptsAllOrNothingWhenToldToStopOnError)
{
    QTemporaryDir dir;
    qputenv("KESTRIX_SQLSERVER", dir.path().toLocal8Bit());
    const QString admin = QString::fromLocal8Bit(qgetenv("KX_BIN_DIR")) + QLatin1String("/kxsqladmin");
    auto run = [&](const QStringList& args, QByteArray* out = nullptr) {
        QProcess p;
        p.start(admin, args);
        p.waitForFinished(60000);
        if (out) *out = p.readAllStandardOutput();
        return p.exitCode();
    };
    ASSERT_EQ(run({QStringLiteral("create"), QStringLiteral("Old"), QStringLiteral("--version"), QStringLiteral("6.50")}), 0);
    EXPECT_NE(run({QStringLiteral("create"), QStringLiteral("a,b")}), 0);
    EXPECT_NE(run({QStringLiteral("create"), QStringLiteral("old")}), 0);
    QFile script(dir.path() + QLatin1String("/retail.sql"));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    QFile fixture(QStringLiteral(KXSQL_FIXTURES "/retail-sales.sql"));
    ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
    script.write("CREATE DATABASE RetailSales\nGO\n" + fixture.readAll() + "\nGO\nSELECT name FROM sysobjects WHERE type = 'V'\n");
    script.close();
    QByteArray out;
    EXPECT_EQ(run({QStringLiteral("run"), QStringLiteral("old"), script.fileName()}, &out), 0) << out.toStdString();
    EXPECT_TRUE(out.contains("vwCustomersByName")) << out.toStdString();
    // With --stop-on-error a failing batch undoes the whole script.
    ASSERT_TRUE(script.open(QIODevice::WriteOnly | QIODevice::Truncate));
    script.write("USE RetailSales\nGO\nCREATE RULE extra AS @x > 1\nGO\nDROP VIEW nothing\n");
    script.close();
    EXPECT_NE(run({QStringLiteral("run"), QStringLiteral("Old"), script.fileName(), QStringLiteral("--stop-on-error")}), 0);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly | QIODevice::Truncate));
    script.write("USE RetailSales\nSELECT name FROM sysobjects WHERE name = 'extra'\n");
    script.close();
    EXPECT_EQ(run({QStringLiteral("run"), QStringLiteral("Old"), script.fileName()}, &out), 0);
    EXPECT_FALSE(out.contains("extra\n")) << out.toStdString();
    qunsetenv("KESTRIX_SQLSERVER");
}
