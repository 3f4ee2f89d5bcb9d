#pragma once
// frmProject: the window of one project document. A tree shows the project
// at its root, the driver's collections below it and, below each
// collection, its objects, which are fetched from the driver only when the
// collection is first expanded (until then a placeholder child stands for
// them). Selecting a node shows its project, collection or object in the
// shared property sheet. A menu bar, a tool bar and context menus carry the
// window's commands, the driver's commands of the project, the selected
// collection and the selected object (eight per level at most), and the
// Where Used, Rename and Search operations, each of which opens a new
// search in the search window.
//
// The project drives it through ProjectWindow: Interact opens it (modeless,
// owned by the opener's window), UpdateForm follows the project's dirty
// flag and name, CommitChanges and UnloadForm close it (with the save
// prompt). The window keeps at most one picture per bitmap id; the root's
// picture is bitmap 1 of the platform interface's type-library file, read
// from its resources (the library is never loaded); a project without an
// interface or type library, or a file without that picture, shows the
// library's folder at the root (the failure is logged without an alert).
//
// Node keys: BuildKey(collection, object) is collection & "." & object; the
// root is ".", a collection "<name>.", its placeholder "<name>.*".
// ParseKey splits at the first point, so object names may hold points.
//
// Failure: every event handler opens a problem-log context and logs its
// error. UnloadForm clears its unloading flag whenever it does not complete
// (a cancelled prompt, a refused or failing save), so the close is given
// up and a later close asks again. Other procedures promote their errors.
// Concurrency: user-interface thread only; the only re-entry is the nested
// close while UnloadForm unloads the window, which the unloading flag
// answers True.
// Lifetime: held by its project through MakeProjectWindow's WindowHold
// (Project::Interact makes it through ProjectHost's window factory), which
// disposes of it when the project drops it; it releases the project when it
// unloads.

#include <Kxlib.h>
#include <projects/Project.h>
#include <projects/ProjectHost.h>
#include <search/SearchSpec.h>

#include <QMainWindow>
#include <QPointer>
#include <QTreeWidget>

#include <map>

namespace ui {
class ImageList;
class Toolkit;
}  // namespace ui

namespace kxlib {

class Collection;
class CommandButton;
class Frame;
class Object;
class ProblemIndicator;
class StatusBar;
struct _ObjectType;

// The tree of the project window: a tree widget that reports the mouse
// button's release with the button (1 left, 2 right), the shift state
// (1 Shift, 2 Ctrl, 4 Alt) and the point in pixels.
class KXLIB_API ProjectTree : public QTreeWidget {
    Q_OBJECT
public:
    using QTreeWidget::QTreeWidget;
signals:
    void MouseUp(int button, int shift, int x, int y);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};

class KXLIB_API frmProject : public QMainWindow, public ProjectWindow {
    Q_OBJECT
public:
    frmProject();
    ~frmProject() override;

    // ProjectWindow
    void Interact(Project* project, int32_t hWndParent) override;
    void UpdateForm() override;
    bool CommitChanges() override;
    bool UnloadForm(int32_t save) override;
    void OnObjectChanged(const QString& collectionName, const QString& oldName, const QString& newName) override;
    void OnProjectDeactivated() override;
    void Activate() override;

    // The Parameters command: the driver's parameters dialog, then the tree
    // anew when the user accepted.
    void SelectProject();
    // An empty name rebuilds the whole tree (every collection collapsed and
    // unloaded); a collection's name reloads that collection's objects.
    void Requery(const QString& collectionName);
    // Saves the project (naming it first when new); False when nothing was
    // saved.
    bool Save();
    void PrintFile();
    void WhereUsed();
    void Rename();
    void Search();
    void EditProperties();

    static QString BuildKey(const QString& collectionName, const QString& objectName);
    static void ParseKey(const QString& key, QString& collectionName, QString& objectName);

    // The handlers as the controls raise them (tests call them directly).
    void Toolkit_ToolClick(const QString& id);
    void tvwObjects_MouseUp(int button, int shift);
    void tvwObjects_Expand(QTreeWidgetItem* node);
    void tvwObjects_NodeClick();
    void Form_KeyDown(int keyCode, int shift);

    // For tests.
    ProjectTree* tree() const { return m_tree; }
    ui::Toolkit* toolkit() const { return m_toolkit; }
    ui::ImageList* images() const { return m_images; }
    CommandButton* helpButton() const { return m_cmdHelp; }
    // The node of a key (null when none), and the key of a node.
    QTreeWidgetItem* node(const QString& key) const;
    static QString keyOf(const QTreeWidgetItem* node);
    // The image-list key of a node's picture ("" for none).
    static QString pictureOf(const QTreeWidgetItem* node);
    // How many times the picture of each image key was read.
    const std::map<QString, int>& pictureLoads() const { return m_pictureLoads; }
    Project* project() const { return m_project.get(); }
    bool isUnloading() const { return m_unloading; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void handle(QStringView procedure, const std::function<void()>& body);
    void build();
    void InitializeTools();
    void UpdateTools();
    void Form_Resize();
    void GetSelection(QString& collectionName, QString& objectName, com::ComPtr<Collection>& collection,
                      com::ComPtr<Object>& object);
    QTreeWidgetItem* addNode(QTreeWidgetItem* parent, const QString& key, const QString& text,
                             const QString& picture);
    void removeNode(QTreeWidgetItem* node);
    void addPicture(const QString& key, const QImage& picture);
    QImage rootPicture();
    void addCommands(ui::Toolkit* kit, const QString& menuId, const QString& toolRoot, class Commands* commands);
    void runCommand(class Commands* commands, int index);
    com::ComPtr<class SearchSpec> newSearch(com::ComPtr<class Search>& search);
    bool savedForSearch();
    void openObjectSearch(OperationConstants operation, const QString& findWhat, const QString& replaceWith,
                          const QString& objectFilter);
    QString selectedObjectName();
    int32_t ownHandle() const;

    com::ComPtr<Project> m_project;
    com::ComPtr<_ObjectType> m_objectType;
    bool m_ready = false;
    bool m_unloading = false;
    bool m_built = false;
    Frame* m_frame = nullptr;
    ProjectTree* m_tree = nullptr;
    ui::ImageList* m_images = nullptr;
    ui::Toolkit* m_toolkit = nullptr;
    StatusBar* m_status = nullptr;
    CommandButton* m_cmdHelp = nullptr;
    ProblemIndicator* m_indicator = nullptr;
    std::map<QString, QTreeWidgetItem*> m_nodes;
    std::map<QString, int> m_pictureLoads;
};

// A new project window in the project's hold on it (the window factory of
// the service root).
KXLIB_API std::unique_ptr<ProjectWindow> MakeProjectWindow();

}  // namespace kxlib
