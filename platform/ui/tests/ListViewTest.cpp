// The report list: order by the hidden last column, label edits started
// by code (rows changed inside the event), header clicks, keys, pictures,
// selection and hit tests.

#include <com/Error.h>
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

// Sorting by any column: (SortKey, order, first names after adding, after a
// cell change). The rows carry (name, count, sort text).
TEST(ListView, RowsStaySortedByTheSortKeyColumnInEitherOrder)
{
    kxtest::app();
    struct Case {
        int sortKey;
        Qt::SortOrder order;
        QStringList added;
        QStringList changed;  // after "b" takes the count "0"
    };
    const Case cases[] = {
        {0, Qt::AscendingOrder, {u"a"_s, u"B"_s, u"c"_s}, {u"a"_s, u"B"_s, u"c"_s}},
        {0, Qt::DescendingOrder, {u"c"_s, u"B"_s, u"a"_s}, {u"c"_s, u"B"_s, u"a"_s}},
        {1, Qt::AscendingOrder, {u"c"_s, u"a"_s, u"B"_s}, {u"B"_s, u"c"_s, u"a"_s}},
        {2, Qt::AscendingOrder, {u"B"_s, u"c"_s, u"a"_s}, {u"B"_s, u"c"_s, u"a"_s}},
        {7, Qt::AscendingOrder, {u"a"_s, u"B"_s, u"c"_s}, {u"a"_s, u"B"_s, u"c"_s}},  // past the last: the first
    };
    for (const Case& c : cases) {
        ui::ListView list;
        list.AddColumn(u"Name"_s, 1440);
        list.AddColumn(u"Count"_s, 1440);
        list.AddColumn(u"Key"_s, 1440);
        list.setSortKey(c.sortKey);
        list.setSortOrder(c.order);
        list.setSorted(true);
        list.AddItem(u"a"_s, {u"a"_s, u"3"_s, u"z"_s});
        list.AddItem(u"c"_s, {u"c"_s, u"1"_s, u"y"_s});
        list.AddItem(u"B"_s, {u"B"_s, u"4"_s, u"x"_s});
        EXPECT_EQ(names(list), c.added) << c.sortKey;
        list.SetText(list.Item(u"B"_s), 2, u"0"_s);
        EXPECT_EQ(names(list), c.changed) << c.sortKey;
    }
    ui::ListView unsorted;
    unsorted.AddColumn(u"Name"_s, 1440);
    unsorted.AddItem(u"b"_s, {u"b"_s});
    unsorted.AddItem(u"a"_s, {u"a"_s});
    EXPECT_EQ(names(unsorted), (QStringList{u"b"_s, u"a"_s}));  // the order of adding
    EXPECT_EQ(unsorted.sortColumnIndex(), -1);
}

TEST(ListView, FullRowSelectionSubItemColoursAndEnsureVisible)
{
    kxtest::app();
    ui::ListView list;
    list.AddColumn(u"Name"_s, 1440);
    list.AddColumn(u"Detail"_s, 1440);
    for (int i = 0; i < 60; ++i) list.AddItem(u"K%1"_s.arg(i), {u"Row %1"_s.arg(i), u"d"_s});
    list.resize(300, 120);
    list.show();
    QApplication::processEvents();
    QTreeWidgetItem* last = list.Item(u"K59"_s);

    list.SetSelectedItem(last);
    const QModelIndex detail = list.model()->index(59, 1);
    EXPECT_TRUE(list.selectionModel()->isSelected(detail));  // full row by default
    list.setFullRowSelect(false);
    EXPECT_FALSE(list.FullRowSelect());
    EXPECT_EQ(list.SelectedItem(), last);                     // kept
    EXPECT_FALSE(list.selectionModel()->isSelected(detail));  // the first cell only
    list.SetSelectedItem(list.Item(u"K3"_s));
    EXPECT_EQ(list.SelectedItem(), list.Item(u"K3"_s));
    EXPECT_EQ(list.selectedItems().size(), 1);

    EXPECT_FALSE(list.viewport()->rect().intersects(list.visualItemRect(last)));
    list.EnsureVisible(last);
    QApplication::processEvents();
    EXPECT_TRUE(list.viewport()->rect().contains(list.visualItemRect(last).center()));

    EXPECT_FALSE(list.ForeColor(last, 2).isValid());
    list.SetForeColor(last, QColor(128, 128, 128), 2);
    EXPECT_EQ(list.ForeColor(last, 2), QColor(128, 128, 128));
    EXPECT_FALSE(list.ForeColor(last, 1).isValid());
    EXPECT_THROW(list.ForeColor(last, 3), com::Error);
}

// MouseDown comes before the list acts on the press (the selection is the
// old one then), in twips with the button and shift state; focus changes
// raise GotFocus and LostFocus.
TEST(ListView, MouseDownPrecedesThePressAndFocusChangesAreReported)
{
    kxtest::app();
    QWidget host;
    auto* list = new ui::ListView(&host);
    auto* other = new QLineEdit(&host);
    list->AddColumn(u"Name"_s, 1440);
    list->AddItem(u"A"_s, {u"A"_s});
    list->AddItem(u"B"_s, {u"B"_s});
    list->setGeometry(0, 0, 200, 150);
    other->setGeometry(0, 160, 200, 20);
    host.resize(200, 200);
    host.show();
    host.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&host));

    struct Down {
        int button, shift;
        float x, y;
        QString selected;
    };
    std::vector<Down> downs;
    QObject::connect(list, &ui::ListView::MouseDown, list, [&](int b, int s, float x, float y) {
        QTreeWidgetItem* sel = list->SelectedItem();
        downs.push_back({b, s, x, y, sel ? sel->text(0) : QString()});
    });
    const QPoint b = list->visualItemRect(list->Item(u"B"_s)).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, b);
    QTest::mouseClick(list->viewport(), Qt::RightButton, Qt::ShiftModifier, b);
    ASSERT_EQ(downs.size(), 2u);
    EXPECT_EQ(downs[0].button, 1);
    EXPECT_EQ(downs[0].shift, 0);
    EXPECT_EQ(downs[0].selected, QString());  // not yet selected
    EXPECT_FLOAT_EQ(downs[0].x, float(b.x() * ui::TwipsPerPixelX()));
    EXPECT_FLOAT_EQ(downs[0].y, float(b.y() * ui::TwipsPerPixelY()));
    EXPECT_EQ(downs[1].button, 2);
    EXPECT_EQ(downs[1].shift, 1);
    EXPECT_EQ(downs[1].selected, u"B"_s);

    QSignalSpy got(list, &ui::ListView::GotFocus);
    QSignalSpy lost(list, &ui::ListView::LostFocus);
    other->setFocus();
    QApplication::processEvents();
    list->setFocus();
    QApplication::processEvents();
    other->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(got.count(), 1);
    EXPECT_GE(lost.count(), 1);
}
