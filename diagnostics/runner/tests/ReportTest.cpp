// The HTML report: its text, escaping, numbers and colours against a golden
// file, the failures-only form, and the question of viewing it.

#include "RunnerFixture.h"

#include <os/Ansi.h>
#include <zkwin32.h>

#include <QFile>

namespace runnertest {
namespace {

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(QuoteHtmlTest, EntitiesAndLineBreaks)
{
    struct Case {
        QString in, out;
    };
    for (const Case& c : {Case{u"a<b & c"_s, u"a&lt;b &amp; c"_s}, Case{u"\"x\""_s, u"&quot;x&quot;"_s},
                          Case{u"&lt;"_s, u"&amp;lt;"_s}, Case{u"one\r\ntwo"_s, u"one<BR>two"_s},
                          Case{u"lone\rcr\nlf"_s, u"lone\rcr\nlf"_s}, Case{QString(), QString()}})
        EXPECT_EQ(kxdiag::frmMain::QuoteHTML(c.in), c.out) << c.in.toStdString();
}

class ReportTest : public RunnerTest {
protected:
    void run()
    {
        auto s = suite(u"Search"_s);
        auto ok = test(s.get(), u"FindCustomer"_s, {u"ReferenceCount=14/14"_s, u"Case=abc/ABC"_s, u"ProblemList=/"_s});
        ok->description = u"a<b & c \u03A9"_s;
        ok->problemLog = u"Task one\r\nIts description."_s;
        auto broken = test(s.get(), u"Broken"_s);
        broken->raise = com::Error(-32767, u"Name property not set."_s);
        broken->problemLog = u"never shown"_s;
        watch->times = {0.0123456, 2.0};
        start();
        checkAll();
        window->cmdExecute_Click();
    }
};

TEST_F(ReportTest, TheReportMatchesItsGoldenFile)
{
    run();
    const QString path = work.path() + u"/report.htm"_s;
    window->WriteReport(path, u"4.0.2116"_s);
    const QByteArray written = readAll(path);
    const QString golden = QStringLiteral(KXDIAG_SOURCE_DIR) + u"/tests/golden/report.htm"_s;
    if (qEnvironmentVariableIsSet("KXDIAG_WRITE_GOLDEN")) {
        QFile g(golden);
        ASSERT_TRUE(g.open(QIODevice::WriteOnly));
        g.write(written);
    }
    EXPECT_EQ(written, readAll(golden));
    EXPECT_TRUE(written.contains("a&lt;b &amp; c &#937;&nbsp;")) << "Omega is outside Windows-1252";
    EXPECT_TRUE(written.contains("COLOR=#0000FF>12.346</FONT>"));
    EXPECT_TRUE(written.contains("COLOR=#0000FF>2000.000</FONT>"));
    EXPECT_TRUE(written.contains("<TD VALIGN=TOP><FONT SIZE=2 COLOR=#FF0000>ABC&nbsp;</FONT></TD>"));
    EXPECT_TRUE(written.contains("Test.Execute returned run-time error -32767: Name property not set."));
    EXPECT_FALSE(written.contains("never shown")) << "the error line stands over the problem log";
    EXPECT_TRUE(written.contains("Task one<BR>Its description."));
    EXPECT_TRUE(written.contains("\r\n"));
}

TEST_F(ReportTest, CharactersOutsideTheCodePageAreWrittenAsReferencesAndLoneSurrogatesAsReplacements)
{
    struct Case {
        QString text;
        QByteArray written;
    };
    const QChar high(0xD800), low(0xDC00);
    const QString pair = u"\U0001F600"_s;
    const Case cases[] = {
        {pair, "&#128512;"},
        {u"x"_s + high + u"A"_s, "x&#65533;A"},                   // a high one alone
        {QString(high) + QChar(0xE000), "&#65533;&#57344;"},       // before no low one
        {QString(low) + u"z"_s, "&#65533;z"},                      // a low one alone
        {u"end"_s + high, "end&#65533;"},                          // at the end
        {QString(low) + high, "&#65533;&#65533;"},                 // in the wrong order
        {high + pair, "&#65533;&#128512;"},                        // before a pair
        {u"caf\u00E9 \u03A9"_s, "caf\xE9 &#937;"},                // in the code page, and not
    };
    auto s = suite(u"Search"_s);
    int n = 0;
    for (const Case& c : cases) test(s.get(), u"Case"_s + QString::number(n++))->description = c.text;
    start();
    checkAll();
    window->cmdExecute_Click();
    const QString path = work.path() + u"/characters.htm"_s;
    window->WriteReport(path, u"4.0.2116"_s);
    const QByteArray written = readAll(path);
    for (const Case& c : cases)
        EXPECT_TRUE(written.contains("COLOR=#0000FF>" + c.written + "&nbsp;</FONT>")) << c.written.constData();
}

TEST_F(ReportTest, FailuresOnlyWithNoFailureWritesTheHeadAlone)
{
    auto s = suite(u"Search"_s);
    test(s.get(), u"Fine"_s);
    start();
    checkAll();
    window->cmdExecute_Click();
    window->chkShowFailuresOnly->setChecked(true);
    const QString path = work.path() + u"/head.htm"_s;
    window->WriteReport(path, u"4.0.2116"_s);
    const QByteArray text = readAll(path);
    EXPECT_FALSE(text.contains("<P>&nbsp;</P>"));
    EXPECT_TRUE(text.endsWith("</TABLE>\r\n</FONT>\r\n</BODY>\r\n</HTML>\r\n"));
}

TEST_F(ReportTest, SavingAsksToViewAndTellsWhenNoBrowserOpens)
{
    run();
    QStringList opened;
    zkwin32::ScopedUrlOpener opener([&](const QUrl& url) {
        opened << url.toLocalFile();
        return false;
    });
    answer = [](const ui::ModalQuestion& q) {
        return ui::ModalAnswer{q.text.contains(u"view the file"_s) ? 6 : q.defaultResult, {}, 0};
    };
    window->cmdSaveAsHtml_Click();
    const QString path = work.path() + u"/20260304150709.htm"_s;
    EXPECT_EQ(window->lastReportPath(), path);
    EXPECT_TRUE(QFileInfo::exists(path));
    ASSERT_EQ(questions.size(), 2);
    EXPECT_EQ(questions[0], u"The test results were saved to file "_s + path + u".\r\n\r\nWould you like to view the file?"_s);
    EXPECT_EQ(questions[1], u"Couldn't open your web browser."_s);
    EXPECT_EQ(opened, QStringList{path});
}

}  // namespace
}  // namespace runnertest
