// kxsqlbench: a search through the object library over the stored
// procedures of a stand-in server, timed against ripgrep over the same
// texts written one file each and against sqlite3's LIKE on the database
// file.
//
// The database holds 2,000 procedures of about 3 KB each (CR LF lines of
// SELECT statements and comments); one in a hundred names the find text
// once, in mixed case, so that rg's count of files is the search's count of
// references. The program prints
//   (1) the search of the project (only procedures are in it): every
//       procedure listed, its text read from syscomments and scanned;
//   (2) the best of three runs of `rg -l -i -F` over the texts, whose count
//       of files must equal the references (exit 1 otherwise);
//   (3) the best of three runs of sqlite3 with LIKE over syscomments of the
//       database file, whose count must equal them too;
// with the search's processor time, the ratios of (1) to (2) and (3), and
// the peak resident memory. Without rg or sqlite3 it says so and leaves
// that line out.
//
// Usage: kxsqlbench [procedures]   (default 2000)

#include <BenchMeasure.h>
#include <TestPlatform.h>

#include <documents/Singletons.h>
#include <errors/ProblemLog.h>
#include <errors/Utility.h>
#include <projects/Project.h>
#include <projects/Projects.h>
#include <search/Search.h>
#include <search/SearchSpec.h>
#include <search/Searches.h>

#include <com/ClassFactory.h>
#include <support/DataString.h>
#include <ui/ModalBroker.h>
#include <zkhandler.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <chrono>
#include <cstdio>
#include <functional>
#include <random>

using namespace Qt::StringLiterals;

namespace {

using kxtestdrv::peakMegabytes;
using kxtestdrv::processorSeconds;

const QString kNeedle = u"needleword"_s;

struct Timing {
    double wall = 0;
    double cpu = 0;
};

Timing timed(const std::function<void()>& f)
{
    const double cpu = processorSeconds();
    const auto start = std::chrono::steady_clock::now();
    f();
    return {std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), processorSeconds() - cpu};
}

[[noreturn]] void fail(const QString& text)
{
    std::fprintf(stderr, "kxsqlbench: %s\n", qPrintable(text));
    std::exit(1);
}

QString binDir()
{
    return kxtestdrv::TestPlatform::libraryPath(u"kxsq7040"_s).section(u'/', 0, -2);
}

// Runs kxsqladmin; fails the run when it fails.
QByteArray admin(const QStringList& arguments)
{
    QProcess p;
    p.start(binDir() + u"/kxsqladmin"_s, arguments);
    if (!p.waitForFinished(-1) || p.exitCode() != 0)
        fail(u"kxsqladmin "_s + arguments.join(u' ') + u": "_s + QString::fromLocal8Bit(p.readAllStandardError()));
    return p.readAllStandardOutput();
}

// The procedures: their texts by name, and how many name the find text.
struct Procedures {
    std::vector<std::pair<QString, QString>> texts;
    int seeded = 0;
};

Procedures generate(int count)
{
    // No reserved word among them: they stand as column aliases.
    static const char* words[] = {"shipment", "client", "invoice", "total", "region", "amount", "record", "stamp"};
    std::mt19937 random(2026);
    Procedures out;
    for (int i = 1; i <= count; ++i) {
        const QString name = u"Proc"_s + QString::number(i).rightJustified(4, u'0');
        QString text = u"CREATE PROCEDURE "_s + name + u" @id int AS\r\n"_s;
        const bool seed = i % 100 == 50;
        int line = 0;
        const int seedLine = 20 + int(random() % 20);
        while (text.size() < 3000) {
            if (seed && line == seedLine) {
                QString needle;
                for (QChar c : kNeedle) needle += (random() % 2) ? c.toUpper() : c;
                text += u"-- the "_s + needle + u" of this step\r\n"_s;
            } else if (line % 3 == 0) {
                text += u"-- "_s + QString::fromLatin1(words[random() % 8]) + u' ' + QString::fromLatin1(words[random() % 8]) +
                        u" step "_s + QString::number(line) + u"\r\n"_s;
            } else {
                text += u"SELECT "_s + QString::number(random() % 1000) + u" AS "_s +
                        QString::fromLatin1(words[random() % 8]) + u" WHERE @id > "_s + QString::number(line) + u"\r\n"_s;
            }
            ++line;
        }
        text += u"RETURN 0"_s;
        out.seeded += seed ? 1 : 0;
        out.texts.emplace_back(name, text);
    }
    return out;
}

}  // namespace

int main(int argc, char** argv)
{
    const int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 2000;
    const QString rg = QStandardPaths::findExecutable(u"rg"_s);
    const QString sqlite = QStandardPaths::findExecutable(u"sqlite3"_s);
    if (rg.isEmpty()) std::fprintf(stderr, "kxsqlbench: ripgrep (rg) is missing, Debian package ripgrep: no rg line\n");
    if (sqlite.isEmpty()) std::fprintf(stderr, "kxsqlbench: sqlite3 is missing, Debian package sqlite3: no sqlite3 line\n");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);

    kxtestdrv::TestPlatform platform({u"zkcom10"_s, u"kxdrv40"_s, u"kxlib40"_s, u"kxsq7040"_s});
    if (!platform.missingComponents().isEmpty()) fail(u"not built: "_s + platform.missingComponents().join(u", "_s));
    qputenv("HOME", platform.root().toLocal8Bit());
    // The stand-in's servers and the ODBC driver list live with the platform.
    qputenv("KESTRIX_SQLSERVER", (platform.root() + u"/servers"_s).toLocal8Bit());
    qputenv("ODBCSYSINI", platform.root().toLocal8Bit());
    qputenv("ODBCINI", (platform.root() + u"/odbc.ini"_s).toLocal8Bit());
    {
        QFile ini(platform.root() + u"/odbcinst.ini"_s);
        if (!ini.open(QIODevice::WriteOnly)) fail(u"cannot write the ODBC driver list"_s);
        ini.write("[SQL Server]\nDriver=" + binDir().toLocal8Bit() + "/libkxsqlsrv.so\n");
        QFile odbc(platform.root() + u"/odbc.ini"_s);
        if (!odbc.open(QIODevice::WriteOnly)) fail(u"cannot write odbc.ini"_s);
    }
    admin({u"create"_s, u"Bench"_s, u"--version"_s, u"7.00"_s});
    const Procedures procedures = generate(count);
    const QString texts = platform.root() + u"/texts"_s;
    QDir().mkpath(texts);
    {
        QByteArray script = "CREATE DATABASE Shop\r\nGO\r\nUSE Shop\r\nGO\r\n";
        for (const auto& [name, text] : procedures.texts) {
            script += text.toUtf8() + "\r\nGO\r\n";
            QFile f(texts + u'/' + name + u".sql"_s);
            if (!f.open(QIODevice::WriteOnly)) fail(u"cannot write "_s + f.fileName());
            f.write(text.toUtf8());
        }
        QFile f(platform.root() + u"/bench.sql"_s);
        if (!f.open(QIODevice::WriteOnly)) fail(u"cannot write the script"_s);
        f.write(script);
        f.close();
        admin({u"run"_s, u"Bench"_s, f.fileName()});
    }

    ui::ModalBroker::Scoped answers([](const ui::ModalQuestion& q) { return ui::ModalAnswer{q.defaultResult, {}, 0}; });
    QDir(platform.dataStore()).mkpath(u"Searches"_s);
    auto workspace = com::createObject(u"kxlib.Workspace"_s);
    auto quiet = zkhandler::SuppressAlerts();
    const auto parameters = com::make<zkcom::DataString>();
    parameters->SetValue(u"Server"_s, u"Bench"_s, false);
    parameters->SetValue(u"TrustedConnection"_s, u"Yes"_s, false);
    parameters->SetValue(u"Login"_s, QString(), false);
    parameters->SetValue(u"Password"_s, QString(), true);
    parameters->SetValue(u"LoginTimeout"_s, u"15"_s, false);
    parameters->SetValue(u"Database"_s, u"Shop"_s, false);
    auto project = kxlib::WorkspaceProjects()->Add(u"MSSQL70"_s, u"Shop"_s);
    if (!project) fail(u"the interface MSSQL70 gives no project"_s);
    project->putParameters(parameters->Text());

    auto search = kxlib::Searches::Global()->AddSearch(u"Bench"_s);
    auto criteria = search->dispCriteria();
    criteria->putOperation(kxlib::kxOperationFind);
    criteria->putFindWhat(kNeedle);
    criteria->putMatchCase(false);
    criteria->putIncludeReadOnlyValues(true);
    const Timing find = timed([&] { search->Execute(com::Variant()); });
    const int32_t references = search->ReferenceCount();

    int status = 0;
    std::printf("procedures %d of about 3 KB, %d naming the term; objects %d, values %d, references %d, problems %d\n",
                count, procedures.seeded, search->ObjectCount(), search->PropertyCount(), references,
                kxlib::Utility::ProblemLog()->Count());
    std::printf("(1) search of the procedures         %8.3f s  processor %8.3f s\n", find.wall, find.cpu);
    if (references != procedures.seeded) {
        std::fprintf(stderr, "kxsqlbench: %d references, %d procedures name the term\n", references, procedures.seeded);
        status = 1;
    }
    const auto best = [](const QString& program, const QStringList& arguments, QByteArray& output) {
        double wall = 1e9;
        for (int i = 0; i < 3; ++i) {
            QProcess p;
            const Timing t = timed([&] {
                p.start(program, arguments);
                p.waitForFinished(-1);
            });
            wall = std::min(wall, t.wall);
            output = p.readAllStandardOutput();
        }
        return wall;
    };
    if (!rg.isEmpty()) {
        QByteArray out;
        const double wall = best(rg, {u"-l"_s, u"-i"_s, u"-F"_s, kNeedle, texts}, out);
        const int files = int(out.count('\n'));
        std::printf("(2) rg -l -i -F, best of 3            %8.3f s  files %d  ratio %8.1f\n", wall, files,
                    find.wall / wall);
        if (files != references) status = 1;
    }
    if (!sqlite.isEmpty()) {
        // The database file: the server's folder holds one file per database, named by its dbid.
        QString file;
        for (const QString& server : QDir(platform.root() + u"/servers"_s).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            for (const QString& f : QDir(platform.root() + u"/servers/"_s + server).entryList({u"*"_s}, QDir::Files))
                if (!f.startsWith(u"master"_s) && !f.endsWith(u".ini"_s)) file = platform.root() + u"/servers/"_s + server + u'/' + f;
        QByteArray out;
        const double wall = best(sqlite, {u"-readonly"_s, file,
                                          u"SELECT count(DISTINCT id) FROM syscomments WHERE text LIKE '%"_s + kNeedle +
                                              u"%'"_s},
                                 out);
        std::printf("(3) sqlite3 LIKE on the file, best of 3 %6.3f s  count %s  ratio %8.1f\n", wall,
                    out.trimmed().constData(), find.wall / wall);
        if (out.trimmed().toInt() != references) status = 1;
    }
    std::printf("peak resident memory                  %8.1f MB\n", peakMegabytes());

    search = nullptr;
    criteria = nullptr;
    project = nullptr;
    quiet = nullptr;
    workspace = nullptr;
    return status;
}
