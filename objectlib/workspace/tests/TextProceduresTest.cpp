// Delimited clipboard text, trimming, identifiers, VB normalisation,
// elapsed times and locale scores.

#include <basics/DelimitedText.h>
#include <basics/ValueText.h>
#include <errors/Utility.h>

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
namespace U = kxlib::Utility;

TEST(DelimitedText, RowsQuoteOnlyWhatReadingWouldSplit)
{
    struct Case {
        QStringList fields;
        QString row;
    };
    const Case cases[] = {
        {{u"a"_s, u"b\"c"_s}, u"a\t\"b\"\"c\""_s},
        {{u"x"_s, u""_s}, u"x\t"_s},
        {{u"a\tb"_s}, u"\"a\tb\""_s},
        {{u"a\r\nb"_s}, u"\"a\r\nb\""_s},
        {{u"a\rb"_s}, u"\"a\rb\""_s},  // a lone CR would end the row when read
        {{u"a\nb"_s}, u"\"a\nb\""_s},  // a spreadsheet would end the row at the LF
    };
    for (const Case& c : cases) {
        EXPECT_EQ(U::BuildTabDelimitedRow(c.fields, static_cast<int32_t>(c.fields.size())), c.row);
        // Every row reads back as the fields it was built from.
        EXPECT_EQ(U::ParseDelimitedText(c.row).fields, c.fields) << c.row.toStdString();
    }
}

TEST(DelimitedText, ACountBeyondTheListIsSubscriptOutOfRange)
{
    try {
        U::BuildTabDelimitedRow({u"a"_s}, 2);
        FAIL();
    } catch (const com::Error& e) {
        EXPECT_TRUE(e.description().startsWith(u"Subscript out of range"_s)) << e.description().toStdString();
    }
}

TEST(DelimitedText, ParsesFieldsAndRowStarts)
{
    struct Case {
        QString text;
        QStringList fields;
        std::vector<int32_t> rowStarts;
    };
    const Case cases[] = {
        {u"a\tb\r\nc"_s, {u"a"_s, u"b"_s, u"c"_s}, {0, 2}},
        // A TAB before a line end keeps the empty field after it.
        {u"a\t\r\n"_s, {u"a"_s, u""_s}, {0}},
        {u"\t\r\n"_s, {u""_s, u""_s}, {0}},
        {u"x\t"_s, {u"x"_s, u""_s}, {0}},
        {u"\r\n\r\n"_s, {}, {0, 0}},
        {u"\"x\"\"y\"z"_s, {u"x\"yz"_s}, {0}},
        {u"ab\"c"_s, {u"ab\"c"_s}, {0}},
        {u"a\rb"_s, {u"a"_s, u"b"_s}, {0, 1}},
        {u"a\nb"_s, {u"a\nb"_s}, {0}},
        {u"\"open\r\nrest\tof"_s, {u"open\r\nrest\tof"_s}, {0}},
        {u"a\tb\r\n\r\nc\td\r\n"_s, {u"a"_s, u"b"_s, u"c"_s, u"d"_s}, {0, 2, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const U::DelimitedText parsed = U::ParseDelimitedText(c.text);
        EXPECT_EQ(parsed.fields, c.fields);
        EXPECT_EQ(parsed.rowStarts, c.rowStarts);
    }
}

TEST(TextProcedures, TrimIdentifierAndNormalise)
{
    EXPECT_EQ(U::TrimWhiteSpace(u"\tx\r\n"_s), u"x"_s);
    EXPECT_EQ(U::TrimWhiteSpace(u"\tx y"_s + QChar(0)), u"x y"_s);
    EXPECT_EQ(U::MakeIdentifier(u"2nd Search"_s), u"ID_2nd_Search"_s);
    EXPECT_EQ(U::MakeIdentifier(u"a-b"_s), u"a_b"_s);
    EXPECT_EQ(U::MakeIdentifier(u"Équipe"_s), u"Équipe"_s);
    EXPECT_EQ(U::MakeIdentifier(QString()), QString());
    EXPECT_EQ(U::NormalizeVB(u"  x = \"a b\" ' c d\r\n\tif y"_s), u"X=\"a b\"'CD\r\n\tIFY"_s);
    EXPECT_EQ(U::QuoteHTML(u"<a & \"b\">\r\nc\rd"_s), u"&lt;a &amp; &quot;b&quot;&gt;<BR>c\rd"_s);
}

TEST(ValueText, ElapsedTimeRoundsBeforeItSplits)
{
    const std::pair<int32_t, QString> cases[] = {
        {0, u"0"_s},         {7'000, u"7"_s},         {1'500, u"2"_s},         {65'000, u"1:05"_s},
        {3'600'000, u"1:00:00"_s}, {3'725'000, u"1:02:05"_s}, {119'600, u"2:00"_s}, {59'600, u"1:00"_s},
        {3'599'700, u"1:00:00"_s},
    };
    for (const auto& [ms, text] : cases) EXPECT_EQ(U::FormatElapsedTime(ms), text) << ms;
}

TEST(ValueText, LocaleScoresAgainstUserAndSystemLocales)
{
    QTemporaryDir dir;
    const QString file = dir.path() + u"/locale"_s;
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write("LANG=\"de_DE.UTF-8\"\n");
    out.close();
    qputenv("KESTRIX_SYSTEM_LOCALE_FILE", file.toLocal8Bit());
    qputenv("LC_ALL", "en_US.UTF-8");
    U::ResetLocaleFacts();
    EXPECT_EQ(U::SuitabilityOfLocale(0x0409), 35);
    EXPECT_EQ(U::SuitabilityOfLocale(0x0009), 32);
    EXPECT_EQ(U::SuitabilityOfLocale(0x0809), 29);
    EXPECT_EQ(U::SuitabilityOfLocale(0x0000), 17);
    EXPECT_EQ(U::SuitabilityOfLocale(0x0407), 26);  // the system's language: 18 + 6 + 2
    EXPECT_EQ(U::SuitabilityOfLocale(0x0C07), 20);  // the system's language, other country
    EXPECT_EQ(U::SuitabilityOfLocale(0x040C), 2);  // another language: only the sort matches
    qunsetenv("KESTRIX_SYSTEM_LOCALE_FILE");
    qunsetenv("LC_ALL");
    U::ResetLocaleFacts();
}
