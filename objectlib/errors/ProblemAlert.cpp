#include "ProblemAlert.h"

#include "Utility.h"

#include <ui/MessageBox.h>
#include <ui/ModalBroker.h>
#include <zkhandler.h>

namespace kxlib {

namespace {
ProblemAlert::Factory& factory()
{
    static ProblemAlert::Factory f;
    return f;
}
ProblemAlert::Factory& defaultFactory()
{
    static ProblemAlert::Factory f;
    return f;
}
}  // namespace

ProblemAlert::~ProblemAlert() = default;

void ProblemAlert::SetFactory(Factory f)
{
    factory() = std::move(f);
}

void ProblemAlert::SetDefaultFactory(Factory f)
{
    defaultFactory() = std::move(f);
}

std::unique_ptr<ProblemAlert> ProblemAlert::Create()
{
    if (factory()) return factory()();
    // The alert window needs a process that can build windows; elsewhere the
    // message box, which the modal broker answers without building one.
    if (defaultFactory() && ui::ModalBroker::canBuildWindows()) return defaultFactory()();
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
