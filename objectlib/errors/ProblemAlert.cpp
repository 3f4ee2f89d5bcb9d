#include "ProblemAlert.h"

#include "Utility.h"

#include <ui/MessageBox.h>
#include <ui/ModalBroker.h>
#include <zkhandler.h>

namespace kxlib {

ProblemAlert::~ProblemAlert() = default;

std::unique_ptr<ProblemAlert> ProblemAlert::Create()
{
    WorkspaceServices& root = WorkspaceServices::Current();
    if (const Factory& factory = root.get<FactorySlot>()) return factory();
    // The alert window needs a process that can build windows; elsewhere the
    // message box, which the modal broker answers without building one.
    const Factory& window = root.get<WindowSlot>();
    if (window && ui::ModalBroker::canBuildWindows()) return window();
    return std::make_unique<MessageBoxProblemAlert>();
}

void MessageBoxProblemAlert::Interact(IProblem* problem, bool canRetry, bool& abort, bool& retry)
{
    abort = false;
    retry = false;
    const QString description = problem->Description();
    const bool diagnostic = Utility::DiagnosticMode();
    const QString text = diagnostic ? description : zkhandler::StripProgramContext(description);
    QString title = QStringLiteral("Problem Alert");
    int buttons = ui::vbOKOnly;
    if (diagnostic)
        buttons = ui::vbAbortRetryIgnore | ui::vbDefaultButton3;
    else if (canRetry)
        buttons = ui::vbRetryCancel | ui::vbDefaultButton2;
    const int answer = ui::MsgBox(text, buttons | ui::vbExclamation, title);
    if (answer == ui::vbAbort) abort = true;
    if (answer == ui::vbRetry && canRetry) retry = true;
}

}  // namespace kxlib
