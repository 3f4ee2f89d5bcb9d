#pragma once
// EditorWindow: the shell of the modeless windows that edit one stored
// document beside the workspace (the interface editor, the two filter
// editors, the substitution-list editor). It holds what those windows do the
// same way:
//
//  - the window: named after its class, no minimise button, not in the task
//    bar (a window of its owner), one of the application's forms;
//  - the window procedure (zkhook), hooked once the window is built, through
//    the document windows' sink (DocumentWindow.h): activation hands the
//    property sheet the window's object, the frame's activation greys the
//    toolbars, sizing stops at the window's least size;
//  - the event handlers' error context (class "<class>", procedure
//    "<handler>"), so that what a handler raises is logged and the window
//    stays as it was;
//  - the close request (Form_QueryUnload), which goes through the document;
//  - the commands every such window has alike: Properties, Options, User's
//    Guide and About, and F1 (the user's guide) and Shift+F1 (the log);
//  - EditorHold: the document's hold on its window.
//
// Failure: handle() and the close request log what their body raises; the
// other members raise what the services they call raise.
// Concurrency: user-interface thread only.
// Lifetime: the window unhooks its window procedure and its application-
// wide event filter in its destructor, before QMainWindow's destructor sends
// the last messages.

#include <IPropertySheet.h>
#include <Kxlib.h>
#include <documents/StoredDocument.h>
#include "WindowHold.h"

#include <com/Dispatch.h>

#include <QMainWindow>
#include <QPointer>

#include <functional>

class QCloseEvent;

namespace ui {
class Toolkit;
}  // namespace ui

namespace kxlib {

class KXLIB_API EditorWindow : public QMainWindow {
    Q_OBJECT
public:
    ~EditorWindow() override;

protected:
    // className: the window's object name and its handlers' error context.
    explicit EditorWindow(const QString& className);

    const QString& className() const { return m_className; }
    int32_t ownHandle();

    // Runs an event handler in its own error context.
    void handle(QStringView procedure, const std::function<void()>& body);

    // Hooks the window procedure; call once the window's parts exist.
    // sheetObject: what the property sheet shows on activation (null: none).
    void hookWindowProc(int minWidth, int minHeight, std::function<com::ComPtr<IPropertySheet>()> sheetObject,
                        std::function<ui::Toolkit*()> toolkit);

    // The close request: accepted at once when `settled` (the document is
    // gone, or the window is closing through its own UnloadForm); else it
    // goes through unload() (the document's Unload with its prompt), and a
    // refused or failed unload keeps the window open with its document.
    void queryUnload(QCloseEvent* event, bool settled, const std::function<bool()>& unload);

    // The commands alike in every editor; true when `id` was one of them
    // (Properties, Options, UsersGuide, About). Properties shows
    // `sheetObject` in the property sheet.
    bool sharedCommand(const QString& id, const com::ComPtr<IPropertySheet>& sheetObject, int32_t topic);

    // F1 opens the user's guide at `topic`, Shift+F1 the problem log; true
    // when the key was F1.
    bool helpKey(int keyCode, int shift, int32_t topic);

private:
    QString m_className;
};

// The document's hold on its editor window (Utility::IDocumentEditor with
// the Interact of Editor), a WindowHold: an editor dropped while its own
// close runs does no harm; a window already gone answers every call as done.
template <class Window, class Editor, class Target>
class EditorHold : public Editor, private WindowHold<Window> {
public:
    explicit EditorHold(Window* window) : WindowHold<Window>(window) {}
    void Interact(Target* target, int32_t hWndParent) override { w()->Interact(target, hWndParent); }
    bool CommitChanges() override { return !w() || w()->CommitChanges(); }
    bool UnloadForm(int32_t save) override { return !w() || w()->UnloadForm(save); }
    void UpdateForm() override
    {
        if (w()) w()->UpdateForm();
    }
    bool IsMinimized() override { return w() && w()->isMinimized(); }
    void Restore() override
    {
        if (w()) w()->showNormal();
    }
    void SetFocus() override
    {
        if (!w()) return;
        w()->raise();
        w()->activateWindow();
    }

private:
    Window* w() const { return WindowHold<Window>::window(); }
};

}  // namespace kxlib
