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
// the ratios (1)/(3) and (2)/(3) with their targets (10 and 1.5), and the
// peak resident memory (target: below 500 MB).
//
// Usage: kxsearchbench [objects per collection]   (default 10000)
// KXSEARCHBENCH_REPEAT=n repeats the second search n more times, untimed,
// so that a profiler sees mostly the search over cached values.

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
#include <projects/Projects.h>
#include <search/BooleanMatcher.h>
#include <search/NumericMatcher.h>
#include <search/Object.h>
#include <search/References.h>
#include <search/SearchRun.h>
#include <search/SearchSpec.h>
#include <search/StringMatcher.h>
#include <workspace/GlobalObject.h>
#include <workspace/Singletons.h>
#include <workspace/Utility.h>

#include <com/NoDispatch.h>
#include <ui/ModalBroker.h>
#include <zkhandler.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTextStream>

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <random>

using namespace Qt::StringLiterals;
namespace fx = kxtestdrv::fixture;

namespace {

const QString kNeedle = u"needleword"_s;
constexpr int kCollections = 10;

double seconds(const std::function<void()>& f)
{
    const auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double peakMegabytes()
{
    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

[[noreturn]] void fail(const QString& text)
{
    std::fprintf(stderr, "kxsearchbench: %s\n", qPrintable(text));
    std::exit(1);
}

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
    int64_t properties = 0;
    int64_t cached = 0;
    int64_t objects = 0;
    int64_t rescanned = 0;
};

}  // namespace

int main(int argc, char** argv)
{
    const int perCollection = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10000;
    const QString rg = QStandardPaths::findExecutable(u"rg"_s);
    if (rg.isEmpty()) {
        std::fprintf(stderr, "kxsearchbench: needs ripgrep (rg), Debian package ripgrep\n");
        return 2;
    }

    kxtestdrv::TestPlatform platform;
    qputenv("HOME", platform.root().toLocal8Bit());
    ui::ModalBroker::Scoped answers([](const ui::ModalQuestion& q) { return ui::ModalAnswer{q.defaultResult, {}, 0}; });
    zkhandler::BindComponent(kxlib::Utility::ErrorModuleBinding());
    auto log = kxlib::make<kxlib::ProblemLog>();
    kxlib::Utility::SetProblemLog(log);
    auto context = zkhandler::CreateContext(u"kxlib"_s, u"kxsearchbench"_s, u"Run"_s, true, true);
    auto quiet = zkhandler::SuppressAlerts();
    kxlib::ProjectHost::SetSearchEngineVersion([] { return u"4.0"_s; });
    kxlib::ProjectHost::SetScriptEngineVersion([] { return u"5.8"_s; });

    // The interface of the test driver, reduced to the five texts.
    auto global = kxlib::Utility::GlobalObject();
    using kxlib::Utility::Singleton;
    kxlib::Utility::CreateSingleton(Singleton::Interfaces);
    kxlib::Utility::CreateSingleton(Singleton::ClassIdentifiers);
    auto interfaces = kxlib::SolutionHost::Interfaces().as<kxlib::_InterfacesCollection>();
    auto kxtest = interfaces->Add(u"kxtest"_s).as<kxlib::_InterfaceDocument>();
    const QString guid = u"{1B82795B-E16F-4056-BF6F-5C93EC1CD2ED}"_s;
    kxtest->putGUID(guid);
    kxtest->AutoConfigure(global->GetTypeLib(com::Variant(guid)).get());
    const QStringList searched = {u"StringValue"_s, u"ReadOnlyText"_s, u"VariantValue"_s, u"IndexedText"_s};
    auto properties = kxtest->Classes()->Item(com::Variant(u"TestObject"_s))->Properties();
    for (int32_t i = properties->Count() - 1; i >= 0; --i)
        if (!searched.contains(properties->Item(com::Variant(int(i)))->Name()))
            properties->Remove(com::Variant(int(i)));
    properties->Item(com::Variant(u"IndexedText"_s)).as<kxlib::_PropertyDefinition>()->putCountScript(u"2"_s);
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

    kxlib::ValueDictionary();
    auto run = com::make<BenchRun>();
    run->references = kxlib::make<kxlib::References>();
    run->references->Initialize(nullptr);
    run->criteria = kxlib::make<kxlib::SearchSpec>();
    run->criteria->putOperation(kxlib::kxOperationFind);
    run->criteria->putFindWhat(kNeedle);
    run->criteria->putMatchCase(false);
    auto built = run->criteria->BuildStringMatcher();
    auto* strings = dynamic_cast<kxlib::StringMatcher*>(built.get());
    auto numbers = kxlib::make<kxlib::NumericMatcher>();
    numbers->Initialize(false);
    numbers->AddSpecification(kNeedle, QString());
    auto booleans = kxlib::make<kxlib::BooleanMatcher>();
    booleans->Initialize(false);
    booleans->AddSpecification(kNeedle, QString());

    const auto search = [&] {
        Totals totals;
        run->references->Clear();
        auto list = project->GetCollections();
        for (int32_t c = 0; c < list->Count(); ++c) {
            auto objects = list->Item(com::Variant(int(c)))->GetObjects();
            for (int32_t o = 0; o < objects->Count(); ++o) {
                auto object = objects->Item(com::Variant(int(o)));
                int32_t count = 0, cached = 0;
                object->ExecuteSearch(run.get(), nullptr, strings, numbers.get(), booleans.get(), true, count, cached);
                totals.properties += count;
                totals.cached += cached;
                ++totals.objects;
                if (cached != count || count == 0) ++totals.rescanned;
            }
        }
        return totals;
    };

    // The project is opened (the driver reads its data) before the clock
    // starts; listing the objects is part of each search.
    if (project->GetCollections()->Count() != kCollections) fail(u"the test driver lists no collections"_s);

    Totals first, second;
    const double full = seconds([&] { first = search(); });
    const int32_t references = run->references->Count();
    const double again = seconds([&] { second = search(); });
    // For a profiler: KXSEARCHBENCH_REPEAT=n runs the second search n more
    // times (not timed).
    for (int i = qEnvironmentVariableIntValue("KXSEARCHBENCH_REPEAT"); i > 0; --i) search();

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
                (long long)first.properties, references, log->Count());
    std::printf("(1) full search            %9.3f s   ratio to rg %7.2f (target 10)\n", full, full / rgBest);
    std::printf("(2) same search again      %9.3f s   ratio to rg %7.2f (target 1.5), rescanned %lld\n", again,
                again / rgBest, (long long)second.rescanned);
    std::printf("(3) rg -c -i -F, best of 3 %9.3f s   count %lld\n", rgBest, (long long)rgCount);
    std::printf("peak resident memory       %9.1f MB  (target 500)\n", peakMegabytes());

    int status = 0;
    if (second.rescanned != 0 || second.cached != second.properties) {
        std::fprintf(stderr, "kxsearchbench: the second search rescanned %lld objects\n", (long long)second.rescanned);
        status = 1;
    }
    if (rgCount != references || run->references->Count() != references) {
        std::fprintf(stderr, "kxsearchbench: rg counts %lld lines, the search %d references\n", (long long)rgCount,
                     references);
        status = 1;
    }

    run = nullptr;
    if (auto projects = kxlib::WorkspaceProjects()) projects->TearDown();
    kxlib::Utility::ReleaseSingleton(Singleton::Projects);
    if (auto* documents = dynamic_cast<kxlib::Interfaces*>(interfaces.get())) documents->TearDown();
    kxtest = nullptr;
    interfaces = nullptr;
    kxlib::Utility::ReleaseSingleton(Singleton::ClassIdentifiers);
    kxlib::Utility::ReleaseSingleton(Singleton::Interfaces);
    global = nullptr;
    kxlib::Utility::ReleaseSingleton(Singleton::GlobalObject);
    kxlib::ProjectHost::ResetAll();
    quiet = nullptr;
    context = nullptr;
    kxlib::Utility::SetProblemLog(nullptr);
    return status;
}
