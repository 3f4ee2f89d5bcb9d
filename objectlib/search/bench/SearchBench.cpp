// kxsearchbench: a find over 100,000 objects of the test driver, timed
// against ripgrep over the same values.
//
// The test driver serves 10 collections of 10,000 objects, each with five
// single-line texts (about 1% of them hold the find text in mixed case).
// The program prints the time of
//   (1) a full search (find, any part, case-blind), which scans every object;
//   (2) the same search again, which must take every object from its cache
//       (exit 1 otherwise);
//   (3) the best of three runs of `rg -c -i -F` over the same values dumped
//       one per line, whose count must equal the number of references;
// each of (1), (2) and of the save and load also in processor time (a
// steadier figure than the wall clock on a busy machine);
// the ratios (1)/(3) and (2)/(3) with their targets (10 and 1.5), and the
// peak resident memory (target: below 500 MB).
//
// Usage: kxsearchbench [objects per collection]   (default 10000)
// KXSEARCHBENCH_REPEAT=n repeats the second search n more times, untimed,
// so that a profiler sees mostly the search over cached values.

#include "BenchSession.h"

#include <BenchMeasure.h>
#include <TestFixture.h>
#include <TestPlatform.h>

#include <Object.h>
#include <errors/ProblemLog.h>
#include <interfaces/Interfaces.h>
#include <interfaces/SchemaInterfaces.h>
#include <problems/SolutionHost.h>
#include <projects/Collection.h>
#include <projects/Collections.h>
#include <projects/Objects.h>
#include <projects/Project.h>
#include <projects/ProjectHost.h>
#include <basics/WorkspaceServices.h>
#include <projects/Projects.h>
#include <search/BooleanMatcher.h>
#include <search/NumericMatcher.h>
#include <search/ObjectSearch.h>
#include <projects/Object.h>
#include <search/References.h>
#include <search/SearchRun.h>
#include <search/SearchSpec.h>
#include <search/StringMatcher.h>
#include <workspace/GlobalObject.h>
#include <documents/Singletons.h>
#include <errors/Utility.h>

// With the search document in the build, the searches run through it (and
// its file is timed); without it, through the per-object step directly.
#if __has_include(<search/Search.h>)
#include <search/Search.h>
#include <search/Searches.h>
#define KXSEARCHBENCH_DOCUMENT 1
#endif

#include <com/NoDispatch.h>
#include <ui/ModalBroker.h>
#include <zkhandler.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTextStream>

#include <chrono>
#include <cstdio>
#include <random>

using namespace Qt::StringLiterals;
namespace fx = kxtestdrv::fixture;
using kxtestdrv::peakMegabytes;
using kxtestdrv::processorSeconds;

namespace {

const QString kNeedle = u"needleword"_s;
constexpr int kCollections = 10;

// The processor time of the last call of seconds(): on a busy machine a
// steadier figure than the wall clock.
double lastProcessorSeconds = 0;

double seconds(const std::function<void()>& f)
{
    const double cpu = processorSeconds();
    const auto start = std::chrono::steady_clock::now();
    f();
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    lastProcessorSeconds = processorSeconds() - cpu;
    return wall;
}

[[noreturn]] void fail(const QString& text)
{
    std::fprintf(stderr, "kxsearchbench: %s\n", qPrintable(text));
    std::exit(1);
}

// Seeded texts: a few words, and in about 1% of them the find text in a
// mixed case.
class Texts {
public:
    QString next()
    {
        static const char* words[] = {"order", "customer", "invoice", "total", "caption", "label", "record",
                                      "field", "amount", "date", "select", "from", "where", "needle", "word"};
        QString text;
        const int count = 3 + int(m_random() % 6);
        const bool seeded = m_random() % 100 == 0;
        const int at = seeded ? int(m_random() % unsigned(count)) : -1;
        for (int i = 0; i < count; ++i) {
            if (!text.isEmpty()) text += u' ';
            if (i == at) {
                for (QChar c : kNeedle) text += (m_random() % 2) ? c.toUpper() : c;
            } else {
                text += QString::fromLatin1(words[m_random() % std::size(words)]);
            }
        }
        return text;
    }

private:
    std::mt19937 m_random{2026};
};

struct Totals {
    int64_t objects = 0;
    int64_t properties = 0;
    int64_t cached = 0;
    int32_t references = 0;
};

#ifdef KXSEARCHBENCH_DOCUMENT

// The least wall time of three runs; the least processor time of them in
// lastProcessorSeconds.
double bestOf3(const std::function<void()>& f, const std::function<void()>& prepare = {})
{
    double best = 1e9, bestCpu = 1e9;
    for (int i = 0; i < 3; ++i) {
        if (prepare) prepare();
        best = std::min(best, seconds(f));
        bestCpu = std::min(bestCpu, lastProcessorSeconds);
    }
    lastProcessorSeconds = bestCpu;
    return best;
}

// The searches through the search document: its run, and its file.
class DocumentRunner {
public:
    explicit DocumentRunner(com::ComPtr<kxlib::Search> search) : m_search(std::move(search))
    {
        auto criteria = m_search->dispCriteria();
        criteria->putOperation(kxlib::kxOperationFind);
        criteria->putFindWhat(kNeedle);
        criteria->putMatchCase(false);
        criteria->putIncludeReadOnlyValues(true);
    }
    Totals find()
    {
        m_search->Execute(com::Variant());
        return {m_search->ObjectCount(), m_search->PropertyCount(), m_search->CachedPropertyCount(),
                m_search->ReferenceCount()};
    }
    // Saves a search of one reference per object (each object's
    // StringValue), unloads and loads it; both times against a plain copy of
    // its file.
    int saveAndLoad(const QString& folder)
    {
        auto criteria = m_search->dispCriteria();
        criteria->putOperation(kxlib::kxOperationEnumerate);
        criteria->putPropertyFilter(u"{*.*.StringValue}"_s);
        m_search->Execute(com::Variant());
        const int32_t references = m_search->ReferenceCount();
        const double save = bestOf3([&] { m_search->Save(); }, [&] { m_search->putIsDirty(true); });
        const double saveCpu = lastProcessorSeconds;
        const QString path = m_search->Path();
        const QString copyPath = folder + u"/copy.kxs"_s;
        const double copy = bestOf3([&] { QFile::copy(path, copyPath); }, [&] { QFile::remove(copyPath); });
        int32_t loaded = 0;
        const double load = bestOf3([&] { loaded = m_search->GetReferences()->Count(); },
                                    [&] { m_search->Unload(kxlib::kxUnloadSaveNo); });
        const double loadCpu = lastProcessorSeconds;
        std::printf("(4) save %d references %9.3f s   ratio to a copy %7.2f (target 5), file %lld bytes\n", references,
                    save, save / copy, (long long)QFileInfo(path).size());
        std::printf("(5) load them again       %9.3f s   ratio to a copy %7.2f (target 5), copy %.3f s\n", load,
                    load / copy, copy);
        std::printf("(4) save, processor time  %9.3f s\n", saveCpu);
        std::printf("(5) load, processor time  %9.3f s\n", loadCpu);
        if (loaded != references) {
            std::fprintf(stderr, "kxsearchbench: saved %d references, loaded %d\n", references, loaded);
            return 1;
        }
        return 0;
    }
    void tearDown()
    {
        m_search = nullptr;
        if (auto searches = kxlib::Searches::Global()) searches->TearDown();
        kxlib::Utility::ReleaseSingleton(kxlib::Utility::Singleton::Searches);
    }

private:
    com::ComPtr<kxlib::Search> m_search;
};

#else

// The search the per-object step reports to.
class BenchRun : public com::Object, public com::NoDispatch<com::IDispatch>, public kxlib::ISearchRun {
public:
    kxlib::References* RunReferences() override { return references.get(); }
    kxlib::SearchSpec* RunCriteria() override { return criteria.get(); }
    com::ComPtr<kxlib::References> references;
    com::ComPtr<kxlib::SearchSpec> criteria;

protected:
    void* queryInterface(const com::IID& iid) override
    {
        if (iid == kxlib::ISearchRun::iid()) return static_cast<kxlib::ISearchRun*>(this);
        if (iid == com::IDispatch::iid()) return static_cast<com::IDispatch*>(this);
        return Object::queryInterface(iid);
    }
};

// The per-object step over every object, with a result list and criteria of
// its own (the search document is not in this build).
class StepRunner {
public:
    explicit StepRunner(kxlib::Project* project) : m_project(project)
    {
        kxlib::ValueDictionary();
        m_run = com::make<BenchRun>();
        m_run->references = kxlib::make<kxlib::References>();
        m_run->references->Initialize(nullptr);
        m_run->criteria = kxlib::make<kxlib::SearchSpec>();
        m_run->criteria->putOperation(kxlib::kxOperationFind);
        m_run->criteria->putFindWhat(kNeedle);
        m_run->criteria->putMatchCase(false);
        m_built = m_run->criteria->BuildStringMatcher();
        m_numbers = kxlib::make<kxlib::NumericMatcher>();
        m_numbers->Initialize(false);
        m_numbers->AddSpecification(kNeedle, QString());
        m_booleans = kxlib::make<kxlib::BooleanMatcher>();
        m_booleans->Initialize(false);
        m_booleans->AddSpecification(kNeedle, QString());
    }
    Totals find()
    {
        Totals totals;
        m_run->references->Clear();
        auto* strings = dynamic_cast<kxlib::StringMatcher*>(m_built.get());
        auto list = m_project->GetCollections();
        for (int32_t c = 0; c < list->Count(); ++c) {
            auto objects = list->Item(com::Variant(int(c)))->GetObjects();
            for (int32_t o = 0; o < objects->Count(); ++o) {
                int32_t count = 0, cached = 0;
                kxlib::SearchObject(objects->Item(com::Variant(int(o))).get(), m_run.get(), nullptr, strings,
                                    m_numbers.get(), m_booleans.get(), true, count, cached);
                totals.properties += count;
                totals.cached += cached;
                ++totals.objects;
            }
        }
        totals.references = m_run->references->Count();
        return totals;
    }
    int saveAndLoad(const QString&)
    {
        std::printf("(4), (5) save and load: the search document is not in this build\n");
        return 0;
    }
    void tearDown() { m_run = nullptr; }

private:
    kxlib::Project* m_project;
    com::ComPtr<BenchRun> m_run;
    com::ComPtr<kxlib::_StringMatcher> m_built;
    com::ComPtr<kxlib::NumericMatcher> m_numbers;
    com::ComPtr<kxlib::BooleanMatcher> m_booleans;
};

#endif

}  // namespace

int main(int argc, char** argv)
{
    const int perCollection = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10000;
    const QString rg = QStandardPaths::findExecutable(u"rg"_s);
    if (rg.isEmpty()) {
        std::fprintf(stderr, "kxsearchbench: needs ripgrep (rg), Debian package ripgrep\n");
        return 2;
    }

    kxbench::BenchSession session(u"kxsearchbench"_s);
    kxtestdrv::TestPlatform& platform = session.platform;
    using kxlib::Utility::Singleton;

    // The interface of the test driver, reduced to the five texts.
    auto kxtest = session.testInterface({u"StringValue"_s, u"ReadOnlyText"_s, u"VariantValue"_s, u"IndexedText"_s});
    auto interfaces = kxlib::SolutionHost::Interfaces().as<kxlib::_InterfacesCollection>();
    kxtest->Classes()->Item(com::Variant(u"TestObject"_s))->Properties()->Item(com::Variant(u"IndexedText"_s))
        .as<kxlib::_PropertyDefinition>()->putCountScript(u"2"_s);
    kxtest->Save();

    // The objects, and every value one per line for ripgrep.
    Texts texts;
    const QString dumpPath = platform.root() + u"/values.txt"_s;
    QFile dump(dumpPath);
    if (!dump.open(QIODevice::WriteOnly)) fail(u"cannot write "_s + dumpPath);
    QTextStream lines(&dump);
    QJsonArray collections;
    for (int c = 0; c < kCollections; ++c) {
        QJsonArray objects;
        for (int o = 0; o < perCollection; ++o) {
            const QString v[5] = {texts.next(), texts.next(), texts.next(), texts.next(), texts.next()};
            for (const QString& t : v) lines << t << '\n';
            objects.append(QJsonObject{
                {u"name"_s, u"obj"_s + QString::number(o)},
                {u"version"_s, u"v1"_s},
                {u"values"_s, QJsonObject{{u"StringValue"_s, v[0]},
                                          {u"VariantValue"_s, QJsonObject{{u"type"_s, u"String"_s}, {u"value"_s, v[1]}}}}},
                {u"readOnlyText"_s, v[2]},
                {u"indexedText"_s, QJsonArray{v[3], v[4]}}});
        }
        collections.append(fx::collection(u"Coll"_s + QString::number(c), objects));
    }
    lines.flush();
    dump.close();
    const QString fixturePath = platform.root() + u"/bench.json"_s;
    fx::write(fixturePath, QJsonObject{{u"traceCalls"_s, false}, {u"collections"_s, collections}});
    collections = QJsonArray();

    auto project = kxlib::WorkspaceProjects()->Add(u"kxtest"_s, u"Bench"_s);
    project->putParameters(fx::parameters(fixturePath));

#ifdef KXSEARCHBENCH_DOCUMENT
    QDir(platform.dataStore()).mkpath(u"Searches"_s);
    kxlib::Utility::CreateSingleton(Singleton::Searches);
    DocumentRunner runner(kxlib::Searches::Global()->AddSearch(u"Bench"_s));
#else
    StepRunner runner(project.get());
#endif

    // The project is opened (the driver reads its data) before the clock
    // starts; listing the objects is part of each search.
    if (project->GetCollections()->Count() != kCollections) fail(u"the test driver lists no collections"_s);

    Totals first, second;
    const double full = seconds([&] { first = runner.find(); });
    const double fullCpu = lastProcessorSeconds;
    const int32_t references = first.references;
    const double again = seconds([&] { second = runner.find(); });
    const double againCpu = lastProcessorSeconds;
    // For a profiler: KXSEARCHBENCH_REPEAT=n runs the second search n more
    // times (not timed).
    for (int i = qEnvironmentVariableIntValue("KXSEARCHBENCH_REPEAT"); i > 0; --i) runner.find();

    int64_t rgCount = -1;
    double rgBest = 1e9;
    for (int i = 0; i < 3; ++i) {
        QProcess process;
        const double t = seconds([&] {
            process.start(rg, {u"-c"_s, u"-i"_s, u"-F"_s, kNeedle, dumpPath});
            process.waitForFinished(-1);
        });
        rgBest = std::min(rgBest, t);
        rgCount = QString::fromLatin1(process.readAllStandardOutput()).trimmed().toLongLong();
    }

    std::printf("objects %lld, values %lld, references %d, problems %d\n", (long long)first.objects,
                (long long)first.properties, references, session.log->Count());
    std::printf("(1) full search            %9.3f s   ratio to rg %7.2f (target 10)\n", full, full / rgBest);
    std::printf("(2) same search again      %9.3f s   ratio to rg %7.2f (target 1.5), values from caches %lld\n",
                again, again / rgBest, (long long)second.cached);
    std::printf("(3) rg -c -i -F, best of 3 %9.3f s   count %lld\n", rgBest, (long long)rgCount);
    std::printf("(1) full, processor time   %9.3f s\n", fullCpu);
    std::printf("(2) again, processor time  %9.3f s\n", againCpu);
    std::printf("peak resident memory       %9.1f MB  (target 500)\n", peakMegabytes());

    int status = 0;
    if (second.cached != second.properties) {
        std::fprintf(stderr, "kxsearchbench: the second search scanned %lld of %lld values again\n",
                     (long long)(second.properties - second.cached), (long long)second.properties);
        status = 1;
    }
    if (rgCount != references || second.references != references) {
        std::fprintf(stderr, "kxsearchbench: rg counts %lld lines, the search %d references\n", (long long)rgCount,
                     references);
        status = 1;
    }

    status |= runner.saveAndLoad(platform.root());
    runner.tearDown();
    if (auto projects = kxlib::WorkspaceProjects()) projects->TearDown();
    kxlib::Utility::ReleaseSingleton(Singleton::Projects);
    if (auto* documents = dynamic_cast<kxlib::Interfaces*>(interfaces.get())) documents->TearDown();
    kxtest = nullptr;
    interfaces = nullptr;
    return status;
}
