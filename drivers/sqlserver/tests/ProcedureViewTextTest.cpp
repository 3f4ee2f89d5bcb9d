// The Text of stored procedures and views over a stand-in server: reading
// (a view's column-level permissions appended), the refusals of a written
// text, and the re-creation with the permissions, denials, grant options
// and article references restored.
#include "TextFixture.h"

#include <com/LateBound.h>

#include <StoredProcedure.h>
#include <View.h>

using namespace kxsq70test;
using Kind = kxsq70::ObjectText::Kind;

namespace {

// Users clerk, fred and "sales team"; a view over Orders; MyProc with an
// EXECUTE grant, a grant with grant option and (in the 7 build: 6.5 has no
// DENY) a denial; a numbered group.
QByteArray shopScript()
{
    return "EXEC sp_addlogin 'clerk', 'clerkpw'\r\nEXEC sp_addlogin 'fred', 'fredpw'\r\nEXEC sp_addlogin 'sales', 'salespw'\r\nGO\r\n"
           "USE Shop\r\nEXEC sp_adduser 'clerk'\r\nEXEC sp_adduser 'fred'\r\nEXEC sp_adduser 'sales', 'sales team'\r\nGO\r\n"
           "CREATE TABLE Orders (Region varchar(10), Total money, Qty int)\r\nGO\r\n"
           "CREATE VIEW Sales AS SELECT Region, Total, Qty FROM Orders\r\nGO\r\n"
           "CREATE PROCEDURE MyProc AS SELECT Qty FROM Orders\r\nGO\r\n"
           "GRANT EXECUTE ON MyProc TO clerk\r\nGRANT EXECUTE ON MyProc TO fred WITH GRANT OPTION\r\n" +
           (kxsq70::k65 ? QByteArray() : QByteArray("DENY EXECUTE ON MyProc TO [sales team]\r\n")) +
           "GO\r\n"
           "CREATE PROCEDURE Grouped;1 AS SELECT 1\r\nGO\r\nCREATE PROCEDURE Grouped;2 AS SELECT 2\r\nGO\r\n";
}

class ProcedureViewTextTest : public TextTest {
protected:
    void SetUp() override
    {
        TextTest::SetUp();
        start(shopScript());
    }
};

}  // namespace

TEST_F(ProcedureViewTextTest, AViewsTextEndsWithItsColumnGrantsAndAGoLine)
{
    const auto sales = object<kxsq70::View>(u"Views"_s, u"dbo.Sales"_s);
    ASSERT_TRUE(sales);
    const QString definition = u"CREATE VIEW Sales AS SELECT Region, Total, Qty FROM Orders"_s;
    // The text as stored (its script's line end kept), then the GO line.
    EXPECT_EQ(sales->Text(), definition + u"\r\n\r\nGO"_s) << "no column-level permission: the GO line alone";
    // Region and Qty are columns 1 and 3: bitmap 0A. A whole-view grant and a
    // column denial (a column grant in 6.5, which has no DENY) beside it; the
    // whole-view one stays out of the text.
    run(quotedNamesOn() + "USE Shop\r\nGRANT SELECT ON Sales (Region, Qty) TO clerk\r\nGRANT SELECT ON Sales TO fred\r\n" +
        (kxsq70::k65 ? "GRANT" : "DENY") + " UPDATE ON Sales (Total) TO " + sqlName("sales team") + "\r\n");
    const QStringList lines = sales->Text().split(u"\r\n"_s);
    ASSERT_GE(lines.size(), 6);
    EXPECT_EQ(lines.mid(0, 3), (QStringList{definition, QString(), u"GO"_s}));
    const QStringList grants = lines.mid(3);
    // Each statement: an empty line, the statement, GO; rows in server order.
    ASSERT_EQ(grants.size(), 6) << grants.join(u" / "_s).toStdString();
    QStringList statements{grants[1], grants[4]};
    statements.sort();
    const QString third = kxsq70::k65 ? u"GRANT UPDATE ON dbo.Sales (Total) TO \"sales team\""_s
                                      : u"DENY UPDATE ON dbo.Sales (Total) TO [sales team]"_s;
    QStringList expected{third, u"GRANT SELECT ON dbo.Sales (Region,Qty) TO clerk"_s};
    expected.sort();
    EXPECT_EQ(statements, expected);
    EXPECT_EQ((QStringList{grants[0], grants[2], grants[3], grants[5]}),
              (QStringList{QString(), u"GO"_s, QString(), u"GO"_s}));
}

TEST_F(ProcedureViewTextTest, WritingAViewSendsTheScriptLineForLineAndRestoresItsGrants)
{
    run("USE Shop\r\nGRANT SELECT ON Sales TO clerk\r\n");
    const auto sales = object<kxsq70::View>(u"Views"_s, u"dbo.Sales"_s);
    const QString text = u"CREATE VIEW Sales AS SELECT Region, Qty FROM Orders"_s;
    const QString script = scriptOf(*sales, Kind::View, text);
    EXPECT_EQ(script.split(u"\r\n"_s),
              (QStringList{u"USE Shop"_s, u"SETUSER"_s, u"DROP VIEW dbo.Sales"_s, u"GO"_s, u"SETUSER 'dbo'"_s, u"GO"_s,
                           text, u"GO"_s, u"SETUSER"_s, QString(), u"GRANT SELECT ON dbo.Sales TO clerk"_s, u"GO"_s}));
    EXPECT_EQ(permissions(u"Sales"_s), QStringList{u"clerk|205|193|"_s});
    EXPECT_EQ(rows(u"SELECT name FROM syscolumns WHERE id=OBJECT_ID('Sales') ORDER BY colid"_s),
              (QStringList{u"Region"_s, u"Qty"_s}));
}

TEST_F(ProcedureViewTextTest, AViewWrittenBackKeepsItsColumnGrantsAndDropsADeletedOne)
{
    run("USE Shop\r\nGRANT SELECT ON Sales (Region, Qty) TO clerk\r\nGRANT SELECT ON Sales (Total) TO fred\r\n");
    const auto sales = object<kxsq70::View>(u"Views"_s, u"dbo.Sales"_s);
    const QStringList before = permissions(u"Sales"_s);
    const int32_t oldId = sales->ID();
    sales->putText(sales->Text());
    EXPECT_NE(sales->ID(), oldId) << "the re-created view's id";
    EXPECT_EQ(permissions(u"Sales"_s), before);
    // The statement of fred's grant deleted from the text: that grant is gone.
    QString text = sales->Text();
    const qsizetype at = text.indexOf(u"\r\n\r\nGRANT SELECT ON dbo.Sales (Total) TO fred\r\nGO"_s);
    ASSERT_GE(at, 0) << text.toStdString();
    text.remove(at, QStringLiteral("\r\n\r\nGRANT SELECT ON dbo.Sales (Total) TO fred\r\nGO").size());
    sales->putText(text);
    EXPECT_EQ(permissions(u"Sales"_s), QStringList{before.first()});
}

TEST_F(ProcedureViewTextTest, AProcedureKeepsItsGrantsGrantOptionsAndDenials)
{
    const auto proc = object<kxsq70::StoredProcedure>(u"StoredProcedures"_s, u"dbo.MyProc"_s);
    ASSERT_TRUE(proc);
    const QStringList before = permissions(u"MyProc"_s);
    QStringList held{u"clerk|205|224|"_s, u"fred|204|224|"_s};
    QStringList statements{u"GRANT EXECUTE ON dbo.MyProc TO clerk"_s, u"GRANT EXECUTE ON dbo.MyProc TO fred WITH GRANT OPTION"_s};
    if (!kxsq70::k65) {
        held << u"sales team|206|224|"_s;
        statements.prepend(u"DENY EXECUTE ON dbo.MyProc TO [sales team]"_s);
    }
    ASSERT_EQ(before, held);
    const QString text = u"CREATE PROCEDURE MyProc AS SELECT Qty, Region FROM Orders"_s;
    const QStringList lines = scriptOf(*proc, Kind::StoredProcedure, text).split(u"\r\n"_s);
    EXPECT_EQ(permissions(u"MyProc"_s), before);
    // The head as for a view; an empty line, then each restore statement
    // after an empty line of its own; then the wrap's GO line (nothing
    // publishes the procedure).
    const qsizetype restores = 3 * statements.size();
    ASSERT_EQ(lines.size(), 9 + 1 + restores + 2) << lines.join(u" / "_s).toStdString();
    EXPECT_EQ(lines.mid(0, 10), (QStringList{u"USE Shop"_s, u"SETUSER"_s, u"DROP PROCEDURE dbo.MyProc"_s, u"GO"_s,
                                             u"SETUSER 'dbo'"_s, u"GO"_s, text, u"GO"_s, u"SETUSER"_s, QString()}));
    QStringList restored;
    for (int i = 10; i + 2 < lines.size(); i += 3) {
        EXPECT_EQ(lines[i], QString());
        EXPECT_EQ(lines[i + 2], u"GO"_s);
        restored << lines[i + 1];
    }
    restored.sort();
    EXPECT_EQ(restored, statements);
    EXPECT_EQ(lines.mid(10 + restores), (QStringList{u"GO"_s, QString()}));
    EXPECT_EQ(object<kxsq70::StoredProcedure>(u"StoredProcedures"_s, u"dbo.MyProc"_s)->Text(), text);
}

TEST_F(ProcedureViewTextTest, TextsOfTheWrongHeadAreRefusedAndNothingIsSent)
{
    const auto proc = object<kxsq70::StoredProcedure>(u"StoredProcedures"_s, u"dbo.MyProc"_s);
    const QString syntax = u"Invalid syntax. Expecting 'CREATE PROC[EDURE] proc-name ...'"_s;
    const QString encryption = u"Kestrix cannot save encrypted text because it would be unable to verify the result."_s;
    struct Case {
        QString text, message;  // empty message: accepted
    } cases[] = {
        {u"create proc dbo.MyProc as select 1"_s, QString()},
        {u"CREATE PROCEDURE "_s + delimited(u"dbo"_s) + u'.' + delimited(u"MyProc"_s) + u" AS SELECT 2"_s, QString()},
        {u"CREATE PROCEDURE DBO.MyProc AS SELECT 3"_s, QString()},
        {u"CREATE PROCEDURE dbo.myproc AS SELECT 1"_s,
         u"Specified name 'myproc' does not match current name 'MyProc' of stored procedure."_s},
        {u"CREATE PROCEDURE fred.MyProc AS SELECT 1"_s,
         u"Specified owner 'fred' does not match current owner 'dbo' of stored procedure."_s},
        // Comments before CREATE are skipped as the server skips them.
        {u"-- note\r\nCREATE PROCEDURE MyProc AS SELECT 1"_s, QString()},
        {u"-- CREATE PROCEDURE MyProc AS\r\nSELECT 1"_s, syntax},
        {u"(encrypted)"_s, syntax},
        {u"CREATE PROCEDURE"_s, syntax},
        {u"CREATE TABLE MyProc (a int)"_s, syntax},
        {u"CREATE PROCEDURE dbo. AS SELECT 1"_s, syntax},
        {u"CREATE PROCEDURE MyProc WITH eNcRyPtIoN AS SELECT 1"_s, encryption},
        {u"CREATE PROCEDURE MyProc AS SELECT 1 AS encryption"_s, encryption},
    };
    for (const auto& c : cases) {
        const QString old = proc->Text();
        const int32_t oldId = proc->ID();
        const QStringList oldPermissions = permissions(u"MyProc"_s);
        const Raised r = raised([&] { proc->putText(c.text); });
        if (c.message.isEmpty()) {
            EXPECT_EQ(r.message, QString()) << c.text.toStdString();
            EXPECT_EQ(proc->Text(), c.text);
        } else {
            EXPECT_EQ(r.number, -32767) << c.text.toStdString();
            EXPECT_EQ(r.message, c.message) << c.text.toStdString();
            EXPECT_TRUE(r.description.contains(projectName() + u".StoredProcedure.Text"_s)) << r.description.toStdString();
            EXPECT_EQ(proc->Text(), old);
            EXPECT_EQ(proc->ID(), oldId);
        }
        EXPECT_EQ(permissions(u"MyProc"_s), oldPermissions) << c.text.toStdString();
    }
    // The view's own words.
    const auto sales = object<kxsq70::View>(u"Views"_s, u"dbo.Sales"_s);
    EXPECT_EQ(raised([&] { sales->putText(u"CREATE PROCEDURE Sales AS SELECT 1"_s); }).message,
              u"Invalid syntax. Expecting 'CREATE VIEW view-name ...'"_s);
    EXPECT_EQ(raised([&] { sales->putText(u"CREATE VIEW dbo.sales AS SELECT 1 AS x"_s); }).message,
              u"Specified name 'sales' does not match current name 'Sales' of view."_s);
}

// The era's scripts name their objects in double quotes under SET
// QUOTED_IDENTIFIER ON, in a database whose own setting is off (the 7
// build; the 6.5 build always reads them so).
TEST_F(ProcedureViewTextTest, NamesInDoubleQuotesAreReadUnderEitherSetting)
{
    run("SET QUOTED_IDENTIFIER ON\r\nGO\r\nUSE Shop\r\nGO\r\n"
        "create view \"Order Totals\" AS\r\nSELECT Region, Total FROM Orders\r\nGO\r\n"
        "create procedure \"Ten Largest\" AS\r\nSELECT Total FROM Orders\r\nGO\r\n");
    ASSERT_EQ(rows(u"SELECT DATABASEPROPERTY('Shop', 'IsQuotedIdentifiersEnabled')"_s), QStringList{u"0"_s});
    const auto view = object<kxsq70::View>(u"Views"_s, u"dbo."_s + delimited(u"Order Totals"_s));
    const auto proc = object<kxsq70::StoredProcedure>(u"StoredProcedures"_s, u"dbo."_s + delimited(u"Ten Largest"_s));
    ASSERT_TRUE(view && proc);
    const QString viewText = u"create view \"Order Totals\" AS\r\nSELECT Region, Qty FROM Orders"_s;
    const QString script = scriptOf(*view, Kind::View, viewText + u"\r\nGO"_s);
    if constexpr (!kxsq70::k65) {
        EXPECT_TRUE(script.contains(u"GO\r\nSET QUOTED_IDENTIFIER ON\r\nSETUSER 'dbo'\r\nGO\r\n"_s))
            << "the script names the setting the head was read under: " << script.toStdString();
    }
    EXPECT_EQ(object<kxsq70::View>(u"Views"_s, u"dbo."_s + delimited(u"Order Totals"_s))->Text(), viewText + u"\r\nGO"_s);
    const QString procText = u"create procedure \"Ten Largest\" AS\r\nSELECT Qty FROM Orders"_s;
    EXPECT_EQ(raised([&] { proc->putText(procText); }).message, QString());
    EXPECT_EQ(proc->Text(), procText);
    // Read as a name, the quoted head is checked as one.
    EXPECT_EQ(raised([&] { proc->putText(u"create procedure \"Ten Smallest\" AS SELECT 1"_s); }).message,
              u"Specified name 'Ten Smallest' does not match current name 'Ten Largest' of stored procedure."_s);
    EXPECT_EQ(raised([&] { proc->putText(u"create procedure 'Ten Largest' AS SELECT 1"_s); }).message,
              u"Invalid syntax. Expecting 'CREATE PROC[EDURE] proc-name ...'"_s);
}

// The era's scripts put a header of comments and blank lines before
// CREATE: the head is read past them, as the server does, and the text is
// saved with them byte for byte (LF-only line ends kept too).
TEST_F(ProcedureViewTextTest, ATextThatBeginsWithACommentIsSavedWithIt)
{
    const struct {
        const char* collection;
        const char* name;
        const char* text;
    } cases[] = {
        {"StoredProcedures", "dbo.MyProc",
         "-- MyProc: the quantities of every order\r\n--   written 12/03/1998\r\n\r\n"
         "CREATE PROCEDURE MyProc AS SELECT Qty FROM Orders"},
        {"StoredProcedures", "dbo.MyProc",
         "/* Quantities\r\n   of every order */\r\n\t\r\n/* again */ CREATE PROC MyProc AS SELECT Qty, Total FROM Orders"},
        {"Views", "dbo.Sales",
         "\n\n/*\n** Sales by region\n*/\n-- no totals\nCREATE VIEW Sales AS SELECT Region, Qty FROM Orders\r\n\r\nGO"},
    };
    for (const auto& c : cases) {
        const QString collection = QString::fromLatin1(c.collection), text = QString::fromLatin1(c.text);
        const auto o = shop->GetCollection(collection)->GetObject(QString::fromLatin1(c.name));
        ASSERT_TRUE(o) << c.name;
        com::ComPtr<com::IDispatch> d;
        o->QueryInterface(com::IDispatch::iid(), d.putVoid());
        EXPECT_EQ(raised([&] { com::putProperty(d.get(), u"Text"_s, com::Variant(text)); }).message, QString()) << c.text;
        EXPECT_EQ(com::vb::CStr(com::getProperty(d.get(), u"Text"_s)), text) << c.text;
    }
    // A comment does not hide a wrong head.
    const auto proc = object<kxsq70::StoredProcedure>(u"StoredProcedures"_s, u"dbo.MyProc"_s);
    EXPECT_EQ(raised([&] { proc->putText(u"-- CREATE PROCEDURE MyProc AS\r\nSELECT 1"_s); }).message,
              u"Invalid syntax. Expecting 'CREATE PROC[EDURE] proc-name ...'"_s);
    EXPECT_EQ(raised([&] { proc->putText(u"/* x */ CREATE PROCEDURE /* y */ Other AS SELECT 1"_s); }).message,
              u"Specified name 'Other' does not match current name 'MyProc' of stored procedure."_s);
}

// Another user (another process) re-creates the object between the read
// of its text and the write: the write is refused as stale and the other
// user's text stays; a second object for it (the next pass of a run) is
// refused too, until the activation ends.
TEST_F(ProcedureViewTextTest, ATextAnotherUserChangedSinceItWasReadIsRefusedAsStale)
{
    const struct {
        const char* collection;
        const char* name;
        const char* theirs;  // the other user's text
        const char* ours;
        const char* message;
    } cases[] = {
        {"StoredProcedures", "dbo.MyProc", "CREATE PROCEDURE MyProc AS SELECT Region FROM Orders",
         "CREATE PROCEDURE MyProc AS SELECT Total FROM Orders",
         "The text of dbo.MyProc was changed by another user since it was read. It was not saved."},
        {"Views", "dbo.Sales", "CREATE VIEW Sales AS SELECT Region FROM Orders",
         "CREATE VIEW Sales AS SELECT Total FROM Orders",
         "The text of dbo.Sales was changed by another user since it was read. It was not saved."},
    };
    for (const auto& c : cases) {
        const QString collection = QString::fromLatin1(c.collection), name = QString::fromLatin1(c.name);
        const auto dispatch = [](const com::ComPtr<kxdrv::IObject>& o) {
            com::ComPtr<com::IDispatch> d;
            o->QueryInterface(com::IDispatch::iid(), d.putVoid());
            return d;
        };
        const auto text = [&](const com::ComPtr<kxdrv::IObject>& o) {
            return com::vb::CStr(com::getProperty(dispatch(o).get(), u"Text"_s)).section(u"\r\n"_s, 0, 0);
        };
        const auto put = [&](const com::ComPtr<kxdrv::IObject>& o) {
            return raised([&] { com::putProperty(dispatch(o).get(), u"Text"_s, com::Variant(QString::fromLatin1(c.ours))); });
        };
        const auto mine = shop->GetCollection(collection)->GetObject(name);
        ASSERT_TRUE(mine) << c.name;
        ASSERT_NE(text(mine), QString::fromLatin1(c.theirs));
        const QString kind = collection == u"Views"_s ? u"VIEW"_s : u"PROCEDURE"_s;
        run("USE Shop\r\nGO\r\nDROP " + kind.toUtf8() + " " + name.toUtf8() + "\r\nGO\r\n" + c.theirs + "\r\nGO\r\n");
        const Raised stale = put(mine);
        EXPECT_NE(stale.number, 0) << c.name;
        EXPECT_TRUE(stale.message.contains(QString::fromLatin1(c.message))) << stale.message.toStdString();
        const auto next = shop->GetCollection(collection)->GetObject(name);
        EXPECT_EQ(text(next), QString::fromLatin1(c.theirs)) << "the other user's text stays";
        const Raised again = put(next);
        EXPECT_EQ(again.number, -32767) << c.name;
        EXPECT_EQ(again.message, QString::fromLatin1(c.message));
        EXPECT_EQ(text(next), QString::fromLatin1(c.theirs));
    }
    // A new activation reads afresh and writes.
    shop->Deactivate();
    const auto fresh = object<kxsq70::StoredProcedure>(u"StoredProcedures"_s, u"dbo.MyProc"_s);
    (void)fresh->Text();
    EXPECT_EQ(raised([&] { fresh->putText(u"CREATE PROCEDURE MyProc AS SELECT Qty FROM Orders"_s); }).message, QString());
    EXPECT_EQ(fresh->Text(), u"CREATE PROCEDURE MyProc AS SELECT Qty FROM Orders"_s);
}

TEST_F(ProcedureViewTextTest, AScriptTheServerRefusesLeavesTheObjectAsItWas)
{
    const auto proc = object<kxsq70::StoredProcedure>(u"StoredProcedures"_s, u"dbo.MyProc"_s);
    const QString old = proc->Text();
    const int32_t oldId = proc->ID();
    const QStringList oldPermissions = permissions(u"MyProc"_s);
    // The head passes; the body is left to the server, whose error rolls all back.
    const Raised r = raised([&] { proc->putText(u"CREATE PROC MyProc AS SELECT FROM"_s); });
    EXPECT_NE(r.number, 0);
    EXPECT_TRUE(r.description.contains(projectName() + u".StoredProcedure.Text"_s)) << r.description.toStdString();
    EXPECT_EQ(proc->ID(), oldId);
    EXPECT_EQ(proc->Text(), old);
    EXPECT_EQ(permissions(u"MyProc"_s), oldPermissions);
}

TEST_F(ProcedureViewTextTest, ANumberedGroupIsWrittenBackAsItsMembers)
{
    const auto grouped = object<kxsq70::StoredProcedure>(u"StoredProcedures"_s, u"dbo.Grouped"_s);
    const QString text = grouped->Text();
    ASSERT_TRUE(text.contains(u"\r\nGO\r\n"_s)) << text.toStdString();
    QString changed = text;
    changed.replace(u"SELECT 2"_s, u"SELECT 22"_s);
    grouped->putText(changed);
    EXPECT_EQ(grouped->Text(), changed);
    EXPECT_EQ(rows(u"SELECT number FROM syscomments WHERE id=OBJECT_ID('Grouped') ORDER BY number"_s),
              (QStringList{u"1"_s, u"2"_s}));
}

TEST_F(ProcedureViewTextTest, ArticleReferencesToTheFilterProcedureAndSyncViewAreRestored)
{
    run(quotedNamesOn() + "USE Shop\r\nGO\r\nCREATE PROCEDURE " + sqlName("O'Brien filter") +
        " AS SELECT Qty FROM Orders WHERE Qty > 0\r\nGO\r\n"
        "CREATE VIEW SyncView AS SELECT Region, Qty FROM Orders\r\nGO\r\n"
        "EXEC sp_addpublication @publication='O''Brien', @repl_freq='continuous', @description='t', @status='active'\r\n"
        "EXEC sp_addarticle @publication='O''Brien',@article='Ord'," + articleSource("Orders") +
        "@schema_option=0x73,@status=0x01,@pre_creation_cmd='drop', @type='logbased manualboth',"
        "@filter='O''Brien filter',@sync_object='SyncView',@vertical_partition=false\r\nGO\r\n");
    const QString before = rows(u"SELECT f.name, s.name FROM sysarticles a INNER JOIN sysobjects f ON a.filter=f.id "
                                "INNER JOIN sysobjects s ON a.sync_objid=s.id"_s)
                               .join(u'/');
    ASSERT_EQ(before, u"O'Brien filter|SyncView"_s);
    const auto filter = object<kxsq70::StoredProcedure>(u"StoredProcedures"_s, u"dbo."_s + delimited(u"O'Brien filter"_s));
    ASSERT_TRUE(filter);
    const QString script = scriptOf(*filter, Kind::StoredProcedure,
                                    u"CREATE PROCEDURE "_s + delimited(u"O'Brien filter"_s) +
                                        u" AS SELECT Qty FROM Orders WHERE Qty > 1"_s);
    EXPECT_TRUE(script.contains(u"\r\nSETUSER\r\n\r\nEXEC sp_changearticle 'O''Brien', 'Ord', 'filter', 'O''Brien filter'\r\nGO"_s))
        << script.toStdString();
    const auto view = object<kxsq70::View>(u"Views"_s, u"dbo.SyncView"_s);
    view->putText(u"CREATE VIEW SyncView AS SELECT Region, Qty FROM Orders WHERE Qty > 1"_s);
    EXPECT_EQ(rows(u"SELECT f.name, s.name FROM sysarticles a INNER JOIN sysobjects f ON a.filter=f.id "
                   "INNER JOIN sysobjects s ON a.sync_objid=s.id"_s)
                  .join(u'/'),
              before) << "the article names the new objects";
}

TEST_F(ProcedureViewTextTest, AProcedurePublishedAsAnArticleIsWrappedAndStaysPublished)
{
    run("USE Shop\r\nGO\r\n"
        "EXEC sp_addpublication @publication='Snap', @repl_freq='snapshot', @description='s'\r\n"
        "EXEC sp_addarticle @publication='Snap',@article='Run'," + articleSource("MyProc") +
        "@schema_option=0x01,@status=0x00,@pre_creation_cmd='none', @type='proc exec',@vertical_partition=false\r\nGO\r\n");
    const auto proc = object<kxsq70::StoredProcedure>(u"StoredProcedures"_s, u"dbo.MyProc"_s);
    const QString text = u"CREATE PROCEDURE MyProc AS SELECT Region FROM Orders"_s;
    const QString script = scriptOf(*proc, Kind::StoredProcedure, text);
    // The article is dropped before the drop and added again after the restore part.
    const qsizetype dropArticle = script.indexOf(u"EXEC sp_droparticle @publication='Snap',@article='Run'\r\nGO\r\n"_s);
    const qsizetype dropProcedure = script.indexOf(u"DROP PROCEDURE dbo.MyProc"_s);
    const qsizetype addArticle = script.indexOf(u"EXEC sp_addarticle @publication='Snap',@article='Run',"_s +
                                                (kxsq70::k65 ? u"@source_table='MyProc'"_s : u"@source_object='MyProc'"_s));
    const qsizetype lastGrant = script.lastIndexOf(u"EXECUTE ON dbo.MyProc"_s);
    ASSERT_GE(dropArticle, 0) << script.toStdString();
    EXPECT_LT(dropArticle, dropProcedure);
    EXPECT_GT(addArticle, lastGrant) << script.toStdString();
    EXPECT_TRUE(script.contains(u", @type='proc exec'"_s));
    EXPECT_EQ(rows(u"SELECT a.name, o.name, a.type FROM sysarticles a INNER JOIN sysobjects o ON a.objid=o.id"_s),
              QStringList{u"Run|MyProc|8"_s});
    EXPECT_EQ(object<kxsq70::StoredProcedure>(u"StoredProcedures"_s, u"dbo.MyProc"_s)->Text(), text);
}
