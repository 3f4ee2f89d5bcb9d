// kxmain40: the product's program. Without a display (neither DISPLAY nor
// WAYLAND_DISPLAY, and no Qt platform chosen) it says so and exits 2
// instead of letting the windowing system abort it.

#include "Form1.h"
#include "Utility.h"

#include <QApplication>
#include <QStringList>

#include <cstdio>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
        qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        std::fprintf(stderr, "kxmain40: no display: start kxmain40 in a desktop session\n");
        return 2;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromLatin1(kxmain40::kApplicationTitle));
    QApplication::setApplicationDisplayName(QString());
    QApplication::setQuitOnLastWindowClosed(false);
    const int started = kxmain40::Utility::Main(QApplication::arguments().mid(1).join(QLatin1Char(' ')));
    if (started != kxmain40::Utility::kRunning) return started;
    QObject::connect(kxmain40::Form1::instance(), &kxmain40::Form1::unloaded, &app,
                     [] { QCoreApplication::exit(0); });
    return QApplication::exec();
}
