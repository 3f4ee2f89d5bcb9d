// Record files: write and read back n records through File (with header and
// checksum, committed) against `cp` of the same bytes.
//
// Usage: bench_records [records] [runs]

#include "BenchSupport.h"

#include <support/File.h>

#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>

#include <cstdlib>
#include <string>

using namespace zkcom;

int main(int argc, char** argv)
{
    const long n = zkbench::argument(argc, argv, 1, 100000);
    const int runs = int(zkbench::argument(argc, argv, 2, 5));
    QTemporaryDir dir;
    if (!dir.isValid()) return 1;
    const QString path = dir.filePath(QStringLiteral("records.kxp"));
    const QString copy = dir.filePath(QStringLiteral("copy.kxp"));

    // About 500 bytes a record: numbers, a short name and a long text.
    QString text(480, QLatin1Char('x'));
    for (int i = 0; i < text.size(); ++i) text[i] = QChar(char16_t(u'a' + i % 26));

    long sink = 0;
    const auto writeAndRead = [&] {
        auto f = com::make<File>();
        f->putPath(path);
        f->putType(QStringLiteral("Records"));
        f->putFormat(QStringLiteral("1"));
        f->putMode(zkFileModeWrite);
        for (long i = 0; i < n; ++i) {
            int32_t id = int32_t(i);
            double value = double(i) / 3;
            QString name = QStringLiteral("Object%1").arg(i);
            f->PutLong(id);
            f->PutDouble(value);
            f->PutString(name);
            f->PutString(text);
        }
        f->Commit();
        f->putMode(zkFileModeIdle);
        f->putMode(zkFileModeRead);
        for (long i = 0; i < n; ++i) {
            sink += f->GetLong();
            sink += long(f->GetDouble());
            sink += f->GetString().size();
            sink += f->GetString().size();
        }
        f->putMode(zkFileModeIdle);
    };
    const std::string command = "cp '" + path.toStdString() + "' '" + copy.toStdString() + "'";
    const auto copyFile = [&] {
        if (std::system(command.c_str()) != 0) std::abort();
    };
    const double mine = zkbench::median(runs, writeAndRead);
    const double peer = zkbench::median(runs, copyFile);
    const double mineCpu = zkbench::median(runs, writeAndRead, {}, true);
    const double peerCpu = zkbench::median(runs, copyFile, {}, true);
    std::printf("records: %ld records, %.1f MB, median of %d runs\n", n, double(QFileInfo(path).size()) / 1e6,
                runs);
    zkbench::report("File write+read " + std::to_string(n) + " records", mine, "cp", peer);
    zkbench::report("  the same in processor time", mineCpu, "cp", peerCpu);
    if (sink == 42) std::printf(" ");
    return 0;
}
