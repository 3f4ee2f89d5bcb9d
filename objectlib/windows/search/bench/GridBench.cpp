// kxgridbench: the search window's results grid, which holds no copy of the
// results, against a Qt table over a model that holds them all.
//
// A search's result list gets 100,000 references (10 collections of 10,000
// objects, one 40-character value each). The program prints
//   (1) the time from choosing the Results tab to the end of the grid's
//       first paint;
//   (2) the same for a list of 100 references;
//   (3) the memory the window adds (resident, after its first paint);
//   (4) the rows the grid read for that paint (exit 1 above 3x the rows
//       shown);
// beside its peer, the 500,000 texts in a QStandardItemModel under a
// QTableView (fill and first paint, and the memory they add), with the
// ratios (1)/(2) (target 1.5) and (1)/peer (target 0.1) and the memory
// target (20 MB). Then a find over 100,000 objects of the test driver with
// the window as the progress sink against none (target 1.25).
//
// Usage: kxgridbench [objects per collection of the find]   (default 10000)

#include <search/bench/BenchSession.h>
#include <basics/WorkspaceServices.h>
#include <TestFixture.h>
#include <TestPlatform.h>

#include <Object.h>
#include <documents/Singletons.h>
#include <errors/ProblemLog.h>
#include <errors/Utility.h>
#include <interfaces/Interfaces.h>
#include <interfaces/SchemaInterfaces.h>
#include <problems/SolutionHost.h>
#include <projects/Collections.h>
#include <projects/ObjectCache.h>
#include <projects/Project.h>
#include <projects/ProjectHost.h>
#include <projects/Projects.h>
#include <basics/StatusIndicator.h>
#include <search/References.h>
#include <search/Search.h>
#include <search/SearchSpec.h>
#include <search/Searches.h>
#include <ui/UnboundGrid.h>
#include <windows/search/frmSearch.h>
#include <workspace/GlobalObject.h>

#include <support/Dictionary.h>
#include <ui/ModalBroker.h>
#include <zkhandler.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QStandardItemModel>
#include <ui/TabControl.h>
#include <QTableView>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

double seconds(const std::function<void()>& f)
{
    const auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The processor time this thread spends in f: the find runs on this thread
// alone, and its figure does not move with the load of the machine.
double cpuSeconds(const std::function<void()>& f)
{
    const auto now = [] {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
    };
    const double start = now();
    f();
    return now() - start;
}

// Resident memory now, in megabytes.
double residentMegabytes()
{
    QFile statm(u"/proc/self/statm"_s);
    if (!statm.open(QIODevice::ReadOnly)) return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toDouble() * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0) : 0;
}

QString value40(int i) { return (u"value %1 of the bench "_s.arg(i, 8, 10, QLatin1Char('0')) + QString(40, u'x')).left(40); }

// Fills a search's result list with `count` references through References.Add's
// C++ form: 10 collections, count / 10 objects each, one value each.
void fill(kxlib::Search* search, int count)
{
    auto refs = search->GetReferences();
    com::ComPtr<zkcom::IDictionary> dict =
        kxlib::Utility::SingletonInstance(kxlib::Utility::Singleton::ValueDictionary).as<zkcom::IDictionary>();
    std::vector<int32_t> held;
    auto id = [&](const QString& text) {
        held.push_back(dict->AddReference(text));
        return held.back();
    };
    const int32_t project = id(u"Bench"_s), iface = id(u"kxtest"_s), cls = id(u"TestObject"_s),
                  property = id(u"StringValue"_s);
    int32_t collections[10];
    for (int c = 0; c < 10; ++c) collections[c] = id(u"Coll"_s + QString::number(c));
    for (int i = 0; i < count; ++i) {
        const kxlib::SiteLevel levels[] = {
            {0, 0, 0, project, kxlib::kxSegTypeNamed},
            {iface, cls, collections[i % 10], id(u"obj"_s + QString::number(i / 10)), kxlib::kxSegTypeNamed},
            {0, 0, property, 0, kxlib::kxSegTypeUnindexed},
        };
        const QString v = value40(i);
        refs->AddHit(levels, 2, 0, com::Variant(v + QString(v.size(), u' ')), com::Variant::null(), true);
    }
    for (int32_t i : held) dict->RemoveReference(i);
}

kxlib::frmSearch* windowOf()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* window = qobject_cast<kxlib::frmSearch*>(w); window && window->isVisible()) return window;
    return nullptr;
}

struct GridFigures {
    double seconds = 0;
    double megabytes = 0;
    int64_t rowsRead = 0;
    int rowsShown = 0;
};

// Opens the search's window, chooses the Results tab and paints the grid once.
GridFigures showResults(kxlib::Search* search)
{
    const double before = residentMegabytes();
    search->Interact(0);
    kxlib::frmSearch* window = windowOf();
    if (!window) {
        std::fprintf(stderr, "kxgridbench: no search window\n");
        std::exit(1);
    }
    window->resize(900, 600);
    QCoreApplication::processEvents();
    window->tabs()->setTabEnabled(1, true);
    GridFigures f;
    const int64_t readBefore = window->grid()->RowsRead();
    f.seconds = seconds([&] {
        window->TabClick(2);
        window->grid()->viewport()->repaint();
    });
    f.rowsRead = window->grid()->RowsRead() - readBefore;
    f.rowsShown = window->grid()->VisibleRows();
    f.megabytes = residentMegabytes() - before;
    return f;
}

}  // namespace

int main(int argc, char** argv)
{
    const int perCollection = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10000;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    kxbench::BenchSession session(u"kxgridbench"_s);
    kxtestdrv::TestPlatform& platform = session.platform;
    using kxlib::Utility::Singleton;
    QDir(platform.dataStore()).mkpath(u"Searches"_s);
    kxlib::Utility::CreateSingleton(Singleton::Searches);
    kxlib::ValueDictionary();

    // (1)-(4): the grid.
    auto big = kxlib::Searches::Global()->AddSearch(u"Big"_s);
    fill(big.get(), 100000);
    auto small = kxlib::Searches::Global()->AddSearch(u"Small"_s);
    fill(small.get(), 100);
    const GridFigures smallFigures = showResults(small.get());
    small->Unload(kxlib::kxUnloadSaveNo);
    const GridFigures bigFigures = showResults(big.get());

    // The peer: every text in a model, under a table.
    const double peerBefore = residentMegabytes();
    double peerSeconds = 0;
    auto* model = new QStandardItemModel(100000, 5);
    QTableView* view = nullptr;
    peerSeconds = seconds([&] {
        for (int r = 0; r < 100000; ++r) {
            const QString v = value40(r);
            model->setItem(r, 0, new QStandardItem(u"Bench.Coll%1(\"obj%2\")"_s.arg(r % 10).arg(r / 10)));
            model->setItem(r, 1, new QStandardItem(u"StringValue"_s));
            model->setItem(r, 2, new QStandardItem(v));
            model->setItem(r, 3, new QStandardItem(QString()));
            model->setItem(r, 4, new QStandardItem(u"Unmodified"_s));
        }
        view = new QTableView;
        view->setModel(model);
        view->resize(900, 500);
        view->show();
        view->viewport()->repaint();
    });
    const double peerMegabytes = residentMegabytes() - peerBefore;
    delete view;
    delete model;

    std::printf("(1) results tab to first paint, 100,000 references %9.4f s (grid read %lld rows, %d shown)\n",
                bigFigures.seconds, (long long)bigFigures.rowsRead, bigFigures.rowsShown);
    std::printf("(2) the same, 100 references                       %9.4f s\n", smallFigures.seconds);
    std::printf("(3) memory the window adds                         %9.1f MB (target 20)\n", bigFigures.megabytes);
    std::printf("(4) rows read for the first paint                  %9lld (limit %d)\n", (long long)bigFigures.rowsRead,
                3 * bigFigures.rowsShown);
    std::printf("    peer: 500,000 texts in a QStandardItemModel under a QTableView, fill and first paint %9.4f s, "
                "%.1f MB\n",
                peerSeconds, peerMegabytes);
    std::printf("    ratio (1)/(2) %7.2f (target 1.5)   ratio (1)/peer %7.4f (target 0.1)\n",
                bigFigures.seconds / std::max(1e-9, smallFigures.seconds), bigFigures.seconds / std::max(1e-9, peerSeconds));
    int status = 0;
    if (bigFigures.rowsRead > 3 * bigFigures.rowsShown) {
        std::fprintf(stderr, "kxgridbench: the grid read %lld rows to show %d\n", (long long)bigFigures.rowsRead,
                     bigFigures.rowsShown);
        status = 1;
    }
    big->Unload(kxlib::kxUnloadSaveNo);

    // The find with the window as its progress sink against none.
    auto kxtest = session.testInterface({u"StringValue"_s});
    auto interfaces = kxlib::SolutionHost::Interfaces().as<kxlib::_InterfacesCollection>();
    auto project = session.textProject(10, perCollection, [](int, int o) { return value40(o); });
    auto find = kxlib::Searches::Global()->AddSearch(u"Find"_s);
    find->GetCriteria()->putFindWhat(u"needle"_s);
    find->Interact(0);
    kxlib::frmSearch* window = windowOf();
    auto idle = kxlib::make<kxlib::IStatusIndicator>();
    double none = 1e9, withWindow = 1e9, withIdle = 1e9;
    // Each run scans every object afresh (the caches are refreshed before it);
    // the least of five runs of each, on a machine other work shares.
    for (int i = 0; i < 5; ++i) {
        project->RefreshCache();
        none = std::min(none, cpuSeconds([&] { find->ExecuteWith(nullptr); }));
        project->RefreshCache();
        withWindow = std::min(withWindow, cpuSeconds([&] { find->ExecuteWith(window->statusIndicator()); }));
        project->RefreshCache();
        withIdle = std::min(withIdle, cpuSeconds([&] { find->ExecuteWith(idle.get()); }));
    }
    std::printf("(5) find over %d objects (processor time): no sink %8.3f s, the window as sink %8.3f s, ratio %5.2f (target 1.25)\n",
                10 * perCollection, none, withWindow, withWindow / none);
    std::printf("    a sink that shows nothing %8.3f s, ratio %5.2f\n", withIdle, withIdle / none);
    find->Unload(kxlib::kxUnloadSaveNo);
    find = nullptr;
    big = nullptr;
    small = nullptr;
    if (auto searches = kxlib::Searches::Global()) searches->TearDown();
    project = nullptr;
    if (auto projects = kxlib::WorkspaceProjects()) projects->TearDown();
    kxlib::Utility::ReleaseSingleton(Singleton::Projects);
    if (auto* documents = dynamic_cast<kxlib::Interfaces*>(interfaces.get())) documents->TearDown();
    kxtest = nullptr;
    interfaces = nullptr;
    return status;
}
