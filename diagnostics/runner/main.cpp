// kxdiag40: the diagnostics runner. Without arguments it shows its window
// (without a display it says so and exits 2, as kxmain40 does);
// --run-all runs every test of every registered test library offscreen and
// exits 0 when all passed (RunAll.h).

#include "RunAll.h"
#include "Utility.h"
#include "frmMain.h"

#include <common/ErrorModule.h>

#include <com/Error.h>
#include <ui/MessageBox.h>

#include <QApplication>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    bool runAll = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--run-all") == 0) {
            runAll = true;
        } else {
            std::fprintf(stderr, "usage: kxdiag40 [--run-all]\n");
            return 2;
        }
    }
    const bool noDisplay = qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
                           qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
    if (noDisplay) {
        if (!runAll) {
            std::fprintf(stderr, "kxdiag40: no display: start kxdiag40 in a desktop session\n");
            return 2;
        }
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kestrix Diagnostics"));
    ui::setApplicationTitle(QStringLiteral("Kestrix Diagnostics"));
    diag::BindErrorModule(QStringLiteral("kxdiag"));
    if (runAll) return kxdiag::RunAll(stdout);
    try {
        kxdiag::Utility::Main();
    } catch (const com::Error& e) {
        // A failed start-up ends the program with its error shown.
        diag::ShowRuntimeError(e.number(), e.description());
        return 1;
    }
    if (!kxdiag::frmMain::instance()->isVisible()) return 0;  // the options dialog was cancelled
    QApplication::setQuitOnLastWindowClosed(true);
    return QApplication::exec();
}
