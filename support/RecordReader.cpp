#include "RecordReader.h"

#include <cstring>

namespace zkcom {

namespace ff = fileformat;

RecordReader::RecordReader(IFile* file) : m_file(file), m_direct(dynamic_cast<File*>(file)) {}

RecordReader::~RecordReader()
{
    try {
        giveBack();
    } catch (...) {
    }
}

bool RecordReader::available(size_t n)
{
    if (size_t(m_end - m_next) >= n) return true;
    if (!m_direct || n > size_t(kPiece)) return false;
    if (!m_buffer) m_buffer = std::make_unique<uint8_t[]>(size_t(kPiece));
    uint8_t* const buffer = m_buffer.get();
    // The bytes not yet read move to the front; the file's next bytes
    // follow them.
    const size_t kept = size_t(m_end - m_next);
    if (m_front >= 0) m_front += m_next - buffer;
    if (kept) std::memmove(buffer, m_next, kept);
    m_next = buffer;
    m_end = buffer + kept;
    const qsizetype got = m_direct->ReadEncoded(reinterpret_cast<char*>(buffer + kept), kPiece - qsizetype(kept));
    if (got <= 0) return false;
    // Nothing was read ahead before (kept is 0): the bytes were read from
    // the file's position.
    if (m_front < 0) m_front = int64_t(m_direct->Position()) - got;
    m_end += got;
    return size_t(m_end - m_next) >= n;
}

void RecordReader::giveBack()
{
    if (m_front < 0) return;
    const int64_t at = m_front + (m_next - m_buffer.get());
    const bool unread = m_next != m_end;
    m_front = -1;
    m_next = m_end = nullptr;
    // With every byte read the file stands at `at` already.
    if (unread) m_file->Seek(int32_t(at));
}

template <class T>
T RecordReader::viaFile(T (IFile::*get)())
{
    giveBack();
    return (m_file->*get)();
}

int32_t RecordReader::Position()
{
    if (m_front < 0) return m_file->Position();
    return int32_t(m_front + (m_next - m_buffer.get()));
}

void RecordReader::Finish() { giveBack(); }

bool RecordReader::slowBoolean()
{
    if (available(1)) return *m_next++ != 0;
    return viaFile(&IFile::GetBoolean);
}

uint8_t RecordReader::slowByte()
{
    if (available(1)) return *m_next++;
    return viaFile(&IFile::GetByte);
}

namespace {

template <class T>
T take(const uint8_t*& next)
{
    const uint8_t* at = next;
    next += sizeof(T);
    return ff::decodeLittleEndian<T>(at);
}

}  // namespace

int16_t RecordReader::slowInteger()
{
    if (available(sizeof(int16_t))) return take<int16_t>(m_next);
    return viaFile(&IFile::GetInteger);
}

int32_t RecordReader::slowLong()
{
    if (available(sizeof(int32_t))) return take<int32_t>(m_next);
    return viaFile(&IFile::GetLong);
}

uint32_t RecordReader::slowSingle()
{
    if (available(sizeof(uint32_t))) return take<uint32_t>(m_next);
    return std::bit_cast<uint32_t>(viaFile(&IFile::GetSingle));
}

uint64_t RecordReader::slowDouble()
{
    if (available(sizeof(uint64_t))) return take<uint64_t>(m_next);
    return std::bit_cast<uint64_t>(viaFile(&IFile::GetDouble));
}

template <class T, size_t (*Bytes)(uint8_t), T (*Decode)(const uint8_t*)>
T RecordReader::slowPacked(T (IFile::*get)())
{
    if (available(1) && available(Bytes(*m_next))) return takePacked<T, Bytes, Decode>();
    return viaFile(get);
}

int16_t RecordReader::slowPackedInteger()
{
    return slowPacked<int16_t, ff::packedIntegerBytes, ff::decodePackedInteger>(&IFile::GetPackedInteger);
}

int32_t RecordReader::slowPackedLong()
{
    return slowPacked<int32_t, ff::packedLongBytes, ff::decodePackedLong>(&IFile::GetPackedLong);
}

QString RecordReader::GetString()
{
    if (available(1) && available(ff::stringHeaderBytes(*m_next))) {
        const size_t headerBytes = ff::stringHeaderBytes(*m_next);
        const ff::StringHeader header = ff::decodeStringHeader(m_next);
        const uint64_t whole = headerBytes + header.bodyBytes();
        // Only a text whose bytes are all in the buffer gets storage here.
        if (whole <= uint64_t(kPiece) && available(size_t(whole))) {
            const uint8_t* at = m_next;
            m_next += whole;
            return ff::decodeText(at + headerBytes, header);
        }
    }
    return viaFile(&IFile::GetString);
}

}  // namespace zkcom
