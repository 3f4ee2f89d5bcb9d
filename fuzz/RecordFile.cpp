// The support library's record file (zkcom::File): its framing (magic,
// checksum, type and format) and its typed records, read as a script says.
// Whatever reads is written again into a file of the same type and format,
// which must read back as the same values and, written once more, give the
// same bytes.
//
// Input: one byte (bit 0: the bytes are a whole file, framing and all;
// otherwise they are the records, which the harness frames as a search file
// of format 4.0, so that the checksum holds), the script (one byte other
// than NUL per record: its value modulo 9 picks Byte, Integer, Long,
// PackedInteger, PackedLong, Single, Double, Boolean or String), a NUL,
// then the bytes. A failure of the file layer is a refusal, not a finding.

#include "FuzzSupport.h"

#include <support/File.h>

#include <com/Error.h>

#include <cstring>
#include <variant>

namespace {

using Value = std::variant<uint8_t, int16_t, int32_t, float, double, bool, QString>;
struct Record {
    int kind;
    Value value;
};

bool sameValues(const std::vector<Record>& a, const std::vector<Record>& b)
{
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i].kind != b[i].kind) return false;
        // Bit for bit: a NaN read back is the same NaN.
        if (const float* x = std::get_if<float>(&a[i].value)) {
            const float y = std::get<float>(b[i].value);
            if (std::memcmp(x, &y, sizeof y) != 0) return false;
        } else if (const double* x = std::get_if<double>(&a[i].value)) {
            const double y = std::get<double>(b[i].value);
            if (std::memcmp(x, &y, sizeof y) != 0) return false;
        } else if (a[i].value != b[i].value) {
            return false;
        }
    }
    return true;
}

// Reads records by the script until the file ends or refuses one.
std::vector<Record> readAll(zkcom::File* file, const QByteArray& script)
{
    std::vector<Record> records;
    for (char c : script) {
        const int kind = int(uint8_t(c)) % 9;
        try {
            switch (kind) {
            case 0: records.push_back({kind, file->GetByte()}); break;
            case 1: records.push_back({kind, file->GetInteger()}); break;
            case 2: records.push_back({kind, file->GetLong()}); break;
            case 3: records.push_back({kind, file->GetPackedInteger()}); break;
            case 4: records.push_back({kind, file->GetPackedLong()}); break;
            case 5: records.push_back({kind, file->GetSingle()}); break;
            case 6: records.push_back({kind, file->GetDouble()}); break;
            case 7: records.push_back({kind, file->GetBoolean()}); break;
            default: records.push_back({kind, file->GetString()}); break;
            }
        } catch (const com::Error&) {
            break;
        }
    }
    return records;
}

void writeAll(zkcom::File* file, const std::vector<Record>& records)
{
    for (Record r : records) {
        std::visit(
            [&](auto& v) {
                using T = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<T, uint8_t>) file->PutByte(v);
                else if constexpr (std::is_same_v<T, int16_t>) {
                    if (r.kind == 1) file->PutInteger(v); else file->PutPackedInteger(v);
                } else if constexpr (std::is_same_v<T, int32_t>) {
                    if (r.kind == 2) file->PutLong(v); else file->PutPackedLong(v);
                } else if constexpr (std::is_same_v<T, float>) file->PutSingle(v);
                else if constexpr (std::is_same_v<T, double>) file->PutDouble(v);
                else if constexpr (std::is_same_v<T, bool>) file->PutBoolean(v);
                else file->PutString(v);
            },
            r.value);
    }
}

QByteArray written(const QString& name, const QString& type, const QString& format, const std::vector<Record>& records)
{
    auto file = com::make<zkcom::File>();
    file->putPath(kxfuzz::scratchFolder() + u'/' + name);
    file->putType(type);
    file->putFormat(format);
    file->putMode(zkcom::zkFileModeWrite);
    writeAll(file.get(), records);
    file->Commit();
    file->putMode(zkcom::zkFileModeIdle);
    return kxfuzz::readFile(file->Path());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    kxfuzz::initialize();
    // A seed of the file layer's own making: a whole file (flag 1) of one
    // record of each kind, with the script that reads them.
    if (!kxfuzz::seedFolder().isEmpty()) {
        const std::vector<Record> records = {{0, uint8_t(7)},    {1, int16_t(-2)},        {2, int32_t(70000)},
                                             {3, int16_t(300)},  {4, int32_t(5000000)},   {5, 1.5f},
                                             {6, 2.25},          {7, true},               {8, QStringLiteral("Orders")}};
        QByteArray seed(1, '\1');
        for (const Record& r : records) seed += char(r.kind + 9);  // no NUL in the script
        seed += '\0';
        seed += written(QStringLiteral("seed.bin"), QStringLiteral("Search"), QStringLiteral("4.0"), records);
        kxfuzz::writeSeed(QStringLiteral("whole"), seed);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1) return -1;
    auto f = kxfuzz::fields(data + 1, size - 1, 2);
    std::swap(f[0], f[1]);  // the bytes first, then the script
    QString path;
    if (data[0] & 1) {
        path = kxfuzz::writeScratch(QStringLiteral("input.bin"), f[0]);
    } else {
        auto framed = com::make<zkcom::File>();
        path = kxfuzz::scratchFolder() + QStringLiteral("/input.bin");
        framed->putPath(path);
        framed->putType(QStringLiteral("Search"));
        framed->putFormat(QStringLiteral("4.0"));
        framed->putMode(zkcom::zkFileModeWrite);
        for (char c : f[0]) {
            uint8_t b = uint8_t(c);
            framed->PutByte(b);
        }
        framed->Commit();
        framed->putMode(zkcom::zkFileModeIdle);
    }
    auto file = com::make<zkcom::File>();
    file->putPath(path);
    QString type, format;
    std::vector<Record> records;
    try {
        file->putMode(zkcom::zkFileModeRead);
        // An empty type or format reads as a null text, which a writer
        // takes as no text at all; it is written back as the empty text.
        type = file->Type().isNull() ? QStringLiteral("") : file->Type();
        format = file->Format().isNull() ? QStringLiteral("") : file->Format();
        records = readAll(file.get(), f[1].left(256));
        file->putMode(zkcom::zkFileModeIdle);
    } catch (const com::Error&) {
        return 0;  // refused as a whole
    }

    // What read writes again and reads back the same.
    QByteArray first;
    try {
        first = written(QStringLiteral("first.bin"), type, format, records);
    } catch (const com::Error& e) {
        // A value read that the writer refuses is a finding: the reader took
        // what the format cannot hold.
        QString kinds;
        for (const Record& r : records) kinds += QString::number(r.kind);
        kxfuzz::broken("a record read cannot be written back",
                       e.description() + QStringLiteral(" (records of the kinds ") + kinds + u')');
    }
    auto again = com::make<zkcom::File>();
    again->putPath(kxfuzz::scratchFolder() + QStringLiteral("/first.bin"));
    again->putMode(zkcom::zkFileModeRead);
    QByteArray script;
    for (const Record& r : records) script.append(char(r.kind));
    kxfuzz::expect(QString(again->Type()) == type && QString(again->Format()) == format,
                   "the type or format changed on a round trip");
    const std::vector<Record> back = readAll(again.get(), script);
    again->putMode(zkcom::zkFileModeIdle);
    kxfuzz::expect(sameValues(records, back), "records read back differ from those written");
    kxfuzz::expect(written(QStringLiteral("second.bin"), type, format, back) == first,
                   "an unchanged write-back gave other bytes");
    return 0;
}
