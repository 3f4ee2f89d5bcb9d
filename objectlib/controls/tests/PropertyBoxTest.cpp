// The property-sheet row editor and its drop-down list: what a row draws,
// how it commits, completes and refuses text, and how the list opens,
// writes and closes.

#include "ControlsTestSupport.h"

#include <controls/CommandButton.h>
#include <controls/KeyCodes.h>
#include <controls/PropertyBox.h>
#include <sheet/SheetProperties.h>
#include <sheet/SheetProperty.h>
#include <controls/frmDropDown.h>
#include <controls/frmZoom.h>

#include <ui/Metrics.h>

#include <QApplication>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

using namespace kxlib;

namespace {

struct Asked {
    QString title, text;
    int style = 0;
};

class PropertyBoxTest : public kxtest::ControlTest {
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        host = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(host.get());
        layout->setSpacing(0);
        for (PropertyBox*& b : boxes) {
            b = new PropertyBox(host.get());
            layout->addWidget(b);
            QObject::connect(b, &PropertyBox::SetValue, [this, b](const com::Variant& v, QString* message) {
                written.push_back(v);
                if (b == boxes[0] && !refusal.isEmpty()) *message = refusal;
            });
        }
        QObject::connect(boxes[0], &PropertyBox::EnsureVisible, [this] { ++ensured; });
        host->resize(300, 80);
        host->show();
        host->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(host.get()));
        other = rows->Add(QStringLiteral("Other"));
        boxes[1]->putProperty(other);
        boxes[1]->putCaptionWidth(80);
        boxes[1]->putValue(com::Variant(QStringLiteral("x")));
        leave();  // each test starts with the focus in the other row
    }
    void TearDown() override
    {
        host.reset();
        ControlTest::TearDown();
    }
    com::ComPtr<_SheetProperty> descriptor(const QString& caption = QStringLiteral("Name"))
    {
        auto p = rows->Add(caption);
        p->putCaption(caption);
        return p;
    }
    void listOf(const com::ComPtr<_SheetProperty>& p, const QStringList& texts)
    {
        for (int i = 0; i < texts.size(); ++i) p->ListItems()->Add(texts[i], com::Variant(int32_t(i + 1)));
    }
    PropertyBox* row(const com::ComPtr<_SheetProperty>& p, const QString& value = QString())
    {
        boxes[0]->putProperty(p);
        boxes[0]->putCaptionWidth(80);
        boxes[0]->putValue(com::Variant(value));
        return boxes[0];
    }
    void enter(PropertyBox* b) { b->textBox()->setFocus(Qt::TabFocusReason); }
    void leave() { boxes[1]->textBox()->setFocus(Qt::TabFocusReason); }
    void type(PropertyBox* b, const QString& text)
    {
        enter(b);
        b->textBox()->selectAll();
        QTest::keyClicks(b->textBox(), text);
    }
    void key(QWidget* w, Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) { QTest::keyClick(w, k, m); }
    // The focus widget once the row's window has its activation back (the
    // offscreen platform hands it to the list and back asynchronously).
    QWidget* focused() const
    {
        if (!QTest::qWaitForWindowActive(host.get())) return nullptr;
        return QApplication::focusWidget();
    }

    com::ComPtr<_SheetProperties> rows = make<SheetProperties>();
    com::ComPtr<_SheetProperty> other;
    std::unique_ptr<QWidget> host;
    PropertyBox* boxes[2] = {};
    std::vector<com::Variant> written;
    QString refusal;
    int ensured = 0;
    std::vector<Asked> asked;
    // Message boxes are recorded; the zoom box is answered by `zoomAnswer`.
    std::function<int(frmZoom*)> zoomAnswer = [](frmZoom*) { return int(QDialog::Rejected); };
    ui::ModalBroker::Scoped recorder{[this](const ui::ModalQuestion& q) {
        ui::ModalAnswer a;
        if (q.kind == ui::ModalKind::Window) {
            a.result = zoomAnswer(qobject_cast<frmZoom*>(q.dialog));
            return a;
        }
        asked.push_back({q.title, q.text, q.style});
        a.result = q.defaultResult;
        return a;
    }};
};

TEST_F(PropertyBoxTest, TheCaptionLeaderFillsItsRoom)
{
    const QFontMetrics m(boxes[0]->font());
    struct Case {
        bool locked;
        int room;
    } cases[] = {{false, 80 - 7}, {true, 80 - 16}};
    for (const Case& c : cases) {
        auto p = descriptor(QStringLiteral("Size"));
        p->putLocked(c.locked);
        row(p);
        boxes[0]->repaint();
        const QString caption = boxes[0]->captionText();
        ASSERT_TRUE(caption.startsWith(QStringLiteral("Size . "))) << caption.toStdString();
        EXPECT_GE(m.horizontalAdvance(caption), c.room);
        EXPECT_LT(m.horizontalAdvance(caption.chopped(2)), c.room);
        rows->Clear();
    }
    // A caption wider than its room is printed whole.
    const QString wide = QStringLiteral("A caption far wider than eighty pixels");
    row(descriptor(wide));
    boxes[0]->repaint();
    EXPECT_EQ(boxes[0]->captionText(), wide);
    EXPECT_GT(boxes[0]->OptimalCaptionWidth(), m.horizontalAdvance(wide));
}

TEST_F(PropertyBoxTest, PadlockAndButtonsArePaintedAtTheirPixels)
{
    auto p = descriptor();
    p->putLocked(true);
    p->putHasBuilder(true);
    listOf(p, {QStringLiteral("One")});
    PropertyBox* b = row(p, QStringLiteral("One"));
    const QRgb shadow = ui::sysColor(ui::COLOR_BTNSHADOW).rgb(), face = ui::sysColor(ui::COLOR_BTNFACE).rgb();
    const int H = b->height(), W = b->width(), CW = 80, x = CW - 7, y = H / 2 + 5;
    auto at = [&](int px, int py) { return b->surface().pixel(px, py); };
    // Body, legs and arch of the padlock; the gap between the legs stays clear.
    EXPECT_EQ(at(x, y), shadow);
    EXPECT_EQ(at(x + 7, y - 5), shadow);
    EXPECT_EQ(at(x + 1, y - 7), shadow);
    EXPECT_EQ(at(x + 6, y - 6), shadow);
    EXPECT_EQ(at(x + 3, y - 7), face);
    EXPECT_EQ(at(x + 1, y - 8), shadow);
    EXPECT_EQ(at(x + 7, y - 8), face);  // a line leaves its end point out
    EXPECT_EQ(at(x + 2, y - 9), shadow);
    // No buttons while the row is idle.
    const int builderLeft = W - b->BuilderWidth();
    EXPECT_EQ(at(builderLeft, 3), face);
    enter(b);
    ASSERT_TRUE(b->hasFocusFlag());
    const QRgb light = ui::sysColor(ui::COLOR_BTNHIGHLIGHT).rgb(), black = qRgb(0, 0, 0);
    EXPECT_EQ(at(builderLeft, 3), light);
    EXPECT_EQ(at(W - 1, 3), black);
    const int c = (builderLeft + W - 1) / 2 - 1, d = H - 7;
    for (int dx : {-3, 0, 3}) EXPECT_EQ(at(c + dx + 1, d + 1), black) << dx;
    const int listLeft = W - b->BuilderWidth() - b->ListWidth();
    const int ac = (listLeft + W - b->BuilderWidth() - 2) / 2 + 1, ad = (H - 2) / 2 + 2;
    EXPECT_EQ(at(ac - 1, ad - 1), black);  // the arrow's narrowest row: two pixels
    EXPECT_EQ(at(ac + 1, ad - 1), ui::sysColor(ui::COLOR_BTNFACE).rgb());
    EXPECT_EQ(at(ac - 3, ad - 3), black);
    // The value cell makes room for the drop-down button.
    EXPECT_EQ(b->valueCell()->geometry().right() + 1, listLeft);
    kxtest::shot(b->surface(), QStringLiteral("propsheet-row-locked-focused"));
}

TEST_F(PropertyBoxTest, LeavingCompletesTheTextFromTheList)
{
    auto p = descriptor();
    listOf(p, {QStringLiteral("Abc"), QStringLiteral("abd")});
    type(row(p), QStringLiteral("ab"));
    leave();
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(written[0], com::Variant(int32_t(1)));
    EXPECT_FALSE(boxes[0]->hasFocusFlag());
}

TEST_F(PropertyBoxTest, ARowLimitedToItsListRefusesOtherTextAndOpensTheList)
{
    auto p = descriptor();
    p->putLimitToList(true);
    listOf(p, {QStringLiteral("Abc"), QStringLiteral("abd")});
    PropertyBox* b = row(p, QStringLiteral("Abc"));
    type(b, QStringLiteral("zz"));
    leave();
    EXPECT_TRUE(written.empty());
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].text, QStringLiteral("The text you entered isn't an item in the list.\r\n\r\n"
                                            "Select an item from the list, or enter text that matches one of "
                                            "the listed items."));
    EXPECT_EQ(asked[0].title, QStringLiteral("Invalid Name"));
    EXPECT_EQ(asked[0].style, 64);
    EXPECT_TRUE(b->droppedDown());
    EXPECT_TRUE(b->hasFocusFlag());
    EXPECT_EQ(b->Text(), QStringLiteral("zz"));
    key(b->hWndComboList()->list(), Qt::Key_Escape);
    EXPECT_FALSE(b->droppedDown());
}

TEST_F(PropertyBoxTest, ARefusedValueKeepsTheTextAndTheFocus)
{
    auto p = descriptor();
    p->putHelpFileName(QStringLiteral("guide.chm"));
    p->putHelpContextID(7);
    PropertyBox* b = row(p, QStringLiteral("old"));
    refusal = QStringLiteral("No good.");
    type(b, QStringLiteral("new"));
    leave();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].text, refusal);
    EXPECT_EQ(asked[0].style, 16448);
    EXPECT_EQ(focused(), b->textBox());
    EXPECT_EQ(b->Text(), QStringLiteral("new"));
    EXPECT_TRUE(b->IsDirty());
}

TEST_F(PropertyBoxTest, EscapeRestoresTheEntryTextEvenAfterContinuousCommits)
{
    auto p = descriptor();
    p->putContinuousUpdates(true);
    PropertyBox* b = row(p, QStringLiteral("start"));
    type(b, QStringLiteral("ab"));
    ASSERT_EQ(written.size(), 2u);  // the selection replaced by "a", then "ab"
    b->putValue(com::Variant(QStringLiteral("ab")));  // as the sheet re-reads after a commit
    key(b->textBox(), Qt::Key_Escape);
    EXPECT_EQ(b->Text(), QStringLiteral("start"));
    EXPECT_EQ(written.back(), com::Variant(QStringLiteral("start")));
    // A locked row keeps its text.
    auto locked = descriptor(QStringLiteral("L"));
    locked->putLocked(true);
    PropertyBox* l = row(locked, QStringLiteral("fixed"));
    enter(l);
    key(l->textBox(), Qt::Key_Escape);
    EXPECT_EQ(l->Text(), QStringLiteral("fixed"));
}

TEST_F(PropertyBoxTest, KeysMoveTheFocusOnlyWithoutModifiers)
{
    PropertyBox* b = row(descriptor(), QStringLiteral("v"));
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool moves;
    } cases[] = {
        {Qt::Key_Return, Qt::NoModifier, true},     {Qt::Key_Return, Qt::ShiftModifier, false},
        {Qt::Key_Return, Qt::ControlModifier, false}, {Qt::Key_Return, Qt::AltModifier, false},
        {Qt::Key_Down, Qt::NoModifier, true},       {Qt::Key_Down, Qt::AltModifier, false},
    };
    for (const Case& c : cases) {
        enter(b);
        key(b->textBox(), c.key, c.modifiers);
        EXPECT_EQ(focused() == boxes[1]->textBox(), c.moves) << c.key << " " << c.modifiers;
        EXPECT_EQ(b->Text(), QStringLiteral("v"));  // no line break typed
        EXPECT_FALSE(b->droppedDown());             // no list to open
    }
    enter(boxes[1]);
    key(boxes[1]->textBox(), Qt::Key_Up);
    EXPECT_EQ(focused(), b->textBox());
}

TEST_F(PropertyBoxTest, ACancelledKeyGetsNoHandlingButStillEnsuresVisibility)
{
    PropertyBox* b = row(descriptor(), QStringLiteral("v"));
    QObject::connect(b, &PropertyBox::KeyDown, [](int* code, int*) { *code = 0; });
    enter(b);
    const int before = ensured;
    key(b->textBox(), Qt::Key_Return);
    EXPECT_EQ(focused(), b->textBox());
    EXPECT_EQ(ensured, before + 1);
}

TEST_F(PropertyBoxTest, GettingTheFocusSelectsEverythingWithTheCaretAtTheStart)
{
    PropertyBox* b = row(descriptor(), QStringLiteral("hello"));
    enter(b);
    EXPECT_EQ(b->textBox()->textCursor().selectedText(), QStringLiteral("hello"));
    EXPECT_EQ(b->textBox()->textCursor().position(), 0);
    EXPECT_GE(ensured, 1);
    // A row without a descriptor neither raises EnsureVisible nor selects.
    leave();
    boxes[0]->putProperty(nullptr);
    ensured = 0;
    enter(boxes[0]);
    EXPECT_EQ(ensured, 0);
    EXPECT_FALSE(boxes[0]->hasFocusFlag());
}

TEST_F(PropertyBoxTest, ValueWritesAndDirtiness)
{
    PropertyBox* b = row(descriptor(), QStringLiteral("Same"));
    type(b, QStringLiteral("typing"));
    b->putValue(com::Variant(QStringLiteral("Same")));  // the committed text: typing stays
    EXPECT_EQ(b->Text(), QStringLiteral("typing"));
    b->putValue(com::Variant(QStringLiteral("Other")));
    EXPECT_EQ(b->Text(), QStringLiteral("Other"));
    b->putValue(com::Variant(QStringLiteral("two\r\nlines")));
    EXPECT_EQ(b->Text(), QStringLiteral("two\r\nlines"));
    EXPECT_FALSE(b->IsDirty());  // read back with CR LF
    type(b, QStringLiteral("OTHER"));
    b->putValue(com::Variant(QStringLiteral("other")));
    b->textBox()->selectAll();
    QTest::keyClicks(b->textBox(), QStringLiteral("Other"));
    EXPECT_TRUE(b->IsDirty());  // letter case counts
}

TEST_F(PropertyBoxTest, TheBuilderOfALockedRowIsRaisedButNotTaken)
{
    struct Case {
        bool locked;
        QString expected;
    } cases[] = {{false, QStringLiteral("built")}, {true, QStringLiteral("kept")}};
    for (const Case& c : cases) {
        auto p = descriptor();
        p->putHasBuilder(true);
        p->putLocked(c.locked);
        PropertyBox* b = row(p, QStringLiteral("kept"));
        int raised = 0;
        com::Variant given;
        auto connection = QObject::connect(b, &PropertyBox::InvokeBuilder, [&](com::Variant* v) {
            if (++raised == 1) given = *v;
            *v = com::Variant(QStringLiteral("built"));
        });
        enter(b);
        key(b->textBox(), Qt::Key_F2);
        EXPECT_EQ(raised, 1);
        EXPECT_EQ(given, com::Variant(QStringLiteral("kept")));
        EXPECT_EQ(b->Text(), c.expected);
        // A click on the builder button does the same.
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(b->width() - 2, b->height() / 2));
        EXPECT_EQ(raised, 2);
        QObject::disconnect(connection);
        leave();
        rows->Clear();
    }
}

TEST_F(PropertyBoxTest, ShiftF2OpensTheZoomBox)
{
    int zooms = 0;
    bool readOnly = false;
    zoomAnswer = [&](frmZoom* z) {
        ++zooms;
        readOnly = z->textBox()->isReadOnly();
        z->textBox()->setPlainText(QStringLiteral("zoomed"));
        kxtest::click(z->okButton());
        return int(QDialog::Accepted);
    };
    auto limited = descriptor(QStringLiteral("L"));
    limited->putLimitToList(true);
    listOf(limited, {QStringLiteral("a")});
    PropertyBox* b = row(limited, QStringLiteral("a"));
    enter(b);
    key(b->textBox(), Qt::Key_F2, Qt::ShiftModifier);
    EXPECT_EQ(zooms, 0);
    leave();

    auto locked = descriptor(QStringLiteral("K"));
    locked->putLocked(true);
    b = row(locked, QStringLiteral("fixed"));
    enter(b);
    key(b->textBox(), Qt::Key_F2, Qt::ShiftModifier);
    EXPECT_EQ(zooms, 1);
    EXPECT_TRUE(readOnly);
    EXPECT_TRUE(written.empty());
    EXPECT_EQ(b->Text(), QStringLiteral("fixed"));
    leave();

    b = row(descriptor(QStringLiteral("Free")), QStringLiteral("short"));
    enter(b);
    key(b->textBox(), Qt::Key_F2, Qt::ShiftModifier);
    EXPECT_EQ(zooms, 2);
    EXPECT_EQ(b->Text(), QStringLiteral("zoomed"));
    ASSERT_EQ(written.size(), 1u);
    EXPECT_FALSE(b->IsDirty());
}

TEST_F(PropertyBoxTest, F1WithoutAHelpFileSaysSo)
{
    PropertyBox* b = row(descriptor());
    enter(b);
    key(b->textBox(), Qt::Key_F1);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].text, QStringLiteral("Help is not available on this item."));
    EXPECT_EQ(asked[0].style, 64);
}

// The drop-down list.

class DropDownTest : public PropertyBoxTest {
protected:
    PropertyBox* listRow(int items, bool locked = false, const QString& value = QStringLiteral("Item 2"))
    {
        auto p = descriptor();
        p->putLocked(locked);
        QStringList texts;
        for (int i = 1; i <= items; ++i) texts << QStringLiteral("Item %1").arg(i);
        listOf(p, texts);
        PropertyBox* b = row(p, value);
        enter(b);
        key(b->textBox(), Qt::Key_Down, Qt::AltModifier);
        return b;
    }
    QListWidget* list(PropertyBox* b) { return b->hWndComboList()->list(); }
    void clickItem(PropertyBox* b, int i)
    {
        QListWidget* l = list(b);
        QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, l->visualItemRect(l->item(i)).center());
    }
};

TEST_F(DropDownTest, TheListShowsAtMostEightLines)
{
    for (int n : {1, 3, 8, 12}) {
        PropertyBox* b = listRow(n);
        ASSERT_TRUE(b->droppedDown());
        frmDropDown* d = b->hWndComboList();
        EXPECT_EQ(d->height(), d->itemHeight() * std::min(8, n) + 2) << n;
        EXPECT_EQ(list(b)->currentItem() ? list(b)->currentItem()->text() : QString(),
                  n >= 2 ? QStringLiteral("Item 2") : QString());
        EXPECT_EQ(d->pos(), b->mapToGlobal(QPoint(80 + 3, b->RowHeight() - 1)));
        key(list(b), Qt::Key_Escape);
        EXPECT_FALSE(b->droppedDown());
        leave();
        rows->Clear();
    }
    kxtest::shot(host->grab().toImage(), QStringLiteral("propsheet-rows"));
}

TEST_F(DropDownTest, ClickingTheSelectedEntryKeepsTheListOpenAndEnterPicksIt)
{
    PropertyBox* b = listRow(4);
    clickItem(b, 1);
    EXPECT_TRUE(b->droppedDown());
    EXPECT_TRUE(written.empty());
    key(list(b), Qt::Key_Return);
    EXPECT_FALSE(b->droppedDown());
    EXPECT_EQ(written.size(), 1u);
    EXPECT_EQ(focused(), boxes[1]->textBox());  // moved on as Tab would
}

TEST_F(DropDownTest, AClickOnAnotherEntryWritesItAndCloses)
{
    PropertyBox* b = listRow(4);
    clickItem(b, 3);
    EXPECT_FALSE(b->droppedDown());
    EXPECT_EQ(b->Text(), QStringLiteral("Item 4"));
    ASSERT_EQ(written.size(), 2u);  // at the change of selection and at the release
    EXPECT_EQ(written[1], com::Variant(int32_t(4)));
    EXPECT_EQ(focused(), b->textBox());
}

TEST_F(DropDownTest, ArrowKeysWriteEveryValueAndEscapeKeepsThem)
{
    PropertyBox* b = listRow(4);
    key(list(b), Qt::Key_Down);
    key(list(b), Qt::Key_Down);
    ASSERT_EQ(written.size(), 2u);
    EXPECT_EQ(written[0], com::Variant(int32_t(3)));
    EXPECT_EQ(written[1], com::Variant(int32_t(4)));
    key(list(b), Qt::Key_Escape);
    EXPECT_FALSE(b->droppedDown());
    EXPECT_EQ(b->Text(), QStringLiteral("Item 4"));
    EXPECT_EQ(focused(), b->textBox());
}

TEST_F(DropDownTest, ALockedRowNeverWrites)
{
    PropertyBox* b = listRow(4, true);
    ASSERT_TRUE(b->droppedDown());
    key(list(b), Qt::Key_Down);
    clickItem(b, 0);
    key(list(b), Qt::Key_Return);
    EXPECT_FALSE(b->droppedDown());
    EXPECT_TRUE(written.empty());
    EXPECT_EQ(b->Text(), QStringLiteral("Item 2"));
}

TEST_F(DropDownTest, APressOutsideClosesWithoutWriting)
{
    PropertyBox* b = listRow(4);
    frmDropDown* d = b->hWndComboList();
    for (QPoint outside : {QPoint(-5, 5), QPoint(5, -5), QPoint(d->width() + 5, 5), QPoint(5, d->height() + 5)}) {
        if (!b->droppedDown()) key(b->textBox(), Qt::Key_Down, Qt::AltModifier);
        d = b->hWndComboList();
        QTest::mousePress(d, Qt::LeftButton, {}, outside);
        EXPECT_FALSE(b->droppedDown()) << outside.x() << "," << outside.y();
    }
    EXPECT_TRUE(written.empty());
}

TEST_F(DropDownTest, TabMovesOnWithoutWritingAndAltDownCloses)
{
    PropertyBox* b = listRow(4);
    key(list(b), Qt::Key_Down, Qt::AltModifier);
    EXPECT_FALSE(b->droppedDown());
    key(b->textBox(), Qt::Key_Down, Qt::AltModifier);
    key(list(b), Qt::Key_Tab);
    EXPECT_FALSE(b->droppedDown());
    EXPECT_TRUE(written.empty());
    EXPECT_EQ(focused(), boxes[1]->textBox());
}

TEST_F(DropDownTest, TheDropDownButtonTogglesTheList)
{
    auto p = descriptor();
    listOf(p, {QStringLiteral("a"), QStringLiteral("b")});
    PropertyBox* b = row(p, QStringLiteral("a"));
    enter(b);
    const QPoint button(b->width() - b->BuilderWidth() - 1, b->height() / 2);
    QTest::mouseClick(b, Qt::LeftButton, {}, button);
    EXPECT_TRUE(b->droppedDown());
    b->CloseUp();
    EXPECT_FALSE(b->droppedDown());
    QTest::mouseClick(b, Qt::LeftButton, Qt::ShiftModifier, button);
    EXPECT_FALSE(b->droppedDown());
}

}  // namespace
