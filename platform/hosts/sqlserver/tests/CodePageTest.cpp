// Narrow text in the client's code page: bytes that are not UTF-8 are
// refused by name and position unless the connection says Windows-1252, and
// then stored as the characters they stand for. Nothing is altered silently.
#include "OdbcText.h"
#include "ServerFixture.h"

#include <QProcess>

using namespace sqlsrv;
using namespace sqlsrv::test;

namespace {

class CodePageTest : public ServerFixture {};

// "CREATE PROCEDURE ação AS SELECT '€ “Notificação”'" as a Windows-1252 editor saves it.
const QByteArray kProcedure1252 =
    QByteArray("CREATE PROCEDURE a\xE7\xE3o AS SELECT '\x80 \x93Notifica\xE7\xE3o\x94'");
const QString kProcedure = QStringLiteral("CREATE PROCEDURE a\u00E7\u00E3o AS SELECT '\u20AC \u201CNotifica\u00E7\u00E3o\u201D'");

TEST(CodePageText, DecodingRefusesEveryMalformedSequenceAtItsByte)
{
    struct Case { QByteArray bytes; qsizetype offset; } cases[] = {
        {QByteArray("caf\xE9", 4), 3},                // Windows-1252 é
        {QByteArray("ab\xC0\x80", 4), 2},              // overlong NUL
        {QByteArray("x\xED\xA0\x80y", 5), 1},          // a surrogate
        {QByteArray("\xE2\x82", 2), 0},                // cut short
        {QByteArray("ok \xF4\x90\x80\x80", 7), 3},     // past U+10FFFF
        {QByteArray("\xC3\xA9\x80", 3), 2},            // a lone continuation byte
    };
    for (const Case& k : cases) {
        try {
            OdbcText::decode(k.bytes, CodePage::Utf8);
            ADD_FAILURE() << "accepted " << k.bytes.toHex().toStdString();
        } catch (const SqlError& e) {
            EXPECT_EQ(e.state(), QStringLiteral("22018"));
            EXPECT_TRUE(e.text().contains(QStringLiteral("byte offset %1 ").arg(k.offset))) << e.text().toStdString();
        }
    }
    EXPECT_EQ(OdbcText::decode(QByteArray("\xC3\xA7\xE2\x82\xAC\xF0\x9F\x98\x80", 9), CodePage::Utf8),
              QStringLiteral("\u00E7\u20AC") + QString::fromUcs4(U"\U0001F600"));
    // Windows-1252 decodes every byte, the five it leaves undefined as the C1 controls.
    QByteArray all;
    for (int b = 1; b < 256; ++b) all += char(b);
    const QString decoded = OdbcText::decode(all, CodePage::Windows1252);
    EXPECT_EQ(decoded.at(0x80 - 1), QChar(0x20AC));
    EXPECT_EQ(decoded.at(0x81 - 1), QChar(0x81));
    EXPECT_EQ(decoded.at(0x9F - 1), QChar(0x178));
    EXPECT_EQ(decoded.at(0xE9 - 1), QChar(0xE9));
    bool lossy = false;
    EXPECT_EQ(OdbcText::encode(decoded, CodePage::Windows1252, &lossy), all);
    EXPECT_FALSE(lossy);
    EXPECT_EQ(OdbcText::encode(QStringLiteral("a\u0394b"), CodePage::Windows1252, &lossy), QByteArray("a?b"));
    EXPECT_TRUE(lossy);
}

TEST_F(CodePageTest, RawWindows1252BytesAreRefusedWithoutTheSetting)
{
    OdbcClient c;
    open(c);
    const Fetched f = c.runBytes(kProcedure1252).at(0);
    EXPECT_EQ(f.code, SQL_ERROR);
    ASSERT_FALSE(f.diags.empty());
    EXPECT_EQ(f.diags[0].state, QStringLiteral("22018"));
    EXPECT_TRUE(f.diags[0].text.contains(QLatin1String("byte offset 18 (0xe7)"))) << f.diags[0].text.toStdString();
    EXPECT_EQ(c.query(QStringLiteral("SELECT name FROM sysobjects WHERE type = 'P'")).rows.size(), 0u);
    // Nor at connect: a password in Windows-1252.
    OdbcClient d;
    EXPECT_EQ(d.connectBytes("DRIVER={SQL Server};SERVER=Alpha;UID=sa;PWD=se\xF1or"), SQL_ERROR);
    ASSERT_FALSE(d.diags(SQL_HANDLE_DBC).empty());
    EXPECT_EQ(d.diags(SQL_HANDLE_DBC)[0].state, QStringLiteral("22018"));
}

TEST_F(CodePageTest, EachWindows1252SettingStoresTheRightCharacters)
{
    {
        QFile odbc(dir.path() + QLatin1String("/odbc.ini"));
        ASSERT_TRUE(odbc.open(QIODevice::WriteOnly));
        odbc.write("[Shop1252]\nDriver=SQL Server\nServer=Alpha\nTrusted_Connection=Yes\nCharSet=cp1252\n\n"
                   "[ShopAuto]\nDriver=SQL Server\nServer=Alpha\nTrusted_Connection=Yes\nAutoTranslate=Yes\n");
    }
    struct Way { const char* name; QByteArray connect; bool attribute; } ways[] = {
        {"CharSet", trusted(QStringLiteral("Alpha"), QStringLiteral(";CharSet=cp1252")).toUtf8(), false},
        {"AutoTranslate", trusted(QStringLiteral("Alpha"), QStringLiteral(";AutoTranslate=yes")).toUtf8(), false},
        {"attribute", trusted(QStringLiteral("Alpha")).toUtf8(), true},
        {"DSN CharSet", "DSN=Shop1252", false},
        {"DSN AutoTranslate", "DSN=ShopAuto", false},
    };
    for (const Way& w : ways) {
        OdbcClient admin;
        open(admin);
        admin.error(QStringLiteral("DROP PROCEDURE a\u00E7\u00E3o"));
        OdbcClient c;
        if (w.attribute)
            SQLSetConnectAttr(c.dbc(), 1203, reinterpret_cast<SQLPOINTER>(1), SQL_IS_INTEGER);
        ASSERT_TRUE(SQL_SUCCEEDED(c.connectBytes(w.connect))) << w.name;
        const Fetched made = c.runBytes(kProcedure1252).at(0);
        EXPECT_NE(made.code, SQL_ERROR) << w.name << (made.diags.empty() ? "" : made.diags[0].text.toStdString());
        // A UTF-8 client reads the characters; the Windows-1252 one its own bytes back.
        const Fetched text = admin.query(QStringLiteral("SELECT o.name, c.text FROM sysobjects o, syscomments c WHERE o.id = c.id AND o.type = 'P'"));
        ASSERT_EQ(text.rows.size(), 1u) << w.name;
        EXPECT_EQ(text.rows[0][0], QStringLiteral("a\u00E7\u00E3o")) << w.name;
        EXPECT_EQ(text.rows[0][1], kProcedure) << w.name;
        const Fetched back = c.runBytes("SELECT text FROM syscomments WHERE id = OBJECT_ID('a\xE7\xE3o')").at(0);
        ASSERT_EQ(back.bytes.size(), 1u) << w.name;
        EXPECT_EQ(back.bytes[0][0], kProcedure1252) << w.name;
    }
    OdbcClient bad;
    EXPECT_EQ(bad.connect(trusted(QStringLiteral("Alpha"), QStringLiteral(";CharSet=klingon"))), SQL_ERROR);
    ASSERT_FALSE(bad.diags(SQL_HANDLE_DBC).empty());
    EXPECT_EQ(bad.diags(SQL_HANDLE_DBC)[0].state, QStringLiteral("HY024"));
}

TEST_F(CodePageTest, ACharacterWindows1252LacksIsSentAsAQuestionMarkWithAWarning)
{
    OdbcClient admin;
    open(admin);
    ASSERT_EQ(admin.error(QStringLiteral("CREATE PROCEDURE greek AS SELECT '\u0394'")).text, QString());
    OdbcClient c;
    ASSERT_TRUE(SQL_SUCCEEDED(c.connect(trusted(QStringLiteral("Alpha"), QStringLiteral(";CharSet=cp1252")))));
    SQLHSTMT st = SQL_NULL_HSTMT;
    ASSERT_TRUE(SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, c.dbc(), &st)));
    QByteArray sql("SELECT text FROM syscomments WHERE id = OBJECT_ID('greek')");
    ASSERT_TRUE(SQL_SUCCEEDED(SQLExecDirect(st, reinterpret_cast<SQLCHAR*>(sql.data()), SQL_NTS)));
    ASSERT_EQ(SQLFetch(st), SQL_SUCCESS);
    char buf[100] = {0};
    SQLLEN ind = 0;
    EXPECT_EQ(SQLGetData(st, 1, SQL_C_CHAR, buf, sizeof buf, &ind), SQL_SUCCESS_WITH_INFO);
    EXPECT_EQ(QByteArray(buf), QByteArray("CREATE PROCEDURE greek AS SELECT '?'"));
    const auto d = diagnostics(SQL_HANDLE_STMT, st);
    ASSERT_FALSE(d.empty());
    EXPECT_EQ(d[0].state, QStringLiteral("01000"));
    SQLFreeHandle(SQL_HANDLE_STMT, st);
}

TEST_F(CodePageTest, KxSqlAdminRunsAWindows1252ScriptOnlyWhenToldSo)
{
    QFile script(dir.path() + QLatin1String("/old.sql"));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write(kProcedure1252 + "\r\n");
    script.close();
    const QString tool = QString::fromLocal8Bit(qgetenv("KX_BIN_DIR")) + QLatin1String("/kxsqladmin");
    QProcess p;
    p.start(tool, {QStringLiteral("run"), QStringLiteral("Alpha"), script.fileName()});
    p.waitForFinished(60000);
    EXPECT_NE(p.exitCode(), 0);
    EXPECT_TRUE(p.readAllStandardError().contains("byte offset 18"));
    p.start(tool, {QStringLiteral("run"), QStringLiteral("Alpha"), script.fileName(), QStringLiteral("--charset"), QStringLiteral("cp1252")});
    p.waitForFinished(60000);
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    OdbcClient c;
    open(c);
    const QString text = c.query(QStringLiteral("SELECT text FROM syscomments WHERE id = OBJECT_ID('a\u00E7\u00E3o')")).rows.at(0).at(0);
    EXPECT_TRUE(text.startsWith(kProcedure + QLatin1String("\r\n"))) << text.toStdString();
}

}  // namespace
