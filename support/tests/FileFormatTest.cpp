// Byte forms of the record format, checked against hand-made bytes.

#include "../FileFormat.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <stdexcept>

using namespace zkcom::fileformat;

namespace {

QByteArray hex(const char* text) { return QByteArray::fromHex(text); }

}  // namespace

TEST(FileFormat, PackedLongForms)
{
    const struct { int32_t value; const char* bytes; } cases[] = {
        {0, "00"},           {63, "3F"},          {64, "4040"},         {300, "412C"},
        {16383, "7FFF"},     {16384, "804000"},   {4194303, "BFFFFF"},  {4194304, "C0400000"},
        {1073741823, "FFFFFFFF"},
    };
    for (const auto& c : cases) {
        QByteArray out;
        ASSERT_TRUE(putPackedLong(out, c.value)) << c.value;
        EXPECT_EQ(out, hex(c.bytes)) << c.value;
        MemorySource in(out);
        EXPECT_EQ(getPackedLong(in), c.value);
        EXPECT_EQ(in.position(), size_t(out.size()));
    }
}

TEST(FileFormat, PackedLongOutOfRangeWritesNothing)
{
    for (int32_t bad : {-1, 1073741824, INT32_MIN, INT32_MAX}) {
        QByteArray out("x");
        EXPECT_FALSE(putPackedLong(out, bad)) << bad;
        EXPECT_EQ(out, QByteArray("x"));
    }
}

TEST(FileFormat, PackedLongReaderAcceptsLongerForms)
{
    MemorySource in(hex("4005" "C0000005" "8000FF"));
    EXPECT_EQ(getPackedLong(in), 5);
    EXPECT_EQ(getPackedLong(in), 5);
    EXPECT_EQ(getPackedLong(in), 255);
}

TEST(FileFormat, PackedIntegerForms)
{
    const struct { int16_t value; const char* bytes; } cases[] = {
        {0, "00"}, {127, "7F"}, {128, "8080"}, {300, "812C"}, {32767, "FFFF"},
    };
    for (const auto& c : cases) {
        QByteArray out;
        ASSERT_TRUE(putPackedInteger(out, c.value));
        EXPECT_EQ(out, hex(c.bytes)) << c.value;
        MemorySource in(out);
        EXPECT_EQ(getPackedInteger(in), c.value);
    }
    QByteArray out;
    EXPECT_FALSE(putPackedInteger(out, -1));
    EXPECT_TRUE(out.isEmpty());
}

TEST(FileFormat, FixedWidthValuesAreLittleEndian)
{
    QByteArray out;
    putByte(out, 0xAB);
    putInteger(out, -2);
    putLong(out, 0x12345678);
    putSingle(out, 1.5f);
    putDouble(out, -2.25);
    EXPECT_EQ(out, hex("AB" "FEFF" "78563412" "0000C03F" "000000000000 02C0"));
    MemorySource in(out);
    EXPECT_EQ(getByte(in), 0xAB);
    EXPECT_EQ(getInteger(in), -2);
    EXPECT_EQ(getLong(in), 0x12345678);
    EXPECT_EQ(getSingle(in), 1.5f);
    EXPECT_EQ(getDouble(in), -2.25);
}

TEST(FileFormat, BooleanIsOneOnlyForTrue)
{
    QByteArray out;
    putBoolean(out, -1);
    putBoolean(out, 0);
    putBoolean(out, 1);  // not the True of automation
    EXPECT_EQ(out, hex("010000"));
    MemorySource in(hex("000102FF"));
    EXPECT_EQ(getBoolean(in), 0);
    EXPECT_EQ(getBoolean(in), -1);
    EXPECT_EQ(getBoolean(in), -1);
    EXPECT_EQ(getBoolean(in), -1);
}

TEST(FileFormat, StringForms)
{
    QByteArray out;
    putString(out, QStringLiteral("abc"));
    EXPECT_EQ(out, hex("23616263"));

    out.clear();
    putString(out, QString());
    putString(out, QStringLiteral(""));
    EXPECT_EQ(out, hex("0000"));

    out.clear();
    putString(out, QString(31, QChar('x')));
    EXPECT_EQ(out.size(), 32);
    EXPECT_EQ(uint8_t(out[0]), 0x3F);

    out.clear();
    putString(out, QString(32, QChar(0xE9)));
    EXPECT_EQ(out.left(2), hex("6020"));
    EXPECT_EQ(out.size(), 34);

    out.clear();
    putString(out, QString(8192, QChar('y')));
    EXPECT_EQ(out.left(3), hex("A02000"));

    out.clear();
    putString(out, QString::fromUtf16(u"a\u20ACb"));
    EXPECT_EQ(out, hex("03" "6100" "AC20" "6200"));
}

TEST(FileFormat, OneWideCharacterWidensTheWholeString)
{
    const QString text = QString(1000, QChar('a')) + QChar(0x0100);
    QByteArray out;
    putString(out, text);
    EXPECT_EQ(out.left(2), hex("43E9"));  // 1001 characters, no one-byte flag
    EXPECT_EQ(out.size(), 2 + 2 * 1001);
    MemorySource in(out);
    EXPECT_EQ(getString(in), text);
}

// The string form against its definition, unit by unit, over texts of
// every length around the widths the encoder takes at once, with one unit
// above Latin-1 (or a NUL, or 0xFF) at the first, the last or another place.
TEST(FileFormat, StringFormsMatchTheirDefinitionUnitByUnit)
{
    const auto reference = [](const QString& text) {
        const qsizetype length = text.size();
        QByteArray out;
        if (length == 0) return QByteArray(1, '\0');
        bool oneByte = true;
        for (QChar c : text) oneByte = oneByte && c.unicode() < 256;
        int extra = length < (1 << 5) ? 0 : length < (1 << 13) ? 1 : length < (1 << 21) ? 2 : 3;
        out.append(char((extra << 6) | (oneByte ? 0x20 : 0) | (length >> (8 * extra))));
        for (int k = extra - 1; k >= 0; --k) out.append(char((length >> (8 * k)) & 0xFF));
        for (QChar c : text) {
            out.append(char(c.unicode() & 0xFF));
            if (!oneByte) out.append(char(c.unicode() >> 8));
        }
        return out;
    };
    const char16_t odd[] = {0x100, 0xFFFF, 0xD83D, 0, 0xFF, 0x80};
    std::mt19937 rng(2126);
    for (int round = 0; round < 3000; ++round) {
        const int length = round < 1200 ? round % 40 : round < 2900 ? int(rng() % 300) : 8000 + int(rng() % 300);
        QString text(length, Qt::Uninitialized);
        for (QChar& c : text) c = QChar(char16_t(u'a' + rng() % 26));
        if (length > 0 && round % 4 != 0) {
            const int at = round % 4 == 1 ? 0 : round % 4 == 2 ? length - 1 : int(rng() % unsigned(length));
            text[at] = QChar(odd[rng() % std::size(odd)]);
        }
        QByteArray out;
        ASSERT_TRUE(putString(out, text));
        ASSERT_EQ(out, reference(text)) << "round " << round << ", length " << length;
        MemorySource in(out);
        ASSERT_EQ(getString(in), text) << "round " << round;
    }
}

TEST(FileFormat, StringRoundTripsAndEmptyForms)
{
    for (const QString& s : {QStringLiteral("Search"), QString(300, QChar(0xFF)),
                             QString::fromUtf16(u"\u4E2D\u6587"), QString(70000, QChar('z'))}) {
        QByteArray out;
        putString(out, s);
        MemorySource in(out);
        EXPECT_EQ(getString(in), s);
        EXPECT_EQ(in.position(), size_t(out.size()));
    }
    MemorySource in(hex("0020"));
    EXPECT_TRUE(getString(in).isEmpty());
    EXPECT_TRUE(getString(in).isEmpty());
}

TEST(FileFormat, StringHeaderBeyondTheDataFailsWithoutAllocating)
{
    // Claims 536870911 one-byte characters but holds three.
    MemorySource in(hex("FFFFFFFF616263"));
    EXPECT_THROW(getString(in), std::out_of_range);
}

TEST(FileFormat, LineBytes)
{
    EXPECT_EQ(*lineBytes(QStringLiteral("ab")), hex("61620D0A"));
    EXPECT_EQ(*lineBytes(QString()), hex("0D0A"));
    EXPECT_FALSE(lineBytes(QString::fromUtf16(u"\u0100")).has_value());
}

TEST(FileFormat, RollingSum)
{
    EXPECT_EQ(rollingSum(QByteArray("abc")), 96354);
    EXPECT_EQ(rollingSum(QByteArray()), 0);
    // The sum stays below its modulus 2^24 - 1.
    const int32_t sum = rollingSum(QByteArray(100000, char(0xFF)));
    EXPECT_GE(sum, 0);
    EXPECT_LT(sum, 16777215);
    RollingSum inTwoSteps;
    inTwoSteps.add(QByteArray("a"));
    inTwoSteps.add(QByteArray("bc"));
    EXPECT_EQ(inTwoSteps.value(), 96354);
}

// The sum taken a block at a time equals the byte-by-byte definition
// h = (31 h + b) mod (2^24 - 1) for every length, every split of the bytes
// into calls, and bytes that push every partial sum to its largest.
TEST(FileFormat, RollingSumMatchesTheByteByByteDefinition)
{
    const auto reference = [](const QByteArray& bytes) {
        uint64_t h = 0;
        for (char c : bytes) h = (31 * h + uint8_t(c)) % 16777215;
        return int32_t(h);
    };
    std::mt19937 rng(1105);
    for (int round = 0; round < 400; ++round) {
        const int length = round < 200 ? round : int(rng() % 5000);
        QByteArray bytes(length, Qt::Uninitialized);
        const bool allHigh = round % 3 == 0;
        for (char& c : bytes) c = allHigh ? char(0xFF) : char(rng());
        RollingSum pieces;
        for (int at = 0; at < length;) {
            const int n = std::min(length - at, 1 + int(rng() % 150));
            pieces.add(reinterpret_cast<const uint8_t*>(bytes.constData()) + at, size_t(n));
            at += n;
        }
        ASSERT_EQ(rollingSum(bytes), reference(bytes)) << "length " << length;
        ASSERT_EQ(pieces.value(), reference(bytes)) << "length " << length << " in pieces";
    }
}

TEST(FileFormat, HeaderOfASearchDocument)
{
    const QByteArray header = headerBytes(QStringLiteral("Search"), QStringLiteral("4.0"));
    EXPECT_EQ(header, hex("85204C0D" "85204C0D" "26536561726368" "23342E30"));
    EXPECT_EQ(header.size(), 19);
}
