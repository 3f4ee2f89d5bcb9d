// The interface editor window over the test platform: its lists, the
// enabling and wording of its commands by lock, file state and selection,
// its context menus and keys, adding and removing classes and properties,
// and closing with the save question (a failing save keeps it open).

#include "InterfaceEditorFixture.h"

#include <controls/tests/ControlsTestSupport.h>
#include <documents/ObjectTypes.h>
#include <interfaces/Class.h>

#include <ui/ImageList.h>
#include <ui/MessageBox.h>
#include <ui/Metrics.h>
#include <ui/Window.h>
#include <ui/WindowProc.h>

#include <QAction>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QTest>

using namespace kxtest::ifaceed;
using namespace Qt::StringLiterals;

namespace {

const QStringList kEditing = {u"SetPassword"_s, u"AddClass"_s, u"RemoveClass"_s, u"AddProperty"_s,
                              u"AddSpecialProperty"_s, u"RemoveProperty"_s};
const QStringList kAlways = {u"Save"_s, u"Print"_s, u"Close"_s, u"Diagnostics"_s, u"Properties"_s,
                             u"Options"_s, u"UsersGuide"_s, u"About"_s};

QStringList enabledOf(kxlib::frmInterface* w, const QStringList& ids)
{
    QStringList out;
    for (const QString& id : ids)
        if (w->toolkit()->Item(id)->enabled()) out << id;
    return out;
}

// The menu a test answers: its ids and captions, and the id chosen.
struct Menu {
    QStringList ids, captions;
};

TEST_F(InterfaceEditorTest, OpeningListsClassesByNameAndSelectsTheFirstClassAndItsFirstProperty)
{
    auto doc = make(u"Widgets"_s, {u"Widget"_s, u"TwinB"_s, u"Plain"_s, u"Numbered:Name:Id"_s});
    kxlib::frmInterface* w = open(doc);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), u"Interface: Widgets"_s);
    EXPECT_EQ(w->size(), QSize(400, 300));
    EXPECT_EQ(names(w->classList()), (QStringList{u"Numbered"_s, u"Plain"_s, u"TwinB"_s, u"Widget"_s}));
    EXPECT_EQ(selected(w->classList()), u"Numbered"_s);
    EXPECT_EQ(w->propertyList()->headerItem()->text(0), u"Properties of Numbered"_s);
    EXPECT_EQ(names(w->propertyList()), (QStringList{u"Id"_s, u"Name"_s}));
    EXPECT_EQ(selected(w->propertyList()), u"Id"_s);
    EXPECT_EQ(w->classList()->SmallIcon(w->classList()->topLevelItem(0)), u"Class"_s);
    EXPECT_EQ(w->images()->count(), 5);
    EXPECT_FALSE(w->classList()->HideSelection());
    EXPECT_FALSE(w->propertyList()->HideSelection());
    // The owner's handle is none here; the window was opened modeless.
    EXPECT_TRUE(w->isVisible());
    EXPECT_FALSE(w->isModal());
    shot(w, u"interface-editor"_s);
    // A second Interact brings the same window forward.
    doc->Interact(0);
    int editors = 0;
    for (QWidget* top : QApplication::topLevelWidgets())
        editors += qobject_cast<kxlib::frmInterface*>(top) && top->isVisible();
    EXPECT_EQ(editors, 1);
}

// The class whose properties are listed stays marked while the properties
// list has the focus; otherwise the classes list shows its selection only
// with the focus. Each change of focus brings the commands up to date.
TEST_F(InterfaceEditorTest, TheSelectedClassStaysMarkedWhileThePropertiesListHasTheFocus)
{
    auto doc = make(u"Widgets"_s, {u"Widget:Caption"_s});
    kxlib::frmInterface* w = open(doc);
    ASSERT_TRUE(w);
    emit w->propertyList()->GotFocus();
    EXPECT_FALSE(w->classList()->HideSelection());
    emit w->propertyList()->LostFocus();
    EXPECT_TRUE(w->classList()->HideSelection());
    w->propertyList()->SetSelectedItem(nullptr);
    emit w->classList()->GotFocus();
    EXPECT_EQ(w->toolkit()->Item(u"RemoveProperty"_s)->caption(), u"&Remove Property"_s);
    EXPECT_FALSE(enabled(w, u"RemoveProperty"_s));
}

TEST_F(InterfaceEditorTest, PropertyPicturesFollowTheirKind)
{
    // Widget's members: Caption a value, Children a collection, Font an
    // object, Fonts an object array, Line an array.
    auto doc = make(u"Widgets"_s, {u"Widget:Caption:Children:Font:Fonts:Line"_s});
    kxlib::frmInterface* w = open(doc);
    ASSERT_TRUE(w);
    const std::pair<const char16_t*, const char16_t*> cases[] = {
        {u"Caption", u"Value"}, {u"Children", u"Collection"}, {u"Font", u"Object"},
        {u"Fonts", u"Object"},  {u"Line", u"Array"},
    };
    for (const auto& [name, picture] : cases) {
        QTreeWidgetItem* item = w->propertyList()->Item(QString::fromUtf16(name));
        ASSERT_TRUE(item) << QString::fromUtf16(name).toStdString();
        EXPECT_EQ(w->propertyList()->SmallIcon(item), QString::fromUtf16(picture)) << QString::fromUtf16(name).toStdString();
    }
}

TEST_F(InterfaceEditorTest, AnInterfaceWithoutClassesShowsEmptyListsAndOnlyTheClassFreeCommands)
{
    kxlib::frmInterface* w = open(make(u"Empty"_s, {}));
    ASSERT_TRUE(w);
    EXPECT_EQ(w->classList()->ItemCount(), 0);
    EXPECT_EQ(w->propertyList()->ItemCount(), 0);
    EXPECT_EQ(w->propertyList()->headerItem()->text(0), u"Properties"_s);
    EXPECT_EQ(enabledOf(w, kEditing), (QStringList{u"SetPassword"_s, u"AddClass"_s}));
    EXPECT_EQ(w->toolkit()->Item(u"RemoveClass"_s)->caption(), u"&Remove Class"_s);
    EXPECT_EQ(w->toolkit()->Item(u"RemoveProperty"_s)->caption(), u"&Remove Property"_s);
    EXPECT_FALSE(enabled(w, u"Login"_s));
}

// (state) -> enabled editing commands, Login, the always-enabled ones.
TEST_F(InterfaceEditorTest, CommandsFollowTheLockTheFileAndTheSelection)
{
    struct Case {
        const char* state;
        QStringList editing;
        bool login;
    };
    const Case cases[] = {
        {"plain", kEditing, false},
        {"locked", {}, true},
        {"logged in", kEditing, false},
        {"read-only", {}, false},
        {"no class selected", {u"SetPassword"_s, u"AddClass"_s}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        const QString state = QString::fromLatin1(c.state);
        const QString name = u"Case%1"_s.arg(&c - cases);
        auto doc = make(name, {u"Widget:Title"_s});
        if (state == u"locked" || state == u"logged in") {
            doc->SetPassword(u"Secret"_s);
            doc->Save();
            doc = reloaded(name);
            ASSERT_TRUE(doc->IsLocked());
            if (state == u"logged in") {
                ASSERT_TRUE(doc->Login(u"Secret"_s));
            }
        }
        if (state == u"read-only")
            QFile::setPermissions(doc->Path(), QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
        kxlib::frmInterface* w = open(doc);
        ASSERT_TRUE(w);
        if (state == u"no class selected") {
            w->classList()->SetSelectedItem(nullptr);
            w->lstClasses_ItemClick();
        }
        EXPECT_EQ(enabledOf(w, kEditing), c.editing);
        EXPECT_EQ(enabled(w, u"Login"_s), c.login);
        EXPECT_EQ(enabledOf(w, kAlways), kAlways);
        if (state == u"locked") {
            shot(w, u"interface-editor-locked"_s);
        }
        doc->Unload(kxlib::kxUnloadSaveNo);
        QFile::setPermissions(doc->Path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
}

TEST_F(InterfaceEditorTest, RemoveCommandsNameTheSelectionOnTheToolTheMenuCopyAndThePopup)
{
    auto doc = make(u"Widgets"_s, {u"Widget:Caption:Title"_s});
    kxlib::frmInterface* w = open(doc);
    ASSERT_TRUE(w);
    select(w->propertyList(), u"Title"_s);
    w->lstProperties_ItemClick();
    EXPECT_EQ(w->toolkit()->Item(u"RemoveClass"_s)->caption(), u"&Remove 'Widget' Class"_s);
    EXPECT_EQ(w->classMenuRemoveCaption(), u"&Remove 'Widget' Class"_s);
    EXPECT_EQ(w->toolkit()->Item(u"RemoveProperty"_s)->caption(), u"&Remove 'Title' Property"_s);
    EXPECT_EQ(w->propertyMenuRemoveCaption(), u"&Remove 'Title' Property"_s);
    EXPECT_EQ(w->propertyList()->headerItem()->text(0), u"Properties of Widget"_s);

    std::vector<Menu> menus;
    answer = [&](const ui::ModalQuestion& q) {
        if (q.kind == ui::ModalKind::Menu) menus.push_back({q.ids, q.buttons});
        return ui::ModalAnswer{0, {}, 0};
    };
    // Only a plain right click opens a menu.
    const std::pair<int, int> clicks[] = {{2, 0}, {1, 0}, {4, 0}, {2, 1}, {2, 2}, {2, 4}};
    for (const auto& [button, shift] : clicks) w->lstClasses_MouseUp(button, shift);
    w->lstProperties_MouseUp(2, 0);
    ASSERT_EQ(menus.size(), 2u);
    EXPECT_EQ(menus[0].ids, (QStringList{u"AddClass"_s, u"RemoveClass"_s, u"separator"_s, u"Properties"_s}));
    EXPECT_EQ(menus[0].captions.value(1), u"&Remove 'Widget' Class"_s);
    EXPECT_EQ(menus[1].ids, (QStringList{u"AddProperty"_s, u"AddSpecialProperty"_s, u"RemoveProperty"_s,
                                         u"separator"_s, u"Properties"_s}));
    EXPECT_EQ(menus[1].captions.value(2), u"&Remove 'Title' Property"_s);
}

TEST_F(InterfaceEditorTest, PropertiesFromThePopupShowsTheInterfaceNotTheClickedItem)
{
    auto doc = make(u"Widgets"_s, {u"Widget:Caption"_s});
    kxlib::frmInterface* w = open(doc);
    ASSERT_TRUE(w);
    w->lstProperties_ItemClick();
    answer = [&](const ui::ModalQuestion& q) {
        return ui::ModalAnswer{0, q.kind == ui::ModalKind::Menu ? u"Properties"_s : QString(), 0};
    };
    w->lstProperties_MouseUp(2, 0);
    const auto expected =
        com::ComPtr<com::IUnknown>(static_cast<kxlib::_InterfaceDocument*>(doc.get())).as<kxlib::IPropertySheet>();
    EXPECT_EQ(w->sheetObject().get(), expected.get());
    if (!expected) {
        EXPECT_EQ(w->sheetObject(), nullptr);  // the interface shows no rows of its own yet
    }
}

// Remove Property over three classes that share it: (answer -> classes
// still holding "Title", the properties list of the selected class).
TEST_F(InterfaceEditorTest, RemovePropertyAsksWhetherToRemoveItFromEveryClass)
{
    struct Case {
        int answer;
        QStringList holding;
    };
    const Case cases[] = {
        {ui::vbYes, {}},
        {ui::vbNo, {u"TwinA"_s, u"TwinB"_s}},
        {ui::vbCancel, {u"TwinA"_s, u"TwinB"_s, u"Widget"_s}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        auto doc = make(u"Shared%1"_s.arg(c.answer), {u"TwinA:Title"_s, u"TwinB:Title"_s, u"Widget:Caption:Title"_s});
        kxlib::frmInterface* w = open(doc);
        ASSERT_TRUE(w);
        select(w->classList(), u"Widget"_s);
        w->lstClasses_ItemClick();
        select(w->propertyList(), u"Title"_s);
        w->lstProperties_ItemClick();
        asked.clear();
        answer = [&](const ui::ModalQuestion&) { return ui::ModalAnswer{c.answer, {}, 0}; };
        w->RemoveProperty();
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].text, u"Remove property from ALL classes which contain it?"_s);
        EXPECT_EQ(asked[0].style, ui::vbYesNoCancel | ui::vbQuestion | ui::vbDefaultButton2);
        QStringList holding;
        auto classes = doc->Classes();
        for (int32_t i = 0; i < classes->Count(); ++i)
            if (classes->Item(com::Variant(i))->Properties()->Item(com::Variant(u"Title"_s)))
                holding << classes->Item(com::Variant(i))->Name();
        EXPECT_EQ(holding, c.holding);
        EXPECT_EQ(w->propertyList()->Item(u"Title"_s) != nullptr, c.answer == ui::vbCancel);
        answer = nullptr;
        doc->Unload(kxlib::kxUnloadSaveNo);
    }
}

TEST_F(InterfaceEditorTest, RemoveClassAsksNothingAndAddSpecialPropertySelectsTheNewProperty)
{
    auto doc = make(u"Widgets"_s, {u"Plain"_s, u"Widget:Caption"_s});
    kxlib::frmInterface* w = open(doc);
    ASSERT_TRUE(w);
    asked.clear();
    w->RemoveClass();  // Plain, the first
    EXPECT_TRUE(asked.empty());
    EXPECT_FALSE(doc->Classes()->Item(com::Variant(u"Plain"_s)));
    EXPECT_EQ(names(w->classList()), QStringList{u"Widget"_s});

    select(w->classList(), u"Widget"_s);
    w->lstClasses_ItemClick();
    w->AddSpecialProperty();
    const QString added = selected(w->propertyList());
    EXPECT_TRUE(added.startsWith(u"Property"_s)) << added.toStdString();
    EXPECT_TRUE(doc->Classes()->Item(com::Variant(u"Widget"_s))->Properties()->Item(com::Variant(added)));
    EXPECT_TRUE(doc->IsDirty());
    EXPECT_EQ(w->toolkit()->Item(u"RemoveProperty"_s)->caption(), u"&Remove '"_s + added + u"' Property"_s);
}

TEST_F(InterfaceEditorTest, AddClassesAddsTheTickedClassesAndSelectsTheLastOne)
{
    auto doc = make(u"Widgets"_s, {u"Widget:Caption"_s});
    kxlib::frmInterface* w = open(doc);
    ASSERT_TRUE(w);
    answer = [&](const ui::ModalQuestion& q) {
        auto* picker = qobject_cast<kxlib::frmInterface_AddItems*>(q.dialog);
        if (q.kind != ui::ModalKind::Window || !picker) return ui::ModalAnswer{q.defaultResult, {}, 0};
        // Tick Plain and Numbered as the user does: a press on the check.
        for (const QString& name : {u"Plain"_s, u"Numbered"_s})
            for (int i = 0; i < picker->list()->ItemCount(); ++i) {
                QTreeWidgetItem* item = picker->list()->topLevelItem(i);
                if (item->text(0) != name) continue;
                const QRect r = picker->list()->visualItemRect(item);
                picker->list_MouseDown(1, 0, float(4 * ui::TwipsPerPixelX()), float(r.center().y() * ui::TwipsPerPixelY()));
            }
        picker->cmdOK_Click();
        return ui::ModalAnswer{QDialog::Accepted, {}, 0};
    };
    w->AddClass();
    // Numbered comes before Plain in the library: Plain is added last.
    EXPECT_EQ(names(w->classList()), (QStringList{u"Numbered"_s, u"Plain"_s, u"Widget"_s}));
    EXPECT_EQ(selected(w->classList()), u"Plain"_s);
    EXPECT_EQ(w->propertyList()->headerItem()->text(0), u"Properties of Plain"_s);
}

TEST_F(InterfaceEditorTest, KeysAndShortcutsRunTheirCommands)
{
    auto doc = make(u"Widgets"_s, {u"Widget:Caption"_s});
    kxlib::frmInterface* w = open(doc);
    ASSERT_TRUE(w);
    auto shortcut = [&](const QString& keys) -> QAction* {
        for (QAction* a : w->actions())
            if (a->shortcut() == QKeySequence(keys)) return a;
        return nullptr;
    };
    doc->putDescription(u"Changed"_s);
    doc->putIsDirty(true);
    const int32_t version = doc->Version();
    ASSERT_TRUE(shortcut(u"Ctrl+S"_s));
    shortcut(u"Ctrl+S"_s)->trigger();
    EXPECT_FALSE(doc->IsDirty());
    EXPECT_EQ(doc->Version(), version + 1);
    // Printing hands the interface's report to the print sequence.
    ASSERT_TRUE(shortcut(u"Ctrl+P"_s));
    const int before = int(logged().size());
    const size_t printedBefore = printed.size();
    shortcut(u"Ctrl+P"_s)->trigger();
    EXPECT_EQ(int(logged().size()), before);
    EXPECT_EQ(printed.size(), printedBefore + 1);
    ASSERT_TRUE(shortcut(u"F4"_s));
    w->lstProperties_ItemClick();
    shortcut(u"F4"_s)->trigger();
    auto sheet = kxlib::Utility::PropertySheet();
    EXPECT_TRUE(sheet->Visible());

    // F1 alone: the guide at topic 1; Shift+F1: the problem log; with Ctrl
    // or Alt: nothing.
    const std::tuple<int, int, int> keys[] = {{0, 1, 0}, {1, 0, 1}, {2, 0, 0}, {4, 0, 0}, {3, 0, 0}};
    for (const auto& [shift, guides, logs] : keys) {
        urls.clear();
        problemLogs = 0;
        w->Form_KeyDown(112, shift);
        EXPECT_EQ(int(urls.size()), guides) << shift;
        if (guides) {
            EXPECT_TRUE(urls.value(0).endsWith(u"topic1.html"_s)) << urls.value(0).toStdString();
        }
        EXPECT_EQ(problemLogs, logs) << shift;
    }
}

TEST_F(InterfaceEditorTest, TheWindowCannotBeDraggedBelowItsMinimumSize)
{
    kxlib::frmInterface* w = open(make(u"Widgets"_s, {}));
    ASSERT_TRUE(w);
    const QRect start(100, 100, 400, 300);
    struct Case {
        int edge;
        QRect dragged, kept;
    };
    const Case cases[] = {
        {ui::WMSZ_BOTTOMRIGHT, QRect(100, 100, 100, 80), QRect(100, 100, 250, 200)},
        {ui::WMSZ_LEFT, QRect(400, 100, 100, 300), QRect(250, 100, 250, 300)},
        {ui::WMSZ_BOTTOMRIGHT, QRect(100, 100, 300, 250), QRect(100, 100, 300, 250)},
    };
    for (const Case& c : cases) EXPECT_EQ(kxtest::sizedTo(w, c.edge, c.dragged), c.kept) << c.edge;
    (void)start;
}

TEST_F(InterfaceEditorTest, ClosingAChangedInterfaceAsksToSaveItAndCancelKeepsTheWindow)
{
    auto doc = make(u"Widgets"_s, {u"Widget:Caption"_s});
    kxlib::frmInterface* w = open(doc);
    ASSERT_TRUE(w);
    doc->putDescription(u"Changed"_s);
    doc->putIsDirty(true);
    answer = [](const ui::ModalQuestion&) { return ui::ModalAnswer{ui::vbCancel, {}, 0}; };
    w->close();
    EXPECT_EQ(messages().value(0), u"Do you wish to save your changes to interface 'Widgets'?"_s);
    EXPECT_EQ(asked[0].style, ui::vbYesNoCancel | ui::vbExclamation);
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(doc->IsVisible());
    EXPECT_FALSE(w->isUnloading());

    answer = [](const ui::ModalQuestion&) { return ui::ModalAnswer{ui::vbNo, {}, 0}; };
    w->close();
    EXPECT_FALSE(doc->IsVisible());
    EXPECT_TRUE(interfaces()->Item(com::Variant(u"Widgets"_s)));  // not new: kept
}

TEST_F(InterfaceEditorTest, ClosingANewInterfaceWithNoRemovesItAndYesThenCancelledNameKeepsIt)
{
    com::ComPtr<kxlib::Interface> doc(concrete(interfaces()->Add(u"Fresh"_s)));
    ASSERT_TRUE(doc->IsNew());
    kxlib::frmInterface* w = open(doc);
    ASSERT_TRUE(w);
    answer = [](const ui::ModalQuestion& q) {
        // Yes to the question, Cancel in the name dialog.
        return ui::ModalAnswer{q.kind == ui::ModalKind::Window ? int(QDialog::Rejected) : ui::vbYes, {}, 0};
    };
    w->close();
    EXPECT_EQ(messages().value(0), u"Do you wish to save the new interface 'Fresh'?"_s);
    EXPECT_TRUE(w->isVisible());
    EXPECT_FALSE(w->isUnloading());

    answer = [](const ui::ModalQuestion&) { return ui::ModalAnswer{ui::vbNo, {}, 0}; };
    w->close();
    EXPECT_FALSE(interfaces()->Item(com::Variant(u"Fresh"_s)));
}

// A save that raises while the window closes: the close is cancelled, the
// interface stays loaded with its change, and the next close asks again.
TEST_F(InterfaceEditorTest, ASaveThatFailsWhileClosingKeepsTheWindowOpenAndAsksAgain)
{
    auto doc = make(u"Widgets"_s, {u"Widget:Caption"_s});
    kxlib::frmInterface* w = open(doc);
    ASSERT_TRUE(w);
    doc->putDescription(u"Changed"_s);
    doc->putIsDirty(true);
    // The file's place is taken by a folder: writing it fails.
    const QString path = doc->Path();
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QDir().mkpath(path + u"/blocked"_s));
    answer = [](const ui::ModalQuestion&) { return ui::ModalAnswer{ui::vbYes, {}, 0}; };
    w->close();
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(doc->IsVisible());
    EXPECT_FALSE(w->isUnloading());
    EXPECT_TRUE(doc->IsDirty());
    EXPECT_FALSE(logged().isEmpty());

    asked.clear();
    QDir(path).removeRecursively();
    w->close();
    EXPECT_EQ(messages().value(0), u"Do you wish to save your changes to interface 'Widgets'?"_s);
    EXPECT_FALSE(doc->IsVisible());
    EXPECT_FALSE(doc->IsDirty());
    EXPECT_TRUE(QFileInfo(path).isFile());
}

TEST_F(InterfaceEditorTest, LoginOnAReadOnlyFileExplainsAndOnALockedOneUnlocks)
{
    auto doc = make(u"Widgets"_s, {u"Widget:Caption"_s});
    doc->SetPassword(u"Secret"_s);
    doc->Save();
    doc = reloaded(u"Widgets"_s);
    QFile::setPermissions(doc->Path(), QFileDevice::ReadOwner);
    kxlib::frmInterface* w = open(doc);
    ASSERT_TRUE(w);
    EXPECT_TRUE(enabled(w, u"Login"_s));
    w->Login();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].kind, ui::ModalKind::MessageBox);
    EXPECT_TRUE(asked[0].text.startsWith(u"There is no point in logging into this interface because"_s));
    EXPECT_EQ(asked[0].style, ui::vbOKOnly | ui::vbInformation);

    QFile::setPermissions(doc->Path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    asked.clear();
    answer = [](const ui::ModalQuestion& q) {
        if (auto* login = qobject_cast<kxlib::frmInterface_Login*>(q.dialog)) {
            login->passwordBox()->setText(u"Secret"_s);
            login->cmdOK_Click();
        }
        return ui::ModalAnswer{q.defaultResult, {}, 0};
    };
    w->Login();
    EXPECT_FALSE(doc->IsLocked());
    EXPECT_FALSE(enabled(w, u"Login"_s));
    EXPECT_EQ(enabledOf(w, kEditing), kEditing);
    // Still "Change Password...": the caption is fixed when the tools are made.
    EXPECT_EQ(w->toolkit()->Item(u"SetPassword"_s)->caption(), u"Change Password..."_s);
}

}  // namespace
