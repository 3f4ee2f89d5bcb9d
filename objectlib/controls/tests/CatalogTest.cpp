// The catalog of items: its list, layout, word wrapping and selection.

#include "ControlsTestSupport.h"

#include <controls/Catalog.h>

#include <ui/Metrics.h>

#include <QLabel>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTest>

using namespace kxlib;

namespace {

class CatalogTest : public kxtest::ControlTest {
protected:
    Catalog* catalog(QSize size = {368, 178})
    {
        window = std::make_unique<QWidget>();
        auto* c = new Catalog(window.get());
        c->InitNew();
        c->resize(size);
        window->show();
        return c;
    }
    std::unique_ptr<QWidget> window;
};

TEST_F(CatalogTest, AnEmptyListShowsNothingAndIsThreePixelsHigh)
{
    Catalog* c = catalog();
    c->Refresh();
    for (QLabel* p : c->panels()) EXPECT_FALSE(p->isVisible());
    EXPECT_EQ(c->page()->property("contentHeightTwips").toInt(), 3 * 15);
}

TEST_F(CatalogTest, ItemsByPositionAndByKeyAndDuplicateKeysRefused)
{
    auto items = com::make<CatalogItems>();
    items->Add(QStringLiteral("x"), QStringLiteral("First"), {}, true);
    items->Add(QStringLiteral("y"), QStringLiteral("Second"), {}, true);
    items->Add(QStringLiteral("1"), QStringLiteral("Third"), {}, false);
    EXPECT_EQ(items->Item(com::Variant(1))->Title(), QStringLiteral("Second"));
    EXPECT_EQ(items->Item(com::Variant(QStringLiteral("1")))->Title(), QStringLiteral("Third"));
    EXPECT_EQ(items->Item(com::Variant(QStringLiteral("X")))->Title(), QStringLiteral("First"));
    EXPECT_THROW(items->Add(QStringLiteral("Y"), QStringLiteral("Again"), {}, true), com::Error);
    EXPECT_EQ(items->Count(), 3);
    EXPECT_THROW(items->Item(com::Variant(3)), com::Error);
    EXPECT_THROW(items->Item(com::Variant(QStringLiteral("nope"))), com::Error);
    items->Clear();
    EXPECT_EQ(items->Count(), 0);
}

TEST_F(CatalogTest, PanelsAreHiddenNotDestroyedWhenTheListShrinks)
{
    Catalog* c = catalog();
    for (int i = 0; i < 3; ++i)
        c->Items()->Add(QString::number(i), QStringLiteral("Solution %1").arg(i), QStringLiteral("Does %1.").arg(i),
                        i != 1);
    c->Refresh();
    ASSERT_EQ(c->panels().size(), 3u);
    kxtest::shot(c->grab().toImage(), QStringLiteral("catalog-three"));
    c->Items()->Clear();
    c->Items()->Add(QStringLiteral("0"), QStringLiteral("Only"), QStringLiteral("One left."), true);
    c->Refresh();
    ASSERT_EQ(c->panels().size(), 3u);
    EXPECT_TRUE(c->panels()[0]->isVisible());
    EXPECT_FALSE(c->panels()[1]->isVisible());
    EXPECT_FALSE(c->panels()[2]->isVisible());
}

TEST_F(CatalogTest, OnlyAvailableTitlesLookLikeLinksAndSelect)
{
    Catalog* c = catalog();
    c->Items()->Add(QStringLiteral("0"), QStringLiteral("<b>Retry</b>"), QStringLiteral("<img src=x>"), true);
    c->Items()->Add(QStringLiteral("1"), QStringLiteral("Not now"), QStringLiteral("Unavailable."), false);
    c->Refresh();
    QLabel* on = c->panels()[0];
    QLabel* off = c->panels()[1];
    EXPECT_EQ(on->textFormat(), Qt::PlainText);
    EXPECT_EQ(on->text(), QStringLiteral("<b>Retry</b>"));
    EXPECT_TRUE(on->font().underline() && on->font().bold());
    EXPECT_FALSE(off->font().underline());
    EXPECT_EQ(on->palette().color(QPalette::WindowText), QColor(0, 0, 255));
    EXPECT_EQ(off->palette().color(QPalette::WindowText), QColor(0, 0, 0));
    EXPECT_EQ(on->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(off->cursor().shape(), Qt::ArrowCursor);

    QSignalSpy selected(c, &Catalog::ItemSelected);
    QTest::mouseClick(off, Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_EQ(selected.count(), 0);
    QTest::mouseClick(on, Qt::LeftButton, {}, QPoint(2, 2));
    ASSERT_EQ(selected.count(), 1);
    EXPECT_EQ(selected[0][0].value<kxlib::_CatalogItem*>()->Key(), QStringLiteral("0"));
}

struct Printed {
    QString line;
    int y;
    friend bool operator==(const Printed&, const Printed&) = default;
};

TEST_F(CatalogTest, CastOffWrapsBreaksAndSpacesParagraphs)
{
    // Ten twips a character (a space too), lines ten apart, column 50 wide.
    const auto measure = [](const QString& t) { return int(t.size()) * 10; };
    const struct {
        const char* what;
        const char* text;
        std::vector<Printed> lines;
        int end;
    } cases[] = {
        {"two lines with an empty line between", "one\r\n\r\ntwo", {{"one", 0}, {"two", 20}}, 30},
        {"a lone LF is no break", "a\nb", {{"a\nb", 0}}, 10},
        {"words wrap before the column's end", "ab cd e", {{"ab", 0}, {"cd e", 10}}, 20},
        {"a first word too wide is broken, the next starts with a space", "abcdefghijkl mn",
         {{"abcde", 0}, {"fghij", 10}, {"kl", 20}, {" mn", 30}}, 40},
        {"a long word after others is broken as well", "ab abcdefghijkl",
         {{"ab", 0}, {"abcde", 10}, {"fghij", 20}, {"kl", 30}}, 40},
        {"spaces only make an empty line", "   ", {}, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<Printed> printed;
        const int end = Catalog::CastOff(
            QString::fromUtf8(c.text), measure,
            [&](const QString& line, int left, int y) {
                EXPECT_EQ(left, 0);
                printed.push_back({line, y});
            },
            0, 50, 0, 10);
        std::vector<Printed> expected;
        for (const auto& p : c.lines) expected.push_back({p.line, p.y});
        EXPECT_EQ(printed, expected);
        EXPECT_EQ(end, c.end);
    }
}

TEST_F(CatalogTest, ALongListStaysVisibleBeyondThirtyThousandTwips)
{
    Catalog* c = catalog();
    for (int i = 0; i < 120; ++i)
        c->Items()->Add(QString::number(i), QStringLiteral("Item %1").arg(i),
                        QStringLiteral("A description long enough to wrap over a line or two in this column."), true);
    c->Refresh();
    const int contentTwips = c->page()->property("contentHeightTwips").toInt();
    ASSERT_GT(contentTwips, 30000);
    EXPECT_GE(c->pageImage().height(), contentTwips / 15);
    // The last description's text is on the page.
    const QImage img = c->pageImage();
    bool inkNearEnd = false;
    for (int y = contentTwips / 15 - 60; y < contentTwips / 15; ++y)
        for (int x = 0; x < img.width(); ++x) inkNearEnd |= (img.pixel(x, y) | 0xFF000000u) == qRgb(0, 0, 0);
    EXPECT_TRUE(inkNearEnd);
}

TEST_F(CatalogTest, BackColourRecoloursAndIsAlwaysPersisted)
{
    Catalog* c = catalog();
    EXPECT_EQ(c->BackColor(), int32_t(0x80000005u));
    c->Items()->Add(QStringLiteral("0"), QStringLiteral("T"), QStringLiteral("D"), true);
    c->Refresh();
    c->setBackColor(0x00FFFF);  // yellow as a COLORREF
    EXPECT_EQ(c->panels()[0]->palette().color(QPalette::Window), QColor(255, 255, 0));
    EXPECT_EQ(c->pageImage().pixelColor(c->pageImage().width() - 1, 0), QColor(255, 255, 0));
    EXPECT_EQ(c->Save().names(), QStringList{QStringLiteral("backcolor")});
    Catalog loaded;
    loaded.Load(ui::PropertyBag());
    EXPECT_EQ(loaded.BackColor(), 0);
}

}  // namespace
