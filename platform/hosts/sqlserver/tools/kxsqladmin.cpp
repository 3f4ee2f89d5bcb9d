// kxsqladmin: makes stand-in servers and runs scripts against them.
//   kxsqladmin create <server> [--version 7.00|6.50]
//   kxsqladmin forward <server> <ODBC driver> [--servername <section>]
//   kxsqladmin list
//   kxsqladmin run <server> <file.sql> [--login <name>] [--charset cp1252] [--stop-on-error]
//                                                              (password from KXSQL_PASSWORD)
//   kxsqladmin dump <server> <database>
//   kxsqladmin repair <server> <database>
//   kxsqladmin drop <server> <database>
// `run` loads a script as the era's command-line tool did: it splits it at
// lines that hold GO and white space only (any case; spaces, tabs, CR) and
// runs the batches in turn, each as a transaction of its own. A batch that the stand-in does
// not implement, or that fails, is reported on standard error with its number,
// its line and its first line, and the run goes on; with --stop-on-error the
// whole script is one transaction that the first such batch stops and undoes.
// The run ends with a summary on standard error (how many batches ran, were
// not implemented, failed); the exit code is 0 only when every batch ran.
// Results and messages of the batches go to standard output. A script with a
// byte-order mark is UTF-16 or UTF-8 as the mark says; otherwise UTF-8 unless
// --charset says cp1252. One that is not valid in its encoding is refused,
// naming the byte (and for UTF-8 its line and the --charset option), before
// anything runs. A batch that fails after a USE is followed by a line saying
// in which database the batches after it run.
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
             "       kxsqladmin run <server> <file.sql> [--login <name>] [--charset cp1252] [--stop-on-error]\n"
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

// One batch of a script: its text, as the file has it, and the line of the
// script where it begins.
struct Batch {
    QString text;
    int line = 1;
};

// Splits a script at the lines that hold GO and white space only (any case;
// spaces, tabs and a CR around it, as in `GO\t\t`); the lines of a batch keep
// their own line ends (CR LF or LF), so that stored texts are what the file
// holds.
QList<Batch> batches(const QString& script)
{
    QList<Batch> out{Batch{}};
    int line = 1;
    for (qsizetype from = 0; from < script.size(); ++line) {
        const qsizetype lf = script.indexOf(QLatin1Char('\n'), from);
        const qsizetype end = lf < 0 ? script.size() : lf + 1;
        const QString whole = script.mid(from, end - from);
        from = end;
        if (whole.trimmed().compare(QLatin1String("GO"), Qt::CaseInsensitive) == 0) {
            out << Batch{QString(), line + 1};
            continue;
        }
        out.last().text += whole;
    }
    return out;
}

// The script's text: UTF-16 (either byte order) or UTF-8 when it opens with
// a byte-order mark, whatever --charset says; otherwise in `page`. A text
// that is not valid in its encoding is refused, naming the byte; a UTF-8 one
// also with its line and the option that reads the file as Windows-1252.
QString scriptText(const QString& file, const QByteArray& bytes, CodePage page)
{
    const auto at = [&](qsizetype i) { return static_cast<unsigned char>(bytes[i]); };
    if (bytes.size() >= 2 && ((at(0) == 0xFF && at(1) == 0xFE) || (at(0) == 0xFE && at(1) == 0xFF))) {
        const bool little = at(0) == 0xFF;
        QString out;
        out.reserve((bytes.size() - 2) / 2);
        for (qsizetype i = 2; i < bytes.size(); i += 2) {
            const auto bad = [&](qsizetype offset) {
                return SqlError(0, QStringLiteral("22018"),
                                QStringLiteral("The script is not valid UTF-16 at byte offset %1.").arg(offset), false);
            };
            if (i + 1 >= bytes.size()) throw bad(i);
            const char16_t u = little ? char16_t(at(i) | at(i + 1) << 8) : char16_t(at(i) << 8 | at(i + 1));
            if (QChar::isHighSurrogate(u)) {
                if (i + 3 >= bytes.size()) throw bad(i);
                const char16_t low = little ? char16_t(at(i + 2) | at(i + 3) << 8) : char16_t(at(i + 2) << 8 | at(i + 3));
                if (!QChar::isLowSurrogate(low)) throw bad(i);
                out += QChar(u);
                out += QChar(low);
                i += 2;
                continue;
            }
            if (QChar::isLowSurrogate(u)) throw bad(i);
            out += QChar(u);
        }
        return out;
    }
    const bool marked = bytes.startsWith("\xEF\xBB\xBF");
    if (page == CodePage::Windows1252 && !marked) return OdbcText::decode(bytes, page);
    const qsizetype bad = OdbcText::invalidUtf8(bytes);
    if (bad >= 0)
        throw SqlError(0, QStringLiteral("22018"),
                       QStringLiteral("%1, line %2: not valid UTF-8 at byte offset %3 (0x%4); a script in Windows-1252 "
                                      "is read with --charset cp1252.")
                           .arg(file)
                           .arg(bytes.left(bad).count('\n') + 1)
                           .arg(bad)
                           .arg(static_cast<unsigned char>(bytes[bad]), 2, 16, QLatin1Char('0')),
                       false);
    return QString::fromUtf8(marked ? bytes.mid(3) : bytes);
}

void print(const QList<Diagnostic>& diags)
{
    QTextStream out(stdout);
    for (const Diagnostic& d : diags)
        out << (d.isInfo() ? "" : "Msg ") << (d.isInfo() ? QString() : QString::number(d.native) + QLatin1String(": ")) << d.text
            << "\n";
}

// The first line of a batch's statement, leading blanks and comments
// skipped, for the reports.
QString firstLine(const QString& batch)
{
    qsizetype i = 0;
    while (i < batch.size()) {
        if (batch.at(i).isSpace()) {
            ++i;
        } else if (batch.mid(i, 2) == QLatin1String("--")) {
            const qsizetype lf = batch.indexOf(QLatin1Char('\n'), i);
            i = lf < 0 ? batch.size() : lf + 1;
        } else if (batch.mid(i, 2) == QLatin1String("/*")) {
            const qsizetype end = batch.indexOf(QLatin1String("*/"), i + 2);
            if (end < 0) break;  // an open comment: the batch's first line says more
            i = end + 2;
        } else {
            break;
        }
    }
    if (i >= batch.size()) i = 0;
    const qsizetype lf = batch.indexOf(QLatin1Char('\n'), i);
    const QString t = batch.mid(i, lf < 0 ? -1 : lf - i).trimmed();
    return t.size() > 120 ? t.left(120) + QStringLiteral("…") : t;
}

// Whether a batch holds a USE statement: a line that opens with the word.
bool usesDatabase(const QString& batch)
{
    static const QRegularExpression use(QStringLiteral("^[ \\t]*use\\b"),
                                        QRegularExpression::CaseInsensitiveOption | QRegularExpression::MultilineOption);
    return use.match(batch).hasMatch();
}

int run(const QString& server, const QString& file, const QString& login, CodePage page, bool stopOnError)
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
    const QString script = scriptText(file, f.readAll(), page);
    const bool trusted = login.isEmpty();
    Session session(*info, trusted ? unixUser() : login, QString::fromUtf8(qgetenv("KXSQL_PASSWORD")), trusted, QString());
    // Each batch is a transaction of its own (a batch that fails leaves
    // nothing); with --stop-on-error the whole script is one.
    session.setAutocommit(false);
    const QList<Batch> all = batches(script);
    int total = 0;
    for (const Batch& b : all)
        if (!QString(b.text).remove(QLatin1Char('\r')).remove(QLatin1Char('\n')).trimmed().isEmpty()) ++total;
    int n = 0, ran = 0, missing = 0, failed = 0;
    const auto summary = [&](bool stopped) {
        err() << "kxsqladmin: " << total << (total == 1 ? " batch" : " batches");
        if (stopped) err() << ", stopped at batch " << n << ", nothing was changed";
        err() << ": " << ran << " ran, " << missing << " not implemented, " << failed << " failed\n";
        err().flush();
    };
    for (const Batch& batch : all) {
        if (QString(batch.text).remove(QLatin1Char('\r')).remove(QLatin1Char('\n')).trimmed().isEmpty()) continue;
        ++n;
        const QList<Outcome> outcomes = session.execute(batch.text);
        QTextStream out(stdout);
        const Outcome* failure = nullptr;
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
            if (o.failed) failure = &o;
        }
        out.flush();
        if (!failure) {
            ++ran;
            if (!stopOnError) session.commit();
            continue;
        }
        const bool notImplemented = !failure->diagnostics.isEmpty() && failure->diagnostics.last().state == QLatin1String("HYC00");
        ++(notImplemented ? missing : failed);
        err() << "kxsqladmin: batch " << n << " (line " << batch.line << ") " << (notImplemented ? "not implemented" : "failed")
              << ": " << firstLine(batch.text);
        if (!notImplemented && !failure->diagnostics.isEmpty())
            err() << " [Msg " << failure->diagnostics.last().native << ": " << failure->diagnostics.last().text << "]";
        err() << "\n";
        session.rollback();
        if (stopOnError) {
            summary(true);
            return 1;
        }
        // A USE in a batch that failed may not have changed the database:
        // say where the rest of the script goes.
        if (usesDatabase(batch.text))
            err() << "kxsqladmin: the batches that follow run in database '" << session.databaseName() << "'\n";
    }
    session.commit();
    summary(false);
    return missing + failed ? 1 : 0;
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
            return run(args[0], args[1], login, page, args.contains(QLatin1String("--stop-on-error")));
        }
    } catch (const SqlError& e) {
        err() << "kxsqladmin: " << e.text() << "\n";
        return 1;
    }
    return usage();
}
