// kxaccdump <file or folder>: prints the canonical text of Access files
// (AccessDump.h) - two dumps are equal exactly when the files hold the
// same objects, properties, texts, rows and bytes, stamps aside. Exit
// status 1 with the reason on standard error for a file it cannot read (a
// file that is not a database of the stand-in among them), 2 for a wrong
// command line.
#include "AccessDump.h"

#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    QTextStream err(stderr);
    if (args.size() != 2) {
        err << "usage: kxaccdump <file or folder>\n";
        return 2;
    }
    try {
        QTextStream out(stdout);
        out.setEncoding(QStringConverter::Utf8);
        for (const QString& line : acc::dump::dumpPath(args[1])) out << line << '\n';
    } catch (const acc::dump::DumpError& e) {
        err << "kxaccdump: " << e.what() << '\n';
        return 1;
    }
    return 0;
}
