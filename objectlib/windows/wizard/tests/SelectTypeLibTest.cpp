// The Select Type Library dialog: the default list, Locked, sorting,
// "Show All Libraries" and what it returns.

#include "WizardFixture.h"

#include <windows/wizard/TypeLibraryList.h>
#include <windows/wizard/frmInterface_SelectTypeLib.h>

#include <controls/CommandButton.h>
#include <problems/SolutionHost.h>

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>

using namespace kxlib;
using namespace kxtest;
using namespace kxtest::wizard;

namespace {

class SelectTypeLibTest : public WizardWindowTest {
protected:
    // Through the product's chooser, as the sheet's GUID builder opens it.
    bool choose(bool locked, QString& guid) { return TypeLibChooser::Create()->Interact(locked, guid); }
};

TEST_F(SelectTypeLibTest, OkReturnsTheSelectedLibrarysGuid)
{
    QStringList listed;
    bool okEnabled = false, showAllEnabled = false;
    act = [&](QDialog* d) {
        auto* w = qobject_cast<frmInterface_SelectTypeLib*>(d);
        ASSERT_TRUE(w);
        EXPECT_EQ(w->windowTitle(), u"Select Type Library"_s);
        listed = fixtureRowsOf(w->libraries()->list());
        okEnabled = w->button(u"cmdOK"_s)->Enabled();
        showAllEnabled = w->libraries()->showAll()->isEnabled();
        EXPECT_EQ(selectedName(w->libraries()->list()), u"Foo.Bar"_s);
        clickRow(w->libraries()->list(), libGuid(1));
        EXPECT_EQ(w->libraries()->details()->title(), u"kxifw"_s);
        EXPECT_NE(w->libraries()->language()->text(), u"Neutral"_s) << "locale 0x409";
        shot(w->grab().toImage(), u"select-typelib"_s);
        click(w->button(u"cmdOK"_s));
    };
    QString guid = u"kept?"_s;
    EXPECT_TRUE(choose(false, guid));
    EXPECT_EQ(guid.toUpper(), libGuid(1).toUpper());
    EXPECT_EQ(listed.size(), 3);
    EXPECT_TRUE(okEnabled);
    EXPECT_TRUE(showAllEnabled) << "a hidden and an in-use library lie outside the default rule";
}

TEST_F(SelectTypeLibTest, LockedCanOnlyBeLookedAtAndCancelled)
{
    bool okEnabled = true;
    act = [&](QDialog* d) {
        auto* w = qobject_cast<frmInterface_SelectTypeLib*>(d);
        ui::ListView* list = w->libraries()->list();
        okEnabled = w->button(u"cmdOK"_s)->Enabled();
        emit list->DblClick();  // does nothing
        EXPECT_FALSE(w->result() == QDialog::Accepted);
        w->libraries()->showAll()->click();
        EXPECT_GT(list->ItemCount(), 3) << "the check box still works";
        click(w->button(u"cmdCancel"_s));
    };
    QString guid = u"{old}"_s;
    EXPECT_FALSE(choose(true, guid));
    EXPECT_FALSE(okEnabled);
    EXPECT_EQ(guid, QString());
}

TEST_F(SelectTypeLibTest, AColumnClickSortsAndSelectsTheFirstItem)
{
    QStringList byDescription;
    QString selected;
    act = [&](QDialog* d) {
        auto* w = qobject_cast<frmInterface_SelectTypeLib*>(d);
        ui::ListView* list = w->libraries()->list();
        emit list->ColumnClick(2);
        emit list->ColumnClick(2);  // a second click keeps the order
        byDescription = fixtureRowsOf(list);
        selected = selectedName(list);
        EXPECT_EQ(w->libraries()->SortKey(), 1);
        click(w->button(u"cmdCancel"_s));
    };
    QString guid;
    choose(false, guid);
    EXPECT_EQ(byDescription, (QStringList{u"Foo.Bar | Foo Bar Objects"_s,
                                          u"kxifw | Kestrix Wizard Fixture Type Library"_s, u"kxifn | kxifn"_s}));
    EXPECT_EQ(selected, u"Foo.Bar"_s);
}

TEST_F(SelectTypeLibTest, ShowAllListsTheCurrentLibraryGreyedAndADoubleClickAcceptsIt)
{
    const QString current = com::GUID(kxtestLibraryId()).toString();
    bool listedBefore = true, greyed = false;
    act = [&](QDialog* d) {
        auto* w = qobject_cast<frmInterface_SelectTypeLib*>(d);
        ui::ListView* list = w->libraries()->list();
        listedBefore = list->Item(current) != nullptr;
        w->libraries()->showAll()->click();
        EXPECT_TRUE(w->ShowAllLibraries());
        QTreeWidgetItem* item = list->Item(current);
        ASSERT_TRUE(item);
        greyed = item->foreground(1).color() == TypeLibraryList::GreyedColor();
        list->SetSelectedItem(item);
        emit list->DblClick();
    };
    QString guid;
    EXPECT_TRUE(choose(false, guid));
    EXPECT_FALSE(listedBefore) << "an interface exists for it";
    EXPECT_TRUE(greyed);
    EXPECT_EQ(guid.toUpper(), current.toUpper());
}

TEST_F(SelectTypeLibTest, WithoutAListedLibraryOkIsDisabledAndTheFrameBlank)
{
    for (int n : {1, 3, 4})
        kxtestdrv::TestPlatform::unregisterLibrary(kxtestdrv::TestPlatform::libraryPath(u"kxifl%1"_s.arg(n)));
    global->RefreshTypeLibs();
    bool okEnabled = true;
    QString title, fileName = u"?"_s;
    int rows = -1;
    act = [&](QDialog* d) {
        auto* w = qobject_cast<frmInterface_SelectTypeLib*>(d);
        rows = int(fixtureRowsOf(w->libraries()->list()).size());
        okEnabled = w->button(u"cmdOK"_s)->Enabled();
        title = w->libraries()->details()->title();
        fileName = w->libraries()->fileName()->text();
        // An empty list says why, and how to see the other libraries.
        const int items = w->libraries()->list()->ItemCount();
        EXPECT_EQ(!w->libraries()->emptyNote()->isHidden(), items == 0) << items;
        if (items == 0) {
            EXPECT_TRUE(w->libraries()->emptyNote()->text().contains(u"Tick Show All Libraries"_s))
                << w->libraries()->emptyNote()->text().toStdString();
            shot(w->grab().toImage(), u"select-typelib-empty"_s);
        }
        w->libraries()->showAll()->click();
        EXPECT_GT(w->libraries()->list()->ItemCount(), 0);
        EXPECT_TRUE(w->libraries()->emptyNote()->isHidden());
        w->libraries()->showAll()->click();
        emit w->libraries()->list()->ColumnClick(2);
        click(w->button(u"cmdCancel"_s));
    };
    QString guid;
    EXPECT_FALSE(choose(false, guid));
    EXPECT_EQ(rows, 0);
    EXPECT_FALSE(okEnabled);
    EXPECT_EQ(title, u"Type Library"_s);
    EXPECT_EQ(fileName, QString());
}

}  // namespace
