// frmSearch: the tools, menus and tool bar, the views, the tabs, printing,
// export and replacements, the edit commands, the selection, and the
// documents made from the results.
#include "frmSearch.h"

#include "SearchWindowTexts.h"
#include "frmSearch_Export.h"
#include "frmSearch_Replace.h"

#include "../main/frmWorkspace.h"
#include "../../basics/WizardContracts.h"

#include "../../basics/UserGuide.h"
#include "../../basics/WorkspaceServices.h"
#include "../../controls/RecordIndex.h"
#include "../../controls/StatusBar.h"
#include "../../controls/TextHighlighter.h"
#include "../../documents/UtilitySheet.h"
#include "../../documents/Options.h"
#include "../../documents/PropertyCacheInterface.h"
#include "../../documents/Singletons.h"
#include "../../errors/Utility.h"
#include "../../filters/ObjectFilters.h"
#include "../../filters/PropertyFilter.h"
#include "../../filters/PropertyFilters.h"
#include "../../interfaces/Interface.h"
#include "../../interfaces/Interfaces.h"
#include "../../interfaces/SchemaInterfaces.h"
#include "../../resources/LibraryPicture.h"
#include "../../substitution/SubstitutionList.h"
#include "../../substitution/SubstitutionLists.h"
#include "../../controls/PropertySheet.h"

#include <MousePtr.h>
#include <ui/RichTextBox.h>
#include <ui/TabControl.h>
#include <ui/Toolkit.h>
#include <com/LateBound.h>
#include <support/Dictionary.h>
#include <ui/Cursor.h>
#include <ui/Metrics.h>
#include <ui/UnboundGrid.h>
#include <ui/ModalBroker.h>
#include <ui/Window.h>
#include <zkhandler.h>

#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

namespace kxlib {

namespace {

// A row of the table that InitializeTools turns into tools. Kind 1 becomes a state button and any
// other value a plain button; the one drop-down tool is made apart from the table. A null shortcut
// or group and an image of 0 mean that the tool gets none.
struct ToolRow {
    const char16_t* key;
    const char16_t* caption;
    int kind;  // 0 button, 1 state button, 2 drop-down
    const char* shortcut;
    int image;
    const char16_t* group;
};

// The keys here are the vocabulary of the window: the menu and tool bar strings in InitializeTools
// and the command map in ToolClick name tools by them. A new command needs its row here, its place
// in a menu or bar string and its entry in the map, all with the same key.
constexpr ToolRow kTools[] = {
    {u"Save", u"&Save", 0, "Ctrl+S", 61, nullptr},
    {u"Start", u"S&tart", 0, nullptr, 90, nullptr},
    {u"Pause", u"P&ause", 1, nullptr, 92, nullptr},
    {u"Stop", u"St&op", 0, nullptr, 91, nullptr},
    {u"SaveReplacements", u"Save &Replacements...", 0, "Ctrl+R", 62, nullptr},
    {u"UndoReplacements", u"&Undo Replacements...", 0, "Ctrl+U", 74, nullptr},
    {u"ExportResults", u"E&xport Results...", 0, nullptr, 0, nullptr},
    {u"ClearResults", u"C&lear Results...", 0, nullptr, 14, nullptr},
    {u"Print", u"&Print...", 0, "Ctrl+P", 47, nullptr},
    {u"Close", u"&Close", 0, nullptr, 0, nullptr},
    {u"Cut", u"Cu&t", 0, "Ctrl+X", 12, nullptr},
    {u"Copy", u"&Copy", 0, "Ctrl+C", 11, nullptr},
    {u"Paste", u"&Paste", 0, "Ctrl+V", 45, nullptr},
    {u"Delete", u"&Delete", 0, "Del", 0, nullptr},
    {u"SetToNothing", u"Set To &Nothing", 0, "Shift+Del", 0, nullptr},
    {u"Include", u"&Include", 0, "F3", 46, nullptr},
    {u"Exclude", u"E&xclude", 0, "F4", 31, nullptr},
    {u"SelectRecord", u"Select &Record", 0, nullptr, 0, nullptr},
    {u"SelectAllRecords", u"Select &All Records", 0, "Ctrl+A", 0, nullptr},
    {u"ViewReadOnly", u"&Read-only References", 1, nullptr, 81, u"View"},
    {u"ViewUnmodified", u"&Unmodified References", 1, nullptr, 82, u"View"},
    {u"ViewPending", u"Pe&nding Replacements", 1, nullptr, 80, u"View"},
    {u"ViewCompleted", u"&Completed Replacements", 1, nullptr, 77, u"View"},
    {u"ViewAll", u"&All Records", 1, nullptr, 76, u"View"},
    {u"ShowExcluded", u"Show E&xcluded Records", 1, nullptr, 22, nullptr},
    {u"RefreshView", u"Refresh &View", 0, nullptr, 58, nullptr},
    {u"SortAscending", u"&Sort Ascending", 0, nullptr, 67, nullptr},
    {u"SortDescending", u"Sort &Descending", 0, nullptr, 68, nullptr},
    {u"GroupLikeValues", u"&Group Like Values", 1, "Ctrl+G", 115, nullptr},
    {u"SizeColumnsToFit", u"Si&ze Columns To Fit", 0, "Ctrl+W", 66, nullptr},
    {u"Properties", u"&Properties", 0, nullptr, 54, nullptr},
    {u"Options", u"&Options...", 0, nullptr, 0, nullptr},
    {u"RefreshCache", u"R&efresh Cache", 0, "Ctrl+E", 57, nullptr},
    {u"MakeObjectFilter", u"Make &Object Filter...", 0, nullptr, 42, nullptr},
    {u"MakePropertyFilter", u"Make &Property Filter...", 0, nullptr, 55, nullptr},
    {u"MakeSubstitutionList", u"Make &Substitution List...", 0, nullptr, 69, nullptr},
    {u"UsersGuide", u"&User's Guide", 0, "F1", 23, nullptr},
    {u"About", u"&About", 0, nullptr, 0, nullptr},
};

// Indexed by the view's number in putView, so the order must follow ReferenceViewConstants: entry
// 4 is ViewAll, the value at which AdvanceView wraps round.
const char16_t* const kViewKeys[] = {u"ViewReadOnly", u"ViewUnmodified", u"ViewPending", u"ViewCompleted", u"ViewAll"};

// A caption as a tip: without its access key and closing ellipsis.
QString tipOf(QString caption)
{
    // Every ampersand goes, so a caption meant to show one would lose it in the tip. "Save
    // &Replacements..." becomes "Save Replacements".
    caption.remove(QLatin1Char('&'));
    if (caption.endsWith(QStringLiteral("..."))) caption.chop(3);
    return caption;
}

// A list of texts as its terms joined by " +" and CR LF.
QString joinTerms(const QStringList& terms) { return terms.join(QStringLiteral(" +\r\n")); }

// Neither sorts nor drops duplicates itself: the dictionary holds a repeated term once, and the
// order is the one in which it numbers its items from 0 to count - 1.
QStringList sortedDistinct(zkcom::Dictionary* set)
{
    QStringList out;
    for (int32_t i = 0, n = set->ItemCount(); i < n; ++i) out << set->Item(set->Find(com::Variant::i4(i)));
    return out;
}

}  // namespace

// Null until the toolkit exists. Callers that may run early, or with a key that need not be there,
// test the result.
ui::Tool* frmSearch::tool(const QString& key) const { return m_toolkit ? m_toolkit->find(key) : nullptr; }

// Works in three passes, and their order matters: first the tools, then the menus, then the tool
// bar, because the entries of menus and bars refer to tools by key.
void frmSearch::InitializeTools()
{
    // The tools, bars and menus are made once; a second Interact keeps them.
    if (m_toolkit->ToolCount() > 0) return;
    // Texts are kept as UTF-16 literals in the table and converted here, once for the life of the
    // window.
    for (const ToolRow& row : kTools) {
        const QString key = QString::fromUtf16(row.key);
        QString caption = QString::fromUtf16(row.caption);
        // The product's name is known at run time, so the table holds a placeholder caption for
        // this one tool. It is replaced before the caption and the tip are set from it.
        if (key == QStringLiteral("About")) caption = QStringLiteral("&About ") + Utility::ProductInfo()->Name() + QStringLiteral("...");
        ui::Tool* t = m_toolkit->add(key, row.kind == 1 ? ui::ToolType::StateButton : ui::ToolType::Button);
        t->setCaption(caption);
        t->setToolTip(key == QStringLiteral("UndoReplacements") ? QStringLiteral("Undo Replacements") : tipOf(caption));
        if (row.shortcut) t->setShortcut(QKeySequence(QString::fromLatin1(row.shortcut)));
        if (row.image) t->setPicture(SearchWindowTexts::TransparentPicture(row.image));
        // The five view tools share the group "View". putView checks the tool of the new view and
        // unchecks none itself, so it relies on the group for the others.
        if (row.group) t->setGroup(QString::fromUtf16(row.group));
    }
    // Made after the table's tools because it starts with the caption and picture of ViewAll,
    // which are read without a null test. A click on it steps to the next view (AdvanceView).
    ui::Tool* drop = m_toolkit->add(QStringLiteral("ViewDropDown"), ui::ToolType::DropDown);
    drop->setCaption(tool(QStringLiteral("ViewAll"))->caption());
    drop->setPicture(tool(QStringLiteral("ViewAll"))->picture());
    drop->setToolTip(QStringLiteral("Current View"));
    const struct {
        const char16_t* key;
        const char16_t* caption;
        const char16_t* items;
    } menus[] = {
        {u"File", u"&File", u"Save|Start,Pause,Stop|SaveReplacements,UndoReplacements|ExportResults,ClearResults|Print|Close"},
        {u"Edit", u"&Edit", u"Cut,Copy,Paste,Delete,SetToNothing|Include,Exclude|SelectRecord,SelectAllRecords"},
        {u"View", u"&View",
         u"ViewReadOnly,ViewUnmodified,ViewPending,ViewCompleted,ViewAll|ShowExcluded|RefreshView|SortAscending,"
         u"SortDescending|GroupLikeValues,SizeColumnsToFit|Properties|Options"},
        {u"Tools", u"&Tools", u"RefreshCache|MakeObjectFilter,MakePropertyFilter,MakeSubstitutionList"},
        {u"Help", u"&Help", u"UsersGuide|About"},
    };
    // Entries of "a,b|c": "|" is a separator.
    const auto fill = [](ui::ToolEntries* entries, const QString& items) {
        // "Save|Start,Pause,Stop" gives Save, a separator, Start, Pause, Stop. The separator goes
        // before each group but the first, so a list neither begins nor ends with one.
        const QStringList groups = items.split(QLatin1Char('|'));
        for (qsizetype g = 0; g < groups.size(); ++g) {
            if (g > 0) entries->add(QStringLiteral("separator"));
            for (const QString& key : groups[g].split(QLatin1Char(','))) entries->add(key);
        }
    };
    ui::ToolBar* menuBar = m_toolkit->addBar(QStringLiteral("Menu"), ui::BarType::MenuBar);
    for (const auto& m : menus) {
        // Menus are tools too and share one set of keys with the commands; a command called "File"
        // or "Edit" would collide with the menu of that key.
        ui::Tool* menu = m_toolkit->add(QString::fromUtf16(m.key), ui::ToolType::Menu);
        menu->setCaption(QString::fromUtf16(m.caption));
        menuBar->entries()->add(menu->ID());
        fill(menu->menu(), QString::fromUtf16(m.items));
    }
    ui::ToolBar* standard = m_toolkit->addBar(QStringLiteral("Standard"), ui::BarType::ToolBar);
    // The bar's widget need not be a QToolBar; if it is another kind, the cast gives null and the
    // setting is skipped.
    if (auto* bar = qobject_cast<QToolBar*>(standard->widget())) bar->setMovable(false);
    fill(standard->entries(), QStringLiteral("Save,Print|ViewDropDown|ShowExcluded|RefreshView|SortAscending,"
                                             "SortDescending|GroupLikeValues,SizeColumnsToFit|SaveReplacements,UndoReplacements"));
    // These three show text beside the picture on the tool bar. The text is set on the bar's
    // entry, not on the tool, so the menus keep the full captions. The null for ViewDropDown
    // leaves the entry without a text of its own, because the tool's caption names the view.
    const std::pair<const char16_t*, const char16_t*> captioned[] = {
        {u"SaveReplacements", u"Save Replacements"}, {u"UndoReplacements", u"Undo"}, {u"ViewDropDown", nullptr}};
    for (const auto& [key, caption] : captioned) {
        // The key must occur in the string of the standard bar above, as the entry is used without
        // a test.
        ui::ToolEntry* entry = standard->entries()->Item(QString::fromUtf16(key));
        if (caption) entry->setCaption(QString::fromUtf16(caption));
        entry->setStyle(ui::EntryStyle::PictureAndCaption);
    }
}

// Uses the size hint rather than the present height, so the answer does not depend on the bar
// having been laid out. It is 0 when there is no bar or the bar has no widget.
int frmSearch::standardBarHeight() const
{
    ui::ToolBar* bar = m_toolkit ? m_toolkit->bar(QStringLiteral("Standard")) : nullptr;
    return bar && bar->widget() ? bar->widget()->sizeHint().height() : 0;
}

// The single entry for commands, whichever menu, bar or shortcut gave the key. All but Start run
// inside handle, which logs their errors under one procedure name.
void frmSearch::ToolClick(const QString& key)
{
    // Start is taken out of the common path because StartSearch needs the event context itself,
    // while handle passes none to its body.
    if (key == QStringLiteral("Start")) {
        // The context is a local of this branch, so it stays open for the whole run, including the
        // clicks on Pause and Stop that arrive through the message loop meanwhile.
        auto context = zkhandler::CreateContext(QString::fromUtf16(kProjectName), QStringLiteral("frmSearch"),
                                                QStringLiteral("Toolkit_ToolClick"), true, true);
        zkhandler::guard(u"frmSearch", u"Toolkit_ToolClick", [&] { StartSearch(context.get()); });
        return;
    }
    handle(QStringLiteral("Toolkit_ToolClick"), [&] {
        // The map is static and shared by all search windows, so its functions take the window as
        // an argument; capturing "this" would tie them to the first window that was clicked.
        static const std::map<QString, std::function<void(frmSearch*)>> commands = {
            {QStringLiteral("Save"), [](frmSearch* w) { w->Save(); }},
            {QStringLiteral("Pause"), [](frmSearch* w) { w->PauseSearch(); }},
            {QStringLiteral("Stop"), [](frmSearch* w) { w->StopSearch(); }},
            {QStringLiteral("SaveReplacements"), [](frmSearch* w) { w->Replace(false); }},
            {QStringLiteral("UndoReplacements"), [](frmSearch* w) { w->Replace(true); }},
            {QStringLiteral("ExportResults"), [](frmSearch* w) { w->ExportResults(); }},
            {QStringLiteral("ClearResults"), [](frmSearch* w) { w->ClearResults(); }},
            {QStringLiteral("Print"), [](frmSearch* w) { w->PrintFile(); }},
            {QStringLiteral("Close"), [](frmSearch* w) { w->close(); }},
            {QStringLiteral("Cut"), [](frmSearch* w) { w->Cut(); }},
            {QStringLiteral("Copy"), [](frmSearch* w) { w->Copy(); }},
            {QStringLiteral("Paste"), [](frmSearch* w) { w->Paste(); }},
            {QStringLiteral("Delete"), [](frmSearch* w) { w->Delete(); }},
            {QStringLiteral("SetToNothing"), [](frmSearch* w) { w->SetToNothing(); }},
            {QStringLiteral("Include"), [](frmSearch* w) { w->Include(); }},
            {QStringLiteral("Exclude"), [](frmSearch* w) { w->Exclude(); }},
            {QStringLiteral("SelectRecord"), [](frmSearch* w) { w->SelectRecord(); }},
            {QStringLiteral("SelectAllRecords"), [](frmSearch* w) { w->SelectAllRecords(); }},
            {QStringLiteral("ViewReadOnly"), [](frmSearch* w) { w->putView(kxReferenceViewReadonly); }},
            {QStringLiteral("ViewUnmodified"), [](frmSearch* w) { w->putView(kxReferenceViewUnmodified); }},
            {QStringLiteral("ViewPending"), [](frmSearch* w) { w->putView(kxReferenceViewPending); }},
            {QStringLiteral("ViewCompleted"), [](frmSearch* w) { w->putView(kxReferenceViewCompleted); }},
            {QStringLiteral("ViewAll"), [](frmSearch* w) { w->putView(kxReferenceViewAll); }},
            {QStringLiteral("ShowExcluded"),
             [](frmSearch* w) { w->putShowExcludedRecords(w->tool(QStringLiteral("ShowExcluded"))->checked()); }},
            {QStringLiteral("RefreshView"),
             [](frmSearch* w) {
                 // The working set is marked stale before the grid is loaded again. In the other
                 // order the grid would be filled from the set as it stood.
                 w->m_refs->InvalidateWorkingSet();
                 w->RequeryReferences();
             }},
            {QStringLiteral("SortAscending"), [](frmSearch* w) { w->Sort(false); }},
            {QStringLiteral("SortDescending"), [](frmSearch* w) { w->Sort(true); }},
            {QStringLiteral("GroupLikeValues"), [](frmSearch* w) { w->UpdateColumnAttributes(); }},
            {QStringLiteral("SizeColumnsToFit"), [](frmSearch* w) { w->SizeColumnsToFit(); }},
            {QStringLiteral("Properties"),
             [](frmSearch* w) {
                 // The property sheet is optional: when there is none, the command does nothing.
                 if (auto sheet = Utility::PropertySheet()) {
                     // The search is handed over as its IPropertySheet interface; the static_cast
                     // picks that base explicitly before the pointer is wrapped.
                     sheet->SelectObject(int32_t(ui::handleOf(w)),
                                         com::ComPtr<IPropertySheet>(static_cast<IPropertySheet*>(w->m_search.get())));
                     sheet->Show(true);
                 }
             }},
            {QStringLiteral("Options"), [](frmSearch*) { Utility::CurrentOptions()->Interact(); }},
            {QStringLiteral("RefreshCache"),
             [](frmSearch*) {
                 // With no property cache in the workspace the command does nothing.
                 if (auto cache = Utility::SingletonAs<_PropertyCache>(Utility::Singleton::PropertyCache))
                     cache->Refresh(true);
             }},
            {QStringLiteral("MakeObjectFilter"), [](frmSearch* w) { w->MakeObjectFilter(); }},
            {QStringLiteral("MakePropertyFilter"), [](frmSearch* w) { w->MakePropertyFilter(); }},
            {QStringLiteral("MakeSubstitutionList"), [](frmSearch* w) { w->MakeSubstitutionList(); }},
            {QStringLiteral("UsersGuide"), [](frmSearch*) { make<UserGuide>()->Interact(20); }},
            {QStringLiteral("About"),
             [](frmSearch* w) {
                 // The dialog is called late bound, by the name of its method, with this window's
                 // handle as the argument. Without such a dialog nothing happens.
                 if (auto about = Utility::SingletonInstance(Utility::Singleton::AboutDialog)) {
                     com::call(about.get(), QStringLiteral("Interact"), com::Variant::i4(int32_t(ui::handleOf(w))));
                 }
             }},
            {QStringLiteral("ViewDropDown"), [](frmSearch* w) { w->AdvanceView(); }},
        };
        // A key without a command, such as that of a menu, is ignored without an error.
        auto it = commands.find(key);
        if (it != commands.end()) it->second(this);
    });
}

// Builds a temporary menu tool from the keys, where "|" stands for a separator, shows it at the
// point given and takes it away again, whether the menu ends normally or by an exception.
void frmSearch::showPopup(const QStringList& keys, const QPoint& at)
{
    // A menu tool of the moment: the toolkit shows it through the broker
    // and raises the click of the entry chosen.
    const QString id = QStringLiteral("PopupMenu");
    // The id is fixed, so a popup tool that is still there must go before a new one can be added
    // under it.
    if (m_toolkit->find(id)) m_toolkit->remove(id);
    ui::Tool* popup = m_toolkit->add(id, ui::ToolType::Menu);
    for (const QString& key : keys) popup->menu()->add(key == QStringLiteral("|") ? QStringLiteral("separator") : key);
    try {
        m_toolkit->popup(id, at);
    } catch (...) {
        // The tool is looked up again because the entry chosen may run a command while the menu is
        // up, and a nested showPopup removes the tool of this id. The same holds for the normal
        // way out below.
        if (m_toolkit->find(id)) m_toolkit->remove(id);
        throw;
    }
    if (m_toolkit->find(id)) m_toolkit->remove(id);
}

ReferenceViewConstants frmSearch::View() { return m_refs->View(); }

// Brings the tool, the result list and the grid to the view given. It is reached from the view
// tools and from AdvanceView, so either the tool or the list may already be at the new value, and
// each is tested on its own.
void frmSearch::putView(int32_t value)
{
    zkhandler::guard(u"frmSearch", u"View", [&] {
        // The check must come before the value is used as an index into kViewKeys.
        if (value < kxReferenceView_Min || value > kxReferenceView_Max)
            zkhandler::RaiseInvalidCaseSelector(com::Variant::i4(value));
        // Done even if the view does not change, so that a click which unchecked the tool of the
        // current view checks it again.
        if (ui::Tool* t = tool(QString::fromUtf16(kViewKeys[value])); t && !t->checked()) t->setChecked(true);
        if (value != m_refs->View()) {
            // A typed edit belongs to a row of the present view. It is committed before the view
            // changes, while the row's position still means the same reference.
            commitPendingEdit();
            // The selection is cleared on the list itself, without the repaint that the window's
            // ClearSelection does, because the whole grid is reloaded below.
            m_refs->ClearSelection();
            SetBookmark(m_grid->Bookmark());
            m_refs->putView(static_cast<ReferenceViewConstants>(value));
            setGridRequery(true);
        }
        UpdateNote();
    });
}

bool frmSearch::ShowExcludedRecords() { return m_refs->ShowExcluded(); }

// Follows the pattern of putView: tool first, then the list, and a reload if the setting really
// changes. When the click of the tool brings the value, the tool already agrees and the list alone
// has to follow.
void frmSearch::putShowExcludedRecords(bool value)
{
    zkhandler::guard(u"frmSearch", u"ShowExcludedRecords", [&] {
        if (ui::Tool* t = tool(QStringLiteral("ShowExcluded")); t && t->checked() != value) t->setChecked(value);
        if (value != m_refs->ShowExcluded()) {
            // The edit is committed while the row positions are still those under which it was
            // typed; the new setting can renumber the rows.
            commitPendingEdit();
            m_refs->ClearSelection();
            SetBookmark(m_grid->Bookmark());
            m_refs->putShowExcluded(value);
            // Whether excluded references left or joined the working set,
            // the grid shows the working set as it now stands.
            setGridRequery(true);
        }
    });
}

// Goes to the next view that has something to show, skipping the empty ones.
void frmSearch::AdvanceView()
{
    // Views 0 to 3 are used as status numbers for the count, and view 4 (all records) is accepted
    // without one, so the loop ends even when there are no references. From view 4 with counts 0,
    // 0, 3, 0 it tries 0 and 1 and stops at 2; the next call finds 3 empty and ends at 4.
    int v = m_refs->View();
    do {
        v = v == 4 ? 0 : v + 1;
    } while (v != 4 && m_refs->StatusCount(static_cast<ReferenceStatusConstants>(v)) == 0);
    putView(v);
}

// Tabs are numbered from 1 here and from 0 in the tab control. The steps run even if the tab is
// already the current one, so a call also brings the tab up to date.
void frmSearch::TabClick(int newTab)
{
    kxshared::MousePtr pointer(ui::vbHourglass);
    if (newTab < 1 || newTab > 2) zkhandler::RaiseInvalidCaseSelector(com::Variant::i4(newTab));
    if (m_tabs->currentIndex() != newTab - 1) {
        // A disabled tab is refused silently, before anything is changed.
        if (!m_tabs->isTabEnabled(newTab - 1)) return;
        // Without the blocker the tab control would announce the change as a further click while
        // this one is being handled.
        const QSignalBlocker quiet(m_tabs);  // this is the click
        m_tabs->setCurrentIndex(newTab - 1);
    }
    // The results are loaded when the tab is first needed. A null bookmark means that the grid has
    // no current row, so an empty result list is asked for again at each visit.
    if (newTab == 2 && m_grid->Bookmark().isNull()) RequeryReferences();
    Resize();
    UpdateForm();
    UpdateNote();
    UpdateStatusBar();
    if (newTab == 2) {
        // A first width of 0 means that no widths have been set yet, and the columns are fitted to
        // their contents. Otherwise the kept widths are put back.
        if (m_columnWidths[0] == 0) {
            SizeColumnsToFit();
        } else {
            for (int c = 0; c < 5; ++c) {
                // The widths are kept in twips and the grid takes pixels: at 15 twips to the
                // pixel, 1440 become 96. A negative width is passed over, and a column that
                // already has its width is not touched.
                const int width = int(std::lround(m_columnWidths[c] / ui::TwipsPerPixelX()));
                if (width >= 0 && m_grid->columnWidth(c) != width) m_grid->setColumnWidth(c, width);
            }
        }
        // Copy, Cut, Paste and Delete choose their target by focus, so the grid must have it for
        // them to work on the current cell at once.
        m_grid->setFocus();
    }
}

void frmSearch::PrintFile()
{
    // The temporary that CreateReport returns lives to the end of the statement, so the report
    // exists for the whole call.
    PrintDocumentReport(m_search->CreateReport().get());
}

void frmSearch::Edit()
{
    // Toggles between the grid and the cell editor. Both the editor and its inner text box are
    // asked, since either can hold the focus. On entering the editor the caret goes to the start
    // of the text.
    if (m_cellEditor->box()->hasFocus() || m_cellEditor->hasFocus()) {
        m_grid->setFocus();
    } else {
        m_cellEditor->box()->setFocus();
        m_cellEditor->setSelStart(0);
    }
}

void frmSearch::ExportResults()
{
    frmSearch_Export dialog;
    dialog.Interact(m_search.get());
}

void frmSearch::Replace(bool undo)
{
    // The dialog works on the result list, so a value still held in the row buffer has to reach
    // the list first.
    commitPendingEdit();
    {
        // The inner block destroys the dialog before the grid is painted again.
        frmSearch_Replace dialog;
        dialog.Interact(m_search.get(), undo);
    }
    m_grid->Refresh();
    // The row buffer is read again by force, because the current row may be the same while its
    // contents have changed. The cell editor comes after it, since it shows what the buffer holds.
    UpdateRowBuffer(true);
    UpdateCellEditor();
    UpdateForm();
    UpdateStatusBar();
}

// ---- clipboard and cells -------------------------------------------------

void frmSearch::Copy()
{
    // Copies the selected text when the cell editor has the focus. When the grid has it, the
    // selected rows are copied, or the current cell if no row is selected. With the focus
    // elsewhere the clipboard is left alone.
    QClipboard* clipboard = QApplication::clipboard();
    if (m_cellEditor->box()->hasFocus()) {
        clipboard->clear();
        clipboard->setText(m_cellEditor->SelText());
        return;
    }
    if (!m_grid->hasFocus()) return;
    if (m_refs->SelCount() == 0) {
        clipboard->clear();
        clipboard->setText(m_grid->CellText());
        return;
    }
    kxshared::MousePtr pointer(ui::vbHourglass);
    // Turns the columns into the order in which the user sees them: at[p] is the column shown at
    // position p, or -1. Hidden columns are left out, and "highest" is the last position with a
    // visible column.
    int highest = 0;
    std::vector<int> at(5, -1);
    for (int c = 0; c < 5; ++c) {
        const int p = m_grid->DisplayPosition(c);
        if (p < 0) continue;
        if (!m_grid->isColumnHidden(c)) {
            // Five places are enough for positions 0 to 4; the vector grows if the grid reports a
            // higher one.
            if (p >= int(at.size())) at.resize(p + 1, -1);
            at[p] = c;
            highest = std::max(highest, p);
        }
    }
    // Read once, so that all rows of one copy are written in the same mode.
    const bool diagnostic = Utility::CurrentOptions()->EnableDiagnosticMode();
    QStringList lines;
    for (int32_t row = 0, n = m_refs->Count(); row < n; ++row) {
        if (!m_refs->IsSelected(row)) continue;
        QStringList fields;
        // A hidden column between two visible ones leaves an empty, unquoted field: with positions
        // 0 and 2 visible, a row is the first text, two tabs, the second text. The fields
        // therefore stay in step with the positions.
        for (int p = 0; p <= highest; ++p)
            fields << (at[p] < 0 ? QString() : SearchWindowTexts::Quote(cellText(row, at[p], diagnostic)));
        lines << fields.join(QLatin1Char('\t'));
    }
    // The clipboard is cleared when the whole text is ready, so an error while the rows are read
    // leaves its old contents in place.
    clipboard->clear();
    clipboard->setText(lines.join(QStringLiteral("\r\n")));
}

void frmSearch::Cut()
{
    // The editor's lock stands for the current cell, so it is tested also when the focus is in the
    // grid.
    if (m_cellEditor->Locked()) {
        QApplication::beep();
        return;
    }
    QClipboard* clipboard = QApplication::clipboard();
    if (m_cellEditor->box()->hasFocus()) {
        clipboard->clear();
        clipboard->setText(m_cellEditor->SelText());
        // Setting an empty text in place of the selection is what deletes it.
        m_cellEditor->setSelText(QString());
    } else if (m_grid->hasFocus()) {
        clipboard->clear();
        clipboard->setText(m_grid->CellText());
        m_grid->setCellText(QString());
        // Text and mask are cleared together because the mask has one character for each character
        // of the text. The flag is reset as well: an emptied value is an empty text, not
        // "nothing".
        m_rowBufferText.clear();
        m_rowBufferMask.clear();
        m_rowBufferSetToNothing = false;
        UpdateCellEditor();
    }
}

void frmSearch::Paste()
{
    if (m_cellEditor->Locked()) {
        QApplication::beep();
        return;
    }
    const QString text = QApplication::clipboard()->text();
    if (m_cellEditor->box()->hasFocus()) {
        m_cellEditor->setSelText(text);
    } else if (m_grid->hasFocus()) {
        m_grid->setCellText(text);
        // The text is read back from the grid instead of taken from the clipboard, so the buffer
        // agrees with what the cell really holds.
        m_rowBufferText = m_grid->CellText();
        // A mask as long as the text: "abc" gets "***". A mask left from the old value would no
        // longer match in length.
        m_rowBufferMask = QString(m_rowBufferText.size(), QLatin1Char('*'));
        m_rowBufferSetToNothing = false;
        UpdateCellEditor();
    }
}

void frmSearch::Delete()
{
    if (m_cellEditor->Locked()) {
        QApplication::beep();
        return;
    }
    if (m_cellEditor->box()->hasFocus()) {
        // Without a selection Delete works like the Del key and takes the character after the
        // caret. It does so by selecting that character first and then removing the selection.
        if (m_cellEditor->SelLength() == 0) {
            const int32_t start = m_cellEditor->SelStart();
            const int32_t length = int32_t(m_cellEditor->Text().size());
            if (start < length - 1) {
                // A line break is two characters and must go as one. In "a", CR, LF, "b" with the
                // caret at 1, the two characters selected are the break and both go. With the
                // caret at 0 they are "a" and CR, so the selection shrinks to the "a" and the
                // break stays whole.
                m_cellEditor->setSelLength(2);
                if (m_cellEditor->SelText() != QStringLiteral("\r\n")) m_cellEditor->setSelLength(1);
            } else if (start == length - 1) {
                // One character is left, so there is no pair to test. With the caret at the end,
                // the branch below leaves without a change.
                m_cellEditor->setSelLength(1);
            } else {
                return;
            }
        }
        m_cellEditor->setSelText(QString());
    } else if (m_grid->hasFocus()) {
        m_grid->setCellText(QString());
        m_rowBufferText.clear();
        m_rowBufferMask.clear();
        m_rowBufferSetToNothing = false;
        UpdateCellEditor();
        // Delete ends with the grid's Update, which Cut and Paste do not call; after those the new
        // value waits in the row buffer.
        m_grid->Update();
    }
}

// ---- include, exclude, selection -----------------------------------------

namespace {

// The rows a command applies to: the selected ones or, when none is selected, the current one;
// empty if there is neither. The positions are copied out, so a caller may change the result list
// while it walks through them.
std::vector<int32_t> selectedOrCurrent(_References* refs, const com::Variant& current)
{
    std::vector<int32_t> rows;
    com::Variant list;
    int32_t count = 0;
    refs->GetSelectedItems(list, count);
    if (count > 0) {
        auto array = list.arrayVal();
        // The array need not start at 0: with a lower bound of 1 and a count of 2, the elements 1
        // and 2 are read.
        for (int32_t i = 0; i < count; ++i) rows.push_back(array->at({array->lbound() + i}).converted(com::VT_I4).i4Val());
    } else if (!current.isNull()) {
        rows.push_back(current.converted(com::VT_I4).i4Val());
    }
    return rows;
}

}  // namespace

void frmSearch::Include()
{
    // The first row on screen, or 0 when the grid has none.
    const int first = m_grid->FirstRow().isNull() ? 0 : m_grid->FirstRow().converted(com::VT_I4).i4Val();
    for (int32_t row : selectedOrCurrent(m_refs.get(), currentRow())) {
        if (!m_refs->IsExcluded(row)) continue;
        m_refs->putIsExcluded(row, false);
        // Rows off screen need no repaint, as the grid reads them when they scroll into view. With
        // first 10 and 5 visible rows, rows 10 to 14 are fetched again.
        if (row >= first && row < first + m_grid->VisibleRows()) m_grid->RefetchRow(row);
    }
    UpdateRowBuffer(true);
    UpdateCellEditor();
    UpdateForm();
    UpdateStatusBar();
}

void frmSearch::Exclude()
{
    // Taken before any row is excluded, because the reload below needs the old scroll position.
    const com::Variant firstRow = m_grid->FirstRow();
    int32_t first = firstRow.isNull() ? 0 : firstRow.converted(com::VT_I4).i4Val();
    const bool shown = m_refs->ShowExcluded();
    const std::vector<int32_t> rows = selectedOrCurrent(m_refs.get(), currentRow());
    bool left = false;
    // Goes from the last row to the first. When excluded references are hidden, each exclusion
    // moves the rows after it up by one: excluding row 2 first would turn row 5 into row 4, while
    // excluding 5 first leaves 2 where it is.
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
        // A completed replacement cannot be excluded. It is passed over with a beep, and the
        // remaining rows are still handled.
        if (m_refs->Status(*it) == kxReferenceStatusCompleted) {
            QApplication::beep();
            continue;
        }
        if (m_refs->IsExcluded(*it)) continue;
        m_refs->putIsExcluded(*it, true);
        // If excluded references are shown, the row stays and is just drawn again; otherwise it
        // has left the list and the grid must be reloaded.
        if (shown) m_grid->RefetchRow(*it);
        else left = true;
    }
    if (left && !rows.empty()) {
        commitPendingEdit();
        m_grid->ReBind();
        const int32_t n = m_refs->Count();
        m_grid->setApproximateCount(n);
        if (n > 0) {
            // The row that took the place of the first one handled becomes current, or the last
            // row if the list is now shorter. After excluding rows 7, 8 and 9 of 10, n is 7 and
            // the target is min(7, 6) = 6.
            int32_t target = std::min(rows.front(), n - 1);
            // The first visible row must not lie below the target, or the new current row would be
            // scrolled out of sight at the top.
            if (target < first) first = target;
            m_grid->setFirstRow(com::Variant::i4(first));
            SetBookmark(com::Variant::i4(target));
        }
    }
    UpdateStatusBar();
    UpdateRowBuffer(true);
    UpdateCellEditor();
    UpdateForm();
    m_grid->Refresh();
}

// Draws the rows on screen again after the selection has changed for many rows at once. The grid
// keeps no copy, so the other rows show their new state when they are read.
void frmSearch::repaintVisibleRows()
{
    for (int i = 0; i < m_grid->VisibleRows(); ++i) {
        const com::Variant b = m_grid->RowBookmark(i);
        // A null bookmark means that no row stands at this place, as below the end of a short
        // list.
        if (!b.isNull()) m_grid->RefetchRow(b.converted(com::VT_I4).i4Val());
    }
}

void frmSearch::SelectAllRecords()
{
    kxshared::MousePtr pointer(ui::vbHourglass);
    m_refs->SelectAll();
    repaintVisibleRows();
    m_grid->setFocus();
    UpdateForm();
    UpdateStatusBar();
}

// Adds the current row to the selection; rows already selected stay so. The focus moves to the
// grid even if there is no current row.
void frmSearch::SelectRecord()
{
    m_grid->setFocus();
    const com::Variant b = currentRow();
    // Without a current row there is nothing to select.
    if (b.isNull()) return;
    const int32_t row = b.converted(com::VT_I4).i4Val();
    m_refs->putIsSelected(row, true);
    m_grid->RefetchRow(row);
    UpdateForm();
    UpdateStatusBar();
}

void frmSearch::ClearSelection()
{
    // Returns early when nothing is selected, which spares the repaint and the update of the
    // controls.
    if (m_refs->SelCount() <= 0) return;
    m_refs->ClearSelection();
    repaintVisibleRows();
    UpdateForm();
    UpdateStatusBar();
}

// Starts a new selection of one row, which becomes both the anchor and the end of a later
// extension. The old selection is cleared before the row is selected; the other way round the new
// row would be lost again.
void frmSearch::AnchorSelection(int32_t position)
{
    m_selectionAnchor = m_selectionEnd = position;
    SetBookmark(com::Variant::i4(position));
    ClearSelection();
    m_refs->putIsSelected(position, true);
    m_grid->RefetchRow(position);
}

// Adds one row and keeps the others. The anchor moves here too, so the next extension starts from
// this row.
void frmSearch::CtrlExtendSelection(int32_t position)
{
    m_selectionAnchor = m_selectionEnd = position;
    SetBookmark(com::Variant::i4(position));
    m_refs->putIsSelected(position, true);
    m_grid->RefetchRow(position);
}

// Moves the end of the range from m_selectionEnd to p by switching just the rows that differ
// between the two ranges; the anchor stays. The current row is not changed.
void frmSearch::ShiftExtendSelection(int32_t p)
{
    // Without this test the last case would switch the end row itself although the range is the
    // same.
    if (p == m_selectionEnd) return;
    const int32_t a = m_selectionAnchor, e = m_selectionEnd;
    int32_t s = e, z = p;
    // Growing away from the anchor switches the rows after the old end; shrinking towards it
    // switches from the old end to just before p. With anchor 3, going from 5 to 8 turns on 6, 7
    // and 8, and going back to 5 turns 8, 7 and 6 off. The last two cases mirror this above the
    // anchor. If p lies across the anchor, s and z stay e and p: with anchor 5, from 8 to 2, rows
    // 8 to 6 go off and 4 to 2 come on.
    if (a <= e && e < p) s = e + 1, z = p;
    else if (a <= p && p < e) s = e, z = p + 1;
    else if (p < e && e <= a) s = e - 1, z = p;
    else if (e < p && p <= a) s = e, z = p - 1;
    const int step = s <= z ? 1 : -1;
    // The end is tested after the work, so a range of one row (s equal to z) is still handled.
    for (int32_t r = s;; r += step) {
        // The anchor row is left as it is when the range passes over it, and positions outside the
        // list are skipped. The others are toggled rather than set, so a row that was selected
        // beforehand is turned off when the range grows over it.
        if (r != a && r >= 0 && r < m_refs->Count()) {
            m_refs->putIsSelected(r, !m_refs->IsSelected(r));
            m_grid->RefetchRow(r);
        }
        if (r == z) break;
    }
    m_selectionEnd = p;
}

void frmSearch::MoveNext()
{
    const com::Variant b = currentRow();
    if (b.isNull()) return;
    const int32_t row = b.converted(com::VT_I4).i4Val();
    // On the last row nothing happens; the move does not wrap round.
    if (row < m_refs->Count() - 1) SetBookmark(com::Variant::i4(row + 1));
}

void frmSearch::MovePrevious()
{
    const com::Variant b = currentRow();
    if (b.isNull()) return;
    const int32_t row = b.converted(com::VT_I4).i4Val();
    if (row > 0) SetBookmark(com::Variant::i4(row - 1));
}

void frmSearch::MoveFirst() { SetBookmark(com::Variant::i4(0)); }

void frmSearch::MoveLast()
{
    const int32_t n = m_refs->Count();
    // With an empty list the bookmark becomes null, which stands for no current row.
    SetBookmark(n > 0 ? com::Variant::i4(n - 1) : com::Variant::null());
}

// ---- documents from the results --------------------------------------------

void frmSearch::MakeObjectFilter()
{
    kxshared::MousePtr pointer(ui::vbHourglass);
    auto set = com::make<zkcom::Dictionary>();
    // Goes through all references of the current view, not just the selected ones. The dictionary
    // keeps each object's term once however many references the object has.
    for (int32_t i = 0, n = m_refs->Count(); i < n; ++i) {
        QString term = m_refs->ObjectSpec(i);
        set->AddReference(term);
    }
    com::ComPtr<_ObjectFilter> filter = ObjectFilters::Global()->Add(QString());
    // The terms are joined with " +" and a line break, so terms A and B become "A +" on one line
    // and "B" on the next.
    filter->putText(joinTerms(sortedDistinct(set.get())));
    filter->Interact(int32_t(ui::handleOf(this)));
}

void frmSearch::MakePropertyFilter()
{
    kxshared::MousePtr pointer(ui::vbHourglass);
    auto set = com::make<zkcom::Dictionary>();
    for (int32_t i = 0, n = m_refs->Count(); i < n; ++i) {
        com::ComPtr<_Property> p = m_refs->Property(i);
        auto definition = p ? p.as<_PropertyDefinition>() : nullptr;
        // A reference without a definition has no term.
        if (!definition) continue;
        com::ComPtr<_Class> cls = definition->Parent();
        // The way up to the interface leads through the class definition. A class that does not
        // provide one yields no owner, and the reference is then skipped.
        auto* classDefinition = cls ? dynamic_cast<_ClassDefinition*>(cls.get()) : nullptr;
        com::ComPtr<_Interface> owner = classDefinition ? classDefinition->Parent() : nullptr;
        if (!cls || !owner) continue;
        // One term names interface, class and property, as in {Owner.Class.Name}.
        QString term = QLatin1Char('{') + owner->Name() + QLatin1Char('.') + cls->Name() + QLatin1Char('.') +
                       definition->Name() + QLatin1Char('}');
        set->AddReference(term);
    }
    com::ComPtr<_PropertyFilter> filter = PropertyFilters::Global()->Add(QString());
    filter->putText(joinTerms(sortedDistinct(set.get())));
    filter->Interact(int32_t(ui::handleOf(this)));
}

void frmSearch::MakeSubstitutionList()
{
    kxshared::MousePtr pointer(ui::vbHourglass);
    auto set = com::make<zkcom::Dictionary>();
    for (int32_t i = 0, n = m_refs->Count(); i < n; ++i) {
        QString text, mask;
        m_refs->GetValueFormatted(i, text, mask);
        // A reference without a value gives the list nothing to find.
        if (text.isEmpty()) continue;
        // Each line of a value becomes an entry of its own. Spaces at both ends are removed, tabs
        // are not, so " abc " and "abc" count as one entry.
        for (QString line : text.split(QStringLiteral("\r\n"))) {
            qsizetype b = 0, e = line.size();
            while (b < e && line.at(b) == QLatin1Char(' ')) ++b;
            while (e > b && line.at(e - 1) == QLatin1Char(' ')) --e;
            line = line.mid(b, e - b);
            set->AddReference(line);
        }
    }
    com::ComPtr<_SubstitutionList> list = SubstitutionLists::Global()->Add(QString());
    for (QString find : sortedDistinct(set.get())) {
        // The replacement is left empty; the list opens afterwards for the user to fill in.
        QString replace;
        list->Add(find, replace);
    }
    list->Interact(int32_t(ui::handleOf(this)));
}

// ---- criteria lists ---------------------------------------------------------

void frmSearch::comboChanged(int which, bool fromList)
{
    // A change can be signalled while no search is attached; there are no criteria to write to
    // then.
    if (!m_search) return;
    com::ComPtr<SearchSpec> c = m_search->GetCriteria();
    const QString text = m_combos[which]->currentText();
    const QString stored = which == 0 ? c->FindWhat() : which == 1 ? c->ReplaceWith() : which == 2 ? c->ObjectFilter() : c->PropertyFilter();
    // Stops a change that merely repeats what the criteria hold, as when a control is filled from
    // them. Nothing is written and the window is not updated again.
    if (text == stored) return;
    switch (which) {
    case 0: c->putFindWhat(text); break;
    case 1: c->putReplaceWith(text); break;
    case 2: c->putObjectFilter(text); break;
    default: c->putPropertyFilter(text); break;
    }
    if (which == 3 && !fromList) {
        // The constant names depend on the property filter: the lists go,
        // the texts stay as the criteria hold them.
        for (int i = 0; i < 2; ++i) {
            // Clearing an editable combo box also empties its text. Unblocked, that would be
            // reported as a change and stored as an empty criterion.
            const QSignalBlocker block(m_combos[i]);
            const QString keep = m_combos[i]->currentText();
            m_combos[i]->clear();
            m_combos[i]->setEditText(keep);
        }
    }
    UpdateForm();
    UpdateNote();
    UpdateStatusBar();
}

// Fills the list of one combo box with the names that suit it at present and leaves its text
// alone. Where the chosen operation offers no names, the list stays empty.
void frmSearch::requeryCombo(int which)
{
    DropDownCombo* combo = m_combos[which];
    const QString keep = combo->currentText();
    // Clearing and filling change the text for a moment; the signals are blocked so that this does
    // not reach the criteria.
    const QSignalBlocker block(combo);
    combo->clear();
    QStringList entries;
    // The position in the operation list is used as the operation's constant, so the entries of
    // that list must stand in the order of the constants.
    const int operation = m_operation->currentIndex();
    if (which == 0) {
        // For the multiple operations the find text is the name of a substitution list; for the
        // single ones it may be a constant's name.
        if (operation == kxOperationMultipleFind || operation == kxOperationMultipleReplace) {
            auto lists = SubstitutionLists::Global();
            for (int32_t i = 0, n = lists ? lists->Count() : 0; i < n; ++i) entries << lists->Item(com::Variant::i4(i))->Name();
        } else if (operation == kxOperationFind || operation == kxOperationReplace) {
            entries = constantNames();
        }
    } else if (which == 1) {
        if (operation == kxOperationReplace) entries = constantNames();
    } else if (which == 2) {
        auto filters = ObjectFilters::Global();
        for (int32_t i = 0, n = filters ? filters->Count() : 0; i < n; ++i) entries << filters->Item(com::Variant::i4(i))->Name();
    } else {
        auto filters = PropertyFilters::Global();
        for (int32_t i = 0, n = filters ? filters->Count() : 0; i < n; ++i) entries << filters->Item(com::Variant::i4(i))->Name();
    }
    combo->addItems(entries);
    // The text is restored last, because adding entries to an empty combo box makes the first of
    // them current and puts it into the edit field.
    combo->setEditText(keep);
}

// Collects the names of the constants that the properties passed by the property filter can take.
// It walks interfaces, classes and properties and asks the filter at each level, so whatever the
// filter leaves out is not opened further.
QStringList frmSearch::constantNames()
{
    // Held until the method returns, so opening a list raises no alerts, even if the filter text
    // is half typed and does not compile.
    auto suppressor = zkhandler::SuppressAlerts();
    // A filter of its own is compiled from the criteria's text; the walk below does not touch a
    // filter the search may hold.
    auto filter = make<PropertyFilter>();
    filter->putText(m_search->GetCriteria()->PropertyFilter());
    filter->Compile();
    auto names = com::make<zkcom::Dictionary>();
    auto interfaces = Utility::SingletonAs<_Interfaces>(Utility::Singleton::Interfaces);
    for (int32_t i = 0, n = interfaces ? interfaces->Count() : 0; i < n; ++i) {
        com::ComPtr<_Interface> definition = interfaces->Item(com::Variant::i4(i));
        auto* schema = definition ? dynamic_cast<kxlib::Interface*>(definition.get()) : nullptr;
        // Interfaces that are not of this class, or have no type library, are passed over.
        if (!schema || !schema->TypeLib()) continue;
        const QString iname = definition->Name();
        if (!filter->IncludesInterface(iname)) continue;
        com::ComPtr<_Classes> classes = definition->Classes();
        for (int32_t c = 0, cn = classes ? classes->Count() : 0; c < cn; ++c) {
            com::ComPtr<_Class> cls = classes->Item(com::Variant::i4(c));
            if (!cls || !filter->IncludesClass(iname, cls->Name())) continue;
            com::ComPtr<_Properties> properties = cls->Properties();
            for (int32_t p = 0, pn = properties ? properties->Count() : 0; p < pn; ++p) {
                com::ComPtr<_Property> property = properties->Item(com::Variant::i4(p));
                auto definitionOf = property ? property.as<_PropertyDefinition>() : nullptr;
                if (!definitionOf || definitionOf->Kind() != 0) continue;
                if (!filter->IncludesProperty(iname, cls->Name(), property->Name())) continue;
                com::Variant list;
                int32_t count = 0;
                definitionOf->GetNameList(list, count);
                // A property without a list of names contributes nothing; the array is read only
                // after this test.
                if (count <= 0 || !list.isArray()) continue;
                auto array = list.arrayVal();
                for (int32_t k = 0; k < count; ++k) {
                    QString name = array->at({array->lbound() + k}).converted(com::VT_BSTR).bstrVal();
                    // Several properties can share a name list, and the dictionary keeps each name
                    // once.
                    names->AddReference(name);
                }
            }
        }
    }
    return sortedDistinct(names.get());
}

void frmSearch::builderClick(int which)
{
    // Builder 0 belongs to the object filter (combo 2), the other to the property filter (combo
    // 3).
    DropDownCombo* combo = m_combos[which == 0 ? 2 : 3];
    // The text goes into the builder and comes back in the same variable. It is put into the combo
    // box only if the user confirmed; without a builder "confirmed" stays false and the box keeps
    // its text.
    QString text = combo->currentText();
    bool confirmed = false;
    if (which == 0) {
        if (auto builder = Utility::SingletonAs<_ObjectFilterBuilder>(Utility::Singleton::ObjectFilterBuilder))
            confirmed = builder->Interact(QString(), text);
    } else if (auto builder = Utility::SingletonAs<_PropertyFilterBuilder>(Utility::Singleton::PropertyFilterBuilder)) {
        confirmed = builder->Interact(QString(), text);
    }
    // No signal blocker here, unlike in requeryCombo: the combo box is meant to report this as a
    // change.
    if (confirmed) combo->setEditText(text);
}

}  // namespace kxlib
