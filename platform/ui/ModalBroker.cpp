#include "ModalBroker.h"

#include <com/Error.h>

#include <QApplication>
#include <QDialog>
#include <QGuiApplication>

#include <utility>

namespace ui {

namespace {

ModalResponder& responder()
{
    static ModalResponder r;
    return r;
}

UnansweredHandler& unansweredHandler()
{
    static UnansweredHandler h;
    return h;
}

bool& showDialogsWithoutScreen()
{
    static bool on = false;
    return on;
}

const char* kindName(ModalKind k)
{
    switch (k) {
    case ModalKind::MessageBox: return "message box";
    case ModalKind::InputBox: return "input box";
    case ModalKind::OpenFile: return "open-file dialog";
    case ModalKind::SaveFile: return "save-file dialog";
    case ModalKind::Window: return "modal window";
    case ModalKind::Folder: return "folder browser";
    case ModalKind::Menu: return "pop-up menu";
    }
    return "dialog";
}

}  // namespace

void ModalBroker::setResponder(ModalResponder r) { responder() = std::move(r); }

void ModalBroker::clearResponder() { responder() = nullptr; }

UnansweredHandler ModalBroker::setUnansweredHandler(UnansweredHandler handler)
{
    return std::exchange(unansweredHandler(), std::move(handler));
}

bool ModalBroker::hasResponder() { return static_cast<bool>(responder()); }

bool ModalBroker::canBuildWindows()
{
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

bool ModalBroker::headless()
{
    if (!canBuildWindows()) return true;
    if (showDialogsWithoutScreen()) return false;
    const QString platform = QGuiApplication::platformName();
    return platform == QLatin1String("offscreen") || platform == QLatin1String("minimal");
}

void ModalBroker::setShowDialogsWithoutScreen(bool on) { showDialogsWithoutScreen() = on; }

bool ModalBroker::tryAnswer(const ModalQuestion& question, ModalAnswer* answer)
{
    if (responder()) {
        // A copy, so that a responder may replace itself while it answers.
        ModalResponder r = responder();
        *answer = r(question);
        return true;
    }
    if (!headless()) return false;
    ModalAnswer a;
    switch (question.kind) {
    case ModalKind::MessageBox:
    case ModalKind::InputBox:
        a.result = question.defaultResult;
        a.text = question.defaultText;
        break;
    case ModalKind::OpenFile:
    case ModalKind::SaveFile:
    case ModalKind::Folder:
        a.result = 2;  // vbCancel
        break;
    case ModalKind::Window:
        a.result = QDialog::Rejected;
        break;
    case ModalKind::Menu:
        break;  // no entry chosen
    }
    *answer = a;
    if (unansweredHandler())
        unansweredHandler()(question, a);
    else
        qWarning("ui: %s \"%s\" answered without a screen: %d", kindName(question.kind),
                 qPrintable(question.title), a.result);
    return true;
}

ModalBroker::Scoped::Scoped(ModalResponder r) : m_previous(responder()) { responder() = std::move(r); }

ModalBroker::Scoped::~Scoped() { responder() = std::move(m_previous); }

const QString kNoDisplayText = QStringLiteral("This operation shows a window, and this process has no display.");

QWidget* requireWindows(QWidget* parent)
{
    if (!ModalBroker::canBuildWindows()) throw com::Error(com::E_FAIL, kNoDisplayText);
    return parent;
}

int execModal(QDialog* dialog)
{
    if (!dialog) return QDialog::Rejected;
    ModalQuestion q;
    q.kind = ModalKind::Window;
    q.title = dialog->windowTitle();
    q.buttons = {QStringLiteral("OK"), QStringLiteral("Cancel")};
    q.results = {QDialog::Accepted, QDialog::Rejected};
    q.defaultButton = 1;
    q.defaultResult = QDialog::Rejected;
    q.dialog = dialog;
    ModalAnswer a;
    if (ModalBroker::tryAnswer(q, &a)) {
        dialog->setResult(a.result);
        return a.result;
    }
    return dialog->exec();
}

}  // namespace ui
