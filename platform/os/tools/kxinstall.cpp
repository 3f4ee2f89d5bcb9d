// kxinstall: adds and removes the installer stand-in's entries (Installer.h)
// in the registry that KESTRIX_REGISTRY names.
//   kxinstall add PRODUCTCODE PRODUCTNAME FEATURE STATE [KEYPATH]
//   kxinstall component PRODUCTCODE COMPONENTID STATE PATH
//   kxinstall remove PRODUCTCODE
// Exits 0 on success, 1 when the registry refused the change, 2 for a bad
// command line (with the usage on stderr).

#include "../Installer.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStringList>

#include <cstdio>

namespace {

int usage(const char* problem)
{
    std::fprintf(stderr,
                 "kxinstall: %s\n"
                 "usage: kxinstall add PRODUCTCODE PRODUCTNAME FEATURE STATE [KEYPATH]\n"
                 "       kxinstall component PRODUCTCODE COMPONENTID STATE PATH\n"
                 "       kxinstall remove PRODUCTCODE\n"
                 "PRODUCTCODE is a GUID in braces, upper-case; STATE an install state (3 local).\n",
                 problem);
    return 2;
}

bool parseState(const QString& text, os::INSTALLSTATE* state)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    if (ok) *state = value;
    return ok;
}

int finish(os::DWORD error, const char* what)
{
    if (error == os::ERROR_SUCCESS) return 0;
    std::fprintf(stderr, "kxinstall: could not %s (error %u)\n", what, unsigned(error));
    return 1;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.isEmpty()) return usage("no command");
    const QString command = args.first();
    if (args.size() < 2 || !os::isInstallerProductCode(args.at(1)))
        return usage("the product code must be a GUID in braces with upper-case digits");
    const QString code = args.at(1);
    os::INSTALLSTATE state = 0;
    if (command == QLatin1String("add")) {
        if (args.size() < 5 || args.size() > 6) return usage("add takes a code, a name, a feature, a state and a key path");
        if (!parseState(args.at(4), &state)) return usage("the state must be a whole number");
        const QString keyPath = args.size() == 6 ? QFileInfo(args.at(5)).absoluteFilePath() : QString();
        return finish(os::installerAddProduct(code, args.at(2), args.at(3), state, keyPath), "add the product");
    }
    if (command == QLatin1String("component")) {
        if (args.size() != 5) return usage("component takes a code, an id, a state and a path");
        if (!parseState(args.at(3), &state)) return usage("the state must be a whole number");
        return finish(os::installerAddComponent(code, args.at(2), state, args.at(4)), "add the component");
    }
    if (command == QLatin1String("remove")) {
        if (args.size() != 2) return usage("remove takes a product code only");
        const os::DWORD error = os::installerRemoveProduct(code);
        return error == os::ERROR_UNKNOWN_PRODUCT ? 0 : finish(error, "remove the product");
    }
    return usage("unknown command");
}
