// The search windows' dialogs: the new-search dialog, the selective search
// wizard, the export stopped halfway, and the constant names the criteria
// lists offer.
#include "SearchWindowFixture.h"

#include <controls/CommandButton.h>
#include <controls/StatusBar.h>
#include <controls/WizardGraphic.h>
#include <windows/search/SelectiveSearchWizard.h>
#include <windows/search/frmSearch_Export.h>
#include <windows/search/frmSearch_New.h>
#include <windows/search/frmSearch_Replace.h>
#include <windows/search/frmSelectiveSearchWizard.h>

#include <ui/ListView.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QTimer>

namespace {

using namespace kxtest::searchwin;
using namespace kxlib;

// Drives the search dialogs without a user. A test installs a script with whenShown and calls
// Interact; the modal broker passes the open dialog to the script, which clicks its controls, and
// the dialog's own result becomes the answer. The script has finished when Interact returns, so
// the expectations after it read the returned value, the stored checks or the files written. It
// sits in the fixture's answer member and must be set before Interact; a later whenShown replaces
// it. Projects come from start, or from addProject where a test needs several.
class SearchDialogsTest : public SearchWindowTest {
protected:
    // Makes drive the script for windows of type D. It runs inside that dialog's Interact, so it
    // may capture the test's locals by reference as long as Interact is called in the same scope.
    // A window of another type is answered with 0 and any other question with its default result,
    // which lets message boxes raised by a click pass. The dialog's result is read after drive,
    // because the clicks set it.
    template <class D>
    void whenShown(std::function<void(D*)> drive)
    {
        answer = [drive](const ui::ModalQuestion& q) {
            if (q.kind == ui::ModalKind::Window)
                if (auto* d = dynamic_cast<D*>(q.dialog)) {
                    drive(d);
                    return ui::ModalAnswer{d->result(), {}, 0};
                }
            return ui::ModalAnswer{q.kind == ui::ModalKind::Window ? 0 : q.defaultResult, {}, 0};
        };
    }
    // A press on a row's check picture (the list's left 17 pixels).
    static void pressCheck(ui::ListView* list, int row)
    {
        // The x of 5 lies inside the strip that toggles a check, and the row's centre gives the y
        // in viewport coordinates. The press toggles, so a second one on the same row takes the
        // check away again.
        const QRect r = list->visualItemRect(list->topLevelItem(row));
        QTest::mousePress(list->viewport(), Qt::LeftButton, {}, QPoint(5, r.center().y()));
        QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, QPoint(5, r.center().y()));
    }
    static QStringList rowsOf(ui::ListView* list)
    {
        QStringList out;
        for (int i = 0; i < list->ItemCount(); ++i)
            out << list->topLevelItem(i)->text(0) +
                       (frmSelectiveSearchWizard::IsChecked(list->topLevelItem(i)) ? u" [x]"_s : u" [ ]"_s);
        return out;
    }
    // Gives each project a fixture file of its own, named after it, unlike start, which writes the
    // one fixturePath. The file is there before the project gets the parameters that point at it.
    void addProject(const QString& name, const QJsonArray& collections)
    {
        const QString path = platform->root() + u"/"_s + name + u".json"_s;
        QJsonObject content;
        content[u"collections"_s] = collections;
        fx::write(path, content);
        auto p = kxlib::WorkspaceProjects()->Add(u"kxtest"_s, name);
        p->putParameters(fx::parameters(path));
        p->Save();
    }
};

TEST_F(SearchDialogsTest, TheNewSearchDialogReturnsTheConfirmedEntryOnly)
{
    // Interact takes the method by reference, and methodAfter is what the variable holds
    // afterwards. In the second case row 0 is chosen and then cancelled, so it stays 1; in the
    // third the double-click confirms row 0 without OK, so 1 becomes 0.
    const struct {
        int method;
        const char* action;  // what the user does
        bool result;
        int methodAfter;
    } cases[] = {
        {1, "ok", true, 1},
        {1, "choose 0, cancel", false, 1},
        {1, "double-click 0", true, 0},
        {0, "choose 1, ok", true, 1},
    };
    for (const auto& c : cases) {
        QString caption;
        whenShown<frmSearch_New>([&](frmSearch_New* d) {
            caption = d->graphic()->Caption();
            const QString action = QString::fromLatin1(c.action);
            if (action.startsWith(u"choose"_s)) d->optionsList()->setCurrentRow(action.section(u' ', 1, 1).remove(u',').toInt());
            if (action.startsWith(u"double-click"_s)) {
                // Emitting the signal does not move the current row as a real double-click would,
                // so the row is set first.
                d->optionsList()->setCurrentRow(0);
                emit d->optionsList()->itemDoubleClicked(d->optionsList()->item(0));
            }
            else if (action.endsWith(u"cancel"_s)) emit d->button(u"cmdCancel"_s)->Click();
            else emit d->button(u"cmdOK"_s)->Click();
            if (c.method == 1 && action == u"ok"_s) shot(d, u"new-search"_s);
        });
        frmSearch_New dialog;
        int32_t method = c.method;
        EXPECT_EQ(dialog.Interact(method), c.result) << c.action;
        EXPECT_EQ(method, c.methodAfter) << c.action;
        EXPECT_EQ(caption, c.method == 1 ? u"Create a new search by selecting projects and object types."_s
                                         : u"Create a new search without using a wizard."_s);
    }
}

TEST_F(SearchDialogsTest, AMethodOutsideTheListIsRefusedBeforeAnythingShows)
{
    for (int method : {2, -1}) {
        frmSearch_New dialog;
        int32_t m = method;
        try {
            dialog.Interact(m);
            ADD_FAILURE() << "no error for " << method;
        } catch (const com::Error& e) {
            EXPECT_EQ(e.number(), -32751);
            EXPECT_EQ(zkhandler::StripProgramContext(e.description()), u"Invalid argument (Method = %1)."_s.arg(method));
        }
        EXPECT_EQ(m, method);
    }
    EXPECT_TRUE(asked.empty());
}

TEST_F(SearchDialogsTest, TheWizardBuildsTheSearchOfTheCheckedProjectsAndObjectTypes)
{
    // Shop and Store share an object type that differs only in case, and Web has a type of its
    // own. Web stays unchecked, so Pages must not appear on the second page.
    addProject(u"Shop"_s, {fx::collection(u"Forms"_s), fx::collection(u"Tables"_s)});
    addProject(u"Store"_s, {fx::collection(u"tables"_s), fx::collection(u"Queries"_s)});
    addProject(u"Web"_s, {fx::collection(u"Pages"_s)});
    auto wizard = make<SelectiveSearchWizard>();
    whenShown<frmSelectiveSearchWizard>([&](frmSelectiveSearchWizard* d) {
        d->show();
        EXPECT_EQ(rowsOf(d->projectList()), (QStringList{u"Shop [ ]"_s, u"Store [ ]"_s, u"Web [ ]"_s}));
        EXPECT_FALSE(d->button(u"cmdBack"_s)->Enabled());
        EXPECT_FALSE(d->button(u"cmdNext"_s)->Enabled());
        pressCheck(d->projectList(), 0);
        pressCheck(d->projectList(), 1);
        EXPECT_TRUE(d->button(u"cmdNext"_s)->Enabled());
        EXPECT_EQ(wizard->SelProjects(), u"Shop;Store"_s);
        shot(d, u"wizard-projects"_s);
        emit d->button(u"cmdNext"_s)->Click();
        EXPECT_EQ(d->CurrentPage(), frmSelectiveSearchWizard::Collections);
        EXPECT_EQ(d->button(u"cmdNext"_s)->Caption(), u"&Finish"_s);
        // "Tables" and "tables" are one row, spelled as met first.
        EXPECT_EQ(rowsOf(d->collectionList()), (QStringList{u"Forms [ ]"_s, u"Queries [ ]"_s, u"Tables [ ]"_s}));
        pressCheck(d->collectionList(), 2);
        shot(d, u"wizard-collections"_s);
        emit d->button(u"cmdNext"_s)->Click();
    });
    com::ComPtr<_Search> made = wizard->Interact(0).as<_Search>();
    ASSERT_TRUE(made);
    // One term for each pair of checked project and checked type: two projects and one type give
    // two terms. Store's driver spells the type "tables", yet its term uses the row's "Tables".
    EXPECT_EQ(made->dispCriteria()->ObjectFilter(), u"{Shop.Tables.*} + {Store.Tables.*}"_s);
    EXPECT_TRUE(made->IsNew());
    // Finish stored the checks.
    auto again = make<SelectiveSearchWizard>();
    // Read through a second object, so the values come from storage and not from what the first
    // one still holds.
    EXPECT_EQ(again->SelProjects(), u"Shop;Store"_s);
    EXPECT_EQ(again->SelCollections(), u"Tables"_s);
}

TEST_F(SearchDialogsTest, RememberedNamesWithoutARowNeverMakeAPartialChoiceCountAsAll)
{
    addProject(u"Shop"_s, {fx::collection(u"Forms"_s)});
    addProject(u"Store"_s, {fx::collection(u"Forms"_s)});
    auto wizard = make<SelectiveSearchWizard>();
    // Gone was deleted since: two names remembered for two rows.
    wizard->putSelProjects(u"Gone;Shop"_s);
    wizard->putSelCollections(u"Forms"_s);
    wizard->Save();
    whenShown<frmSelectiveSearchWizard>([&](frmSelectiveSearchWizard* d) {
        EXPECT_EQ(rowsOf(d->projectList()), (QStringList{u"Shop [x]"_s, u"Store [ ]"_s}));
        // The first click turns the page, the second is Finish. No check is touched on the way, so
        // the remembered lists can change only by being rewritten when the rows are filled.
        emit d->button(u"cmdNext"_s)->Click();
        emit d->button(u"cmdNext"_s)->Click();
    });
    com::ComPtr<_Search> made = wizard->Interact(0).as<_Search>();
    ASSERT_TRUE(made);
    // Without rewriting the lists this was the empty filter: every project.
    EXPECT_EQ(made->dispCriteria()->ObjectFilter(), u"{Shop.*.*}"_s);
}

TEST_F(SearchDialogsTest, CancelAndTheCloseBoxBringTheStoredChecksBack)
{
    addProject(u"Shop"_s, {fx::collection(u"Forms"_s)});
    auto wizard = make<SelectiveSearchWizard>();
    // Both passes share one wizard object. As a press toggles, the second pass finds Shop
    // remembered after it only if the first pass brought the empty list back.
    for (const char* way : {"cancel", "close"}) {
        whenShown<frmSelectiveSearchWizard>([&](frmSelectiveSearchWizard* d) {
            pressCheck(d->projectList(), 0);
            EXPECT_EQ(wizard->SelProjects(), u"Shop"_s);
            if (QString::fromLatin1(way) == u"cancel"_s) emit d->button(u"cmdCancel"_s)->Click();
            else d->close();
        });
        EXPECT_FALSE(wizard->Interact(0)) << way;
        EXPECT_EQ(wizard->SelProjects(), QString()) << way;
    }
}

TEST_F(SearchDialogsTest, AStopBetweenTwoCheckPointsEndsTheExportAtTheNextOne)
{
    QJsonArray objects;
    for (int i = 0; i < 1000; ++i) objects.append(text(u"frm%1"_s.arg(i, 4, 10, QLatin1Char('0')), u"apple"_s));
    start({fx::collection(u"Forms"_s, objects)});
    search->GetCriteria()->putFindWhat(u"apple"_s);
    search->ExecuteWith(nullptr);
    ASSERT_EQ(search->GetReferences()->Count(), 1000);
    const QString path = platform->root() + u"/Fruit.txt"_s;
    bool stayedOpen = false;
    whenShown<frmSearch_Export>([&](frmSearch_Export* d) {
        d->pathBox()->setText(path);
        // The click arrives between the check points at 250 and 500.
        QTimer::singleShot(0, d, [d] {
            // Each timer starts only when the one before has fired, so the click is held back by
            // rounds of the message loop and not by a length of time.
            QTimer::singleShot(0, d, [d] { QTimer::singleShot(0, d, [d] { emit d->button(u"cmdStop"_s)->Click(); }); });
        });
        emit d->button(u"cmdStart"_s)->Click();
        // The Start click returns when the export has ended, so this is the state after the stop:
        // the dialog not accepted and Start ready for a second run.
        stayedOpen = d->result() != QDialog::Accepted && d->button(u"cmdStart"_s)->Enabled();
        QFile partial(path);
        partial.open(QIODevice::ReadOnly);
        EXPECT_EQ(partial.readAll().count("\r\n"), 501);  // the names and the first 500
        emit d->button(u"cmdStart"_s)->Click();  // the replace question is answered Yes
    });
    // prior is a copy of the script that whenShown installed. Calling the member answer here
    // instead would enter this lambda again without end. The replace question is picked out by its
    // title and everything else goes on to the script.
    answer = [prior = answer](const ui::ModalQuestion& q) {
        if (q.kind == ui::ModalKind::MessageBox && q.title == u"Replace File"_s) return ui::ModalAnswer{6, {}, 0};
        return prior(q);
    };
    frmSearch_Export dialog;
    dialog.Interact(search.get());
    EXPECT_TRUE(stayedOpen);
    QFile whole(path);
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    // The second run starts the file over: the line of names and 1000 references, not an addition
    // to the 500 already there.
    EXPECT_EQ(whole.readAll().count("\r\n"), 1001);
}

TEST_F(SearchDialogsTest, TheExportRefusesDelimitersAndQualifiersOfOtherLengths)
{
    start({fx::collection(u"Forms"_s, {text(u"frmA"_s, u"apple"_s)})});
    const struct {
        const char16_t* delimiter;
        const char16_t* qualifier;
        const char16_t* refusal;  // nothing: written
    } cases[] = {
        {u"{TAB}", u"\"", u"The field delimiter must contain exactly one character."},
        {u"|", u"\"", nullptr},
        {u";", u"", u"The text qualifier must contain exactly one character."},
        {u"{space}", u"''", u"The text qualifier must contain exactly one character."},
    };
    for (const auto& c : cases) {
        const QString path = platform->root() + u"/out.txt"_s;
        // The second case does write the file. Left in place, it would make the third case's check
        // for no file fail.
        QFile::remove(path);
        asked.clear();
        whenShown<frmSearch_Export>([&](frmSearch_Export* d) {
            d->pathBox()->setText(path);
            d->delimiterBox()->setEditText(QString::fromUtf16(c.delimiter));
            d->qualifierBox()->setEditText(QString::fromUtf16(c.qualifier));
            emit d->button(u"cmdStart"_s)->Click();
        });
        frmSearch_Export dialog;
        dialog.Interact(search.get());
        QStringList texts;
        for (const auto& q : asked)
            if (q.kind == ui::ModalKind::MessageBox) texts << q.text;
        // A null refusal stands for no message at all, not for one with an empty text. Comparing
        // whole lists also catches a second message after the first.
        EXPECT_EQ(texts, c.refusal ? QStringList{QString::fromUtf16(c.refusal)} : QStringList()) << QString::fromUtf16(c.delimiter).toStdString();
        EXPECT_EQ(QFile::exists(path), c.refusal == nullptr) << QString::fromUtf16(c.delimiter).toStdString();
    }
}

TEST_F(SearchDialogsTest, TheFindListOffersTheConstantNamesOfTheSelectedProperties)
{
    start({fx::collection(u"Forms"_s)});
    frmSearch* window = open();
    ASSERT_TRUE(window);
    auto* find = window->findChild<DropDownCombo*>(u"cboFindWhat"_s);
    find->setEditText(u"tst"_s);
    emit find->DropDown();
    QStringList items;
    for (int i = 0; i < find->count(); ++i) items << find->itemText(i);
    EXPECT_EQ(items, (QStringList{u"tstBlue"_s, u"tstGreen"_s, u"tstRed"_s}));
    EXPECT_EQ(find->currentText(), u"tst"_s);  // the text typed so far survives
    // A property filter of text properties only offers none; typing it
    // empties the lists but keeps the texts.
    window->findChild<DropDownCombo*>(u"cboPropertyFilter"_s)->setEditText(u"{*.*.StringValue}"_s);
    EXPECT_EQ(find->count(), 0);
    EXPECT_EQ(find->currentText(), u"tst"_s);
    EXPECT_EQ(search->GetCriteria()->FindWhat(), u"tst"_s);
    // Opening the list asks for the names anew, so this shows that the new filter yields none, not
    // merely that the old ones were cleared.
    emit find->DropDown();
    EXPECT_EQ(find->count(), 0);
}

}  // namespace

// Enter starts the task of the export and replacement dialogs: Start is
// their default button.
TEST_F(SearchDialogsTest, EnterStartsTheExportAndTheReplacements)
{
    start({fx::collection(u"Forms"_s, {text(u"frmA"_s, u"apple"_s)})});
    search->GetCriteria()->putOperation(kxOperationReplace);
    search->GetCriteria()->putFindWhat(u"apple"_s);
    search->GetCriteria()->putReplaceWith(u"cherry"_s);
    search->ExecuteWith(nullptr);
    ASSERT_EQ(search->GetReferences()->Count(), 1);
    const QString path = platform->root() + u"/enter.txt"_s;
    whenShown<frmSearch_Export>([&](frmSearch_Export* d) {
        d->pathBox()->setText(path);
        // The key goes to the dialog itself, not to a button, so it can reach Start only by way of
        // the default button.
        QTest::keyClick(d, Qt::Key_Return);
    });
    frmSearch_Export().Interact(search.get());
    EXPECT_TRUE(QFile::exists(path)) << "Enter did not start the export";
    whenShown<frmSearch_Replace>([&](frmSearch_Replace* d) { QTest::keyClick(d, Qt::Key_Return); });
    frmSearch_Replace().Interact(search.get(), false);
    EXPECT_EQ(search->GetReferences()->Status(0), kxReferenceStatusCompleted) << "Enter did not save the replacement";
    // Read back from the fixture file, so the test does not rest on the reference's status alone:
    // the new value has reached the project's data.
    EXPECT_EQ(stored(u"Forms"_s, u"frmA"_s), u"cherry"_s);
}
