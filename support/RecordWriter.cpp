#include "RecordWriter.h"

#include "FileFormat.h"

#include <QString>

#include <algorithm>

namespace zkcom {

namespace ff = fileformat;

RecordWriter::RecordWriter(IFile* file) : m_file(file), m_direct(dynamic_cast<File*>(file))
{
    if (m_direct) m_buffer.resize(size_t(kPiece + ff::MaxNumberBytes));
}

char* RecordWriter::roomAfterFlush(qsizetype bytes)
{
    Flush();
    // A text larger than a piece has a buffer of its own size.
    if (bytes > qsizetype(m_buffer.size())) m_buffer.resize(size_t(bytes));
    return m_buffer.data() + m_used;
}

void RecordWriter::putOnFile(bool value) { m_file->PutBoolean(value); }
void RecordWriter::putOnFile(uint8_t value) { m_file->PutByte(value); }
void RecordWriter::putOnFile(int16_t value) { m_file->PutInteger(value); }
void RecordWriter::putOnFile(int32_t value) { m_file->PutLong(value); }
void RecordWriter::putOnFile(float value) { m_file->PutSingle(value); }
void RecordWriter::putOnFile(double value) { m_file->PutDouble(value); }

void RecordWriter::putPackedOnFile(int32_t value)
{
    Flush();
    m_file->PutPackedLong(value);
}

// The values are copied a run at a time, each run ending with the value
// that fills the piece (the piece is written then, as after that value's
// Put member) or with the last value. Between two members the gathered
// bytes are always fewer than a piece, and a piece has room for a number
// more, so the run that fills it fits.
template <class T, class Bits>
void RecordWriter::putArray(std::span<const T> values)
{
    static_assert(sizeof(T) == sizeof(Bits));
    if (!m_direct) {
        for (T value : values) putOnFile(value);
        return;
    }
    constexpr qsizetype kWidth = qsizetype(sizeof(T));
    for (size_t at = 0; at < values.size();) {
        const qsizetype left = std::max<qsizetype>(kPiece - m_used, 1);
        const size_t run = std::min(values.size() - at, size_t((left + kWidth - 1) / kWidth));
        qToLittleEndian<Bits>(values.data() + at, qsizetype(run), m_buffer.data() + m_used);
        at += run;
        gathered(m_buffer.data() + m_used + qsizetype(run) * kWidth);
    }
}

void RecordWriter::PutBytes(std::span<const uint8_t> values) { putArray<uint8_t, uint8_t>(values); }
void RecordWriter::PutIntegers(std::span<const int16_t> values) { putArray<int16_t, uint16_t>(values); }
void RecordWriter::PutLongs(std::span<const int32_t> values) { putArray<int32_t, uint32_t>(values); }
void RecordWriter::PutSingles(std::span<const float> values) { putArray<float, uint32_t>(values); }
void RecordWriter::PutDoubles(std::span<const double> values) { putArray<double, uint64_t>(values); }

// A value the format cannot hold goes to the file's own member, after what
// is gathered, so that it raises there exactly as it would have.
void RecordWriter::PutPackedInteger(int16_t value)
{
    if (m_direct) {
        if (char* end = ff::encodePackedInteger(room(2), value)) return gathered(end);
    }
    Flush();
    m_file->PutPackedInteger(value);
}

void RecordWriter::putStringOutOfLine(QStringView value)
{
    if (m_direct && value.size() <= ff::MaxStringLength) {
        if (char* end = ff::encodeString(room(ff::stringBytes(value.size())), value)) return gathered(end);
    }
    Flush();
    QString text = value.toString();
    m_file->PutString(text);
}

void RecordWriter::Flush()
{
    if (m_used == 0) return;
    // Emptied also when the file fails: bytes it refused are not offered
    // again. A buffer grown for one large text goes back to a piece.
    const qsizetype used = m_used;
    m_used = 0;
    struct Shrink {
        std::vector<char>& buffer;
        ~Shrink()
        {
            if (buffer.size() > size_t(4 * kPiece)) {
                buffer.resize(size_t(kPiece + ff::MaxNumberBytes));
                buffer.shrink_to_fit();
            }
        }
    } shrink{m_buffer};
    m_direct->PutEncoded(m_buffer.data(), used);
}

}  // namespace zkcom
