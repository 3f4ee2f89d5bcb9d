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

#include <QStringView>

#include <cstdint>
#include <vector>

namespace zkcom {

class ZKCOM_API RecordWriter {
public:
    explicit RecordWriter(IFile* file);
    RecordWriter(const RecordWriter&) = delete;
    RecordWriter& operator=(const RecordWriter&) = delete;

    IFile* file() const { return m_file; }

    void PutBoolean(bool value);
    void PutByte(uint8_t value);
    void PutInteger(int16_t value);
    void PutLong(int32_t value);
    void PutSingle(float value);
    void PutDouble(double value);
    void PutPackedInteger(int16_t value);
    void PutPackedLong(int32_t value);
    void PutString(QStringView value);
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
