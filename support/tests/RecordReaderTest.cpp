// RecordReader: values decoded from its buffer give the values, the file
// positions and the errors of the File's Get members reading them one at a
// time, wherever the bytes end and wherever a piece of the buffer ends.

#include "MemberFile.h"
#include "TestSupport.h"

#include <support/File.h>
#include <support/RecordReader.h>

#include <QFile>
#include <QTemporaryDir>

#include <bit>
#include <functional>
#include <random>
#include <vector>

using namespace zkcom;
using namespace Qt::StringLiterals;

namespace {

// The bytes a reader takes from the file at a time.
constexpr qsizetype kPiece = qsizetype(1) << 16;

enum class Kind { Boolean, Byte, Integer, Long, Single, Double, PackedInteger, PackedLong, String };

// The outcome of reading one value of `kind` from a reader or from a file's
// members: the value (floating-point ones by their bits, a null text apart
// from an empty one), or the error's number, text and source.
template <class Source>
QString outcome(Source& in, Kind kind)
{
    try {
        switch (kind) {
        case Kind::Boolean: return u"b"_s + QString::number(in.GetBoolean());
        case Kind::Byte: return u"y"_s + QString::number(in.GetByte());
        case Kind::Integer: return u"i"_s + QString::number(in.GetInteger());
        case Kind::Long: return u"l"_s + QString::number(in.GetLong());
        case Kind::Single: return u"f"_s + QString::number(std::bit_cast<uint32_t>(in.GetSingle()), 16);
        case Kind::Double: return u"d"_s + QString::number(std::bit_cast<uint64_t>(in.GetDouble()), 16);
        case Kind::PackedInteger: return u"pi"_s + QString::number(in.GetPackedInteger());
        case Kind::PackedLong: return u"pl"_s + QString::number(in.GetPackedLong());
        case Kind::String: {
            const QString s = in.GetString();
            return s.isNull() ? u"null"_s : u"s"_s + s;
        }
        }
    } catch (const com::Error& e) {
        zktest::clearErrorInfo();
        return u"error %1 %2 %3"_s.arg(e.number()).arg(e.description(), e.source());
    }
    return {};
}

// One value as the File's Put members write it, and the kind that reads it.
struct Value {
    Kind kind;
    std::function<void(File&)> write;
};

template <class T>
Value number(Kind kind, void (File::*put)(T&), T v)
{
    return {kind, [=](File& f) {
                T copy = v;
                (f.*put)(copy);
            }};
}

QString textOf(std::mt19937& random, int length)
{
    static const char16_t units[] = {0, u'a', u'Z', 0xE9, 0xFF, 0x100, 0x4E2D, 0xD83D, 0xDE00};
    // Most texts stay in one-byte characters, so that both forms occur.
    const bool wide = random() % 3 == 0;
    QString s;
    for (int k = 0; k < length; ++k) s += QChar(units[random() % (wide ? std::size(units) : 5)]);
    return s;
}

// The edges of the packed forms: the largest value of each length and the
// smallest of the next.
constexpr int32_t kPackedLongs[] = {0, 1, 63, 64, 127, 16383, 16384, 4194303, 4194304, 1073741823};
constexpr int16_t kPackedIntegers[] = {0, 1, 127, 128, 32767};

// A seeded walk over every kind of value: the edges of the packed forms,
// packed numbers in longer forms than the writer chooses (written as bytes),
// texts with a NUL and above Latin-1, empty and null texts, and texts around
// and beyond the size of a piece.
std::vector<Value> walk(unsigned seed, int count)
{
    std::vector<Value> values;
    std::mt19937 random(seed);
    for (int i = 0; i < count; ++i) {
        switch (random() % 11) {
        case 0: values.push_back(number(Kind::Boolean, &File::PutBoolean, bool(random() % 2))); break;
        case 1: values.push_back(number(Kind::Byte, &File::PutByte, uint8_t(random()))); break;
        case 2: values.push_back(number(Kind::Integer, &File::PutInteger, int16_t(random()))); break;
        case 3: values.push_back(number(Kind::Long, &File::PutLong, int32_t(random()))); break;
        case 4: values.push_back(number(Kind::Single, &File::PutSingle, std::bit_cast<float>(uint32_t(random())))); break;
        case 5: {
            const uint64_t bits = (uint64_t(random()) << 32) | random();
            values.push_back(number(Kind::Double, &File::PutDouble, std::bit_cast<double>(bits)));
            break;
        }
        case 6:
            values.push_back(number(Kind::PackedInteger, &File::PutPackedInteger,
                                    kPackedIntegers[random() % std::size(kPackedIntegers)]));
            break;
        case 7:
            values.push_back(number(Kind::PackedLong, &File::PutPackedLong,
                                    kPackedLongs[random() % std::size(kPackedLongs)]));
            break;
        case 8: {
            // A longer form: 40 05, 80 00 05 or C0 00 00 05 for 5.
            const int extra = 1 + int(random() % 3);
            const uint8_t low = uint8_t(random());
            values.push_back({Kind::PackedLong, [=](File& f) {
                                  uint8_t first = uint8_t(extra << 6);
                                  f.PutByte(first);
                                  for (int k = 1; k < extra; ++k) {
                                      uint8_t zero = 0;
                                      f.PutByte(zero);
                                  }
                                  uint8_t last = low;
                                  f.PutByte(last);
                              }});
            break;
        }
        default: {
            const unsigned pick = random() % 100;
            const int length = pick < 2 ? int(kPiece) - 8 + int(random() % 16)
                               : pick < 4 ? int(kPiece) + int(random() % 40000)
                                          : int(random() % 40);
            QString s = textOf(random, length);
            if (random() % 20 == 0) s = QString();
            values.push_back({Kind::String, [s](File& f) {
                                  QString copy = s;
                                  f.PutString(copy);
                              }});
        }
        }
    }
    return values;
}

class RecordReaderTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    QString path(const QString& name) const { return m_dir.filePath(name); }

    // Writes a file without a header (its values start at offset 0).
    void write(const QString& name, const std::function<void(File&)>& fill)
    {
        auto file = com::make<File>();
        file->putPath(path(name));
        file->putMode(zkFileModeWrite);
        fill(*file);
        file->Commit();
        file->putMode(zkFileModeIdle);
    }
    void writeBytes(const QString& name, const QByteArray& bytes)
    {
        QFile f(path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    com::ComPtr<File> reading(const QString& name)
    {
        auto file = com::make<File>();
        file->putPath(path(name));
        file->putMode(zkFileModeRead);
        return file;
    }

    QTemporaryDir m_dir;
};

TEST_F(RecordReaderTest, AWalkReadsTheValuesAndPositionsOfTheGetMembers)
{
    for (unsigned seed : {1u, 2u, 3u}) {
        const auto values = walk(seed, 6000);
        write(u"walk.bin"_s, [&](File& f) {
            for (const Value& v : values) v.write(f);
        });
        auto byMembers = reading(u"walk.bin"_s);
        auto buffered = reading(u"walk.bin"_s);
        ASSERT_GT(byMembers->Size(), 4 * kPiece) << "the walk crosses pieces";
        auto in = std::make_unique<RecordReader>(buffered.get());
        for (size_t i = 0; i < values.size(); ++i) {
            const Kind kind = values[i].kind;
            // Now and then the reader is finished, a value is read by the
            // file's own member, and a new reader goes on from there.
            if (i % 997 == 500) {
                in->Finish();
                ASSERT_EQ(buffered->Position(), byMembers->Position()) << seed << " at " << i;
                ASSERT_EQ(outcome(*buffered, kind), outcome(*byMembers, kind)) << seed << " at " << i;
                in = std::make_unique<RecordReader>(buffered.get());
                continue;
            }
            const QString expected = outcome(*byMembers, kind);
            ASSERT_FALSE(expected.startsWith(u"error"_s)) << seed << " at " << i;
            ASSERT_EQ(outcome(*in, kind), expected) << seed << " at " << i;
            ASSERT_EQ(in->Position(), byMembers->Position()) << seed << " at " << i;
        }
        // Past the end both fail alike; the file then stands where the
        // member leaves it.
        EXPECT_EQ(outcome(*in, Kind::PackedLong), outcome(*byMembers, Kind::PackedLong)) << seed;
        EXPECT_EQ(in->Position(), byMembers->Position()) << seed;
        in.reset();
        EXPECT_EQ(buffered->Position(), byMembers->Position()) << seed;
    }
}

TEST_F(RecordReaderTest, AValueCutShortAtAnyByteFailsAsTheGetMemberDoes)
{
    const QByteArray longText = QByteArray::fromHex("A11170") + QByteArray(0x11170, 'x');
    const struct {
        Kind kind;
        QByteArray bytes;
        std::vector<qsizetype> cuts;  // every cut when empty
    } cases[] = {
        {Kind::Byte, QByteArray::fromHex("39"), {}},
        {Kind::Boolean, QByteArray::fromHex("01"), {}},
        {Kind::Integer, QByteArray::fromHex("3412"), {}},
        {Kind::Long, QByteArray::fromHex("78563412"), {}},
        {Kind::Single, QByteArray::fromHex("0000803F"), {}},
        {Kind::Double, QByteArray::fromHex("000000000000F03F"), {}},
        {Kind::PackedInteger, QByteArray::fromHex("8102"), {}},
        {Kind::PackedLong, QByteArray::fromHex("C1020304"), {}},
        {Kind::PackedLong, QByteArray::fromHex("800005"), {}},
        {Kind::String, QByteArray::fromHex("2761626364656667"), {}},
        {Kind::String, QByteArray::fromHex("29616263646566676869"), {}},
        {Kind::String, QByteArray::fromHex("0241004200"), {}},
        {Kind::String, QByteArray::fromHex("6103") + QByteArray(0x103, 'y'), {}},
        // A text longer than a piece, and a header that announces more
        // bytes than a file could hold.
        {Kind::String, longText, {0, 1, 2, 3, 4, 0x8000, longText.size() - 1, longText.size()}},
        {Kind::String, QByteArray::fromHex("DFFFFFFF41"), {}},
    };
    // The value first in the file, and after filler bytes so that it ends
    // just beyond the first piece.
    for (const qsizetype filler : {qsizetype(0), kPiece - 2}) {
        for (const auto& c : cases) {
            std::vector<qsizetype> cuts = c.cuts;
            if (cuts.empty())
                for (qsizetype n = 0; n <= c.bytes.size(); ++n) cuts.push_back(n);
            for (qsizetype n : cuts) {
                writeBytes(u"cut.bin"_s, QByteArray(filler, 'z') + c.bytes.left(n));
                auto byMembers = reading(u"cut.bin"_s);
                auto buffered = reading(u"cut.bin"_s);
                RecordReader in(buffered.get());
                for (qsizetype k = 0; k < filler; ++k) ASSERT_EQ(in.GetByte(), 'z');
                byMembers->Seek(int32_t(filler));
                const QString expected = outcome(*byMembers, c.kind);
                EXPECT_EQ(outcome(in, c.kind), expected) << c.bytes.left(8).toHex().constData() << " cut at " << n
                                                         << " after " << filler;
                in.Finish();
                EXPECT_EQ(buffered->Position(), byMembers->Position())
                    << c.bytes.left(8).toHex().constData() << " cut at " << n << " after " << filler;
                if (n < c.bytes.size()) {
                    EXPECT_TRUE(expected.startsWith(u"error"_s)) << n;
                }
            }
        }
    }
}

TEST_F(RecordReaderTest, AnotherFileAndAFileWithoutAStreamAreReadByTheirMembers)
{
    const auto values = walk(7, 800);
    write(u"walk.bin"_s, [&](File& f) {
        for (const Value& v : values) v.write(f);
    });
    auto byMembers = reading(u"walk.bin"_s);
    auto wrapped = com::make<zktest::MemberFile>(reading(u"walk.bin"_s));
    RecordReader in(wrapped.get());
    for (size_t i = 0; i < values.size(); ++i) {
        ASSERT_EQ(outcome(in, values[i].kind), outcome(*byMembers, values[i].kind)) << i;
        ASSERT_EQ(in.Position(), byMembers->Position()) << i;
    }
    in.Finish();
    EXPECT_EQ(wrapped->Position(), byMembers->Position());

    // An idle file: the member's own error, also for the position.
    auto idle = com::make<File>();
    idle->putPath(path(u"walk.bin"_s));
    auto idleToo = com::make<File>();
    idleToo->putPath(path(u"walk.bin"_s));
    RecordReader none(idle.get());
    for (Kind kind : {Kind::Long, Kind::String, Kind::PackedLong}) {
        const QString expected = outcome(*idleToo, kind);
        EXPECT_TRUE(expected.startsWith(u"error"_s)) << expected.toStdString();
        EXPECT_EQ(outcome(none, kind), expected);
    }
    EXPECT_EQ(zktest::errorOf([&] { none.Position(); }).description(),
              zktest::errorOf([&] { idleToo->Position(); }).description());
}

}  // namespace
