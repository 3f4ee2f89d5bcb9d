// The unbound grid as an editor of rows: every column editable, the
// add-new row and its handler, the selected-bookmark list, Tab and the
// wrapping cell pointer, the current cell's text selection, and mouse
// positions in twips with the 18-pixel selectors.

#include <ui/UnboundGrid.h>

#include "UiTestSupport.h"

#include <ui/Metrics.h>

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// A grid over a vector of two-text rows, editing every column, with the
// add-new row; written and added rows go into the vector.
class EntryGridTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        grid.AddColumn(u"Find"_s);
        grid.AddColumn(u"Replace"_s);
        grid.setReadHandler([this](ui::GridRowBuffer& buffer, const QVariant&, int offset, int& approximate) {
            int n = 0;
            for (int r = offset - 1; r < int(data.size()) && n < buffer.RowCount; ++r, ++n) {
                buffer.setBookmark(n, r);
                buffer.setValue(n, 0, data[size_t(r)].first);
                buffer.setValue(n, 1, data[size_t(r)].second);
            }
            buffer.RowCount = n;
            approximate = offset;
        });
        grid.setWriteHandler([this](ui::GridRowBuffer& buffer, const QVariant& at) {
            writes.push_back({at.toInt(), buffer.Value(0, 0), buffer.Value(0, 1)});
            auto& row = data[size_t(at.toInt())];
            if (buffer.Value(0, 0).isValid()) row.first = buffer.Value(0, 0).toString();
            if (buffer.Value(0, 1).isValid()) row.second = buffer.Value(0, 1).toString();
        });
        grid.setAddHandler([this](ui::GridRowBuffer& buffer, QVariant& added) {
            data.emplace_back(buffer.Value(0, 0).toString(), buffer.Value(0, 1).toString());
            added = int(data.size()) - 1;
        });
        QObject::connect(&grid, &ui::UnboundGrid::OnAddNew, &grid, [this] { ++addNews; });
        grid.setAllowUpdate(true);
        grid.setEditAllColumns(true);
        grid.setAllowAddNew(true);
        grid.setApproximateCount(int(data.size()));
        grid.resize(300, 200);
        grid.show();
        QApplication::processEvents();
    }
    void key(int k, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = {})
    {
        QWidget* to = grid.cellEditor() ? static_cast<QWidget*>(grid.cellEditor()) : static_cast<QWidget*>(&grid);
        QKeyEvent press(QEvent::KeyPress, k, mods, text);
        QApplication::sendEvent(to, &press);
    }
    std::pair<int, int> cell() const
    {
        const QModelIndex i = grid.currentIndex();
        return {i.row(), i.column()};
    }

    struct Write {
        int at;
        QVariant find, replace;
    };
    std::vector<std::pair<QString, QString>> data = {{u"a"_s, u"1"_s}, {u"b"_s, u"2"_s}, {u"c"_s, u"3"_s}};
    std::vector<Write> writes;
    int addNews = 0;
    struct App {
        App() { kxtest::app(); }
    } application;  // before the grid
    ui::UnboundGrid grid;
};

TEST_F(EntryGridTest, TheAddNewRowFollowsTheRowsWithoutABookmark)
{
    EXPECT_EQ(grid.model()->rowCount(), 4);
    EXPECT_TRUE(grid.RowBookmark(3).isNull());
    EXPECT_EQ(grid.RowBookmark(2).i4Val(), 2);
    grid.setAddNewRowCurrent();
    EXPECT_TRUE(grid.isAddNewRowCurrent());
    EXPECT_TRUE(grid.Bookmark().isNull());
    EXPECT_EQ(grid.CellText(), QString());

    // Typing starts a new row (once); leaving the row adds it.
    key(Qt::Key_X, Qt::NoModifier, u"x"_s);
    key(Qt::Key_Y, Qt::NoModifier, u"y"_s);
    EXPECT_EQ(addNews, 1);
    EXPECT_EQ(data.size(), 3u);
    grid.setBookmark(com::Variant::i4(0));
    ASSERT_EQ(data.size(), 4u);
    EXPECT_EQ(data.back(), std::make_pair(u"xy"_s, QString()));
    EXPECT_EQ(grid.approximateCount(), 4);
    EXPECT_EQ(grid.model()->rowCount(), 5);
    EXPECT_FALSE(grid.DataChanged());
}

TEST_F(EntryGridTest, AnEditHoldsOnlyTheChangedColumnsAndIsWrittenWhenTheRowIsLeft)
{
    grid.setBookmark(com::Variant::i4(1));
    grid.setCol(1);
    grid.setFocus();
    key(Qt::Key_9, Qt::NoModifier, u"9"_s);
    ASSERT_TRUE(grid.cellEditor());
    grid.cellEditor()->setFocus();  // as the user's typing leaves it
    EXPECT_TRUE(grid.DataChanged());
    EXPECT_EQ(grid.CellText(), u"9"_s) << "typing into a closed cell replaces its text";
    EXPECT_TRUE(writes.empty());
    key(Qt::Key_Down);
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0].at, 1);
    EXPECT_FALSE(writes[0].find.isValid()) << "the unchanged column comes empty";
    EXPECT_EQ(writes[0].replace.toString(), u"9"_s);
    EXPECT_EQ(data[1], std::make_pair(u"b"_s, u"9"_s));
    EXPECT_EQ(cell(), std::make_pair(2, 1));
}

TEST_F(EntryGridTest, TabAndTheWrappingCellPointerGoOnToTheNextRow)
{
    struct Case {
        const char* what;
        int tabAction;
        bool wrap;
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        std::pair<int, int> from, to;
    };
    const Case cases[] = {
        {"Tab, action 2, in the row", 2, false, Qt::Key_Tab, Qt::NoModifier, {0, 0}, {0, 1}},
        {"Tab, action 2, at the row's end", 2, false, Qt::Key_Tab, Qt::NoModifier, {0, 1}, {1, 0}},
        {"Shift+Tab at the row's start", 2, false, Qt::Key_Backtab, Qt::ShiftModifier, {1, 0}, {0, 1}},
        {"Right, wrapping", 0, true, Qt::Key_Right, Qt::NoModifier, {1, 1}, {2, 0}},
        {"Right, not wrapping", 0, false, Qt::Key_Right, Qt::NoModifier, {1, 1}, {1, 1}},
        {"Left, wrapping", 0, true, Qt::Key_Left, Qt::NoModifier, {2, 0}, {1, 1}},
        {"Right into the add-new row", 0, true, Qt::Key_Right, Qt::NoModifier, {2, 1}, {3, 0}},
    };
    for (const Case& c : cases) {
        grid.setTabAction(c.tabAction);
        grid.setWrapCellPointer(c.wrap);
        grid.setCurrentIndex(grid.model()->index(c.from.first, c.from.second));
        key(c.key, c.mods);
        EXPECT_EQ(cell(), c.to) << c.what;
    }
}

TEST_F(EntryGridTest, TheCellsTextSelection)
{
    grid.setBookmark(com::Variant::i4(0));
    grid.setCol(0);
    data[0].first = u"hello"_s;
    grid.ReBind();
    grid.setBookmark(com::Variant::i4(0));
    EXPECT_EQ(grid.SelLength(), 0);
    EXPECT_EQ(grid.cellEditor(), nullptr) << "the box opens on demand";
    grid.setSelStart(1);
    grid.setSelLength(3);
    ASSERT_TRUE(grid.cellEditor());
    EXPECT_EQ(grid.SelText(), u"ell"_s);
    EXPECT_EQ(grid.SelStart(), 1);
    grid.setSelText(u"ipp"_s);
    EXPECT_EQ(grid.CellText(), u"hippo"_s);
    EXPECT_TRUE(grid.DataChanged());
    EXPECT_TRUE(grid.Update());
    EXPECT_EQ(data[0].first, u"hippo"_s);
    EXPECT_EQ(grid.CellText(), u"hippo"_s) << "the box shows the stored text";
    grid.setSelStart(1);
    grid.setSelLength(99);
    EXPECT_EQ(grid.SelLength(), 4) << "a length is cut at the text's end";
    // Another cell closes the box: no selection there.
    grid.setCol(1);
    EXPECT_EQ(grid.SelLength(), 0);
    EXPECT_EQ(grid.cellEditor(), nullptr);
}

TEST_F(EntryGridTest, TheSelectedBookmarksKeepTheirOrder)
{
    for (int b : {2, 0, 1, 0}) grid.AddSelBookmark(b);
    EXPECT_EQ(grid.SelBookmarks(), (std::vector<int>{2, 0, 1}));
    grid.RemoveSelBookmark(0);
    EXPECT_EQ(grid.SelBookmarks(), (std::vector<int>{2, 1}));
    EXPECT_TRUE(grid.IsSelBookmark(1));
    EXPECT_EQ(grid.model()->index(1, 0).data(Qt::BackgroundRole).value<QColor>(),
              grid.palette().color(QPalette::Highlight));
    grid.setBookmark(com::Variant::i4(2));
    key(Qt::Key_Q, Qt::NoModifier, u"q"_s);
    EXPECT_EQ(grid.SelBookmarks(), (std::vector<int>{2, 1})) << "editing keeps the selection";
    grid.ClearSelBookmarks();
    EXPECT_TRUE(grid.SelBookmarks().empty());
}

TEST_F(EntryGridTest, MousePositionsAreTwipsFromTheGridsTopLeft)
{
    grid.setTwipsMouse(true);
    EXPECT_EQ(grid.verticalHeader()->width(), 18);
    std::vector<QPoint> downs;
    QObject::connect(&grid, &ui::UnboundGrid::MouseDown, &grid, [&](int* button, int, int x, int y) {
        downs.push_back({x, y});
        *button = 0;
    });
    const int top = grid.horizontalHeader()->height();
    const QRect row1 = grid.visualRect(grid.model()->index(1, 0));
    auto press = [](QWidget* w, QPoint at) {
        QMouseEvent e(QEvent::MouseButtonPress, QPointF(at), QPointF(w->mapToGlobal(at)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    };
    press(grid.verticalHeader()->viewport(), {5, row1.center().y()});
    press(grid.viewport(), {10, row1.center().y()});
    ASSERT_EQ(downs.size(), 2u);
    const double tx = ui::TwipsPerPixelX(), ty = ui::TwipsPerPixelY();
    EXPECT_EQ(downs[0], QPoint(int(std::lround(5 * tx)), int(std::lround((row1.center().y() + top) * ty))));
    EXPECT_EQ(downs[1].x(), int(std::lround((10 + grid.frameWidth() + 18) * tx)));
    EXPECT_GT(downs[1].x(), 18 * tx) << "a cell lies right of the selector zone";
    EXPECT_EQ(grid.RowAtTwips(downs[0].y()), 1);
    EXPECT_EQ(grid.RowAtTwips(int(std::lround((top - 1) * ty))), -1) << "the headings are no row";
}

}  // namespace

namespace {

// The warnings Qt writes while the object lives.
struct CapturedWarnings {
    CapturedWarnings() { previous = qInstallMessageHandler(&CapturedWarnings::handler); }
    ~CapturedWarnings() { qInstallMessageHandler(previous); }
    static void handler(QtMsgType, const QMessageLogContext&, const QString& text) { seen() << text; }
    static QStringList& seen()
    {
        static QStringList all;
        return all;
    }
    QtMessageHandler previous = nullptr;
};

}  // namespace

// Editing the rows as a user does (typing, Tab, Enter, F2, Escape, a double
// click, a click elsewhere, another window taking the focus) leaves the view
// no editor it does not know.
TEST_F(EntryGridTest, EditingLeavesTheViewNoEditorOfItsOwnToClose)
{
    CapturedWarnings captured;
    CapturedWarnings::seen().clear();
    grid.setFocus();
    grid.setBookmark(com::Variant::i4(0));
    grid.setCol(0);
    key(Qt::Key_Q, Qt::NoModifier, u"q"_s);
    key(Qt::Key_Tab);
    key(Qt::Key_W, Qt::NoModifier, u"w"_s);
    key(Qt::Key_Return);
    key(Qt::Key_F2);
    key(Qt::Key_E, Qt::NoModifier, u"e"_s);
    key(Qt::Key_Escape);
    const QPoint second = grid.visualRect(grid.model()->index(1, 1)).center();
    QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, second);
    key(Qt::Key_R, Qt::NoModifier, u"r"_s);
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.visualRect(grid.model()->index(2, 0)).center());
    key(Qt::Key_T, Qt::NoModifier, u"t"_s);
    QLineEdit elsewhere;
    elsewhere.show();
    elsewhere.setFocus();
    QApplication::processEvents();
    grid.CancelEdit();
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(CapturedWarnings::seen().filter(u"closeEditor"_s).isEmpty())
        << CapturedWarnings::seen().join(u'\n').toStdString();
}
