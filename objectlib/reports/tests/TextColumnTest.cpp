// The text column without a printer: 144 twips a character, 240 a line.

#include "ReportTestSupport.h"

#include <testsupport/Raised.h>

#include <com/VbErrors.h>

#include <gtest/gtest.h>

using namespace kxlib;
using kxtest::errorOf;

namespace {

class TextColumnTest : public kxtest::ReportTest {
protected:
    static QStringList lines(TextColumn& c)
    {
        QStringList out;
        for (int32_t i = 1; i <= c.LineCount(); ++i) out << c.Text(i);
        return out;
    }
};

TEST_F(TextColumnTest, CastOffTable)
{
    struct Case {
        const char* name;
        QString text;
        int32_t width;  // twips; 144 a character
        QString delimiters;
        QStringList lines;
    };
    const Case cases[] = {
        {"empty text gives one empty line", u""_s, 1440, u" "_s, {u""_s}},
        {"a final carriage return gives a final empty line", u"ab\r"_s, 1440, u" "_s, {u"ab"_s, u""_s}},
        {"CR LF breaks once", u"ab\r\ncd"_s, 1440, u" "_s, {u"ab"_s, u"cd"_s}},
        {"a line feed alone joins the words", u"ab\ncd"_s, 1440, u" "_s, {u"abcd"_s}},
        {"a tab disappears", u"a\tb"_s, 1440, u" "_s, {u"ab"_s}},
        {"a word longer than the width is cut at the width", u"abcdefgh"_s, 720, u" "_s, {u"abcde"_s, u"fgh"_s}},
        {"a character wider than the width takes a line", u"abc"_s, 100, u" "_s, {u"a"_s, u"b"_s, u"c"_s}},
        {"width 0 gives one character a line", u"ab"_s, 0, u" "_s, {u"a"_s, u"b"_s}},
        {"leading spaces stay, wrapped line's are dropped, trailing removed", u"  abc def  ghi"_s, 1008,
         u" "_s, {u"  abc"_s, u"def"_s, u"ghi"_s}},
        {"a wrapped paragraph of spaces only gives one empty line", u"abcd      "_s, 576, u" "_s,
         {u"abcd"_s, u""_s}},
        {"a delimiter as first or second character is no break", u"a bcdefg"_s, 576, u" "_s, {u"a bc"_s, u"defg"_s}},
        {"the break follows the last delimiter", u"ab cd ef gh"_s, 1152, u" "_s, {u"ab cd ef"_s, u"gh"_s}},
        {"no delimiters: cut inside words", u"ab cd ef gh"_s, 1152, u""_s, {u"ab cd ef"_s, u"gh"_s}},
        {"no delimiters: cut inside words (2)", u"abc defghij"_s, 864, u""_s, {u"abc de"_s, u"fghij"_s}},
        {"delimiters match without regard to case", u"abXcdefgh"_s, 864, u"x"_s, {u"abX"_s, u"cdefgh"_s}},
    };
    for (const Case& c : cases) {
        TextColumn column;
        column.putWordDelimiters(c.delimiters);
        column.CastOff(c.width, c.text, QString());
        EXPECT_EQ(lines(column), c.lines) << c.name;
        EXPECT_EQ(column.CurrentLine(), 1) << c.name;
    }
}

TEST_F(TextColumnTest, NegativeWidthAndTextBeyondRoomRaise)
{
    TextColumn column;
    EXPECT_EQ(errorOf([&] { column.CastOff(-1, u"abc"_s, QString()); }), com::vbErrorHResult(5));
    column.CastOff(1440, u"abc"_s, QString());
    EXPECT_EQ(column.Text(8), QString()) << "entries up to the room read empty";
    EXPECT_EQ(errorOf([&] { column.Text(9); }), com::vbErrorHResult(9));
    EXPECT_EQ(errorOf([&] { column.Text(-1); }), com::vbErrorHResult(9));
    column.CastOff(0, u"abcdefghij"_s, QString());
    EXPECT_EQ(column.LineCount(), 10);
    EXPECT_EQ(column.Text(10), u"j"_s) << "the room grows by eight";
}

TEST_F(TextColumnTest, MeasureWalksLinesAboveBottom)
{
    struct Case {
        int32_t top, bottom, spaceBefore, spaceAfter, leading, current;
        int32_t wantTop, wantLine;
    };
    // Three lines of 240 twips.
    const Case cases[] = {
        {0, 10000, 0, 0, 0, 1, 720, 4},
        {0, 721, 0, 0, 0, 1, 720, 4},
        {0, 720, 0, 0, 0, 1, 480, 3},  // a line goes only while it stays above Bottom
        {100, 10000, 50, 30, 0, 1, 900, 4},
        {0, 10000, 0, 0, 10, 1, 740, 4},  // Leading below each line, less the last one's
        {0, 10000, 0, 0, 0, 3, 240, 4},
    };
    for (const Case& c : cases) {
        TextColumn column;
        column.CastOff(1440, u"a\rb\rc"_s, QString());
        column.putTop(c.top);
        column.putBottom(c.bottom);
        column.putSpaceBefore(c.spaceBefore);
        column.putSpaceAfter(c.spaceAfter);
        column.putLeading(c.leading);
        column.putCurrentLine(c.current);
        column.Measure();
        EXPECT_EQ(column.Top(), c.wantTop);
        EXPECT_EQ(column.CurrentLine(), c.wantLine);
    }
    // Beyond the last line no line is placed, but the spaces still move Top.
    TextColumn column;
    column.CastOff(1440, u"a"_s, QString());
    column.putBottom(10000);
    column.Measure();
    ASSERT_EQ(column.CurrentLine(), 2);
    column.putTop(0);
    column.putSpaceBefore(20);
    column.putSpaceAfter(30);
    column.putLeading(5);
    column.Measure();
    EXPECT_EQ(column.Top(), 45);
    EXPECT_EQ(column.CurrentLine(), 2);
}

TEST_F(TextColumnTest, CurrentLineIsClamped)
{
    TextColumn column;
    column.CastOff(1440, u"a\rb"_s, QString());
    for (auto [put, got] : std::vector<std::pair<int32_t, int32_t>>{{5, 2}, {-3, 0}, {1, 1}}) {
        column.putCurrentLine(put);
        EXPECT_EQ(column.CurrentLine(), got);
    }
}

TEST_F(TextColumnTest, RenderDrawsRunsOfTheMaskAndScalesAPreview)
{
    kxtest::RecordingPicture picture(QSize(400, 400));
    TextColumn column;
    column.putFontSize(10);
    column.putBottom(10000);
    column.putLeft(100);
    column.putTop(200);
    column.CastOff(1440, u"abcdef"_s, u"   Aa "_s);
    column.Render(&picture, 0.5f, 2.0f);
    ASSERT_EQ(picture.texts.size(), 3u);
    EXPECT_EQ(picture.texts[0].text, u"abc"_s);
    EXPECT_FALSE(picture.texts[0].underline);
    EXPECT_EQ(picture.texts[1].text, u"de"_s);
    EXPECT_TRUE(picture.texts[1].underline);
    EXPECT_EQ(picture.texts[2].text, u"f"_s);
    EXPECT_FALSE(picture.texts[2].underline);
    EXPECT_DOUBLE_EQ(picture.texts[0].x, 50);
    EXPECT_DOUBLE_EQ(picture.texts[0].y, 400);
    EXPECT_NEAR(picture.texts[0].size, 2.0 * 10 * 0.9, 0.01) << "a preview draws at nine tenths";
    EXPECT_EQ(column.Top(), 440);
}

}  // namespace
