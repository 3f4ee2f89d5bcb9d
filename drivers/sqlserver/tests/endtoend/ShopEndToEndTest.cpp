// The SQL Server driver end to end through the object library, on a Shop
// database of the stand-in: procedures and views that name "Customer" (a
// numbered group among them), an encrypted procedure, a replication filter
// procedure and a sync view of an article, column and whole-view grants, a
// denial and a grant option. A search finds the term in every readable
// text, its replacement with "Client" is saved into the server and undone
// until `kxsqladmin dump` writes the database byte for byte as before.
#include <errors/tests/ErrorsFixture.h>

#include <TestPlatform.h>

#include <documents/ObjectTypes.h>
#include <documents/Singletons.h>
#include <projects/Project.h>
#include <projects/Projects.h>
#include <search/References.h>
#include <search/Search.h>
#include <search/SearchSpec.h>
#include <search/Searches.h>

#include <com/LateBound.h>
#include <com/Variant.h>
#include <support/DataString.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <ostream>
#include <set>

using namespace Qt::StringLiterals;

inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace {

// The term stands only where a replacement keeps the text valid: comments,
// literals and bracketed column names of views (the view's column grant
// names the column, so it is replaced with it).
const char kShop[] =
    "CREATE DATABASE Shop\r\nGO\r\n"
    "EXEC sp_addlogin 'clerk', 'clerkpw'\r\nEXEC sp_addlogin 'fred', 'fredpw'\r\nEXEC sp_addlogin 'sales', 'salespw'\r\nGO\r\n"
    "USE Shop\r\nEXEC sp_adduser 'clerk'\r\nEXEC sp_adduser 'fred'\r\nEXEC sp_adduser 'sales', 'sales team'\r\nGO\r\n"
    "CREATE TABLE Orders (OrderID int, Buyer varchar(40), Region varchar(10), Qty int)\r\nGO\r\n"
    "CREATE PROCEDURE OrdersOfOne @id int AS\r\n-- every order of one Customer\r\n"
    "SELECT OrderID, Qty FROM Orders WHERE OrderID = @id\r\nGO\r\n"
    "GRANT EXECUTE ON OrdersOfOne TO clerk\r\nGRANT EXECUTE ON OrdersOfOne TO fred WITH GRANT OPTION\r\n"
    "DENY EXECUTE ON OrdersOfOne TO [sales team]\r\nGO\r\n"
    "CREATE PROCEDURE Totals;1 AS SELECT 'per customer', SUM(Qty) FROM Orders\r\nGO\r\n"
    "CREATE PROCEDURE Totals;2 AS SELECT 'per region', SUM(Qty) FROM Orders\r\nGO\r\n"
    "CREATE PROCEDURE Secret WITH ENCRYPTION AS SELECT 'Customer' AS hidden\r\nGO\r\n"
    "CREATE PROCEDURE Quiet AS SELECT 1\r\nGO\r\n"
    "CREATE VIEW Sales AS SELECT Buyer AS [Customer Name], Region, Qty FROM Orders\r\nGO\r\n"
    "GRANT SELECT ON Sales ([Customer Name], Qty) TO clerk\r\nGRANT SELECT ON Sales TO fred\r\n"
    "DENY SELECT ON Sales TO [sales team]\r\nGO\r\n"
    "CREATE PROCEDURE WestFilter AS SELECT * FROM Orders WHERE Region = 'West' -- Customer rows of the West\r\nGO\r\n"
    "CREATE VIEW WestSync AS SELECT OrderID, Region AS [Customer Region] FROM Orders WHERE Region = 'West'\r\nGO\r\n"
    "EXEC sp_addpublication @publication='ShopPub', @repl_freq='continuous', @description='shop', @status='active'\r\n"
    "EXEC sp_addarticle @publication='ShopPub',@article='West',@source_object='Orders',@source_owner='dbo',"
    "@schema_option=0x73,@status=0x01,@pre_creation_cmd='drop', @type='logbased manualboth',"
    "@filter='WestFilter',@sync_object='WestSync',@vertical_partition=false\r\n"
    // A second article whose filter procedure (type RF) the server writes.
    "EXEC sp_addarticle @publication='ShopPub',@article='Big',@source_object='Orders',@source_owner='dbo',"
    "@schema_option=0x73,@status=0x01,@pre_creation_cmd='none', @type='logbased',@vertical_partition=false\r\n"
    "EXEC sp_articlefilter @publication='ShopPub',@article='Big',@filter_name='flt_big',@filter_clause='Qty > 100'\r\nGO\r\n";

class ShopEndToEnd : public kxtest::ErrorsTest {
protected:
    void SetUp() override
    {
        ErrorsTest::SetUp();
        platform = std::make_unique<kxtestdrv::TestPlatform>(
            QStringList{u"zkcom10"_s, u"kxdrv40"_s, u"kxlib40"_s, u"kxsq7040"_s});
        ASSERT_TRUE(platform->missingComponents().isEmpty()) << qPrintable(platform->missingComponents().join(u", "_s));
        ASSERT_TRUE(dir.isValid());
        qputenv("KESTRIX_SQLSERVER", (dir.path() + u"/servers"_s).toLocal8Bit());
        // The driver manager keeps the driver list it read for the life of the process.
        static QTemporaryDir drivers;
        ASSERT_TRUE(drivers.isValid());
        qputenv("ODBCSYSINI", drivers.path().toLocal8Bit());
        qputenv("ODBCINI", (drivers.path() + u"/odbc.ini"_s).toLocal8Bit());
        QFile ini(drivers.path() + u"/odbcinst.ini"_s);
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[SQL Server]\nDriver=" + qgetenv("KX_BIN_DIR") + "/libkxsqlsrv.so\n");
        ini.close();
        QFile odbc(drivers.path() + u"/odbc.ini"_s);
        ASSERT_TRUE(odbc.open(QIODevice::WriteOnly));
        odbc.close();
        const QByteArray made = admin({u"create"_s, u"Alpha"_s, u"--version"_s, u"7.00"_s});
        ASSERT_FALSE(made.startsWith("failed")) << made.constData();
        QFile script(dir.path() + u"/shop.sql"_s);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write(kShop);
        script.close();
        const QByteArray ran = admin({u"run"_s, u"Alpha"_s, script.fileName()});
        ASSERT_FALSE(ran.startsWith("failed")) << ran.constData();

        context = zkhandler::CreateContext(u"kxlib"_s, u"ShopEndToEnd"_s, u"Run"_s, true, true);
        workspace = com::createObject(u"kxlib.Workspace"_s);
        ASSERT_TRUE(workspace);
        QDir().mkpath(kxlib::Utility::ObjectTypeOf(kxlib::kxObjectTypeSearch)->FileFolder());
        kxlib::Utility::CreateSingleton(kxlib::Utility::Singleton::Searches);
    }
    void TearDown() override
    {
        searches.clear();
        if (auto all = kxlib::Searches::Global()) all->TearDown();
        kxlib::Utility::ReleaseSingleton(kxlib::Utility::Singleton::Searches);
        project = nullptr;
        if (auto all = kxlib::WorkspaceProjects()) all->TearDown();
        workspace = nullptr;
        context = nullptr;
        platform.reset();
        ErrorsTest::TearDown();
    }

    // Runs kxsqladmin; its standard output, or "failed: ..." when it fails.
    QByteArray admin(const QStringList& arguments)
    {
        QProcess p;
        p.start(QString::fromLocal8Bit(qgetenv("KX_BIN_DIR")) + u"/kxsqladmin"_s, arguments);
        if (!p.waitForFinished(60000) || p.exitCode() != 0) return "failed: " + p.readAllStandardError();
        return p.readAllStandardOutput();
    }
    QByteArray dump() { return admin({u"dump"_s, u"Alpha"_s, u"Shop"_s}); }
    // One table's part of a dump: from its "[table]" line to the next.
    static QByteArray section(const QByteArray& dump, const char* table)
    {
        const QByteArray head = QByteArray("\n[") + table + "]\n";
        const qsizetype from = dump.indexOf(head);
        if (from < 0) return "missing";
        const qsizetype to = dump.indexOf("\n[", from + head.size());
        return dump.mid(from, to < 0 ? -1 : to - from);
    }

    void addProject()
    {
        project = kxlib::WorkspaceProjects()->Add(u"MSSQL70"_s, u"Shop"_s);
        ASSERT_TRUE(project) << qPrintable(descriptions().join(u"\n"_s));
        const auto parameters = com::make<zkcom::DataString>();
        parameters->SetValue(u"Server"_s, u"Alpha"_s, false);
        parameters->SetValue(u"TrustedConnection"_s, u"Yes"_s, false);
        parameters->SetValue(u"Login"_s, QString(), false);
        parameters->SetValue(u"Password"_s, QString(), true);
        parameters->SetValue(u"LoginTimeout"_s, u"15"_s, false);
        parameters->SetValue(u"Database"_s, u"Shop"_s, false);
        project->putParameters(parameters->Text());
        project->Save();
    }
    com::ComPtr<kxlib::Search> search(const QString& name, bool replace)
    {
        auto s = kxlib::Searches::Global()->AddSearch(name);
        auto criteria = s->GetCriteria();
        criteria->putOperation(replace ? kxlib::kxOperationReplace : kxlib::kxOperationFind);
        criteria->putFindWhat(u"Customer"_s);
        criteria->putIncludeReadOnlyValues(true);
        if (replace) criteria->putReplaceWith(u"Client"_s);
        s->ExecuteWith(nullptr);
        searches.push_back(s);
        return s;
    }
    // The objects whose Text holds a reference.
    static std::set<QString> sites(kxlib::References* refs)
    {
        std::set<QString> out;
        for (int32_t i = 0; i < refs->Count(); ++i) {
            EXPECT_EQ(refs->PropertyName(i), u"Text"_s) << qPrintable(refs->SiteName(i));
            out.insert(refs->ObjectName(i));
        }
        return out;
    }
    static QStringList descriptions()
    {
        const auto current = kxlib::Utility::ProblemLog();
        QStringList texts;
        for (int32_t i = 0; current && i < current->Count(); ++i) texts << current->Item(com::Variant(i))->Description();
        return texts;
    }

    std::unique_ptr<kxtestdrv::TestPlatform> platform;
    QTemporaryDir dir;
    com::ComPtr<kxlib::IEventContext> context;
    com::ComPtr<com::IDispatch> workspace;
    com::ComPtr<kxlib::Project> project;
    std::vector<com::ComPtr<kxlib::Search>> searches;
};

}  // namespace

TEST_F(ShopEndToEnd, ReplacingAcrossProceduresAndViewsAndUndoingGivesBackTheDatabase)
{
    const QByteArray before = dump();
    ASSERT_FALSE(before.startsWith("failed")) << before.constData();
    addProject();
    // Every text that names the term, the encrypted one not: its text reads "(encrypted)".
    const std::set<QString> expected{u"dbo.OrdersOfOne"_s, u"dbo.Totals"_s, u"dbo.Sales"_s, u"dbo.WestFilter"_s,
                                     u"dbo.WestSync"_s};
    auto find = search(u"Customer"_s, false);
    EXPECT_EQ(sites(find->GetReferences().get()), expected);

    auto replace = search(u"Customer to Client"_s, true);
    auto refs = replace->GetReferences();
    const int32_t count = refs->Count();
    ASSERT_GT(count, 0);
    EXPECT_EQ(refs->StatusCount(kxlib::kxReferenceStatusPending), count);
    com::ComPtr<kxlib::_IStatusIndicator> none;
    refs->SaveReplacements(false, false, none);
    EXPECT_EQ(refs->ErrorCount(), 0) << (refs->ErrorCount() ? qPrintable(com::vb::CStr(refs->ErrorText(0))) : "");
    EXPECT_EQ(refs->StatusCount(kxlib::kxReferenceStatusCompleted), count);
    const QByteArray replaced = dump();
    EXPECT_NE(replaced, before);
    // Every catalogue row but the texts and the view columns is as it was:
    // the grants, denials, grant option and article references came back.
    for (const char* table : {"sysprotects", "sysarticles", "syspublications", "sysusers"})
        EXPECT_EQ(section(replaced, table), section(before, table)) << table;
    for (const char* text : {"Client Name", "Client Region", "one Client", "Client rows"})
        EXPECT_TRUE(replaced.contains(text)) << text;
    // A new search finds the term nowhere it could be read.
    auto again = search(u"Customer again"_s, false);
    EXPECT_EQ(sites(again->GetReferences().get()), std::set<QString>{});

    refs->UndoReplacements(false, false, none);
    EXPECT_EQ(refs->ErrorCount(), 0) << (refs->ErrorCount() ? qPrintable(com::vb::CStr(refs->ErrorText(0))) : "");
    EXPECT_EQ(refs->StatusCount(kxlib::kxReferenceStatusPending), count);
    const QByteArray after = dump();
    EXPECT_EQ(after, before) << "the database as it was, byte for byte";
    EXPECT_EQ(descriptions(), QStringList());
}
