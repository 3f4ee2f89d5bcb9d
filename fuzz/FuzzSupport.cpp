#include "FuzzSupport.h"

#include <TestEnvironment.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace kxfuzz {

namespace {

// Made once and never destroyed: libFuzzer ends the process with exit(),
// and Qt's own clean-up at exit must not meet an application object being
// taken down (the folder goes with the run's TMPDIR).
kxtest::TestEnvironment* environment = nullptr;
QCoreApplication* application = nullptr;
int argc = 1;
char name[] = "kxfuzz";
char* argv[] = {name, nullptr};

}  // namespace

void initialize()
{
    if (environment) return;
    environment = new kxtest::TestEnvironment;
    QDir().mkpath(scratchFolder());
    qputenv("QT_QPA_PLATFORM", "offscreen");
    application = new QCoreApplication(argc, argv);
}

QString scratchFolder() { return environment->root() + QStringLiteral("/scratch"); }

QString writeScratch(const QString& name, const QByteArray& bytes)
{
    const QString path = scratchFolder() + u'/' + name;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        broken("the scratch file cannot be written", path);
    return path;
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString seedFolder() { return qEnvironmentVariable("KXFUZZ_WRITE_SEEDS"); }

void writeSeed(const QString& name, const QByteArray& bytes)
{
    if (seedFolder().isEmpty()) return;
    QFile file(seedFolder() + u'/' + name);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) file.write(bytes);
}

std::vector<QByteArray> fields(const uint8_t* data, size_t size, size_t count)
{
    std::vector<QByteArray> out;
    const char* at = reinterpret_cast<const char*>(data);
    const char* end = at + size;
    while (out.size() + 1 < count) {
        const char* nul = static_cast<const char*>(std::memchr(at, 0, size_t(end - at)));
        if (!nul) break;
        out.emplace_back(at, qsizetype(nul - at));
        at = nul + 1;
    }
    out.emplace_back(at, qsizetype(end - at));
    out.resize(count);
    return out;
}

void broken(const char* what, const QString& detail)
{
    std::fprintf(stderr, "kxfuzz: %s\n", what);
    if (!detail.isEmpty()) std::fprintf(stderr, "%s\n", detail.toUtf8().constData());
    std::fflush(stderr);
    std::abort();
}

}  // namespace kxfuzz
