// The project window over the test driver: the tree and its pictures, the
// tools and menus per selection, the context menus, the search operations,
// the close path and the window's keys and size.

#include "ProjectWindowFixture.h"

#include <basics/WorkspaceServices.h>
#include <documents/UtilityFonts.h>
#include <interfaces/Interfaces.h>
#include <interfaces/SchemaInterfaces.h>
#include <registry/Registry.h>
#include <resources/LibraryPicture.h>
#include <support/ResourceLib.h>
#include <ui/ModalBroker.h>
#include <ui/Window.h>
#include <ui/WindowProc.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

using namespace kxtest::projectwin;
using namespace Qt::StringLiterals;

// The keys of a node's children, in order.
QStringList childKeys(QTreeWidgetItem* node)
{
    QStringList keys;
    for (int i = 0; node && i < node->childCount(); ++i) keys << kxlib::frmProject::keyOf(node->child(i));
    return keys;
}

TEST_F(ProjectWindowTest, TheTreeShowsCollectionsAndLoadsObjectsOnTheFirstExpansion)
{
    startShop();
    ASSERT_TRUE(open());
    QTreeWidgetItem* root = window->node(u"."_s);
    ASSERT_TRUE(root);
    const QString description = kxtestInterface.as<kxlib::_InterfaceDocument>()->Description();
    EXPECT_EQ(root->text(0), description + u" Project"_s);
    EXPECT_TRUE(root->isExpanded());
    EXPECT_EQ(childKeys(root), (QStringList{u"Forms."_s, u"Reports."_s, u"Zones."_s}));
    for (const QString& c : {u"Forms"_s, u"Reports"_s, u"Zones"_s}) {
        EXPECT_EQ(childKeys(window->node(c + u"."_s)), QStringList{c + u".*"_s}) << "a placeholder until expanded";
        EXPECT_FALSE(window->node(c + u"."_s)->isExpanded());
        EXPECT_EQ(kxlib::frmProject::pictureOf(window->node(c + u"."_s)), u"#2"_s) << "the folder";
    }

    expand(u"Forms"_s);
    EXPECT_EQ(childKeys(window->node(u"Forms."_s)),
              (QStringList{u"Forms.a.b"_s, u"Forms.frmA"_s, u"Forms.frmBig"_s, u"Forms.frmFrozen"_s}));
    EXPECT_EQ(window->node(u"Forms.a.b"_s)->text(0), u"a.b"_s);
    expand(u"Zones"_s);
    EXPECT_TRUE(childKeys(window->node(u"Zones."_s)).isEmpty()) << "an empty collection shows no children";

    // Pictures: one read per bitmap id, the driver's own where it has one,
    // the stack of sheets where it has none (9).
    EXPECT_EQ(window->pictureLoads(), (std::map<QString, int>{{u"K1"_s, 1}, {u"K2"_s, 1}, {u"K9"_s, 1}}));
    EXPECT_EQ(kxlib::frmProject::pictureOf(window->node(u"Forms.frmA"_s)), u"K2"_s);
    EXPECT_EQ(kxlib::frmProject::pictureOf(window->node(u"Forms.frmFrozen"_s)), u"K9"_s);
    const QImage sheets = ui::maskedImage(kxlib::LoadLibraryPicture(kxlib::kBitmapProject), 0xFF00FF);
    EXPECT_EQ(window->images()->image(u"K9"_s), sheets.convertToFormat(window->images()->image(u"K9"_s).format()));
    EXPECT_NE(window->images()->image(u"K2"_s), window->images()->image(u"K9"_s));
    EXPECT_NE(window->images()->image(u"K1"_s), window->images()->image(u"K2"_s)) << "bitmaps 1 and 2 differ";

    // A second expansion loads nothing; Refresh collapses and unloads.
    QTreeWidgetItem* frmA = window->node(u"Forms.frmA"_s);
    window->node(u"Forms."_s)->setExpanded(false);
    expand(u"Forms"_s);
    EXPECT_EQ(window->node(u"Forms.frmA"_s), frmA);
    window->Toolkit_ToolClick(u"Refresh"_s);
    EXPECT_EQ(childKeys(window->node(u"Forms."_s)), QStringList{u"Forms.*"_s});
    EXPECT_FALSE(window->node(u"Forms."_s)->isExpanded());
    expand(u"Forms"_s);
    EXPECT_EQ(window->pictureLoads().at(u"K2"_s), 1) << "pictures are kept for the window's life";
    // The driver's file has no bitmap 9: logged once, without an alert.
    EXPECT_EQ(problems(), QStringList{u"prbLoadBitmap"_s}) << descriptions().join(u"\n"_s).toStdString();
    EXPECT_EQ(alert->shown, 0);
}

TEST_F(ProjectWindowTest, KeysSplitAtTheFirstPoint)
{
    struct Case {
        QString key, collection, object;
    };
    const Case cases[] = {
        {u"."_s, u""_s, u""_s},
        {u"Forms."_s, u"Forms"_s, u""_s},
        {u"Forms.*"_s, u"Forms"_s, u"*"_s},
        {u"Forms.a.b"_s, u"Forms"_s, u"a.b"_s},
    };
    for (const Case& c : cases) {
        QString collection = u"x"_s, object = u"y"_s;
        kxlib::frmProject::ParseKey(c.key, collection, object);
        EXPECT_EQ(collection, c.collection) << c.key.toStdString();
        EXPECT_EQ(object, c.object) << c.key.toStdString();
        EXPECT_EQ(kxlib::frmProject::BuildKey(collection, object), c.key);
    }
}

TEST_F(ProjectWindowTest, APlatformWithoutInterfaceOrPictureShowsTheFolderAtTheRoot)
{
    // Not installed: the platform's name and the folder, no problem.
    {
        startShop();
        auto gone = interfaces->Add(u"Nowhere"_s).as<kxlib::_InterfaceDocument>();
        gone->putGUID(kxtestInterface->GUID());
        gone->Save();
        project->putPlatformName(u"Nowhere"_s);
        project->Save();
        interfaces->Remove(com::Variant(u"Nowhere"_s), false);
        ASSERT_TRUE(open());
        EXPECT_EQ(window->node(u"."_s)->text(0), u"Nowhere Project"_s);
        const QImage folder = ui::maskedImage(kxlib::LoadLibraryPicture(kxlib::kBitmapFolder), 0xFF00FF);
        EXPECT_EQ(window->images()->image(u"K1"_s), folder.convertToFormat(window->images()->image(u"K1"_s).format()));
        project->Unload(kxlib::kxUnloadSaveNo);
    }
    // An interface whose type-library file has no bitmap 1 (the object
    // library's own file): the window still opens, with the folder, and the
    // problem is logged without an alert.
    QString guid;
    for (int32_t i = 0; i < global->TypeLibCount() && guid.isEmpty(); ++i) {
        auto lib = global->GetTypeLib(com::Variant(i));
        if (lib && lib->Path().contains(u"kxlib40"_s)) guid = lib->GUID();
    }
    ASSERT_FALSE(guid.isEmpty());
    auto bare = interfaces->Add(u"Bare"_s).as<kxlib::_InterfaceDocument>();
    bare->putGUID(guid);
    bare->putDescription(u"Bare Platform"_s);
    bare->Save();
    auto other = kxlib::WorkspaceProjects()->Add(u"Bare"_s, u"Other"_s);
    const int alertsBefore = alert->shown;
    other->Interact(0);
    kxlib::frmProject* shown = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* found = qobject_cast<kxlib::frmProject*>(w); found && found->project() == other.get()) shown = found;
    ASSERT_TRUE(shown) << "the window opens";
    EXPECT_EQ(shown->node(u"."_s)->text(0), u"Bare Platform Project"_s);
    const QImage folder = ui::maskedImage(kxlib::LoadLibraryPicture(kxlib::kBitmapFolder), 0xFF00FF);
    EXPECT_EQ(shown->images()->image(u"K1"_s), folder.convertToFormat(shown->images()->image(u"K1"_s).format()));
    EXPECT_TRUE(problems().contains(u"prbLoadBitmap"_s)) << problems().join(u", "_s).toStdString();
    EXPECT_EQ(alert->shown, alertsBefore);
    other->Unload(kxlib::kxUnloadSaveNo);
}

TEST_F(ProjectWindowTest, TheToolsFollowTheSelection)
{
    startShop();
    ASSERT_TRUE(open());
    expand(u"Forms"_s);
    expand(u"Reports"_s);
    struct Case {
        QString key;  // empty: no node selected
        bool collectionMenu;
        QStringList collectionEntries;  // shown, by caption, while the menu is enabled
        bool objectTools;
        QStringList objectEntries;  // shown in the Object menu
    };
    const QStringList formCommands{u"&Compile"_s, u"&Check"_s, u"&List"_s};
    QStringList nine;
    for (int i = 1; i <= 8; ++i) nine << u"Step &%1"_s.arg(i);
    const Case cases[] = {
        {u""_s, false, {}, false, {u"&Where Used..."_s, u"&Rename..."_s}},
        {u"."_s, false, {}, false, {u"&Where Used..."_s, u"&Rename..."_s}},
        {u"Forms."_s, true, formCommands, false, {u"&Where Used..."_s, u"&Rename..."_s}},
        {u"Forms.frmA"_s, true, formCommands, true, {u"&Where Used..."_s, u"&Rename..."_s, u"&Design"_s, u"&Run"_s}},
        {u"Forms.frmBig"_s, true, formCommands, true, QStringList{u"&Where Used..."_s, u"&Rename..."_s} + nine},
        {u"Reports."_s, false, {}, false, {u"&Where Used..."_s, u"&Rename..."_s}},
        {u"Reports.rptSales"_s, false, {}, true, {u"&Where Used..."_s, u"&Rename..."_s}},
    };
    for (const Case& c : cases) {
        if (c.key.isEmpty()) window->tree()->setCurrentItem(nullptr);
        else select(c.key);
        window->UpdateForm();
        const std::string at = c.key.toStdString();
        EXPECT_EQ(tool(u"CollectionMenu"_s)->enabled(), c.collectionMenu) << at;
        if (c.collectionMenu) { EXPECT_EQ(shownEntries(u"CollectionMenu"_s), c.collectionEntries) << at; }
        EXPECT_EQ(tool(u"WhereUsed"_s)->enabled(), c.objectTools) << at;
        EXPECT_EQ(tool(u"Rename"_s)->enabled(), c.objectTools) << at;
        EXPECT_EQ(tool(u"ObjectCommand0"_s)->enabled(), c.objectTools) << at;
        EXPECT_EQ(shownEntries(u"Object"_s), c.objectEntries) << at;
        EXPECT_TRUE(tool(u"Parameters"_s)->enabled()) << at;
        EXPECT_TRUE(tool(u"Options"_s)->enabled()) << at;
    }
    // The toolbar and the menus as built.
    EXPECT_EQ(window->toolkit()->bar(u"Standard"_s)->entries()->ids(),
              (QStringList{u"Save"_s, u"Print"_s, u"separator"_s, u"Refresh"_s, u"separator"_s, u"Search"_s}));
    EXPECT_EQ(window->toolkit()->bar(u"Menu"_s)->entries()->ids(),
              (QStringList{u"File"_s, u"View"_s, u"CollectionMenu"_s, u"Object"_s, u"Help"_s}));
    EXPECT_EQ(tool(u"File"_s)->menu()->ids(),
              (QStringList{u"Save"_s, u"separator"_s, u"Refresh"_s, u"separator"_s, u"Search"_s, u"separator"_s,
                           u"Print"_s, u"separator"_s, u"Close"_s}));
    EXPECT_EQ(tool(u"View"_s)->menu()->ids(),
              (QStringList{u"Parameters"_s, u"Properties"_s, u"separator"_s, u"Options"_s}));
    EXPECT_EQ(tool(u"Help"_s)->menu()->ids(), (QStringList{u"UsersGuide"_s, u"separator"_s, u"About"_s}));
    EXPECT_EQ(tool(u"Save"_s)->shortcut(), QKeySequence(u"Ctrl+S"_s));
    EXPECT_EQ(tool(u"Print"_s)->shortcut(), QKeySequence(u"Ctrl+P"_s));
    EXPECT_EQ(tool(u"Search"_s)->shortcut(), QKeySequence(u"Ctrl+F"_s));
    EXPECT_EQ(window->toolkit()->bar(u"Standard"_s)->entries()->Item(u"Search"_s)->style(),
              ui::EntryStyle::PictureAndCaption);
    EXPECT_EQ(window->windowTitle(), u"Project: Shop"_s);
}

TEST_F(ProjectWindowTest, ContextMenusOfferWhatTheNodeServes)
{
    startShop();
    ASSERT_TRUE(open());
    expand(u"Forms"_s);
    expand(u"Reports"_s);
    struct Case {
        QString key;
        QStringList ids;
        QStringList captions;  // of the command entries, in order
        bool renameEnabled;
    };
    const QString sep = u"separator"_s;
    QStringList nine{u"WhereUsed"_s, u"Rename"_s, sep};
    for (int i = 0; i < 8; ++i) nine << u"ObjectCommand%1"_s.arg(i);
    nine << sep << u"Properties"_s;
    const Case cases[] = {
        {u"."_s, {sep, u"Refresh"_s, sep, u"Search"_s, sep, u"Properties"_s}, {}, true},
        {u"Reports."_s, {u"Properties"_s}, {}, true},
        {u"Forms."_s,
         {u"CollectionCommand0"_s, u"CollectionCommand1"_s, sep, u"CollectionCommand2"_s, sep, u"Properties"_s},
         {u"&Compile"_s, u"&Check"_s, u"&List"_s},
         true},
        {u"Forms.frmA"_s,
         {u"WhereUsed"_s, u"Rename"_s, sep, u"ObjectCommand0"_s, sep, u"ObjectCommand1"_s, sep, u"Properties"_s},
         {u"&Design"_s, u"&Run"_s},
         true},
        {u"Forms.frmBig"_s, nine, {}, true},
        {u"Forms.frmFrozen"_s, {u"WhereUsed"_s, u"Rename"_s, sep, u"Properties"_s}, {}, false},
    };
    for (const Case& c : cases) {
        select(c.key);
        ui::ModalQuestion menu;
        bool renameEnabled = false;
        answer = [&](const ui::ModalQuestion& q) {
            if (q.kind == ui::ModalKind::Menu) {
                menu = q;
                renameEnabled = tool(u"Rename"_s)->enabled();
            }
            return ui::ModalAnswer{};
        };
        window->tvwObjects_MouseUp(2, 0);
        const std::string at = c.key.toStdString();
        EXPECT_EQ(menu.ids, c.ids) << at;
        QStringList captions;
        for (int i = 0; i < menu.ids.size(); ++i)
            if (menu.ids[i].contains(u"Command"_s)) captions << menu.buttons[i];
        if (!c.captions.isEmpty()) { EXPECT_EQ(captions, c.captions) << at; }
        if (menu.ids.contains(u"Rename"_s)) { EXPECT_EQ(renameEnabled, c.renameEnabled) << at; }
        EXPECT_FALSE(window->toolkit()->find(u"PopupMenu"_s)) << at << ": the menu tool goes with its menu";
    }
    // The command pictures and tips come from the driver.
    answer = nullptr;
    select(u"Forms.frmA"_s);
    window->tvwObjects_MouseUp(2, 0);
    EXPECT_FALSE(tool(u"ObjectCommand0"_s)->picture().isNull()) << "bitmap 3";
    EXPECT_TRUE(tool(u"ObjectCommand1"_s)->picture().isNull()) << "no bitmap";
    EXPECT_EQ(tool(u"ObjectCommand1"_s)->toolTip(), u"Run the form"_s);

    // Only a plain right click shows a menu.
    int menus = 0;
    answer = [&](const ui::ModalQuestion& q) {
        if (q.kind == ui::ModalKind::Menu) ++menus;
        return ui::ModalAnswer{};
    };
    for (auto [button, shift] : {std::pair{1, 0}, {2, 1}, {2, 2}, {2, 4}}) window->tvwObjects_MouseUp(button, shift);
    EXPECT_EQ(menus, 0);
    answer = nullptr;
    // The driver's file has no bitmaps 0 and 9: each logged once.
    EXPECT_EQ(problems(), (QStringList{u"prbLoadBitmap"_s, u"prbLoadBitmap"_s}))
        << descriptions().join(u"\n"_s).toStdString();
}

TEST_F(ProjectWindowTest, AChosenCommandRunsAtItsLevel)
{
    startShop({{u"traceCalls"_s, true}});
    ASSERT_TRUE(open());
    expand(u"Forms"_s);
    select(u"Forms.frmA"_s);
    fx::clearCalls(fixturePath);
    answer = [](const ui::ModalQuestion& q) {
        ui::ModalAnswer a;
        if (q.kind == ui::ModalKind::Menu) a.text = u"ObjectCommand1"_s;
        return a;
    };
    window->tvwObjects_MouseUp(2, 0);
    window->Toolkit_ToolClick(u"CollectionCommand2"_s);
    QStringList commands;
    for (const QString& line : fx::calls(fixturePath))
        if (line.startsWith(u"Execute"_s)) commands << line;
    ASSERT_EQ(commands.size(), 2) << fx::calls(fixturePath).join(u"\n"_s).toStdString();
    EXPECT_EQ(commands[0], u"ExecuteObjectCommand\tForms\tfrmA\t1"_s);
    EXPECT_EQ(commands[1], u"ExecuteCommand\tForms\t2"_s);
}

TEST_F(ProjectWindowTest, WhereUsedRenameAndSearchOpenTheirSearches)
{
    startShop();
    ASSERT_TRUE(open());
    expand(u"Forms"_s);
    select(u"Forms.frmA"_s);
    kxlib::Utility::CreateSingleton(kxlib::Utility::Singleton::Options);
    auto options = kxlib::Utility::CurrentOptions();
    options->putWordChars(u"_$"_s);
    options->putWordDigits(false);
    options->putPropertyFilter(u"{*.Caption}"_s);
    options->putOperation(kxlib::kxOperationEnumerate);
    options->putTextMatching(kxlib::kxMatchTypeStartOfLine);
    options->putMatchCase(true);
    options->putIncludeReadOnlyValues(false);

    struct Case {
        QString command;
        bool allProjects;
        kxlib::OperationConstants operation;
        QString find, replace, objectFilter, propertyFilter;
        kxlib::MatchTypeConstants matching;
        bool matchCase, readOnly;
    };
    const Case cases[] = {
        {u"WhereUsed"_s, false, kxlib::kxOperationFind, u"frmA"_s, u""_s, u"{Shop.*.*}"_s, u""_s,
         kxlib::kxMatchTypeWholeWord, false, true},
        {u"Rename"_s, false, kxlib::kxOperationReplace, u"frmA"_s, u"frmB"_s, u"{Shop.*.*}"_s, u""_s,
         kxlib::kxMatchTypeWholeWord, false, true},
        {u"Rename"_s, true, kxlib::kxOperationReplace, u"frmA"_s, u"frmB"_s, u""_s, u""_s, kxlib::kxMatchTypeWholeWord,
         false, true},
        {u"Search"_s, false, kxlib::kxOperationEnumerate, u""_s, u""_s, u"{Shop.*.*}"_s, u"{*.Caption}"_s,
         kxlib::kxMatchTypeStartOfLine, true, false},
    };
    for (const Case& c : cases) {
        answer = nullptr;
        bool offeredThisProject = false;
        whenShown<kxlib::frmProject_RenameObject>([&](kxlib::frmProject_RenameObject* d) {
            EXPECT_EQ(d->nameBox()->text(), u"frmA"_s);
            offeredThisProject = d->thisProjectOnly()->isChecked();
            d->newNameBox()->setText(u"frmB"_s);
            (c.allProjects ? d->allProjects() : d->thisProjectOnly())->setChecked(true);
            emit d->button(u"cmdOK"_s)->Click();
        });
        const int32_t before = kxlib::Searches::Global()->Count();
        window->Toolkit_ToolClick(c.command);
        const std::string at = c.command.toStdString() + (c.allProjects ? " (all)" : "");
        ASSERT_EQ(kxlib::Searches::Global()->Count(), before + 1) << at;
        if (c.command == u"Rename"_s) { EXPECT_TRUE(offeredThisProject) << at; }
        com::ComPtr<kxlib::Search> made;
        for (int32_t i = 0; i < kxlib::Searches::Global()->Count(); ++i) {
            auto s = kxlib::Searches::Global()->ItemSearch(com::Variant(i));
            if (s->IsVisible()) made = s;
        }
        ASSERT_TRUE(made) << at << ": the search window opened";
        EXPECT_FALSE(made->IsDirty()) << at;
        EXPECT_EQ(made->ReferenceCount(), 0) << at << ": not run";
        auto criteria = made->GetCriteria();
        EXPECT_EQ(criteria->Operation(), c.operation) << at;
        EXPECT_EQ(criteria->FindWhat(), c.find) << at;
        EXPECT_EQ(criteria->ReplaceWith(), c.replace) << at;
        EXPECT_EQ(criteria->ObjectFilter(), c.objectFilter) << at;
        EXPECT_EQ(criteria->PropertyFilter(), c.propertyFilter) << at;
        EXPECT_EQ(criteria->TextMatching(), c.matching) << at;
        EXPECT_EQ(criteria->MatchCase(), c.matchCase) << at;
        EXPECT_EQ(criteria->IncludeReadOnlyValues(), c.readOnly) << at;
        EXPECT_EQ(criteria->WordChars(), u"_$"_s) << at;
        EXPECT_FALSE(criteria->WordDigits()) << at;
        EXPECT_TRUE(criteria->WordLetters()) << at;
        made->Unload(kxlib::kxUnloadSaveNo);
    }
    kxlib::Utility::ReleaseSingleton(kxlib::Utility::Singleton::Options);

    // A cancelled rename makes no search.
    answer = nullptr;
    const int32_t before = kxlib::Searches::Global()->Count();
    window->Toolkit_ToolClick(u"Rename"_s);
    EXPECT_EQ(kxlib::Searches::Global()->Count(), before);
}

TEST_F(ProjectWindowTest, ANeverSavedProjectIsNamedBeforeItsSearches)
{
    fx::write(fixturePath, QJsonObject{{u"collections"_s, shopCollections()}});
    project = kxlib::WorkspaceProjects()->Add(u"kxtest"_s, u"Untitled"_s);
    project->putParameters(fx::parameters(fixturePath));
    search = nullptr;
    ASSERT_TRUE(open());
    expand(u"Forms"_s);
    select(u"Forms.frmA"_s);
    // Where Used: the name dialog, cancelled: nothing, without a message.
    const int32_t before = kxlib::Searches::Global()->Count();
    asked.clear();
    window->WhereUsed();
    EXPECT_EQ(kxlib::Searches::Global()->Count(), before);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].kind, ui::ModalKind::Window);
    // Search asks first; Cancel stops before the name dialog.
    asked.clear();
    answer = [](const ui::ModalQuestion& q) { return ui::ModalAnswer{q.kind == ui::ModalKind::Window ? 0 : ui::vbCancel, {}, 0}; };
    window->Search();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].text, u"This project must be saved before it can be searched.\r\n\r\nOK to save it now?"_s);
    EXPECT_EQ(asked[0].style, ui::vbOKCancel | ui::vbExclamation);
    EXPECT_EQ(kxlib::Searches::Global()->Count(), before);
}

TEST_F(ProjectWindowTest, RenamedObjectsFollowTheReplacementAndItsUndo)
{
    startShop();
    const QByteArray canonical = [&] {
        QFile f(fixturePath);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }();
    ASSERT_TRUE(open());
    expand(u"Forms"_s);
    select(u"Forms.frmA"_s);
    whenShown<kxlib::frmProject_RenameObject>([](kxlib::frmProject_RenameObject* d) {
        d->newNameBox()->setText(u"frmB"_s);
        emit d->button(u"cmdOK"_s)->Click();
    });
    window->Rename();
    com::ComPtr<kxlib::Search> made;
    for (int32_t i = 0; i < kxlib::Searches::Global()->Count(); ++i)
        if (kxlib::Searches::Global()->ItemSearch(com::Variant(i))->IsVisible()) made = kxlib::Searches::Global()->ItemSearch(com::Variant(i));
    ASSERT_TRUE(made);
    made->ExecuteWith(nullptr);
    ASSERT_GT(made->ReferenceCount(), 0) << descriptions().join(u"\n"_s).toStdString();
    com::ComPtr<kxlib::_IStatusIndicator> none;
    made->GetReferences()->SaveReplacements(false, false, none);
    EXPECT_EQ(stored(u"Forms"_s, u"frmB"_s), u"frmB"_s) << "the object and its value renamed";
    EXPECT_TRUE(window->node(u"Forms.frmB"_s)) << "the node re-keyed";
    EXPECT_FALSE(window->node(u"Forms.frmA"_s));
    EXPECT_EQ(window->node(u"Forms.frmB"_s)->text(0), u"frmB"_s);

    made->GetReferences()->UndoReplacements(false, false, none);
    QFile f(fixturePath);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), canonical) << "the fixture byte for byte as before";
    EXPECT_TRUE(window->node(u"Forms.frmA"_s));
    made->Unload(kxlib::kxUnloadSaveNo);
}

TEST_F(ProjectWindowTest, ParametersFromTheDriversDialogRebuildTheTree)
{
    const QString second = platform->root() + u"/second.json"_s;
    fx::write(second, QJsonObject{{u"collections"_s, QJsonArray{fx::collection(u"Queries"_s, {item(u"qryA"_s)})}}});
    startShop({{u"parameters"_s, QJsonObject{{u"parameters"_s, fx::parameters(second)},
                                             {u"description"_s, u"The second shop"_s}}}});
    ASSERT_TRUE(open());
    expand(u"Forms"_s);
    window->Toolkit_ToolClick(u"Parameters"_s);
    EXPECT_EQ(project->Parameters(), fx::parameters(second));
    EXPECT_EQ(project->Description(), u"The second shop"_s);
    EXPECT_EQ(childKeys(window->node(u"."_s)), QStringList{u"Queries."_s});
    expand(u"Queries"_s);
    EXPECT_EQ(childKeys(window->node(u"Queries."_s)), QStringList{u"Queries.qryA"_s});
}

TEST_F(ProjectWindowTest, ObjectChangesReKeyOnlyLoadedNodesOfChangedNames)
{
    startShop();
    ASSERT_TRUE(open());
    expand(u"Forms"_s);
    QTreeWidgetItem* frmA = window->node(u"Forms.frmA"_s);
    const QString picture = kxlib::frmProject::pictureOf(frmA);
    window->OnObjectChanged(u"Forms"_s, u"frmA"_s, u"frmA"_s);
    window->OnObjectChanged(u"Reports"_s, u"rptSales"_s, u"rptCosts"_s);  // never expanded
    EXPECT_EQ(window->node(u"Forms.frmA"_s), frmA);
    EXPECT_EQ(childKeys(window->node(u"Reports."_s)), QStringList{u"Reports.*"_s});
    window->OnObjectChanged(u"Forms"_s, u"frmA"_s, u"frmAlpha"_s);
    EXPECT_FALSE(window->node(u"Forms.frmA"_s));
    ASSERT_EQ(window->node(u"Forms.frmAlpha"_s), frmA);
    EXPECT_EQ(frmA->text(0), u"frmAlpha"_s);
    EXPECT_EQ(kxlib::frmProject::pictureOf(frmA), picture);
    EXPECT_EQ(window->node(u"Forms."_s)->indexOfChild(frmA), 1) << "the node keeps its place";
}

TEST_F(ProjectWindowTest, ClosingAsksAndAFailedSaveKeepsTheWindowOpen)
{
    startShop();
    ASSERT_TRUE(open());
    project->putIsDirty(true);
    // The project file cannot be written: a folder stands in its place.
    const QString path = project->Path();
    QFile::remove(path);
    ASSERT_TRUE(QDir().mkpath(path));
    int prompts = 0;
    answer = [&](const ui::ModalQuestion& q) {
        if (q.kind == ui::ModalKind::MessageBox && q.text.startsWith(u"Do you wish"_s)) {
            ++prompts;
            EXPECT_EQ(q.text, u"Do you wish to save your changes to project 'Shop'?"_s);
            EXPECT_EQ(q.style, ui::vbYesNoCancel | ui::vbExclamation);
            return ui::ModalAnswer{ui::vbYes, {}, 0};
        }
        return ui::ModalAnswer{q.kind == ui::ModalKind::Window ? 0 : q.defaultResult, {}, 0};
    };
    window->close();
    EXPECT_EQ(prompts, 1);
    EXPECT_TRUE(window->isVisible()) << "the close is given up";
    EXPECT_FALSE(window->isUnloading());
    EXPECT_TRUE(project->IsDirty()) << "nothing lost";
    window->close();
    EXPECT_EQ(prompts, 2) << "a second close asks again";
    EXPECT_TRUE(window->isVisible());

    // Cancel keeps it too; once the file can be written, Yes saves and closes.
    answer = [&](const ui::ModalQuestion& q) {
        if (q.kind == ui::ModalKind::MessageBox) ++prompts;
        return ui::ModalAnswer{ui::vbCancel, {}, 0};
    };
    window->close();
    EXPECT_TRUE(window->isVisible());
    ASSERT_TRUE(QDir(path).removeRecursively());
    answer = [&](const ui::ModalQuestion&) { return ui::ModalAnswer{ui::vbYes, {}, 0}; };
    const QPointer<kxlib::frmProject> closing(window);
    window->close();
    EXPECT_TRUE(!closing || !closing->isVisible()) << "hidden at once";
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(closing) << "the project let its window go, once its close was over";
    EXPECT_FALSE(project->IsVisible());
    EXPECT_FALSE(project->IsDirty());
    EXPECT_TRUE(QFileInfo(path).isFile());
    window = nullptr;
}

TEST_F(ProjectWindowTest, NoToANeverSavedProjectRemovesIt)
{
    fx::write(fixturePath, QJsonObject{{u"collections"_s, shopCollections()}});
    project = kxlib::WorkspaceProjects()->Add(u"kxtest"_s, u"Draft"_s);
    project->putParameters(fx::parameters(fixturePath));
    search = nullptr;
    ASSERT_TRUE(open());
    QStringList texts;
    answer = [&](const ui::ModalQuestion& q) {
        texts << q.text;
        return ui::ModalAnswer{ui::vbNo, {}, 0};
    };
    const QPointer<kxlib::frmProject> closing(window);
    window->close();
    EXPECT_EQ(texts, QStringList{u"Do you wish to save the new project 'Draft'?"_s});
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(closing);
    EXPECT_FALSE(kxlib::WorkspaceProjects()->Item(com::Variant(u"Draft"_s)));
    project = nullptr;
    window = nullptr;
}

TEST_F(ProjectWindowTest, TheWindowOpensAtItsSizeAndKeepsItsLeast)
{
    startShop();
    ASSERT_TRUE(open());
    EXPECT_EQ(window->size(), QSize(400, 300));
    EXPECT_EQ(ui::GetWindowOwner(ui::handleOf(window)), ui::HWND(0));
    const ui::HWND h = ui::handleOf(window);
    struct Case {
        int side;
        QRect dragged, kept;
        bool processed;
    };
    const Case cases[] = {
        {ui::WMSZ_BOTTOMRIGHT, QRect(100, 100, 120, 80), QRect(100, 100, 250, 200), true},
        {ui::WMSZ_TOPLEFT, QRect(300, 300, 100, 100), QRect(150, 200, 250, 200), true},
        {ui::WMSZ_RIGHT, QRect(100, 100, 500, 150), QRect(100, 100, 500, 150), false},
        {ui::WMSZ_BOTTOM, QRect(100, 100, 500, 150), QRect(100, 100, 500, 200), true},
        {ui::WMSZ_RIGHT, QRect(100, 100, 900, 700), QRect(100, 100, 900, 700), false},
    };
    for (const Case& c : cases) {
        QRect r = c.dragged;
        const ui::LPARAM token = ui::makeSizingRect(&r);
        bool reachedDefault = false;
        ui::SendMessage(h, ui::WM_SIZING, ui::WPARAM(c.side), token, &reachedDefault);
        ui::releaseSizingRect(token);
        EXPECT_EQ(r, c.kept) << c.side;
        EXPECT_EQ(!reachedDefault, c.processed) << c.side;
    }
}

TEST_F(ProjectWindowTest, F1OpensTheTopicAndShiftF1TheProblemLog)
{
    startShop();
    QTemporaryDir place;
    const QString set = place.path() + u"/kxlib40.chm"_s;
    QDir().mkpath(set);
    for (int topic : {11, 42}) {
        QFile page(set + u"/topic%1.html"_s.arg(topic));
        ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    }
    reg::writeString(u"HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\HTML Help"_s, u"kxlib40.chm"_s, place.path());
    QStringList opened;
    root().set<kxlib::Utility::UrlOpenerSlot>([&](const QUrl& url) {
        opened << url.fileName();
        return true;
    });
    int logShown = 0;
    root().set<kxlib::ProblemLog::WindowSlot>([&](kxlib::IProblemLog*) { ++logShown; });
    ASSERT_TRUE(open());
    window->activateWindow();
    QTest::keyClick(window->tree(), Qt::Key_F1);
    EXPECT_EQ(opened, QStringList{u"topic11.html"_s});
    QTest::keyClick(window->tree(), Qt::Key_F1, Qt::ControlModifier);
    EXPECT_EQ(opened.size(), 1) << "Ctrl+F1 does nothing";
    EXPECT_EQ(logShown, 0);
    QTest::keyClick(window->tree(), Qt::Key_F1, Qt::ShiftModifier);
    EXPECT_EQ(logShown, 1);
    EXPECT_EQ(opened.size(), 1);
    window->Toolkit_ToolClick(u"UsersGuide"_s);
    emit window->helpButton()->Click();
    EXPECT_EQ(opened, (QStringList{u"topic11.html"_s, u"topic11.html"_s, u"topic11.html"_s}));
}

}  // namespace
