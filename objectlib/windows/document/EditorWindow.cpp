#include "EditorWindow.h"

#include "DocumentWindow.h"

#include "../../basics/UserGuide.h"
#include "../../controls/zkhook.h"
#include "../../documents/Singletons.h"
#include "../../documents/UtilitySheet.h"
#include "../../errors/Utility.h"

#include <com/LateBound.h>
#include <ui/Forms.h>
#include <ui/ModalBroker.h>
#include <ui/Window.h>
#include <zkhandler.h>

#include <QApplication>
#include <QCloseEvent>

namespace kxlib {

using Utility::Singleton;

namespace {

constexpr int vbKeyF1 = 112;
constexpr int kShiftMask = 1;

}  // namespace

EditorWindow::EditorWindow(const QString& className) : QMainWindow(ui::requireWindows()), m_className(className)
{
    setObjectName(className);
    // No minimise button; not in the task bar (a window of its owner).
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                   Qt::WindowCloseButtonHint);
    ui::Forms::join(this);
}

EditorWindow::~EditorWindow()
{
    if (qApp) qApp->removeEventFilter(this);
    // QMainWindow's destructor still sends the window messages; they must
    // not reach the derived window, already gone, through its sink.
    zkhook::DisableWindowProc(ui::handleOf(this));
}

int32_t EditorWindow::ownHandle() { return static_cast<int32_t>(ui::handleOf(this)); }

void EditorWindow::handle(QStringView procedure, const std::function<void()>& body)
{
    auto context = zkhandler::CreateContext(QString::fromUtf16(kProjectName), m_className, procedure.toString(), true,
                                            true);
    zkhandler::guard(m_className, procedure, body);
}

void EditorWindow::hookWindowProc(int minWidth, int minHeight,
                                  std::function<com::ComPtr<IPropertySheet>()> sheetObject,
                                  std::function<ui::Toolkit*()> toolkit)
{
    DocumentWindow::DocumentWindowSink::Window hooks{this,       m_className, minWidth, minHeight, std::move(sheetObject),
                                                     std::move(toolkit)};
    zkhook::EnableWindowProc(ui::handleOf(this),
                             com::ComPtr<_IWindowProc>(com::make<DocumentWindow::DocumentWindowSink>(hooks).get()));
}

void EditorWindow::queryUnload(QCloseEvent* event, bool settled, const std::function<bool()>& unload)
{
    if (settled) {
        event->accept();
        return;
    }
    bool unloaded = false;
    handle(u"Form_QueryUnload", [&] { unloaded = unload(); });
    if (unloaded) event->accept();
    else event->ignore();
}

bool EditorWindow::sharedCommand(const QString& id, const com::ComPtr<IPropertySheet>& sheetObject, int32_t topic)
{
    if (id == u"Properties") {
        if (auto sheet = Utility::PropertySheet()) {
            sheet->SelectObject(ownHandle(), sheetObject);
            sheet->Show(true);
        }
    } else if (id == u"Options") {
        com::call(Utility::SingletonInstance(Singleton::Options).get(), QStringLiteral("Interact"));
    } else if (id == u"UsersGuide") {
        Utility::SingletonAs<_UserGuide>(Singleton::UserGuide)->Interact(topic);
    } else if (id == u"About") {
        com::call(Utility::SingletonInstance(Singleton::AboutDialog).get(), QStringLiteral("Interact"), ownHandle());
    } else {
        return false;
    }
    return true;
}

bool EditorWindow::helpKey(int keyCode, int shift, int32_t topic)
{
    if (keyCode != vbKeyF1) return false;
    if (shift == 0) Utility::SingletonAs<_UserGuide>(Singleton::UserGuide)->Interact(topic);
    else if (shift == kShiftMask) Utility::ProblemLog()->Interact();
    return true;
}

}  // namespace kxlib
