#include "FileFormat.h"

#include <QtEndian>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace zkcom::fileformat {

namespace {

template <class T>
char* encodeLittleEndian(char* out, T value)
{
    using U = std::make_unsigned_t<T>;
    U u = static_cast<U>(value);
    for (size_t i = 0; i < sizeof(T); ++i) {
        *out++ = static_cast<char>(u & 0xFF);
        u = static_cast<U>(u >> 8);
    }
    return out;
}

template <class T>
T getLittleEndian(ByteSource& in)
{
    uint8_t bytes[sizeof(T)];
    in.read(bytes, sizeof(T));
    return decodeLittleEndian<T>(bytes);
}

// Writes the first byte (count of extra bytes in bits 7-6, plus `flags`, plus
// the top bits of `value`) and then the extra bytes, most significant first.
// `topBits` is how many bits of the value fit into the first byte.
char* encodePacked(char* out, uint32_t value, int topBits, uint8_t flags)
{
    uint8_t low[3];
    int n = 0;
    const uint32_t topMax = (1u << topBits) - 1;
    while (value > topMax) {
        low[n++] = static_cast<uint8_t>(value & 0xFF);
        value >>= 8;
    }
    *out++ = static_cast<char>((n << 6) | flags | value);
    while (n > 0) *out++ = static_cast<char>(low[--n]);
    return out;
}

// Copies n UTF-16 code units to n bytes while every one is below 256;
// false (with part of dst written) at the first that is not.
bool narrowToLatin1(const char16_t* src, qsizetype n, char* dst)
{
    qsizetype i = 0;
#if defined(__SSE2__)
    const __m128i high = _mm_set1_epi16(static_cast<short>(0xFF00));
    const __m128i zero = _mm_setzero_si128();
    // 16 units a step; a text of 8 units or more ends with the step of its
    // last 8 or 16 units, which may cover units already copied (they are
    // copied again, the same), so no unit is taken one by one.
    const auto step16 = [&](qsizetype at) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + at));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + at + 8));
        const __m128i highBits = _mm_and_si128(_mm_or_si128(a, b), high);
        if (_mm_movemask_epi8(_mm_cmpeq_epi16(highBits, zero)) != 0xFFFF) return false;
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + at), _mm_packus_epi16(a, b));
        return true;
    };
    const auto step8 = [&](qsizetype at) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + at));
        if (_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_and_si128(a, high), zero)) != 0xFFFF) return false;
        _mm_storel_epi64(reinterpret_cast<__m128i*>(dst + at), _mm_packus_epi16(a, a));
        return true;
    };
    if (n >= 16) {
        for (; i + 16 <= n; i += 16)
            if (!step16(i)) return false;
        return i == n || step16(n - 16);
    }
    if (n >= 8) return step8(0) && step8(n - 8);
#endif
    for (; i < n; ++i) {
        if (src[i] > 255) return false;
        dst[i] = static_cast<char>(src[i]);
    }
    return true;
}

// Widens n bytes to n UTF-16 code units. dst may overlap the bytes when
// these lie in the upper half of dst's own 2n bytes: each unit is written
// only after the bytes it covers have been read.
void widenLatin1(const uint8_t* src, qsizetype n, char16_t* dst)
{
    qsizetype i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    for (; i + 16 <= n; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_unpacklo_epi8(v, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i + 8), _mm_unpackhi_epi8(v, zero));
    }
#endif
    for (; i < n; ++i) dst[i] = src[i];
}

}  // namespace

char* encodeByte(char* out, uint8_t value)
{
    *out++ = static_cast<char>(value);
    return out;
}

char* encodeBoolean(char* out, int16_t value) { return encodeByte(out, value == -1 ? 1 : 0); }

char* encodeInteger(char* out, int16_t value) { return encodeLittleEndian(out, value); }

char* encodeLong(char* out, int32_t value) { return encodeLittleEndian(out, value); }

char* encodeSingle(char* out, float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return encodeLittleEndian(out, bits);
}

char* encodeDouble(char* out, double value)
{
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return encodeLittleEndian(out, bits);
}

char* encodePackedInteger(char* out, int16_t value)
{
    if (value < 0) return nullptr;
    if (value <= 127) return encodeByte(out, uint8_t(value));
    *out++ = static_cast<char>(0x80 | (value >> 8));
    *out++ = static_cast<char>(value & 0xFF);
    return out;
}


char* encodeString(char* out, QStringView value)
{
    const qsizetype length = value.size();
    if (length == 0) return encodeByte(out, 0);
    if (length > MaxStringLength) return nullptr;
    const auto* chars = reinterpret_cast<const char16_t*>(value.utf16());
    // The header as for the one-byte form, then the low bytes of the
    // characters in one piece; a character above 255 turns it into the
    // two-byte form (the same header without the one-byte flag).
    char* header = out;
    out = encodePacked(out, static_cast<uint32_t>(length), 5, 0x20);
    if (narrowToLatin1(chars, length, out)) return out + length;
    *header = static_cast<char>(*header & ~0x20);
    qToLittleEndian<char16_t>(chars, length, out);
    return out + 2 * length;
}

namespace {

// Appends what `encode` writes into room for at most `room` bytes; false,
// with nothing appended, when it writes nothing (a value out of range).
template <class Encode>
bool appendEncoded(QByteArray& out, qsizetype room, Encode&& encode)
{
    const qsizetype at = out.size();
    out.resize(at + room);
    char* const end = encode(out.data() + at);
    out.resize(end ? end - out.constData() : at);
    return end != nullptr;
}

}  // namespace

void putByte(QByteArray& out, uint8_t value) { out.append(static_cast<char>(value)); }

void putBoolean(QByteArray& out, int16_t value)
{
    appendEncoded(out, 1, [&](char* at) { return encodeBoolean(at, value); });
}

void putInteger(QByteArray& out, int16_t value)
{
    appendEncoded(out, 2, [&](char* at) { return encodeInteger(at, value); });
}

void putLong(QByteArray& out, int32_t value)
{
    appendEncoded(out, 4, [&](char* at) { return encodeLong(at, value); });
}

void putSingle(QByteArray& out, float value)
{
    appendEncoded(out, 4, [&](char* at) { return encodeSingle(at, value); });
}

void putDouble(QByteArray& out, double value)
{
    appendEncoded(out, 8, [&](char* at) { return encodeDouble(at, value); });
}

bool putPackedInteger(QByteArray& out, int16_t value)
{
    return appendEncoded(out, 2, [&](char* at) { return encodePackedInteger(at, value); });
}

bool putPackedLong(QByteArray& out, int32_t value)
{
    return appendEncoded(out, 4, [&](char* at) { return encodePackedLong(at, value); });
}

bool putString(QByteArray& out, QStringView value)
{
    if (value.size() > MaxStringLength) return false;
    return appendEncoded(out, stringBytes(value.size()), [&](char* at) { return encodeString(at, value); });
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

// The bytes of a packed number or a string header are read one by one, as
// the first byte announces them.
int16_t getPackedInteger(ByteSource& in)
{
    uint8_t bytes[2];
    bytes[0] = getByte(in);
    if (packedIntegerBytes(bytes[0]) > 1) bytes[1] = getByte(in);
    return decodePackedInteger(bytes);
}

int32_t getPackedLong(ByteSource& in)
{
    uint8_t bytes[4];
    bytes[0] = getByte(in);
    for (size_t i = 1; i < packedLongBytes(bytes[0]); ++i) bytes[i] = getByte(in);
    return decodePackedLong(bytes);
}

QString getString(ByteSource& in)
{
    uint8_t bytes[4];
    bytes[0] = getByte(in);
    if (bytes[0] == 0) return {};
    for (size_t i = 1; i < stringHeaderBytes(bytes[0]); ++i) bytes[i] = getByte(in);
    const StringHeader header = decodeStringHeader(bytes);
    const uint32_t length = header.length;
    if (length == 0) return {};
    // Never allocate for more characters than the source can deliver.
    in.require(header.bodyBytes());
    QString text(static_cast<qsizetype>(length), Qt::Uninitialized);
    char16_t* chars = reinterpret_cast<char16_t*>(text.data());
    if (header.oneByte) {
        // The bytes land in the second half of the text's own storage and
        // widen in place, front to back.
        auto* stored = reinterpret_cast<uint8_t*>(chars) + length;
        in.read(stored, length);
        widenLatin1(stored, length, chars);
    } else {
        in.read(reinterpret_cast<uint8_t*>(chars), size_t(header.bodyBytes()));
        qFromLittleEndian<char16_t>(chars, length, chars);
    }
    return text;
}

QString decodeText(const uint8_t* in, const StringHeader& header)
{
    const uint32_t length = header.length;
    if (length == 0) return {};
    QString text(static_cast<qsizetype>(length), Qt::Uninitialized);
    char16_t* chars = reinterpret_cast<char16_t*>(text.data());
    if (header.oneByte) widenLatin1(in, length, chars);
    else qFromLittleEndian<char16_t>(in, length, chars);
    return text;
}

namespace {

// 31^k mod SumModulus for k = 0 .. SumBlock; and, for the byte at place j
// of a block, the power 31^(SumBlock - 1 - j) split into its low and high
// 12 bits (each fits a signed 16-bit lane).
constexpr size_t SumBlock = 64;
struct SumPowers {
    uint32_t p[SumBlock + 1];
    alignas(16) int16_t lo[SumBlock];
    alignas(16) int16_t hi[SumBlock];
    constexpr SumPowers() : p{}, lo{}, hi{}
    {
        p[0] = 1;
        for (size_t k = 1; k <= SumBlock; ++k) p[k] = uint32_t(uint64_t(p[k - 1]) * 31 % SumModulus);
        for (size_t j = 0; j < SumBlock; ++j) {
            lo[j] = int16_t(p[SumBlock - 1 - j] & 0xFFF);
            hi[j] = int16_t(p[SumBlock - 1 - j] >> 12);
        }
    }
};
constexpr SumPowers kPowers;

// The block's bytes weighted by their powers: sum of b[j] * lo[j] and of
// b[j] * hi[j]. Each product is below 2^20, so 64 of them fit 32 bits.
inline void weighBlock(const uint8_t* b, uint64_t* low, uint64_t* high)
{
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    __m128i sLo = zero, sHi = zero;
    for (size_t k = 0; k < SumBlock; k += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + k));
        const __m128i w0 = _mm_unpacklo_epi8(v, zero);
        const __m128i w1 = _mm_unpackhi_epi8(v, zero);
        const auto* lo = reinterpret_cast<const __m128i*>(kPowers.lo + k);
        const auto* hi = reinterpret_cast<const __m128i*>(kPowers.hi + k);
        sLo = _mm_add_epi32(sLo, _mm_add_epi32(_mm_madd_epi16(w0, _mm_load_si128(lo)),
                                               _mm_madd_epi16(w1, _mm_load_si128(lo + 1))));
        sHi = _mm_add_epi32(sHi, _mm_add_epi32(_mm_madd_epi16(w0, _mm_load_si128(hi)),
                                               _mm_madd_epi16(w1, _mm_load_si128(hi + 1))));
    }
    alignas(16) uint32_t l[4], h[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(l), sLo);
    _mm_store_si128(reinterpret_cast<__m128i*>(h), sHi);
    *low = uint64_t(l[0]) + l[1] + l[2] + l[3];
    *high = uint64_t(h[0]) + h[1] + h[2] + h[3];
#else
    uint64_t sl = 0, sh = 0;
    for (size_t j = 0; j < SumBlock; ++j) {
        sl += uint32_t(b[j]) * uint32_t(kPowers.lo[j]);
        sh += uint32_t(b[j]) * uint32_t(kPowers.hi[j]);
    }
    *low = sl;
    *high = sh;
#endif
}

}  // namespace

// A block of 64 bytes advances the sum to
//   h * 31^64 + sum of b[j] * 31^(63 - j)   (mod SumModulus),
// the same value as 64 single steps, with one reduction per block.
void RollingSum::add(const uint8_t* data, size_t size)
{
    static_assert(sizeof m_pending == SumBlock);
    uint64_t h = m_h;
    const auto block = [&](const uint8_t* b) {
        uint64_t low, high;
        weighBlock(b, &low, &high);
        h = (h * kPowers.p[SumBlock] + (high << 12) + low) % SumModulus;
    };
    if (m_pendingSize > 0) {
        const size_t take = std::min(size, SumBlock - m_pendingSize);
        std::memcpy(m_pending + m_pendingSize, data, take);
        m_pendingSize += uint32_t(take);
        data += take;
        size -= take;
        if (m_pendingSize < SumBlock) return;
        block(m_pending);
        m_pendingSize = 0;
    }
    for (; size >= SumBlock; data += SumBlock, size -= SumBlock) block(data);
    if (size) std::memcpy(m_pending, data, size);
    m_pendingSize = uint32_t(size);
    m_h = uint32_t(h);
}

int32_t RollingSum::value() const
{
    uint64_t h = m_h;
    for (uint32_t i = 0; i < m_pendingSize; ++i) h = (31 * h + m_pending[i]) % SumModulus;
    return static_cast<int32_t>(h);
}

int32_t rollingSum(const QByteArray& bytes)
{
    RollingSum sum;
    sum.add(bytes);
    return sum.value();
}

}  // namespace zkcom::fileformat
