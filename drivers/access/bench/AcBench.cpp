// kxac90bench: a search through the object library over generated Access
// databases, timed against sqlite3 dumping the same files, for each build
// of the Access driver in turn: the Access 2000 build (kxac9040 on MSAC90,
// Jet 4 files made through DAO 3.6 and Access 2000), then the Access 97
// build (kxac8040 on MSAC80, Jet 3 files made through DAO 3.5 and Access
// 97), each against its own peer run in the same process run.
//
// Data.mdb holds 500 tables of 10 fields each, every field with a caption,
// 250 relationships (each table of an even number to the next) and 200
// select queries; Forms.mdb holds 50 forms of 20 labels each. The find text
// is planted once in every caption and every query's SQL, in mixed case,
// and nowhere else, so the planted count is the count of references. Both
// files are made through the Access stand-in's own DAO and Access, as a
// user makes them.
//
// For each build the program prints the time of
//   (0) the forms' first read: a search over the forms alone, before (1),
//       Access started for them and every form read;
//   (1) the first search for the text over both projects (Access started
//       for the forms, every object read);
//   (2) the same search again: tables, queries and relationships carry
//       version stamps, so their values come from the caches; forms carry
//       their documents' stamps and come from the caches too, unless the
//       stamps changed;
//   (3) the best of three runs of `sqlite3 <file> .dump` over the files;
// each in processor time too, and the ratios (0)/(3), (1)/(3) and (2)/(3);
// at the end the peak resident memory. It exits 1 when, for a build, (0)
// or (1) takes more than kMostRatio times (3), and unless, for each build, (2)
// reads no value of a table, query or relationship again (the values it
// reads again are at most those of the forms, counted by a search over the
// forms alone before (1)) and each search's references equal the planted
// count. A kind of object whose
// wrapper is not in the driver's build is named as not available: its
// objects are listed but not read, so the counts cannot hold.
//
// Figures of an optimised (RelWithDebInfo) build, first find and forms'
// first read, each with its ratio to sqlite3 .dump of the same files:
//                   objects  first find        forms' first read
//   Access 2000     1,000    0.77 s  10.2x     0.39 s  5.1x
//                   2,000    1.54 s  11.1x     0.64 s  4.6x
//   Access 97       1,000    0.75 s  10.6x     0.53 s  7.6x
//                   2,000    1.52 s  11.0x     1.02 s  7.4x
// (before: 1.75 s, 23.7x and 1.77 s, 24.0x at 1,000; the Access 97 forms'
// first read 0.80 s, 10.8x, and 16.6x at 2,000).
//
// Usage: kxac90bench [tables [queries [forms]]]   (default 500 200 50)
// KXAC90BENCH_FOLDER=<folder> writes the databases there (a folder per
// build: kxac9040/, kxac8040/) and keeps them.

#include "BenchDriver.h"

#include <BenchMeasure.h>
#include <TestPlatform.h>

#include <documents/Singletons.h>
#include <errors/ProblemLog.h>
#include <errors/Utility.h>
#include <projects/Collections.h>
#include <projects/Project.h>
#include <projects/Projects.h>
#include <search/Search.h>
#include <search/SearchSpec.h>
#include <search/Searches.h>

#include <com/ClassFactory.h>
#include <com/LateBound.h>
#include <os/HostInstance.h>
#include <registry/Registry.h>
#include <support/DataString.h>
#include <support/GlobalUtility.h>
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
using com::Variant;

namespace {

using kxtestdrv::peakMegabytes;
using kxtestdrv::processorSeconds;

const QString kNeedle = u"needleword"_s;
constexpr int kFieldsPerTable = 10;
constexpr int kControlsPerForm = 20;
// The most a first read may take, as a multiple of sqlite3 dumping the files.
constexpr double kMostRatio = 20;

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
    std::fprintf(stderr, "kxac90bench: %s\n", qPrintable(text));
    std::exit(1);
}

com::ComPtr<com::IDispatch> obj(const Variant& v) { return com::ComPtr<com::IDispatch>(v.deref().dispatchVal()); }
com::ComPtr<com::IDispatch> member(com::IDispatch* o, const QString& name) { return obj(com::getProperty(o, name)); }
Variant i2(int v) { return Variant::i2(int16_t(v)); }

// The generated databases and how many values hold the find text.
class Writer {
public:
    // A few words with the find text once among them, in a mixed case.
    QString planted()
    {
        static const char* words[] = {"order", "invoice", "total", "amount", "date", "record", "line", "stock"};
        QString out;
        const int count = 2 + int(m_random() % 4);
        const int at = int(m_random() % unsigned(count));
        for (int i = 0; i < count; ++i) {
            if (!out.isEmpty()) out += u' ';
            if (i == at)
                for (QChar c : kNeedle) out += (m_random() % 2) ? c.toUpper() : c;
            else
                out += QString::fromLatin1(words[m_random() % std::size(words)]);
        }
        ++m_planted;
        return out;
    }
    int plantedCount() const { return m_planted; }

    static QString number(int i) { return QString::number(i).rightJustified(3, u'0'); }

    explicit Writer(const acbench::Driver& driver) : m_driver(driver) {}

    void data(com::IDispatch* workspace, const QString& path, int tables, int queries)
    {
        QFile::remove(path);
        const auto db = obj(com::call(workspace, u"CreateDatabase"_s, path, u";LANGID=0x0409;CP=1252;COUNTRY=0"_s,
                                      Variant::missing()));
        addProperty(db.get(), u"AccessVersion"_s, 10, m_driver.accessVersion);
        for (int t = 1; t <= tables; ++t) {
            const QString name = u"tblBench"_s + number(t);
            const auto def = obj(com::call(db.get(), u"CreateTableDef"_s, name));
            for (int f = 0; f < kFieldsPerTable; ++f) {
                const auto field = obj(com::call(def.get(), u"CreateField"_s, f ? u"Field"_s + QString::number(f) : u"ID"_s,
                                                 f ? 10 : 4, f ? 50 : 4));
                com::call(member(def.get(), u"Fields"_s).get(), u"Append"_s, Variant(field.get()));
            }
            com::call(member(db.get(), u"TableDefs"_s).get(), u"Append"_s, Variant(def.get()));
            const auto stored = obj(com::getProperty(member(db.get(), u"TableDefs"_s).get(), u"Item"_s, name));
            const auto fields = member(stored.get(), u"Fields"_s);
            for (int f = 0; f < kFieldsPerTable; ++f)
                addProperty(obj(com::getProperty(fields.get(), u"Item"_s, f)).get(), u"Caption"_s, 10, planted());
            if (t % 2 == 0) {
                // The relationship of the table before to this one.
                const auto r = obj(com::call(db.get(), u"CreateRelation"_s, u"relBench"_s + number(t / 2),
                                             u"tblBench"_s + number(t - 1), name, 0));
                const auto rf = obj(com::call(r.get(), u"CreateField"_s, u"ID"_s));
                com::putProperty(rf.get(), u"ForeignName"_s, u"ID"_s);
                com::call(member(r.get(), u"Fields"_s).get(), u"Append"_s, Variant(rf.get()));
                com::call(member(db.get(), u"Relations"_s).get(), u"Append"_s, Variant(r.get()));
            }
        }
        for (int q = 1; q <= queries; ++q) {
            const int t = 1 + (q - 1) % tables;
            com::call(db.get(), u"CreateQueryDef"_s, u"qryBench"_s + number(q),
                      u"SELECT ID, Field1 AS ["_s + planted() + u"] FROM tblBench"_s + number(t) + u';');
        }
        com::call(db.get(), u"Close"_s);
    }

    void forms(com::IDispatch* workspace, const QString& path, int forms)
    {
        QFile::remove(path);
        const auto db = obj(com::call(workspace, u"CreateDatabase"_s, path, u";LANGID=0x0409;CP=1252;COUNTRY=0"_s,
                                      Variant::missing()));
        addProperty(db.get(), u"AccessVersion"_s, 10, m_driver.accessVersion);
        com::call(db.get(), u"Close"_s);
        const QString program = kxtestdrv::TestPlatform::libraryPath(u"kxaccess"_s).section(u'/', 0, -2) + u'/'
                                + m_driver.program;
        const auto app = com::make<zkcom::GlobalUtility>()->CreateProcess(
            u"\""_s + program + u"\" \""_s + path + u"\" /nostartup"_s, path, QString(), QString(), 0, true, 10000);
        if (!app) fail(u"Access did not open "_s + path);
        const auto doCmd = member(app.get(), u"DoCmd"_s);
        for (int f = 1; f <= forms; ++f) {
            const auto form = obj(com::call(app.get(), u"CreateForm"_s));
            const QString made = com::getProperty(form.get(), u"Name"_s).bstrVal();
            for (int c = 0; c < kControlsPerForm; ++c) {
                const auto label = obj(com::call(app.get(), u"CreateControl"_s, made, i2(100), i2(0)));
                com::putProperty(label.get(), u"Name"_s, u"lblBench"_s + QString::number(c));
                com::putProperty(label.get(), u"Caption"_s, planted());
                com::putProperty(label.get(), u"Top"_s, i2(100 + c * 300));
            }
            com::call(doCmd.get(), u"Close"_s, i2(2), made, i2(1));
            com::call(doCmd.get(), u"Rename"_s, u"frmBench"_s + number(f), i2(2), made);
        }
        com::call(app.get(), u"Quit"_s, i2(1));
    }

private:
    static void addProperty(com::IDispatch* owner, const QString& name, int type, const Variant& value)
    {
        const auto p = obj(com::call(owner, u"CreateProperty"_s, name, type, value));
        com::call(member(owner, u"Properties"_s).get(), u"Append"_s, Variant(p.get()));
    }

    const acbench::Driver& m_driver;
    // The same seed for every build: both get the same databases.
    std::mt19937 m_random{2026};
    int m_planted = 0;
};

struct Totals {
    int32_t objects = 0;
    int32_t properties = 0;
    int32_t cached = 0;
    int32_t references = 0;
};

struct Sizes {
    int tables;
    int queries;
    int forms;
};

// One build's run: its databases made in `folder`, the searches over them
// and the dumps of its peer, printed; 0 when its counts hold, 1 else. The
// projects are removed again and no Access is left running.
int runBuild(const acbench::Driver& driver, const Sizes& sizes, const QString& folder, const QString& sqlite)
{
    const QByteArray nameText = driver.accessName.toUtf8();
    const char* name = nameText.constData();
    const int problemsBefore = kxlib::Utility::ProblemLog()->Count();
    const QByteArray title = driver.accessName.toUtf8() + " (" + driver.component.toUtf8() + " on "
                             + driver.interfaceName.toUtf8() + ")";
    const auto failBuild = [&](const QString& text) {
        std::fprintf(stderr, "kxac90bench: %s: %s\n", title.constData(), qPrintable(text));
        for (os::DWORD pid : os::runningHostInstances())
            if (auto instance = os::findHostInstance(pid)) instance->exit(0);
        return 1;
    };
    QDir().mkpath(folder);
    const QString dataFile = folder + u"/Data.mdb"_s;
    const QString formsFile = folder + u"/Forms.mdb"_s;
    Writer writer(driver);
    const Timing made = timed([&] {
        const auto engine = com::createObject(driver.engine);
        const auto ws = obj(com::call(engine.get(), u"CreateWorkspace"_s, u"bench"_s, u"Admin"_s, QString()));
        writer.data(ws.get(), dataFile, sizes.tables, sizes.queries);
        writer.forms(ws.get(), formsFile, sizes.forms);
    });
    if (!os::runningHostInstances().isEmpty()) return failBuild(u"Access runs on after the databases were made"_s);

    QString workgroup;
    reg::readString(driver.workgroupKey, u"SystemDB"_s, &workgroup);
    std::vector<com::ComPtr<kxlib::Project>> projects;
    auto addProject = [&](const QString& projectName, const QString& file) -> bool {
        const auto parameters = com::make<zkcom::DataString>();
        if (driver.collections == 10) parameters->SetValue(u"ProjectType"_s, u"Database"_s, false);
        parameters->SetValue(u"Database"_s, file, false);
        parameters->SetValue(u"Workgroup"_s, workgroup, false);
        parameters->SetValue(u"ExcludeQueryFields"_s, u"1"_s, false);
        parameters->SetValue(u"ExcludeLinkedTableFields"_s, u"1"_s, false);
        auto project = kxlib::WorkspaceProjects()->Add(driver.interfaceName, projectName);
        if (!project) return false;
        project->putParameters(parameters->Text());
        projects.push_back(project);
        return project->GetCollections()->Count() == driver.collections;
    };
    const QString prefix = u"Bench"_s + driver.interfaceName.right(2);

    auto search = kxlib::Searches::Global()->AddSearch(prefix);
    auto criteria = search->dispCriteria();
    criteria->putOperation(kxlib::kxOperationFind);
    criteria->putFindWhat(kNeedle);
    criteria->putMatchCase(false);
    criteria->putIncludeReadOnlyValues(true);
    auto run = [&] {
        search->Execute(com::Variant());
        return Totals{search->ObjectCount(), search->PropertyCount(), search->CachedPropertyCount(),
                      search->ReferenceCount()};
    };
    const auto removeProjects = [&] {
        search = nullptr;
        criteria = nullptr;
        for (const auto& p : projects) {
            const QString projectName = p->Name();
            p->Deactivate();
            kxlib::WorkspaceProjects()->Remove(com::Variant(projectName), false);
        }
        projects.clear();
    };

    // The forms alone first (untimed): the values a search reads of them
    // every time, since forms carry no version stamps.
    if (!addProject(prefix + u"Forms"_s, formsFile)) {
        removeProjects();
        return failBuild(u"no project on "_s + driver.interfaceName + u" with its collections"_s);
    }
    Totals formsAlone;
    const Timing formsTime = timed([&] { formsAlone = run(); });
    if (!addProject(prefix + u"Data"_s, dataFile)) {
        removeProjects();
        return failBuild(u"no project on "_s + driver.interfaceName + u" with its collections"_s);
    }
    if (!os::runningHostInstances().isEmpty()) {
        removeProjects();
        return failBuild(u"Access runs before the first search"_s);
    }

    Totals runs[2];
    Timing times[2];
    for (int i = 0; i < 2; ++i) times[i] = timed([&] { runs[i] = run(); });
    const int problems = kxlib::Utility::ProblemLog()->Count() - problemsBefore;
    for (int i = problemsBefore; i < kxlib::Utility::ProblemLog()->Count(); ++i)
        std::fprintf(stderr, "problem: %s\n",
                     qPrintable(kxlib::Utility::ProblemLog()->Item(com::Variant(i))->Description()));

    Timing dumpBest{1e9, 1e9};
    for (int i = 0; i < 3; ++i) {
        const Timing t = timed([&] {
            for (const QString& file : {dataFile, formsFile}) {
                QProcess process;
                process.start(sqlite, {file, u".dump"_s});
                process.waitForFinished(-1);
                process.readAllStandardOutput();
            }
        });
        dumpBest.wall = std::min(dumpBest.wall, t.wall);
        dumpBest.cpu = std::min(dumpBest.cpu, t.cpu);
    }

    std::printf("%s\n", title.constData());
    std::printf("databases made in %.1f s: %d tables of %d captioned fields, %d relationships, %d queries, "
                "%d forms of %d labels\n",
                made.wall, sizes.tables, kFieldsPerTable, sizes.tables / 2, sizes.queries, sizes.forms,
                kControlsPerForm);
    if (!driver.notAvailable.isEmpty())
        std::printf("not available in this build of the driver: %s (listed, not read)\n",
                    qPrintable(driver.notAvailable.join(u", "_s)));
    std::printf("objects %d, values %d, references %d (planted %d), problems %d\n", runs[0].objects,
                runs[0].properties, runs[0].references, writer.plantedCount(), problems);
    std::printf("(0) %-27s %8.3f s  processor %8.3f s  ratio to sqlite3 %8.2f  values read %d\n",
                "forms' first read", formsTime.wall, formsTime.cpu, formsTime.wall / dumpBest.wall,
                formsAlone.properties - formsAlone.cached);
    static const char* what[] = {"first find, Access started", "the same again"};
    for (int i = 0; i < 2; ++i)
        std::printf("(%d) %-27s %8.3f s  processor %8.3f s  ratio to sqlite3 %8.2f  values read %d, from caches %d\n",
                    i + 1, what[i], times[i].wall, times[i].cpu, times[i].wall / dumpBest.wall,
                    runs[i].properties - runs[i].cached, runs[i].cached);
    std::printf("(3) sqlite3 .dump of the files, best of 3 %8.3f s\n\n", dumpBest.wall);

    int status = 0;
    const struct {
        const char* what;
        double wall;
    } firstReads[] = {{"the forms' first read", formsTime.wall}, {"the first find", times[0].wall}};
    for (const auto& r : firstReads)
        if (r.wall > kMostRatio * dumpBest.wall) {
            std::fprintf(stderr, "kxac90bench: %s: %s took %.1f times sqlite3 .dump, more than %.0f\n", name, r.what,
                         r.wall / dumpBest.wall, kMostRatio);
            status = 1;
        }
    const int rescanned = runs[1].properties - runs[1].cached;
    const int formValues = formsAlone.properties - formsAlone.cached;
    if (rescanned > formValues) {
        std::fprintf(stderr, "kxac90bench: %s: the second find read %d values again, the forms hold %d\n", name,
                     rescanned, formValues);
        status = 1;
    }
    for (const Totals& r : runs)
        if (r.references != writer.plantedCount()) {
            std::fprintf(stderr, "kxac90bench: %s: a find gave %d references, %d are planted\n", name, r.references,
                         writer.plantedCount());
            status = 1;
        }
    if (!driver.notAvailable.isEmpty()) {
        std::fprintf(stderr, "kxac90bench: %s: the driver cannot read %s yet\n", name,
                     qPrintable(driver.notAvailable.join(u", "_s)));
        status = 1;
    }
    removeProjects();
    for (os::DWORD pid : os::runningHostInstances())
        if (auto instance = os::findHostInstance(pid)) instance->exit(0);
    return status;
}

}  // namespace

int main(int argc, char** argv)
{
    const Sizes sizes{argc > 1 ? std::max(2, std::atoi(argv[1])) : 500, argc > 2 ? std::max(0, std::atoi(argv[2])) : 200,
                      argc > 3 ? std::max(1, std::atoi(argv[3])) : 50};
    const QString sqlite = QStandardPaths::findExecutable(u"sqlite3"_s);
    if (sqlite.isEmpty()) {
        std::fprintf(stderr, "kxac90bench: needs sqlite3, Debian package sqlite3\n");
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);

    const acbench::Driver drivers[] = {acbench::access2000Driver(), acbench::access97Driver()};
    QStringList components{u"zkcom10"_s, u"kxplat_script"_s, u"kxdrv40"_s, u"kxlib40"_s, u"kxaccess"_s};
    for (const acbench::Driver& d : drivers) components << d.component;
    kxtestdrv::TestPlatform platform(components);
    if (!platform.missingComponents().isEmpty())
        fail(u"not built: "_s + platform.missingComponents().join(u", "_s));
    qputenv("HOME", platform.root().toLocal8Bit());
    ui::ModalBroker::Scoped answers([](const ui::ModalQuestion& q) { return ui::ModalAnswer{q.defaultResult, {}, 0}; });
    QDir(platform.dataStore()).mkpath(u"Searches"_s);
    auto workspace = com::createObject(u"kxlib.Workspace"_s);
    auto quiet = zkhandler::SuppressAlerts();

    const QString folder = qEnvironmentVariableIsEmpty("KXAC90BENCH_FOLDER")
                               ? platform.root() + u"/Bench"_s
                               : qEnvironmentVariable("KXAC90BENCH_FOLDER");
    int status = 0;
    for (const acbench::Driver& d : drivers)
        status |= runBuild(d, sizes, folder + u'/' + d.component, sqlite);
    std::printf("peak resident memory %8.1f MB\n", peakMegabytes());

    quiet = nullptr;
    workspace = nullptr;
    return status;
}
