#include "FileFormat.h"

#include <QtEndian>

#include <cstring>
#include <stdexcept>

namespace zkcom::fileformat {

namespace {

template <class T>
void putLittleEndian(QByteArray& out, T value)
{
    using U = std::make_unsigned_t<T>;
    U u = static_cast<U>(value);
    for (size_t i = 0; i < sizeof(T); ++i) {
        out.append(static_cast<char>(u & 0xFF));
        u = static_cast<U>(u >> 8);
    }
}

template <class T>
T getLittleEndian(ByteSource& in)
{
    using U = std::make_unsigned_t<T>;
    uint8_t bytes[sizeof(T)];
    in.read(bytes, sizeof(T));
    U u = 0;
    for (size_t i = sizeof(T); i-- > 0;) u = static_cast<U>((u << 8) | bytes[i]);
    return static_cast<T>(u);
}

// Writes the first byte (count of extra bytes in bits 7-6, plus `flags`, plus
// the top bits of `value`) and then the extra bytes, most significant first.
// `topBits` is how many bits of the value fit into the first byte.
void putPacked(QByteArray& out, uint32_t value, int topBits, uint8_t flags)
{
    uint8_t low[3];
    int n = 0;
    const uint32_t topMax = (1u << topBits) - 1;
    while (value > topMax) {
        low[n++] = static_cast<uint8_t>(value & 0xFF);
        value >>= 8;
    }
    out.append(static_cast<char>((n << 6) | flags | value));
    while (n > 0) out.append(static_cast<char>(low[--n]));
}

}  // namespace

void putByte(QByteArray& out, uint8_t value) { out.append(static_cast<char>(value)); }

void putBoolean(QByteArray& out, int16_t value) { out.append(static_cast<char>(value == -1 ? 1 : 0)); }

void putInteger(QByteArray& out, int16_t value) { putLittleEndian(out, value); }

void putLong(QByteArray& out, int32_t value) { putLittleEndian(out, value); }

void putSingle(QByteArray& out, float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    putLittleEndian(out, bits);
}

void putDouble(QByteArray& out, double value)
{
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    putLittleEndian(out, bits);
}

bool putPackedInteger(QByteArray& out, int16_t value)
{
    if (value < 0) return false;
    if (value <= 127) {
        out.append(static_cast<char>(value));
    } else {
        out.append(static_cast<char>(0x80 | (value >> 8)));
        out.append(static_cast<char>(value & 0xFF));
    }
    return true;
}

bool putPackedLong(QByteArray& out, int32_t value)
{
    if (value < 0 || value > MaxPackedLong) return false;
    putPacked(out, static_cast<uint32_t>(value), 6, 0);
    return true;
}

bool putString(QByteArray& out, const QString& value)
{
    const qsizetype length = value.size();
    if (length == 0) {
        out.append('\0');
        return true;
    }
    if (length > MaxStringLength) return false;
    const auto* chars = reinterpret_cast<const char16_t*>(value.utf16());
    bool oneByte = true;
    for (qsizetype i = 0; i < length; ++i) {
        if (chars[i] > 255) {
            oneByte = false;
            break;
        }
    }
    putPacked(out, static_cast<uint32_t>(length), 5, oneByte ? 0x20 : 0);
    // The characters go in one piece: their low bytes, or their UTF-16 code
    // units least significant byte first.
    const qsizetype at = out.size();
    if (oneByte) {
        out.resize(at + length);
        char* dst = out.data() + at;
        for (qsizetype i = 0; i < length; ++i) dst[i] = static_cast<char>(chars[i]);
    } else {
        out.resize(at + 2 * length);
        qToLittleEndian<char16_t>(chars, length, out.data() + at);
    }
    return true;
}

std::optional<QByteArray> lineBytes(const QString& line)
{
    QByteArray bytes;
    bytes.reserve(line.size() + 2);
    for (QChar c : line) {
        if (c.unicode() > 255) return std::nullopt;
        bytes.append(static_cast<char>(c.unicode()));
    }
    bytes.append("\r\n", 2);
    return bytes;
}

QByteArray headerBytes(const QString& type, const QString& format)
{
    QByteArray out;
    putLong(out, Magic);
    putLong(out, Magic);
    putString(out, type);
    putString(out, format);
    return out;
}

void MemorySource::read(uint8_t* dst, size_t n)
{
    require(n);
    if (n) std::memcpy(dst, m_data + m_pos, n);
    m_pos += n;
}

void MemorySource::require(uint64_t n)
{
    if (n > m_size - m_pos) throw std::out_of_range("read past the end of the data");
}

uint8_t getByte(ByteSource& in)
{
    uint8_t b;
    in.read(&b, 1);
    return b;
}

int16_t getBoolean(ByteSource& in) { return getByte(in) == 0 ? 0 : -1; }

int16_t getInteger(ByteSource& in) { return getLittleEndian<int16_t>(in); }

int32_t getLong(ByteSource& in) { return getLittleEndian<int32_t>(in); }

float getSingle(ByteSource& in)
{
    const uint32_t bits = getLittleEndian<uint32_t>(in);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

double getDouble(ByteSource& in)
{
    const uint64_t bits = getLittleEndian<uint64_t>(in);
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

int16_t getPackedInteger(ByteSource& in)
{
    const uint8_t first = getByte(in);
    if (!(first & 0x80)) return first;
    const uint8_t second = getByte(in);
    return static_cast<int16_t>(((first & 0x7F) << 8) | second);
}

int32_t getPackedLong(ByteSource& in)
{
    const uint8_t first = getByte(in);
    int n = first >> 6;
    uint32_t value = first & 0x3F;
    while (n-- > 0) value = (value << 8) | getByte(in);
    return static_cast<int32_t>(value);
}

QString getString(ByteSource& in)
{
    const uint8_t first = getByte(in);
    if (first == 0) return {};
    const bool oneByte = (first & 0x20) != 0;
    int n = first >> 6;
    uint32_t length = first & 0x1F;
    while (n-- > 0) length = (length << 8) | getByte(in);
    if (length == 0) return {};
    const uint64_t byteCount = oneByte ? uint64_t(length) : 2 * uint64_t(length);
    // Never allocate for more characters than the source can deliver.
    in.require(byteCount);
    QString text(static_cast<qsizetype>(length), Qt::Uninitialized);
    char16_t* chars = reinterpret_cast<char16_t*>(text.data());
    if (oneByte) {
        // The bytes land in the second half of the text's own storage and
        // widen in place, front to back.
        auto* bytes = reinterpret_cast<uint8_t*>(chars) + length;
        in.read(bytes, length);
        for (uint32_t i = 0; i < length; ++i) chars[i] = bytes[i];
    } else {
        in.read(reinterpret_cast<uint8_t*>(chars), size_t(byteCount));
        qFromLittleEndian<char16_t>(chars, length, chars);
    }
    return text;
}

namespace {

// 31^k mod SumModulus for k = 0 .. SumBlock.
constexpr size_t SumBlock = 64;
struct SumPowers {
    uint32_t p[SumBlock + 1];
    constexpr SumPowers() : p{}
    {
        p[0] = 1;
        for (size_t k = 1; k <= SumBlock; ++k) p[k] = uint32_t(uint64_t(p[k - 1]) * 31 % SumModulus);
    }
};
constexpr SumPowers kPowers;

}  // namespace

// A block of 64 bytes advances the sum to
//   h * 31^64 + sum of b[j] * 31^(63 - j)   (mod SumModulus),
// the same value as 64 single steps. Every power is below 2^24 and every
// byte below 2^8, so each product fits 32 bits and the 64 of them with the
// carried sum fit 64 bits: one reduction per block.
void RollingSum::add(const uint8_t* data, size_t size)
{
    uint64_t h = m_h;
    size_t i = 0;
    for (; i + SumBlock <= size; i += SumBlock) {
        // Four independent sums, so that the products overlap.
        const uint8_t* b = data + i;
        const uint32_t* p = kPowers.p + SumBlock - 1;
        uint64_t a0 = h * kPowers.p[SumBlock], a1 = 0, a2 = 0, a3 = 0;
        for (size_t j = 0; j < SumBlock; j += 4) {
            a0 += uint32_t(b[j]) * p[-ptrdiff_t(j)];
            a1 += uint32_t(b[j + 1]) * p[-ptrdiff_t(j + 1)];
            a2 += uint32_t(b[j + 2]) * p[-ptrdiff_t(j + 2)];
            a3 += uint32_t(b[j + 3]) * p[-ptrdiff_t(j + 3)];
        }
        h = (a0 + a1 + a2 + a3) % SumModulus;
    }
    for (; i < size; ++i) h = (31 * h + data[i]) % SumModulus;
    m_h = uint32_t(h);
}

int32_t rollingSum(const QByteArray& bytes)
{
    RollingSum sum;
    sum.add(bytes);
    return sum.value();
}

}  // namespace zkcom::fileformat
