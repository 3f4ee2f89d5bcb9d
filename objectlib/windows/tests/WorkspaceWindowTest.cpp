// The workspace window over the test platform: its lists (cells and sort
// keys), its commands, menus, toolbar and command state, the lists' upkeep
// from the change notifications and their context menus. Every question is
// answered through the modal broker.

#include <errors/tests/ErrorsFixture.h>
#include <windows/main/frmWorkspace.h>

#include "LoggedProblems.h"

#include <basics/WorkspaceServices.h>
#include <controls/CommandButton.h>
#include <documents/Lifecycle.h>
#include <documents/Options.h>
#include <documents/Singletons.h>
#include <interfaces/SchemaInterfaces.h>

#include <TestFixture.h>
#include <controls/tests/ControlsTestSupport.h>
#include <os/tests/TestSupport.h>
#include <TestPlatform.h>

#include <com/LateBound.h>
#include <registry/Registry.h>
#include <zkhandler.h>
#include <ui/ImageList.h>
#include <ui/ListView.h>
#include <ui/Metrics.h>
#include <ui/TabControl.h>
#include <ui/Toolkit.h>

#include <QApplication>
#include <QDialog>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QLocale>
#include <QMouseEvent>
#include <QTreeWidgetItem>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <optional>

using namespace Qt::StringLiterals;
using kxlib::Utility::Singleton;

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

com::ComPtr<com::IDispatch> objectOf(const com::Variant& v)
{
    return com::ComPtr<com::IDispatch>(v.deref().isObject() ? v.deref().dispatchVal() : nullptr);
}

class WorkspaceWindowTest : public kxtest::ErrorsTest {
protected:
    void SetUp() override
    {
        kxtest::app();
        ErrorsTest::SetUp();
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        platform.emplace();
        ASSERT_TRUE(platform->missingComponents().isEmpty())
            << platform->missingComponents().join(u", "_s).toStdString();
        platform->workspace();
        kxlib::Utility::SetProblemLog(log);
        window = new kxlib::frmWorkspace();
        kxlib::Utility::SetMainForm(window);
        window->resize(800, 500);
        window->Interact(0);
        ASSERT_TRUE(window->isBuilt());
    }
    void TearDown() override
    {
        kxlib::Utility::SetMainForm(nullptr);
        delete window;
        platform.reset();
        QLocale::setDefault(QLocale::c());
        ErrorsTest::TearDown();
    }

    static com::ComPtr<com::IDispatch> collection(Singleton which)
    {
        return kxlib::Utility::SingletonInstance(which);
    }
    static com::ComPtr<com::IDispatch> add(Singleton which, const QString& name)
    {
        return objectOf(com::call(collection(which).get(), u"Add"_s, name));
    }
    com::ComPtr<com::IDispatch> addProject(const QString& name, const QString& platformName = {})
    {
        return objectOf(com::call(collection(Singleton::Projects).get(), u"Add"_s,
                                  platformName.isEmpty() ? platform->interfaceName() : platformName, name));
    }
    // Chooses a tab as the user does.
    void choose(int type) { window->tabs()->SelectTab(type + 1); }
    void select(int type, const QString& name)
    {
        ui::ListView* list = window->list(type);
        list->SetSelectedItem(list->Item(name));
        window->List_ItemClick(type);
    }
    QStringList rowNames(int type) const
    {
        QStringList out;
        ui::ListView* list = window->list(type);
        for (int i = 0; i < list->ItemCount(); ++i) out << list->topLevelItem(i)->text(0);
        return out;
    }
    QStringList cells(int type, const QString& name) const
    {
        QTreeWidgetItem* row = window->list(type)->Item(name);
        QStringList out;
        if (row)
            for (int c = 0; c < row->columnCount(); ++c) out << row->text(c);
        return out;
    }
    bool enabled(const char* id) const { return window->toolkit()->Item(QString::fromLatin1(id))->enabled(); }
    // The descriptions of the problems logged so far.
    QStringList logged() { return kxtest::loggedProblems(log.get()); }
    // A project whose platform interface is gone.
    com::ComPtr<com::IDispatch> addOrphan(const QString& name)
    {
        add(Singleton::Interfaces, u"Gone"_s);
        auto project = addProject(name, u"Gone"_s);
        com::call(collection(Singleton::Interfaces).get(), u"Remove"_s, u"Gone"_s, false);
        return project;
    }
    // Answers every question with the given button result and records it.
    void answerWith(int result)
    {
        responder.reset();  // the old responder goes first, so that it restores nothing over the new one
        responder = std::make_unique<ui::ModalBroker::Scoped>([this, result](const ui::ModalQuestion& q) {
            messages << q.text;
            titles << q.title;
            return ui::ModalAnswer{result, {}, 0};
        });
    }

    std::optional<kxtestdrv::TestPlatform> platform;
    kxlib::frmWorkspace* window = nullptr;
};

QString pad(const QString& text, int width) { return (text + QString(width, u' ')).left(width); }

}  // namespace

// ---- Lists --------------------------------------------------------------

TEST_F(WorkspaceWindowTest, CellsAndSortKeysFollowTheColumnTables)
{
    const QString longText = u"Line one\r\nline two and a good deal more text so that it runs past sixty-four"_s;
    auto projectDoc = addProject(u"Northwind"_s);
    com::putProperty(projectDoc.get(), u"Description"_s, u"Orders"_s);
    addOrphan(u"Orphan"_s);
    auto filter = add(Singleton::ObjectFilters, u"Forms"_s);
    com::putProperty(filter.get(), u"Text"_s, longText);
    auto list = add(Singleton::SubstitutionLists, u"Names"_s);
    for (const QString& find : {u"Northwind Traders"_s, u"Contoso Limited"_s, u"Fabrikam"_s})
        com::call(list.get(), u"Add"_s, find, find.toUpper());
    const QString listDescription = com::vb::CStr(com::getProperty(list.get(), u"Description"_s));
    ASSERT_GT(listDescription.size(), 64);
    add(Singleton::Searches, u"Search1"_s);
    auto ghost = add(Singleton::Interfaces, u"Ghost"_s);
    com::putProperty(ghost.get(), u"Version"_s, 9);
    const QString kxtestDescription =
        com::vb::CStr(com::getProperty(objectOf(com::getProperty(collection(Singleton::Interfaces).get(), u"Item"_s,
                                                             platform->interfaceName()))
                                       .get(),
                                   u"Description"_s));
    const QString joined = longText.left(8) + u" "_s + longText.mid(10);

    struct Case {
        int type;
        QString name;
        int sortColumn;
        QStringList visible;  // the cells after the name, without the sort key
        QString sortKey;
    };
    // A creation time as the German locale shows it: short date, long time.
    auto shownTime = [](com::IDispatch* document) {
        const double date = com::vb::CDate(com::getProperty(document, u"CreationTime"_s));
        const double days = std::floor(date);
        const QDateTime at(QDate(1899, 12, 30).addDays(qint64(days)),
                           QTime(0, 0).addSecs(int(std::lround((date - days) * 86400))));
        return at.toString(u"dd.MM.yy HH:mm:ss"_s);
    };
    const QString filterCreated = shownTime(filter.get()), listCreated = shownTime(list.get());
    const Case cases[] = {
        {0, u"Northwind"_s, 0, {kxtestDescription.isEmpty() ? platform->interfaceName() : kxtestDescription, u"Orders"_s}, u"Northwind"_s},
        {0, u"Northwind"_s, 2, {}, pad(u"Orders"_s, 64) + u"Northwind"_s},
        {0, u"Orphan"_s, 1, {u"Gone"_s, QString()}, pad(u"Gone"_s, 64) + u"Orphan"_s},
        {0, u"Orphan"_s, 7, {}, u"Orphan"_s},  // outside the table: the name alone
        {1, u"Search1"_s, 2, {}, u"18991230000000Search1"_s},  // never run: the zero date first
        {1, u"Search1"_s, 3, {}, u"000000000Search1"_s},
        {2, u"Forms"_s, 0, {joined.left(64), filterCreated}, u"Forms"_s},
        {2, u"Forms"_s, 1, {}, joined.left(64) + u"Forms"_s},
        {4, u"Names"_s, 0, {listDescription, listCreated}, u"Names"_s},  // shown whole
        {4, u"Names"_s, 1, {}, listDescription.left(64) + u"Names"_s},
        {5, u"Ghost"_s, 0, {u"9"_s, QString(), u"<unknown>"_s, u"Unused"_s}, u"Ghost"_s},
        {5, u"Ghost"_s, 1, {}, u"000000009Ghost"_s},
        {5, u"Ghost"_s, 3, {}, pad(u"<unknown>"_s, 64) + u"Ghost"_s},
        {5, u"Ghost"_s, 4, {}, u"BGhost"_s},  // not a platform interface
        {5, u"kxtest"_s, 4, {}, u"Akxtest"_s},
        {5, u"Ghost"_s, 5, {}, pad(u"Unused"_s, 8) + u"Ghost"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString() + " column " + std::to_string(c.sortColumn));
        choose(c.type);
        window->List_ColumnClick(c.type, c.sortColumn + 1);
        const QStringList shown = cells(c.type, c.name);
        ASSERT_FALSE(shown.isEmpty());
        EXPECT_EQ(shown.size(), window->list(c.type)->ColumnCount());
        if (!c.visible.isEmpty()) {
            EXPECT_EQ(shown.mid(1, shown.size() - 2), c.visible);
        }
        EXPECT_EQ(shown.last(), c.sortKey);
    }
}

TEST_F(WorkspaceWindowTest, RowsStandInTheOrderOfTheirSortKeys)
{
    for (auto [name, version] : {std::pair{u"Ten"_s, 10}, std::pair{u"Nine"_s, 9}, std::pair{u"Eleven"_s, 11}}) {
        auto doc = add(Singleton::Interfaces, name);
        com::putProperty(doc.get(), u"Version"_s, version);
    }
    choose(5);
    window->List_ColumnClick(5, 2);  // Version: 9 before 10
    // Only the rows added here: the test driver's and the system-defined
    // interfaces beside the library stand in the list too.
    const auto added = [&] {
        QStringList order = rowNames(5);
        order.removeIf([](const QString& n) { return n != u"Nine"_s && n != u"Ten"_s && n != u"Eleven"_s; });
        return order;
    };
    QStringList order = added();
    EXPECT_EQ(order, (QStringList{u"Nine"_s, u"Ten"_s, u"Eleven"_s}));
    window->List_ColumnClick(5, 2);  // a second click keeps the order
    order = added();
    EXPECT_EQ(order, (QStringList{u"Nine"_s, u"Ten"_s, u"Eleven"_s}));
    EXPECT_EQ(window->list(5)->SelectedItem(), nullptr);

    // By status, platform interfaces first: the registered kxtest "In Use"
    // in the window-text colour, the others grey "Unused".
    window->List_ColumnClick(5, 5);
    EXPECT_EQ(rowNames(5).first(), platform->interfaceName());
    QTreeWidgetItem* inUse = window->list(5)->Item(platform->interfaceName());
    QTreeWidgetItem* unused = window->list(5)->Item(u"Nine"_s);
    EXPECT_EQ(inUse->text(4), u"In Use"_s);
    EXPECT_EQ(inUse->foreground(0).color(), ui::sysColor(8));
    EXPECT_EQ(unused->foreground(0).color(), ui::sysColor(17));
    EXPECT_EQ(unused->foreground(3).color(), ui::sysColor(17));
}

TEST_F(WorkspaceWindowTest, PicturesComeFromTheDriverOrTheLibraryAndEveryRowIsAdded)
{
    addProject(u"Northwind"_s);
    addOrphan(u"Orphan"_s);
    add(Singleton::Interfaces, u"Ghost"_s);
    choose(0);
    ASSERT_EQ(rowNames(0).size(), 2);
    ui::ImageList* images = window->images();
    const QString kxtestKey = u"Interface_"_s + platform->interfaceName();
    EXPECT_EQ(window->list(0)->SmallIcon(window->list(0)->Item(u"Northwind"_s)), kxtestKey);
    EXPECT_TRUE(images->contains(kxtestKey));
    // The key was made by the interface's own row, added when the interface
    // was, before the project's row: the project row shows its picture.
    EXPECT_TRUE(images->contains(u"Interface_Gone"_s));
    EXPECT_EQ(images->image(u"Interface_Gone"_s), images->image(u"Interface"_s));
    EXPECT_NE(images->image(kxtestKey), images->image(u"Project"_s)) << "the driver's own bitmap 1";
    choose(5);
    EXPECT_TRUE(window->list(5)->Item(u"Ghost"_s));
    EXPECT_EQ(images->image(u"Interface_Ghost"_s), images->image(u"Interface"_s));
    // The platform's key was made by the project row first and is shared.
    EXPECT_EQ(window->list(5)->SmallIcon(window->list(5)->Item(platform->interfaceName())), kxtestKey);
}

// A driver whose file cannot be read as pictures keeps its rows: the
// project shows the library's project picture, the interface the library's
// interface picture.
TEST_F(WorkspaceWindowTest, ADriverFileThatCannotBePicturedKeepsItsRows)
{
    auto iface = objectOf(com::call(collection(Singleton::Interfaces).get(), u"Item"_s, platform->interfaceName()));
    ASSERT_TRUE(iface);
    auto typeLib = objectOf(com::getProperty(iface.get(), u"TypeLib"_s));
    ASSERT_TRUE(typeLib);
    // A copy of the test driver's file without the resources appended to it:
    // the same type library, no pictures. The trailer (the file's last 16
    // bytes) gives the size of the container before it.
    QTemporaryDir dir;
    const QString pictureless = dir.filePath(u"libkxtestdrv.so"_s);
    {
        QFile source(kxtestdrv::TestPlatform::libraryPath(u"kxtestdrv"_s));
        ASSERT_TRUE(source.open(QIODevice::ReadOnly));
        QByteArray bytes = source.readAll();
        ASSERT_GT(bytes.size(), 16);
        ASSERT_EQ(bytes.mid(bytes.size() - 8), QByteArray("KXRCEND", 8)) << "the driver carries resources";
        quint64 container = 0;
        std::memcpy(&container, bytes.constData() + bytes.size() - 16, sizeof container);
        ASSERT_LT(container + 16, quint64(bytes.size()));
        bytes.truncate(bytes.size() - qsizetype(container) - 16);
        QFile copy(pictureless);
        ASSERT_TRUE(copy.open(QIODevice::WriteOnly));
        copy.write(bytes);
    }
    com::putProperty(typeLib.get(), u"Path"_s, pictureless);
    auto now = objectOf(com::getProperty(iface.get(), u"TypeLib"_s));
    ASSERT_TRUE(now) << "the library still loads";
    ASSERT_EQ(com::vb::CStr(com::getProperty(now.get(), u"Path"_s)), pictureless);
    // A window made now pictures the rows over the unreadable file.
    kxlib::Utility::SetMainForm(nullptr);
    delete window;
    window = new kxlib::frmWorkspace();
    kxlib::Utility::SetMainForm(window);
    window->Interact(0);
    addProject(u"Northwind"_s);
    choose(0);
    EXPECT_EQ(rowNames(0), QStringList{u"Northwind"_s});
    ui::ImageList* images = window->images();
    const QString key = u"Interface_"_s + platform->interfaceName();
    EXPECT_EQ(window->list(0)->SmallIcon(window->list(0)->Item(u"Northwind"_s)), key);
    EXPECT_TRUE(images->contains(key));
    const QImage shown = images->image(key);
    EXPECT_TRUE(shown == images->image(u"Project"_s) || shown == images->image(u"Interface"_s))
        << "a picture of the library's stands in";
    choose(5);
    EXPECT_TRUE(window->list(5)->Item(platform->interfaceName())) << "the interface keeps its row";
    EXPECT_TRUE(logged().isEmpty()) << logged().join(u"; "_s).toStdString();
}

// ---- Upkeep -------------------------------------------------------------

TEST_F(WorkspaceWindowTest, NotificationsEditSingleRowsAndMoveTheSelection)
{
    for (const QString& name : {u"A"_s, u"B"_s, u"C"_s}) add(Singleton::Searches, name);
    choose(1);
    ASSERT_EQ(rowNames(1), (QStringList{u"A"_s, u"B"_s, u"C"_s}));
    select(1, u"B"_s);

    add(Singleton::Searches, u"D"_s);  // added: unselected, the selection stays
    EXPECT_EQ(window->list(1)->SelectedItem()->text(0), u"B"_s);
    EXPECT_EQ(rowNames(1), (QStringList{u"A"_s, u"B"_s, u"C"_s, u"D"_s}));

    auto b = objectOf(com::getProperty(collection(Singleton::Searches).get(), u"Item"_s, u"B"_s));
    com::putProperty(b.get(), u"Name"_s, u"E"_s);  // the selected row renamed: the new row selected
    EXPECT_EQ(rowNames(1), (QStringList{u"A"_s, u"C"_s, u"D"_s, u"E"_s}));
    EXPECT_EQ(window->list(1)->SelectedItem()->text(0), u"E"_s);

    window->OnSearchChanged(u"Nobody"_s, QString());  // no row: nothing
    window->OnSearchChanged(u"Nobody"_s, u"Nobody"_s);
    EXPECT_EQ(rowNames(1).size(), 4);

    struct Removal {
        QString selected, removed, selectedAfter;
    };
    const Removal removals[] = {
        {u"C"_s, u"C"_s, u"D"_s},  // in the middle: the next row
        {u"E"_s, u"E"_s, u"D"_s},  // the last: the row before
        {u"A"_s, u"D"_s, u"A"_s},  // not selected: the selection stays
    };
    for (const Removal& r : removals) {
        select(1, r.selected);
        bool wasSelected = false;
        window->RemoveListItem(1, r.removed, wasSelected);
        EXPECT_EQ(wasSelected, r.selected == r.removed) << r.removed.toStdString();
        ASSERT_TRUE(window->list(1)->SelectedItem()) << r.removed.toStdString();
        EXPECT_EQ(window->list(1)->SelectedItem()->text(0), r.selectedAfter) << r.removed.toStdString();
    }
    bool wasSelected = false;
    window->RemoveListItem(1, u"A"_s, wasSelected);  // the only row
    EXPECT_TRUE(wasSelected);
    EXPECT_EQ(window->list(1)->ItemCount(), 0);
}

TEST_F(WorkspaceWindowTest, ARenameThroughTheLabelIsCheckedFirst)
{
    add(Singleton::Searches, u"Sales"_s);
    add(Singleton::Searches, u"Other"_s);
    addProject(u"Northwind"_s);
    choose(1);
    select(1, u"Sales"_s);
    struct Case {
        QString text;
        QString message;  // empty: accepted
        bool cancel;
    };
    const Case cases[] = {
        {QString(), u"'' is not a valid object name."_s, true},
        {u"9lives"_s, u"'9lives' is not a valid object name."_s, true},
        {u"a-b"_s, u"'a-b' is not a valid object name."_s, true},
        {u"OTHER"_s, u"The name 'OTHER' is already in use."_s, true},
        {u"SALES"_s, QString(), false},      // only the letter case
        {u"Northwind"_s, QString(), false},  // a project's name is free for a search
    };
    for (const Case& c : cases) {
        messages.clear();
        bool cancel = false;
        QString text = c.text;
        window->List_AfterLabelEdit(1, cancel, text);
        EXPECT_EQ(cancel, c.cancel) << c.text.toStdString();
        EXPECT_EQ(messages, c.message.isEmpty() ? QStringList() : QStringList{c.message}) << c.text.toStdString();
        if (!c.cancel) {
            EXPECT_TRUE(window->list(1)->Item(c.text)) << c.text.toStdString();
            select(1, c.text);
        }
    }
    EXPECT_EQ(rowNames(1), (QStringList{u"Northwind"_s, u"Other"_s}));
}

// ---- Commands -----------------------------------------------------------

TEST_F(WorkspaceWindowTest, DeleteAsksFirstAndCancelKeepsTheSearch)
{
    add(Singleton::Searches, u"Search1"_s);
    choose(1);
    select(1, u"Search1"_s);
    answerWith(2);  // Cancel
    window->List_KeyDown(1, 46, 0);
    window->List_KeyDown(1, 46, 1);
    window->List_KeyDown(1, 46, 2);  // Ctrl+Delete: nothing
    window->List_KeyDown(1, 46, 4);  // Alt+Delete: nothing
    EXPECT_EQ(messages, (QStringList{u"OK to send Search 'Search1' to the Recycle Bin?"_s,
                                     u"OK to delete Search 'Search1'?"_s}));
    EXPECT_EQ(titles, (QStringList{u"Confirm File Delete"_s, u"Confirm File Delete"_s}));
    EXPECT_TRUE(window->list(1)->Item(u"Search1"_s));

    answerWith(1);  // OK
    window->Toolkit_ToolClick(u"Delete"_s);
    EXPECT_FALSE(window->list(1)->Item(u"Search1"_s));
    EXPECT_FALSE(objectOf(com::getProperty(collection(Singleton::Searches).get(), u"Item"_s, u"Search1"_s)));

    // Without confirmation nothing is asked.
    add(Singleton::Searches, u"Search2"_s);
    kxlib::Utility::SingletonAs<kxlib::_Options>(Singleton::Options)->putConfirmObjectDeletions(false);
    select(1, u"Search2"_s);
    messages.clear();
    window->Toolkit_ToolClick(u"Delete"_s);
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_FALSE(window->list(1)->Item(u"Search2"_s));
}

TEST_F(WorkspaceWindowTest, TheSearchToolMakesAnUnchangedSearchOverTheProject)
{
    addProject(u"Northwind"_s);
    choose(0);
    select(0, u"Northwind"_s);
    EXPECT_TRUE(enabled("Search"));
    window->Toolkit_ToolClick(u"Search"_s);
    auto searches = collection(Singleton::Searches);
    ASSERT_EQ(com::vb::CLng(com::getProperty(searches.get(), u"Count"_s)), 1);
    auto search = objectOf(com::getProperty(searches.get(), u"Item"_s, 0));
    auto criteria = objectOf(com::getProperty(search.get(), u"Criteria"_s));
    EXPECT_EQ(com::vb::CStr(com::getProperty(criteria.get(), u"ObjectFilter"_s)), u"{Northwind.*.*}"_s);
    EXPECT_FALSE(com::vb::CBool(com::getProperty(search.get(), u"IsDirty"_s)));
}

TEST_F(WorkspaceWindowTest, NewProjectGoesThroughTheDriversParametersOrNamesTheMissingDriver)
{
    // A platform whose driver is not registered.
    auto ghost = objectOf(com::call(collection(Singleton::Interfaces).get(), u"Add"_s, u"Ghost"_s));
    com::ComPtr<kxlib::_Interface> chosen = ghost.as<kxlib::_Interface>();
    (*services)->get<kxlib::NewProjectDialogSlot>() = [&] { return chosen; };
    choose(0);
    window->Toolkit_ToolClick(u"New"_s);
    EXPECT_TRUE(messages.contains(u"The Ghost driver is not present or not registered on this system."_s));
    EXPECT_EQ(window->list(0)->ItemCount(), 0);

    // The test driver answers from the fixture's "parameters".
    const QString path = platform->root() + u"/new.json"_s;
    QJsonObject fixture;
    fixture.insert(u"parameters"_s, QJsonObject{{u"parameters"_s, u"Fixture=\"new\";"_s},
                                                  {u"description"_s, u"A new one"_s},
                                                  {u"defaultName"_s, u"Fresh"_s}});
    kxtestdrv::fixture::write(path, fixture);
    platform->setNewProjectFixture(path);
    chosen = objectOf(com::getProperty(collection(Singleton::Interfaces).get(), u"Item"_s, platform->interfaceName()))
                 .as<kxlib::_Interface>();
    window->Toolkit_ToolClick(u"New"_s);
    ASSERT_TRUE(window->list(0)->Item(u"Fresh"_s));
    auto project = objectOf(com::getProperty(collection(Singleton::Projects).get(), u"Item"_s, u"Fresh"_s));
    EXPECT_EQ(com::vb::CStr(com::getProperty(project.get(), u"Parameters"_s)), u"Fixture=\"new\";"_s);
    EXPECT_EQ(com::vb::CStr(com::getProperty(project.get(), u"Description"_s)), u"A new one"_s);
    // Stored with them before its window opened: nothing waits for the
    // save prompt, and the file on disk holds what the driver answered.
    EXPECT_FALSE(com::vb::CBool(com::getProperty(project.get(), u"IsDirty"_s)));
    QDirIterator files(platform->dataStore(), {u"Fresh.*"_s}, QDir::Files, QDirIterator::Subdirectories);
    ASSERT_TRUE(files.hasNext());
    QFile stored(files.next());
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
    const QByteArray bytes = stored.readAll();
    EXPECT_TRUE(bytes.contains("Fixture=\"new\";")) << bytes.toStdString();
    EXPECT_TRUE(bytes.contains("A new one"));
}

TEST_F(WorkspaceWindowTest, WindowsNotBuiltYetAreLoggedAsNotInProperState)
{
    choose(1);
    kxlib::WorkspaceServices::Current().set<kxlib::NewSearchDialogSlot>({});
    window->Toolkit_ToolClick(u"New"_s);  // no new-search dialog in this root
    const QStringList problems = logged();
    ASSERT_EQ(problems.size(), 1);
    EXPECT_TRUE(problems[0].contains(u"Object not in proper state"_s)) << problems[0].toStdString();
    // The wizards answer cancelled: nothing opens, nothing is logged.
    window->Toolkit_ToolClick(u"SelectiveSearchWizard"_s);
    // The live update wizard's window comes through the broker; closed at once.
    QStringList shown;
    responder.reset();
    responder = std::make_unique<ui::ModalBroker::Scoped>([&](const ui::ModalQuestion& q) {
        if (q.kind == ui::ModalKind::Window) shown << q.dialog->windowTitle();
        return ui::ModalAnswer{QDialog::Rejected, {}, 0};
    });
    window->Toolkit_ToolClick(u"LiveUpdateWizard"_s);
    responder.reset();
    EXPECT_EQ(shown, QStringList{u"Live Update Wizard"_s});
    EXPECT_EQ(logged().size(), 1);
}

// ---- Menus, toolbar and command state -----------------------------------

TEST_F(WorkspaceWindowTest, MenusAndToolbarHoldTheirToolsInOrder)
{
    ui::Toolkit* kit = window->toolkit();
    auto menu = [&](const char* id) { return kit->Item(QString::fromLatin1(id))->menu()->ids(); };
    const QString bar = u"separator"_s;
    EXPECT_EQ(kit->bar(u"Menu"_s)->entries()->ids(), (QStringList{u"File"_s, u"View"_s, u"Tools"_s, u"Help"_s}));
    EXPECT_EQ(menu("File"), (QStringList{u"New"_s, u"Open"_s, bar, u"Rename"_s, u"Delete"_s, bar, u"Print"_s, bar,
                                         u"Exit"_s}));
    EXPECT_EQ(menu("View"), (QStringList{u"Projects"_s, u"Searches"_s, u"ObjectFilters"_s, u"PropertyFilters"_s,
                                         u"SubstitutionLists"_s, u"Interfaces"_s, bar, u"SystemResources"_s, bar,
                                         u"ProblemLog"_s, bar, u"Properties"_s}));
    EXPECT_EQ(menu("Tools"), (QStringList{u"SelectiveSearchWizard"_s, bar, u"InterfaceWizard"_s,
                                          u"LiveUpdateWizard"_s, bar, u"RefreshCache"_s, bar, u"Options"_s}));
    EXPECT_EQ(menu("Help"), (QStringList{u"UsersGuide"_s, bar, u"TechnicalSupport"_s, bar, u"About"_s}));
    ui::ToolEntries* standard = kit->bar(u"Standard"_s)->entries();
    EXPECT_EQ(standard->ids(), (QStringList{u"New"_s, u"Open"_s, bar, u"Print"_s, bar, u"SystemResources"_s,
                                            u"Properties"_s, bar, u"LiveUpdateWizard"_s, bar, u"RefreshCache"_s, bar,
                                            u"SelectiveSearchWizard"_s}));
    EXPECT_EQ(standard->Item(u"RefreshCache"_s)->caption(), u"Refresh Cache"_s);
    EXPECT_EQ(standard->Item(u"RefreshCache"_s)->style(), ui::EntryStyle::PictureAndCaption);
    EXPECT_EQ(standard->Item(u"Open"_s)->style(), ui::EntryStyle::PictureOnly);
    EXPECT_EQ(kit->Item(u"Print"_s)->shortcut(), QKeySequence(u"Ctrl+P"_s));
    EXPECT_EQ(kit->Item(u"ProblemLog"_s)->shortcut(), QKeySequence(u"Shift+F1"_s));
    EXPECT_TRUE(kit->Item(u"About"_s)->caption().startsWith(u"&About "_s));
    EXPECT_TRUE(kit->Item(u"About"_s)->caption().endsWith(u"..."_s));
}

TEST_F(WorkspaceWindowTest, CommandStateFollowsTheTabAndTheSelection)
{
    addProject(u"Northwind"_s);
    add(Singleton::Searches, u"Search1"_s);
    struct Case {
        int type;
        QString selected;  // empty: nothing selected
        bool open, search, del;
    };
    const Case cases[] = {
        {0, QString(), false, false, false},
        {0, u"Northwind"_s, true, true, true},
        {1, u"Search1"_s, true, false, true},
        {5, u"kxtest"_s, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + " " + c.selected.toStdString());
        choose(c.type);
        if (!c.selected.isEmpty()) select(c.type, c.selected);
        EXPECT_TRUE(enabled("New"));
        EXPECT_EQ(enabled("Open"), c.open);
        EXPECT_EQ(enabled("Rename"), c.open);
        EXPECT_EQ(enabled("Print"), c.open);
        EXPECT_EQ(enabled("Search"), c.search);
        EXPECT_EQ(enabled("Delete"), c.del);
        EXPECT_EQ(window->openButton(c.type)->Enabled(), c.open);
    }

    auto options = kxlib::Utility::SingletonAs<kxlib::_Options>(Singleton::Options);
    EXPECT_EQ(window->fileDeleteCaption(), u"&Delete..."_s);
    options->putConfirmObjectDeletions(false);
    options->putShowToolBars(false);
    window->UpdateForm();
    EXPECT_EQ(window->fileDeleteCaption(), u"&Delete"_s);
    EXPECT_EQ(window->toolkit()->Item(u"Delete"_s)->caption(), u"&Delete..."_s) << "the tool keeps its caption";
    EXPECT_FALSE(window->toolkit()->bar(u"Standard"_s)->visible());
    EXPECT_TRUE(window->toolkit()->bar(u"Menu"_s)->visible());

    // The View menu's tools choose the tab, and its list is filled.
    window->Toolkit_ToolClick(u"Interfaces"_s);
    EXPECT_EQ(window->tabs()->SelectedKey(), u"Interfaces"_s);
    EXPECT_TRUE(window->list(5)->Item(platform->interfaceName()));
}

TEST_F(WorkspaceWindowTest, ContextMenusOfferTheirListsCommands)
{
    addProject(u"Northwind"_s);
    add(Singleton::Searches, u"Search1"_s);
    QStringList offered;
    QString choice;
    responder.reset();
    responder = std::make_unique<ui::ModalBroker::Scoped>([&](const ui::ModalQuestion& q) {
        if (q.kind != ui::ModalKind::Menu) return ui::ModalAnswer{q.defaultResult, {}, 0};
        offered = q.ids;
        ui::ModalAnswer a;
        a.text = choice;
        return a;
    });
    const QString bar = u"separator"_s;
    struct Case {
        int type;
        QString selected;
        QStringList entries;
    };
    const Case cases[] = {
        {0, QString(), {u"New"_s}},
        {0, u"Northwind"_s,
         {u"New"_s, u"Open"_s, bar, u"Rename"_s, u"Delete"_s, bar, u"Search"_s, bar, u"Print"_s, bar, u"Properties"_s}},
        {1, u"Search1"_s, {u"New"_s, u"Open"_s, bar, u"Rename"_s, u"Delete"_s, bar, u"Print"_s, bar, u"Properties"_s}},
        {5, u"kxtest"_s,
         {u"New"_s, u"Open"_s, bar, u"Rename"_s, u"Delete"_s, bar, u"Print"_s, bar, u"InterfaceSupport"_s, bar,
          u"Properties"_s}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + " " + c.selected.toStdString());
        choose(c.type);
        if (!c.selected.isEmpty()) select(c.type, c.selected);
        for (int twice = 0; twice < 2; ++twice) {
            offered.clear();
            window->List_MouseUp(c.type, 2, 0);
            EXPECT_EQ(offered, c.entries);
        }
        offered.clear();
        window->List_MouseUp(c.type, 2, 1);  // Shift held
        window->List_MouseUp(c.type, 1, 0);  // the left button
        EXPECT_TRUE(offered.isEmpty());
        EXPECT_FALSE(window->toolkit()->find(QString::fromLatin1(c.type == 0 ? "lstProjects" : c.type == 1 ? "lstSearches" : "lstInterfaces")));
    }

    // An entry chosen runs its tool: Delete sends the search away after asking.
    choose(1);
    select(1, u"Search1"_s);
    choice = u"Delete"_s;
    window->List_MouseUp(1, 2, 0);
    EXPECT_FALSE(window->list(1)->Item(u"Search1"_s)) << "the confirmation was answered with its default, OK";
}

// The start-up tip on searching one project leads the user the road the
// window has: the projects list's context menu holds Search, which makes
// the one-project search; the toolbar's Search is the wizard's.
TEST_F(WorkspaceWindowTest, TheTipOnSearchingOneProjectFollowsTheWindowsOwnCommands)
{
    QFile tips(QFileInfo(kxtestdrv::TestPlatform::libraryPath(u"kxlib40"_s)).absolutePath() + u"/kxlib40.tip"_s);
    ASSERT_TRUE(tips.open(QIODevice::ReadOnly));
    QString tip;
    for (const QByteArray& line : tips.readAll().split('\n'))
        if (line.contains("object filter for that project alone")) tip = QString::fromUtf8(line);
    ASSERT_FALSE(tip.isEmpty());
    EXPECT_TRUE(tip.contains(u"right-click the project on the Projects tab and choose {\\b Search}"_s)) << tip.toStdString();

    ui::ToolEntry* onBar = window->toolkit()->bar(u"Standard"_s)->entries()->find(u"SelectiveSearchWizard"_s);
    ASSERT_TRUE(onBar);
    EXPECT_EQ(onBar->caption(), u"Search"_s);
    EXPECT_FALSE(window->toolkit()->bar(u"Standard"_s)->entries()->find(u"Search"_s));

    addProject(u"Northwind"_s);
    choose(0);
    select(0, u"Northwind"_s);
    responder.reset();
    QStringList offered;
    responder = std::make_unique<ui::ModalBroker::Scoped>([&](const ui::ModalQuestion& q) {
        ui::ModalAnswer a{q.defaultResult, {}, 0};
        if (q.kind == ui::ModalKind::Menu) {
            offered = q.ids;
            a.text = u"Search"_s;
        }
        return a;
    });
    window->List_MouseUp(0, 2, 0);
    EXPECT_TRUE(offered.contains(u"Search"_s));
    auto searches = collection(Singleton::Searches);
    ASSERT_EQ(com::vb::CLng(com::getProperty(searches.get(), u"Count"_s)), 1);
    auto search = objectOf(com::getProperty(searches.get(), u"Item"_s, 0));
    auto criteria = objectOf(com::getProperty(search.get(), u"Criteria"_s));
    EXPECT_EQ(com::vb::CStr(com::getProperty(criteria.get(), u"ObjectFilter"_s)), u"{Northwind.*.*}"_s);
}

TEST_F(WorkspaceWindowTest, HelpButtonsAndF1OpenTheirTopics)
{
    // The help set, found through the platform's list of help files.
    QTemporaryDir place;
    const QString set = place.path() + u"/kxlib40.chm"_s;
    QDir().mkpath(set);
    for (int topic : {1, 8, 11, 14, 25, 31, 37}) {
        QFile page(set + u"/topic%1.html"_s.arg(topic));
        ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    }
    reg::writeString(u"HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\HTML Help"_s, u"kxlib40.chm"_s, place.path());
    QStringList opened;
    kxlib::WorkspaceServices::Scoped ownRoot;  // the opener below lives as long as the test
    ownRoot->set<kxlib::Utility::UrlOpenerSlot>([&](const QUrl& url) {
        opened << url.fileName();
        return true;
    });
    for (int type = 0; type < 6; ++type) {
        choose(type);
        emit window->helpButton(type)->Click();
    }
    emit window->statusHelpButton()->Click();
    EXPECT_EQ(opened, (QStringList{u"topic11.html"_s, u"topic14.html"_s, u"topic25.html"_s, u"topic31.html"_s,
                                   u"topic37.html"_s, u"topic1.html"_s, u"topic8.html"_s}));
    opened.clear();
    window->Toolkit_ToolClick(u"UsersGuide"_s);
    EXPECT_EQ(opened, QStringList{u"topic8.html"_s});
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(WorkspaceWindowTest, InterfaceSupportShowsTheTextsAsText)
{
    auto ghost = add(Singleton::Interfaces, u"Ghost"_s);
    com::putProperty(ghost.get(), u"PublisherName"_s, u"Ghost Works"_s);
    com::putProperty(ghost.get(), u"SupportURL"_s, u"javascript:alert(1)"_s);
    choose(5);
    select(5, u"Ghost"_s);
    window->Toolkit_ToolClick(u"InterfaceSupport"_s);
    ASSERT_EQ(titles.size(), 1);
    EXPECT_EQ(titles[0], u"The Ghost Interface"_s);
    EXPECT_TRUE(messages[0].contains(u"Publisher: Ghost Works"_s));
    EXPECT_TRUE(messages[0].contains(u"javascript:alert(1)"_s)) << "shown, never opened";
}

// Pictures of the six tabs with rows, for looking at (KX_SHOTS).
TEST_F(WorkspaceWindowTest, ShotsOfTheSixTabs)
{
    addProject(u"Northwind"_s);
    com::putProperty(addProject(u"Sales"_s).get(), u"Description"_s, u"The sales database"_s);
    add(Singleton::Searches, u"Search1"_s);
    add(Singleton::Searches, u"Search2"_s);
    com::putProperty(add(Singleton::ObjectFilters, u"Forms"_s).get(), u"Text"_s, u"{Northwind.Forms.*}"_s);
    com::putProperty(add(Singleton::PropertyFilters, u"Captions"_s).get(), u"Text"_s, u"{*.Caption}"_s);
    auto list = add(Singleton::SubstitutionLists, u"Names"_s);
    com::call(list.get(), u"Add"_s, u"Northwind"_s, u"Southwind"_s);
    auto ghost = add(Singleton::Interfaces, u"Ghost"_s);
    com::putProperty(ghost.get(), u"Description"_s, u"An interface of nothing"_s);
    window->show();
    for (int type = 0; type < 6; ++type) {
        choose(type);
        window->list(type)->SetSelectedItem(window->list(type)->topLevelItem(0));
        QApplication::processEvents();
        EXPECT_GT(window->list(type)->ItemCount(), 0) << type;
        kxtest::shot(window->grab().toImage(), u"workspace-%1-%2"_s.arg(type).arg(window->tabs()->Key(type + 1)));
    }
}

// A project made while the list has nothing selected: when the list takes
// the focus back (its window closed), the view makes the new row current
// and draws it chosen; that row is the selected one, and Open follows it.
// A right-click on a row nobody clicked before chooses it and offers its
// commands enabled, Search among them.
TEST_F(WorkspaceWindowTest, TheRowDrawnChosenIsTheSelectedOneAndARightClickChoosesItsRow)
{
    choose(0);
    window->show();
    window->activateWindow();
    ui::ListView* list = window->list(0);
    list->setFocus();
    QApplication::processEvents();
    addProject(u"Northwind"_s);
    {
        QWidget projectWindow;
        projectWindow.show();
        projectWindow.activateWindow();
        QApplication::processEvents();
    }
    window->activateWindow();
    list->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(list->currentItem());
    EXPECT_EQ(list->SelectedItem(), list->currentItem());
    EXPECT_TRUE(enabled("Open"));

    // Nothing selected, two rows: the right-click on the second chooses it.
    addProject(u"Pubs"_s);
    list->SetSelectedItem(nullptr);
    window->UpdateForm();
    EXPECT_FALSE(enabled("Search"));
    QStringList offered;
    bool searchEnabled = false;
    responder.reset();
    responder = std::make_unique<ui::ModalBroker::Scoped>([&](const ui::ModalQuestion& q) {
        if (q.kind == ui::ModalKind::Menu) {
            offered = q.ids;
            searchEnabled = enabled("Search");
        }
        return ui::ModalAnswer{q.defaultResult, {}, 0};
    });
    QTreeWidgetItem* pubs = list->Item(u"Pubs"_s);
    ASSERT_TRUE(pubs);
    const QPointF at = list->visualItemRect(pubs).center();
    QMouseEvent press(QEvent::MouseButtonPress, at, list->viewport()->mapToGlobal(at), Qt::RightButton,
                      Qt::RightButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, at, list->viewport()->mapToGlobal(at), Qt::RightButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(list->viewport(), &press);
    QApplication::sendEvent(list->viewport(), &release);
    EXPECT_EQ(list->SelectedItem(), pubs);
    EXPECT_TRUE(offered.contains(u"Search"_s)) << offered.join(u' ').toStdString();
    EXPECT_TRUE(searchEnabled);
    EXPECT_TRUE(enabled("Open"));
}
