// Data access pages (9.0): made from their page files, open in design,
// stored when closed with saving, renamed, listed with the path of their
// page file - which answers only for a page file in a place the rule
// admits - and every refusal changing nothing. Access 97 has none of it,
// nor Access projects.

#include "AppFixture.h"

#include "DataAccessPages.h"
#include "DesignStore.h"
#include "DynamicObject.h"
#include "RelationshipsWindow.h"
#include "com/LateBound.h"
#include "ui/MessageBox.h"
#include "ui/ModalBroker.h"

#include <QDir>
#include <QFile>
#include <sys/stat.h>

using namespace acctest;

namespace {

QByteArray contents(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
}

// A page lives in two places: a small text in the design store, which dump shows, and its page
// file on disk, which contents and files show. The tests check both sides, since an operation may
// touch one and must leave the other alone.
class Pages : public AppFixture {
protected:
    // The page `name` as stored: its list item's path of the page file.
    QString fullName(const QString& name)
    {
        // A stored path that is not admitted shows up here as an empty string, not as an error.
        return eval(u"Application.CurrentProject.AllDataAccessPages(\"%1\").FullName"_s.arg(name));
    }
    // The folder's entries with their contents, to see that nothing was written.
    QStringList files() const
    {
        // System entries are included so that special files and broken links are listed too, and
        // sorting by name makes two lists comparable. Folders are not entered: a subfolder appears
        // by name with a marker, and a change inside it would go unnoticed.
        QStringList out;
        const QDir dir(folder.path({}));
        for (const QFileInfo& f : dir.entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot, QDir::Name))
            out << f.fileName() + u'=' + QString::fromLatin1(f.isFile() ? contents(f.filePath()) : "<not a file>");
        return out;
    }
    void storePage(const QString& name, const QString& storedPath)
    {
        // Written straight into the store, so a test can plant any path without passing the checks
        // of CreateDataAccessPage.
        acc::DesignStore(*state->file)
            .save(u"Page"_s, name, u"Begin DataAccessPage\r\n    FileName = \"%1\"\r\nEnd"_s.arg(storedPath));
    }
};

using Access97 = Pages;

// Access97 is a second name for the Pages fixture. It exists so that this test can be instantiated
// with version 8 while the tests of Pages run with 9.
TEST_P(Access97, HasNoPagesAndNoProjects)
{
    const QString page = folder.path(u"Orders.htm"_s);
    for (const QString& statement :
         {u"Set p = Application.CreateDataAccessPage(\"%1\", True)"_s.arg(page), u"x = Application.DataAccessPages.Count"_s,
          u"Application.DoCmd.OpenDataAccessPage \"Orders\", 1"_s, u"Application.DoCmd.Close 6, \"Orders\", 1"_s,
          u"Application.DoCmd.Rename \"New\", 6, \"Orders\""_s,
          u"Application.NewAccessProject \"%1\""_s.arg(folder.path(u"New.adp"_s))}) {
        SCOPED_TRACE(statement.toStdString());
        EXPECT_EQ(error(statement), 438);
    }
    // The same refusals through the typed interface, where no script engine stands between the
    // test and the error.
    const auto app = application.as<acc::_Application>();
    // Gives number and description as one string, or an empty string when the call succeeds, so
    // that a call wrongly accepted fails the comparisons below.
    const auto named = [](const std::function<void()>& call) {
        try {
            call();
        } catch (const com::Error& e) {
            return u"%1 %2"_s.arg(vbNumber(e)).arg(e.description());
        }
        return QString();
    };
    EXPECT_TRUE(named([&] { app->CreateDataAccessPage(page, true); }).startsWith(u"438 "_s));
    EXPECT_TRUE(named([&] { app->CreateDataAccessPage(page, true); }).endsWith(u"CreateDataAccessPage"_s));
    EXPECT_TRUE(named([&] { app->DataAccessPages(com::Variant::missing()); }).endsWith(u"DataAccessPages"_s));
    EXPECT_TRUE(named([&] { app->NewAccessProject(folder.path(u"New.adp"_s), com::Variant::missing()); })
                    .endsWith(u"NewAccessProject"_s));
    const auto doCmd = app->DoCmd();
    // The cast to a reference throws if DoCmd is some other kind of object. named catches
    // com::Error alone, so that exception would fail the test instead of passing for a refusal.
    EXPECT_EQ(named([&] { dynamic_cast<acc::DynamicObject&>(*doCmd).get(u"OpenDataAccessPage"_s, {com::Variant(u"Orders"_s)}); }),
              u"438 Object doesn't support this property or method: OpenDataAccessPage"_s);
    // A refused call must not have made its file before it gave up.
    EXPECT_FALSE(QFile::exists(page));
    EXPECT_FALSE(QFile::exists(folder.path(u"New.adp"_s)));
}

TEST_P(Pages, ANewPageIsStoredWhenClosedWithSaving)
{
    const QString page = folder.path(u"Orders.htm"_s);
    // The script keeps p, which is used below while the page is open and once more after it was
    // closed.
    run(u"Set p = Application.CreateDataAccessPage(\"%1\", True)"_s.arg(page));
    EXPECT_EQ(eval(u"p.Name"_s), u"Orders"_s);
    // The page file is written at creation, long before the page is stored in the database.
    EXPECT_TRUE(contents(page).startsWith("<HTML>\r\n"));
    EXPECT_TRUE(contents(page).contains("<TITLE>Orders</TITLE>"));
    // Each child window is listed as its class and its caption, joined by a bar.
    EXPECT_EQ(mdiChildren(), QStringList{u"ODataPage|Orders : Data Access Page"_s});
    EXPECT_EQ(eval(u"Application.DataAccessPages(\"orders\").Name"_s), u"Orders"_s);
    EXPECT_EQ(eval(u"Application.CurrentProject.AllDataAccessPages.Count"_s), u"0"_s);  // not stored yet
    EXPECT_TRUE(dump().isEmpty());

    run(u"Application.DoCmd.Close 6, p.Name, 1"_s);
    EXPECT_TRUE(mdiChildren().isEmpty());
    // The object outlives its page in the script, but answers with an error once the page is
    // closed.
    EXPECT_EQ(error(u"x = p.Name"_s), 2467);
    // Created with a full path, the page is stored with the bare file name, because its file lies
    // in the database's own folder. FullName, checked next, puts the folder back in front.
    EXPECT_EQ(dump(), (QStringList{u"Page/Orders: Begin DataAccessPage"_s, u"Page/Orders:     FileName = \"Orders.htm\""_s,
                                   u"Page/Orders: End"_s}));
    EXPECT_EQ(fullName(u"orders"_s), page);
    EXPECT_EQ(eval(u"Application.CurrentProject.AllDataAccessPages(0).IsLoaded"_s), u"False"_s);
    // Properties can be added to the list item of a page that is closed.
    run(u"Application.CurrentProject.AllDataAccessPages(\"Orders\").Properties.Add \"Description\", \"Sales\""_s);
    EXPECT_EQ(eval(u"Application.CurrentProject.AllDataAccessPages(\"Orders\").Properties(\"Description\").Value"_s),
              u"Sales"_s);
    // The document in the database's container, as DAO lists it.
    EXPECT_EQ(eval(u"Application.CurrentDb.Containers(\"DataAccessPages\").Documents(0).Name"_s), u"Orders"_s);

    // Opened again in design, closed without saving: a stored page stays as it is.
    run(u"Application.DoCmd.OpenDataAccessPage \"orders\", 1"_s);
    EXPECT_EQ(mdiChildren(), QStringList{u"ODataPage|Orders : Data Access Page"_s});
    EXPECT_EQ(eval(u"Application.CurrentProject.AllDataAccessPages(\"Orders\").IsLoaded"_s), u"True"_s);
    // Taken while the page is open in design, to show that closing it with 2 writes nothing.
    const QStringList stored = dump();
    run(u"Application.DoCmd.Close 6, \"Orders\", 2"_s);
    EXPECT_EQ(dump(), stored);
    EXPECT_TRUE(QFile::exists(page));
    run(u"Application.DoCmd.Close 6, \"Orders\", 1"_s);  // not open: nothing happens
}

TEST_P(Pages, ANewPageDroppedTakesItsFileAlong)
{
    // The closing question is answered by a broker in this process, and the calls go to the object
    // in C++ rather than through the script.
    const auto app = application.as<acc::_Application>();
    const QString page = folder.path(u"Draft.html"_s);
    const auto draft = app->CreateDataAccessPage(page, true);
    EXPECT_EQ(com::getProperty(draft.get(), u"Name"_s).bstrVal(), u"Draft"_s);
    ASSERT_TRUE(QFile::exists(page));
    // Closed with the question: Cancel keeps it open, No drops it.
    int answer = ui::vbCancel;
    // The broker holds answer by reference, so assigning to it later changes the reply to the next
    // question. It stays in place until the end of the test.
    ui::ModalBroker::Scoped broker([&](const ui::ModalQuestion&) { return ui::ModalAnswer{answer, {}, 0}; });
    // Without its third argument Close asks what to do. Cancel reaches the caller as error 2501,
    // and the page still counts as open.
    EXPECT_EQ(errorOf([&] { com::call(app->DoCmd().get(), u"Close"_s, com::Variant::i4(6), u"Draft"_s); }), 2501);
    EXPECT_EQ(com::getProperty(app->DataAccessPages(com::Variant::missing()).get(), u"Count"_s).i4Val(), 1);
    answer = ui::vbNo;
    com::call(app->DoCmd().get(), u"Close"_s, com::Variant::i4(6), u"Draft"_s);
    // No drops the page and also the file that CreateDataAccessPage made for it, since nothing
    // stored refers to that file.
    EXPECT_FALSE(QFile::exists(page));
    EXPECT_TRUE(dump().isEmpty());
    EXPECT_TRUE(mdiChildren().isEmpty());
    // An existing page file taken over is never removed.
    const QString kept = folder.write(u"Kept.htm"_s, "<HTML>mine</HTML>");
    // With False the page takes over a file that exists. That file was not made by the
    // application, so closing without saving must leave its bytes untouched.
    app->CreateDataAccessPage(kept, false);
    com::call(app->DoCmd().get(), u"Close"_s, com::Variant::i4(6), u"Kept"_s, com::Variant::i4(2));
    EXPECT_EQ(contents(kept), "<HTML>mine</HTML>");
}

TEST_P(Pages, RenamingKeepsThePageFile)
{
    // Stored by the first Close and then opened again, so the rename has to change the stored name
    // and the window of the open page together.
    const QString page = folder.path(u"Orders.htm"_s);
    run(u"Set p = Application.CreateDataAccessPage(\"%1\", True)\nApplication.DoCmd.Close 6, \"Orders\", 1\n"
        u"Application.DoCmd.OpenDataAccessPage \"Orders\", 1"_s.arg(page));
    run(u"Application.DoCmd.Rename \"Sales\", 6, \"orders\""_s);
    EXPECT_EQ(mdiChildren(), QStringList{u"ODataPage|Sales : Data Access Page"_s});
    // The page is called Sales now, but its file is still Orders.htm.
    EXPECT_EQ(fullName(u"Sales"_s), page);
    EXPECT_EQ(error(u"x = Application.CurrentProject.AllDataAccessPages(\"Orders\").Name"_s), 2467);
    run(u"Application.DoCmd.Rename \"SALES\", 6, \"Sales\""_s);  // its own name in another case
    // Names are compared without case, so the new name equals the old one; that must not be taken
    // for a name already in use, which would end in 2501.
    EXPECT_EQ(eval(u"Application.DataAccessPages(0).Name"_s), u"SALES"_s);
}

TEST_P(Pages, RefusalsChangeNothing)
{
    const QString orders = folder.path(u"Orders.htm"_s);
    run(u"Application.CreateDataAccessPage \"%1\", True\nApplication.DoCmd.Close 6, \"Orders\", 1\n"
        u"Application.CreateDataAccessPage \"Gone.htm\", True\nApplication.DoCmd.Close 6, \"Gone\", 1"_s.arg(orders));
    // Gone stays stored in the database while its page file disappears, which the opening case
    // below needs.
    QFile::remove(folder.path(u"Gone.htm"_s));
    // A folder with the ending of a page file, to show that the ending alone does not make it one.
    QDir(folder.path({})).mkdir(u"Dir.htm"_s);
    QDir(folder.path({})).mkdir(u"Other"_s);
    folder.write(u"Other/Orders.htm"_s, "<HTML></HTML>");
    folder.write(u"Notes.txt"_s, "notes");
    // Both snapshots come after the whole preparation, and both are compared again after every
    // case.
    const QStringList stored = dump();
    const QStringList before = files();
    // The numbers tell the reasons apart: 58 for a file that exists, 75 for a path that cannot be
    // a page file, 76 for a missing folder, 53 for a missing file. The page name comes from the
    // file name, so "Bad.Name.htm" fails over the dot in "Bad.Name": 5 on creation, 2101 on
    // renaming.
    const struct {
        QString statement;
        int error;
    } cases[] = {
        {u"Application.CreateDataAccessPage \"%1\", True"_s.arg(orders), 58},  // never written over
        {u"Application.CreateDataAccessPage \"Notes.txt\", False"_s, 75},
        {u"Application.CreateDataAccessPage \"Dir.htm\", False"_s, 75},
        {u"Application.CreateDataAccessPage \"NUL.htm\", True"_s, 75},
        {u"Application.CreateDataAccessPage \"\", True"_s, 75},
        {u"Application.CreateDataAccessPage \"Missing/New.htm\", True"_s, 76},
        {u"Application.CreateDataAccessPage \"Absent.htm\", False"_s, 53},
        {u"Application.CreateDataAccessPage \"Bad.Name.htm\", True"_s, 5},
        {u"Application.CreateDataAccessPage \"Other/orders.htm\", False"_s, 53},  // names are case-blind, files not
        {u"Application.CreateDataAccessPage \"Other/Orders.htm\", False"_s, 2501},  // the name is taken
        {u"Application.DoCmd.OpenDataAccessPage \"Nope\", 1"_s, 7874},
        {u"Application.DoCmd.OpenDataAccessPage \"Gone\", 1"_s, 2501},  // its page file is missing
        {u"Application.DoCmd.OpenDataAccessPage \"Orders\""_s, 438},      // the page view is not offered
        {u"Application.DoCmd.Rename \"Orders\", 6, \"Gone\""_s, 2501},
        {u"Application.DoCmd.Rename \"New\", 6, \"Nope\""_s, 7874},
        {u"Application.DoCmd.Rename \"Bad.Name\", 6, \"Orders\""_s, 2101},
        {u"Application.DoCmd.Close 6, \"Orders\", 3"_s, 2101},
        {u"x = Application.DataAccessPages(\"Orders\").Name"_s, 2467},  // not open
        {u"x = Application.DataAccessPages(0).Name"_s, 2456},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.statement.toStdString());
        EXPECT_EQ(error(c.statement), c.error);
        EXPECT_EQ(dump(), stored);
        EXPECT_EQ(files(), before);
        // A refused opening or creation must not leave a window behind either.
        EXPECT_TRUE(mdiChildren().isEmpty());
    }
}

TEST_P(Pages, TheStoredPathOfAPageFileAnswersOnlyInAdmittedPlaces)
{
    QTemporaryDir elsewhere;
    // The file is not created: an absolute path to a page file is answered even if nothing is
    // there yet.
    const QString absolute = elsewhere.filePath(u"Abs.htm"_s);
    folder.write(u"Beside.htm"_s, "<HTML></HTML>");
    QDir(folder.path({})).mkdir(u"Dir.htm"_s);
    QDir(folder.path({})).mkdir(u"sub"_s);
    folder.write(u"sub/Deep.htm"_s, "<HTML></HTML>");
    // Opening a FIFO for reading waits until somebody writes to it, so the answer has to come from
    // the kind of the file and not from trying to open it.
    ASSERT_EQ(mkfifo(QFile::encodeName(folder.path(u"Fifo.htm"_s)).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(u"/dev/null"_s, folder.path(u"Device.htm"_s)));
    // The target does not exist. A broken link is refused, although a name with nothing at all
    // behind it is answered.
    ASSERT_TRUE(QFile::link(elsewhere.filePath(u"nowhere.htm"_s), folder.path(u"Dangling.htm"_s)));
    ASSERT_TRUE(QFile::link(folder.path(u"Beside.htm"_s), folder.path(u"Link.htm"_s)));
    // Admitted are a bare file name, taken in the database's folder, and an absolute path, both
    // ending in .htm or .html in any case. Refused are relative paths with a folder in them, even
    // if the file exists as sub/Deep.htm does, anything present that is not a regular file, device
    // names such as NUL or com1 with any page ending, and a path with a drive letter.
    const struct {
        QString stored;
        QString fullName;  // "" refused
    } cases[] = {
        {u"Beside.htm"_s, folder.path(u"Beside.htm"_s)},
        {u"NotYet.HTML"_s, folder.path(u"NotYet.HTML"_s)},  // a missing file still has its path
        {absolute, absolute},
        {u"Link.htm"_s, folder.path(u"Link.htm"_s)},  // a link to a regular file
        {u"sub/Deep.htm"_s, {}},
        {u"../Up.htm"_s, {}},
        {folder.path(u"sub/../../Up.txt"_s), {}},
        {u"Notes.txt"_s, {}},
        {u"Dir.htm"_s, {}},
        {u"Fifo.htm"_s, {}},
        {u"Device.htm"_s, {}},
        {u"Dangling.htm"_s, {}},
        {u"/dev/null"_s, {}},
        {u"NUL.htm"_s, {}},
        {u"com1.html"_s, {}},
        {u"C:\\Pages\\Win.htm"_s, {}},
        {{}, {}},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored.toStdString());
        // A fresh name per case, Page1, Page2 and so on, so that no case reads what an earlier one
        // stored.
        const QString name = u"Page%1"_s.arg(++n);
        storePage(name, c.stored);
        EXPECT_EQ(fullName(name), c.fullName);
        if (c.fullName.isEmpty()) {
            // Opening follows the same rule as FullName: where the path is refused, the page does
            // not open.
            EXPECT_EQ(error(u"Application.DoCmd.OpenDataAccessPage \"%1\", 1"_s.arg(name)), 2501);
        }
    }
    // A text that names no page file at all.
    acc::DesignStore(*state->file).save(u"Page"_s, u"Blank"_s, u"Begin DataAccessPage\r\nEnd"_s);
    // With no FileName line the answer is an empty path, not an error.
    EXPECT_EQ(fullName(u"Blank"_s), QString());
    EXPECT_TRUE(mdiChildren().isEmpty());
}

using RelationshipsWindow = AppFixture;

TEST_P(RelationshipsWindow, IsAChildOfTheClient)
{
    // What the drivers walk: the main window's "MDIClient", then a child of class "OSysRel".
    const auto relationshipsOpen = [this] {
        // The handle becomes null after the last sibling, which ends both loops. The class is
        // compared without case here, as the drivers may spell it differently.
        for (ui::HWND c = ui::GetWindow(ui::HWND(state->mainWindow), ui::GW_CHILD); c; c = ui::GetWindow(c, ui::GW_HWNDNEXT)) {
            if (ui::GetClassName(c) != u"MDIClient"_s) continue;
            for (ui::HWND w = ui::GetWindow(c, ui::GW_CHILD); w; w = ui::GetWindow(w, ui::GW_HWNDNEXT))
                if (ui::GetClassName(w).compare(u"osysrel"_s, Qt::CaseInsensitive) == 0) return true;
        }
        return false;
    };
    EXPECT_FALSE(relationshipsOpen());
    // Opened twice on purpose: the second call must find the window that is there, so that
    // mdiChildren lists one. The doubled close below must likewise do no harm.
    acc::openRelationshipsWindow(*state);
    acc::openRelationshipsWindow(*state);
    EXPECT_TRUE(relationshipsOpen());
    EXPECT_EQ(mdiChildren(), QStringList{u"OSysRel|Relationships"_s});
    acc::closeRelationshipsWindow(*state);
    acc::closeRelationshipsWindow(*state);
    EXPECT_FALSE(relationshipsOpen());
    // Takes the database away to provoke 2046. It comes last because the state has no file from
    // here on.
    state->file.reset();
    EXPECT_EQ(errorOf([&] { acc::openRelationshipsWindow(*state); }), 2046);
    EXPECT_FALSE(relationshipsOpen());
}

// Shared by the three instantiations below; it turns the version into the test's suffix, as in
// Access9.
const auto versionName = [](const auto& info) { return u"Access%1"_s.arg(info.param).toStdString(); };
INSTANTIATE_TEST_SUITE_P(Versions, Pages, ::testing::Values(9), versionName);
INSTANTIATE_TEST_SUITE_P(Versions, Access97, ::testing::Values(8), versionName);
INSTANTIATE_TEST_SUITE_P(Versions, RelationshipsWindow, ::testing::Values(9, 8), versionName);

}  // namespace
