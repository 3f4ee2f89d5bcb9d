// The search window driven through its controls and tools over the test
// driver: criteria typed into the controls, a run filling the Results tab,
// an edit in the cell editor, saving, exporting and undoing replacements,
// and the documents made from the results.
#include "SearchWindowFixture.h"

#include <controls/StatusBar.h>
#include <controls/CommandButton.h>
#include <controls/TextHighlighter.h>
#include <search/ReplaceJournal.h>
#include <windows/search/frmSearch_Export.h>
#include <windows/main/frmWorkspace.h>
#include <windows/search/frmSearch_Replace.h>

#include <com/LateBound.h>
#include <ui/RichTextBox.h>

#include <ui/Toolkit.h>
#include <QCheckBox>
#include <QHeaderView>
#include <QStyle>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QPointer>
#include <QTest>

namespace {

using namespace kxtest::searchwin;
using namespace kxlib;

class SearchWindowRunTest : public SearchWindowTest {
protected:
    void SetUp() override
    {
        SearchWindowTest::SetUp();
        start({fx::collection(u"Forms"_s, {text(u"frmOrders"_s, u"an apple\r\ntwo apples"_s),
                                           text(u"frmOther"_s, u"no fruit"_s)}),
               fx::collection(u"Tables"_s, {text(u"tblFruit"_s, u"apple pie"_s)})});
    }
    template <class W>
    W* child(QWidget* window, const char* name)
    {
        return window->findChild<W*>(QString::fromLatin1(name));
    }
    // Runs a modal dialog of type D: `drive` acts on it while it is shown;
    // every other question is recorded and answered with its default.
    template <class D>
    void whenShown(std::function<void(D*)> drive)
    {
        answer = [this, drive](const ui::ModalQuestion& q) {
            if (q.kind == ui::ModalKind::Window)
                if (auto* d = dynamic_cast<D*>(q.dialog)) {
                    drive(d);
                    return ui::ModalAnswer{d->result(), {}, 0};
                }
            return ui::ModalAnswer{q.kind == ui::ModalKind::Window ? 0 : q.defaultResult, {}, 0};
        };
    }
    // Opens the window and runs "replace apple with cherry": two references,
    // frmOrders then tblFruit; null when the run did not give them.
    frmSearch* runReplaceAppleWithCherry()
    {
        frmSearch* window = open();
        if (!window) return nullptr;
        child<QComboBox>(window, "cboOperation")->setCurrentIndex(kxOperationReplace);
        child<QComboBox>(window, "cboFindWhat")->setEditText(u"apple"_s);
        child<QComboBox>(window, "cboReplaceWith")->setEditText(u"cherry"_s);
        emit child<CommandButton>(window, "cmdStart")->Click();
        return search->GetReferences()->Count() == 2 ? window : nullptr;
    }
    // The statuses the search's own file holds, read back without the copy
    // in memory and without the journal of the run (the window is closed).
    std::vector<int> storedStatuses(frmSearch* window)
    {
        window->close();
        QFile::remove(ReplaceJournal::pathOf(search->Path()));
        std::vector<int> out;
        if (!search->Unload(kxUnloadSaveNo)) return out;
        auto refs = search->GetReferences();
        for (int32_t i = 0; i < refs->Count(); ++i) out.push_back(refs->Status(i));
        return out;
    }
    QStringList texts()
    {
        QStringList out;
        for (const auto& q : asked)
            if (q.kind == ui::ModalKind::MessageBox) out << q.text;
        return out;
    }
};

TEST_F(SearchWindowRunTest, TheWholeRoadFromCriteriaToUndoneReplacements)
{
    frmSearch* window = open();
    ASSERT_TRUE(window);
    shot(window, u"search-empty"_s);
    // Criteria typed into the controls reach the search's criteria.
    child<QComboBox>(window, "cboOperation")->setCurrentIndex(kxOperationReplace);
    child<QComboBox>(window, "cboFindWhat")->setEditText(u"apple"_s);
    child<QComboBox>(window, "cboReplaceWith")->setEditText(u"cherry"_s);
    auto criteria = search->GetCriteria();
    EXPECT_EQ(criteria->Operation(), kxOperationReplace);
    EXPECT_EQ(criteria->FindWhat(), u"apple"_s);
    EXPECT_EQ(criteria->ReplaceWith(), u"cherry"_s);
    EXPECT_TRUE(search->IsDirty());

    // Start fills the Results tab.
    emit child<CommandButton>(window, "cmdStart")->Click();
    EXPECT_TRUE(texts().isEmpty()) << descriptions().join(u"\n"_s).toStdString();
    EXPECT_EQ(window->SelectedTab(), 2);
    EXPECT_EQ(rows(window), (QStringList{
                                u"Shop.Forms(\"frmOrders\") | StringValue | an apple\r\ntwo apples | an cherry\r\ntwo cherrys | Pending"_s,
                                u"Shop.Tables(\"tblFruit\") | StringValue | apple pie | cherry pie | Pending"_s}));
    for (int r = 0; r < 2; ++r) {
        EXPECT_TRUE(window->grid()->model()->index(r, 4).data(Qt::FontRole).value<QFont>().bold());
        EXPECT_FALSE(window->grid()->model()->index(r, 2).data(Qt::FontRole).value<QFont>().bold());
    }
    window->resize(900, 520);
    window->SizeColumnsToFit();
    shot(window, u"search-results"_s);

    // A criterion changed after the run shows the note; undone it clears.
    window->TabClick(1);
    child<QCheckBox>(window, "chkMatchCase")->setChecked(true);
    EXPECT_EQ(window->noteLabel()->text(), u"The criteria were modified after the search was executed."_s);
    EXPECT_TRUE(window->notePencilShown());
    child<QCheckBox>(window, "chkMatchCase")->setChecked(false);
    EXPECT_EQ(window->noteLabel()->text(), QString());
    EXPECT_FALSE(window->notePencilShown());
    window->TabClick(2);

    // "cherry tart" typed over row 2's new value, Enter.
    window->grid()->setBookmark(com::Variant::i4(1));
    window->grid()->setCol(3);
    EXPECT_TRUE(window->isCellEditable());
    ui::RichTextBox* box = window->cellEditor()->box();
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, u"cherry tart"_s);
    QTest::keyClick(box, Qt::Key_Return);
    auto refs = search->GetReferences();
    com::Variant raw;
    refs->GetNewValueRaw(1, raw);
    EXPECT_EQ(raw.bstrVal(), u"cherry tart***********"_s);

    // Save Replacements.
    const QByteArray before = [&] {
        QFile f(fixturePath);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    whenShown<frmSearch_Replace>([](frmSearch_Replace* d) { emit d->button(u"cmdStart"_s)->Click(); });
    window->ToolClick(u"SaveReplacements"_s);
    EXPECT_EQ(texts(), QStringList{u"All replacements were successfully saved."_s});
    EXPECT_EQ(refs->Status(0), kxReferenceStatusCompleted);
    EXPECT_EQ(refs->Status(1), kxReferenceStatusCompleted);
    EXPECT_EQ(stored(u"Forms"_s, u"frmOrders"_s), u"an cherry\r\ntwo cherrys"_s);
    EXPECT_EQ(stored(u"Tables"_s, u"tblFruit"_s), u"cherry tart"_s);
    shot(window, u"search-replaced"_s);

    // Export: {tab}, a double quote, field names.
    const QString out = platform->root() + u"/Fruit.txt"_s;
    whenShown<frmSearch_Export>([&](frmSearch_Export* d) {
        EXPECT_EQ(d->delimiterBox()->currentText(), u"{tab}"_s);
        EXPECT_EQ(d->qualifierBox()->currentText(), u"\""_s);
        EXPECT_TRUE(d->fieldNamesBox()->isChecked());
        d->pathBox()->setText(out);
        emit d->button(u"cmdStart"_s)->Click();
    });
    window->ToolClick(u"ExportResults"_s);
    QFile exported(out);
    ASSERT_TRUE(exported.open(QIODevice::ReadOnly));
    const QByteArray expected =
        "Site\tProperty\tValue\tNewValue\tStatus\r\n"
        "\"Shop.Forms(\"\"frmOrders\"\")\"\tStringValue\t\"an apple\r\ntwo apples\"\t\"an cherry\r\ntwo cherrys\"\tCompleted\r\n"
        "\"Shop.Tables(\"\"tblFruit\"\")\"\tStringValue\tapple pie\tcherry tart\tCompleted\r\n";
    EXPECT_EQ(expected.size(), 209);
    EXPECT_EQ(exported.readAll(), expected);

    // Undo Replacements: the hosts hold their old values again.
    asked.clear();
    whenShown<frmSearch_Replace>([](frmSearch_Replace* d) {
        EXPECT_EQ(d->windowTitle(), u"Undo Replacements"_s);
        emit d->button(u"cmdStart"_s)->Click();
    });
    window->ToolClick(u"UndoReplacements"_s);
    EXPECT_EQ(texts(), QStringList{u"All replacements were successfully undone."_s});
    EXPECT_EQ(refs->Status(0), kxReferenceStatusPending);
    EXPECT_EQ(refs->Status(1), kxReferenceStatusPending);
    QFile after(fixturePath);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), before);

    // The documents made from the results (their editors are not built:
    // each opening is logged, the document stays filled).
    window->ToolClick(u"MakeObjectFilter"_s);
    window->ToolClick(u"MakePropertyFilter"_s);
    window->ToolClick(u"MakeSubstitutionList"_s);
    auto objectFilter = ObjectFilters::Global()->Item(com::Variant::i4(0));
    ASSERT_TRUE(objectFilter);
    EXPECT_EQ(objectFilter->Text(), u"{Shop.Forms.frmOrders} +\r\n{Shop.Tables.tblFruit}"_s);
    auto propertyFilter = PropertyFilters::Global()->Item(com::Variant::i4(0));
    ASSERT_TRUE(propertyFilter);
    EXPECT_EQ(propertyFilter->Text(), u"{kxtest.TestObject.StringValue}"_s);
    auto list = SubstitutionLists::Global()->Item(com::Variant::i4(0));
    ASSERT_TRUE(list);
    ASSERT_EQ(list->Count(), 3);
    const QStringList finds{u"an apple"_s, u"apple pie"_s, u"two apples"_s};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(list->FindWhat(i), finds[i]);
        EXPECT_EQ(list->ReplaceWith(i), QString());
    }
}

}  // namespace

namespace {

// A save whose reconstitution fails after the hosts took the new values:
// the search's own file holds what the run did (Completed), not only the
// run's journal, and the failure reaches the problem log.
// The Print tool hands the search's report to the print sequence, which
// formats it, and tears the report down afterwards: its pages (which hold
// the report, as it holds them) are released, and so the report, its data
// provider and their hold on the search go with the command.
TEST_F(SearchWindowRunTest, PrintTearsTheReportDownAndLetsTheSearchGo)
{
    frmSearch* window = runReplaceAppleWithCherry();
    ASSERT_TRUE(window);
    const auto holds = [&] {
        search->AddRef();
        return search->Release();
    };
    const com::ULONG before = holds();
    int32_t formatted = 0;
    com::ULONG whilePrinting = 0;
    root().set<PrintDialogSlot>([&](com::IDispatch* report) {
        com::call(report, u"Format"_s, com::Variant::nothing());
        const com::Variant pages = com::getProperty(report, u"Pages"_s);
        formatted = com::vb::CLng(com::getProperty(pages.deref().dispatchVal(), u"Count"_s));
        whilePrinting = holds();
    });
    window->ToolClick(u"Print"_s);
    EXPECT_GT(formatted, 0);
    EXPECT_GT(whilePrinting, before);
    EXPECT_EQ(holds(), before);
    EXPECT_TRUE(texts().isEmpty()) << descriptions().join(u"\n"_s).toStdString();
}

TEST_F(SearchWindowRunTest, AFailureAfterTheWritesLeavesTheirStatusesInTheSearchFileAndIsLogged)
{
    frmSearch* window = runReplaceAppleWithCherry();
    ASSERT_TRUE(window);
    // The object filter typed after the run cannot be read: the run fails
    // as it reconstitutes, after both values were written.
    search->GetCriteria()->putObjectFilter(u"{Shop.Forms"_s);
    log->Clear();
    whenShown<frmSearch_Replace>([](frmSearch_Replace* d) { emit d->button(u"cmdStart"_s)->Click(); });
    window->ToolClick(u"SaveReplacements"_s);

    EXPECT_EQ(stored(u"Forms"_s, u"frmOrders"_s), u"an cherry\r\ntwo cherrys"_s);
    EXPECT_EQ(stored(u"Tables"_s, u"tblFruit"_s), u"cherry pie"_s);
    ASSERT_EQ(texts().size(), 1);
    EXPECT_TRUE(texts()[0].startsWith(u"One or more problems were encountered while attempting to save replacements."_s));
    EXPECT_TRUE(descriptions().join(u"\n"_s).contains(u"Couldn't compile the object filter."_s))
        << descriptions().join(u"\n"_s).toStdString();
    EXPECT_FALSE(search->IsDirty());

    // What the search's own file holds, read back without the copy in
    // memory and without the journal of the run.
    EXPECT_EQ(storedStatuses(window), (std::vector<int>{kxReferenceStatusCompleted, kxReferenceStatusCompleted}));
}

}  // namespace

namespace {

TEST_F(SearchWindowRunTest, AFailedSaveOnCloseKeepsTheWindowOpen)
{
    frmSearch* window = open();
    ASSERT_TRUE(window);
    search->putIsDirty(true);
    search->Save();
    ASSERT_FALSE(search->IsNew());
    child<QComboBox>(window, "cboFindWhat")->setEditText(u"pear"_s);
    ASSERT_TRUE(search->IsDirty());
    // The search's file cannot be written: a folder stands in its place.
    const QString path = search->Path();
    QFile::remove(path);
    ASSERT_TRUE(QDir().mkpath(path));
    int prompts = 0;
    answer = [&](const ui::ModalQuestion& q) {
        if (q.kind == ui::ModalKind::MessageBox && q.text.startsWith(u"Do you wish"_s)) {
            ++prompts;
            return ui::ModalAnswer{ui::vbYes, {}, 0};
        }
        return ui::ModalAnswer{q.kind == ui::ModalKind::Window ? 0 : q.defaultResult, {}, 0};
    };
    window->close();
    EXPECT_EQ(prompts, 1);
    EXPECT_TRUE(window->isVisible()) << "the close is given up";
    EXPECT_TRUE(search->IsDirty()) << "nothing lost";
    EXPECT_EQ(child<QComboBox>(window, "cboFindWhat")->currentText(), u"pear"_s);

    // Once the file can be written, the same close saves and closes (the
    // search lets its window go).
    ASSERT_TRUE(QDir(path).removeRecursively());
    const QPointer<frmSearch> closing(window);
    window->close();
    EXPECT_EQ(prompts, 2);
    EXPECT_TRUE(!closing || !closing->isVisible());
    EXPECT_FALSE(search->IsDirty());
}

}  // namespace

namespace {

// A save cut short by an error after its first host write: the run raises
// out of SaveReplacements, and the search's own file still holds what the
// run did (the written reference Completed, the other Pending), not only the
// run's journal.
TEST_F(SearchWindowRunTest, ASaveThatRaisesAfterAWriteLeavesItsStatusInTheSearchFile)
{
    frmSearch* window = runReplaceAppleWithCherry();
    ASSERT_TRUE(window);
    // The journal refuses its second line: the first reference's value is in
    // its host, the second reference's write never starts.
    struct Disarm {
        ~Disarm() { ReplaceJournal::failRecordAt(0); }
    } disarm;
    ReplaceJournal::failRecordAt(2);
    log->Clear();
    whenShown<frmSearch_Replace>([](frmSearch_Replace* d) { emit d->button(u"cmdStart"_s)->Click(); });
    window->ToolClick(u"SaveReplacements"_s);
    ReplaceJournal::failRecordAt(0);

    EXPECT_EQ(stored(u"Forms"_s, u"frmOrders"_s), u"an cherry\r\ntwo cherrys"_s);
    EXPECT_EQ(stored(u"Tables"_s, u"tblFruit"_s), u"apple pie"_s);
    EXPECT_GE(log->Count(), 1) << "the failure reaches the problem log";
    EXPECT_FALSE(search->IsDirty());

    EXPECT_EQ(storedStatuses(window), (std::vector<int>{kxReferenceStatusCompleted, kxReferenceStatusPending}));
}

}  // namespace

// At the size the window opens with, a run over long values shows every
// result column with its whole heading and the start of its values: the
// fitting gives no column less than its heading needs in the grid's own
// heading font, and the rest of the room goes where the texts are longest.
TEST_F(SearchWindowRunTest, AtTheOpeningSizeEveryColumnShowsItsHeadingAndItsValuesStart)
{
    // The project's objects are one module whose text is a long line.
    fx::write(fixturePath,
              QJsonObject{{u"collections"_s,
                           QJsonArray{fx::collection(
                               u"Modules"_s, {text(u"modCustomer"_s, u"Public Function CustomerName(ByVal id As Long) "
                                                                     u"As String ' the apple of the customer's eye, "
                                                                     u"read from the table of customers"_s)})}}});
    frmSearch* window = open();
    ASSERT_TRUE(window);
    const QSize opening = window->size();
    child<QComboBox>(window, "cboOperation")->setCurrentIndex(kxOperationReplace);
    child<QComboBox>(window, "cboFindWhat")->setEditText(u"apple"_s);
    child<QComboBox>(window, "cboReplaceWith")->setEditText(u"cherry"_s);
    emit child<CommandButton>(window, "cmdStart")->Click();
    ASSERT_EQ(window->SelectedTab(), 2);
    ASSERT_EQ(window->size(), opening);
    QCoreApplication::processEvents();
    shot(window, u"search-results-opening"_s);
    ui::UnboundGrid* grid = window->grid();
    QHeaderView* header = grid->horizontalHeader();
    const QFontMetrics cells(grid->font());
    for (int c = 0; c < 5; ++c) {
        const QString caption = grid->model()->headerData(c, Qt::Horizontal).toString();
        const int headingNeeds = header->fontMetrics().horizontalAdvance(caption) +
                                 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
        EXPECT_GE(grid->columnWidth(c), headingNeeds)
            << caption.toStdString() << ": the heading is cut";
        // A value column shows at least a dozen letters of its value.
        if (c == 2 || c == 3) {
            EXPECT_GE(grid->columnWidth(c), cells.horizontalAdvance(u"Public Funct"_s))
                << caption.toStdString() << ": too narrow to read";
        }
    }
    // The status a saved row will show fits now, bold as a pending one.
    QFont bold(grid->font());
    bold.setBold(true);
    EXPECT_GE(grid->columnWidth(4), QFontMetrics(bold).horizontalAdvance(u"Completed"_s) + 6);
    EXPECT_GE(grid->columnWidth(4), QFontMetrics(bold).horizontalAdvance(u"Unmodified"_s) + 6);
}

// Tab goes down the criteria as a user reads them: the operation, what to
// find, what to replace it with, then the text matching.
TEST_F(SearchWindowRunTest, TabGoesFromTheOperationToTheFindAndReplaceTextsAndThenTheTextMatching)
{
    frmSearch* window = open();
    ASSERT_TRUE(window);
    child<QComboBox>(window, "cboOperation")->setCurrentIndex(kxOperationReplace);
    const auto nextOf = [window](QWidget* w) {
        for (QWidget* n = w->nextInFocusChain(); n && n != w; n = n->nextInFocusChain())
            if ((n->focusPolicy() & Qt::TabFocus) && n->isEnabled() && n->isVisibleTo(window) && !n->focusProxy())
                return n;
        return static_cast<QWidget*>(nullptr);
    };
    QStringList order;
    QWidget* w = child<QComboBox>(window, "cboOperation");
    for (int i = 0; i < 3 && w; ++i) {
        w = nextOf(w);
        // An editable box takes the focus in its line.
        while (w && !w->objectName().startsWith(u"cbo"_s) && w->parentWidget() &&
               w->parentWidget()->objectName().startsWith(u"cbo"_s))
            w = w->parentWidget();
        order << (w ? w->objectName() : u"<none>"_s);
    }
    EXPECT_EQ(order, (QStringList{u"cboFindWhat"_s, u"cboReplaceWith"_s, u"cboMethod"_s}));
    // As typed: from Find What, Shift+Tab reaches the operation.
    window->activateWindow();
    QApplication::setActiveWindow(window);
    child<QComboBox>(window, "cboFindWhat")->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
    ASSERT_TRUE(QApplication::focusWidget());
    EXPECT_EQ(QApplication::focusWidget()->objectName(), u"cboOperation"_s);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QWidget* replaceWith = QApplication::focusWidget();
    while (replaceWith && !replaceWith->objectName().startsWith(u"cbo"_s)) replaceWith = replaceWith->parentWidget();
    ASSERT_TRUE(replaceWith);
    EXPECT_EQ(replaceWith->objectName(), u"cboReplaceWith"_s);
}
