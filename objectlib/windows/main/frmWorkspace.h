#pragma once
// frmWorkspace: the workspace window. Six tabs, one per document type in
// the order of ObjectTypeConstants, each with a list of that type's
// documents and Open, New and Help buttons; the menu bar and the toolbar
// "Standard" on the window's toolkit; a status bar with a help button and
// the problem indicator.
//
//  - Lists: a row per document, keyed by its name; cells and sort keys as
//    the column table in frmWorkspace.cpp gives them; the rows stay sorted
//    by the hidden last column ("SortKey"). A list is filled when its tab is
//    chosen (the projects list when the window opens) and kept in step by
//    the change notifications (WorkspaceWindowEvents).
//  - Commands are tools of the toolkit, dispatched by id in
//    Toolkit_ToolClick; UpdateForm brings the caption, the toolbar options
//    and the enabled states up to date.
//  - Windows of other parts come from the service root (the slots below);
//    a slot left empty makes its command raise -32750, which the handler
//    logs. Documents' own windows come through their Interact.
//  - Closing runs UnloadForm: the global unload with the save prompt (a
//    refusal, or an error, which is logged, keeps the window open), the
//    sheet released, the placement saved under "Workspace Window".
//
// Failure: event handlers (names with "_") log what they raise in the
// problem log; the other operations raise with one more context line.
// Concurrency: user-interface thread only.
// Lifetime: one per process, made by Utility::WorkspaceWindow() and kept
// until the last workspace is released.

#include <Kxlib.h>
#include <basics/InterfaceContracts.h>
#include <documents/GlobalObjectInterface.h>

#include <com/Dispatch.h>
#include <ui/UiGlobal.h>

#include <QMainWindow>
#include <QPointer>

#include <array>
#include <functional>
#include <initializer_list>

class QTreeWidgetItem;

namespace ui {
class ImageList;
class ListView;
class TabControl;
class Tool;
class Toolkit;
}  // namespace ui

namespace kxlib {

class CommandButton;
class Frame;
class ProblemIndicator;
class StatusBar;
struct _ObjectType;

// The "New Project" dialog: the chosen platform interface, or null when
// the user cancels.
struct NewProjectDialogSlot {
    using Value = std::function<com::ComPtr<_Interface>()>;
};
// The "New Search" dialog: true with the chosen method (0 design view, 1
// the selective search wizard) on OK, false on Cancel.
struct NewSearchDialogSlot {
    using Value = std::function<bool(int32_t& method)>;
};
// The print dialog for a document's report (print, preview or cancel).
struct PrintDialogSlot {
    using Value = std::function<void(com::IDispatch* report)>;
};
// A window's print command over its document's report: the print dialog of
// the service root in use (none: -32750), then the report's TearDown, also
// when the dialog fails (its error is passed on, one of the TearDown after
// it is not). A formatted report and its pages hold each other: without the
// TearDown they, the report's data provider and its document are never
// freed. A null report does nothing.
KXLIB_API void PrintDocumentReport(com::IDispatch* report);

class KXLIB_API frmWorkspace : public QMainWindow, public WorkspaceWindowEvents {
    Q_OBJECT
public:
    frmWorkspace();
    ~frmWorkspace() override;

    // Builds (the first time) and shows the window owned by hWndParent.
    void Interact(int32_t hWndParent);

    // The document selected on a tab's list (null when none is selected or
    // its name names no document), and on the current tab.
    com::ComPtr<com::IDispatch> SelectedDocument(int type);
    com::ComPtr<com::IDispatch> SelectedProject() { return SelectedDocument(0); }
    com::ComPtr<com::IDispatch> SelectedSearch() { return SelectedDocument(1); }
    com::ComPtr<com::IDispatch> SelectedObjectFilter() { return SelectedDocument(2); }
    com::ComPtr<com::IDispatch> SelectedPropertyFilter() { return SelectedDocument(3); }
    com::ComPtr<com::IDispatch> SelectedSubstitutionList() { return SelectedDocument(4); }
    com::ComPtr<com::IDispatch> SelectedInterface() { return SelectedDocument(5); }
    com::ComPtr<com::IDispatch> SelectedObject();
    com::ComPtr<_ObjectType> SelectedObjectType();
    int SelectedTypeIndex();

    bool UnloadForm();
    void FileExit();
    Q_INVOKABLE void UpdateForm();

    // The change notifications.
    void OnProjectChanged(const QString& OldName, const QString& NewName) override;
    void OnProjectDeactivated(const QString& ProjectName) override;
    void OnSearchChanged(const QString& OldName, const QString& NewName) override;
    void OnObjectFilterChanged(const QString& OldName, const QString& NewName) override;
    void OnPropertyFilterChanged(const QString& OldName, const QString& NewName) override;
    void OnSubstitutionListChanged(const QString& OldName, const QString& NewName) override;
    void OnInterfaceChanged(const QString& OldName, const QString& NewName) override;

    // The lists' procedures, by type (0 projects .. 5 interfaces).
    void Requery(int type);
    void AddListItem(int type, const QString& name, bool selectRow);
    void UpdateListItem(int type, const QString& name);
    void RemoveListItem(int type, const QString& name, bool& wasSelected);
    int SortColumn(int type) const;

    // The commands.
    void FileNew();
    void FileOpen();
    void FileRename();
    void FileRemove(bool sendToRecycleBin);
    void FilePrint();
    void ProjectSearch(const QString& projectName);
    void Toolkit_ToolClick(const QString& id);

    // The event handlers of the lists and buttons.
    void List_ItemClick(int type);
    void List_DblClick(int type);
    void List_AfterLabelEdit(int type, bool& cancel, QString& newText);
    void List_ColumnClick(int type, int column);
    void List_KeyDown(int type, int keyCode, int shift);
    // x and y: where the button was let go, in twips of the list's viewport;
    // negative for no place (the row selected stays).
    void List_MouseUp(int type, int button, int shift, float x = -1, float y = -1);
    void TabCtrl_TabClick(int index);

    // The parts, for tests.
    ui::Toolkit* toolkit() const { return m_toolkit; }
    ui::TabControl* tabs() const { return m_tabs; }
    ui::ImageList* images() const { return m_images; }
    ui::ListView* list(int type) const { return m_lists[size_t(type)]; }
    CommandButton* openButton(int type) const { return m_open[size_t(type)]; }
    CommandButton* newButton(int type) const { return m_new[size_t(type)]; }
    CommandButton* helpButton(int type) const { return m_help[size_t(type)]; }
    CommandButton* statusHelpButton() const { return m_cmdHelp; }
    ui::Tool* fileDeleteEntryTool() const;
    // The File menu's own "Delete" entry caption.
    QString fileDeleteCaption() const;
    // The built state: true once Interact has built the window.
    bool isBuilt() const { return m_built; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    void InitializeTools();
    void Form_Resize();
    void Form_KeyDown(int keyCode, int shift);
    void onChange(int type, const QString& oldName, const QString& newName);
    void InterfaceSupport();
    QString picture(int type, com::IDispatch* document, const QString& name);
    void fitColumns(int type);
    int openingWidth() const;
    void keepReadable(ui::ListView* list, std::initializer_list<int> columns, int giver);
    void handle(QStringView procedure, const std::function<void()>& body);
    int32_t ownHandle();

    Frame* m_frame = nullptr;
    StatusBar* m_status = nullptr;
    CommandButton* m_cmdHelp = nullptr;
    ProblemIndicator* m_indicator = nullptr;
    ui::TabControl* m_tabs = nullptr;
    ui::ImageList* m_images = nullptr;
    ui::Toolkit* m_toolkit = nullptr;
    std::array<ui::ListView*, 6> m_lists{};
    std::array<CommandButton*, 6> m_open{};
    std::array<CommandButton*, 6> m_new{};
    std::array<CommandButton*, 6> m_help{};
    std::array<int, 6> m_sortColumns{};
    QString m_fileDeleteMenu;  // the File menu tool holding the own "Delete" entry
    bool m_built = false;
    bool m_closing = false;
    bool m_inactive = false;
};

}  // namespace kxlib
