#pragma once
// FilterEditorWindow: the modeless editor window of one object or property
// filter, the one base of frmObjectFilter and frmPropertyFilter (each its
// own class; FilterEditors.h). The filter text in a multi-line text box
// (txtMain, "Courier New" 9 pt) in the main frame above the status bar; a
// menu bar and the tool bar "Standard" on the window's toolkit, whose tools
// run the commands by id.
//
//  - Opening (Interact): modeless, owned by hWndParent, 400 x 300 pixels,
//    never dragged below 250 x 200 (the window procedure, through zkhook).
//    The caption is "<singular name>:  <filter name>" and follows renames.
//  - Every edit of the text box goes at once into the filter's Text (the
//    box's line ends as CR LF); UpdateForm takes a text that differs from
//    the box's back into the box (an equal text leaves caret and selection
//    alone) and enables Cut, Copy and Delete with a selection, Paste with
//    text on the clipboard.
//  - The filter drives the window through its editor (MakeObjectFilterEditor
//    and MakePropertyFilterEditor): UpdateForm when its name, text or dirty
//    flag changes, CommitChanges and UnloadForm when it unloads. Every close
//    request ends in the filter's Unload(prompt); UnloadForm closes the
//    window itself, and the close request that raises is the nested unload
//    that the document answers at once.
//  - UnloadForm keeps an unloading flag; whenever it does not complete
//    (Cancel, a cancelled or failed save, an error) the flag is cleared and
//    the window stays open with its filter, so no edit is lost.
//  - Verify compiles the text: success is told in a message box, a syntax
//    error only by the compile problem the filter logs. Build hands the
//    text to the kind's builder; Print hands the filter's report to the
//    print dialog of the service root (PrintDialogSlot) and tears it down
//    afterwards (PrintDocumentReport).
//
// Failure: event handlers (names with "_") open a problem-log context and
// log what they raise; the window stays as it was. The other operations
// raise with one more context line (<class>.<operation>).
// Concurrency: user-interface thread only.
// Lifetime: the filter keeps its editor, which keeps this window; the
// window holds the filter until UnloadForm completes; the editor hides it
// and deletes it later when the filter drops it.

#include <Kxlib.h>
#include <IPropertySheet.h>
#include <documents/ObjectTypes.h>
#include <documents/Singletons.h>
#include <filters/FilterDocumentObject.h>
#include "../document/EditorWindow.h"
#include "../main/MainForms.h"

#include <com/Dispatch.h>

#include <QMainWindow>
#include <QPointer>

#include <functional>

class QPlainTextEdit;

namespace ui {
class Toolkit;
}  // namespace ui

namespace kxlib {

class CommandButton;
class Frame;
class ProblemIndicator;
class StatusBar;
struct _ObjectType;

// What differs between the two filter editors.
struct FilterEditorKind {
    QString className;            // "frmObjectFilter": object name and contexts
    ObjectTypeConstants type;     // the document type
    int icon;                     // the window's icon resource
    int32_t topic;                // the user's guide topic of F1, Help and User's Guide
    Utility::Singleton builder;   // the builder of Build
    Utility::Singleton collection;  // where No on a new filter removes it
};

class KXLIB_API FilterEditorWindow : public EditorWindow {
    Q_OBJECT
public:
    // filter: the filter's default dual interface.
    void Interact(com::IDispatch* filter, int32_t hWndParent);
    bool CommitChanges();
    bool UnloadForm(int32_t Save);
    void UpdateForm();

    // The commands.
    bool Save();
    void PrintFile();
    void Cut();
    void Copy();
    void Paste();
    void Delete();
    void Build();
    void Verify();

    // The event handlers.
    void Toolkit_ToolClick(const QString& id);
    void Form_KeyDown(int keyCode, int shift);

    // The text box's place inside a client area of the given size (pixels)
    // that holds the status bar of the given height at its bottom.
    static QRect TextBoxRect(QSize inner, int statusHeight);

    // The parts, for tests.
    ui::Toolkit* toolkit() const { return m_toolkit; }
    QPlainTextEdit* textBox() const { return m_text; }
    Frame* mainFrame() const { return m_frame; }
    StatusBar* statusBar() const { return m_status; }
    _FilterDocument* document() const { return m_filter.get(); }
    bool isUnloading() const { return m_unloading; }

protected:
    explicit FilterEditorWindow(const FilterEditorKind& kind);

    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    void InitializeTools();
    void Form_Resize();
    void txtMain_Change();
    QString boxText() const;
    void setBoxText(const QString& text, int caret = -1);
    void setEnabled(const char* id, bool enabled);
    QString caption() const;

    const FilterEditorKind& m_kind;
    com::ComPtr<_FilterDocument> m_filter;
    com::ComPtr<IPropertySheet> m_sheetObject;
    com::ComPtr<_ObjectType> m_objectType;
    bool m_unloading = false;
    bool m_built = false;
    MainForms::KeyPreview m_keys;

    Frame* m_frame = nullptr;
    QPlainTextEdit* m_text = nullptr;
    StatusBar* m_status = nullptr;
    CommandButton* m_cmdHelp = nullptr;
    ProblemIndicator* m_indicator = nullptr;
    ui::Toolkit* m_toolkit = nullptr;
};

}  // namespace kxlib
