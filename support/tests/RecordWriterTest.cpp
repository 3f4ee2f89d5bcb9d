// RecordWriter: values gathered and written in pieces give the file, its
// checksum and its errors exactly as the File's Put members do one value at
// a time.

#include "TestSupport.h"

#include <support/File.h>
#include <support/RecordWriter.h>

#include <QFile>
#include <QTemporaryDir>

#include <functional>
#include <random>
#include <utility>
#include <vector>

using namespace zkcom;

namespace {

// One value, written either way.
struct Value {
    std::function<void(RecordWriter&)> gathered;
    std::function<void(File&)> direct;
};

Value text(const QString& s)
{
    return {[s](RecordWriter& w) { w.PutString(s); }, [s](File& f) {
                QString copy = s;
                f.PutString(copy);
            }};
}

template <class T>
Value number(void (RecordWriter::*gathered)(T), void (File::*direct)(T&), T v)
{
    return {[=](RecordWriter& w) { (w.*gathered)(v); }, [=](File& f) {
                T copy = v;
                (f.*direct)(copy);
            }};
}

// A seeded walk over every kind of value, with the edges of the packed
// forms, texts with a NUL and above Latin-1, and texts longer than a piece.
std::vector<Value> walk(unsigned seed, int count)
{
    std::mt19937 random(seed);
    const int32_t packedLongs[] = {0, 1, 63, 64, 127, 16383, 16384, 4194303, 4194304, 1073741823};
    const int16_t packedIntegers[] = {0, 1, 127, 128, 32767};
    std::vector<Value> values;
    for (int i = 0; i < count; ++i) {
        switch (random() % 10) {
        case 0: values.push_back(number(&RecordWriter::PutBoolean, &File::PutBoolean, bool(random() % 2))); break;
        case 1: values.push_back(number(&RecordWriter::PutByte, &File::PutByte, uint8_t(random()))); break;
        case 2: values.push_back(number(&RecordWriter::PutInteger, &File::PutInteger, int16_t(random()))); break;
        case 3: values.push_back(number(&RecordWriter::PutLong, &File::PutLong, int32_t(random()))); break;
        case 4: values.push_back(number(&RecordWriter::PutSingle, &File::PutSingle, float(int32_t(random())) / 7.0f)); break;
        case 5: values.push_back(number(&RecordWriter::PutDouble, &File::PutDouble, double(int32_t(random())) / 3.0)); break;
        case 6:
            values.push_back(number(&RecordWriter::PutPackedInteger, &File::PutPackedInteger,
                                    packedIntegers[random() % std::size(packedIntegers)]));
            break;
        case 7:
            values.push_back(number(&RecordWriter::PutPackedLong, &File::PutPackedLong,
                                    packedLongs[random() % std::size(packedLongs)]));
            break;
        default: {
            static const char16_t units[] = {0, u'a', u'Z', 0xE9, 0xFF, 0x100, 0x4E2D, 0xD83D, 0xDE00};
            const int length = random() % 50 == 0 ? 40000 + int(random() % 50000) : int(random() % 40);
            QString s;
            for (int k = 0; k < length; ++k) s += QChar(units[random() % std::size(units)]);
            if (random() % 20 == 0) s = QString();
            values.push_back(text(s));
        }
        }
    }
    return values;
}

class RecordWriterTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    com::ComPtr<File> open(const QString& name)
    {
        auto file = com::make<File>();
        file->putPath(m_dir.filePath(name));
        file->putType(QStringLiteral("Test"));
        file->putFormat(QStringLiteral("1.0"));
        file->putMode(zkFileModeWrite);
        return file;
    }
    QByteArray close(File& file)
    {
        file.Commit();
        file.putMode(zkFileModeIdle);
        QFile read(file.Path());
        EXPECT_TRUE(read.open(QIODevice::ReadOnly));
        return read.readAll();
    }

    QTemporaryDir m_dir;
};

TEST_F(RecordWriterTest, GathersTheBytesAndChecksumOfThePutMembers)
{
    for (unsigned seed : {1u, 2u, 3u}) {
        const auto values = walk(seed, 3000);
        const size_t middle = values.size() / 2;
        QString between = QStringLiteral("between");
        auto direct = open(QStringLiteral("direct.bin"));
        for (size_t i = 0; i < values.size(); ++i) {
            values[i].direct(*direct);
            if (i == middle) direct->PutString(between);
        }
        auto gathered = open(QStringLiteral("gathered.bin"));
        RecordWriter writer(gathered.get());
        for (size_t i = 0; i < values.size(); ++i) {
            values[i].gathered(writer);
            // A Put member of the file after a flush keeps its place.
            if (i == middle) {
                writer.Flush();
                gathered->PutString(between);
            }
        }
        writer.Flush();
        const QByteArray expected = close(*direct);
        EXPECT_EQ(close(*gathered), expected) << seed;
        EXPECT_EQ(gathered->Checksum(), direct->Checksum()) << seed;
        EXPECT_GT(expected.size(), 1 << 17) << "the walk crosses pieces";
    }
}

// Arrays put whole give the bytes and checksum of their values put one by
// one, and after each array as many bytes have reached the file (the piece
// that an array fills is written after the same value). The arrays cross
// pieces at every width, and are mixed with single values.
TEST_F(RecordWriterTest, ArraysPutWholeGoAsTheirValuesOneByOne)
{
    std::mt19937 random(2127);
    auto single = open(QStringLiteral("single.bin"));
    auto whole = open(QStringLiteral("whole.bin"));
    RecordWriter one(single.get()), all(whole.get());
    const auto length = [&] { return random() % 5 == 0 ? 20000 + random() % 50000 : random() % 40; };
    // One array of drawn values: one by one into `one`, whole into `all`.
    const auto array = [&]<class T>(auto draw, void (RecordWriter::*putOne)(T),
                                    void (RecordWriter::*putAll)(std::span<const T>)) {
        std::vector<T> values(length());
        for (T& value : values) value = T(draw());
        for (T value : values) (one.*putOne)(value);
        (all.*putAll)(values);
    };
    const auto bits = [&] { return random(); };
    for (int step = 0; step < 300; ++step) {
        switch (random() % 6) {
        case 0: array(bits, &RecordWriter::PutByte, &RecordWriter::PutBytes); break;
        case 1: array(bits, &RecordWriter::PutInteger, &RecordWriter::PutIntegers); break;
        case 2: array(bits, &RecordWriter::PutLong, &RecordWriter::PutLongs); break;
        case 3: array([&] { return float(int32_t(random())) / 7.0f; }, &RecordWriter::PutSingle, &RecordWriter::PutSingles); break;
        case 4: array([&] { return double(int32_t(random())) / 3.0; }, &RecordWriter::PutDouble, &RecordWriter::PutDoubles); break;
        default: {
            // A single value shifts where the next piece ends.
            const auto s = QString(int(random() % 7), QChar(u'a' + int(random() % 26)));
            one.PutString(s);
            all.PutString(s);
        }
        }
        ASSERT_EQ(whole->Position(), single->Position()) << "step " << step;
    }
    one.Flush();
    all.Flush();
    const QByteArray expected = close(*single);
    EXPECT_EQ(close(*whole), expected);
    EXPECT_EQ(whole->Checksum(), single->Checksum());
    EXPECT_GT(expected.size(), 1 << 20) << "the arrays cross many pieces";
}

// Where the gathered bytes reach the file, for texts near the end of a
// piece (64 KB): a text that may not fit (room for two bytes a unit and a
// four-byte header, whatever form it takes) is preceded by a write of what
// is gathered, and the value that fills the piece is followed by one.
TEST_F(RecordWriterTest, TextsNearTheEndOfAPieceReachTheFileWhereTheRuleSays)
{
    constexpr int64_t kPiece = 1 << 16, kBuffer = kPiece + 8;
    for (int lead : {kPiece - 80, kPiece - 66, kPiece - 58, kPiece - 40, kPiece - 3, kPiece - 1}) {
        for (int length : {1, 3, 30, 31, 32, 40}) {
            for (bool wide : {false, true}) {
                auto file = open(QStringLiteral("near.bin"));
                const int64_t header = file->Position();
                RecordWriter writer(file.get());
                writer.PutBytes(std::vector<uint8_t>(size_t(lead), 7));
                QString text(length, QChar(u'q'));
                if (wide) text[length - 1] = QChar(0x4E2D);
                writer.PutString(text);
                // The rule, step by step.
                int64_t used = lead, reached = 0;
                const int64_t stored = (length < 32 ? 1 : 2) + (wide ? 2 * length : length);
                if (used + 4 + 2 * length > kBuffer) reached += std::exchange(used, 0);
                used += stored;
                if (used >= kPiece) reached += std::exchange(used, 0);
                EXPECT_EQ(file->Position() - header, reached) << lead << " " << length << " " << wide;
                writer.Flush();
                close(*file);
            }
        }
    }
}

// A text encoded beforehand goes as the text put itself: the same bytes and
// checksum, and as many bytes reach the file after it. Texts of every
// length near the one-byte header's limit, half a piece and more than a
// piece, in both forms (a NUL, a unit above Latin-1 first or last), each
// after a run of bytes that ends it near the end of a piece.
TEST_F(RecordWriterTest, ATextEncodedBeforehandGoesAsTheTextPutItself)
{
    constexpr int kPiece = 1 << 16;
    for (int lead : {kPiece - 90, kPiece - 66, kPiece - 58, kPiece - 40, kPiece - 23, kPiece - 3, kPiece - 1, 70}) {
        for (int length : {0, 1, 3, 30, 31, 32, 40, 33000, 70000}) {
            for (char16_t odd : {char16_t(u'q'), char16_t(0), char16_t(0xFF), char16_t(0x100), char16_t(0xD83D)}) {
                for (bool first : {false, true}) {
                    QString text(length, QChar(u'q'));
                    if (length > 0) text[first ? 0 : length - 1] = QChar(odd);
                    QByteArray bytes;
                    ASSERT_TRUE(fileformat::putString(bytes, text));
                    auto plain = open(QStringLiteral("plain.bin"));
                    auto encoded = open(QStringLiteral("encoded.bin"));
                    RecordWriter put(plain.get()), given(encoded.get());
                    const std::vector<uint8_t> run(size_t(lead), 7);
                    put.PutBytes(run);
                    given.PutBytes(run);
                    put.PutString(text);
                    given.PutEncodedString(text.size(), bytes.constData(), bytes.size());
                    EXPECT_EQ(encoded->Position(), plain->Position()) << lead << " " << length << " " << int(odd);
                    put.PutLong(1);
                    given.PutLong(1);
                    put.Flush();
                    given.Flush();
                    const QByteArray expected = close(*plain);
                    EXPECT_EQ(close(*encoded), expected) << lead << " " << length << " " << int(odd);
                    EXPECT_EQ(encoded->Checksum(), plain->Checksum());
                }
            }
        }
    }
}

TEST_F(RecordWriterTest, AValueTheFormatCannotHoldRaisesAsThePutMemberAfterWhatWasGathered)
{
    const struct {
        std::function<void(RecordWriter&)> gathered;
        std::function<void(File&)> direct;
    } refused[] = {
        {[](RecordWriter& w) { w.PutPackedLong(-1); }, [](File& f) { int32_t v = -1; f.PutPackedLong(v); }},
        {[](RecordWriter& w) { w.PutPackedLong(1073741824); },
         [](File& f) { int32_t v = 1073741824; f.PutPackedLong(v); }},
        {[](RecordWriter& w) { w.PutPackedInteger(-5); }, [](File& f) { int16_t v = -5; f.PutPackedInteger(v); }},
    };
    for (size_t i = 0; i < std::size(refused); ++i) {
        auto direct = open(QStringLiteral("direct.bin"));
        int32_t seven = 7;
        direct->PutLong(seven);
        const com::Error expected = zktest::errorOf([&] { refused[i].direct(*direct); });
        ASSERT_NE(expected.number(), 0) << i;
        const QByteArray directBytes = close(*direct);

        auto gathered = open(QStringLiteral("gathered.bin"));
        RecordWriter writer(gathered.get());
        writer.PutLong(7);
        const com::Error e = zktest::errorOf([&] { refused[i].gathered(writer); });
        EXPECT_EQ(e.number(), expected.number()) << i;
        EXPECT_EQ(e.description(), expected.description()) << i;
        EXPECT_EQ(close(*gathered), directBytes) << i;
    }
}

TEST_F(RecordWriterTest, AFileWithoutAStreamFailsWhenTheBytesReachIt)
{
    auto file = com::make<File>();
    file->putPath(m_dir.filePath(QStringLiteral("idle.bin")));
    RecordWriter writer(file.get());
    writer.PutString(QStringLiteral("held"));
    int32_t value = 1;
    const com::Error direct = zktest::errorOf([&] { file->PutLong(value); });
    ASSERT_NE(direct.number(), 0);
    EXPECT_EQ(zktest::errorOf([&] { writer.Flush(); }).number(), direct.number());
    // What the file refused is not offered again.
    EXPECT_EQ(zktest::errorOf([&] { writer.Flush(); }).number(), 0);
}

}  // namespace
