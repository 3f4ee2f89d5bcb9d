#include "MainForms.h"

#include "../../Object.h"
#include "../../basics/UserGuide.h"
#include "../../controls/CommandButton.h"
#include "../../controls/ProblemIndicator.h"
#include "../../controls/StatusBar.h"
#include "../../controls/zkhook.h"
#include "../../errors/Utility.h"
#include "../../documents/Documents.h"
#include "../../resources/LibraryPicture.h"
#include "../filesaveas/frmFile_SaveAs.h"

#include <MousePtr.h>
#include <ui/Cursor.h>
#include <ui/MessageBox.h>

#include <support/GlobalUtility.h>
#include <ui/Toolkit.h>
#include <ui/WindowProc.h>
#include <zkhandler.h>

#include <QKeyEvent>

namespace kxlib::MainForms {

void RunHandler(const QString& form, const QString& handler, const std::function<void()>& body)
{
    auto context = zkhandler::CreateContext(QString::fromUtf16(kProjectName), form, handler, true, true);
    zkhandler::guard(form, handler, body);
}

bool HelpKey(const QString& form, QKeyEvent* event, int32_t topic)
{
    if (event->key() != Qt::Key_F1) return false;
    const Qt::KeyboardModifiers mods = event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    RunHandler(form, QStringLiteral("Form_KeyDown"), [&] {
        if (mods == Qt::NoModifier)
            make<UserGuide>()->Interact(topic);
        else if (mods == Qt::ShiftModifier)
            Utility::ProblemLog()->Interact();
    });
    return true;
}

void FillToolEntries(ui::ToolEntries* entries, const std::vector<const char*>& row)
{
    std::vector<QString> after;
    QString last;
    for (const char* id : row) {
        if (QLatin1StringView(id) == QLatin1StringView("|")) {
            after.push_back(last);
            continue;
        }
        last = QString::fromLatin1(id);
        entries->add(last);
    }
    for (const QString& id : after) entries->add(QStringLiteral("separator"), entries->Item(id)->Position() + 1);
}

void AddHelpAndIndicator(StatusBar* bar, CommandButton*& help, ProblemIndicator*& indicator)
{
    help = new CommandButton(bar);
    help->setObjectName(QStringLiteral("cmdHelp"));
    help->setRaisedBorder(false);
    help->setPicture(Picture(kBitmapHelp));
    help->setMaskColor(0xFF00FF);
    help->setUseMaskColor(true);
    help->setToolTip(QStringLiteral("Help"));
    help->setGeometry(2, 2, 19, 19);
    indicator = new ProblemIndicator(bar);
    indicator->setObjectName(QStringLiteral("ProblemIndicator"));
    indicator->setToolTip(QStringLiteral("Problem Log"));
    indicator->setGeometry(22, 2, 18, 19);
}

bool KeyPreview::filter(QWidget* window, QObject* watched, QEvent* event, const std::function<bool(QKeyEvent*)>& onKey)
{
    // A release ends the key: the next press is a new one, even when it
    // comes at the same address with the same time stamp.
    if (event->type() == QEvent::KeyRelease) m_last = nullptr;
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType() || static_cast<QWidget*>(watched)->window() != window)
        return false;
    // A key a control leaves goes on to its parents: it counts once.
    auto* key = static_cast<QKeyEvent*>(event);
    if (event == m_last && key->timestamp() == m_time) return false;
    m_last = event;
    m_time = key->timestamp();
    return onKey(key);
}

QImage Picture(int id, int type)
{
    try {
        return LoadLibraryPicture(id, type);
    } catch (const com::Error&) {
        return {};
    }
}

namespace {

class EditorWindowSink : public com::DispatchObject<EditorWindowSink, _IWindowProc> {
public:
    explicit EditorWindowSink(EditorWindowHooks hooks) : m_hooks(std::move(hooks)) {}
    static const com::InterfaceDescription& dispatchTable() { return IWindowProc::dispatchTable(); }
    int32_t WindowProc(int32_t hWnd, int32_t iMsg, int32_t wParam, int32_t& lParam, bool& Processed) override
    {
        return zkhandler::guard(m_hooks.form, u"IWindowProc_WindowProc", [&]() -> int32_t {
            switch (ui::UINT(iMsg)) {
            case ui::WM_ACTIVATE:
                if (wParam != 0 && m_hooks.activated) m_hooks.activated(hWnd);
                break;
            case ui::WM_NCACTIVATE:
                if (ui::Toolkit* kit = m_hooks.toolkit ? m_hooks.toolkit() : nullptr) kit->setInactive(wParam == 0);
                break;
            case ui::WM_SIZING: {
                QRect* r = ui::SizingRect(ui::LPARAM(lParam));
                if (!r) break;
                int32_t rect[4] = {r->left(), r->top(), r->right() + 1, r->bottom() + 1};
                if (zkcom::GlobalUtility::constrainRect(wParam, rect, m_hooks.minWidth, m_hooks.minHeight, 0, 0)) {
                    r->setCoords(rect[0], rect[1], rect[2] - 1, rect[3] - 1);
                    Processed = true;
                    return 1;
                }
                break;
            }
            case ui::WM_NCDESTROY: zkhook::DisableWindowProc(ui::HWND(uint32_t(hWnd))); break;
            default: break;
            }
            return 0;
        });
    }

private:
    EditorWindowHooks m_hooks;
};

}  // namespace

com::ComPtr<_IWindowProc> MakeEditorWindowSink(EditorWindowHooks hooks)
{
    return com::ComPtr<_IWindowProc>(com::make<EditorWindowSink>(std::move(hooks)).get());
}

bool SaveDocument(bool isNew, const QString& name, _ObjectType* type,
                  const std::function<void(const QString&)>& rename, const std::function<void()>& save)
{
    if (isNew) {
        QString chosen = name;
        frmFile_SaveAs dialog;
        if (!dialog.Interact(type, chosen)) return false;
        kxshared::MousePtr pointer(ui::vbHourglass);
        rename(chosen);
        save();
    } else {
        kxshared::MousePtr pointer(ui::vbHourglass);
        save();
    }
    return true;
}

bool UnloadDocumentWindow(bool& unloading, int32_t saveMode, const DocumentUnloadSteps& steps)
{
    if (unloading) return true;  // the nested close of the window's own unloading
    unloading = true;
    struct Clear {
        bool& flag;
        bool keep = false;
        ~Clear()
        {
            if (!keep) flag = false;
        }
    } clear{unloading};
    if (!steps.isDirty() && !steps.isNew()) saveMode = kxUnloadSaveNo;
    if (saveMode == kxUnloadSaveYes) {
        if (!steps.save()) return false;
    } else if (saveMode == kxUnloadSavePrompt) {
        const bool isNew = steps.isNew();
        const QString text = (isNew ? QStringLiteral("Do you wish to save the new ")
                                    : QStringLiteral("Do you wish to save your changes to ")) +
                             steps.singularName.toLower() + QStringLiteral(" '") + steps.name() + QStringLiteral("'?");
        const int answer = Utility::MessageBox(text, ui::vbYesNoCancel | ui::vbExclamation);
        if (answer == ui::vbCancel) return false;
        if (answer == ui::vbYes) {
            if (!steps.save()) return false;
        } else if (isNew) {
            steps.removeNew();
        }
    }
    steps.close();
    clear.keep = true;
    return true;
}

}  // namespace kxlib::MainForms
