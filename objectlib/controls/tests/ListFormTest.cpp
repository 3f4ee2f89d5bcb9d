// List-view keys, column fitting and row heights; form metrics.

#include "ControlsTestSupport.h"

#include <controls/CommandButton.h>
#include <controls/zkform.h>
#include <controls/zklistview.h>

#include <ui/Drawing.h>
#include <ui/Metrics.h>

#include <QHeaderView>
#include <QImage>

using namespace kxlib;

namespace {

class Lists : public kxtest::ControlTest {
protected:
    // A shown list whose Width less 6 pixels is `inner` twips.
    ui::ListView* list(std::vector<double> widths, int rows = 0, int heightPx = 300, double inner = 6000)
    {
        window = std::make_unique<QWidget>();
        auto* l = new ui::ListView(window.get());
        for (size_t i = 0; i < widths.size(); ++i) l->AddColumn(QStringLiteral("C%1").arg(i), widths[i]);
        for (int r = 0; r < rows; ++r) l->AddItem(QStringLiteral("K%1").arg(r), {QStringLiteral("row %1").arg(r)});
        l->resize(int(std::lround(inner / 15)) + 6, heightPx);
        window->show();
        return l;
    }
    std::vector<double> widths(ui::ListView* l)
    {
        std::vector<double> out;
        for (int c = 1; c <= l->ColumnCount(); ++c) out.push_back(l->ColumnWidth(c));
        return out;
    }
    std::unique_ptr<QWidget> window;
};

TEST_F(Lists, KeysStartWithKAndDecodeBack)
{
    for (const QString& text : {QString(), QStringLiteral("123"), QStringLiteral("Section 1"), QStringLiteral("K")}) {
        const QString key = zklistview::lvwEncodeKey(text);
        EXPECT_TRUE(key.startsWith(u'K'));
        EXPECT_EQ(zklistview::lvwDecodeKey(key), text);
    }
    EXPECT_EQ(zklistview::lvwEncodeKey(QString()), QStringLiteral("K"));
    EXPECT_EQ(zklistview::lvwDecodeKey(QString()), QString());
}

TEST_F(Lists, ScalableColumnsShareTheWidthInProportion)
{
    ASSERT_DOUBLE_EQ(ui::TwipsPerPixelX(), 15.0);
    auto* l = list({1000, 2000, 1000});
    zklistview::lvwFitColumns(l, 0);
    EXPECT_EQ(widths(l), (std::vector<double>{1500, 3000, 1500}));
}

TEST_F(Lists, FixedColumnsKeepTheirWidthAndAreTakenByDisplayPosition)
{
    auto* l = list({1000, 2000, 1000});
    // The user drags the last column to the front: it becomes the fixed one.
    l->header()->moveSection(2, 0);
    ASSERT_EQ(l->Position(3), 1);
    zklistview::lvwFitColumns(l, 1);
    // 6000 - 1000 left for columns 1 and 2 (3000 together).
    const auto w = widths(l);
    EXPECT_DOUBLE_EQ(w[2], 1000);
    EXPECT_NEAR(w[0], 5000.0 / 3, 0.01);
    EXPECT_NEAR(w[1], 10000.0 / 3, 0.01);
}

TEST_F(Lists, NothingChangesWhenTheRatioIsOneOrNoRoomIsLeft)
{
    const struct {
        const char* what;
        std::vector<double> in;
        int fixed;
    } cases[] = {
        {"ratio within 1e-5 of one", {3000, 2999.99}, 0},
        {"fixed columns wider than the list", {7000, 500}, 1},
        {"scalable columns of width 0", {6000, 0}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto* l = list(c.in);
        zklistview::lvwFitColumns(l, c.fixed);
        const auto w = widths(l);
        for (size_t i = 0; i < w.size(); ++i) EXPECT_NEAR(w[i], c.in[i], 0.001);
    }
    auto* empty = list({});
    zklistview::lvwFitColumns(empty, 0);  // no columns: nothing to do
    EXPECT_EQ(empty->ColumnCount(), 0);
    EXPECT_THROW(zklistview::lvwFitColumns(list({1000}), 2), com::Error);
}

TEST_F(Lists, OverflowingRowsLeaveRoomForTheScrollBar)
{
    const double bar = ui::GetSystemMetrics(ui::SM_CXVSCROLL) * 15.0;
    auto* l = list({1000, 1000}, 50, 80);
    zklistview::lvwFitColumns(l, 0);
    const auto w = widths(l);
    EXPECT_NEAR(w[0] + w[1], 6000 - bar, 0.01);
    // One row never counts as overflowing.
    auto* one = list({1000, 1000}, 1, 10);
    zklistview::lvwFitColumns(one, 0);
    EXPECT_NEAR(widths(one)[0] + widths(one)[1], 6000, 0.01);
}

TEST_F(Lists, RequiredHeightOfAnEmptyListUsesABlankRowAndRemovesIt)
{
    auto* l = list({1000});
    const double h = std::nearbyint(l->ItemHeight());
    EXPECT_EQ(l->ItemCount(), 0);
    EXPECT_EQ(zklistview::lvwRequiredHeight(l, 0), int32_t(6 * 15 + h + 3 * 15));
    EXPECT_EQ(l->ItemCount(), 0);
    l->setHideColumnHeaders(true);
    EXPECT_EQ(zklistview::lvwRequiredHeight(l, 4), int32_t(4 * h + 6 * 15));
}

TEST_F(Lists, TheIdealButtonWidthIsTheWidestCaptionPlusTwoEmsAtLeastEightEms)
{
    QWidget form;
    auto twips = [&](const QString& t) { return int32_t(std::lround(ui::textWidth(form.font(), t) * 15.0)); };
    EXPECT_EQ(zkform::GetIdealButtonWidth(&form), twips(QStringLiteral("MMMMMMMM")));
    auto* b = new CommandButton(&form);
    b->setCaption(QStringLiteral("OK"));
    EXPECT_EQ(zkform::GetIdealButtonWidth(&form), twips(QStringLiteral("MMMMMMMM")));
    const QString longCaption = QStringLiteral("Set As &Default and a good deal more");
    b->setCaption(longCaption);
    EXPECT_EQ(zkform::GetIdealButtonWidth(&form), 2 * twips(QStringLiteral("M")) + twips(longCaption));
}

TEST_F(Lists, TextBoxHeightAndTextWidths)
{
    QWidget form;
    EXPECT_EQ(zkform::GetTextBoxHeight(&form), int32_t(7 * 15 + ui::textHeight(form.font()) * 15));
    EXPECT_EQ(zkform::GetTextWidth(QFont(), nullptr, QStringLiteral("0123456789")), 1440);
    QImage surface(100, 100, QImage::Format_RGB32);
    surface.setDotsPerMeterX(int(std::lround(96 / 0.0254)));
    const QFont f;
    EXPECT_EQ(zkform::GetTextWidth(f, &surface, QStringLiteral("Width")),
              int32_t(std::nearbyint(ui::textWidth(f, QStringLiteral("Width"), &surface) * 1440.0 /
                                     surface.logicalDpiX())));
}

}  // namespace
