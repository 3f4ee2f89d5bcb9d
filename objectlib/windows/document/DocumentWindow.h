#pragma once
// What the windows that show one stored document (a project, an interface,
// a search) share: saving the document, the save prompt and the unloading
// flag of their UnloadForm, and the messages their window procedure takes
// (activation hands the property sheet the window's object, the frame's
// activation greys the toolbars, sizing stops at the window's least size,
// the last message unhooks the window).
//
// Failure: saveDocument and confirmUnload raise what the document's Save
// raises; a cancelled name or prompt is a plain false. The sink logs what a
// message's handling raises in its own error context, so nothing reaches
// the hook that sent the message.
// Concurrency and lifetime: the GUI thread. The sink holds its window
// weakly (a QPointer) and does nothing once the window is gone.

#include <controls/IWindowProc.h>
#include <documents/Documents.h>
#include <documents/ObjectTypes.h>
#include <errors/Utility.h>
#include <IPropertySheet.h>
#include "../filesaveas/frmFile_SaveAs.h"

#include <MousePtr.h>
#include <com/DispatchObject.h>
#include <ui/Cursor.h>
#include <ui/MessageBox.h>

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

namespace ui {
class Toolkit;
}

namespace kxlib::DocumentWindow {

// "Do you wish to save the new <type> '<name>'?" or "Do you wish to save
// your changes to <type> '<name>'?", the type in lower case.
QString savePrompt(bool isNew, const QString& singularName, const QString& name);

// Saves the document: a new one is first given its name through the Save
// As dialog (false when that is cancelled), then marked dirty so that it
// is written whole. The busy pointer shows while it is written.
template <class Document>
bool saveDocument(Document& document, _ObjectType* type)
{
    if (document.IsNew()) {
        QString name = document.Name();
        frmFile_SaveAs dialog;
        if (!dialog.Interact(type, name)) return false;
        kxshared::MousePtr pointer(ui::vbHourglass);
        document.putName(name);
        document.putIsDirty(true);
        document.Save();
    } else {
        kxshared::MousePtr pointer(ui::vbHourglass);
        document.Save();
    }
    return true;
}

// The save step of an UnloadForm: nothing for a document neither new nor
// changed; `save()` for kxUnloadSaveYes; for kxUnloadSavePrompt the prompt,
// Cancel refusing the close, Yes saving, No dropping a new document through
// `removeNew()`. True when the close may go on.
template <class Document, class Save, class RemoveNew>
bool confirmUnload(Document& document, _ObjectType* type, int32_t saveMode, Save&& save, RemoveNew&& removeNew)
{
    if (!document.IsDirty() && !document.IsNew()) return true;
    if (saveMode == kxUnloadSaveYes) return save();
    if (saveMode != kxUnloadSavePrompt) return true;
    const int answer = Utility::MessageBox(savePrompt(document.IsNew(), type->SingularName(), document.Name()),
                                           ui::vbYesNoCancel | ui::vbExclamation);
    if (answer == ui::vbCancel) return false;
    if (answer == ui::vbYes) return save();
    if (document.IsNew()) removeNew();
    return true;
}

// The unloading flag of an UnloadForm: set while it runs (so the nested
// close of the window's own unloading passes), cleared again on every way
// out before the window is gone (a cancelled prompt, a refused save, an
// error), so that a later close asks again; keep() once the window is gone.
class UnloadingFlag {
public:
    explicit UnloadingFlag(bool& flag) : m_flag(flag) { m_flag = true; }
    ~UnloadingFlag()
    {
        if (!m_kept) m_flag = false;
    }
    UnloadingFlag(const UnloadingFlag&) = delete;
    UnloadingFlag& operator=(const UnloadingFlag&) = delete;
    void keep() { m_kept = true; }

private:
    bool& m_flag;
    bool m_kept = false;
};

// The window procedure of a document window (hooked through zkhook).
class DocumentWindowSink : public com::DispatchObject<DocumentWindowSink, _IWindowProc> {
public:
    struct Window {
        QPointer<QWidget> widget;
        QString className;  // the error context's class
        int minWidth = 0;
        int minHeight = 0;
        // The object the property sheet shows for the window; null: none.
        std::function<com::ComPtr<IPropertySheet>()> sheetObject;
        std::function<ui::Toolkit*()> toolkit;
    };
    explicit DocumentWindowSink(Window window) : m_window(std::move(window)) {}
    static const com::InterfaceDescription& dispatchTable() { return IWindowProc::dispatchTable(); }
    int32_t WindowProc(int32_t hWnd, int32_t iMsg, int32_t wParam, int32_t& lParam, bool& Processed) override;

private:
    Window m_window;
};

}  // namespace kxlib::DocumentWindow
