#include "RecordWriter.h"

#include "FileFormat.h"

#include <QString>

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

void RecordWriter::PutString(QStringView value)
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
