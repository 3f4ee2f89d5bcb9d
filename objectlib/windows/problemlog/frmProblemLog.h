#pragma once
// frmProblemLog: the "Problem Log" window. One line per problem of the
// process's log in a task list (unreviewed ones bold), the selected
// problem's description on "&Problem" (rich text built from the plain
// description) and its solutions on "&Solutions" and in the "&Solutions"
// and context menus, from which a solution is carried out. Menu "&Log":
// Clear, Save As... (HTML), Print... (through the print hook, disabled while
// the service root holds none) and Close.
//
// ProblemLog::Interact reaches it through the log's window slot, which the
// product states when the library loads (Show): a hidden window is shown
// modally; an open one is brought to the front and refreshed. Placement is kept per user under
// "Problem Log". One window per process. UI thread only.

#include <Kxlib.h>
#include <errors/ErrorInterfaces.h>
#include <basics/WorkspaceServices.h>

#include <QDialog>

#include <functional>
#include <vector>

class QAction;
class QMenu;
class QMenuBar;
class QTabWidget;
class QTreeWidgetItem;

namespace ui {
class ListView;
class RichTextBox;
}  // namespace ui

namespace kxlib {

class Catalog;
class Frame;
struct _CatalogItem;

class KXLIB_API frmProblemLog : public QDialog {
    Q_OBJECT
public:
    // The one window, made on first use.
    static frmProblemLog* instance();
    // The log's window as ProblemLog::Interact shows it.
    static void Show();
    // The slot of the workspace's service root that holds what "&Print..."
    // runs; null disables the command.
    struct PrintSlot {
        using Value = std::function<void()>;
    };

    void Interact();
    Q_INVOKABLE void UpdateForm();
    void RequeryErrors();

    // The parts, for tests.
    ui::ListView* tasks() const { return m_tasks; }
    QTabWidget* tabs() const { return m_tabs; }
    ui::RichTextBox* problemText() const { return m_text; }
    Catalog* solutions() const { return m_catalog; }
    QMenuBar* menuBar() const { return m_menu; }
    QMenu* popup() const { return m_popup; }
    QAction* tool(const QString& id) const;
    // The description pane's document as last built.
    const QString& descriptionRtf() const { return m_rtf; }
    void Toolkit_ToolClick(const QString& id);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    frmProblemLog();
    void handle(QStringView name, const std::function<void()>& body);
    void InitializeTools();
    void Clear();
    void SaveAs();
    void PrintFile();
    void ImplementSolution(int index);
    void resetTabs();
    // Places the menu, the frame, the task list and the tabs for the size.
    void layOut();
    int tabChrome() const;
    QAction* solutionCommand(int index);
    void lstTasks_MouseUp(int button, int shift, float x, float y);

    Frame* m_frame;
    ui::ListView* m_tasks;
    QTabWidget* m_tabs;
    ui::RichTextBox* m_text;
    Catalog* m_catalog;
    QMenuBar* m_menu;
    QMenu* m_logMenu = nullptr;
    QMenu* m_solutionsMenu = nullptr;
    QMenu* m_popup = nullptr;
    std::vector<QAction*> m_solutionCommands;
    QString m_rtf;
    bool m_unloading = false;
};

}  // namespace kxlib
