// The text highlighter: the document a text and its mask become, how the
// mask follows edits, and how clicks select highlighted runs.

#include "ControlsTestSupport.h"

#include <controls/TextHighlighter.h>

#include <ui/RichTextBox.h>

#include <QApplication>
#include <QTest>
#include <QTextBlock>

using namespace kxlib;

namespace {

class TextHighlighterTest : public kxtest::ControlTest {
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        hostWindow = std::make_unique<QWidget>();
        h = new TextHighlighter(&host());
        h->setGeometry(0, 0, 400, 120);
        host().resize(400, 120);
        QObject::connect(h, &TextHighlighter::Change, [this] { ++changes; });
        QObject::connect(h, &TextHighlighter::KeyDown, [this](int* code, int* shift) { keyDowns.push_back({*code, *shift}); });
    }
    void activate()
    {
        host().show();
        host().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&host()));
    }
    // Focuses the box with the caret at `at` (the focus takes the caret as
    // its anchor).
    void focusAt(int at)
    {
        h->box()->clearFocus();
        h->box()->setSelStart(at);
        h->box()->setFocus(Qt::OtherFocusReason);
        ASSERT_TRUE(h->box()->hasFocus());
    }
    QPoint pointAt(int position)
    {
        QTextCursor c(h->box()->document());
        c.setPosition(position);
        const QRect r = h->box()->cursorRect(c);
        return QPoint(r.left() + 1, r.center().y());
    }
    void click(int position, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mouseClick(h->box()->viewport(), button, {}, pointAt(position));
    }
    QColor colorAt(int position)
    {
        QTextCursor c(h->box()->document());
        c.setPosition(position + 1);
        return c.charFormat().foreground().color();
    }

    void TearDown() override
    {
        hostWindow.reset();
        ControlTest::TearDown();
    }
    QWidget& host() { return *hostWindow; }

    std::unique_ptr<QWidget> hostWindow;
    TextHighlighter* h = nullptr;
    int changes = 0;
    std::vector<std::pair<int, int>> keyDowns;
};

TEST_F(TextHighlighterTest, LoadHandsOverTheExactDocument)
{
    struct Case {
        QString text, mask;
        uint32_t highlight;
        bool bold, underline;
        QString document;
    } cases[] = {
        {QStringLiteral("Set x = 1"), QStringLiteral("    A    "), 255, true, true,
         QStringLiteral("{\\rtf1\\ansi{\\fonttbl\\f0\\fswiss Arial;}\\f0\\fs18{\\colortbl;\\red0\\green0\\blue0;"
                        "\\red255\\green0\\blue0;}{\\cf1 Set }{\\cf2\\b\\ul x}{\\cf1  = 1}\\page}")},
        {QStringLiteral("x\r\ny"), QStringLiteral("    "), 0, false, false,
         QStringLiteral("{\\rtf1\\ansi{\\fonttbl\\f0\\fswiss Arial;}\\f0\\fs18{\\colortbl;\\red0\\green0\\blue0;"
                        "\\red0\\green0\\blue0;}{\\cf1 x\\par y}\\page}")},
        {QString(), QString(), 0, false, false,
         QStringLiteral("{\\rtf1\\ansi{\\fonttbl\\f0\\fswiss Arial;}\\f0\\fs18{\\colortbl;\\red0\\green0\\blue0;"
                        "\\red0\\green0\\blue0;}}\\page}")},
    };
    for (const Case& c : cases) {
        h->setHighlightColor(c.highlight);
        h->setHighlightBold(c.bold);
        h->setHighlightUnderline(c.underline);
        h->Load(c.text, c.mask, true, true);
        EXPECT_EQ(h->Document(), c.document);
        EXPECT_EQ(h->box()->Text(), c.text);
    }
    EXPECT_EQ(changes, 0);
}

TEST_F(TextHighlighterTest, TheBoxShowsTheTextLiterallyAndTheRunsInTheirColours)
{
    h->setHighlightColor(0x0000FF);  // red
    h->setTextColor(0xFF000000u | 0x00FF00);  // green; the top byte is ignored
    const QString text = QStringLiteral("a\\b{c}\r\nline two\r\nwith hit");
    QString mask = QString(text.size(), QLatin1Char(' '));
    mask.replace(text.size() - 3, 3, QStringLiteral("AAA"));
    h->Load(text, mask, true, true);
    EXPECT_TRUE(h->Document().contains(QStringLiteral("{\\colortbl;\\red0\\green255\\blue0;\\red255\\green0\\blue0;}")));
    EXPECT_EQ(h->box()->Text(), text);
    EXPECT_EQ(h->box()->document()->blockCount(), 3);
    EXPECT_EQ(h->box()->document()->findBlockByNumber(1).text(), QStringLiteral("line two"));
    const int hit = h->box()->document()->characterCount() - 1 - 3;
    EXPECT_EQ(colorAt(hit), QColor(255, 0, 0));
    EXPECT_EQ(colorAt(0), QColor(0, 255, 0));
    // Loaded with change events, the stored text is the box's plain text.
    h->Load(text, mask, true, false);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(h->Text(), text);
    kxtest::shot(h->grab().toImage(), QStringLiteral("propsheet-highlighter"));
}

TEST_F(TextHighlighterTest, TheMaskIsPaddedOrCutToTheText)
{
    h->Load(QStringLiteral("abcd"), QStringLiteral("AB"), false, true);
    EXPECT_EQ(h->Mask(), QStringLiteral("AB  "));
    h->Load(QStringLiteral("ab"), QStringLiteral("ABCD"), false, true);
    EXPECT_EQ(h->Mask(), QStringLiteral("AB"));
}

TEST_F(TextHighlighterTest, TypedCharactersAreMarkedAndShownHighlighted)
{
    activate();
    h->setHighlightColor(0x0000FF);
    h->Load(QStringLiteral("hello world"), QStringLiteral("      AAAAA"), true, true);
    focusAt(2);
    QTest::keyClicks(h->box(), QStringLiteral("xy"));
    EXPECT_EQ(h->Text(), QStringLiteral("hexyllo world"));
    EXPECT_EQ(h->Mask(), QStringLiteral("  **    AAAAA"));
    EXPECT_EQ(colorAt(2), QColor(255, 0, 0));
    EXPECT_EQ(colorAt(3), QColor(255, 0, 0));
    EXPECT_EQ(h->SelStart(), 4);
    EXPECT_EQ(changes, 2);
    QTest::keyClick(h->box(), Qt::Key_Backspace);
    EXPECT_EQ(h->Text(), QStringLiteral("hexllo world"));
    EXPECT_EQ(h->Mask(), QStringLiteral("  *    AAAAA"));
    for (int i = 0; i < 5; ++i) QTest::keyClick(h->box(), Qt::Key_Right);  // the caret to 8
    QTest::keyClick(h->box(), Qt::Key_Delete);
    EXPECT_EQ(h->Mask(), QStringLiteral("  *    AAAA"));
}

TEST_F(TextHighlighterTest, WithoutHighlightingAnyEditClearsTheMask)
{
    activate();
    h->Load(QStringLiteral("hello"), QStringLiteral("AAAAA"), false, true);
    focusAt(5);
    QTest::keyClicks(h->box(), QStringLiteral("!"));
    EXPECT_EQ(h->Text(), QStringLiteral("hello!"));
    EXPECT_EQ(h->Mask(), QStringLiteral("      "));
}

TEST_F(TextHighlighterTest, CtrlZIsSwallowedAndCtrlShiftZIsNot)
{
    activate();
    h->Load(QStringLiteral("abc"), QStringLiteral("   "), false, true);
    focusAt(0);
    auto zKeys = [this] {
        std::vector<std::pair<int, int>> z;
        for (const auto& k : keyDowns)
            if (k.first == 90) z.push_back(k);
        return z;
    };
    QTest::keyClick(h->box(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(zKeys().empty());
    QTest::keyClick(h->box(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_EQ(zKeys().size(), 1u);
    EXPECT_EQ(zKeys()[0], std::make_pair(90, 3));
    // A handler that zeroes the code swallows the key.
    QObject::connect(h, &TextHighlighter::KeyDown, [](int* code, int*) { *code = 0; });
    QTest::keyClicks(h->box(), QStringLiteral("q"));
    EXPECT_EQ(h->Text(), QStringLiteral("abc"));
}

TEST_F(TextHighlighterTest, ClicksSelectARunThenPlaceTheCaret)
{
    activate();
    // "TWO" and "three" are two runs (A and B) side by side.
    h->Load(QStringLiteral("one TWOthree four"), QStringLiteral("    AAABBBBB     "), true, true);
    click(6);  // the first click after getting the focus
    EXPECT_EQ(h->SelStart(), 4);
    EXPECT_EQ(h->SelLength(), 3);
    click(5);  // inside the run: the caret only
    EXPECT_EQ(h->SelStart(), 5);
    EXPECT_EQ(h->SelLength(), 0);
    click(9);  // the neighbouring run
    EXPECT_EQ(h->SelStart(), 7);
    EXPECT_EQ(h->SelLength(), 5);
    click(1);  // plain on both sides
    EXPECT_EQ(h->SelLength(), 0);
    click(12);  // right after the run, plain to the right: the run to the left
    EXPECT_EQ(h->SelStart(), 7);
    EXPECT_EQ(h->SelLength(), 5);
    click(1);
    click(5, Qt::RightButton);  // the right button never selects a run
    EXPECT_EQ(h->SelLength(), 0);
}

TEST_F(TextHighlighterTest, FormattingReloadsWithoutAChange)
{
    h->Load(QStringLiteral("abc"), QStringLiteral(" B "), true, false);
    changes = 0;
    h->setFontSize(12);
    h->setHighlightItalic(true);
    h->setLocked(true);
    EXPECT_EQ(changes, 0);
    EXPECT_TRUE(h->Document().contains(QStringLiteral("\\fs24")));
    EXPECT_TRUE(h->Document().contains(QStringLiteral("{\\cf2\\i b}")));
    EXPECT_EQ(h->Mask(), QStringLiteral(" B "));
    EXPECT_EQ(h->SelRTF(QStringLiteral("a\\b\r\nc\r\n\\")),
              QStringLiteral("{{\\fonttbl\\f0\\fswiss Arial;}\\f0\\fs24{\\colortbl;\\red0\\green0\\blue0;}\\cf1\\i "
                             "a\\\\b\\par c\\par\\\\}"));
}

TEST_F(TextHighlighterTest, TheFocusedBoxHasTheWindowBackground)
{
    activate();
    h->box()->clearFocus();
    EXPECT_EQ(h->box()->BackColor(), 0x8000000Fu);
    focusAt(0);
    EXPECT_EQ(h->box()->BackColor(), 0x80000005u);
    host().setFocus();
    h->box()->clearFocus();
    EXPECT_EQ(h->box()->BackColor(), 0x8000000Fu);
    EXPECT_EQ(h->box()->geometry(), QRect(-1, -1, 402, 122));
}

}  // namespace
