#include "Utility.h"

#include "Form1.h"

#include <com/ClassFactory.h>
#include <com/RequestPending.h>
#include <os/Installer.h>
#include <ui/MessageBox.h>
#include <ui/TopLevelWindows.h>
#include <ui/Window.h>

namespace kxmain40::Utility {

namespace {

WorkspaceFactory& factory()
{
    static WorkspaceFactory f;
    return f;
}

}  // namespace

QString RequestPendingText()
{
    return QStringLiteral("Kestrix cannot respond right now because it is waiting for another application (e.g. "
                          "Access or VB) to complete a requested operation.") +
           QStringLiteral("\r\n\r\n") + QStringLiteral("Please be patient.") + QStringLiteral("\r\n\r\n") +
           QStringLiteral("Note: If Kestrix appears to be hung, click on other Taskbar buttons to see if another "
                          "application has displayed a message box that is awaiting your response.");
}

QString InstallStateText(int32_t state)
{
    switch (state) {
    case os::INSTALLSTATE_LOCAL:
    case os::INSTALLSTATE_SOURCE: return QString();
    case os::INSTALLSTATE_ADVERTISED: return QStringLiteral("INSTALLSTATE_ADVERTISED");
    case os::INSTALLSTATE_ABSENT: return QStringLiteral("INSTALLSTATE_ABSENT");
    case os::INSTALLSTATE_UNKNOWN: return QStringLiteral("INSTALLSTATE_UNKNOWN");
    case os::INSTALLSTATE_BADCONFIG: return QStringLiteral("INSTALLSTATE_BADCONFIG");
    default: return QString::number(state) + QStringLiteral(" (undocumented install state)");
    }
}

QString InstallWarning(const QString& stateText)
{
    return QStringLiteral("This software installation may be damaged or incomplete.") + QStringLiteral("\r\n\r\n") +
           QStringLiteral("MsiUseFeature returned:  ") + stateText + QStringLiteral("\r\n\r\n") +
           QStringLiteral("OK to continue?");
}

QString RuntimeErrorText(const com::Error& error)
{
    const uint32_t number = uint32_t(error.number());
    // VB's own errors show their number; any other result code its value
    // and its hexadecimal form.
    const QString shown = (number & 0xFFFF0000u) == 0x800A0000u
                              ? QString::number(number & 0xFFFFu)
                              : QString::number(int32_t(number)) + QStringLiteral(" (") +
                                    QString::number(number, 16).toUpper().rightJustified(8, QLatin1Char('0')) +
                                    QLatin1Char(')');
    return QStringLiteral("Run-time error '") + shown + QStringLiteral("':\r\n\r\n") + error.description();
}

void SetWorkspaceFactory(WorkspaceFactory f)
{
    factory() = std::move(f);
}

com::ComPtr<com::IDispatch> CreateWorkspace()
{
    if (factory()) return factory()();
    return com::createObject(QStringLiteral("kxlib.Workspace"));
}

int Main(const QString& commandLine)
{
    // 1. The request-pending notice of the whole process; the program's
    //    own title stays its name.
    com::SetRequestPendingMessage(QString::fromLatin1(kRequestPendingCaption), RequestPendingText());
    ui::setApplicationTitle(QString::fromLatin1(kApplicationTitle));

    // 2. A workspace window shown already, here or by another process:
    //    to the front, restored, and this start ends.
    if (const ui::HWND shown =
            ui::FindWindow(QString::fromLatin1(kWindowClass), QString::fromLatin1(kWindowCaption))) {
        ui::SetForegroundWindow(shown);
        ui::ShowWindow(shown, ui::SW_RESTORE);
        return 0;
    }

    // 3. The installation.
    const QString state = InstallStateText(
        os::MsiUseFeature(QString::fromLatin1(kProductCode), QString::fromLatin1(kFeatureName)));
    if (!state.isEmpty() &&
        ui::MsgBox(InstallWarning(state), ui::vbOKCancel | ui::vbExclamation, QStringLiteral("Kestrix")) ==
            ui::vbCancel)
        return 0;

    // 4. The hidden form creates the workspace and watches it.
    auto* form = new Form1();
    try {
        form->Interact(commandLine);
    } catch (const com::Error& error) {
        delete form;
        ui::MsgBox(RuntimeErrorText(error), ui::vbOKOnly | ui::vbCritical);
        return 1;
    }
    // Other processes of the user find the workspace window from now on.
    ui::PublishTopLevelWindows();
    return kRunning;
}

}  // namespace kxmain40::Utility
