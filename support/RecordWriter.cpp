#include "RecordWriter.h"

#include "FileFormat.h"

#include <com/Types.h>

#include <QString>

namespace zkcom {

namespace ff = fileformat;

RecordWriter::RecordWriter(IFile* file) : m_file(file), m_direct(dynamic_cast<File*>(file))
{
    if (m_direct) m_bytes.reserve(kPiece + 64);
}

void RecordWriter::PutBoolean(bool value)
{
    if (!m_direct) return m_file->PutBoolean(value);
    ff::putBoolean(m_bytes, value ? com::VARIANT_TRUE : com::VARIANT_FALSE);
    gathered();
}

void RecordWriter::PutByte(uint8_t value)
{
    if (!m_direct) return m_file->PutByte(value);
    ff::putByte(m_bytes, value);
    gathered();
}

void RecordWriter::PutInteger(int16_t value)
{
    if (!m_direct) return m_file->PutInteger(value);
    ff::putInteger(m_bytes, value);
    gathered();
}

void RecordWriter::PutLong(int32_t value)
{
    if (!m_direct) return m_file->PutLong(value);
    ff::putLong(m_bytes, value);
    gathered();
}

void RecordWriter::PutSingle(float value)
{
    if (!m_direct) return m_file->PutSingle(value);
    ff::putSingle(m_bytes, value);
    gathered();
}

void RecordWriter::PutDouble(double value)
{
    if (!m_direct) return m_file->PutDouble(value);
    ff::putDouble(m_bytes, value);
    gathered();
}

// A value the format cannot hold goes to the file's own member, after what
// is gathered, so that it raises there exactly as it would have.
void RecordWriter::PutPackedInteger(int16_t value)
{
    if (m_direct && ff::putPackedInteger(m_bytes, value)) return gathered();
    Flush();
    m_file->PutPackedInteger(value);
}

void RecordWriter::PutPackedLong(int32_t value)
{
    if (m_direct && ff::putPackedLong(m_bytes, value)) return gathered();
    Flush();
    m_file->PutPackedLong(value);
}

void RecordWriter::PutString(QStringView value)
{
    if (m_direct && ff::putString(m_bytes, value)) return gathered();
    Flush();
    QString text = value.toString();
    m_file->PutString(text);
}

void RecordWriter::Flush()
{
    if (m_bytes.isEmpty()) return;
    // Emptied also when the file fails: bytes it refused are not offered
    // again. The storage is kept for the next piece.
    struct Empty {
        QByteArray& bytes;
        ~Empty() { bytes.resize(0); }
    } empty{m_bytes};
    m_direct->PutEncoded(m_bytes);
}

}  // namespace zkcom
