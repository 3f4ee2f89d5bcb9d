// kxac90bench: a search through the object library over a generated Access
// database, timed against a plain late-bound DAO walk over the same values.
//
// The database is made through the stand-in's DAO: by default 100 tables of
// 10 text fields, each field with a caption and a description, each table
// with a description and an index, and 100 select queries. About one value
// in twenty holds the find text once.
//
// The program prints the time of
//   (1) the first search of the Tables and Queries collections: every table
//       and query is opened through its wrapper and scanned;
//   (2) the same search again: the objects' stamps are those of their
//       caches, so nothing is scanned;
//   (3) the peer: one walk over the same definitions through DAO alone,
//       reading each searched value once and matching it;
// each also in processor time, the ratio of (1) to (3), and the peak
// resident memory; exit 1 when a search's references differ from the
// peer's count or (2) scanned anything.
//
// Usage: kxac90bench [tables [queries]]   (default 100 100)

#include <BenchMeasure.h>
#include <TestPlatform.h>

#include <Build.h>

#include <documents/Singletons.h>
#include <errors/Utility.h>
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
#include <ui/ModalBroker.h>
#include <zkhandler.h>

#include <QApplication>
#include <QDir>

#include <chrono>
#include <cstdio>
#include <functional>
#include <random>

using namespace Qt::StringLiterals;
using com::Variant;

namespace {

const QString kNeedle = u"needleword"_s;
constexpr int kFields = 10;

struct Timing {
    double wall = 0;
    double cpu = 0;
};

Timing timed(const std::function<void()>& f)
{
    const double cpu = kxtestdrv::processorSeconds();
    const auto start = std::chrono::steady_clock::now();
    f();
    return {std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(),
            kxtestdrv::processorSeconds() - cpu};
}

[[noreturn]] void fail(const QString& text)
{
    std::fprintf(stderr, "kxac90bench: %s\n", qPrintable(text));
    std::exit(1);
}

com::ComPtr<com::IDispatch> obj(const Variant& v) { return com::ComPtr<com::IDispatch>(v.deref().dispatchVal()); }
com::ComPtr<com::IDispatch> member(com::IDispatch* o, const QString& name) { return obj(com::getProperty(o, name)); }
com::ComPtr<com::IDispatch> item(com::IDispatch* collection, const Variant& index)
{
    return obj(com::getProperty(collection, u"Item"_s, index));
}
void append(com::IDispatch* owner, const QString& collection, com::IDispatch* o)
{
    com::call(member(owner, collection).get(), u"Append"_s, Variant(o));
}
void appendProperty(com::IDispatch* o, const QString& name, int type, const QString& value)
{
    append(o, u"Properties"_s, obj(com::call(o, u"CreateProperty"_s, name, type, value)).get());
}

// A few words; about one text in twenty holds the find text once.
class Texts {
public:
    QString next()
    {
        static const char* words[] = {"order", "customer", "invoice", "total", "amount", "date", "record", "field"};
        QString out;
        const int count = 2 + int(m_random() % 4);
        const int at = m_random() % 20 == 0 ? int(m_random() % unsigned(count)) : -1;
        for (int i = 0; i < count; ++i) {
            if (!out.isEmpty()) out += u' ';
            out += i == at ? kNeedle : QString::fromLatin1(words[m_random() % std::size(words)]);
        }
        return out;
    }

private:
    std::mt19937 m_random{2026};
};

void makeDatabase(const QString& file, int tables, int queries)
{
    const auto engine = com::createObject(u"DAO.DBEngine.36"_s);
    const auto ws = obj(com::call(engine.get(), u"CreateWorkspace"_s, u"b"_s, u"Admin"_s, QString()));
    const auto db = obj(com::call(ws.get(), u"CreateDatabase"_s, file, u";LANGID=0x0409;CP=1252;COUNTRY=0"_s,
                                  Variant::missing()));
    appendProperty(db.get(), u"AccessVersion"_s, 10, u"08.50"_s);
    Texts texts;
    for (int t = 0; t < tables; ++t) {
        const QString name = u"Table"_s + QString::number(t);
        const auto def = obj(com::call(db.get(), u"CreateTableDef"_s, name));
        for (int f = 0; f < kFields; ++f)
            append(def.get(), u"Fields"_s,
                   obj(com::call(def.get(), u"CreateField"_s, u"Field"_s + QString::number(f), 10)).get());
        append(db.get(), u"TableDefs"_s, def.get());
        const auto stored = item(member(db.get(), u"TableDefs"_s).get(), Variant(name));
        appendProperty(stored.get(), u"Description"_s, 12, texts.next());
        for (int f = 0; f < kFields; ++f) {
            const auto field = item(member(stored.get(), u"Fields"_s).get(), Variant::i4(f));
            appendProperty(field.get(), u"Caption"_s, 12, texts.next());
            appendProperty(field.get(), u"Description"_s, 10, texts.next());
        }
        const auto index = obj(com::call(stored.get(), u"CreateIndex"_s, u"ByField0"_s));
        append(index.get(), u"Fields"_s, obj(com::call(index.get(), u"CreateField"_s, u"Field0"_s)).get());
        append(stored.get(), u"Indexes"_s, index.get());
    }
    for (int q = 0; q < queries; ++q)
        com::call(db.get(), u"CreateQueryDef"_s, u"Query"_s + QString::number(q),
                  u"SELECT Field0 FROM Table"_s + QString::number(q % std::max(1, tables)) + u" WHERE Field1 = '"_s +
                      texts.next() + u"'"_s);
    com::call(db.get(), u"Close"_s);
}

// The peer: the searched values of every table and query through DAO alone.
int64_t daoWalk(const QString& file)
{
    const auto engine = com::createObject(u"DAO.DBEngine.36"_s);
    const auto ws = obj(com::call(engine.get(), u"CreateWorkspace"_s, u"p"_s, u"Admin"_s, QString()));
    const auto db = obj(com::call(ws.get(), u"OpenDatabase"_s, file, false, true));
    int64_t hits = 0;
    const auto count = [&](const QString& text) { hits += text.contains(kNeedle, Qt::CaseInsensitive) ? 1 : 0; };
    const auto property = [](com::IDispatch* o, const QString& name) {
        try {
            return com::vb::CStr(com::getProperty(item(member(o, u"Properties"_s).get(), Variant(name)).get(), u"Value"_s));
        } catch (const com::Error&) {
            return QString();
        }
    };
    const auto defs = member(db.get(), u"TableDefs"_s);
    for (int i = 0, n = com::vb::CLng(com::getProperty(defs.get(), u"Count"_s)); i < n; ++i) {
        const auto def = item(defs.get(), Variant::i4(i));
        const QString name = com::vb::CStr(com::getProperty(def.get(), u"Name"_s));
        if (name.startsWith(u"MSys"_s)) continue;
        count(name);
        count(property(def.get(), u"Description"_s));
        const auto fields = member(def.get(), u"Fields"_s);
        for (int f = 0, m = com::vb::CLng(com::getProperty(fields.get(), u"Count"_s)); f < m; ++f) {
            const auto field = item(fields.get(), Variant::i4(f));
            count(com::vb::CStr(com::getProperty(field.get(), u"Name"_s)));
            count(property(field.get(), u"Caption"_s));
            count(property(field.get(), u"Description"_s));
        }
    }
    const auto queries = member(db.get(), u"QueryDefs"_s);
    for (int i = 0, n = com::vb::CLng(com::getProperty(queries.get(), u"Count"_s)); i < n; ++i) {
        const auto q = item(queries.get(), Variant::i4(i));
        count(com::vb::CStr(com::getProperty(q.get(), u"Name"_s)));
        count(com::vb::CStr(com::getProperty(q.get(), u"SQL"_s)));
    }
    com::call(db.get(), u"Close"_s);
    return hits;
}

}  // namespace

int main(int argc, char** argv)
{
    const int tables = argc > 1 ? std::max(1, std::atoi(argv[1])) : 100;
    const int queries = argc > 2 ? std::max(0, std::atoi(argv[2])) : 100;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    kxtestdrv::TestPlatform platform(
        {u"zkcom10"_s, u"kxplat_script"_s, u"kxdrv40"_s, u"kxlib40"_s, u"kxaccess"_s, u"kxac9040"_s});
    if (!platform.missingComponents().isEmpty()) fail(u"not built: "_s + platform.missingComponents().join(u", "_s));
    qputenv("HOME", platform.root().toLocal8Bit());
    ui::ModalBroker::Scoped answers([](const ui::ModalQuestion& q) { return ui::ModalAnswer{q.defaultResult, {}, 0}; });
    QDir(platform.dataStore()).mkpath(u"Searches"_s);
    auto workspace = com::createObject(u"kxlib.Workspace"_s);
    auto quiet = zkhandler::SuppressAlerts();

    const QString file = platform.root() + u"/Bench.mdb"_s;
    makeDatabase(file, tables, queries);

    QString workgroup;
    reg::readString(QString::fromUtf16(kxac90::kBuild.workgroupKey), u"SystemDB"_s, &workgroup);
    const auto parameters = com::make<zkcom::DataString>();
    parameters->SetValue(u"ProjectType"_s, u"Database"_s, false);
    parameters->SetValue(u"Database"_s, file, false);
    parameters->SetValue(u"Workgroup"_s, workgroup, false);
    auto project = kxlib::WorkspaceProjects()->Add(u"MSAC90"_s, u"Bench"_s);
    if (!project) fail(u"no MSAC90 project"_s);
    project->putParameters(parameters->Text());

    auto search = kxlib::Searches::Global()->AddSearch(u"Bench"_s);
    auto criteria = search->dispCriteria();
    criteria->putOperation(kxlib::kxOperationFind);
    criteria->putFindWhat(kNeedle);
    criteria->putIncludeReadOnlyValues(true);
    criteria->putObjectFilter(u"{Bench.Tables.*} + {Bench.Queries.*}"_s);

    int32_t references[2] = {}, scanned[2] = {}, cached[2] = {}, objects = 0;
    Timing times[2];
    for (int i = 0; i < 2; ++i) {
        times[i] = timed([&] { search->Execute(Variant()); });
        references[i] = search->ReferenceCount();
        scanned[i] = search->PropertyCount();
        cached[i] = search->CachedPropertyCount();
        objects = search->ObjectCount();
    }
    int64_t peerHits = 0;
    Timing peer{1e9, 1e9};
    for (int i = 0; i < 3; ++i) {
        const Timing t = timed([&] { peerHits = daoWalk(file); });
        if (t.wall < peer.wall) peer = t;
    }

    std::printf("tables %d of %d fields, queries %d\n", tables, kFields, queries);
    std::printf("objects %d, values %d, references %d, problems %d\n", objects, scanned[0], references[0],
                kxlib::Utility::ProblemLog()->Count());
    std::printf("(1) first search, every object scanned %8.3f s  processor %8.3f s  ratio to (3) %8.2f\n",
                times[0].wall, times[0].cpu, times[0].wall / peer.wall);
    std::printf("(2) again, from the caches            %8.3f s  processor %8.3f s  values from caches %d of %d\n",
                times[1].wall, times[1].cpu, cached[1], scanned[1]);
    std::printf("(3) DAO walk, best of 3               %8.3f s  processor %8.3f s  hits %lld\n", peer.wall, peer.cpu,
                (long long)peerHits);
    std::printf("peak resident memory                  %8.1f MB\n", kxtestdrv::peakMegabytes());

    int status = 0;
    for (int32_t r : references)
        if (r != peerHits) {
            std::fprintf(stderr, "kxac90bench: the DAO walk counts %lld hits, a search %d references\n",
                         (long long)peerHits, r);
            status = 1;
        }
    if (cached[1] != scanned[1]) {
        std::fprintf(stderr, "kxac90bench: the second search scanned %d of %d values again\n", scanned[1] - cached[1],
                     scanned[1]);
        status = 1;
    }
    search = nullptr;
    criteria = nullptr;
    project = nullptr;
    for (os::DWORD pid : os::runningHostInstances())
        if (auto instance = os::findHostInstance(pid)) instance->exit(0);
    quiet = nullptr;
    workspace = nullptr;
    return status;
}
