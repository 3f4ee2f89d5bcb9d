// The substitution list's editor window: opening, the tools and their
// states, the grid's rows, the add-new row, row selection with the
// selectors, the clipboard commands and their round trip, the keys, saving,
// printing and closing.

#include "SubstitutionWindowFixture.h"

#include <controls/CommandButton.h>
#include <controls/frmZoom.h>
#include <windows/filesaveas/frmFile_SaveAs.h>

#include <ui/WindowProc.h>

#include <QFile>
#include <QPlainTextEdit>
#include <QTest>

namespace kxtest::sublist {
namespace {

using kxlib::frmSubstitutionList;

// Answers the Save As dialog with a name, or cancels it (empty name).
ui::ModalAnswer saveAs(const ui::ModalQuestion& q, const QString& name)
{
    auto* dialog = qobject_cast<kxlib::frmFile_SaveAs*>(q.dialog);
    if (!dialog) return {q.kind == ui::ModalKind::Window ? 0 : q.defaultResult, {}, 0};
    if (name.isEmpty()) return {QDialog::Rejected, {}, 0};
    dialog->nameBox()->setText(name);
    kxtest::click(dialog->button(u"cmdSave"_s));
    return {dialog->result(), {}, 0};
}

TEST_F(SubstitutionWindowTest, OpensWithTheCaptionTheSizeAndTheTools)
{
    auto list = stored(u"Terms"_s, numbered(3));
    frmSubstitutionList* w = open(list);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), u"Substitution List: Terms"_s);
    EXPECT_EQ(w->size(), QSize(400, 300));
    EXPECT_FALSE(w->windowIcon().isNull());
    ui::UnboundGrid* g = w->grid();
    EXPECT_EQ(g->ColumnCount(), 2);
    EXPECT_EQ(g->model()->headerData(0, Qt::Horizontal), u"Find What"_s);
    EXPECT_EQ(g->model()->headerData(1, Qt::Horizontal), u"Replace With"_s);
    EXPECT_EQ(g->model()->rowCount(), 4) << "three pairs and the add-new row";
    EXPECT_TRUE(g->AllowAddNew());
    EXPECT_FALSE(g->AllowDelete());
    EXPECT_EQ(g->TabAction(), 2);
    EXPECT_TRUE(g->WrapCellPointer());

    // The menus and the toolbar as id lists, separators included.
    struct Bar {
        const char* id;
        QStringList entries;
    };
    const Bar menus[] = {
        {"File", {u"Save"_s, u"separator"_s, u"Print"_s, u"separator"_s, u"Close"_s}},
        {"Edit", {u"Cut"_s, u"Copy"_s, u"Paste"_s, u"Delete"_s, u"separator"_s, u"SelectAll"_s}},
        {"View", {u"Properties"_s, u"separator"_s, u"Options"_s}},
        {"Help", {u"UsersGuide"_s, u"separator"_s, u"About"_s}},
    };
    for (const Bar& m : menus)
        EXPECT_EQ(w->toolkit()->Item(QString::fromLatin1(m.id))->menu()->ids(), m.entries) << m.id;
    EXPECT_EQ(w->toolkit()->bar(u"Menu"_s)->entries()->ids(),
              (QStringList{u"File"_s, u"Edit"_s, u"View"_s, u"Help"_s}));
    EXPECT_EQ(w->toolkit()->bar(u"Standard"_s)->entries()->ids(),
              (QStringList{u"Save"_s, u"Print"_s, u"separator"_s, u"Cut"_s, u"Copy"_s, u"Paste"_s, u"separator"_s,
                           u"Properties"_s}));
    EXPECT_EQ(w->toolkit()->Item(u"About"_s)->caption(), u"&About Kestrix..."_s);
    EXPECT_EQ(w->toolkit()->Item(u"SelectAll"_s)->caption(), u"Select &All Records"_s);
    EXPECT_EQ(w->toolkit()->Item(u"Delete"_s)->shortcut(), QKeySequence(u"Del"_s));
}

TEST_F(SubstitutionWindowTest, ReadsRowsFromAStartAndAnOffset)
{
    auto list = stored(u"Terms"_s, numbered(3));
    frmSubstitutionList* w = open(list);
    ASSERT_TRUE(w);
    struct Case {
        const char* what;
        QVariant start;
        int offset;
        std::vector<int> bookmarks;
        int position;
    };
    const Case cases[] = {
        {"from the top", QVariant(), 1, {0, 1, 2}, 1},
        {"from the bottom", QVariant(), -1, {2}, 3},
        {"past the end", QVariant(2), 1, {}, 4},
        {"before the first", QVariant(0), -1, {}, 0},
        {"one on from the first", QVariant(0), 1, {1, 2}, 2},
    };
    for (const Case& c : cases) {
        ui::GridRowBuffer buffer;
        buffer.RowCount = 10;
        buffer.ColumnCount = 2;
        int position = -99;
        w->Grid_ReadData(buffer, c.start, c.offset, position);
        std::vector<int> got;
        for (int r = 0; r < buffer.RowCount; ++r) {
            got.push_back(buffer.Bookmark(r).toInt());
            EXPECT_EQ(buffer.Value(r, 0).toString(), u"a"_s + QString::number(got.back())) << c.what;
            EXPECT_EQ(buffer.Value(r, 1).toString(), u"b"_s + QString::number(got.back())) << c.what;
        }
        EXPECT_EQ(got, c.bookmarks) << c.what;
        EXPECT_EQ(position, c.position) << c.what;
    }
}

TEST_F(SubstitutionWindowTest, TheAddNewRowAppendsAPairWhenItIsLeft)
{
    auto list = stored(u"Terms"_s, numbered(3));
    frmSubstitutionList* w = open(list);
    ASSERT_TRUE(w);
    ui::UnboundGrid* g = w->grid();
    g->setFocus();
    g->setAddNewRowCurrent();
    type(g, u"a"_s);
    EXPECT_EQ(list->Count(), 3) << "nothing is added while the row is being typed";
    g->setBookmark(com::Variant(0));
    ASSERT_EQ(list->Count(), 4);
    EXPECT_EQ(pairs(list.get()).back(), std::make_pair(u"a"_s, QString()));
    EXPECT_EQ(g->model()->rowCount(), 5);
    EXPECT_TRUE(list->IsDirty());

    // A line break entered through the zoom box becomes a blank.
    answer = [](const ui::ModalQuestion& q) {
        if (auto* zoom = qobject_cast<kxlib::frmZoom*>(q.dialog)) {
            zoom->textBox()->setPlainText(u"two\r\nlines"_s);
            kxtest::click(zoom->okButton());
            return ui::ModalAnswer{zoom->result(), {}, 0};
        }
        return ui::ModalAnswer{q.defaultResult, {}, 0};
    };
    g->setAddNewRowCurrent();
    g->setCol(1);
    key(g, Qt::Key_F2, Qt::ShiftModifier);
    g->setBookmark(com::Variant(0));
    ASSERT_EQ(list->Count(), 5);
    EXPECT_EQ(pairs(list.get()).back(), std::make_pair(QString(), u"two lines"_s));
    // A pair that is there keeps the line break as it stands.
    g->setBookmark(com::Variant(1));
    g->setCol(0);
    key(g, Qt::Key_F2, Qt::ShiftModifier);
    g->setBookmark(com::Variant(0));
    EXPECT_EQ(list->FindWhat(1), u"two\r\nlines"_s);
}

// Typing a list in from the keyboard: Enter moves right and, past the end
// of the add-new row, adds the pair and starts the next one.
TEST_F(SubstitutionWindowTest, EnterAtTheEndOfTheAddNewRowAddsThePairAndStartsAnother)
{
    auto list = stored(u"Terms"_s, numbered(1));
    frmSubstitutionList* w = open(list);
    ASSERT_TRUE(w);
    ui::UnboundGrid* g = w->grid();
    g->setFocus();
    g->setAddNewRowCurrent();
    g->setCol(0);
    for (const auto& [find, replace] : {std::pair{u"Customer"_s, u"Client"_s}, std::pair{u"Order"_s, u"Booking"_s}}) {
        type(g, find);
        key(g, Qt::Key_Return);
        EXPECT_EQ(g->Col(), 1);
        type(g, replace);
        key(g, Qt::Key_Return);
        EXPECT_TRUE(g->isAddNewRowCurrent()) << "the next add-new row";
        EXPECT_EQ(g->Col(), 0);
        EXPECT_EQ(pairs(list.get()).back(), std::make_pair(find, replace));
    }
    EXPECT_EQ(list->Count(), 3);
    // Enter on an empty add-new row adds nothing.
    key(g, Qt::Key_Return);
    key(g, Qt::Key_Return);
    EXPECT_EQ(list->Count(), 3);
    EXPECT_TRUE(g->isAddNewRowCurrent());
}

TEST_F(SubstitutionWindowTest, AnEditOfAPairIsWrittenWhenTheRowIsLeft)
{
    auto list = stored(u"Terms"_s, numbered(3));
    frmSubstitutionList* w = open(list);
    ASSERT_TRUE(w);
    ui::UnboundGrid* g = w->grid();
    g->setFocus();
    g->setBookmark(com::Variant(1));
    g->setCol(1);
    type(g, u"new"_s);
    EXPECT_EQ(list->ReplaceWith(1), u"b1"_s);
    key(g, Qt::Key_Down);
    EXPECT_EQ(pairs(list.get())[1], std::make_pair(u"a1"_s, u"new"_s)) << "the unchanged column is kept";
    EXPECT_EQ(current(g), 2);
}

TEST_F(SubstitutionWindowTest, TheSelectorsSelectRowsByClickDragAndShiftClick)
{
    auto list = stored(u"Terms"_s, numbered(8));
    frmSubstitutionList* w = open(list);
    ASSERT_TRUE(w);
    ui::UnboundGrid* g = w->grid();
    struct Case {
        const char* what;
        std::function<void()> act;
        std::vector<int> selected;  // in the order the rows were added
        int current;
    };
    const Case cases[] = {
        {"a click", [&] { drag(g, 4); }, {4}, 4},
        {"a drag down from 2 to 5", [&] { drag(g, 2, {3, 4, 5}); }, {2, 3, 4, 5}, 2},
        {"a drag up from 5 to 1", [&] { drag(g, 5, {4, 3, 2, 1}); }, {5, 4, 3, 2, 1}, 5},
        {"up from 5 to 1, back down to 3", [&] { drag(g, 5, {4, 3, 2, 1, 2, 3}); }, {5, 4, 3}, 5},
        {"a jump across the anchor", [&] { drag(g, 3, {6, 1}); }, {3, 2, 1}, 3},
        {"the add-new row's selector changes no selection (the row becomes current)",
         [&] {
             drag(g, 2, {3});
             drag(g, 8);
         },
         {2, 3}, -1},
        {"Shift+click extends from the anchor of the last drag",
         [&] {
             drag(g, 2, {}, Qt::NoModifier, false);
             drag(g, 4, {}, Qt::ShiftModifier);
         },
         {2, 3, 4}, 2},
        {"Shift+click without a live anchor starts at the current row",
         [&] {
             clickCell(g, 1, 0);
             drag(g, 3, {}, Qt::ShiftModifier);
         },
         {1, 2, 3}, 1},
    };
    for (const Case& c : cases) {
        g->ClearSelBookmarks();
        w->ConcludeSelection();
        c.act();
        EXPECT_EQ(selected(g), c.selected) << c.what;
        EXPECT_EQ(current(g), c.current) << c.what;
        EXPECT_EQ(w->selectionAnchor(), -1) << c.what << ": the release ends the selection";
    }
}

TEST_F(SubstitutionWindowTest, ExtendSelectionAlwaysLeavesTheRowsBetweenAnchorAndRow)
{
    // A seeded walk of extents: whatever the path, the rows from the anchor
    // to the last extent are selected, each once.
    auto list = stored(u"Terms"_s, numbered(12));
    frmSubstitutionList* w = open(list);
    ASSERT_TRUE(w);
    uint32_t seed = 7;
    auto next = [&seed](int n) {
        seed = seed * 1103515245u + 12345u;
        return int((seed >> 16) % uint32_t(n));
    };
    for (int walk = 0; walk < 20; ++walk) {
        const int anchor = next(12);
        w->AnchorSelection(anchor);
        int extent = anchor;
        for (int step = 0; step < 6; ++step) {
            extent = next(12);
            w->ExtendSelection(extent);
            std::vector<int> got = selected(w->grid());
            std::sort(got.begin(), got.end());
            std::vector<int> want;
            for (int r = std::min(anchor, extent); r <= std::max(anchor, extent); ++r) want.push_back(r);
            ASSERT_EQ(got, want) << "anchor " << anchor << " extent " << extent;
        }
        EXPECT_EQ(current(w->grid()), anchor);
    }
    // Extending to where the selection already ends changes nothing.
    w->AnchorSelection(3);
    w->ExtendSelection(5);
    EXPECT_FALSE(w->ExtendSelection(5));
    EXPECT_EQ(selected(w->grid()), (std::vector<int>{3, 4, 5}));
}

TEST_F(SubstitutionWindowTest, CutRemovesTheSelectedRowsInListOrder)
{
    struct Case {
        const char* what;
        int pairs;
        int from;
        std::vector<int> over;
        QString clip;
        int left;
        int current;  // -1: the add-new row
    };
    const Case cases[] = {
        {"rows 1 to 3 of 5, top down", 5, 1, {2, 3}, u"a1\tb1\r\na2\tb2\r\na3\tb3"_s, 2, 1},
        {"rows 1 to 3 of 5, bottom up", 5, 3, {2, 1}, u"a1\tb1\r\na2\tb2\r\na3\tb3"_s, 2, 1},
        {"the last two of 4", 4, 2, {3}, u"a2\tb2\r\na3\tb3"_s, 2, 1},
        {"all of 2", 2, 0, {1}, u"a0\tb0\r\na1\tb1"_s, 0, -1},
    };
    for (const Case& c : cases) {
        auto list = stored(u"Cut"_s + QString::number(c.pairs) + QString::number(c.from), numbered(c.pairs));
        frmSubstitutionList* w = open(list);
        ASSERT_TRUE(w);
        drag(w->grid(), c.from, c.over);
        w->Toolkit_ToolClick(u"Cut"_s);
        EXPECT_EQ(clipboard(), c.clip) << c.what;
        EXPECT_EQ(list->Count(), c.left) << c.what;
        EXPECT_TRUE(selected(w->grid()).empty()) << c.what;
        if (c.current >= 0) {
            EXPECT_EQ(current(w->grid()), c.current) << c.what;
        } else {
            EXPECT_TRUE(w->grid()->isAddNewRowCurrent()) << c.what;
        }
        EXPECT_EQ(w->grid()->model()->rowCount(), c.left + 1) << c.what;
        list->Unload(kxlib::kxUnloadSaveNo);
    }
    // The first case's remaining pairs are 0 and 4.
    auto list = stored(u"Check"_s, numbered(5));
    frmSubstitutionList* w = open(list);
    drag(w->grid(), 1, {2, 3});
    w->Cut();
    EXPECT_EQ(pairs(list.get()), (Pairs{{u"a0"_s, u"b0"_s}, {u"a4"_s, u"b4"_s}}));
    EXPECT_EQ(list->FindWhat(current(w->grid())), u"a4"_s) << "the former pair 4 is current";
}

TEST_F(SubstitutionWindowTest, PasteInsertsRowsBeforeTheCurrentRowAndSelectsThem)
{
    struct Case {
        const char* what;
        bool addNewRow;
        Pairs after;
        std::vector<int> selected;
        int current;
    };
    const Pairs two = {{u"x"_s, u"1"_s}, {u"y"_s, u"2"_s}};
    const Case cases[] = {
        {"row 1 current", false, {{u"a0"_s, u"b0"_s}, two[0], two[1], {u"a1"_s, u"b1"_s}, {u"a2"_s, u"b2"_s}}, {1, 2}, 1},
        {"the add-new row current", true, {{u"a0"_s, u"b0"_s}, {u"a1"_s, u"b1"_s}, {u"a2"_s, u"b2"_s}, two[0], two[1]}, {3, 4}, 3},
    };
    int n = 0;
    for (const Case& c : cases) {
        auto list = stored(u"Paste"_s + QString::number(++n), numbered(3));
        frmSubstitutionList* w = open(list);
        ASSERT_TRUE(w);
        if (c.addNewRow) {
            w->grid()->setAddNewRowCurrent();
        } else {
            w->grid()->setBookmark(com::Variant(1));
        }
        setClipboard(u"x\t1\r\ny\t2\r\n"_s);
        w->Toolkit_ToolClick(u"Paste"_s);
        EXPECT_EQ(pairs(list.get()), c.after) << c.what;
        EXPECT_EQ(selected(w->grid()), c.selected) << c.what;
        EXPECT_EQ(current(w->grid()), c.current) << c.what;
        list->Unload(kxlib::kxUnloadSaveNo);
    }
}

TEST_F(SubstitutionWindowTest, OneFieldPastesIntoTheCellsSelectionOnlyWithoutSelectedRows)
{
    struct Case {
        const char* what;
        QString clip;
        bool rowsSelected;
        QString cell;  // the current cell's text afterwards
    };
    const Case cases[] = {
        {"a word", u"word"_s, false, u"a[word]1"_s},
        {"a spreadsheet's cell, with its line end", u"word\r\n"_s, false, u"a[word]1"_s},
        {"a quoted cell", u"\"wo\"\"rd\"\r\n"_s, false, u"a[wo\"rd]1"_s},
        {"rows selected: nothing", u"word"_s, true, u"a[]1"_s},
    };
    int n = 0;
    for (const Case& c : cases) {
        auto list = stored(u"One"_s + QString::number(++n), {{u"a[]1"_s, u"b"_s}, {u"c"_s, u"d"_s}});
        frmSubstitutionList* w = open(list);
        ASSERT_TRUE(w);
        ui::UnboundGrid* g = w->grid();
        g->setBookmark(com::Variant(0));
        g->setCol(0);
        g->setSelStart(2);
        if (c.rowsSelected) g->AddSelBookmark(1);
        setClipboard(c.clip);
        w->Paste();
        EXPECT_EQ(g->CellText(), c.cell) << c.what;
        EXPECT_EQ(list->Count(), 2) << c.what;
        g->setBookmark(com::Variant(1));
        EXPECT_EQ(list->FindWhat(0), c.cell) << c.what << ": written when the row is left";
        list->Unload(kxlib::kxUnloadSaveNo);
    }
}

TEST_F(SubstitutionWindowTest, DeleteWritesAPendingEditBeforeRowsShift)
{
    auto list = stored(u"Terms"_s, numbered(5));
    frmSubstitutionList* w = open(list);
    ASSERT_TRUE(w);
    ui::UnboundGrid* g = w->grid();
    drag(g, 0, {1});
    clickCell(g, 4, 0);
    type(g, u"X"_s);
    ASSERT_TRUE(g->DataChanged());
    ASSERT_EQ(selected(g), (std::vector<int>{0, 1})) << "editing a cell keeps the selection";
    w->Toolkit_ToolClick(u"Delete"_s);
    EXPECT_EQ(pairs(list.get()), (Pairs{{u"a2"_s, u"b2"_s}, {u"a3"_s, u"b3"_s}, {u"X"_s, u"b4"_s}}));
    EXPECT_TRUE(clipboard().isEmpty()) << "Delete puts nothing on the clipboard";
    EXPECT_TRUE(kxtest::loggedProblems(log.get()).isEmpty()) << kxtest::loggedProblems(log.get()).join(u"|"_s).toStdString();
}

TEST_F(SubstitutionWindowTest, TheClipboardRoundTripOfASpreadsheetsRows)
{
    // Four rows as a spreadsheet copies them: a quoted quote, a quoted LF
    // and an empty last cell.
    const QString sheet =
        u"tbl_Customer\ttblCustomer\r\n\"Order \"\"Details\"\"\"\tOrderDetails\r\n\"Ship\nAddress\"\tShipAddress\r\nFax\t\r\n"_s;
    ASSERT_EQ(sheet.toUtf8().size(), 94);
    const Pairs expected = {{u"tbl_Customer"_s, u"tblCustomer"_s},
                            {u"Order \"Details\""_s, u"OrderDetails"_s},
                            {u"Ship\nAddress"_s, u"ShipAddress"_s},
                            {u"Fax"_s, QString()}};
    auto list = fresh(QString());
    const QString name = list->Name();
    frmSubstitutionList* w = open(list);
    ASSERT_TRUE(w);
    w->grid()->setAddNewRowCurrent();
    setClipboard(sheet);
    w->Toolkit_ToolClick(u"Paste"_s);
    EXPECT_EQ(pairs(list.get()), expected);
    EXPECT_EQ(selected(w->grid()), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(current(w->grid()), 0);

    w->Toolkit_ToolClick(u"SelectAll"_s);
    w->Toolkit_ToolClick(u"Copy"_s);
    const QByteArray copied = clipboard().toUtf8();
    EXPECT_EQ(copied.size(), 92);
    EXPECT_EQ(copied, sheet.toUtf8().left(92));

    answer = [](const ui::ModalQuestion& q) { return saveAs(q, u"Tables"_s); };
    w->Toolkit_ToolClick(u"Save"_s);
    EXPECT_EQ(list->Name(), u"Tables"_s);
    EXPECT_FALSE(list->IsNew());
    EXPECT_FALSE(lists()->Item(com::Variant(name))) << "the new list's name went with the rename";
    w->Toolkit_ToolClick(u"Close"_s);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(windowOf(list.get()));
    EXPECT_FALSE(list->IsVisible());

    auto again = lists()->Item(com::Variant(u"Tables"_s));
    frmSubstitutionList* w2 = open(again);
    ASSERT_TRUE(w2);
    EXPECT_EQ(pairs(again.get()), expected);
    w2->SelectAll();
    w2->Copy();
    EXPECT_EQ(clipboard().toUtf8(), copied);

    // No row selected: one cell copied from a spreadsheet replaces the
    // selected text of a cell, without its line end.
    ui::UnboundGrid* g = w2->grid();
    g->ClearSelBookmarks();
    g->setBookmark(com::Variant(0));
    g->setCol(0);
    g->setSelStart(0);
    g->setSelLength(int(g->CellText().size()));
    setClipboard(u"tblCust\r\n"_s);
    w2->Paste();
    EXPECT_EQ(g->CellText(), u"tblCust"_s);
    g->setBookmark(com::Variant(1));
    EXPECT_EQ(again->FindWhat(0), u"tblCust"_s);
}

TEST_F(SubstitutionWindowTest, TheToolsFollowTheSelectionTheClipboardAndTheCount)
{
    auto list = stored(u"Terms"_s, numbered(3));
    frmSubstitutionList* w = open(list);
    ASSERT_TRUE(w);
    ui::UnboundGrid* g = w->grid();
    w->UpdateForm();
    for (const char* id : {"Cut", "Copy", "Delete", "Paste"}) EXPECT_FALSE(enabled(w, id)) << id;
    EXPECT_TRUE(enabled(w, "SelectAll"));
    for (const char* id : {"Save", "Print", "Close", "Properties", "Options", "UsersGuide", "About"})
        EXPECT_TRUE(enabled(w, id)) << id;
    drag(g, 1);
    for (const char* id : {"Cut", "Copy", "Delete"}) EXPECT_TRUE(enabled(w, id)) << id << " with a row selected";
    g->ClearSelBookmarks();
    g->setBookmark(com::Variant(0));
    key(g, Qt::Key_F2);  // selects the cell's text
    w->UpdateForm();
    for (const char* id : {"Cut", "Copy", "Delete"}) EXPECT_TRUE(enabled(w, id)) << id << " with text selected";
    setClipboard(u"x"_s);
    w->UpdateForm();
    EXPECT_TRUE(enabled(w, "Paste"));

    auto empty = stored(u"Empty"_s);
    frmSubstitutionList* e = open(empty);
    ASSERT_TRUE(e);
    EXPECT_FALSE(enabled(e, "SelectAll"));
    // Delete with nothing selected does nothing.
    e->Delete();
    EXPECT_EQ(empty->Count(), 0);
}

TEST_F(SubstitutionWindowTest, TheKeysOfTheGrid)
{
    auto list = stored(u"Terms"_s, numbered(3));
    frmSubstitutionList* w = open(list);
    ASSERT_TRUE(w);
    ui::UnboundGrid* g = w->grid();
    g->setFocus();
    struct Case {
        const char* what;
        int row;  // -1: the add-new row
        int col;
        std::function<void()> keys;
        QString cell;  // the current cell's text after the keys
        int beeps;
    };
    const Case cases[] = {
        {"Ctrl+' on row 0 beeps", 0, 0, [&] { key(g, Qt::Key_Apostrophe, Qt::ControlModifier); }, u"a0"_s, 1},
        {"Ctrl+' on row 2 in Replace With", 2, 1, [&] { key(g, Qt::Key_Apostrophe, Qt::ControlModifier); }, u"b1"_s, 0},
        {"Ctrl+' on the add-new row copies the last pair", -1, 0,
         [&] { key(g, Qt::Key_Apostrophe, Qt::ControlModifier); }, u"a2"_s, 0},
        {"F2 twice: the whole text, then the caret at its end", 1, 0,
         [&] {
             key(g, Qt::Key_F2);
             EXPECT_EQ(g->SelLength(), 2);
             EXPECT_EQ(g->SelText(), u"a1"_s);
             key(g, Qt::Key_F2);
             EXPECT_EQ(g->SelLength(), 0);
             EXPECT_EQ(g->SelStart(), 2);
         },
         u"a1"_s, 0},
    };
    for (const Case& c : cases) {
        g->CancelEdit();
        if (c.row < 0) g->setAddNewRowCurrent();
        else g->setBookmark(com::Variant(c.row));
        g->setCol(c.col);
        const int before = w->beeps();
        c.keys();
        EXPECT_EQ(g->CellText(), c.cell) << c.what;
        EXPECT_EQ(w->beeps() - before, c.beeps) << c.what;
    }
    g->CancelEdit();
    EXPECT_EQ(pairs(list.get()), numbered(3)) << "nothing written while the rows were not left";

    // Enter moves right, and on at the end of a row.
    g->setBookmark(com::Variant(0));
    g->setCol(0);
    key(g, Qt::Key_Return);
    EXPECT_EQ(std::make_pair(current(g), g->Col()), std::make_pair(0, 1));
    key(g, Qt::Key_Return);
    EXPECT_EQ(std::make_pair(current(g), g->Col()), std::make_pair(1, 0));
    key(g, Qt::Key_Tab);
    key(g, Qt::Key_Tab);
    EXPECT_EQ(std::make_pair(current(g), g->Col()), std::make_pair(2, 0)) << "Tab goes on to the next row";
    key(g, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(current(g), 2);
    key(g, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(current(g), 0);

    // Ctrl+' on the add-new row of an empty list beeps.
    auto empty = stored(u"Empty"_s);
    frmSubstitutionList* e = open(empty);
    ASSERT_TRUE(e);
    e->grid()->setAddNewRowCurrent();
    e->grid()->setFocus();
    key(e->grid(), Qt::Key_Apostrophe, Qt::ControlModifier);
    EXPECT_EQ(e->beeps(), 1);
    EXPECT_TRUE(kxtest::loggedProblems(log.get()).isEmpty()) << kxtest::loggedProblems(log.get()).join(u"|"_s).toStdString();
}

TEST_F(SubstitutionWindowTest, ShiftF2OpensTheZoomBoxOnTheCell)
{
    auto list = stored(u"Terms"_s, numbered(3));
    frmSubstitutionList* w = open(list);
    ASSERT_TRUE(w);
    ui::UnboundGrid* g = w->grid();
    g->setFocus();
    struct Case {
        int col;
        bool ok;
        QString caption;
        QString cell;
    };
    const Case cases[] = {
        {0, true, u"Find What"_s, u"zoomed"_s},
        {1, true, u"Replace With"_s, u"zoomed"_s},
        {1, false, u"Replace With"_s, u"b1"_s},
    };
    for (const Case& c : cases) {
        QString caption, shown;
        bool locked = true;
        answer = [&](const ui::ModalQuestion& q) {
            auto* zoom = qobject_cast<kxlib::frmZoom*>(q.dialog);
            if (!zoom) return ui::ModalAnswer{q.defaultResult, {}, 0};
            caption = zoom->windowTitle();
            shown = zoom->textBox()->toPlainText();
            locked = zoom->textBox()->isReadOnly();
            zoom->textBox()->setPlainText(u"zoomed"_s);
            kxtest::click(c.ok ? zoom->okButton() : zoom->cancelButton());
            return ui::ModalAnswer{zoom->result(), {}, 0};
        };
        g->CancelEdit();
        g->setBookmark(com::Variant(1));
        g->setCol(c.col);
        key(g, Qt::Key_F2, Qt::ShiftModifier);
        EXPECT_EQ(caption, c.caption);
        EXPECT_EQ(shown, c.col == 0 ? u"a1"_s : u"b1"_s);
        EXPECT_FALSE(locked);
        EXPECT_EQ(g->CellText(), c.cell);
    }
}

TEST_F(SubstitutionWindowTest, TheWindowsKeysHelpAndMessages)
{
    auto list = stored(u"Terms"_s, numbered(2));
    frmSubstitutionList* w = open(list);
    ASSERT_TRUE(w);
    ui::UnboundGrid* g = w->grid();
    g->setFocus();
    key(g, Qt::Key_F1);
    EXPECT_EQ(topics, QStringList{u"topic37.html"_s});
    key(g, Qt::Key_F1, Qt::ShiftModifier);
    EXPECT_EQ(problemLogs, 1);
    key(g, Qt::Key_F1, Qt::ControlModifier);
    EXPECT_EQ(topics.size(), 1);
    EXPECT_EQ(problemLogs, 1);
    kxtest::click(w->findChild<kxlib::CommandButton*>(u"cmdHelp"_s));
    EXPECT_EQ(topics, (QStringList{u"topic37.html"_s, u"topic37.html"_s}));
    w->Toolkit_ToolClick(u"UsersGuide"_s);
    EXPECT_EQ(topics.size(), 3);
    // F1 as the keyboard delivers it (its shortcut first) opens the guide once.
    w->activateWindow();
    QTest::keyClick(g, Qt::Key_F1);
    EXPECT_EQ(topics.size(), 4);

    // Ctrl+H and Ctrl+J are swallowed: the grid does not see them.
    g->setBookmark(com::Variant(0));
    int gridKeys = 0;
    QObject::connect(g, &ui::UnboundGrid::KeyDown, g, [&](int*, int*) { ++gridKeys; });
    key(g, Qt::Key_H, Qt::ControlModifier, u"\x08"_s);
    key(g, Qt::Key_J, Qt::ControlModifier, u"\x0a"_s);
    EXPECT_EQ(gridKeys, 0);
    key(g, Qt::Key_K, Qt::ControlModifier, u"\x0b"_s);
    EXPECT_EQ(gridKeys, 1) << "other keys reach the grid";

    // The frame can be dragged down to 250 x 200, no further.
    QRect small(100, 100, 120, 80);
    ui::LPARAM token = ui::makeSizingRect(&small);
    bool reached = true;  // whether the message went on to the window's own procedure
    ui::SendMessage(ui::handleOf(w), ui::WM_SIZING, 8, token, &reached);
    ui::releaseSizingRect(token);
    EXPECT_EQ(small.size(), QSize(250, 200));
    EXPECT_FALSE(reached);

    // The caption follows a rename.
    list->putName(u"Words"_s);
    EXPECT_EQ(w->windowTitle(), u"Substitution List: Words"_s);
}

TEST_F(SubstitutionWindowTest, PrintHandsTheListsReportToThePrintSequence)
{
    auto list = stored(u"Terms"_s, numbered(2));
    frmSubstitutionList* w = open(list);
    ASSERT_TRUE(w);
    w->Toolkit_ToolClick(u"Print"_s);
    EXPECT_TRUE(kxtest::loggedProblems(log.get()).empty());
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_TRUE(printed[0]);
    EXPECT_TRUE(w->isVisible());
}

TEST_F(SubstitutionWindowTest, ClosingAsksAsTheListsStateNeeds)
{
    struct Case {
        const char* what;
        bool isNew;
        bool change;
        int reply;              // the message box's answer (0: none asked)
        QString saveAsName;     // the Save As dialog's answer ("": cancelled)
        QString question;
        bool stillOpen;
        bool listRemains;
    };
    const QString changes = u"Do you wish to save your changes to substitution list 'Terms'?"_s;
    const Case cases[] = {
        {"an unchanged stored list", false, false, 0, {}, {}, false, true},
        {"a changed list, Cancel", false, true, ui::vbCancel, {}, changes, true, true},
        {"a changed list, No", false, true, ui::vbNo, {}, changes, false, true},
        {"a changed list, Yes", false, true, ui::vbYes, {}, changes, false, true},
        {"a new list, No", true, false, ui::vbNo, {}, u"Do you wish to save the new substitution list 'Terms'?"_s, false,
         false},
        {"a new list, Yes, Save As cancelled", true, false, ui::vbYes, {}, {}, true, true},
        {"a new list, Yes, saved as Kept", true, false, ui::vbYes, u"Kept"_s, {}, false, true},
    };
    for (const Case& c : cases) {
        asked.clear();
        auto list = c.isNew ? fresh(u"Terms"_s, numbered(2)) : stored(u"Terms"_s, numbered(2));
        const QString path = list->Path();
        const QByteArray before = [&] {
            QFile f(path);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();
        frmSubstitutionList* w = open(list);
        ASSERT_TRUE(w) << c.what;
        if (c.change) {
            QString x = u"changed"_s;
            list->putFindWhat(0, x);
        }
        answer = [&](const ui::ModalQuestion& q) {
            if (q.kind == ui::ModalKind::Window) return saveAs(q, c.saveAsName);
            return ui::ModalAnswer{c.reply, {}, 0};
        };
        w->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const QStringList texts = messageTexts();
        if (c.reply == 0) {
            EXPECT_TRUE(texts.isEmpty()) << c.what;
        } else {
            ASSERT_EQ(texts.size(), 1) << c.what << ": asked once";
        }
        if (!c.question.isEmpty()) {
            EXPECT_EQ(texts.value(0), c.question) << c.what;
        }
        EXPECT_EQ(windowOf(list.get()) != nullptr, c.stillOpen) << c.what;
        EXPECT_EQ(list->IsVisible(), c.stillOpen) << c.what;
        if (c.stillOpen) {
            EXPECT_FALSE(w->isUnloading()) << c.what << ": the next close asks again";
        }
        const QString name = c.saveAsName.isEmpty() ? u"Terms"_s : c.saveAsName;
        EXPECT_EQ(bool(lists()->Item(com::Variant(name))), c.listRemains) << c.what;
        if (c.reply == ui::vbNo && !c.isNew) {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_EQ(f.readAll(), before) << c.what << ": the file is as it was";
        }
        if (c.reply == ui::vbNo && c.isNew) {
            EXPECT_FALSE(QFile::exists(path)) << c.what;
        }
        answer = {};
        if (auto l = lists()->Item(com::Variant(name))) {
            l->Unload(kxlib::kxUnloadSaveNo);
            lists()->Remove(com::Variant(name), false);
        }
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(SubstitutionWindowTest, AFailedSaveIsLoggedAndTheEditsStay)
{
    auto list = stored(u"Terms"_s, numbered(2));
    frmSubstitutionList* w = open(list);
    ASSERT_TRUE(w);
    ui::UnboundGrid* g = w->grid();
    g->setFocus();
    g->setBookmark(com::Variant(0));
    type(g, u"kept"_s);
    {
        kxtest::FileSizeLimit nothing(0);
        w->Toolkit_ToolClick(u"Save"_s);
    }
    EXPECT_EQ(kxtest::loggedProblems(log.get()).size(), 1);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(list->FindWhat(0), u"kept"_s) << "the edit was written to the list before the save";
    EXPECT_TRUE(list->IsDirty());
}

TEST_F(SubstitutionWindowTest, Pictures)
{
    auto list = stored(u"Terms"_s, {{u"tbl_Customer"_s, u"tblCustomer"_s},
                                    {u"Order Details"_s, u"OrderDetails"_s},
                                    {u"Ship Address"_s, u"ShipAddress"_s},
                                    {u"Fax"_s, QString()}});
    frmSubstitutionList* w = open(list);
    ASSERT_TRUE(w);
    drag(w->grid(), 1, {2});
    w->UpdateForm();
    kxtest::shot(w->grab().toImage(), u"sublist-editor-selection"_s);
    answer = [](const ui::ModalQuestion& q) {
        if (auto* zoom = qobject_cast<kxlib::frmZoom*>(q.dialog)) {
            zoom->show();
            kxtest::shot(zoom->grab().toImage(), u"sublist-editor-zoom"_s);
            kxtest::click(zoom->cancelButton());
            return ui::ModalAnswer{zoom->result(), {}, 0};
        }
        return ui::ModalAnswer{q.defaultResult, {}, 0};
    };
    w->grid()->setFocus();
    w->grid()->setBookmark(com::Variant(1));
    w->grid()->setCol(0);
    key(w->grid(), Qt::Key_F2, Qt::ShiftModifier);
    EXPECT_EQ(selected(w->grid()), (std::vector<int>{1, 2}));
}

}  // namespace
}  // namespace kxtest::sublist
