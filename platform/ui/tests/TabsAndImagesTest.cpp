// The tab control, the image list and the image combo.

#include <ui/ImageCombo.h>
#include <ui/ImageList.h>
#include <ui/Metrics.h>
#include <ui/TabControl.h>

#include "UiTestSupport.h"

#include <com/VbErrors.h>

#include <QSignalSpy>
#include <QTabBar>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

QImage picture(QRgb ground, QRgb spot)
{
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(ground);
    image.setPixel(8, 8, spot);
    return image;
}

}  // namespace

TEST(ImageList, MagentaBecomesTransparentOnlyWhileTheMaskIsInUse)
{
    kxtest::app();
    ui::ImageList images;
    images.add(u"Masked"_s, picture(qRgb(255, 0, 255), qRgb(0, 0, 0)));
    images.setUseMaskColor(false);
    images.add(u"Plain"_s, picture(qRgb(255, 0, 255), qRgb(0, 0, 0)));
    images.setUseMaskColor(true);
    images.setMaskColor(0x010101);  // RGB(1,1,1), as colour swatches use
    images.add(u"Swatch"_s, picture(qRgb(1, 1, 1), qRgb(255, 0, 255)));

    EXPECT_EQ(qAlpha(images.image(u"Masked"_s).pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(images.image(u"Masked"_s).pixel(8, 8)), 255);
    EXPECT_EQ(qAlpha(images.image(u"Plain"_s).pixel(0, 0)), 255);
    EXPECT_EQ(qAlpha(images.image(u"Swatch"_s).pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(images.image(u"Swatch"_s).pixel(8, 8)), 255);

    // A key is replaced in its place; an absent key gives nothing.
    images.add(u"Masked"_s, picture(qRgb(0, 0, 0), qRgb(0, 0, 0)));
    EXPECT_EQ(images.keys(), (QStringList{u"Masked"_s, u"Plain"_s, u"Swatch"_s}));
    EXPECT_EQ(qAlpha(images.image(u"Masked"_s).pixel(0, 0)), 255);
    EXPECT_TRUE(images.image(u"masked"_s).isNull());
    EXPECT_TRUE(images.icon(u"None"_s).isNull());
}

TEST(TabControl, SelectingByCodeRaisesTabClickEvenOnTheCurrentTab)
{
    kxtest::app();
    ui::ImageList images;
    images.add(u"Project"_s, picture(qRgb(255, 0, 255), qRgb(0, 0, 255)));
    ui::TabControl tabs;
    tabs.setImageList(&images);
    QSignalSpy clicks(&tabs, &ui::TabControl::TabClick);
    tabs.AddTab(u"Projects"_s, u"Projects"_s, u"Project"_s, 0);
    QWidget* second = tabs.AddTab(u"Searches"_s, u"Searches"_s, u"Search"_s, 1);
    EXPECT_EQ(clicks.count(), 0);  // building the tabs raises nothing

    tabs.SelectTab(u"Searches"_s);
    tabs.SelectTab(u"Searches"_s);
    ASSERT_EQ(clicks.count(), 2);
    EXPECT_EQ(clicks[1][0].toInt(), 2);
    EXPECT_EQ(tabs.SelectedKey(), u"Searches"_s);
    EXPECT_EQ(tabs.Panel(2), second);
    EXPECT_EQ(tabs.Tag(tabs.SelectedTab()), 1);

    // The user's choice raises it once.
    tabs.tabBar()->setCurrentIndex(0);
    EXPECT_EQ(clicks.count(), 3);
    EXPECT_EQ(clicks[2][0].toInt(), 1);

    // Pictures come from the image list; a key it lacks shows none.
    EXPECT_FALSE(tabs.tabIcon(0).isNull());
    EXPECT_TRUE(tabs.tabIcon(1).isNull());
    images.add(u"Search"_s, picture(qRgb(255, 0, 255), qRgb(0, 255, 0)));
    EXPECT_FALSE(tabs.tabIcon(1).isNull());

    EXPECT_THROW(tabs.SelectTab(u"searches"_s), com::Error);
    EXPECT_THROW(tabs.Key(3), com::Error);
    EXPECT_THROW(tabs.AddTab(u"Projects"_s, u"Again"_s), com::Error);
}

TEST(TabControl, TheClientAreaIsThePanelInsideTheTabs)
{
    kxtest::app();
    ui::TabControl tabs;
    tabs.AddTab(u"A"_s, u"A"_s);
    tabs.resize(300, 200);
    tabs.show();
    QApplication::processEvents();
    const QWidget* panel = tabs.Panel(1);
    EXPECT_EQ(tabs.ClientWidth(), panel->width() * ui::TwipsPerPixelX());
    EXPECT_EQ(tabs.ClientHeight(), panel->height() * ui::TwipsPerPixelY());
    EXPECT_LT(panel->height(), 200);
    EXPECT_GT(panel->height(), 100);
}

TEST(ImageCombo, ItemsCarryKeysAndEverySelectionRaisesClick)
{
    kxtest::app();
    ui::ImageList images;
    images.setMaskColor(0x010101);
    images.add(u"K255"_s, picture(qRgb(1, 1, 1), qRgb(255, 0, 0)));
    ui::ImageCombo combo;
    combo.setImageList(&images);
    QSignalSpy clicks(&combo, &ui::ImageCombo::Click);
    combo.AddItem(u"K255"_s, u"Red"_s, u"K255"_s);
    combo.AddItem(u"K0"_s, u"Black"_s, u"K0"_s);
    EXPECT_EQ(combo.SelectedKey(), QString());
    EXPECT_EQ(clicks.count(), 0);

    combo.setSelectedKey(u"K0"_s);
    EXPECT_EQ(combo.SelectedKey(), u"K0"_s);
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_FALSE(combo.itemIcon(0).isNull());
    EXPECT_TRUE(combo.itemIcon(1).isNull());  // no picture under K0

    combo.setSelectedKey(u"K12345"_s);  // not offered: nothing selected
    EXPECT_EQ(combo.SelectedKey(), QString());
    EXPECT_EQ(combo.currentIndex(), -1);
    EXPECT_THROW(combo.AddItem(u"K0"_s, u"Again"_s), com::Error);
}
