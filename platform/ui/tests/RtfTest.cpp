// The rich-text subset and the rich-text box.

#include "UiTestSupport.h"

#include <ui/RichTextBox.h>
#include <ui/Rtf.h>

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class Rtf : public ::testing::Test {
protected:
    void SetUp() override { kxtest::app(); }
    // The content as a box's Text: paragraphs joined by CR LF.
    static QString text(const QTextDocument& doc)
    {
        QStringList out;
        for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) out << b.text();
        return out.join(u"\r\n"_s);
    }
    static QString read(QTextDocument& doc, const QString& rtf)
    {
        QTextCursor c(&doc);
        ui::rtf::insert(c, rtf);
        return text(doc);
    }
    // The character format at a position (of the character after it).
    static QTextCharFormat formatAt(QTextDocument& doc, int position)
    {
        QTextCursor c(&doc);
        c.setPosition(position + 1);
        return c.charFormat();
    }
};

TEST_F(Rtf, TheProblemLogsDocumentReads)
{
    QTextDocument doc;
    const QString rtf = u"{\\rtf1\\ansi{\\fonttbl\\f0\\fswiss MS Sans Serif;}\\f0\\fs16{\\colortbl;\\red0\\green0\\blue0;"
                        u"\\red0\\green0\\blue128;}Couldn't open c:\\\\data\\\\x.mdb \\{locked\\}.\\par Try again."
                        u"\\par\\page}"_s;
    EXPECT_EQ(read(doc, rtf), u"Couldn't open c:\\data\\x.mdb {locked}.\r\nTry again.\r\n"_s);
    const QTextCharFormat f = formatAt(doc, 0);
    EXPECT_EQ(f.fontFamilies().toStringList(), QStringList{u"MS Sans Serif"_s});
    EXPECT_DOUBLE_EQ(f.fontPointSize(), 8.0);
    EXPECT_FALSE(f.hasProperty(QTextFormat::ForegroundBrush));  // no \cf: the default colour
}

TEST_F(Rtf, TheHighlightersDocumentKeepsItsRunsAndFormats)
{
    QTextDocument doc;
    const QString rtf = u"{\\rtf1\\ansi{\\fonttbl\\f0\\fswiss Arial;}\\f0\\fs18{\\colortbl;\\red0\\green0\\blue0;"
                        u"\\red255\\green0\\blue0;}{\\cf1 Set }{\\cf2\\b\\ul x}{\\cf1  = 1}\\page}"_s;
    EXPECT_EQ(read(doc, rtf), u"Set x = 1"_s);
    const QTextCharFormat set = formatAt(doc, 0), x = formatAt(doc, 4), rest = formatAt(doc, 6);
    EXPECT_EQ(set.foreground().color(), QColor(0, 0, 0));
    EXPECT_EQ(x.foreground().color(), QColor(255, 0, 0));
    EXPECT_EQ(x.fontWeight(), QFont::Bold);
    EXPECT_TRUE(x.fontUnderline());
    EXPECT_NE(rest.fontWeight(), QFont::Bold);
    EXPECT_FALSE(rest.fontUnderline());
    EXPECT_DOUBLE_EQ(x.fontPointSize(), 9.0);

    QTextDocument lines;
    EXPECT_EQ(read(lines, u"{\\rtf1\\ansi{\\cf1 x\\par y}\\page}"_s), u"x\r\ny"_s);
}

TEST_F(Rtf, TheTipDocumentReadsCharactersAsThemselves)
{
    QTextDocument doc;
    const QString rtf = u"{\\rtf1\\ansi{\\fonttbl\\f0\\fswiss Times New Roman;}\\f0\\fs20{\\colortbl;\\red0\\green0"
                        u"\\blue0;\\red255\\green0\\blue0;}Grüße\tand {\\cf2\\b <b>bold</b>}\\par\\page}"_s;
    EXPECT_EQ(read(doc, rtf), u"Grüße\tand <b>bold</b>\r\n"_s);
    EXPECT_DOUBLE_EQ(formatAt(doc, 0).fontPointSize(), 10.0);
    EXPECT_EQ(formatAt(doc, 12).foreground().color(), QColor(255, 0, 0));
}

TEST_F(Rtf, EscapesTabsLinesAndSkippedGroups)
{
    const struct {
        const char16_t* rtf;
        const char16_t* text;
    } cases[] = {
        {u"{\\rtf1 caf\\'e9 \\'80}", u"café €"},
        {u"{\\rtf1 \\u8364?x}", u"€x"},
        {u"{\\rtf1\\uc0 \\u8364 x}", u"€x"},
        {u"{\\rtf1\\uc2 \\u8364\\'3f\\'3fx}", u"€x"},
        {u"{\\rtf1 a\\tab b\\line c}", u"a\tb\u2028c"},
        {u"{\\rtf1 a{\\*\\generator Writer;}b{\\pict 0102ff}c{\\stylesheet{\\s0 Normal;}}d{\\info{\\title T}}e}",
         u"abcde"},
        {u"{\\rtf1 \\unknownword12 kept}", u"kept"},
        {u"{\\rtf1 a\\b b\\b0 c\\i d\\i0\\ul e\\ulnone f}", u"abcdef"},
    };
    for (const auto& c : cases) {
        QTextDocument doc;
        EXPECT_EQ(read(doc, QString::fromUtf16(c.rtf)), QString::fromUtf16(c.text)) << QString::fromUtf16(c.rtf).toStdString();
    }
}

TEST_F(Rtf, AFragmentWithoutHeaderInsertsAtTheCursorWithItsOwnTables)
{
    QTextDocument doc;
    read(doc, u"{\\rtf1 before after}"_s);
    QTextCursor c(&doc);
    c.setPosition(7);
    ui::rtf::insert(c, u"{{\\fonttbl\\f0\\fswiss Arial;}\\f0\\fs18{\\colortbl;\\red255\\green0\\blue0;}\\cf1\\b\\ul "
                       u"mid }"_s);
    EXPECT_EQ(text(doc), u"before mid after"_s);
    EXPECT_EQ(c.position(), 11);
    EXPECT_EQ(formatAt(doc, 7).foreground().color(), QColor(255, 0, 0));
    EXPECT_FALSE(formatAt(doc, 12).fontUnderline());
}

TEST_F(Rtf, WhatTheWriterWritesTheReaderReadsBack)
{
    QTextDocument doc;
    read(doc, u"{\\rtf1{\\fonttbl{\\f0 Arial;}{\\f1 Courier New;}}{\\colortbl;\\red0\\green0\\blue128;}"
              u"\\f0\\fs20 Plain {\\b bold} {\\i\\cf1 blue italic}\\par {\\f1\\ul under} \\{x\\} \\\\ Grüße\\tab €}"_s);
    const QString written = ui::rtf::write(doc);
    EXPECT_TRUE(written.startsWith(u"{\\rtf1\\ansi"_s));
    EXPECT_TRUE(written.contains(u"\\u8364?"_s));
    QTextDocument again;
    EXPECT_EQ(read(again, written), text(doc));
    for (int pos : {0, 6, 11, 24, 26}) {
        const QTextCharFormat a = formatAt(doc, pos), b = formatAt(again, pos);
        EXPECT_EQ(a.fontWeight(), b.fontWeight()) << pos;
        EXPECT_EQ(a.fontItalic(), b.fontItalic()) << pos;
        EXPECT_EQ(a.fontUnderline(), b.fontUnderline()) << pos;
        EXPECT_EQ(a.fontFamilies(), b.fontFamilies()) << pos;
        EXPECT_DOUBLE_EQ(a.fontPointSize(), b.fontPointSize()) << pos;
        EXPECT_EQ(a.foreground().color(), b.foreground().color()) << pos;
    }
}

TEST_F(Rtf, HostileInputEndsQuietly)
{
    const QString deep = QString(100000, u'{') + u"deep"_s + QString(100000, u'}');
    const QString cases[] = {
        u"{\\rtf1 abc}}} after the end"_s,
        u"{\\rtf1 abc\\b"_s,
        u"{\\rtf1 {\\fonttbl\\f0 Unclosed"_s,
        u"\\"_s,
        u"{\\rtf1 \\fs99999999999999999999 big \\cf-99999999999 \\u-99999999999 \\uc999999 x}"_s,
        u"{\\rtf1 \\'zz \\'4"_s,
        deep,
    };
    for (const QString& input : cases) {
        QTextDocument doc;
        read(doc, input);
        EXPECT_LE(doc.toPlainText().size(), input.size()) << input.left(40).toStdString();
    }
    QTextDocument doc;
    EXPECT_EQ(read(doc, u"{\\rtf1 abc}}} after the end"_s), u"abc"_s);
    QTextDocument d2;
    EXPECT_EQ(read(d2, deep), QString());  // groups beyond 256 levels are skipped
}

class Box : public Rtf {};

TEST_F(Box, SelectionCountsParagraphBreaksAsTwoCharacters)
{
    ui::RichTextBox box;
    box.setText(u"ab\r\ncd\r\nef"_s);
    EXPECT_EQ(box.Text(), u"ab\r\ncd\r\nef"_s);
    box.setSelStart(4);
    box.setSelLength(4);
    EXPECT_EQ(box.SelText(), u"cd\r\n"_s);
    EXPECT_EQ(box.SelStart(), 4);
    EXPECT_EQ(box.SelLength(), 4);
    box.setSelStart(0);
    box.setSelLength(10);
    EXPECT_EQ(box.SelText(), box.Text());
}

TEST_F(Box, ALoadedDocumentReadsBackUnchangedAndSelRtfReplacesTheSelection)
{
    ui::RichTextBox box;
    box.setTextRTF(u"{\\rtf1\\ansi{\\fonttbl\\f0\\fswiss Arial;}\\f0\\fs18{\\colortbl;\\red0\\green0\\blue0;"
                   u"\\red255\\green0\\blue0;}{\\cf1 Set }{\\cf2\\b\\ul x}{\\cf1  = 1}\\page}"_s);
    EXPECT_EQ(box.Text(), u"Set x = 1"_s);
    box.setSelStart(8);
    box.setSelLength(1);
    box.setSelRTF(u"{{\\fonttbl\\f0\\fswiss Arial;}\\f0\\fs18{\\colortbl;\\red255\\green0\\blue0;}\\cf1\\b\\ul 42}"_s);
    EXPECT_EQ(box.Text(), u"Set x = 42"_s);
    box.setSelStart(8);
    box.setSelLength(2);
    EXPECT_TRUE(box.SelRTF().contains(u"42"_s));
    const QString all = box.TextRTF();
    ui::RichTextBox copy;
    copy.setTextRTF(all);
    EXPECT_EQ(copy.Text(), box.Text());
}

TEST_F(Box, LockedStaysSelectableAndRightMarginSwitchesWrapping)
{
    ui::RichTextBox box;
    box.setLocked(true);
    EXPECT_TRUE(box.isReadOnly());
    EXPECT_TRUE(box.textInteractionFlags() & Qt::TextSelectableByMouse);
    EXPECT_EQ(box.lineWrapMode(), QTextEdit::WidgetWidth);
    box.setRightMargin(100000);
    EXPECT_EQ(box.lineWrapMode(), QTextEdit::NoWrap);
    EXPECT_FALSE(box.isUndoRedoEnabled());
}

}  // namespace
