// The interpreter against python3 on the same loop: a million iterations of
// a concatenation, arithmetic and a call of a script function. Prints the
// median of several runs of each and their ratio.

#include <script/Engine.h>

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

// The time python3 reports for the loop, or a negative value when it cannot run.
double runPython(const QString& python)
{
    QProcess p;
    p.start(python, {QStringLiteral("-c"), QString::fromUtf8(kPython)});
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) return -1;
    bool ok = false;
    double seconds = QString::fromUtf8(p.readAllStandardOutput()).trimmed().toDouble(&ok);
    return ok ? seconds : -1;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    std::vector<double> engine;
    for (int k = 0; k < kRuns; ++k) engine.push_back(runEngine());
    double figure = median(engine);
    std::printf("script loop, 1,000,000 iterations: %.3f s (median of %d)\n", figure, kRuns);

    QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (python.isEmpty()) {
        std::printf("python3 not found: peer skipped\n");
        return 0;
    }
    std::vector<double> peer;
    for (int k = 0; k < kRuns; ++k) {
        double loop = runPython(python);
        if (loop < 0) {
            std::printf("python3 failed to run: peer skipped\n");
            return 0;
        }
        peer.push_back(loop);
    }
    double peerFigure = median(peer);
    std::printf("python3, same loop: %.3f s (median of %d)\n", peerFigure, kRuns);
    std::printf("ratio: %.2f (target: at most 3)\n", figure / peerFigure);
    return 0;
}
