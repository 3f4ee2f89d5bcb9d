// kxaccres: writes Access's international resource file of a version from
// the macro action table (MacroActionTable.h).
//   kxaccres <9|8> <file>
// The file is a resource-only library; its folder is made when missing.

#include "MacroActionTable.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int major = args.size() == 3 ? args[1].toInt() : 0;
    if (major != 8 && major != 9) {
        std::fprintf(stderr, "usage: kxaccres <9|8> <file>\n");
        return 2;
    }
    const QFileInfo file(args[2]);
    QString error;
    if (!QDir().mkpath(file.absolutePath())
        || !acc::MacroActionTable::get().resources(major).attachTo(file.absoluteFilePath(), &error)) {
        std::fprintf(stderr, "kxaccres: %s: %s\n", qPrintable(file.absoluteFilePath()), qPrintable(error));
        return 1;
    }
    return 0;
}
