#pragma once
// frmSelectiveSearchWizard ("Ziridudur Edorad Evuzod"): the modal two-page
// wizard that builds a new search from the checked projects of the
// workspace (page "Projects") and the checked object types that their
// drivers report (page "Collections"). A row's check is the key of its
// small icon, "Checked" or "Unchecked": a press within 17 pixels of a
// list's left edge or Space toggles it. The checks are kept by the
// SelectiveSearchWizard object, written back from the rows at every change
// of a check and every time a list is filled (so that names without a row
// never make a partial choice count as all); Finish stores them and adds
// the search, Cancel and the close box reload the stored ones.
//
// New... creates a project: the interface from the "New Project" dialog
// (reached through NewProjectDialogSlot; without one the click fails with -32750
// and is logged), its driver's parameters dialog, then Projects.Add.
//
// Failure: handler errors are logged and the window stays as it was;
// Interact promotes its own failures.
// Concurrency: user-interface thread only. One window per Interact.

#include <controls/WorkspaceDialog.h>
#include <basics/InterfaceContracts.h>
#include <search/Search.h>

#include <com/Unknown.h>

#include <functional>

class QLabel;
class QStackedWidget;
class QTreeWidgetItem;

namespace ui {
class ImageList;
class ListView;
}

namespace kxlib {

class CommandButton;
struct _SelectiveSearchWizard;

class KXLIB_API frmSelectiveSearchWizard : public WorkspaceDialog {
    Q_OBJECT
public:
    explicit frmSelectiveSearchWizard(_SelectiveSearchWizard* keeper);
    ~frmSelectiveSearchWizard() override;

    // Runs the wizard; the new search after Finish, else no object.
    com::ComPtr<_Search> Interact(int32_t hWndParent);

    // The pages and their lists, for tests.
    enum Page { Projects = 0, Collections = 1 };
    Page CurrentPage() const;
    void SelectPage(Page page);  // as the tab control: raises the page's TabClick
    ui::ListView* projectList() const { return m_projects; }
    ui::ListView* collectionList() const { return m_collections; }
    static bool IsChecked(const QTreeWidgetItem* row);

    // The object-filter text of the new search from the remembered lists.
    QString ConstructObjectFilter();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void RequeryProjects();
    void RequeryCollections();
    void UpdateForm();
    void UpdateSelProjects();
    void UpdateSelCollections();
    void TabCtrl_TabClick(Page page);
    void setChecked(QTreeWidgetItem* row, bool checked);
    void toggle(ui::ListView* list, QTreeWidgetItem* row);
    void setAll(ui::ListView* list, bool checked);
    void cmdNewProject_Click();
    void cmdBack_Click();
    void cmdNext_Click();
    void cmdCancel_Click();

    com::ComPtr<_SelectiveSearchWizard> m_keeper;
    QStackedWidget* m_pages;
    ui::ListView* m_projects = nullptr;
    ui::ListView* m_collections = nullptr;
    ui::ImageList* m_images = nullptr;
    CommandButton* m_selectAllProjects;
    CommandButton* m_deselectAllProjects;
    CommandButton* m_newProject;
    CommandButton* m_selectAllCollections;
    CommandButton* m_deselectAllCollections;
    CommandButton* m_back;
    CommandButton* m_next;
    CommandButton* m_cancel;
    com::ComPtr<_Search> m_result;
    bool m_ended = false;
};

}  // namespace kxlib
