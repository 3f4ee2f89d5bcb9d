// The unbound grid: blocks read on demand through the read handler, only
// the rows on screen kept, cell looks and dividers.

#include <ui/Metrics.h>
#include <ui/UnboundGrid.h>

#include "UiTestSupport.h"

#include <QHeaderView>
#include <QScrollBar>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

struct Read {
    int capacity, offset;
    bool startNull;
};

// A source of `rows` rows ("r<n>c<m>"), recording every read.
struct Source {
    int rows;
    std::vector<Read> reads;
    ui::GridReadHandler handler()
    {
        return [this](ui::GridRowBuffer& buffer, const QVariant& start, int offset, int& approximate) {
            reads.push_back({buffer.RowCount, offset, start.isNull()});
            int n = 0;
            for (int r = offset - 1; r < rows && n < buffer.RowCount; ++r, ++n) {
                buffer.setBookmark(n, r);
                for (int c = 0; c < buffer.ColumnCount; ++c) buffer.setValue(n, c, u"r%1c%2"_s.arg(r).arg(c));
            }
            buffer.RowCount = n;
            approximate = offset - 1;
        };
    }
};

}  // namespace

TEST(UnboundGrid, RowsAreReadInBlocksOfTheBufferAndAShortBlockEndsTheData)
{
    kxtest::app();
    ui::UnboundGrid grid;
    grid.AddColumn(u"Fruit"_s);
    grid.AddColumn(u"Other"_s);
    grid.resize(300, 60);  // fewer rows on screen than the buffer holds
    Source source{4, {}};
    grid.setReadHandler(source.handler());
    grid.setApproximateCount(12);

    EXPECT_EQ(grid.cellText(0, 1), u"r0c1"_s);
    EXPECT_EQ(grid.cellText(3, 0), u"r3c0"_s);
    EXPECT_EQ(grid.cellText(7, 0), QString());  // past the data: blank, not asked again
    ASSERT_EQ(source.reads.size(), 1u);
    EXPECT_EQ(source.reads[0].capacity, 10);
    EXPECT_EQ(source.reads[0].offset, 1);
    EXPECT_TRUE(source.reads[0].startNull);
    EXPECT_EQ(grid.heldRows(), 4);

    EXPECT_EQ(grid.cellText(11, 0), QString());  // beyond the first block: a second read
    ASSERT_EQ(source.reads.size(), 2u);
    EXPECT_EQ(source.reads[1].offset, 12);

    grid.Refresh();
    EXPECT_EQ(grid.heldRows(), 0);
    EXPECT_EQ(grid.cellText(2, 0), u"r2c0"_s);
    EXPECT_EQ(source.reads.size(), 3u);
}

TEST(UnboundGrid, ScrollingKeepsOnlyTheRowsOnScreen)
{
    kxtest::app();
    ui::UnboundGrid grid;
    grid.AddColumn(u"A"_s);
    grid.resize(200, 150);
    Source source{1000, {}};
    grid.setReadHandler(source.handler());
    grid.setApproximateCount(1000);
    grid.show();
    QApplication::processEvents();
    for (int step = 0; step < 5; ++step) {
        grid.verticalScrollBar()->setValue(grid.verticalScrollBar()->value() + 150);
        QApplication::processEvents();
    }
    grid.verticalScrollBar()->setValue(grid.verticalScrollBar()->maximum());
    QApplication::processEvents();
    const int onScreen = grid.viewport()->height() / grid.verticalHeader()->defaultSectionSize() + 2;
    EXPECT_GT(grid.heldRows(), 0);
    EXPECT_LE(grid.heldRows(), std::max(onScreen, grid.bufferRows()) * 2);
    EXPECT_EQ(grid.cellText(999, 0), u"r999c0"_s);
}

TEST(UnboundGrid, CellLooksDividersAndTheDisplayOnlyMode)
{
    kxtest::app();
    ui::UnboundGrid grid;
    grid.AddColumn(u"A"_s);
    Source source{2, {}};
    grid.setReadHandler(source.handler());
    grid.setApproximateCount(2);
    grid.setStyleHandler([](int bookmark, int, ui::GridCellStyle& style) {
        style.foreColor = bookmark == 0 ? QColor(0, 0, 0) : QColor(255, 0, 0);
        style.backColor = QColor(255, 255, 255);
    });
    const QModelIndex second = grid.model()->index(1, 0);
    EXPECT_EQ(second.data(Qt::ForegroundRole).value<QColor>(), QColor(255, 0, 0));
    EXPECT_EQ(second.data(Qt::BackgroundRole).value<QColor>(), QColor(255, 255, 255));

    const std::pair<int, QColor> dividers[] = {
        {0, QColor()}, {1, QColor(0, 0, 0)}, {2, QColor(128, 128, 128)}, {6, QColor(192, 192, 192)}};
    for (const auto& [style, colour] : dividers) EXPECT_EQ(ui::UnboundGrid::dividerColor(style), colour) << style;

    EXPECT_TRUE(second.flags() & Qt::ItemIsSelectable);
    grid.setDisplayOnly(true);
    EXPECT_FALSE(second.flags() & Qt::ItemIsSelectable);
    EXPECT_EQ(grid.focusPolicy(), Qt::NoFocus);
    grid.setRecordSelectors(false);
    EXPECT_FALSE(grid.recordSelectors());

    grid.setRowHeightTwips(450);
    EXPECT_EQ(grid.verticalHeader()->defaultSectionSize(), qRound(450 / ui::TwipsPerPixelY()));
}

TEST(UnboundGrid, AFailingReadShowsBlankRows)
{
    kxtest::app();
    ui::UnboundGrid grid;
    grid.AddColumn(u"A"_s);
    grid.setReadHandler([](ui::GridRowBuffer&, const QVariant&, int, int&) { throw std::runtime_error("gone"); });
    grid.setApproximateCount(3);
    EXPECT_EQ(grid.cellText(0, 0), QString());
    EXPECT_EQ(grid.heldRows(), 0);
}
