// The project's wrap of change scripts over a stand-in server: articles and
// checks dropped before the change and added again after it, with their
// names and texts rewritten, and the wrapped script run as one transaction.
#include "TextFixture.h"

#include <Utility.h>
#include <Wrapping.h>

using namespace kxsq70test;

namespace {

// Orders (5 columns) in a transactional publication, once with all columns
// and a filter clause, once partitioned; in the 7 build also in a merge
// publication with two subset filters; with a check naming Qty, one not for
// replication, one (disabled in the 7 build) that names Qty bare, and one
// that names Qty only inside a literal.
QByteArray shopScript()
{
    QByteArray script =
        "USE Shop\r\nGO\r\n"
        "CREATE TABLE Orders (OrderID int, Region varchar(10), Qty int, Total money, Zip char(5))\r\nGO\r\n"
        "CREATE TABLE Lines (OrderID int, Qty int)\r\nGO\r\n"
        "CREATE TABLE Plain (a int)\r\nGO\r\n"
        "ALTER TABLE Orders ADD CONSTRAINT CK_Qty CHECK (Orders.Qty > 0)\r\n"
        "ALTER TABLE Orders ADD CONSTRAINT CK_Repl CHECK NOT FOR REPLICATION (Qty < 1000)\r\n"
        "ALTER TABLE Orders ADD CONSTRAINT CK_Off CHECK (Qty <> 13)\r\n"
        "ALTER TABLE Orders ADD CONSTRAINT CK_Word CHECK (Region <> 'Qty')\r\nGO\r\n";
    // The 6.5 build never reads a check's disabled bit.
    if (!kxsq70::k65) script += "ALTER TABLE Orders NOCHECK CONSTRAINT CK_Off\r\nGO\r\n";
    const QByteArray source = articleSource("Orders") + "@schema_option=0x73,@status=0x01,";
    script += "EXEC sp_addpublication @publication='TransPub', @repl_freq='continuous', @description='t', @status='active'\r\n"
              "EXEC sp_addarticle @publication='TransPub',@article='AllOrders'," +
              source +
              "@pre_creation_cmd='drop', @type='logbased',@description='all',"
              "@vertical_partition=false\r\n"
              "EXEC sp_articlefilter @publication='TransPub',@article='AllOrders',@filter_name='flt_orders',"
              "@filter_clause='Orders.Qty > 0 AND Region = ''West'''\r\n"
              "EXEC sp_addarticle @publication='TransPub',@article='SomeOrders'," +
              source +
              "@pre_creation_cmd='none', @type='logbased',@vertical_partition=true\r\n"
              "EXEC sp_articlecolumn @publication='TransPub',@article='SomeOrders',@column='OrderID',@operation='add'\r\n"
              "EXEC sp_articlecolumn @publication='TransPub',@article='SomeOrders',@column='Qty',@operation='add'\r\nGO\r\n";
    if (kxsq70::k65) return script;
    return script +
           "EXEC sp_addmergepublication @publication='MergePub', @description='merge'\r\n"
           "EXEC sp_addmergearticle @publication='MergePub',@article='Orders',@source_object='Orders',@source_owner='dbo',"
           "@schema_option=0xF1,@status=0x01,@column_tracking=true,@type='table',@pre_creation_cmd='drop',"
           "@subset_filterclause='Qty > 5'\r\n"
           "EXEC sp_addmergearticle @publication='MergePub',@article='Lines',@source_object='Lines',@source_owner='dbo',"
           "@schema_option=0xF1,@status=0x01,@column_tracking=false,@type='table',@pre_creation_cmd='none'\r\n"
           "EXEC sp_addmergefilter @publication='MergePub',@article='Orders',@filtername='ByOrder',@join_articlename='Lines',"
           "@join_filterclause='Orders.OrderID = Lines.OrderID AND Orders.Qty = Lines.Qty',@join_unique_key=1\r\n"
           "EXEC sp_addmergefilter @publication='MergePub',@article='Orders',@filtername='ByQty',@join_articlename='Lines',"
           "@join_filterclause='Orders.Qty > Lines.Qty',@join_unique_key=0\r\nGO\r\n";
}

class WrapTest : public TextTest {
protected:
    void SetUp() override
    {
        TextTest::SetUp();
        start(shopScript());
    }
    int32_t idOf(const QString& table)
    {
        return rows(u"SELECT id FROM sysobjects WHERE name='"_s + table + u"'"_s).value(0).toInt();
    }
    QString wrapAndRun(const QString& table, const QString& newName, const QString& oldColumn, const QString& newColumn,
                       const QString& change)
    {
        const QString wrapped = shop->Wrap(idOf(table), newName, oldColumn, newColumn, change);
        shop->ExecuteTransaction(u"USE Shop\r\n"_s + wrapped);
        return wrapped;
    }
    // Name, status bits of interest and text of each check of the table.
    QStringList checks(const QString& table)
    {
        QStringList out;
        for (const QString& row : sortedRows(u"SELECT o.name, o.status, o.id FROM sysobjects o INNER JOIN sysconstraints k "
                                             "ON o.id=k.constid WHERE o.type='C' AND k.id=OBJECT_ID('"_s +
                                             table + u"')"_s)) {
            const QStringList f = row.split(u'|');
            const int status = f[1].toInt();
            out << f[0] + u'|' + ((status & 0x4000) ? u"off"_s : u"on"_s) + u'|' +
                       ((status & 0x200000) ? u"nfr"_s : u"repl"_s) + u'|' +
                       kxsq70::Utility::GetText(shop->Connection().get(), u"Shop"_s, f[2].toInt());
        }
        return out;
    }
};

}  // namespace

TEST(SqlWrapBitmap, AnArticleIsPartitionedWhenItsBitmapIsNotThatOfAllColumns)
{
    const QString five = QString(62, u'0') + u"1F"_s;
    const struct {
        QString bitmap;
        int32_t columns;
        bool partitioned;
    } cases[] = {
        {five, 5, false},
        {QString(62, u'0') + u"1f"_s, 5, false},  // a driver that writes lower-case hexadecimal
        {QString(62, u'0') + u"0F"_s, 5, true},
        {u"1F"_s, 5, true},
        {QString(63, u'0') + u"F"_s, 4, false},
        {QString(63, u'0') + u"7"_s, 3, false},
        {QString(56, u'0') + u"FFFFFFFF"_s, 32, false},
        {five, 0, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(kxsq70::Wrapping::Partitioned(c.bitmap, c.columns), c.partitioned) << c.bitmap.toStdString();
}

TEST_F(WrapTest, ATableNothingPublishesOrConstrainsGetsItsScriptAndAGoLine)
{
    EXPECT_EQ(shop->Wrap(idOf(u"Plain"_s), u"Plain"_s, QString(), QString(), u"X"_s), u"X\r\nGO\r\n"_s);
}

TEST_F(WrapTest, RenamingAColumnKeepsArticlesFiltersAndChecksUnderTheNewName)
{
    const QStringList checksBefore = checks(u"Orders"_s);
    ASSERT_EQ(checksBefore.size(), 4) << checksBefore.join(u" / "_s).toStdString();
    const QString wrapped = wrapAndRun(u"Orders"_s, u"Orders"_s, u"Qty"_s, u"Quantity"_s,
                                       u"EXEC sp_rename 'Orders.Qty', 'Quantity', 'COLUMN'"_s);
    // The whole article is not partitioned; the partitioned one gets back its
    // own two columns, the renamed one under its new name.
    EXPECT_TRUE(wrapped.contains(u",@vertical_partition=false\r\nGO\r\n"_s)) << wrapped.toStdString();
    EXPECT_TRUE(wrapped.contains(u"EXEC sp_articlecolumn @publication='TransPub',@article='SomeOrders',@column='OrderID',"
                                 "@operation='add'\r\nGO\r\nEXEC sp_articlecolumn @publication='TransPub',"
                                 "@article='SomeOrders',@column='Quantity',@operation='add'\r\nGO\r\n"_s))
        << wrapped.toStdString();
    EXPECT_FALSE(wrapped.contains(u"@column='Region'"_s));
    EXPECT_TRUE(wrapped.contains(u",@filter_clause='Orders.Quantity > 0 AND Region = ''West'''"_s)) << wrapped.toStdString();

    EXPECT_EQ(sortedRows(u"SELECT name, filter_clause FROM sysarticles"_s),
              (QStringList{u"AllOrders|Orders.Quantity > 0 AND Region = 'West'"_s, u"SomeOrders|"_s}));
    EXPECT_EQ(rows(u"SELECT columns FROM sysarticles WHERE name='SomeOrders'"_s),
              QStringList{QString(62, u'0') + u"05"_s})
        << "columns 1 and 3: OrderID and the renamed Qty";
    if (!kxsq70::k65) {
        EXPECT_EQ(sortedRows(u"SELECT subset_filterclause FROM sysmergearticles WHERE name='Orders'"_s),
                  QStringList{u"Quantity > 5"_s});
        EXPECT_EQ(rows(u"SELECT filtername, join_filterclause FROM sysmergesubsetfilters ORDER BY filtername"_s),
                  (QStringList{u"ByOrder|Orders.OrderID = Lines.OrderID AND Orders.Quantity = Lines.Qty"_s,
                               u"ByQty|Orders.Quantity > Lines.Qty"_s}));
    }
    // The checks that name Qty come back renamed, disabled and not-for-
    // replication ones as they were; the literal one was not touched.
    EXPECT_EQ(checks(u"Orders"_s),
              (QStringList{kxsq70::k65 ? u"CK_Off|on|repl|(Quantity <> 13)"_s : u"CK_Off|off|repl|(Quantity <> 13)"_s, u"CK_Qty|on|repl|(Orders.Quantity > 0)"_s,
                           u"CK_Repl|on|nfr|(Quantity < 1000)"_s, checksBefore[3]}));
    EXPECT_FALSE(wrapped.contains(u"CK_Word"_s));
}

TEST_F(WrapTest, RenamingTheTableRewritesTheClausesThatQualifyIt)
{
    const QString wrapped = wrapAndRun(u"Orders"_s, u"Order Details"_s, QString(), QString(),
                                       u"EXEC sp_rename 'Orders', 'Order Details'"_s);
    const QString details = delimited(u"Order Details"_s);
    EXPECT_TRUE(wrapped.contains(kxsq70::k65 ? u"@source_table='Order Details'"_s : u"@source_object='Order Details'"_s))
        << wrapped.toStdString();
    EXPECT_EQ(sortedRows(u"SELECT a.name, o.name, a.filter_clause FROM sysarticles a INNER JOIN sysobjects o ON a.objid=o.id"_s),
              (QStringList{u"AllOrders|Order Details|"_s + details + u".Qty > 0 AND Region = 'West'"_s,
                           u"SomeOrders|Order Details|"_s}));
    if (!kxsq70::k65) {
        EXPECT_EQ(rows(u"SELECT join_filterclause FROM sysmergesubsetfilters ORDER BY filtername"_s),
                  (QStringList{u"[Order Details].OrderID = Lines.OrderID AND [Order Details].Qty = Lines.Qty"_s,
                               u"[Order Details].Qty > Lines.Qty"_s}));
    }
    // Only the check that qualified a column with the table's name was rewritten.
    const QStringList after = checks(u"Order Details"_s);
    ASSERT_EQ(after.size(), 4);
    EXPECT_EQ(after[1], u"CK_Qty|on|repl|("_s + details + u".Qty > 0)"_s);
    EXPECT_EQ(after[0], kxsq70::k65 ? u"CK_Off|on|repl|(Qty <> 13)"_s : u"CK_Off|off|repl|(Qty <> 13)"_s);
}
