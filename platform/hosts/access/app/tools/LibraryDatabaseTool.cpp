// kxaccmde: writes a Jet 3 library database naming one registered native
// library (LibraryDatabase.h), as a driver ships its companion library.
//   kxaccmde <file> <library name>
// An existing file is replaced; the folder must exist.

#include "JetError.h"
#include "LibraryDatabase.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3 || args[2].isEmpty() || args[2].contains(u'\\')) {
        std::fprintf(stderr, "usage: kxaccmde <file> <library name>\n");
        return 2;
    }
    const QString path = QFileInfo(args[1]).absoluteFilePath();
    // Written beside and moved in place: a failed run leaves the old file.
    const QString next = path + QStringLiteral(".new");
    QFile::remove(next);
    try {
        acc::writeLibraryDatabase(next, jet::Format::Jet3, args[2]);
    } catch (const jet::JetError& e) {
        QFile::remove(next);
        std::fprintf(stderr, "kxaccmde: %s: %s\n", qPrintable(path), qPrintable(e.text()));
        return 1;
    }
    QFile::remove(path);
    if (!QFile::rename(next, path)) {
        QFile::remove(next);
        std::fprintf(stderr, "kxaccmde: %s: cannot be written\n", qPrintable(path));
        return 1;
    }
    return 0;
}
