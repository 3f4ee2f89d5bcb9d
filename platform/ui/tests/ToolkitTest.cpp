// The toolbar and menu control: tools by id, entries with their own
// captions, separators placed by position, shortcuts, the modal pop-up
// menu through the broker, and its errors.

#include <ui/ModalBroker.h>
#include <ui/Toolkit.h>
#include <ui/ToolBars.h>

#include "UiTestSupport.h"

#include <com/VbErrors.h>

#include <QMainWindow>
#include <QApplication>
#include <QLineEdit>
#include <QMenuBar>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

struct Kit {
    QMainWindow window;
    ui::Toolkit kit{&window};
    QStringList clicks;
    Kit()
    {
        QObject::connect(&kit, &ui::Toolkit::ToolClick, &kit, [this](ui::Tool* t) { clicks << t->ID(); });
        for (const QString& id : {u"New"_s, u"Open"_s, u"Rename"_s, u"Delete"_s, u"Print"_s, u"Exit"_s}) {
            ui::Tool* t = kit.add(id, ui::ToolType::Button);
            t->setCaption(u"&"_s + id);
        }
    }
    // Adds a separator after the entry of `id`, as a caller places bars.
    static void barAfter(ui::ToolEntries* entries, const QString& id)
    {
        entries->add(u"separator"_s, entries->Item(id)->Position() + 1);
    }
};

int hresultOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const com::Error& e) {
        return int(e.number());
    }
    return 0;
}

}  // namespace

TEST(Toolkit, SeparatorsPlacedAfterEntriesLandWhereTheTableShowsThem)
{
    kxtest::app();
    Kit k;
    ui::ToolBar* menuBar = k.kit.addBar(u"Menu"_s, ui::BarType::MenuBar);
    ui::Tool* file = k.kit.add(u"File"_s, 7);
    file->setCaption(u"&File"_s);
    menuBar->entries()->add(u"File"_s);
    ui::ToolEntries* menu = file->menu();
    for (const QString& id : {u"New"_s, u"Open"_s, u"Rename"_s, u"Delete"_s, u"Print"_s, u"Exit"_s}) menu->add(id);
    for (const QString& id : {u"Open"_s, u"Delete"_s, u"Print"_s}) Kit::barAfter(menu, id);

    EXPECT_EQ(menu->ids(), (QStringList{u"New"_s, u"Open"_s, u"separator"_s, u"Rename"_s, u"Delete"_s, u"separator"_s,
                                        u"Print"_s, u"separator"_s, u"Exit"_s}));
    // The Qt menu shows the same order, with its separators.
    const QList<QAction*> actions = file->qmenu()->actions();
    ASSERT_EQ(actions.size(), 9);
    EXPECT_TRUE(actions[2]->isSeparator());
    EXPECT_EQ(actions[3]->text(), u"&Rename"_s);
    EXPECT_EQ(k.window.menuBar()->actions().front()->menu(), file->qmenu());
    EXPECT_EQ(menu->Item(u"Exit"_s)->Position(), 9);
}

TEST(Toolkit, AnEntrysCaptionIsItsOwnWhileTheToolsStateReachesEveryEntry)
{
    kxtest::app();
    Kit k;
    ui::ToolBar* standard = k.kit.addBar(u"Standard"_s, ui::BarType::ToolBar);
    ui::Tool* file = k.kit.add(u"File"_s, ui::ToolType::Menu);
    ui::ToolEntry* inMenu = file->menu()->add(u"Delete"_s);
    ui::ToolEntry* onBar = standard->entries()->add(u"Delete"_s);

    inMenu->setCaption(u"&Delete..."_s);
    EXPECT_EQ(inMenu->action()->text(), u"&Delete..."_s);
    EXPECT_EQ(onBar->caption(), u"&Delete"_s);
    EXPECT_EQ(k.kit.Item(u"Delete"_s)->caption(), u"&Delete"_s);
    // An entry added later copies the tool's caption, not the other entry's.
    EXPECT_EQ(file->menu()->add(u"Delete"_s)->caption(), u"&Delete"_s);

    k.kit.Item(u"Delete"_s)->setEnabled(false);
    EXPECT_FALSE(inMenu->action()->isEnabled());
    EXPECT_FALSE(onBar->action()->isEnabled());
    onBar->action()->trigger();
    EXPECT_TRUE(k.clicks.isEmpty());  // a disabled tool raises nothing

    k.kit.Item(u"Delete"_s)->setEnabled(true);
    inMenu->action()->trigger();
    onBar->action()->trigger();
    EXPECT_EQ(k.clicks, (QStringList{u"Delete"_s, u"Delete"_s}));

    onBar->setStyle(ui::EntryStyle::PictureAndCaption);
    QImage picture(16, 16, QImage::Format_RGB32);
    picture.fill(Qt::black);
    k.kit.Item(u"Delete"_s)->setPicture(picture);
    auto* button = qobject_cast<QToolButton*>(static_cast<QToolBar*>(standard->widget())->widgetForAction(onBar->action()));
    ASSERT_TRUE(button);
    EXPECT_EQ(button->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
    onBar->setStyle(ui::EntryStyle::PictureOnly);
    EXPECT_EQ(button->toolButtonStyle(), Qt::ToolButtonIconOnly);
}

TEST(Toolkit, AShortcutClicksItsToolFromAnywhereInTheWindow)
{
    kxtest::app();
    Kit k;
    k.kit.Item(u"Print"_s)->setShortcut(QKeySequence(u"Ctrl+P"_s));
    QAction* windowWide = nullptr;
    for (QAction* a : k.window.actions())
        if (a->shortcut() == QKeySequence(u"Ctrl+P"_s)) windowWide = a;
    ASSERT_TRUE(windowWide);
    EXPECT_EQ(windowWide->shortcutContext(), Qt::WindowShortcut);
    windowWide->trigger();
    EXPECT_EQ(k.clicks, QStringList{u"Print"_s});
    k.kit.Item(u"Print"_s)->setEnabled(false);
    EXPECT_FALSE(windowWide->isEnabled());
}

TEST(Toolkit, APopupAsksTheBrokerAndClicksTheToolChosen)
{
    kxtest::app();
    Kit k;
    ui::Tool* popup = k.kit.add(u"Popup"_s, ui::ToolType::Menu);
    popup->setCaption(u"&Popup"_s);
    popup->menu()->add(u"Open"_s);
    popup->menu()->add(u"separator"_s);
    popup->menu()->add(u"Delete"_s)->setCaption(u"&Delete..."_s);
    k.kit.Item(u"Delete"_s)->setEnabled(false);

    struct Case {
        QString answer, returned;
        QStringList clicks;
    };
    const Case cases[] = {
        {u"Open"_s, u"Open"_s, {u"Open"_s}},
        {u"Delete"_s, QString(), {}},  // disabled: nothing happens
        {QString(), QString(), {}},    // dismissed
        {u"Exit"_s, QString(), {}},    // not in this menu
    };
    for (const Case& c : cases) {
        k.clicks.clear();
        ui::ModalQuestion seen;
        ui::ModalBroker::Scoped answer([&](const ui::ModalQuestion& q) {
            seen = q;
            ui::ModalAnswer a;
            a.text = c.answer;
            return a;
        });
        EXPECT_EQ(k.kit.popup(u"Popup"_s), c.returned) << c.answer.toStdString();
        EXPECT_EQ(k.clicks, c.clicks) << c.answer.toStdString();
        EXPECT_EQ(seen.kind, ui::ModalKind::Menu);
        EXPECT_EQ(seen.title, u"Popup"_s);
        EXPECT_EQ(seen.ids, (QStringList{u"Open"_s, u"separator"_s, u"Delete"_s}));
        EXPECT_EQ(seen.buttons.back(), u"&Delete..."_s);
    }
}

TEST(Toolkit, AHiddenToolLeavesEveryBarAndMenuUntilShownAgain)
{
    kxtest::app();
    Kit k;
    ui::ToolBar* bar = k.kit.addBar(u"Menu"_s, ui::BarType::MenuBar);
    ui::Tool* file = k.kit.add(u"File"_s, ui::ToolType::Menu);
    bar->entries()->add(u"File"_s);
    for (const QString& id : {u"New"_s, u"Open"_s, u"Exit"_s}) file->menu()->add(id);
    ui::Tool* open = k.kit.Item(u"Open"_s);
    open->setVisible(false);
    EXPECT_FALSE(file->menu()->Item(u"Open"_s)->action()->isVisible());
    EXPECT_TRUE(file->menu()->Item(u"New"_s)->action()->isVisible());

    QStringList offered;
    ui::ModalBroker::Scoped answer([&](const ui::ModalQuestion& q) {
        offered = q.ids;
        ui::ModalAnswer a;
        a.text = u"Open"_s;  // a stale choice of the hidden tool
        return a;
    });
    EXPECT_EQ(k.kit.popup(u"File"_s), QString());
    EXPECT_EQ(offered, (QStringList{u"New"_s, u"Exit"_s}));
    EXPECT_TRUE(k.clicks.isEmpty());

    open->setVisible(true);
    EXPECT_TRUE(file->menu()->Item(u"Open"_s)->action()->isVisible());
    EXPECT_EQ(k.kit.popup(u"File"_s), u"Open"_s);
    EXPECT_EQ(offered, (QStringList{u"New"_s, u"Open"_s, u"Exit"_s}));
    EXPECT_EQ(k.clicks, QStringList{u"Open"_s});
}

TEST(Toolkit, StateButtonsOfAGroupExcludeEachOther)
{
    kxtest::app();
    Kit k;
    ui::Tool* a = k.kit.add(u"A"_s, ui::ToolType::StateButton);
    ui::Tool* b = k.kit.add(u"B"_s, ui::ToolType::StateButton);
    ui::Tool* loose = k.kit.add(u"Loose"_s, ui::ToolType::StateButton);
    a->setGroup(u"g"_s);
    b->setGroup(u"g"_s);
    k.kit.click(u"A"_s);
    EXPECT_TRUE(a->checked());
    k.kit.click(u"B"_s);
    EXPECT_FALSE(a->checked());
    EXPECT_TRUE(b->checked());
    k.kit.click(u"B"_s);  // a group's checked button stays checked
    EXPECT_TRUE(b->checked());
    k.kit.click(u"Loose"_s);
    k.kit.click(u"Loose"_s);  // alone it toggles
    EXPECT_FALSE(loose->checked());
    EXPECT_EQ(k.clicks, (QStringList{u"A"_s, u"B"_s, u"B"_s, u"Loose"_s, u"Loose"_s}));
}

TEST(Toolkit, ToolsAreFoundByExactIdAndBadRequestsRaise)
{
    kxtest::app();
    Kit k;
    EXPECT_EQ(k.kit.find(u"new"_s), nullptr);
    EXPECT_EQ(hresultOf([&] { k.kit.Item(u"new"_s); }), int(com::vbErrorHResult(35601)));
    EXPECT_EQ(hresultOf([&] { k.kit.add(u"New"_s, ui::ToolType::Button); }), int(com::vbErrorHResult(35602)));
    EXPECT_EQ(hresultOf([&] { k.kit.add(u"Odd"_s, 5); }), int(com::vbErrorHResult(5)));
    EXPECT_EQ(hresultOf([&] { k.kit.popup(u"New"_s); }), int(com::vbErrorHResult(5)));
    ui::Tool* menu = k.kit.add(u"M"_s, ui::ToolType::Menu);
    EXPECT_EQ(hresultOf([&] { menu->menu()->Item(u"New"_s); }), int(com::vbErrorHResult(35601)));
    EXPECT_EQ(hresultOf([&] { menu->menu()->add(u"Nothing"_s); }), int(com::vbErrorHResult(35601)));

    // Inserting among the tools, and removing one with its entries.
    k.kit.add(u"First"_s, ui::ToolType::Button, 1);
    EXPECT_EQ(k.kit.toolIds().front(), u"First"_s);
    menu->menu()->add(u"New"_s);
    k.kit.remove(u"New"_s);
    EXPECT_EQ(menu->menu()->Count(), 0);
    EXPECT_EQ(k.kit.find(u"New"_s), nullptr);
}

TEST(Toolkit, BarsAreFoundByNameAndFollowTheirSwitches)
{
    kxtest::app();
    Kit k;
    ui::ToolBar* standard = k.kit.addBar(u"Standard"_s, ui::BarType::ToolBar);
    EXPECT_EQ(k.kit.bar(u"Standard"_s), standard);
    EXPECT_EQ(k.kit.bar(u"standard"_s), nullptr);
    EXPECT_EQ(k.kit.toolBars()->toolBar(u"Standard"_s), standard->widget());
    standard->setVisible(false);
    EXPECT_TRUE(standard->widget()->isHidden());
    k.kit.setShowTips(false);
    EXPECT_FALSE(k.kit.toolBars()->showTips());
    k.kit.setInactive(true);
    EXPECT_TRUE(k.kit.inactive());
}

// A text box's text is the tool's, shown by every entry; a typed character
// passes ToolKeyPress first, which may discard it; leaving the box raises
// ToolLostFocus; a click on it is no command.
TEST(Toolkit, TextBoxesShareTheirTextAndReportKeysAndFocus)
{
    kxtest::app();
    Kit k;
    ui::Tool* box = k.kit.add(u"PageNo"_s, ui::ToolType::TextBox);
    box->setWidth(40);
    ui::ToolBar* one = k.kit.addBar(u"One"_s, ui::BarType::ToolBar);
    ui::ToolBar* two = k.kit.addBar(u"Two"_s, ui::BarType::ToolBar);
    QLineEdit* a = one->entries()->add(u"PageNo"_s)->lineEdit();
    QLineEdit* b = two->entries()->add(u"PageNo"_s)->lineEdit();
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->width(), 40);
    box->setText(u"7"_s);
    EXPECT_EQ(a->text(), u"7"_s);
    EXPECT_EQ(b->text(), u"7"_s);

    std::vector<int> keys;
    int lost = 0;
    QObject::connect(&k.kit, &ui::Toolkit::ToolKeyPress, &k.kit, [&](ui::Tool*, int& ascii) {
        keys.push_back(ascii);
        if (ascii == 'x') ascii = 0;
    });
    QObject::connect(&k.kit, &ui::Toolkit::ToolLostFocus, &k.kit, [&](ui::Tool* t) { lost += t == box; });
    k.window.show();
    a->setFocus();
    a->setCursorPosition(1);
    QTest::keyClicks(a, u"x2"_s);
    QTest::keyClick(a, Qt::Key_Backspace);
    EXPECT_EQ(keys, (std::vector<int>{'x', '2', 8}));
    EXPECT_EQ(box->text(), u"7"_s);
    EXPECT_EQ(b->text(), u"7"_s);
    QTest::keyClicks(a, u"3"_s);
    EXPECT_EQ(b->text(), u"73"_s) << "typing in one entry reaches the other";
    QFocusEvent out(QEvent::FocusOut);
    QApplication::sendEvent(a, &out);
    EXPECT_EQ(lost, 1);
    k.kit.click(u"PageNo"_s);
    EXPECT_TRUE(k.clicks.isEmpty());
}
