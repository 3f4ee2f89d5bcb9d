// kxscript: runs a VBScript file with a WScript object and CreateObject /
// GetObject over the runtime's class registry.
//
//   kxscript file.vbs [arguments...]
//
// A compile or run-time error prints "file(line, column) source: description"
// to stderr and ends with exit code 1; otherwise the exit code is the one the
// script gives to WScript.Quit (0 when it ends normally).
//
// With a display (DISPLAY or WAYLAND_DISPLAY set) or a Qt platform named in
// QT_QPA_PLATFORM the host runs as a widget application, so that a script
// can open the library's windows; otherwise as a console application, where
// a member that shows a window raises an error instead.

#include "WScript.h"

#include <com/ClassFactory.h>
#include <com/RunningObjectTable.h>
#include <script/Engine.h>

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

void printError(const QString& text)
{
    QByteArray bytes = text.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stderr);
}

QString argText(const std::vector<com::Variant>& args, size_t i)
{
    if (i >= args.size() || args[i].isMissing() || args[i].deref().isEmpty()) return QString();
    return com::vb::CStr(args[i]);
}

// True when Qt can open windows here: a display to show them on, or a
// platform plug-in chosen by the caller (such as "offscreen").
bool windowsAvailable()
{
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* value = std::getenv(name);
        if (value && *value) return true;
    }
    return false;
}

}  // namespace

int main(int argc, char** argv)
{
    std::unique_ptr<QCoreApplication> app;
    if (windowsAvailable())
        app = std::make_unique<QApplication>(argc, argv);
    else
        app = std::make_unique<QCoreApplication>(argc, argv);
    QStringList args = QCoreApplication::arguments().mid(1);
    if (args.isEmpty()) {
        printError(QStringLiteral("usage: kxscript file.vbs [arguments...]"));
        return 1;
    }
    const QString path = args.takeFirst();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        printError(QStringLiteral("kxscript: cannot open %1: %2").arg(path, file.errorString()));
        return 1;
    }
    QString code = QString::fromUtf8(file.readAll());
    if (code.startsWith(QChar(0xFEFF))) code.remove(0, 1);

    script::Engine engine;
    // The user runs a script of their own: it may run text as code.
    engine.setDynamicCode(true);
    com::ComPtr<com::IDispatch> wscript = com::make<kxscript::WScript>(path, args);
    engine.addObject(QStringLiteral("WScript"), wscript.get(), false);
    engine.addFunction(QStringLiteral("CreateObject"), [](std::vector<com::Variant>& a) -> com::Variant {
        if (a.empty() || a.size() > 2) script::raise(script::errWrongArgs);
        return com::Variant(com::createObject(argText(a, 0)));
    });
    engine.addFunction(QStringLiteral("GetObject"), [](std::vector<com::Variant>& a) -> com::Variant {
        if (a.empty() || a.size() > 2) script::raise(script::errWrongArgs);
        QString pathName = argText(a, 0), progId = argText(a, 1);
        if (!pathName.isEmpty()) return com::Variant(com::getObject(pathName));
        if (!progId.isEmpty() && a[0].isMissing() == false) return com::Variant(com::createObject(progId));
        script::raise(script::errCantCreate);
    });

    try {
        engine.execute(code);
    } catch (const script::QuitRequest& q) {
        return q.exitCode;
    } catch (const script::ScriptError& e) {
        printError(QStringLiteral("%1(%2, %3) %4: %5")
                       .arg(QFileInfo(path).absoluteFilePath())
                       .arg(e.line())
                       .arg(e.column() + 1)
                       .arg(e.source(), e.description()));
        return 1;
    } catch (const com::Error& e) {
        printError(QStringLiteral("%1: %2").arg(path, e.description()));
        return 1;
    } catch (const std::exception& e) {
        // Anything else (such as memory exhausted by a script) is reported
        // like a run-time error instead of aborting the process.
        printError(QStringLiteral("%1: %2").arg(path, QString::fromLocal8Bit(e.what())));
        return 1;
    }
    return 0;
}
