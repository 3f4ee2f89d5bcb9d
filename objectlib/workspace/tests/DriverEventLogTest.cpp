// The driver event log file: its layout, escaping, the first event of a
// process overwriting and the enciphered parameter texts kept out.

#include <Object.h>
#include <errors/DriverEventLog.h>
#include <errors/Utility.h>

#include <support/DataString.h>

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
namespace U = kxlib::Utility;

namespace {

class DriverEventLogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        qputenv("HOME", home.path().toLocal8Bit());
        qputenv("KESTRIX_REGISTRY", home.path().toLocal8Bit());
        U::ResetDriverEventLog();
    }
    void TearDown() override { U::ResetDriverEventLog(); }

    static QByteArray contents()
    {
        QFile file(U::DriverEventLogPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir home;
};

}  // namespace

TEST_F(DriverEventLogTest, FirstEventOverwritesAndLaterOnesAppend)
{
    {
        QFile old(U::DriverEventLogPath());
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("left by an earlier process");
    }
    U::BeginDriverEvent(u"Access"_s, u"GetObject(\"Form1\")"_s);
    U::AddDriverEventParam(u"ObjectInfo"_s, u"a<b & \"c\"\r\nd"_s, false);
    U::AddDriverEventParam(u"ErrCode"_s, QString(), true);
    U::EndDriverEvent();
    U::BeginDriverEvent(u"Access"_s, u"Shutdown"_s);
    U::EndDriverEvent();
    U::CloseDriverEventLog();

    const QByteArray text = contents();
    EXPECT_FALSE(text.contains("earlier process"));
    EXPECT_TRUE(text.startsWith("<HTML>\r\n<HEAD><TITLE>Kestrix Driver Event Log</TITLE></HEAD>\r\n"
                                "<BODY><FONT FACE=\"Arial\" SIZE=1>\r\n<H1>Kestrix Driver Event Log</H1>\r\n"
                                "<TABLE BORDER=1 CELLPADDING=2 WIDTH=100%>\r\n<TR>\r\n"
                                "<TD VALIGN=TOP BGCOLOR=#FFFF80 ROWSPAN=3><FONT SIZE=1>1</FONT></TD>\r\n"));
    EXPECT_TRUE(text.contains("COLSPAN=2><FONT SIZE=1>Access.GetObject(&quot;Form1&quot;)</FONT></TD>\r\n</TR>\r\n"));
    EXPECT_TRUE(text.contains("<TD VALIGN=TOP BGCOLOR=#FFFFC0><FONT SIZE=1>a&lt;b &amp; &quot;c&quot;<BR>d&nbsp;"
                              "</FONT></TD>"));
    EXPECT_TRUE(text.contains("<TD VALIGN=TOP BGCOLOR=#80FFFF><FONT SIZE=1>&nbsp;</FONT></TD>"));
    EXPECT_TRUE(text.contains("ROWSPAN=1><FONT SIZE=1>2</FONT></TD>"));
    EXPECT_TRUE(text.endsWith("</TABLE>\r\n</FONT></BODY></HTML>\r\n"));
    EXPECT_EQ(text.count("<HTML>"), 1);
    EXPECT_EQ(QFile(U::DriverEventLogPath()).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup),
              QFileDevice::Permissions());
}

TEST_F(DriverEventLogTest, ATwelfthParameterIsSubscriptOutOfRange)
{
    U::BeginDriverEvent(u"P"_s, u"Call"_s);
    for (int i = 0; i < 11; ++i) U::AddDriverEventParam(u"N"_s, QString::number(i), false);
    EXPECT_THROW(U::AddDriverEventParam(u"N"_s, u"12"_s, false), com::Error);
}

TEST_F(DriverEventLogTest, EncipheredParameterItemsAndWideCharactersNeverReachTheFileAsTheyAre)
{
    auto parameters = kxlib::make<zkcom::DataString>();
    parameters->SetValue(u"Server"_s, u"srv"_s, false);
    parameters->SetValue(u"Password"_s, u"s3cret-word"_s, true);
    U::BeginDriverEvent(u"SQL"_s, u"GetProject"_s);
    U::AddDriverEventParam(u"Parameters"_s, parameters->Text(), false);
    U::AddDriverEventParam(u"NameString"_s, u"Ωmega é"_s, false);
    U::EndDriverEvent();
    const QByteArray text = contents();
    EXPECT_TRUE(text.contains("srv"));
    EXPECT_FALSE(text.contains(parameters->Text().toLatin1()));
    EXPECT_FALSE(text.contains("s3cret-word"));
    EXPECT_TRUE(text.contains("&#937;mega \xe9"));
}

TEST_F(DriverEventLogTest, ClosingALogNeverBegunWritesNothing)
{
    U::CloseDriverEventLog();
    EXPECT_FALSE(QFile::exists(U::DriverEventLogPath()));
}
