// The databases of a server: any number of them, none left behind by a
// failure, a missing file reported and repaired or dropped, and the catalog
// dump that compares them.
#include "Collation.h"
#include "Maintenance.h"
#include "ServerFixture.h"

#include <sqlite3.h>

#include <QProcess>

using namespace sqlsrv;
using namespace sqlsrv::test;

namespace {

class DatabaseStoreTest : public ServerFixture {
protected:
    QByteArray dump(const QString& database, const QString& server = QStringLiteral("Alpha"))
    {
        return Maintenance::dump(*ServerStore::find(server), database);
    }
    // Runs kxsqladmin; returns its exit code.
    int admin(const QStringList& args, QByteArray* out = nullptr)
    {
        QProcess p;
        p.start(QString::fromLocal8Bit(qgetenv("KX_BIN_DIR")) + QLatin1String("/kxsqladmin"), args);
        p.waitForFinished(60000);
        if (out) *out = p.readAllStandardOutput();
        return p.exitCode();
    }
    QString fileOf(const QString& database, const QString& server = QStringLiteral("Alpha"))
    {
        OdbcClient c;
        open(c, server);
        const Fetched f = c.query(QStringLiteral("SELECT dbid FROM master..sysdatabases WHERE name = '%1'").arg(database));
        return ServerStore::databaseFile(*ServerStore::find(server), f.rows.at(0).at(0).toInt());
    }
};

TEST_F(DatabaseStoreTest, AServerHoldsElevenHundredDatabasesAndEveryOneOpens)
{
    constexpr int kCount = 1100;
    {
        OdbcClient c;
        open(c);
        for (int i = 1; i <= kCount; i += 50) {
            QString batch;
            for (int k = i; k < i + 50 && k <= kCount; ++k) batch += QStringLiteral("CREATE DATABASE db%1\r\n").arg(k);
            ASSERT_EQ(c.error(batch).text, QString()) << i;
        }
        EXPECT_EQ(c.query(QStringLiteral("SELECT name FROM sysdatabases")).rows.size(), size_t(kCount + 1));
    }
    // A new connection, straight into the last one, then through many others.
    OdbcClient c;
    ASSERT_TRUE(SQL_SUCCEEDED(c.connect(trusted(QStringLiteral("Alpha"), QStringLiteral(";DATABASE=db1100")))));
    EXPECT_EQ(c.query(QStringLiteral("SELECT DB_NAME()")).rows.at(0).at(0), QStringLiteral("db1100"));
    for (int k = 1; k <= kCount; k += 37) {
        const Fetched f = c.query(QStringLiteral("USE db%1\r\nCREATE TABLE t%1 (a int)\r\nSELECT name FROM sysobjects WHERE type = 'U'").arg(k));
        ASSERT_EQ(f.rows.size(), 1u) << k;
        EXPECT_EQ(f.rows[0][0], QStringLiteral("t%1").arg(k));
    }
    // Three-part names reach databases other than the current one.
    EXPECT_EQ(c.query(QStringLiteral("SELECT name FROM db38.dbo.sysobjects WHERE type = 'U'")).rows.at(0).at(0), QStringLiteral("t38"));
    // One transaction may touch several databases; beyond SQLite's limit it is refused, not broken.
    c.autocommit(false);
    Diag d;
    int touched = 0;
    for (int k = 1; k <= 40 && d.native == 0 && d.state.isEmpty(); ++k, ++touched)
        d = c.error(QStringLiteral("USE db%1\r\nEXEC sp_addtype marker%1, 'int', 'NULL'").arg(k));
    EXPECT_GE(touched, 8);
    EXPECT_EQ(d.state, QStringLiteral("HY000"));
    EXPECT_TRUE(d.text.contains(QLatin1String("at most"))) << d.text.toStdString();
    c.endTran(false);
    c.autocommit(true);
    EXPECT_EQ(c.query(QStringLiteral("USE db1\r\nSELECT name FROM systypes WHERE name = 'marker1'")).rows.size(), 0u);
}

TEST_F(DatabaseStoreTest, ACreateDatabaseThatFailsLeavesNoRowAndTheServerKeepsWorking)
{
    OdbcClient c;
    open(c);
    ASSERT_EQ(c.error(QStringLiteral("CREATE DATABASE First")).text, QString());
    // The next database's file cannot be made: a folder stands in its place.
    const QString first = fileOf(QStringLiteral("First"));
    const int next = QFileInfo(first).completeBaseName().toInt() + 1;
    const QString blocked = ServerStore::databaseFile(*ServerStore::find(QStringLiteral("Alpha")), next);
    ASSERT_TRUE(QDir().mkpath(blocked + QLatin1String("/inside")));
    const QByteArray before = dump(QStringLiteral("master"));
    EXPECT_NE(c.error(QStringLiteral("CREATE DATABASE Second")).text, QString());
    EXPECT_EQ(c.query(QStringLiteral("SELECT name FROM sysdatabases WHERE name = 'Second'")).rows.size(), 0u);
    EXPECT_EQ(dump(QStringLiteral("master")), before);
    for (const char* server : {"Alpha"}) {
        OdbcClient other;
        open(other, QLatin1String(server));
        EXPECT_EQ(other.query(QStringLiteral("USE First\r\nSELECT DB_NAME()")).rows.at(0).at(0), QStringLiteral("First"));
    }
    QByteArray out;
    EXPECT_EQ(admin({QStringLiteral("dump"), QStringLiteral("Alpha"), QStringLiteral("First")}, &out), 0);
    ASSERT_TRUE(QDir(blocked).removeRecursively());
    EXPECT_EQ(c.error(QStringLiteral("CREATE DATABASE Second")).text, QString());
    EXPECT_EQ(c.query(QStringLiteral("USE Second\r\nSELECT DB_NAME()")).rows.at(0).at(0), QStringLiteral("Second"));
}

TEST_F(DatabaseStoreTest, ADatabaseWithoutItsFileIsReportedThenRepairedOrDropped)
{
    OdbcClient c;
    open(c);
    ASSERT_EQ(c.error(QStringLiteral("CREATE DATABASE Lost\r\nCREATE DATABASE Gone\r\nCREATE DATABASE Kept")).text, QString());
    ASSERT_EQ(c.error(QStringLiteral("USE Kept\r\nCREATE TABLE k (a int)\r\nUSE master")).text, QString());
    const QString lost = fileOf(QStringLiteral("Lost"));
    const QString gone = fileOf(QStringLiteral("Gone"));
    c.disconnect();
    ASSERT_TRUE(QFile::remove(lost));
    QFile damaged(gone);
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
    damaged.write("not a database at all");
    damaged.close();

    // The server still opens, and the other databases too.
    OdbcClient d;
    open(d);
    EXPECT_EQ(d.query(QStringLiteral("USE Kept\r\nSELECT name FROM sysobjects WHERE type = 'U'")).rows.at(0).at(0), QStringLiteral("k"));
    for (const char* db : {"Lost", "Gone"}) {
        const Diag e = d.error(QStringLiteral("USE %1").arg(QLatin1String(db)));
        EXPECT_EQ(e.native, 926) << db;
        EXPECT_TRUE(e.text.contains(QLatin1String(db))) << e.text.toStdString();
    }
    EXPECT_FALSE(QFile::exists(lost));  // looking did not make an empty file
    EXPECT_NE(admin({QStringLiteral("dump"), QStringLiteral("Alpha"), QStringLiteral("Lost")}), 0);

    QByteArray out;
    EXPECT_EQ(admin({QStringLiteral("repair"), QStringLiteral("Alpha"), QStringLiteral("Lost")}, &out), 0);
    EXPECT_TRUE(out.contains("missing")) << out.toStdString();
    EXPECT_EQ(admin({QStringLiteral("repair"), QStringLiteral("Alpha"), QStringLiteral("Gone")}, &out), 0);
    EXPECT_TRUE(QFile::exists(gone + QLatin1String(".damaged")));  // nothing is thrown away
    EXPECT_EQ(admin({QStringLiteral("repair"), QStringLiteral("Alpha"), QStringLiteral("Kept")}, &out), 0);
    EXPECT_TRUE(out.contains("needs no repair")) << out.toStdString();
    for (const char* db : {"Lost", "Gone"})
        EXPECT_EQ(d.query(QStringLiteral("USE %1\r\nSELECT name FROM sysusers WHERE uid = 1").arg(QLatin1String(db))).rows.at(0).at(0),
                  QStringLiteral("dbo")) << db;
    d.query(QStringLiteral("USE master\r\nSELECT 1"));

    // Dropped, by the tool or by the statement, whatever the file's state.
    ASSERT_TRUE(QFile::remove(lost));
    EXPECT_EQ(admin({QStringLiteral("drop"), QStringLiteral("Alpha"), QStringLiteral("Lost")}), 0);
    ASSERT_TRUE(QFile::remove(gone));
    EXPECT_EQ(d.error(QStringLiteral("DROP DATABASE Gone")).text, QString());
    EXPECT_EQ(d.query(QStringLiteral("SELECT name FROM sysdatabases WHERE name IN ('Lost', 'Gone')")).rows.size(), 0u);
    EXPECT_NE(admin({QStringLiteral("drop"), QStringLiteral("Alpha"), QStringLiteral("master")}), 0);
    EXPECT_NE(admin({QStringLiteral("drop"), QStringLiteral("Alpha"), QStringLiteral("Nowhere")}), 0);
}

TEST_F(DatabaseStoreTest, TheDumpNamesObjectsSoThatARecreatedDatabaseDumpsTheSame)
{
    const QString script = QStringLiteral(
        "CREATE TABLE parent (id int IDENTITY (1, 1) NOT NULL CONSTRAINT pk_parent PRIMARY KEY, name varchar(20) NULL)\r\nGO\r\n"
        "CREATE TABLE child (id int NOT NULL, parent int NULL CONSTRAINT fk_child FOREIGN KEY REFERENCES parent (id), "
        "note text NULL CONSTRAINT df_note DEFAULT ('a\tb'))\r\nGO\r\n"
        "CREATE PROCEDURE listing AS\r\n\tSELECT name FROM parent\r\nGO\r\n"
        "CREATE RULE positive AS @v > 0\r\nGO\r\nEXEC sp_bindrule 'positive', 'child.id'\r\nGO\r\n"
        "GRANT SELECT ON parent TO public\r\n");
    OdbcClient c;
    open(c);
    QByteArray first;
    for (int round = 0; round < 2; ++round) {
        ASSERT_EQ(c.error(QStringLiteral("USE master\r\nCREATE DATABASE Shop")).text, QString());
        ASSERT_EQ(c.transaction(QStringLiteral("USE Shop\r\nGO\r\n") + script).text, QString());
        QByteArray out;
        ASSERT_EQ(admin({QStringLiteral("dump"), QStringLiteral("alpha"), QStringLiteral("shop")}, &out), 0);
        if (round == 0) {
            first = out;
            // A throwaway object moves the ids of the second round.
            ASSERT_EQ(c.error(QStringLiteral("USE master\r\nDROP DATABASE Shop\r\nCREATE DATABASE Pad\r\nUSE Pad\r\n"
                                             "CREATE TABLE pad (a int)\r\nUSE master")).text, QString());
            continue;
        }
        EXPECT_EQ(out, first);
    }
    const QList<QByteArray> lines = first.split('\n');
    EXPECT_EQ(lines.value(0), QByteArray("kxsqladmin dump 1"));
    EXPECT_EQ(lines.value(1), QByteArray("version 7.00"));
    EXPECT_TRUE(lines.contains("[sysobjects]"));
    EXPECT_TRUE(lines.contains("[syscomments]"));
    // Ids as owner.name, the text of a stored object verbatim but for the escapes.
    const auto hasLine = [&](const QByteArray& start) {
        return std::any_of(lines.begin(), lines.end(), [&](const QByteArray& l) { return l.startsWith(start); });
    };
    EXPECT_TRUE(hasLine("fk_child\tdbo.fk_child\tF \tdbo\tF \t0\t0\tdbo.child\t")) << first.toStdString();
    EXPECT_TRUE(hasLine("dbo.listing\t1\t1\t2\tCREATE PROCEDURE listing AS\\r\\n\\tSELECT name FROM parent\\r\\n"))
        << first.toStdString();
    EXPECT_TRUE(hasLine("dbo.df_note\t0\t1\t2\t('a\\tb')")) << first.toStdString();
    EXPECT_TRUE(hasLine("dbo.child\t1\tid\t")) << first.toStdString();
    // Sorted within each table.
    QList<QByteArray> rows;
    bool inColumns = false;
    for (const QByteArray& l : lines) {
        if (l.startsWith('[')) {
            EXPECT_TRUE(std::is_sorted(rows.begin(), rows.end()));
            rows.clear();
            inColumns = true;
            continue;
        }
        if (inColumns) { inColumns = false; continue; }
        if (!l.isEmpty()) rows << l;
    }
}

// Articles dropped and added again in another order are numbered anew; the
// dump names each by its name, so the publication dumps as before.
TEST_F(DatabaseStoreTest, ReaddedArticlesDumpAsBeforeWhateverTheirNewNumbers)
{
    const QString add = QStringLiteral(
        "EXEC sp_addarticle @publication='Pub',@article='%1',@source_object='orders',@source_owner='dbo',"
        "@schema_option=0x73,@status=0x01,@pre_creation_cmd='none',@type='logbased',@vertical_partition=false\r\n");
    const QString drop = QStringLiteral("EXEC sp_droparticle @publication='Pub',@article='%1'\r\n");
    OdbcClient c;
    open(c);
    ASSERT_EQ(c.error(QStringLiteral("CREATE DATABASE Shop")).text, QString());
    ASSERT_EQ(c.transaction(QStringLiteral("USE Shop\r\nGO\r\nCREATE TABLE orders (id int NOT NULL)\r\nGO\r\n"
                                           "EXEC sp_addpublication @publication='Pub', @repl_freq='continuous', "
                                           "@status='active'\r\n") +
                            add.arg(QStringLiteral("First")) + add.arg(QStringLiteral("Second")))
                  .text,
              QString());
    const QByteArray before = dump(QStringLiteral("Shop"));
    ASSERT_TRUE(before.contains("\nFirst\tPub\tFirst\tdbo.orders\t")) << before.toStdString();
    ASSERT_EQ(c.transaction(QStringLiteral("USE Shop\r\n") + drop.arg(QStringLiteral("First")) +
                            drop.arg(QStringLiteral("Second")) + add.arg(QStringLiteral("Second")) +
                            add.arg(QStringLiteral("First")))
                  .text,
              QString());
    const Fetched numbers = c.query(QStringLiteral("USE Shop\r\nSELECT artid FROM sysarticles WHERE name = 'First'"));
    ASSERT_EQ(numbers.rows.size(), 1u);
    EXPECT_EQ(numbers.rows[0][0], QStringLiteral("2")) << "renumbered";
    EXPECT_EQ(dump(QStringLiteral("Shop")), before);
}

TEST_F(DatabaseStoreTest, AStatementThatFailsHalfwayLeavesTheCatalogAsItWas)
{
    // Each statement fails after it has written part of its catalog rows.
    const char* const failing[] = {
        "CREATE TABLE half (a int CONSTRAINT df_a DEFAULT 1, b int CONSTRAINT fk_b FOREIGN KEY REFERENCES nowhere (id))",
        "ALTER TABLE orders ADD CONSTRAINT ck_one CHECK (amount > 0), CONSTRAINT fk_two FOREIGN KEY (cust) REFERENCES nowhere (id)",
        "CREATE VIEW late AS SELECT id FROM orders WHERE cust IN (SELECT id FROM nowhere)",
        "CREATE TABLE twice (a int IDENTITY (1, 1) NOT NULL, b int IDENTITY (1, 1) NOT NULL)",
        "ALTER TABLE orders ADD CONSTRAINT pk_orders PRIMARY KEY CLUSTERED (id), CONSTRAINT pk_again PRIMARY KEY CLUSTERED (cust)",
        "CREATE TRIGGER trg ON nowhere FOR INSERT AS SELECT 1",
    };
    const QString setup = QStringLiteral("CREATE TABLE orders (id int NOT NULL, cust int NULL, amount money NULL)\r\nGO\r\n"
                                         "CREATE PROCEDURE listing AS SELECT id FROM orders\r\n");
    for (const char* server : {"Alpha", "Beta"}) {
        OdbcClient c;
        open(c, QLatin1String(server));
        ASSERT_EQ(c.error(QStringLiteral("CREATE DATABASE Shop\r\nCREATE DATABASE Twin")).text, QString());
        for (const char* db : {"Shop", "Twin"})
            ASSERT_EQ(c.transaction(QStringLiteral("USE %1\r\nGO\r\n").arg(QLatin1String(db)) + setup).text, QString());
        const QByteArray before = dump(QStringLiteral("Shop"), QLatin1String(server));
        ASSERT_EQ(before, dump(QStringLiteral("Twin"), QLatin1String(server)));
        c.query(QStringLiteral("USE Shop\r\nSELECT 1"));
        for (const char* batch : failing) {
            EXPECT_NE(c.error(QString::fromUtf8(batch)).native, 0) << server << ": " << batch;
            EXPECT_EQ(dump(QStringLiteral("Shop"), QLatin1String(server)), before) << server << ": " << batch;
        }
        // Inside a transaction: the statements that succeed stay, the failing ones leave nothing.
        c.autocommit(false);
        EXPECT_EQ(c.error(QStringLiteral("CREATE RULE positive AS @v > 0\r\n")).text, QString());
        for (const char* batch : failing) EXPECT_NE(c.error(QString::fromUtf8(batch)).native, 0) << server << ": " << batch;
        EXPECT_EQ(c.error(QStringLiteral("EXEC sp_addtype money2, 'money', 'NULL'")).text, QString());
        ASSERT_EQ(c.endTran(true), SQL_SUCCESS);
        c.autocommit(true);
        ASSERT_EQ(c.transaction(QStringLiteral("USE Twin\r\nGO\r\nCREATE RULE positive AS @v > 0\r\nGO\r\n"
                                               "EXEC sp_addtype money2, 'money', 'NULL'\r\n")).text,
                  QString());
        EXPECT_NE(dump(QStringLiteral("Shop"), QLatin1String(server)), before);
        EXPECT_EQ(dump(QStringLiteral("Shop"), QLatin1String(server)), dump(QStringLiteral("Twin"), QLatin1String(server))) << server;
    }
}

}  // namespace

// The catalogue keys the driver's queries select by are indexed in every
// new database: a lookup reads its rows through the index, not the table.
TEST_F(DatabaseStoreTest, CatalogueLookupsGoThroughIndexes)
{
    {
        OdbcClient c;
        open(c);
        ASSERT_EQ(c.error(QStringLiteral("CREATE DATABASE Shop")).text, QString());
    }
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(fileOf(QStringLiteral("Shop"))).constData(), &db), SQLITE_OK);
    Collation::registerWith(db);
    const auto plan = [&](const char* sql) {
        sqlite3_stmt* st = nullptr;
        QString out;
        if (sqlite3_prepare_v2(db, (QByteArray("EXPLAIN QUERY PLAN ") + sql).constData(), -1, &st, nullptr) != SQLITE_OK)
            return QString::fromUtf8(sqlite3_errmsg(db));
        while (sqlite3_step(st) == SQLITE_ROW) out += QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 3)));
        sqlite3_finalize(st);
        return out;
    };
    struct Case { const char* sql; const char* index; } cases[] = {
        {"SELECT text FROM syscomments WHERE id = 5", "kx_syscomments_id"},
        {"SELECT id FROM sysobjects WHERE id = 5", "kx_sysobjects_id"},
        {"SELECT id FROM sysobjects WHERE name = 'x'", "kx_sysobjects_name"},
        {"SELECT name FROM sysusers WHERE uid = 1", "kx_sysusers_uid"},
        {"SELECT name FROM syscolumns WHERE id = 5", "kx_syscolumns_id"},
        {"SELECT name FROM systypes WHERE name = 'x'", "kx_systypes_name"},
        {"SELECT uid FROM sysprotects WHERE id = 5", "kx_sysprotects_id"},
    };
    for (const auto& k : cases) EXPECT_TRUE(plan(k.sql).contains(QLatin1String(k.index))) << k.sql << ": " << plan(k.sql).toStdString();
    sqlite3_close(db);
}
