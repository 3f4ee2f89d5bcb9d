// The SQL Server driver end to end through the object library, on a Shop
// database of the stand-in: procedures and views that name "Customer" (a
// numbered group among them), an encrypted procedure, a replication filter
// procedure and a sync view of an article, column and whole-view grants, a
// denial and a grant option. A search finds the term in every readable
// text, its replacement with "Client" is saved into the server and undone
// until `kxsqladmin dump` writes the database byte for byte as before.
#include "EndToEndFixture.h"

#include <set>

using namespace Qt::StringLiterals;
using namespace kxsq70test;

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

class ShopEndToEnd : public EndToEnd {
protected:
    void SetUp() override
    {
        EndToEnd::SetUp();
        if (HasFatalFailure()) return;
        run(kShop);
    }
    com::ComPtr<kxlib::Search> search(const QString& name, bool replace)
    {
        Criteria c;
        c.operation = replace ? kxlib::kxOperationReplace : kxlib::kxOperationFind;
        c.findWhat = u"Customer"_s;
        c.includeReadOnly = true;
        if (replace) c.replaceWith = u"Client"_s;
        return EndToEnd::search(name, c);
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
};

}  // namespace

TEST_F(ShopEndToEnd, ReplacingAcrossProceduresAndViewsAndUndoingGivesBackTheDatabase)
{
    const QByteArray before = dump(u"Shop"_s);
    ASSERT_FALSE(before.startsWith("failed")) << before.constData();
    addProject(u"Shop"_s, u"Shop"_s);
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
    EXPECT_EQ(refs->ErrorCount(), 0) << qPrintable(firstError(refs.get()));
    EXPECT_EQ(refs->StatusCount(kxlib::kxReferenceStatusCompleted), count);
    const QByteArray replaced = dump(u"Shop"_s);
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
    EXPECT_EQ(refs->ErrorCount(), 0) << qPrintable(firstError(refs.get()));
    EXPECT_EQ(refs->StatusCount(kxlib::kxReferenceStatusPending), count);
    const QByteArray after = dump(u"Shop"_s);
    EXPECT_EQ(after, before) << "the database as it was, byte for byte";
    EXPECT_EQ(descriptions(), QStringList());
}
