// The frame of a rename in the 6.5 build over a 6.50 server: the articles
// read from 6.5's catalogue and added again with the parameters 6.5's
// sp_addarticle takes, the partition's own columns under their new names,
// the filter and the check rewritten; a table renamed through it stays
// published and checked.
#include "../../tests/TextFixture.h"

#include <Table.h>

#include <com/LateBound.h>

using namespace Qt::StringLiterals;

namespace {

// A table published in part (Id and Qty of three columns) with a filter,
// and a check on Qty.
const char kPublished[] =
    "USE Shop\r\nGO\r\n"
    "CREATE TABLE Orders (Id int NOT NULL, Region varchar(20) NULL, Qty int NULL, CONSTRAINT CK_Qty CHECK (Qty > 0))\r\n"
    "GO\r\n"
    "EXEC sp_addpublication @publication='Pub', @repl_freq='continuous', @status='active'\r\n"
    "EXEC sp_addarticle @publication='Pub', @article='OrdersArt', @source_table='Orders', @type='logbased', "
    "@vertical_partition='true', @pre_creation_cmd='drop', @del_cmd='CALL it''s'\r\n"
    "EXEC sp_articlecolumn @publication='Pub', @article='OrdersArt', @column='Id', @operation='add'\r\n"
    "EXEC sp_articlecolumn @publication='Pub', @article='OrdersArt', @column='Qty', @operation='add'\r\n"
    "EXEC sp_articlefilter @publication='Pub', @article='OrdersArt', @filter_name='flt_orders', "
    "@filter_clause='Qty > 5'\r\nGO\r\n";

class Wrap65Test : public kxsq70test::TextTest {
protected:
    void SetUp() override
    {
        TextTest::SetUp();
        start(kPublished);
    }
    com::ComPtr<kxdrv::IObject> orders() { return shop->GetCollection(u"Tables"_s)->GetObject(u"dbo.Orders"_s); }
    QString one(const QString& sql)
    {
        return com::vb::CStr(shop->Connection()->Execute(u"USE Shop\r\n"_s + sql)->Value(1, 1));
    }
};

}  // namespace

TEST_F(Wrap65Test, ARenamedColumnKeepsItsArticleFilterAndCheck)
{
    const auto o = orders();
    ASSERT_TRUE(o);
    const auto table = static_cast<kxsq65::Table*>(o.get());
    const QString frame = shop->Wrap(table->ID(), u"Orders"_s, u"Qty"_s, u"Amount"_s, u"EXEC x"_s);
    const QStringList expected = {
        u"EXEC sp_droparticle @publication='Pub',@article='OrdersArt'\r\nGO\r\n"_s,
        u"SETUSER\r\nALTER TABLE dbo.Orders\r\nDROP CONSTRAINT CK_Qty\r\nGO\r\n"_s,
        u"EXEC x\r\nGO\r\n"_s,
        u"EXEC sp_addarticle @publication='Pub',@article='OrdersArt',@source_table='Orders',"
        "@pre_creation_cmd='drop', @type='logbased',@filter_clause='Amount > 5',@del_cmd='CALL it''s',"
        "@destination_table='Orders',"
        "@vertical_partition=true\r\nGO\r\n"_s,
        u"EXEC sp_articlecolumn @publication='Pub',@article='OrdersArt',@column='Id',@operation='add'\r\nGO\r\n"_s,
        u"EXEC sp_articlecolumn @publication='Pub',@article='OrdersArt',@column='Amount',@operation='add'\r\nGO\r\n"_s,
        u"EXEC sp_articlefilter @publication='Pub',@article='OrdersArt',@filter_name='flt_orders',"
        "@filter_clause='Amount > 5'\r\nGO\r\n"_s,
        u"SETUSER\r\nALTER TABLE dbo.Orders\r\nADD CONSTRAINT CK_Qty\r\nCHECK (Amount > 0)\r\nGO\r\n"_s,
    };
    EXPECT_EQ(frame, expected.join(QString())) << frame.toStdString();
    EXPECT_FALSE(frame.contains(u"NOCHECK"_s));
    EXPECT_FALSE(frame.contains(u"Region"_s)) << "only the article's own columns";
    o->Dispose();
}

// Renamed to a name that needs quotes, the table stays published with its
// partition and filter, and its check is back.
TEST_F(Wrap65Test, ARenamedTableStaysPublishedAndChecked)
{
    const auto o = orders();
    ASSERT_TRUE(o);
    com::putProperty(o.get(), u"Name"_s, com::Variant(u"Sales Orders"_s));
    EXPECT_EQ(o->Name(), u"dbo.\"Sales Orders\""_s);
    EXPECT_EQ(one(u"SELECT o.name FROM sysarticles a INNER JOIN sysobjects o ON a.objid = o.id"_s), u"Sales Orders"_s);
    EXPECT_EQ(one(u"SELECT filter_clause FROM sysarticles"_s), u"Qty > 5"_s);
    EXPECT_EQ(one(u"SELECT name FROM sysobjects WHERE type='C'"_s), u"CK_Qty"_s);
    EXPECT_EQ(log->Count(), 0);
    o->Dispose();
}
