/*
 * Leads the user through two pages, first projects and then the collections found in them, and
 * turns the checked rows into the object filter of a new search. The icon of a row is its check
 * state, and the keeper holds the checked names of each list as one semicolon-separated text. A
 * toggle goes from icon to keeper to buttons, in that order. Requerying goes the other way: it
 * rebuilds the rows, checks them from the keeper and writes back the names that still have a row.
 * Finish saves the keeper; Cancel and the close box reload it.
 */
#include "frmSelectiveSearchWizard.h"

#include "SearchWindowTexts.h"
#include "SelectiveSearchWizard.h"

#include "../main/frmWorkspace.h"

#include "../../basics/WorkspaceServices.h"
#include "../../controls/CommandButton.h"
#include "../../controls/Frame.h"
#include "../../controls/zklistview.h"
#include "../../errors/Utility.h"
#include "../../interfaces/Interface.h"
#include "../../projects/Collection.h"
#include "../../projects/Collections.h"
#include "../../projects/Project.h"
#include "../../projects/Projects.h"
#include "../../resources/LibraryPicture.h"
#include "../../search/SearchSpec.h"
#include "../../search/Searches.h"

#include <support/Dictionary.h>
#include <ui/ListView.h>
#include <ui/Metrics.h>
#include <zkhandler.h>

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QStackedWidget>

namespace kxlib {

namespace {

constexpr int32_t kTopicPerformingSearches = 14;
const QString kChecked = QStringLiteral("Checked");
const QString kUnchecked = QStringLiteral("Unchecked");

// Adding 0.5 before the cut to int rounds to the nearest pixel for the non-negative values used
// here. At 15 twips to a pixel, 1308 gives 87.2 and so 87 pixels, and 336 gives 22.4 and so 22.
int twipsToPixelsX(double twips) { return int(twips / ui::TwipsPerPixelX() + 0.5); }
int twipsToPixelsY(double twips) { return int(twips / ui::TwipsPerPixelY() + 0.5); }

QRect twips(int left, int top, int width, int height)
{
    return QRect(twipsToPixelsX(left), twipsToPixelsY(top), twipsToPixelsX(width), twipsToPixelsY(height));
}

// Gives the names of the checked rows in row order, such as "Sales;Stock", and an empty text when
// none is checked. A name is the text of column 0, which holds it in both lists.
QString joinChecked(ui::ListView* list)
{
    QStringList names;
    for (int i = 0; i < list->ItemCount(); ++i)
        if (frmSelectiveSearchWizard::IsChecked(list->topLevelItem(i))) names << list->topLevelItem(i)->text(0);
    return names.join(QLatin1Char(';'));
}

// The caller wraps the stored list in semicolons so that only whole names match: in
// ";Sales;Stock;" the name Stock is found as ";Stock;", while Sto is not. Case is ignored.
bool listed(const QString& enclosed, const QString& name)
{
    return enclosed.contains(QLatin1Char(';') + name + QLatin1Char(';'), Qt::CaseInsensitive);
}

CommandButton* pageButton(QWidget* page, const QString& name, const QString& caption, int top)
{
    auto* b = new CommandButton(page);
    b->setObjectName(name);
    b->setCaption(caption);
    b->setGeometry(twips(5256, top, 1308, 336));
    return b;
}

}  // namespace

frmSelectiveSearchWizard::frmSelectiveSearchWizard(_SelectiveSearchWizard* keeper)
    : WorkspaceDialog(QStringLiteral("frmSelectiveSearchWizard"), QStringLiteral("Ziridudur Edorad Evuzod"),
                      kTopicPerformingSearches),
      m_keeper(keeper)
{
    Frame* frame = mainFrame();
    frame->setGeometry(twips(36, 72, 6852, 4656));
    m_pages = new QStackedWidget(frame);
    m_pages->setObjectName(QStringLiteral("TabCtrl"));
    m_pages->setGeometry(twips(144, 144, 6672, 4404));
    const struct {
        const char16_t* name;
        const char16_t* title;
        const char16_t* prompt;
    } pages[] = {{u"Projects", u"Projects", u"Select the &projects you wish to search:"},
                 {u"Collections", u"Object Types", u"Select the types of &objects you wish to search:"}};
    // The check pictures of the rows, by key.
    m_images = new ui::ImageList(this);
    m_images->add(kChecked, SearchWindowTexts::TransparentPicture(kBitmapChecked));
    m_images->add(kUnchecked, SearchWindowTexts::TransparentPicture(kBitmapUnchecked));
    ui::ListView* lists[2] = {};
    for (int p = 0; p < 2; ++p) {
        auto* page = new QWidget(m_pages);
        page->setObjectName(QString::fromUtf16(pages[p].name));
        auto* title = new QLabel(QString::fromUtf16(pages[p].title), page);
        title->setObjectName(p == 0 ? QStringLiteral("Label3") : QStringLiteral("Label4"));
        QFont big(QStringLiteral("Arial"), 12);
        big.setBold(true);
        title->setFont(big);
        title->setGeometry(twips(0, 0, 5016, 372));
        auto* prompt = new QLabel(QString::fromUtf16(pages[p].prompt), page);
        prompt->setObjectName(p == 0 ? QStringLiteral("Label1") : QStringLiteral("Label2"));
        // As designed, and never lower than a line of its font.
        prompt->setGeometry(twips(0, 504, 5124, 192));
        prompt->resize(prompt->width(), std::max(prompt->height(), prompt->sizeHint().height()));
        auto* list = new ui::ListView(page);
        list->setObjectName(p == 0 ? QStringLiteral("lstProjects") : QStringLiteral("lstCollections"));
        list->setGeometry(twips(0, 720, 5124, 3648));
        list->setEditTriggers(QAbstractItemView::NoEditTriggers);
        list->setRootIsDecorated(false);
        list->setImageList(m_images);
        // Makes the mnemonic in the prompt, such as Alt+P on the first page, move the focus to the
        // list.
        prompt->setBuddy(list);
        // Mouse events arrive at the viewport and key events at the list itself, so eventFilter
        // has to watch both.
        list->viewport()->installEventFilter(this);
        list->installEventFilter(this);
        lists[p] = list;
        m_pages->addWidget(page);
    }
    m_projects = lists[0];
    m_collections = lists[1];
    QWidget* first = m_pages->widget(0);
    QWidget* second = m_pages->widget(1);
    m_selectAllProjects = pageButton(first, QStringLiteral("cmdSelectAllProjects"), QStringLiteral("&Select All"), 720);
    m_deselectAllProjects =
        pageButton(first, QStringLiteral("cmdDeselectAllProjects"), QStringLiteral("&Deselect All"), 1116);
    m_newProject = pageButton(first, QStringLiteral("cmdNewProject"), QStringLiteral("Ne&w..."), 1728);
    m_selectAllCollections =
        pageButton(second, QStringLiteral("cmdSelectAllCollections"), QStringLiteral("&Select All"), 720);
    m_deselectAllCollections =
        pageButton(second, QStringLiteral("cmdDeselectAllCollections"), QStringLiteral("&Deselect All"), 1116);
    // Routes a button's click through handle under the given handler name; handler and body are
    // captured by value because the connection outlives this constructor.
    auto on = [this](CommandButton* b, const QString& handler, std::function<void()> body) {
        connect(b, &CommandButton::Click, this, [this, handler, body] { handle(handler, body); });
    };
    on(m_selectAllProjects, QStringLiteral("cmdSelectAllProjects_Click"), [this] { setAll(m_projects, true); });
    on(m_deselectAllProjects, QStringLiteral("cmdDeselectAllProjects_Click"), [this] { setAll(m_projects, false); });
    on(m_newProject, QStringLiteral("cmdNewProject_Click"), [this] { cmdNewProject_Click(); });
    on(m_selectAllCollections, QStringLiteral("cmdSelectAllCollections_Click"), [this] { setAll(m_collections, true); });
    on(m_deselectAllCollections, QStringLiteral("cmdDeselectAllCollections_Click"),
       [this] { setAll(m_collections, false); });
    m_back = addButton(QStringLiteral("cmdBack"), QStringLiteral("< &Back"), QString(), [this] { cmdBack_Click(); });
    m_next = addButton(QStringLiteral("cmdNext"), QStringLiteral("&Next >"), QString(), [this] { cmdNext_Click(); });
    m_cancel = addButton(QStringLiteral("cmdCancel"), QStringLiteral("Cancel"), QString(), [this] { cmdCancel_Click(); });
    setDefaultButton(m_next);
    setCancelButton(m_cancel);
}

frmSelectiveSearchWizard::~frmSelectiveSearchWizard() = default;

bool frmSelectiveSearchWizard::IsChecked(const QTreeWidgetItem* row)
{
    const auto* list = row ? dynamic_cast<const ui::ListView*>(row->treeWidget()) : nullptr;
    return list && list->SmallIcon(row) == kChecked;
}

frmSelectiveSearchWizard::Page frmSelectiveSearchWizard::CurrentPage() const
{
    return m_pages->currentIndex() == 1 ? Collections : Projects;
}

// Switches the page and then runs the tab handler itself, so reaching the second page this way
// refills the collections. The buttons are not touched here, which is why callers follow with
// UpdateForm.
void frmSelectiveSearchWizard::SelectPage(Page page)
{
    m_pages->setCurrentIndex(page);
    handle(QStringLiteral("TabCtrl_TabClick"), [&] { TabCtrl_TabClick(page); });
}

com::ComPtr<_Search> frmSelectiveSearchWizard::Interact(int32_t)
{
    return zkhandler::guard(u"frmSelectiveSearchWizard", u"Interact", [&] {
        m_result = nullptr;
        for (ui::ListView* list : {m_projects, m_collections}) {
            list->clear();
            // The columns are added again below, so a second call on the same dialog would
            // otherwise pile them up.
            list->setColumnCount(0);
        }
        m_projects->AddColumn(QStringLiteral("Name"), 1800);
        m_projects->AddColumn(QStringLiteral("Type"), 1800);
        m_collections->AddColumn(QStringLiteral("Name"), 1800);
        m_pages->setCurrentIndex(Projects);
        RequeryProjects();
        zklistview::lvwFitColumns(m_projects, 0);
        UpdateForm();
        showModally();
        // Null unless cmdNext_Click finished the wizard. The member is cleared so that the dialog
        // does not keep the search alive.
        com::ComPtr<_Search> result = m_result;
        m_result = nullptr;
        return result;
    });
}

void frmSelectiveSearchWizard::setChecked(QTreeWidgetItem* row, bool checked)
{
    if (auto* list = dynamic_cast<ui::ListView*>(row->treeWidget())) list->SetSmallIcon(row, checked ? kChecked : kUnchecked);
}

// Rebuilds the project rows and restores their checks by name from the keeper. A toggle has
// already been written to the keeper by the time this runs, so the checks survive a refill while
// the dialog is open.
void frmSelectiveSearchWizard::RequeryProjects()
{
    auto suppressor = zkhandler::SuppressAlerts();
    const QString enclosed = QLatin1Char(';') + m_keeper->SelProjects() + QLatin1Char(';');
    m_projects->ClearItems();
    com::ComPtr<kxlib::Projects> projects = WorkspaceProjects();
    for (int32_t i = 0, n = projects ? projects->Count() : 0; i < n; ++i) {
        com::ComPtr<Project> project = projects->Item(com::Variant::i4(i));
        if (!project) continue;
        QString type;
        if (com::ComPtr<_Interface> platform = project->Interface())
            if (auto* definition = dynamic_cast<kxlib::Interface*>(platform.get())) type = definition->Description();
        QTreeWidgetItem* row = m_projects->AddItem(project->Name(), {project->Name(), type});
        setChecked(row, listed(enclosed, project->Name()));
    }
    // The remembered list follows the rows: names without a row go.
    UpdateSelProjects();
}

// Lists the collection names of the checked projects only. It runs at each arrival on the second
// page, since the checks on the first may have changed; names are gathered across the projects
// first and turned into rows afterwards.
void frmSelectiveSearchWizard::RequeryCollections()
{
    auto names = com::make<zkcom::Dictionary>();
    com::ComPtr<kxlib::Projects> projects = WorkspaceProjects();
    for (int i = 0; i < m_projects->ItemCount(); ++i) {
        QTreeWidgetItem* row = m_projects->topLevelItem(i);
        if (!IsChecked(row) || !projects) continue;
        com::ComPtr<Project> project = projects->Item(com::Variant(row->text(0)));
        if (!project) continue;
        com::ComPtr<kxlib::Collections> collections = project->GetCollections();
        for (int32_t c = 0, n = collections ? collections->Count() : 0; c < n; ++c)
            if (com::ComPtr<Collection> collection = collections->Item(com::Variant::i4(c))) {
                QString name = collection->Name();
                names->AddReference(name);
            }
    }
    const QString enclosed = QLatin1Char(';') + m_keeper->SelCollections() + QLatin1Char(';');
    m_collections->ClearItems();
    for (int32_t i = 0, n = names->ItemCount(); i < n; ++i) {
        const QString name = names->Item(names->Find(com::Variant::i4(i)));
        QTreeWidgetItem* row = m_collections->AddItem(QString(), {name});
        setChecked(row, listed(enclosed, name));
    }
    zklistview::lvwFitColumns(m_collections, 0);
    // Stored names without a row are dropped here. With "Forms;Reports" stored and only Forms
    // offered by the checked projects, the keeper is left with "Forms", and checking a further
    // project later does not bring the check on Reports back.
    UpdateSelCollections();
}

// Derives the buttons from the page shown and its checks. With 3 rows and 3 checked, Select All is
// off while Deselect All and Next are on; with 0 rows all three are off. A property is set only
// when it differs from the wanted value.
void frmSelectiveSearchWizard::UpdateForm()
{
    const bool second = CurrentPage() == Collections;
    if (m_back->Enabled() != second) m_back->setEnabledFlag(second);
    const QString next = second ? QStringLiteral("&Finish") : QStringLiteral("&Next >");
    if (m_next->Caption() != next) m_next->setCaption(next);
    ui::ListView* list = second ? m_collections : m_projects;
    int checked = 0;
    for (int i = 0; i < list->ItemCount(); ++i) checked += IsChecked(list->topLevelItem(i)) ? 1 : 0;
    const int rows = list->ItemCount();
    CommandButton* all = second ? m_selectAllCollections : m_selectAllProjects;
    CommandButton* none = second ? m_deselectAllCollections : m_deselectAllProjects;
    if (all->Enabled() != (checked < rows)) all->setEnabledFlag(checked < rows);
    if (none->Enabled() != (checked > 0)) none->setEnabledFlag(checked > 0);
    if (m_next->Enabled() != (checked > 0)) m_next->setEnabledFlag(checked > 0);
}

void frmSelectiveSearchWizard::UpdateSelProjects()
{
    m_keeper->putSelProjects(joinChecked(m_projects));
}

void frmSelectiveSearchWizard::UpdateSelCollections()
{
    m_keeper->putSelCollections(joinChecked(m_collections));
}

// The first page needs no refill: its rows keep their icons while the other page is shown.
void frmSelectiveSearchWizard::TabCtrl_TabClick(Page page)
{
    if (page == Collections) RequeryCollections();
}

// Flips one row and brings keeper and buttons into line. The row is null when the press fell below
// the last row or when no row is current.
void frmSelectiveSearchWizard::toggle(ui::ListView* list, QTreeWidgetItem* row)
{
    if (!row) return;
    setChecked(row, !IsChecked(row));
    if (list == m_projects) UpdateSelProjects();
    else UpdateSelCollections();
    UpdateForm();
}

void frmSelectiveSearchWizard::setAll(ui::ListView* list, bool checked)
{
    for (int i = 0; i < list->ItemCount(); ++i) setChecked(list->topLevelItem(i), checked);
    if (list == m_projects) UpdateSelProjects();
    else UpdateSelCollections();
    UpdateForm();
}

bool frmSelectiveSearchWizard::eventFilter(QObject* watched, QEvent* event)
{
    for (ui::ListView* list : {m_projects, m_collections}) {
        if (!list) continue;  // still being built
        // A fast second click arrives as a double-click event in place of a press, so both types
        // must toggle; two quick clicks then return the row to its first state.
        if (watched == list->viewport() &&
            (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            // Only the left edge of the viewport, x up to and including 17, toggles the check; a
            // press at 18 is left to the list.
            if (mouse->button() == Qt::LeftButton && mouse->position().x() <= 17) {
                QTreeWidgetItem* row = list->itemAt(mouse->position().toPoint());
                handle(QStringLiteral("IWindowProc_WindowProc"), [&] { toggle(list, row); });
            }
        } else if (watched == list && event->type() == QEvent::KeyPress &&
                   static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space) {
            handle(list->objectName() + QStringLiteral("_KeyDown"), [&] { toggle(list, list->currentItem()); });
        }
    }
    // The list goes on to handle the press or key as usual.
    return WorkspaceDialog::eventFilter(watched, event);
}

// Hands over the checked names, the number of rows in each list and a test whether project p has
// collection c. With 2 of 4 projects checked, 2 names and the count 4 are passed. m_collections
// must be filled, which holds on Finish because the second page has been entered by then.
QString frmSelectiveSearchWizard::ConstructObjectFilter()
{
    // Without SkipEmptyParts an empty text would split into one empty name instead of no names.
    const QStringList projects = m_keeper->SelProjects().split(QLatin1Char(';'), Qt::SkipEmptyParts);
    const QStringList collections = m_keeper->SelCollections().split(QLatin1Char(';'), Qt::SkipEmptyParts);
    com::ComPtr<kxlib::Projects> all = WorkspaceProjects();
    return SelectiveSearchWizard::ConstructObjectFilter(
        projects, m_projects->ItemCount(), collections, m_collections->ItemCount(),
        [&](const QString& p, const QString& c) {
            com::ComPtr<Project> project = all ? all->Item(com::Variant(p)) : nullptr;
            if (!project) return false;
            com::ComPtr<kxlib::Collections> collections = project->GetCollections();
            return collections && collections->Item(com::Variant(c)) != nullptr;
        });
}

void frmSelectiveSearchWizard::cmdNewProject_Click()
{
    auto& newProject = WorkspaceServices::Current().get<NewProjectDialogSlot>();
    if (!newProject) zkhandler::RaiseInvalidState();
    com::ComPtr<_Interface> platform = newProject();
    if (!platform) return;
    com::ComPtr<_Driver> driver = platform->Driver();
    if (!driver) return;
    QString parameters, description, name;
    // The ways out up to here all lie before Add, so a dismissed dialog or refused parameters add
    // no project.
    if (!driver->GetProjectParameters(QStringLiteral("Untitled"), parameters, description, name)) return;
    com::ComPtr<Project> project = WorkspaceProjects()->Add(platform->Name(), name);
    project->putParameters(parameters);
    project->putDescription(description);
    project->Save();
    RequeryProjects();
    UpdateForm();
}

void frmSelectiveSearchWizard::cmdBack_Click()
{
    SelectPage(Projects);
    UpdateForm();
}

void frmSelectiveSearchWizard::cmdNext_Click()
{
    // On the first page the button only moves on. The refill in SelectPage must come before
    // UpdateForm, which counts the new rows to decide whether Finish is enabled.
    if (CurrentPage() == Projects) {
        SelectPage(Collections);
        UpdateForm();
        return;
    }
    m_keeper->Save();
    com::ComPtr<Search> search = Searches::Global()->AddSearch();
    search->GetCriteria()->putObjectFilter(ConstructObjectFilter());
    m_result = com::ComPtr<_Search>(search.get());
    // Marks the keeper as settled, so that a close event after this does not reload it.
    m_ended = true;
    accept();
}

void frmSelectiveSearchWizard::cmdCancel_Click()
{
    // Discards the checks made in this dialog, which the handlers had written to the keeper as
    // they went.
    m_keeper->Reload();
    m_ended = true;
    reject();
}

void frmSelectiveSearchWizard::closeEvent(QCloseEvent* event)
{
    // The close box is Cancel: the stored checks come back.
    if (!m_ended) handle(QStringLiteral("Form_QueryUnload"), [this] { m_keeper->Reload(); });
    m_ended = true;
    WorkspaceDialog::closeEvent(event);
}

}  // namespace kxlib
