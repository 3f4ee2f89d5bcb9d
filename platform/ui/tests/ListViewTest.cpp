// The report list: order by the hidden last column, label edits started
// by code (rows changed inside the event), header clicks, keys, pictures,
// selection and hit tests.

#include <ui/ImageList.h>
#include <ui/ListView.h>
#include <ui/Metrics.h>

#include "UiTestSupport.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

QStringList names(const ui::ListView& list)
{
    QStringList out;
    for (int i = 0; i < list.ItemCount(); ++i) out << list.topLevelItem(i)->text(0);
    return out;
}

struct Listed {
    ui::ListView list;
    Listed()
    {
        list.AddColumn(u"Name"_s, 1440);
        list.AddColumn(u"References"_s, 1440, Qt::AlignRight);
        list.AddColumn(u"SortKey"_s, 0);
        list.setSortByLastColumn(true);
        list.resize(400, 300);
    }
    QTreeWidgetItem* add(const QString& name, const QString& sortKey)
    {
        return list.AddItem(name, {name, QString(), sortKey});
    }
};

QLineEdit* editor(ui::ListView& list)
{
    return list.viewport()->findChild<QLineEdit*>();
}

}  // namespace

TEST(ListView, RowsStaySortedByTheLastColumnAsTheyAreAddedAndChanged)
{
    kxtest::app();
    Listed l;
    l.add(u"Two"_s, u"b"_s);
    l.add(u"Three"_s, u"C"_s);
    l.add(u"One"_s, u"A"_s);
    l.add(u"Upper"_s, u"B"_s);  // letter case is ignored, then exact order
    EXPECT_EQ(names(l.list), (QStringList{u"One"_s, u"Upper"_s, u"Two"_s, u"Three"_s}));

    l.list.SetText(l.list.Item(u"One"_s), 3, u"z"_s);
    EXPECT_EQ(names(l.list), (QStringList{u"Upper"_s, u"Two"_s, u"Three"_s, u"One"_s}));
    // A header click reports the column and leaves the order alone.
    QSignalSpy clicks(&l.list, &ui::ListView::ColumnClick);
    l.list.show();
    QApplication::processEvents();
    QHeaderView* header = l.list.header();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(1) + 5, header->height() / 2));
    ASSERT_EQ(clicks.count(), 1);
    EXPECT_EQ(clicks[0][0].toInt(), 2);
    EXPECT_EQ(names(l.list), (QStringList{u"Upper"_s, u"Two"_s, u"Three"_s, u"One"_s}));
    EXPECT_EQ(l.list.topLevelItem(0)->textAlignment(1) & Qt::AlignHorizontal_Mask, int(Qt::AlignRight));
}

TEST(ListView, ALabelEditEndsInAfterLabelEditWhichMayCancelOrReplaceTheRow)
{
    kxtest::app();
    struct Case {
        const char* name;
        bool cancel;
        bool replaceRow;  // the handler removes the row and adds another, as a rename does
        QStringList after;
    };
    const Case cases[] = {
        {"kept", false, false, {u"Renamed"_s, u"Beta"_s}},  // the sort cell is the caller's
        {"cancelled", true, false, {u"Alpha"_s, u"Beta"_s}},
        {"replaced inside the event", false, true, {u"Beta"_s, u"Renamed"_s}},
    };
    for (const Case& c : cases) {
        Listed l;
        l.add(u"Alpha"_s, u"Alpha"_s);
        l.add(u"Beta"_s, u"Beta"_s);
        l.list.show();
        QString seen;
        QObject::connect(&l.list, &ui::ListView::AfterLabelEdit, &l.list, [&](bool& cancel, QString& text) {
            seen = text;
            cancel = c.cancel;
            if (c.replaceRow) {
                l.list.RemoveItem(l.list.Item(u"Alpha"_s));
                l.list.SetSelectedItem(l.add(text, text));
            }
        });
        l.list.StartLabelEdit(l.list.Item(u"Alpha"_s));
        QLineEdit* line = editor(l.list);
        ASSERT_TRUE(line) << c.name;
        EXPECT_TRUE(l.list.isEditingLabel());
        line->setText(u"Renamed"_s);
        QTest::keyClick(line, Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_EQ(seen, u"Renamed"_s) << c.name;
        EXPECT_EQ(names(l.list), c.after) << c.name;
        EXPECT_FALSE(l.list.isEditingLabel()) << c.name;
    }
}

TEST(ListView, EscapeEndsALabelEditWithoutTheEvent)
{
    kxtest::app();
    Listed l;
    l.add(u"Alpha"_s, u"a"_s);
    l.list.show();
    QSignalSpy edits(&l.list, &ui::ListView::AfterLabelEdit);
    l.list.StartLabelEdit(l.list.Item(u"Alpha"_s));
    QLineEdit* line = editor(l.list);
    ASSERT_TRUE(line);
    line->setText(u"Other"_s);
    QTest::keyClick(line, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_EQ(edits.count(), 0);
    EXPECT_EQ(names(l.list), QStringList{u"Alpha"_s});
    // Clicks and keys never start an edit.
    QTest::mouseDClick(l.list.viewport(), Qt::LeftButton, {}, l.list.visualItemRect(l.list.Item(u"Alpha"_s)).center());
    QTest::keyClick(&l.list, Qt::Key_F2);
    EXPECT_FALSE(editor(l.list) && editor(l.list)->isVisible());
}

TEST(ListView, KeysDoubleClicksAndHitTestsReportInThePlatformsTerms)
{
    kxtest::app();
    Listed l;
    l.add(u"Alpha"_s, u"a"_s);
    l.add(u"Beta"_s, u"b"_s);
    l.list.show();
    QApplication::processEvents();
    std::vector<std::pair<int, int>> keys;
    QObject::connect(&l.list, &ui::ListView::KeyDown, &l.list, [&](int code, int shift) {
        if (code != 16 && code != 17 && code != 18) keys.emplace_back(code, shift);  // the modifiers' own presses
    });
    QTest::keyClick(&l.list, Qt::Key_Delete);
    QTest::keyClick(&l.list, Qt::Key_Delete, Qt::ShiftModifier);
    QTest::keyClick(&l.list, Qt::Key_Delete, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(keys, (std::vector<std::pair<int, int>>{{46, 0}, {46, 1}, {46, 6}}));

    const QRect beta = l.list.visualItemRect(l.list.Item(u"Beta"_s));
    const QPoint c = beta.center();
    EXPECT_EQ(l.list.HitTest(float(c.x() * ui::TwipsPerPixelX()), float(c.y() * ui::TwipsPerPixelY())),
              l.list.Item(u"Beta"_s));
    EXPECT_EQ(l.list.HitTest(10, float((beta.bottom() + 40) * ui::TwipsPerPixelY())), nullptr);

    QSignalSpy doubles(&l.list, &ui::ListView::DblClick);
    QTest::mouseDClick(l.list.viewport(), Qt::LeftButton, {}, QPoint(10, beta.bottom() + 40));
    EXPECT_EQ(doubles.count(), 1);  // also on the empty part of the list
}

TEST(ListView, SelectionPicturesAndColoursAreSetByCode)
{
    kxtest::app();
    ui::ImageList images;
    images.add(u"Project"_s, QImage(16, 16, QImage::Format_RGB32));
    Listed l;
    l.list.setImageList(&images);
    QTreeWidgetItem* known = l.list.AddItem(u"A"_s, {u"A"_s, QString(), u"a"_s}, u"Project"_s);
    QTreeWidgetItem* unknown = l.list.AddItem(u"B"_s, {u"B"_s, QString(), u"b"_s}, u"Interface_X"_s);
    EXPECT_FALSE(known->icon(0).isNull());
    EXPECT_TRUE(unknown->icon(0).isNull());  // no picture, the row stays
    EXPECT_EQ(l.list.SmallIcon(unknown), u"Interface_X"_s);
    images.add(u"Interface_X"_s, QImage(16, 16, QImage::Format_RGB32));
    EXPECT_FALSE(unknown->icon(0).isNull());

    EXPECT_EQ(l.list.SelectedItem(), nullptr);
    l.list.SetSelectedItem(unknown);
    EXPECT_EQ(l.list.SelectedItem(), unknown);
    EXPECT_EQ(l.list.IndexOf(unknown), 2);
    l.list.SetSelectedItem(nullptr);
    EXPECT_EQ(l.list.SelectedItem(), nullptr);

    l.list.SetForeColor(known, QColor(128, 128, 128), 2);
    EXPECT_EQ(known->foreground(1).color(), QColor(128, 128, 128));
    EXPECT_NE(known->foreground(0).color(), QColor(128, 128, 128));

    l.list.setHideSelection(false);
    const QPalette p = l.list.palette();
    EXPECT_EQ(p.color(QPalette::Inactive, QPalette::Highlight), p.color(QPalette::Active, QPalette::Highlight));
}
