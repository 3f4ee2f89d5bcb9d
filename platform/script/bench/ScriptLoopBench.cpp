// The interpreter against python3 on the same loops: a million iterations of
// a concatenation, arithmetic and a call of a script function; and a million
// late-bound calls of a component's members (a method and a property of an
// object with a dozen members, as the support library's containers have).
// Prints the median of several runs of each and their ratio.

#include <script/Engine.h>

#include <com/DispatchObject.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr int kRuns = 5;

const char* const kScript = R"(Function AddOne(n)
    AddOne = n + 1
End Function
Dim i, s, total
s = ""
total = 0
For i = 1 To 1000000
    s = s & "x"
    If Len(s) > 100 Then s = ""
    total = AddOne(total) + i * 2 - i
Next
)";

// The same loop at module level, as the script's is at global level; it
// times itself, so that the interpreter's start-up is not counted.
const char* const kPython = R"(import time
start = time.perf_counter()
def add_one(n):
    return n + 1
s = ""
total = 0
for i in range(1, 1000001):
    s = s + "x"
    if len(s) > 100: s = ""
    total = add_one(total) + i * 2 - i
assert total == 500001500000
print(time.perf_counter() - start)
)";

// The member loop: a method call and a property read per iteration.
const char* const kMemberScript = R"(Dim i, total
For i = 1 To 1000000
    Counter.Add i
    If Counter.Total < 0 Then Exit For
Next
total = Counter.Total
)";

const char* const kMemberPython = R"(import time
class Counter:
    def __init__(self):
        self._total = 0
        self.name = ""
        self.step = 1
    def clear(self):
        self._total = 0
    def add(self, n):
        self._total += n
    @property
    def total(self):
        return self._total
counter = Counter()
start = time.perf_counter()
for i in range(1, 1000001):
    counter.add(i)
    if counter.total < 0: break
assert counter.total == 500000500000
print(time.perf_counter() - start)
)";

// The component of the member loop: a dozen members, the two the loop
// calls among the last of its table.
struct ICounter : com::IDispatch {
    static const com::IID& iid()
    {
        static const com::IID id = com::GUID::fromString(QStringLiteral("{3F8A61C4-2B7D-4E95-A0C3-5D6E7F8091A2}"));
        return id;
    }
    virtual void Clear() = 0;
    virtual QString Name() = 0;
    virtual void putName(const QString& name) = 0;
    virtual int32_t Step() = 0;
    virtual void putStep(int32_t step) = 0;
    virtual bool Empty() = 0;
    virtual int32_t Count() = 0;
    virtual void Reset(int32_t to) = 0;
    virtual QString Describe() = 0;
    virtual double Average() = 0;
    virtual void Add(double n) = 0;
    virtual double Total() = 0;
};

class Counter : public com::DispatchObject<Counter, ICounter> {
public:
    static const com::InterfaceTable<ICounter>& dispatchTable()
    {
        static const auto table = com::InterfaceTable<ICounter>(QStringLiteral("ICounter"))
                                      .method(QStringLiteral("Clear"), 1, &ICounter::Clear)
                                      .propget(QStringLiteral("Name"), 2, &ICounter::Name)
                                      .propput(QStringLiteral("Name"), 2, &ICounter::putName)
                                      .propget(QStringLiteral("Step"), 3, &ICounter::Step)
                                      .propput(QStringLiteral("Step"), 3, &ICounter::putStep)
                                      .propget(QStringLiteral("Empty"), 4, &ICounter::Empty)
                                      .propget(QStringLiteral("Count"), 5, &ICounter::Count)
                                      .method(QStringLiteral("Reset"), 6, &ICounter::Reset, {"To"})
                                      .method(QStringLiteral("Describe"), 7, &ICounter::Describe)
                                      .propget(QStringLiteral("Average"), 8, &ICounter::Average)
                                      .method(QStringLiteral("Add"), 9, &ICounter::Add, {"N"})
                                      .propget(QStringLiteral("Total"), 10, &ICounter::Total);
        return table;
    }
    void Clear() override { m_total = 0, m_count = 0; }
    QString Name() override { return m_name; }
    void putName(const QString& name) override { m_name = name; }
    int32_t Step() override { return m_step; }
    void putStep(int32_t step) override { m_step = step; }
    bool Empty() override { return m_count == 0; }
    int32_t Count() override { return m_count; }
    void Reset(int32_t to) override { m_total = to; }
    QString Describe() override { return m_name; }
    double Average() override { return m_count ? m_total / m_count : 0; }
    void Add(double n) override { m_total += n, ++m_count; }
    double Total() override { return m_total; }

private:
    QString m_name;
    int32_t m_step = 1;
    int32_t m_count = 0;
    double m_total = 0;
};

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double runEngine()
{
    QElapsedTimer t;
    t.start();
    script::Engine engine;
    engine.execute(QString::fromUtf8(kScript));
    double seconds = static_cast<double>(t.nsecsElapsed()) / 1e9;
    if (engine.eval(QStringLiteral("total")).debugString() != QStringLiteral("VT_R8:500001500000")) {
        std::fprintf(stderr, "script loop gave a wrong total\n");
        std::exit(1);
    }
    return seconds;
}

double runMembers()
{
    auto counter = com::make<Counter>();
    QElapsedTimer t;
    t.start();
    script::Engine engine;
    engine.addObject(QStringLiteral("Counter"), counter.get(), false);
    engine.execute(QString::fromUtf8(kMemberScript));
    double seconds = static_cast<double>(t.nsecsElapsed()) / 1e9;
    if (counter->Total() != 500000500000.0) {
        std::fprintf(stderr, "member loop gave a wrong total\n");
        std::exit(1);
    }
    return seconds;
}

// The time python3 reports for a loop, or a negative value when it cannot run.
double runPython(const QString& python, const char* code)
{
    QProcess p;
    p.start(python, {QStringLiteral("-c"), QString::fromUtf8(code)});
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) return -1;
    bool ok = false;
    double seconds = QString::fromUtf8(p.readAllStandardOutput()).trimmed().toDouble(&ok);
    return ok ? seconds : -1;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    struct Loop {
        const char* name;
        double (*run)();
        const char* python;
        const char* target;  // printed beside the ratio
    };
    const Loop loops[] = {
        {"script loop, 1,000,000 iterations", runEngine, kPython, " (target: at most 3)"},
        {"member calls, 1,000,000 iterations", runMembers, kMemberPython, ""},
    };
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    for (const Loop& loop : loops) {
        std::vector<double> engine;
        for (int k = 0; k < kRuns; ++k) engine.push_back(loop.run());
        const double figure = median(engine);
        std::printf("%s: %.3f s (median of %d)\n", loop.name, figure, kRuns);
        if (python.isEmpty()) {
            std::printf("python3 not found: peer skipped\n");
            continue;
        }
        std::vector<double> peer;
        for (int k = 0; k < kRuns && (peer.empty() || peer.back() >= 0); ++k)
            peer.push_back(runPython(python, loop.python));
        if (peer.back() < 0) {
            std::printf("python3 failed to run: peer skipped\n");
            continue;
        }
        const double peerFigure = median(peer);
        std::printf("python3, same loop: %.3f s (median of %d)\n", peerFigure, kRuns);
        std::printf("ratio: %.2f%s\n", figure / peerFigure, loop.target);
    }
    return 0;
}
