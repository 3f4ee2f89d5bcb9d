#pragma once
// RecordReader: many values read from one file in the record format, in
// order, as the file's own Get members read them (the same values, the same
// errors), decoded in place from a buffer that takes the file's bytes in
// pieces of about 64 KB instead of one stream call per value.
//
// The reader reads ahead of the values it hands out: the bytes it holds are
// a copy of the file's next bytes, which stays true only while nothing else
// reads, writes or moves in the file. So nothing else may until Finish,
// which gives the unread bytes back and puts the file at Position (just
// after the last value read); a value the reader leaves to the file's own
// member is read only after the same give-back. A reader dropped without
// Finish does the same as far as it can (a failure there raises nothing: the
// reader is dropped on an error's way out). For a file that is not a
// zkcom::File every value is read by its Get member.
//
// Failure behaviour: a value that the file's bytes cannot complete (the end
// of the file, a failing read), and a string longer than a piece, is read by
// the file's own Get member from the value's first byte, so that it raises
// exactly what that member raises (number, text and trail) and leaves the
// file where that member leaves it. No storage is allocated for a string
// before its bytes are in the buffer (or the member's own check has passed).
// Concurrency: the file's thread. Lifetime: one read; the file must outlive
// the reader.

#include "File.h"
#include "FileFormat.h"

#include <QString>

#include <bit>
#include <cstdint>
#include <memory>

namespace zkcom {

class ZKCOM_API RecordReader {
public:
    explicit RecordReader(IFile* file);
    ~RecordReader();
    RecordReader(const RecordReader&) = delete;
    RecordReader& operator=(const RecordReader&) = delete;

    IFile* file() const { return m_file; }

    bool GetBoolean()
    {
        if (m_end - m_next >= 1) [[likely]] return *m_next++ != 0;
        return slowBoolean();
    }
    uint8_t GetByte()
    {
        if (m_end - m_next >= 1) [[likely]] return *m_next++;
        return slowByte();
    }
    int16_t GetInteger() { return fixed<int16_t>(&RecordReader::slowInteger); }
    int32_t GetLong() { return fixed<int32_t>(&RecordReader::slowLong); }
    float GetSingle() { return std::bit_cast<float>(fixed<uint32_t>(&RecordReader::slowSingle)); }
    double GetDouble() { return std::bit_cast<double>(fixed<uint64_t>(&RecordReader::slowDouble)); }
    int16_t GetPackedInteger()
    {
        return packed<int16_t, 2, fileformat::packedIntegerBytes, fileformat::decodePackedInteger>(
            &RecordReader::slowPackedInteger);
    }
    int32_t GetPackedLong()
    {
        return packed<int32_t, 4, fileformat::packedLongBytes, fileformat::decodePackedLong>(
            &RecordReader::slowPackedLong);
    }
    QString GetString();
    // What the file's Position would answer after the values read so far.
    int32_t Position();
    // Puts the file at Position; raises what the file's Seek raises.
    void Finish();

private:
    template <class T>
    T fixed(T (RecordReader::*slow)())
    {
        if (m_end - m_next >= qsizetype(sizeof(T))) [[likely]] {
            const uint8_t* at = m_next;
            m_next += sizeof(T);
            return fileformat::decodeLittleEndian<T>(at);
        }
        return (this->*slow)();
    }
    // A packed number, whose form takes Bytes(first byte) bytes, Most at
    // the most.
    template <class T, qsizetype Most, size_t (*Bytes)(uint8_t), T (*Decode)(const uint8_t*)>
    T packed(T (RecordReader::*slow)())
    {
        if (m_end - m_next >= Most) [[likely]] return takePacked<T, Bytes, Decode>();
        return (this->*slow)();
    }
    template <class T, size_t (*Bytes)(uint8_t), T (*Decode)(const uint8_t*)>
    T takePacked()
    {
        const uint8_t* at = m_next;
        m_next += Bytes(*at);
        return Decode(at);
    }
    template <class T, size_t (*Bytes)(uint8_t), T (*Decode)(const uint8_t*)>
    T slowPacked(T (IFile::*get)());
    bool slowBoolean();
    uint8_t slowByte();
    int16_t slowInteger();
    int32_t slowLong();
    uint32_t slowSingle();  // the bits of the value
    uint64_t slowDouble();
    int16_t slowPackedInteger();
    int32_t slowPackedLong();
    // Whether n bytes are in the buffer, reading more from the file when
    // they are not (never more than a piece).
    bool available(size_t n);
    // Gives the unread bytes back to the file (which then stands at
    // Position) and empties the buffer.
    void giveBack();
    // The value read by the file's own member, from the value's first byte.
    template <class T>
    T viaFile(T (IFile::*get)());

    static constexpr qsizetype kPiece = qsizetype(1) << 16;

    IFile* m_file;
    File* m_direct;  // the file when it is a zkcom::File (bytes buffered), else null
    std::unique_ptr<uint8_t[]> m_buffer;
    const uint8_t* m_next = nullptr;  // the next unread byte
    const uint8_t* m_end = nullptr;   // the end of the bytes read
    int64_t m_front = -1;             // the file position of m_buffer[0]; -1: nothing read ahead
};

}  // namespace zkcom
