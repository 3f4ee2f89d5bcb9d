// The unbound grid as a results list: the current row and its bookmark,
// rows under positions, the pending edit and its commit, row looks and the
// highlighted row, merging, column selection, the value-list combo, tips,
// and handlers withholding keys and buttons.

#include <ui/UnboundGrid.h>

#include "UiTestSupport.h"

#include <com/Error.h>
#include <com/VbErrors.h>

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// A grid of `rows` rows of two columns ("r<n>" and the text of `second`),
// shown offscreen; every read is counted.
class GridTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        grid.AddColumn(u"Site"_s);
        grid.AddColumn(u"Value"_s);
        grid.setReadHandler([this](ui::GridRowBuffer& buffer, const QVariant&, int offset, int& approximate) {
            ++reads;
            int n = 0;
            for (int r = offset - 1; r < rows && n < buffer.RowCount; ++r, ++n) {
                buffer.setBookmark(n, r);
                buffer.setValue(n, 0, u"r%1"_s.arg(r));
                buffer.setValue(n, 1, second ? second(r) : u"v%1"_s.arg(r));
            }
            buffer.RowCount = n;
            approximate = offset - 1;
        });
        grid.setApproximateCount(rows);
        grid.resize(300, 200);
        grid.show();
        QApplication::processEvents();
    }
    QModelIndex at(int row, int column) const { return grid.model()->index(row, column); }
    QString shown(int row, int column) const { return at(row, column).data(Qt::DisplayRole).toString(); }
    QPoint centre(int row, int column) const { return grid.visualRect(at(row, column)).center(); }

    int rows = 100;
    int reads = 0;
    std::function<QString(int)> second;
    struct App {
        App() { kxtest::app(); }
    } application;  // before the grid
    ui::UnboundGrid grid;
};

TEST_F(GridTest, ABookmarkOutsideTheRowsRaises6149AndTheFirstRowIgnoresIt)
{
    grid.setBookmark(com::Variant::i4(7));
    EXPECT_EQ(grid.Bookmark().i4Val(), 7);
    for (int bad : {-1, 100, 250}) {
        SCOPED_TRACE(bad);
        try {
            grid.setBookmark(com::Variant::i4(bad));
            ADD_FAILURE() << "no error";
        } catch (const com::Error& e) {
            EXPECT_EQ(e.number(), com::vbErrorHResult(6149));
        }
        EXPECT_EQ(grid.Bookmark().i4Val(), 7) << "the current row stays";
        grid.setFirstRow(com::Variant::i4(bad));
        EXPECT_EQ(grid.FirstRow().i4Val(), 0);
    }
    grid.setBookmark(com::Variant::null());
    EXPECT_TRUE(grid.Bookmark().isNull());
}

TEST_F(GridTest, TheFirstRowAndTheRowsAndColumnsUnderPositions)
{
    grid.setFirstRow(com::Variant::i4(40));
    QApplication::processEvents();
    EXPECT_EQ(grid.FirstRow().i4Val(), 40);
    const int height = grid.verticalHeader()->defaultSectionSize();
    EXPECT_EQ(grid.VisibleRows(), (grid.viewport()->height() + height - 1) / height);
    EXPECT_EQ(grid.RowBookmark(0).i4Val(), 40);
    EXPECT_EQ(grid.RowBookmark(3).i4Val(), 43);
    EXPECT_EQ(grid.RowContaining(height * 2 + 1), 2);
    EXPECT_EQ(grid.RowContaining(-5), -1);
    EXPECT_EQ(grid.ColContaining(grid.columnViewportPosition(1) + 3), 1);
    grid.setFirstRow(com::Variant::i4(99));  // the last rows: scrolled as far as it goes
    QApplication::processEvents();
    EXPECT_TRUE(grid.RowBookmark(grid.VisibleRows() + 5).isNull());
}

TEST_F(GridTest, CommitRunsTheWriteHandlerAndARefusalKeepsTheEdit)
{
    grid.setEditableColumn(1);
    grid.setAllowUpdate(true);
    std::vector<std::pair<int, QString>> written;
    bool refuse = true;
    grid.setWriteHandler([&](ui::GridRowBuffer& buffer, const QVariant& location) {
        written.emplace_back(location.toInt(), buffer.Value(0, 1).toString());
        EXPECT_EQ(buffer.Bookmark(0).toInt(), location.toInt());
        EXPECT_EQ(buffer.Value(0, 0).toString(), u"r%1"_s.arg(location.toInt()));
        if (refuse) buffer.RowCount = 0;
    });
    grid.setBookmark(com::Variant::i4(5));
    grid.setCol(0);
    grid.setCellText(u"not here"_s);  // only the editable column takes an edit
    EXPECT_FALSE(grid.DataChanged());
    grid.setCol(1);
    grid.setCellText(u"typed"_s);
    EXPECT_EQ(shown(5, 1), u"typed"_s);

    EXPECT_FALSE(grid.Update());
    EXPECT_TRUE(grid.DataChanged());
    EXPECT_EQ(grid.CellText(), u"typed"_s);

    refuse = false;
    second = [](int r) { return r == 5 ? u"stored"_s : u"v%1"_s.arg(r); };
    EXPECT_TRUE(grid.Update());
    EXPECT_FALSE(grid.DataChanged());
    EXPECT_EQ(shown(5, 1), u"stored"_s) << "the row is read again";
    EXPECT_EQ(written, (std::vector<std::pair<int, QString>>{{5, u"typed"_s}, {5, u"typed"_s}}));
    EXPECT_TRUE(grid.Update()) << "nothing pending: nothing to write";
    EXPECT_EQ(written.size(), 2u);

    grid.setCellText(u"dropped"_s);
    grid.CancelEdit();
    EXPECT_FALSE(grid.DataChanged());
    EXPECT_EQ(shown(5, 1), u"stored"_s);
}

TEST_F(GridTest, RowLooksCellLooksAndTheHighlightedRow)
{
    grid.setRowStyleHandler([](int bookmark, ui::GridCellStyle& style) {
        if (bookmark == 2) style.backColor = QColor(0, 0, 128);
    });
    grid.setStyleHandler([](int, int column, ui::GridCellStyle& style) { style.bold = column == 1; });
    grid.setHighlightRowBack(QColor(255, 255, 0));
    struct Case {
        int current, row, column;
        QColor back;
        bool bold;
    };
    const Case cases[] = {
        {1, 1, 0, QColor(255, 255, 0), false},  // the current row takes the highlight
        {1, 0, 0, QColor(), false},
        {2, 2, 1, QColor(0, 0, 128), true},  // the row's own colour wins
        {1, 3, 1, QColor(), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row * 10 + c.column);
        grid.setBookmark(com::Variant::i4(c.current));
        EXPECT_EQ(at(c.row, c.column).data(Qt::BackgroundRole).value<QColor>(), c.back);
        EXPECT_EQ(at(c.row, c.column).data(Qt::FontRole).value<QFont>().bold(), c.bold);
    }
}

TEST_F(GridTest, AMergedColumnShowsARunOnceOnlyAtDisplayPositionZero)
{
    second = [](int r) { return r < 3 ? u"same"_s : u"line one\r\nline two"_s; };
    grid.Refresh();
    EXPECT_EQ(shown(1, 1), u"same"_s);
    grid.setMerge(1, true);
    EXPECT_EQ(shown(1, 1), u"same"_s) << "not at display position 0";
    grid.horizontalHeader()->moveSection(1, 0);
    EXPECT_EQ(grid.DisplayPosition(1), 0);
    EXPECT_EQ(grid.ColumnAtDisplayPosition(1), 0);
    EXPECT_EQ(shown(0, 1), u"same"_s);
    EXPECT_EQ(shown(1, 1), QString());
    EXPECT_EQ(shown(2, 1), QString());
    EXPECT_EQ(shown(3, 1), u"line one ..."_s);
    EXPECT_EQ(shown(4, 1), QString());
    EXPECT_EQ(at(4, 1).data(Qt::EditRole).toString(), u"line one\r\nline two"_s);
    grid.setMerge(1, false);
    EXPECT_EQ(shown(1, 1), u"same"_s);
}

TEST_F(GridTest, AReBindReadsEveryRowAgainAndKeepsTheColumnLayout)
{
    grid.horizontalHeader()->moveSection(1, 0);
    grid.SetColumnWidth(0, 2000);
    grid.setBookmark(com::Variant::i4(3));
    grid.setCol(1);
    EXPECT_EQ(shown(3, 0), u"r3"_s);
    const int before = reads;
    second = [](int r) { return u"new%1"_s.arg(r); };
    grid.ReBind();
    EXPECT_EQ(shown(3, 1), u"new3"_s);
    EXPECT_GT(reads, before);
    EXPECT_EQ(grid.DisplayPosition(1), 0);
    EXPECT_EQ(grid.ColumnWidth(0), 2000);
    EXPECT_EQ(grid.Col(), 1);
}

TEST_F(GridTest, HandlersWithholdAKeyOrAButtonByZeroingIt)
{
    grid.setBookmark(com::Variant::i4(4));
    bool withhold = true;
    QObject::connect(&grid, &ui::UnboundGrid::KeyDown, [&](int* code, int*) {
        if (withhold && *code == 0x28) *code = 0;
    });
    QTest::keyClick(&grid, Qt::Key_Down);
    EXPECT_EQ(grid.Bookmark().i4Val(), 4);
    withhold = false;
    QTest::keyClick(&grid, Qt::Key_Down);
    EXPECT_EQ(grid.Bookmark().i4Val(), 5);

    std::vector<std::tuple<int, int, int>> downs;  // button, x, y
    withhold = true;
    QObject::connect(&grid, &ui::UnboundGrid::MouseDown, [&](int* button, int, int x, int y) {
        downs.emplace_back(*button, x, y);
        if (withhold) *button = 0;
    });
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, centre(8, 1));
    EXPECT_EQ(grid.Bookmark().i4Val(), 5);
    withhold = false;
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, centre(8, 1));
    EXPECT_EQ(grid.Bookmark().i4Val(), 8);
    // A press on a record selector: left of the cells, and the row goes current.
    const int y = centre(2, 0).y();
    QTest::mouseClick(grid.verticalHeader()->viewport(), Qt::RightButton, {}, QPoint(3, y));
    ASSERT_EQ(downs.size(), 3u);
    EXPECT_EQ(std::get<0>(downs[0]), 1);
    EXPECT_EQ(std::get<1>(downs[1]), centre(8, 1).x());
    EXPECT_EQ(std::get<0>(downs[2]), 2);
    EXPECT_LT(std::get<1>(downs[2]), 0);
    EXPECT_EQ(std::get<2>(downs[2]), y);
    EXPECT_EQ(grid.Bookmark().i4Val(), 2);
}

TEST_F(GridTest, HeadingsSelectARunOfColumnsByDisplayPosition)
{
    grid.AddColumn(u"Third"_s);
    EXPECT_EQ(grid.SelStartCol(), -1);
    int changes = 0;
    QObject::connect(&grid, &ui::UnboundGrid::SelChange, [&] { ++changes; });
    QHeaderView* head = grid.horizontalHeader();
    head->moveSection(2, 0);  // Third, Site, Value
    const auto press = [&](int logical, Qt::KeyboardModifiers modifiers) {
        const QPoint p(head->sectionViewportPosition(logical) + 4, head->height() / 2);
        QTest::mouseClick(head->viewport(), Qt::LeftButton, modifiers, p);
    };
    press(0, {});
    EXPECT_EQ(grid.SelStartCol(), 1);
    EXPECT_EQ(grid.SelEndCol(), 1);
    press(2, Qt::ShiftModifier);
    EXPECT_EQ(grid.SelStartCol(), 0);
    EXPECT_EQ(grid.SelEndCol(), 1);
    EXPECT_EQ(changes, 2);
    grid.ClearSelCols();
    EXPECT_EQ(grid.SelStartCol(), -1);
}

TEST_F(GridTest, TheValueListShowsAtMostTenEntriesAndAChoiceBecomesTheEdit)
{
    grid.setEditableColumn(1);
    grid.setAllowUpdate(true);
    QStringList names;
    for (int i = 0; i < 15; ++i) names << u"tst%1"_s.arg(i);
    grid.setValueList(1, names.mid(0, 3));
    EXPECT_EQ(grid.ValueListVisibleRows(), 3);
    grid.setValueList(1, names);
    EXPECT_EQ(grid.ValueListVisibleRows(), 10);
    int chosen = 0;
    QObject::connect(&grid, &ui::UnboundGrid::ComboSelect, [&] { ++chosen; });
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, centre(6, 1));
    auto* combo = grid.findChild<QComboBox*>(u"gridValueList"_s);
    ASSERT_TRUE(combo);
    EXPECT_EQ(combo->count(), 15);
    EXPECT_EQ(combo->maxVisibleItems(), 10);
    combo->setCurrentIndex(12);  // the user's choice
    emit combo->activated(12);
    EXPECT_EQ(chosen, 1);
    EXPECT_TRUE(grid.DataChanged());
    EXPECT_EQ(grid.CellText(), u"tst12"_s);
    EXPECT_EQ(grid.Bookmark().i4Val(), 6);
}

TEST_F(GridTest, TipsComeFromTheHandlerOnceThePointerRests)
{
    std::vector<std::pair<int, int>> asked;
    grid.setTipHandler([&](int column, int visibleRow) {
        asked.emplace_back(column, visibleRow);
        return column == 1 ? u"Type=String"_s : QString();
    });
    grid.setFirstRow(com::Variant::i4(10));
    QApplication::processEvents();
    EXPECT_EQ(grid.tipAt(centre(12, 1)), u"Type=String"_s);
    EXPECT_EQ(grid.tipAt(centre(12, 0)), QString());
    EXPECT_EQ(asked, (std::vector<std::pair<int, int>>{{1, 2}, {0, 2}}));
    // The pointer's rest arms the tip's timer; Qt's own sooner tip is not used.
    QTest::mouseMove(grid.viewport(), centre(12, 1));
    auto* timer = grid.findChild<QTimer*>(u"tipTimer"_s);
    ASSERT_TRUE(timer);
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(timer->interval(), 1000);
    QHelpEvent early(QEvent::ToolTip, centre(12, 1), grid.viewport()->mapToGlobal(centre(12, 1)));
    QApplication::sendEvent(grid.viewport(), &early);
    EXPECT_EQ(asked.size(), 2u);
}

}  // namespace
