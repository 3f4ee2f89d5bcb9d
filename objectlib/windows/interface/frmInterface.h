#pragma once
// frmInterface: the editor window of one interface document. The classes
// of the interface on the left, the properties of the selected class on
// the right; a menu bar, the tool bar "Standard" and the lists' context
// menus on the window's toolkit, whose tools run the commands by id. The
// selected interface, class or property is shown in the shared property
// sheet, where their settings are edited.
//
//  - Opening (Interact): modeless, owned by hWndParent, 400 x 300 pixels,
//    never dragged below 250 x 200 (the window procedure, through zkhook).
//  - The document drives it through InterfaceEditor (frmInterfaceEditor.cpp):
//    UpdateForm whenever the interface is marked dirty or renamed,
//    CommitChanges and UnloadForm when it unloads. Every close ends in
//    Interface.Unload.
//  - Commands that change the definition are disabled while the interface
//    is locked by its publisher or its file is read-only; Login is enabled
//    while it is locked.
//  - UnloadForm keeps an unloading flag against the nested close that its
//    own unloading raises. Whenever it does not complete (Cancel, a
//    cancelled or failed save, an error) the flag is cleared and the window
//    stays open with its interface loaded; the close box's handler then
//    cancels the close, so changes are never lost to a failed save.
//
// Failure: event handlers (names with "_") open a problem-log context and
// log what they raise; the window stays as it was. The other operations
// raise with one more context line.
// Concurrency: user-interface thread only.
// Lifetime: the interface keeps its editor (InterfaceEditor), which keeps
// this window; the window holds the interface until UnloadForm completes,
// then hides and deletes itself later.

#include <Kxlib.h>
#include <IPropertySheet.h>
#include <interfaces/Interface.h>
#include "../document/EditorWindow.h"
#include "../main/MainForms.h"

#include <com/Dispatch.h>

#include <QMainWindow>

#include <functional>

class QTreeWidgetItem;

namespace ui {
class ImageList;
class ListView;
class Tool;
class ToolEntry;
class Toolkit;
}  // namespace ui

namespace kxlib {

class CommandButton;
class Frame;
class ProblemIndicator;
class StatusBar;
struct _ObjectType;

class KXLIB_API frmInterface : public EditorWindow {
    Q_OBJECT
public:
    frmInterface();

    void Interact(Interface* target, int32_t hWndParent);
    void UpdateForm();
    bool CommitChanges();
    bool UnloadForm(int32_t Save);

    com::ComPtr<_ClassDefinition> SelectedClass();
    com::ComPtr<_PropertyDefinition> SelectedProperty();
    void RequeryClasses(const QString& SelectName);
    void RequeryProperties(const QString& SelectName);
    void UpdatePropertySheet(const com::ComPtr<IPropertySheet>& Target, bool Show);

    // The commands.
    bool Save();
    void PrintFile();
    void Diagnostics();
    void AddClass();
    void RemoveClass();
    void AddProperty();
    void AddSpecialProperty();
    void RemoveProperty();
    void SetPassword();
    void Login();

    // The event handlers.
    void Toolkit_ToolClick(const QString& id);
    void Form_KeyDown(int keyCode, int shift);
    void lstClasses_ItemClick();
    void lstClasses_DblClick();
    void lstClasses_MouseUp(int button, int shift);
    void lstProperties_ItemClick();
    void lstProperties_DblClick();
    void lstProperties_MouseUp(int button, int shift);

    // The parts, for tests.
    ui::Toolkit* toolkit() const { return m_toolkit; }
    ui::ListView* classList() const { return m_classes; }
    ui::ListView* propertyList() const { return m_properties; }
    ui::ImageList* images() const { return m_images; }
    Frame* mainFrame() const { return m_frame; }
    // The caption of the Class menu's Remove Class and of the Property
    // menu's Remove Property.
    QString classMenuRemoveCaption() const;
    QString propertyMenuRemoveCaption() const;
    com::ComPtr<IPropertySheet> sheetObject() const { return m_sheetObject; }
    bool isUnloading() const { return m_unloading; }
    Interface* document() const { return m_interface.get(); }

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    void InitializeTools();
    void Form_Resize();
    void focusChanged(bool propertiesList, bool gained);
    void showPopup(bool classesList);
    void setEnabled(const char* id, bool enabled);
    void setCaption(const char* id, ui::ToolEntry* menuCopy, const QString& caption);

    com::ComPtr<Interface> m_interface;
    com::ComPtr<_ObjectType> m_objectType;
    com::ComPtr<IPropertySheet> m_sheetObject;
    bool m_unloading = false;
    bool m_built = false;
    MainForms::KeyPreview m_keys;

    Frame* m_frame = nullptr;
    StatusBar* m_status = nullptr;
    CommandButton* m_cmdHelp = nullptr;
    ProblemIndicator* m_indicator = nullptr;
    ui::ListView* m_classes = nullptr;
    ui::ListView* m_properties = nullptr;
    ui::ImageList* m_images = nullptr;
    ui::Toolkit* m_toolkit = nullptr;
    ui::ToolEntry* m_classMenuRemove = nullptr;
    ui::ToolEntry* m_propertyMenuRemove = nullptr;
};

}  // namespace kxlib
