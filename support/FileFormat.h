#pragma once
// The byte forms of the record format shared by File (on disk) and
// ScanBuffer (in shared memory): fixed-width values least significant byte
// first, the packed integers and string lengths most significant byte first
// with the count of extra bytes in the top bits of the first byte, text
// lines, the document header and its rolling checksum.
//
// Encoders append a value's stored form to a byte array. Those with a range
// return false, and append nothing, for a value outside it. Decoders read
// from a ByteSource, which throws when the bytes a value needs are not there;
// their raw forms read bytes already in memory.
//
// Speed-up: the narrowing of texts to one byte a unit, the widening back and
// the checksum take 8 or 16 units a step with SSE2 where the processor has
// it (FileFormat.cpp, with the plain loops beside them). bench_records
// (50,000 records written and read back) took 0.078 s of processor time
// with them and 0.131 s without at best, 0.080 s and 0.135 s in the median
// of three paired runs, against a steady `cp`.

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <QtEndian>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace zkcom::fileformat {

// The first four bytes of a file with a header: 85 20 4C 0D.
constexpr int32_t Magic = 0x0D4C2085;
constexpr int32_t MaxPackedInteger = 32767;
constexpr int32_t MaxPackedLong = 1073741823;
constexpr int32_t MaxStringLength = 536870911;
// The rolling sum is taken modulo 2^24 - 1 (not 2^24).
constexpr uint32_t SumModulus = 16777215;
// Offset of the header's checksum field and of the first byte it covers.
constexpr int64_t ChecksumOffset = 4;
constexpr int64_t SummedFrom = 8;
// The shortest header there is: magic, sum, a one-character Type (2 bytes)
// and an empty Format (1 byte).
constexpr int64_t MinimumHeaderSize = 11;

void putByte(QByteArray& out, uint8_t value);
// Stored as 1 only for True (-1); every other value is stored as 0.
void putBoolean(QByteArray& out, int16_t value);
void putInteger(QByteArray& out, int16_t value);
void putLong(QByteArray& out, int32_t value);
void putSingle(QByteArray& out, float value);
void putDouble(QByteArray& out, double value);
// 0 to 32767 in one or two bytes.
bool putPackedInteger(QByteArray& out, int16_t value);
// 0 to 1073741823 in one to four bytes, the shortest form that holds it.
bool putPackedLong(QByteArray& out, int32_t value);
// Length header, then one byte per character when every code is below 256,
// else two bytes per character. A null or empty string is the byte 00.
bool putString(QByteArray& out, QStringView value);
// The encoders' raw forms: each writes a value's stored form at `out`, which
// has room for it (MaxNumberBytes for a number, stringBytes(length) for a
// text), and returns the end of what it wrote; those with a range return
// null, having written nothing that counts, for a value outside it.
constexpr qsizetype MaxNumberBytes = 8;
constexpr qsizetype stringBytes(qsizetype length) { return 4 + 2 * length; }
char* encodeByte(char* out, uint8_t value);
char* encodeBoolean(char* out, int16_t value);
char* encodeInteger(char* out, int16_t value);
char* encodeLong(char* out, int32_t value);
char* encodeSingle(char* out, float value);
char* encodeDouble(char* out, double value);
char* encodePackedInteger(char* out, int16_t value);
// Inline: a record holds many packed numbers (counts and string places).
inline char* encodePackedLong(char* out, int32_t value)
{
    if (value < 0 || value > MaxPackedLong) return nullptr;
    // The count of extra bytes in bits 7-6 of the first byte, which holds
    // the top 6 bits of the value; the extra bytes most significant first.
    const auto v = static_cast<uint32_t>(value);
    if (v < (1u << 6)) {
        out[0] = static_cast<char>(v);
        return out + 1;
    }
    if (v < (1u << 14)) {
        out[0] = static_cast<char>(0x40 | (v >> 8));
        out[1] = static_cast<char>(v & 0xFF);
        return out + 2;
    }
    if (v < (1u << 22)) {
        out[0] = static_cast<char>(0x80 | (v >> 16));
        out[1] = static_cast<char>((v >> 8) & 0xFF);
        out[2] = static_cast<char>(v & 0xFF);
        return out + 3;
    }
    out[0] = static_cast<char>(0xC0 | (v >> 24));
    out[1] = static_cast<char>((v >> 16) & 0xFF);
    out[2] = static_cast<char>((v >> 8) & 0xFF);
    out[3] = static_cast<char>(v & 0xFF);
    return out + 4;
}
char* encodeString(char* out, QStringView value);
// The stored form of a text line: one byte per character, then CR LF.
// Empty when a character has no one-byte form (a code above 255).
std::optional<QByteArray> lineBytes(const QString& line);
// Magic, the magic again as the checksum's placeholder, Type, Format.
QByteArray headerBytes(const QString& type, const QString& format);

// Where decoders take their bytes from.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    // Reads exactly n bytes into dst, or throws.
    virtual void read(uint8_t* dst, size_t n) = 0;
    // Throws as read would when fewer than n more bytes can be read; called
    // before storage is allocated for a length taken from the data.
    virtual void require(uint64_t n) = 0;
};

// A source over bytes in memory; throws std::out_of_range past their end.
class MemorySource : public ByteSource {
public:
    MemorySource(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    // Keeps a (shared) copy of the bytes, so a temporary array may be passed.
    explicit MemorySource(const QByteArray& bytes)
        : m_bytes(bytes),
          m_data(reinterpret_cast<const uint8_t*>(m_bytes.constData())),
          m_size(size_t(m_bytes.size())) {}
    void read(uint8_t* dst, size_t n) override;
    void require(uint64_t n) override;
    size_t position() const { return m_pos; }

private:
    QByteArray m_bytes;
    const uint8_t* m_data;
    size_t m_size;
    size_t m_pos = 0;
};

uint8_t getByte(ByteSource& in);
// False (0) for the byte 0, True (-1) for any other byte.
int16_t getBoolean(ByteSource& in);
int16_t getInteger(ByteSource& in);
int32_t getLong(ByteSource& in);
float getSingle(ByteSource& in);
double getDouble(ByteSource& in);
int16_t getPackedInteger(ByteSource& in);
// Accepts longer forms than the writer chooses (40 05 reads 5).
int32_t getPackedLong(ByteSource& in);
// 00, and a header with the one-byte flag and length 0 (20), give the empty string.
QString getString(ByteSource& in);

// The decoders' raw forms, for a value whose stored form lies whole in
// memory at `in`. The size of a packed number's form and of a string's
// length header follows from its first byte; the other sizes are fixed.
constexpr size_t packedIntegerBytes(uint8_t first) { return (first & 0x80) ? 2 : 1; }
constexpr size_t packedLongBytes(uint8_t first) { return 1 + size_t(first >> 6); }
constexpr size_t stringHeaderBytes(uint8_t first) { return 1 + size_t(first >> 6); }
template <class T>
inline T decodeLittleEndian(const uint8_t* in)
{
    return qFromLittleEndian<T>(in);
}
inline int16_t decodePackedInteger(const uint8_t* in)
{
    if (!(in[0] & 0x80)) return in[0];
    return static_cast<int16_t>(((in[0] & 0x7F) << 8) | in[1]);
}
inline int32_t decodePackedLong(const uint8_t* in)
{
    uint32_t value = in[0] & 0x3F;
    for (size_t i = 1; i < packedLongBytes(in[0]); ++i) value = (value << 8) | in[i];
    return static_cast<int32_t>(value);
}
// A string's length header: its count of characters, and whether each is
// stored in one byte (else in two).
struct StringHeader {
    uint32_t length;
    bool oneByte;
    uint64_t bodyBytes() const { return oneByte ? uint64_t(length) : 2 * uint64_t(length); }
};
inline StringHeader decodeStringHeader(const uint8_t* in)
{
    // The byte 00 is the empty string: length 0.
    uint32_t length = in[0] & 0x1F;
    for (size_t i = 1; i < stringHeaderBytes(in[0]); ++i) length = (length << 8) | in[i];
    return {length, (in[0] & 0x20) != 0};
}
// The text whose characters (header.length of them, of its form) are stored
// at `in`; the null string for length 0.
QString decodeText(const uint8_t* in, const StringHeader& header);

// The rolling sum: h = (31 * h + b) mod 16777215 over the bytes in order.
// Bytes are taken 64 at a time; fewer wait in the object until more come
// (value() includes them), so many small pieces cost no more than one.
class RollingSum {
public:
    void add(const uint8_t* data, size_t size);
    void add(const QByteArray& bytes)
    {
        add(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size()));
    }
    int32_t value() const;

private:
    uint32_t m_h = 0;
    uint32_t m_pendingSize = 0;
    uint8_t m_pending[64];
};

int32_t rollingSum(const QByteArray& bytes);

}  // namespace zkcom::fileformat
