// kxsqladmin: makes stand-in servers and runs scripts against them.
//   kxsqladmin create <server> [--version 7.00|6.50]
//   kxsqladmin forward <server> <ODBC driver> [--servername <section>]
//   kxsqladmin list
//   kxsqladmin run <server> <file.sql> [--login <name>] [--charset cp1252]   (password from KXSQL_PASSWORD)
//   kxsqladmin dump <server> <database>
//   kxsqladmin repair <server> <database>
//   kxsqladmin drop <server> <database>
// `run` splits the script at lines that hold only GO (any case, blanks
// around it) and runs all batches in one transaction: everything or nothing.
// A script is UTF-8 unless --charset says cp1252; one that is not valid in its
// character set is refused, naming the byte.
// `dump` writes the database's catalog to standard output, rows sorted and
// ids written as the owner.name they stand for, in the format documented in
// Maintenance.h (format 1: it is compared byte by byte, so it never changes
// silently). `repair` gives a database whose file is missing or damaged a new
// empty catalog; `drop` removes a database whatever the state of its file.
#include "Maintenance.h"
#include "OdbcText.h"
#include "ServerStore.h"
#include "Session.h"
#include "SqlError.h"

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>
#include <QTextStream>
#include <pwd.h>
#include <unistd.h>

using namespace sqlsrv;

namespace {

QTextStream& err()
{
    static QTextStream s(stderr);
    return s;
}

int usage()
{
    err() << "usage: kxsqladmin create <server> [--version 7.00|6.50]\n"
             "       kxsqladmin forward <server> <ODBC driver> [--servername <section>]\n"
             "       kxsqladmin list\n"
             "       kxsqladmin run <server> <file.sql> [--login <name>] [--charset cp1252]\n"
             "       kxsqladmin dump <server> <database>\n"
             "       kxsqladmin repair <server> <database>\n"
             "       kxsqladmin drop <server> <database>\n"
             "dump format 1: a line 'kxsqladmin dump 1', a line 'version 7.00|6.50', then per system table\n"
             "'[table]', its column names (TAB-separated) and its rows, sorted; NULL is \\N, texts verbatim\n"
             "with \\ \\t \\n \\r escaped, bytes as 0x hex, object ids as owner.name, owners by name.\n";
    err().flush();
    return 2;
}

QString unixUser()
{
    const passwd* pw = getpwuid(geteuid());
    return pw ? QString::fromLocal8Bit(pw->pw_name) : QString();
}

QStringList batches(const QString& script)
{
    QStringList out{QString()};
    for (const QString& line : script.split(QLatin1Char('\n'))) {
        QString l = line;
        if (l.endsWith(QLatin1Char('\r'))) l.chop(1);
        if (l.trimmed().compare(QLatin1String("GO"), Qt::CaseInsensitive) == 0 && !l.contains(QLatin1Char('\t'))) {
            out << QString();
            continue;
        }
        out.last() += l + QLatin1String("\r\n");
    }
    return out;
}

void print(const QList<Diagnostic>& diags)
{
    QTextStream out(stdout);
    for (const Diagnostic& d : diags)
        out << (d.isInfo() ? "" : "Msg ") << (d.isInfo() ? QString() : QString::number(d.native) + QLatin1String(": ")) << d.text
            << "\n";
}

int run(const QString& server, const QString& file, const QString& login, CodePage page)
{
    const auto info = ServerStore::find(server);
    if (!info) {
        err() << "kxsqladmin: no server named " << server << "\n";
        return 1;
    }
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) {
        err() << "kxsqladmin: cannot read " << file << "\n";
        return 1;
    }
    const QString script = OdbcText::decode(f.readAll(), page);
    const bool trusted = login.isEmpty();
    Session session(*info, trusted ? unixUser() : login, QString::fromUtf8(qgetenv("KXSQL_PASSWORD")), trusted, QString());
    session.setAutocommit(false);
    int n = 0;
    for (const QString& batch : batches(script)) {
        ++n;
        if (QString(batch).remove(QLatin1String("\r\n")).trimmed().isEmpty()) continue;
        const QList<Outcome> outcomes = session.execute(batch);
        QTextStream out(stdout);
        for (const Outcome& o : outcomes) {
            print(o.diagnostics);
            if (o.set) {
                QStringList names;
                for (const auto& c : o.set->columns) names << c.name;
                out << names.join(QLatin1Char('\t')) << "\n";
                for (const auto& row : o.set->rows) {
                    QStringList cells;
                    for (const QVariant& v : row)
                        cells << (v.typeId() == QMetaType::QByteArray ? QString::fromLatin1("0x" + v.toByteArray().toHex().toUpper())
                                                                      : v.isValid() ? v.toString() : QStringLiteral("NULL"));
                    out << cells.join(QLatin1Char('\t')) << "\n";
                }
            }
            if (o.failed) {
                out.flush();
                session.rollback();
                err() << "kxsqladmin: batch " << n << " failed; nothing was changed\n";
                return 1;
            }
        }
    }
    session.commit();
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.isEmpty()) return usage();
    const QString command = args.takeFirst();
    try {
        if (command == QLatin1String("list")) {
            QTextStream out(stdout);
            for (const QString& s : ServerStore::list()) out << s << "\n";
            return 0;
        }
        if (command == QLatin1String("create") && !args.isEmpty()) {
            Version v = Version::V70;
            const auto at = args.indexOf(QLatin1String("--version"));
            if (at >= 0) {
                const QString value = args.value(at + 1);
                if (value == QLatin1String("6.50")) v = Version::V65;
                else if (value != QLatin1String("7.00")) return usage();
            }
            ServerStore::create(args[0], v, unixUser());
            return 0;
        }
        if (command == QLatin1String("forward") && (args.size() == 2 || args.size() == 4)) {
            // --servername: the driver is given SERVERNAME=<section> in place of SERVER.
            QString section;
            if (args.size() == 4) {
                if (args[2] != QLatin1String("--servername") || args[3].isEmpty()) return usage();
                section = args[3];
            }
            ServerStore::createForward(args[0], args[1], section);
            return 0;
        }
        if ((command == QLatin1String("dump") || command == QLatin1String("repair") || command == QLatin1String("drop")) &&
            args.size() == 2) {
            const auto info = ServerStore::find(args[0]);
            if (!info) {
                err() << "kxsqladmin: no server named " << args[0] << "\n";
                return 1;
            }
            if (command == QLatin1String("dump")) {
                const QByteArray text = Maintenance::dump(*info, args[1]);
                QFile out;
                if (!out.open(stdout, QIODevice::WriteOnly) || out.write(text) != text.size()) return 1;
                return 0;
            }
            if (command == QLatin1String("repair")) {
                QTextStream(stdout) << Maintenance::repair(*info, args[1]) << "\n";
                return 0;
            }
            Maintenance::drop(*info, args[1]);
            return 0;
        }
        if (command == QLatin1String("run") && args.size() >= 2) {
            QString login;
            const auto at = args.indexOf(QLatin1String("--login"));
            if (at >= 0) login = args.value(at + 1);
            const auto cs = args.indexOf(QLatin1String("--charset"));
            const CodePage page = cs >= 0 ? OdbcText::codePageNamed(args.value(cs + 1)) : CodePage::Utf8;
            return run(args[0], args[1], login, page);
        }
    } catch (const SqlError& e) {
        err() << "kxsqladmin: " << e.text() << "\n";
        return 1;
    }
    return usage();
}
