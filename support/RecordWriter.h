#pragma once
// RecordWriter: many values written to one file in the record format, as
// the file's own Put members write them (the same bytes in the same order,
// the same checksum), gathered in memory and handed to a File in pieces of
// about 64 KB instead of one stream call per value.
//
// Nothing else may write to the file while a writer holds values: they
// reach the file in order only through Flush. Flush before another writer
// or a Put member of the file writes, and before the file is closed; a
// writer dropped without Flush (an error left the save) writes nothing
// more. For a file that is not a zkcom::File every value goes straight to
// its Put member.
//
// Failure behaviour: a value the format cannot hold (a negative packed
// value, a string longer than the format's limit) raises exactly what the
// file's Put member raises for it (what is gathered is written first). A
// failing file raises what its Put members raise, when the gathered bytes
// reach it (Flush, or a piece filling up), not at the value that was added
// last. Concurrency: the file's thread. Lifetime: one write; the file must
// outlive the writer.

#include "File.h"
#include "FileFormat.h"

#include <QStringView>
#include <QtEndian>

#include <cstdint>
#include <cstring>
#include <span>
#include <type_traits>
#include <vector>

namespace zkcom {

class ZKCOM_API RecordWriter {
public:
    explicit RecordWriter(IFile* file);
    RecordWriter(const RecordWriter&) = delete;
    RecordWriter& operator=(const RecordWriter&) = delete;

    IFile* file() const { return m_file; }

    // The fixed-width values and the packed numbers in range are encoded
    // inline, straight into the gathered bytes: a file's record has many
    // small values, and a call for each costs more than its encoding. The
    // rest (a file that is not a zkcom::File, a value out of range, a text)
    // goes out of line.
    void PutBoolean(bool value)
    {
        if (!m_direct) return putOnFile(value);
        char* at = room(1);
        *at = value ? 1 : 0;  // True is stored as 1, False as 0
        gathered(at + 1);
    }
    void PutByte(uint8_t value)
    {
        if (!m_direct) return putOnFile(value);
        char* at = room(1);
        *at = char(value);
        gathered(at + 1);
    }
    void PutInteger(int16_t value) { putFixed(value); }
    void PutLong(int32_t value) { putFixed(value); }
    void PutSingle(float value) { putFixed(value); }
    void PutDouble(double value) { putFixed(value); }
    void PutPackedInteger(int16_t value);
    void PutPackedLong(int32_t value)
    {
        if (m_direct && uint32_t(value) <= uint32_t(fileformat::MaxPackedLong))
            return gathered(fileformat::encodePackedLong(room(4), value));
        putPackedOnFile(value);
    }
    void PutString(QStringView value)
    {
        // A short text in the one-byte form (the common case: names,
        // versions) is encoded inline: a header byte holding its length,
        // then its units' low bytes. Room is asked for as for any text, so
        // a piece fills up at the same value.
        const qsizetype length = value.size();
        if (m_direct && length > 0 && length < kShortText) {
            char* const at = room(fileformat::stringBytes(length));
            const char16_t* units = value.utf16();
            char16_t high = 0;
            for (qsizetype i = 0; i < length; ++i) {
                high |= units[i];
                at[1 + i] = char(units[i]);
            }
            if (high < 0x100) {
                at[0] = char(0x20 | length);
                return gathered(at + 1 + length);
            }
        }
        putStringOutOfLine(value);
    }
    // Whether values are gathered here (the file is a zkcom::File), rather
    // than handed to the file's Put members one by one.
    bool Gathers() const { return m_direct != nullptr; }
    // A text's stored form, made beforehand by fileformat::encodeString from
    // a text of `length` units (at most MaxStringLength): gathered exactly
    // as PutString gathers that text (room asked for as for any text of that
    // length, so a piece fills up at the same value). Only for a writer that
    // gathers; `bytes` may lie anywhere but in what the writer gathers.
    void PutEncodedString(qsizetype length, const char* bytes, qsizetype size)
    {
        char* const at = room(fileformat::stringBytes(length));
        std::memcpy(at, bytes, size_t(size));
        gathered(at + size);
    }
    // Each value of an array in turn, as the Put member of its type writes
    // it: the same bytes, and a full piece written after the same value.
    void PutBytes(std::span<const uint8_t> values);
    void PutIntegers(std::span<const int16_t> values);
    void PutLongs(std::span<const int32_t> values);
    void PutSingles(std::span<const float> values);
    void PutDoubles(std::span<const double> values);
    // Writes what is gathered.
    void Flush();

private:
    // Room for `bytes` more, writing out what is gathered when it would not
    // fit. The common case is decided inline: a value costs no call.
    char* room(qsizetype bytes)
    {
        if (m_used + bytes > qsizetype(m_buffer.size())) return roomAfterFlush(bytes);
        return m_buffer.data() + m_used;
    }
    char* roomAfterFlush(qsizetype bytes);
    // A fixed-width value, least significant byte first (a float or double
    // by its bits).
    template <class T>
    void putFixed(T value)
    {
        if (!m_direct) return putOnFile(value);
        using Bits = std::conditional_t<sizeof(T) == 2, uint16_t, std::conditional_t<sizeof(T) == 4, uint32_t, uint64_t>>;
        static_assert(sizeof(Bits) == sizeof(T));
        Bits bits;
        std::memcpy(&bits, &value, sizeof(T));
        char* at = room(qsizetype(sizeof(T)));
        qToLittleEndian<Bits>(bits, at);
        gathered(at + sizeof(T));
    }
    // The value through the Put member of a file whose values are not
    // gathered; a packed value also for a value out of range, after what is
    // gathered (the file raises it).
    void putOnFile(bool value);
    void putOnFile(uint8_t value);
    void putOnFile(int16_t value);
    void putOnFile(int32_t value);
    void putOnFile(float value);
    void putOnFile(double value);
    void putPackedOnFile(int32_t value);
    void putStringOutOfLine(QStringView value);
    // Texts shorter than this have a one-byte length header.
    static constexpr qsizetype kShortText = 32;
    template <class T, class Bits>
    void putArray(std::span<const T> values);
    void gathered(char* end)
    {
        m_used = end - m_buffer.data();
        if (m_used >= kPiece) Flush();
    }

    static constexpr qsizetype kPiece = qsizetype(1) << 16;

    IFile* m_file;
    File* m_direct;  // the file when it is a zkcom::File (values gathered), else null
    std::vector<char> m_buffer;
    qsizetype m_used = 0;
};

}  // namespace zkcom
