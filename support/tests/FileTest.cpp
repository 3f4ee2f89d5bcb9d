// File: modes, header and checksum on disk, the companion files of a safe
// rewrite, path rules, renames and the questions about the file.

#include "TestSupport.h"

#include <support/File.h>
#include <support/FileFormat.h>

#include <com/LateBound.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstring>
#include <ctime>

#include <sys/stat.h>
#include <unistd.h>

using namespace zkcom;
using zktest::errorOf;
using zktest::messageError;

namespace {

// These numbers are compared with Error::number(). The two stream values tell a failure inside an
// open stream apart from the refusals File raises itself, which the tests below compare with
// messageError(...).
constexpr com::HRESULT kStreamEof = com::hr(0x80070000u + 1003);
constexpr com::HRESULT kStreamIo = com::hr(0x80070000u + 1012);
constexpr com::HRESULT kFileNotFound = com::hr(0x80070002);
constexpr com::HRESULT kFileExists = com::hr(0x80070050);

QByteArray hex(const char* text) { return QByteArray::fromHex(text); }

// GoogleTest builds a new fixture object for each test, so a test starts with an empty temporary
// folder and an idle File without a path. Nothing carries over from one test to the next.
class FileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs on a
        // folder that could not be created.
        ASSERT_TRUE(m_dir.isValid());
        f = com::make<File>();
    }

    QString path(const QString& name) const { return m_dir.filePath(name); }

    // Reads the disk directly, past the File under test. An absent file gives a marker text
    // instead of an empty array, so a comparison can't mistake a missing file for an empty one.
    QByteArray bytesOf(const QString& name) const
    {
        QFile file(path(name));
        if (!file.open(QIODevice::ReadOnly)) return QByteArray("<missing>");
        return file.readAll();
    }

    // Puts bytes on disk without going through File, replacing what was there. The QFile is closed
    // when the function returns, so the content is complete before the test opens it. ASSERT_TRUE
    // leaves this helper on failure, not the calling test.
    void writeRaw(const QString& name, const QByteArray& bytes) const
    {
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }

    // The names the folder holds, sorted.
    QStringList entries() const
    {
        // Hidden files are included so that a leftover companion can't escape the tests that
        // compare the whole list. Subfolders are not listed.
        return QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }

    // Writes a document with Type/Format and one Long record, committed.
    void writeDocument(const QString& name, const QString& type, const QString& format, int32_t value)
    {
        // The order matters. Path and Type are refused while a stream is open, so f must be idle
        // on entry and both are set before the mode. Without Commit, the return to idle would drop
        // the written data. Type and Format stay set on f, and a later putMode(zkFileModeWrite)
        // uses them again.
        f->putPath(path(name));
        f->putType(type);
        f->putFormat(format);
        f->putMode(zkFileModeWrite);
        f->PutLong(value);
        f->Commit();
        f->putMode(zkFileModeIdle);
    }

    // Members are destroyed in reverse order, so f gives up its reference before the folder and
    // its content are removed.
    QTemporaryDir m_dir;
    com::ComPtr<File> f;
};

}  // namespace

TEST_F(FileTest, SearchDocumentHeaderByteForByte)
{
    f->putPath(path("Find.kxs"));
    f->putType(QStringLiteral("Search"));
    f->putFormat(QStringLiteral("4.0"));
    f->putMode(zkFileModeWrite);
    // The header is already in place when write mode is entered: 4 mark bytes, 4 bytes of sum, 1 +
    // 6 for "Search" and 1 + 3 for "4.0" make 19. Records start there.
    EXPECT_EQ(f->Position(), 19);
    int32_t record = 0x01020304;
    f->PutLong(record);
    f->Commit();
    f->putMode(zkFileModeIdle);

    const QByteArray bytes = bytesOf("Find.kxs");
    // 19 bytes of header plus the 4 bytes of the Long.
    ASSERT_EQ(bytes.size(), 23);
    EXPECT_EQ(bytes.left(4), hex("85204C0D"));
    // A short string is a length byte of 0x20 plus the count, then the characters: 0x26 stands
    // before the 6 of "Search", 0x23 before the 3 of "4.0". The Long follows low byte first, so
    // 0x01020304 is stored as 04 03 02 01.
    EXPECT_EQ(bytes.mid(8), hex("26536561726368" "23342E30" "04030201"));
    // The sum covers the bytes from offset 8 on, that is Type, Format and records. The mark and
    // the sum's own four bytes stay outside, so storing the sum doesn't change what it was
    // computed from.
    const int32_t sum = fileformat::rollingSum(bytes.mid(8));
    QByteArray storedSum;
    fileformat::putLong(storedSum, sum);
    EXPECT_EQ(bytes.mid(4, 4), storedSum);
    EXPECT_EQ(f->Checksum(), sum);
    EXPECT_EQ(entries(), QStringList{QStringLiteral("Find.kxs")});

    // A second File has none of the first one's state, so the Type, Format and sum it reports must
    // come from the disk.
    auto reader = com::make<File>();
    reader->putPath(path("Find.kxs"));
    reader->putMode(zkFileModeRead);
    EXPECT_EQ(reader->Type(), QStringLiteral("Search"));
    EXPECT_EQ(reader->Format(), QStringLiteral("4.0"));
    EXPECT_EQ(reader->Checksum(), sum);
    EXPECT_EQ(reader->Position(), 19);
    EXPECT_EQ(reader->GetLong(), record);
}

TEST_F(FileTest, EveryKindRoundTripsThroughTheFile)
{
    f->putPath(path("kinds.bin"));
    f->putMode(zkFileModeWrite);
    uint8_t b = 200;
    bool t = true;
    int16_t i = -12345;
    int32_t l = -7;
    float s = 3.25f;
    double d = 1e100;
    int16_t pi = 300;
    // 2^30 - 1, the largest value a packed Long takes; one more is refused with an invalid
    // argument error.
    int32_t pl = 1073741823;
    // The text holds one character inside Latin-1 (U+00E9) and one beyond it (U+20AC), so one byte
    // per character can't carry it.
    QString str = QString::fromUtf16(u"caf\u00E9 \u20AC");
    f->PutByte(b);
    f->PutBoolean(t);
    f->PutInteger(i);
    f->PutLong(l);
    f->PutSingle(s);
    f->PutDouble(d);
    f->PutPackedInteger(pi);
    f->PutPackedLong(pl);
    f->PutString(str);
    f->Commit();
    // Going straight from writing to reading works because leaving write mode after a Commit first
    // puts the new file in place, which the read then opens.
    f->putMode(zkFileModeRead);
    EXPECT_TRUE(f->Type().isEmpty());
    // Records carry no mark of their kind, so they must be read in the order they were written.
    // One getter of the wrong width would shift the values after it.
    EXPECT_EQ(f->GetByte(), b);
    EXPECT_TRUE(f->GetBoolean());
    EXPECT_EQ(f->GetInteger(), i);
    EXPECT_EQ(f->GetLong(), l);
    EXPECT_EQ(f->GetSingle(), s);
    EXPECT_EQ(f->GetDouble(), d);
    EXPECT_EQ(f->GetPackedInteger(), pi);
    EXPECT_EQ(f->GetPackedLong(), pl);
    EXPECT_EQ(f->GetString(), str);
    // The end is reached exactly here, which shows that the getters together consumed as many
    // bytes as the putters produced.
    EXPECT_EQ(errorOf([&] { f->GetByte(); }).number(), kStreamEof);
}

TEST_F(FileTest, FileWithoutTypeHoldsRecordsFromOffsetZero)
{
    f->putPath(path("plain.bin"));
    f->putMode(zkFileModeWrite);
    // An empty Type means no header is written, so the first record lands at offset 0 and Checksum
    // stays 0.
    EXPECT_EQ(f->Position(), 0);
    int32_t v = 0x11223344;
    f->PutLong(v);
    f->Commit();
    f->putMode(zkFileModeIdle);
    EXPECT_EQ(bytesOf("plain.bin"), hex("44332211"));
    EXPECT_EQ(f->Checksum(), 0);
}

TEST_F(FileTest, GetLineSplitsOnLineFeedAndDropsTrailingBreaks)
{
    // The bytes are "ab", CR, CR, LF, "c". The split is at the line feed, and both carriage
    // returns before it are dropped, which leaves "ab". The last line counts although no line feed
    // ends it.
    writeRaw("lines.txt", hex("61620D0D0A63"));
    f->putPath(path("lines.txt"));
    f->putMode(zkFileModeRead);
    QString line = QStringLiteral("unchanged");
    ASSERT_TRUE(f->GetLine(line));
    EXPECT_EQ(line, QStringLiteral("ab"));
    ASSERT_TRUE(f->GetLine(line));
    EXPECT_EQ(line, QStringLiteral("c"));
    // At the end of the file GetLine returns false and leaves the caller's string as it was, so
    // the result must be checked before the string is used.
    EXPECT_FALSE(f->GetLine(line));
    EXPECT_EQ(line, QStringLiteral("c"));
}

TEST_F(FileTest, LongLinesAreReturnedWhole)
{
    for (int length : {255, 510, 1000}) {
        const QByteArray last(length, 'x');
        // The last line has no line break, so its end is the end of the file. The 1000-character
        // line before it shows that a long line is neither cut nor returned in pieces when a break
        // does end it.
        writeRaw("long.txt", QByteArray(1000, 'y') + "\r\n" + last);
        auto r = com::make<File>();
        r->putPath(path("long.txt"));
        r->putMode(zkFileModeRead);
        QString line;
        ASSERT_TRUE(r->GetLine(line));
        EXPECT_EQ(line.size(), 1000);
        ASSERT_TRUE(r->GetLine(line));
        EXPECT_EQ(line, QString::fromLatin1(last)) << length;
        EXPECT_FALSE(r->GetLine(line));
    }
}

TEST_F(FileTest, PutLineWritesCrLfAndNeedsAWriteMode)
{
    f->putPath(path("out.txt"));
    // A default QString is null, which PutLine refuses as an argument, while the blank line below
    // is empty but not null and is accepted. The null check comes before the mode check: f is idle
    // here, yet the error is 1005 and not 1001.
    QString empty;
    EXPECT_EQ(errorOf([&] { f->PutLine(empty); }).number(), messageError(1005));  // null line first
    QString text = QStringLiteral("ab");
    EXPECT_EQ(errorOf([&] { f->PutLine(text); }).number(), messageError(1001));
    f->putMode(zkFileModeWrite);
    f->PutLine(text);
    QString blank = QStringLiteral("");
    f->PutLine(blank);
    // U+0100 is the first character past Latin-1. The line is refused as a whole, and the bytes
    // compared at the end show that nothing of it reached the file.
    QString wide = QString::fromUtf16(u"\u0100");
    EXPECT_EQ(errorOf([&] { f->PutLine(wide); }).number(), messageError(1005));
    f->Commit();
    f->putMode(zkFileModeRead);
    EXPECT_EQ(errorOf([&] { f->PutLine(text); }).number(), messageError(1001));
    f->putMode(zkFileModeIdle);
    // "ab" with CR LF, then the blank line as a bare CR LF: six bytes.
    EXPECT_EQ(bytesOf("out.txt"), hex("61620D0A0D0A"));
}

TEST_F(FileTest, ShortestHeaderedDocumentReadsBackWithItsType)
{
    writeDocument("x.kxp", QStringLiteral("X"), QStringLiteral(""), 0);
    // Without the record: a one-character Type, an empty Format, nothing else.
    f->putMode(zkFileModeWrite);
    // Commit is valid with no record written. Type "X" and the empty Format are still set on f, so
    // the file is the header alone: 8 bytes, then 2 for the Type and 1 for the Format, 11 in all.
    f->Commit();
    f->putMode(zkFileModeIdle);
    ASSERT_EQ(bytesOf("x.kxp").size(), 11);

    auto r = com::make<File>();
    r->putPath(path("x.kxp"));
    r->putMode(zkFileModeRead);
    EXPECT_EQ(r->Type(), QStringLiteral("X"));
    EXPECT_EQ(r->Position(), 11);
    EXPECT_EQ(r->Checksum(), f->Checksum());
}

TEST_F(FileTest, FilesWithoutAValidHeaderReadFromOffsetZero)
{
    writeDocument("doc.kxp", QStringLiteral("Project"), QStringLiteral("4.0"), 42);
    QByteArray damaged = bytesOf("doc.kxp");
    // Flipping one bit in the last record leaves mark, Type and Format intact, so the sum is the
    // one thing that no longer fits. That is enough for the header to be ignored.
    damaged[damaged.size() - 1] = char(damaged[damaged.size() - 1] ^ 0x01);

    // Starts with the right mark but has just 11 filler bytes behind it, 15 in total. The mark
    // alone doesn't make a header.
    QByteArray short15 = hex("85204C0D");
    short15.append(QByteArray(11, 'z'));

    const struct { const char* name; QByteArray bytes; } cases[] = {
        {"damaged", damaged},
        {"short", short15},
        {"foreign", QByteArray("just some text, long enough")},
    };
    for (const auto& c : cases) {
        writeRaw(QString::fromLatin1(c.name), c.bytes);
        auto r = com::make<File>();
        // Set before opening to show that a file without a valid header leaves the Format alone,
        // where a valid header would replace it.
        r->putFormat(QStringLiteral("kept"));
        r->putPath(path(QString::fromLatin1(c.name)));
        r->putMode(zkFileModeRead);
        EXPECT_TRUE(r->Type().isEmpty()) << c.name;
        EXPECT_EQ(r->Format(), QStringLiteral("kept")) << c.name;
        EXPECT_EQ(r->Position(), 0) << c.name;
        EXPECT_EQ(r->Checksum(), 0) << c.name;
        int32_t first;
        // Reading starts at offset 0, so the first Long consists of the file's first four bytes,
        // even when they are the mark. The copy takes them in machine order, which equals the
        // file's low-byte-first order on a little-endian machine.
        std::memcpy(&first, c.bytes.constData(), 4);
        EXPECT_EQ(r->GetLong(), first) << c.name;
    }
}

TEST_F(FileTest, PatchedPlaceholderIsCoveredByTheSum)
{
    f->putPath(path("patched.kxs"));
    f->putType(QStringLiteral("Search"));
    f->putFormat(QStringLiteral("4.0"));
    f->putMode(zkFileModeWrite);
    // Reserves room for an offset that is known once the data before it has been written: remember
    // the position, write a zero Long, then come back and overwrite it.
    const int32_t placeholder = f->Position();
    int32_t zero = 0;
    f->PutLong(zero);
    QString data = QStringLiteral("data section");
    f->PutString(data);
    int32_t offset = f->Position();
    f->Seek(placeholder);
    f->PutLong(offset);
    // The position is now just behind the patched Long, not at the end. Commit must keep the
    // string that follows, and the sum must reflect the final bytes, not the zero that was written
    // first.
    f->Commit();
    f->putMode(zkFileModeIdle);

    const QByteArray bytes = bytesOf("patched.kxs");
    EXPECT_EQ(f->Checksum(), fileformat::rollingSum(bytes.mid(8)));
    auto r = com::make<File>();
    r->putPath(path("patched.kxs"));
    r->putMode(zkFileModeRead);
    EXPECT_EQ(r->Type(), QStringLiteral("Search"));
    EXPECT_EQ(r->GetLong(), offset);
    EXPECT_EQ(r->GetString(), data);
}

TEST_F(FileTest, UpdateInPlaceKeepsTheHeaderValid)
{
    writeDocument("upd.kxp", QStringLiteral("Project"), QStringLiteral("4.0"), 1);
    const int32_t before = f->Checksum();
    // Update opens the existing file, takes Type and Format from its header and stands at the
    // first record, here 8 + 8 + 4 = 20.
    f->putMode(zkFileModeUpdate);
    EXPECT_EQ(f->Type(), QStringLiteral("Project"));
    const int32_t recordAt = f->Position();
    EXPECT_EQ(f->GetLong(), 1);
    // Reading moved the position 4 bytes on. Without this seek the new value would be appended
    // behind the old one.
    f->Seek(recordAt);
    int32_t two = 2;
    f->PutLong(two);
    // Update needs no Commit, unlike write mode: leaving it stores the new sum in the header. A
    // stale sum would make the next read ignore the header and start at offset 0.
    f->putMode(zkFileModeIdle);
    EXPECT_NE(f->Checksum(), before);
    EXPECT_EQ(f->Checksum(), fileformat::rollingSum(bytesOf("upd.kxp").mid(8)));
    f->putMode(zkFileModeRead);
    EXPECT_EQ(f->Type(), QStringLiteral("Project"));
    EXPECT_EQ(f->GetLong(), 2);
}

TEST_F(FileTest, WriteWithoutCommitLeavesThePreviousFile)
{
    writeDocument("a.kxp", QStringLiteral("T"), QStringLiteral("1"), 1);
    const QByteArray previous = bytesOf("a.kxp");
    f->putMode(zkFileModeWrite);
    // Writing goes to a companion beside the target, so the previous file stays whole until the
    // swap. Leaving the mode without a Commit removes the companion and skips the swap.
    EXPECT_TRUE(QFile::exists(path("a.kxp.kxnew")));
    int32_t v = 99;
    f->PutLong(v);
    f->putMode(zkFileModeIdle);
    EXPECT_EQ(bytesOf("a.kxp"), previous);
    EXPECT_EQ(entries(), QStringList{QStringLiteral("a.kxp")});
}

TEST_F(FileTest, CommittedWriteReplacesTheFileAndRemovesCompanions)
{
    writeDocument("a.kxp", QStringLiteral("T"), QStringLiteral("1"), 1);
    EXPECT_EQ(entries(), QStringList{QStringLiteral("a.kxp")});
    // Plants a leftover under the other companion name. A new save must get past it and clear it
    // away.
    writeRaw("a.kxp.kxold", "stale");
    writeDocument("a.kxp", QStringLiteral("T"), QStringLiteral("1"), 2);
    EXPECT_EQ(entries(), QStringList{QStringLiteral("a.kxp")});
    f->putMode(zkFileModeRead);
    EXPECT_EQ(f->GetLong(), 2);
}

TEST_F(FileTest, ReleaseDuringWriteKeepsPreviousFileAndNextWriteEmptiesCompanion)
{
    writeDocument("a.kxp", QStringLiteral("T"), QStringLiteral("1"), 1);
    const QByteArray previous = bytesOf("a.kxp");
    {
        auto w = com::make<File>();
        w->putPath(path("a.kxp"));
        w->putMode(zkFileModeWrite);
        // Much longer than the document written afterwards. If the next write didn't empty the
        // leftover companion, the tail of this text would remain behind the new records.
        QString junk(500, QChar('j'));
        w->PutString(junk);
        // Commit alone doesn't replace the target; the swap happens when putMode leaves write
        // mode. Releasing the File skips that step, so the companion stays on disk and the old
        // file is untouched.
        w->Commit();
    }  // released mid-write: nothing is settled
    EXPECT_EQ(bytesOf("a.kxp"), previous);
    EXPECT_TRUE(QFile::exists(path("a.kxp.kxnew")));
    writeDocument("a.kxp", QStringLiteral("T"), QStringLiteral("1"), 3);
    EXPECT_EQ(entries(), QStringList{QStringLiteral("a.kxp")});
    f->putMode(zkFileModeRead);
    EXPECT_EQ(f->GetLong(), 3);
}

TEST_F(FileTest, FailedSwapPutsThePreviousFileBack)
{
    writeDocument("a.kxp", QStringLiteral("T"), QStringLiteral("1"), 1);
    const QByteArray previous = bytesOf("a.kxp");
    f->putMode(zkFileModeWrite);
    f->Commit();
    // The companion vanishes before the swap: moving it in fails.
    ASSERT_TRUE(QFile::remove(path("a.kxp.kxnew")));
    const com::Error e = errorOf([&] { f->putMode(zkFileModeIdle); });
    EXPECT_EQ(e.number(), kFileNotFound);
    // The failure is thrown, but the mode change still completes. The caller gets an idle File and
    // can try again without a separate reset.
    EXPECT_EQ(f->Mode(), zkFileModeIdle);
    EXPECT_EQ(bytesOf("a.kxp"), previous);
    EXPECT_EQ(entries(), QStringList{QStringLiteral("a.kxp")});
}

TEST_F(FileTest, ModeChangesAndTheirRefusals)
{
    // Same mode: nothing happens even without a path.
    f->putMode(zkFileModeIdle);
    // A valid mode without a path is refused with 1001. With a path set, the loop below gets 1005
    // for values that are no mode at all.
    EXPECT_EQ(errorOf([&] { f->putMode(zkFileModeRead); }).number(), messageError(1001));
    f->putPath(path("missing.kxp"));
    for (int bad : {4, -1})
        EXPECT_EQ(errorOf([&] { f->putMode(static_cast<FileModeConstants>(bad)); }).number(), messageError(1005));
    EXPECT_EQ(f->Mode(), zkFileModeIdle);
    for (auto m : {zkFileModeRead, zkFileModeUpdate}) {
        EXPECT_EQ(errorOf([&] { f->putMode(m); }).number(), kFileNotFound);
        EXPECT_EQ(f->Mode(), zkFileModeIdle);
    }
    f->putPath(path("no-such-folder/x.kxp"));
    // A missing folder is reported with the same number as a missing file. The path itself was
    // accepted, so the error appears at opening time.
    EXPECT_EQ(errorOf([&] { f->putMode(zkFileModeRead); }).number(), kFileNotFound);
    // Commit is refused while the File is idle, since there is no written data to confirm.
    EXPECT_EQ(errorOf([&] { f->Commit(); }).number(), messageError(1001));
}

TEST_F(FileTest, StreamMembersNeedAStream)
{
    int32_t v = 1;
    EXPECT_EQ(errorOf([&] { f->GetLong(); }).number(), messageError(1001));
    EXPECT_EQ(errorOf([&] { f->PutLong(v); }).number(), messageError(1001));
    EXPECT_EQ(errorOf([&] { f->Seek(0); }).number(), messageError(1001));
    EXPECT_EQ(errorOf([&] { f->SeekRelative(0); }).number(), messageError(1001));
    EXPECT_EQ(errorOf([&] { f->Position(); }).number(), messageError(1001));
    writeRaw("r.bin", hex("01"));
    f->putPath(path("r.bin"));
    f->putMode(zkFileModeRead);
    // Here a stream exists, so the refusal comes with a stream error and not with 1001. PutLine
    // differs: it checks the mode itself and reports 1001 even while reading.
    EXPECT_EQ(errorOf([&] { f->PutLong(v); }).number(), kStreamIo);
    EXPECT_EQ(errorOf([&] { f->GetLong(); }).number(), kStreamEof);
}

TEST_F(FileTest, OutOfRangeValuesAreRefusedWithTheirContext)
{
    f->putPath(path("range.bin"));
    f->putMode(zkFileModeWrite);
    // 2^30, the first value above the packed Long's range.
    int32_t tooBig = 1073741824;
    const com::Error e = errorOf([&] { f->PutPackedLong(tooBig); });
    EXPECT_EQ(e.number(), messageError(1005));
    EXPECT_TRUE(zktest::hasSingleTrail(e.description(), QStringLiteral("Invalid argument."), QStringLiteral("File"),
                                       QStringLiteral("PutPackedLong")))
        << e.description().toStdString();
    int16_t negative = -1;
    EXPECT_EQ(errorOf([&] { f->PutPackedInteger(negative); }).number(), messageError(1005));
    // Refused values write nothing, not even a first byte, so the caller can go on with the
    // stream.
    EXPECT_EQ(f->Position(), 0);
}

TEST_F(FileTest, StringPromisingMoreThanTheFileHoldsFailsWithEndOfFile)
{
    writeRaw("s.bin", hex("FFFFFFFF616263"));
    f->putPath(path("s.bin"));
    f->putMode(zkFileModeRead);
    // The length is taken from the file and can't be relied on. Running out of bytes must end in
    // an error, not in a shortened string.
    EXPECT_EQ(errorOf([&] { f->GetString(); }).number(), kStreamEof);
}

TEST_F(FileTest, TypeCannotChangeWhileAStreamIsOpen)
{
    f->putPath(path("t.bin"));
    f->putMode(zkFileModeWrite);
    EXPECT_EQ(errorOf([&] { f->putType(QStringLiteral("Late")); }).number(), messageError(1001));
    f->putType(QStringLiteral(""));  // unchanged value: accepted
    // Two Longs fill 8 bytes, so offsets 4 to 7 hold data where a file with a header keeps its
    // sum. Treating this file as one with a header would overwrite them at Commit.
    int32_t v = 0x01020304;
    f->PutLong(v);
    f->PutLong(v);
    f->Commit();
    f->putMode(zkFileModeIdle);
    EXPECT_EQ(bytesOf("t.bin"), hex("0403020104030201"));  // data bytes 4 to 7 intact
    // A null string is an invalid argument, while the empty string accepted above is a real value.
    EXPECT_EQ(errorOf([&] { f->putType(QString()); }).number(), messageError(1005));
    EXPECT_EQ(errorOf([&] { f->putFormat(QString()); }).number(), messageError(1005));
}

TEST_F(FileTest, PathIsSplitIntoFolderAndName)
{
    // The split is at the last slash. Spaces around a full path are dropped, but a bare name keeps
    // its leading ones. The root folder stays "/" and is joined without a second slash, and a path
    // ending in a slash gives an empty name.
    const struct { const char* text; const char* folder; const char* name; const char* composed; } cases[] = {
        {"  /data/x.kxp  ", "/data", "x.kxp", "/data/x.kxp"},
        {"x.kxp", "", "x.kxp", "x.kxp"},
        {"  x.kxp", "", "  x.kxp", "  x.kxp"},
        {"/x.kxp", "/", "x.kxp", "/x.kxp"},
        {"/a b/c d/", "/a b/c d", "", "/a b/c d/"},
        {"   ", "", "", ""},
        {"", "", "", ""},
    };
    for (const auto& c : cases) {
        f->putPath(QString::fromUtf8(c.text));
        EXPECT_EQ(f->Folder(), QString::fromUtf8(c.folder)) << c.text;
        EXPECT_EQ(f->Name(), QString::fromUtf8(c.name)) << c.text;
        EXPECT_EQ(f->Path(), QString::fromUtf8(c.composed)) << c.text;
    }
}

TEST_F(FileTest, InvalidPathsAreRefusedAndKeepTheOldPath)
{
    f->putPath(QStringLiteral("/data/ok.kxp"));
    // QString keeps its length, so the zero character is really inside the text. A C string made
    // from it would end there and name another file, "/data/a".
    const QString withNul = QStringLiteral("/data/a") + QChar(0) + QStringLiteral("b");
    const QString nulInFolder = QStringLiteral("/da") + QChar(0) + QStringLiteral("ta/x");
    for (const QString& bad : {withNul, nulInFolder}) {
        EXPECT_EQ(errorOf([&] { f->putPath(bad); }).number(), messageError(1011));
        EXPECT_EQ(f->Path(), QStringLiteral("/data/ok.kxp"));
    }
    // Characters that Windows refuses are ordinary on Linux.
    f->putPath(QStringLiteral("/data/what?.kxp"));
    EXPECT_EQ(f->Name(), QStringLiteral("what?.kxp"));
}

TEST_F(FileTest, RenameWhileIdleMovesTheFile)
{
    writeDocument("a.kxp", QStringLiteral("T"), QStringLiteral("1"), 1);
    f->putName(QStringLiteral("A.kxp"));  // case counts
    EXPECT_EQ(entries(), QStringList{QStringLiteral("A.kxp")});
    f->putName(QStringLiteral("A.kxp"));  // same name: nothing happens
    EXPECT_EQ(f->Path(), path("A.kxp"));
    // A name can't contain a slash, because that would move the file to another folder.
    EXPECT_EQ(errorOf([&] { f->putName(QStringLiteral("a/b")); }).number(), messageError(1011));
    EXPECT_EQ(errorOf([&] { f->putName(QString()); }).number(), messageError(1005));
    EXPECT_EQ(f->Name(), QStringLiteral("A.kxp"));
}

TEST_F(FileTest, FailedRenameKeepsNameAndPathOnTheExistingFile)
{
    writeRaw("taken.kxp", "other");
    writeDocument("mine.kxp", QStringLiteral("T"), QStringLiteral("1"), 1);
    const com::Error e = errorOf([&] { f->putName(QStringLiteral("taken.kxp")); });
    // The plain POSIX rename replaces an existing target silently. Here an existing target must
    // lead to an error, and the other file's content must survive.
    EXPECT_EQ(e.number(), kFileExists);
    EXPECT_EQ(f->Name(), QStringLiteral("mine.kxp"));
    EXPECT_EQ(f->Path(), path("mine.kxp"));
    EXPECT_TRUE(f->Exists());
    EXPECT_EQ(bytesOf("taken.kxp"), QByteArray("other"));
}

TEST_F(FileTest, RenameWhileReadingWaitsForTheStreamToClose)
{
    writeDocument("old.kxp", QStringLiteral("T"), QStringLiteral("1"), 1);
    f->putMode(zkFileModeRead);
    f->putName(QStringLiteral("new.kxp"));
    // Path gives the new name at once, while the disk keeps the old one until the stream closes.
    // Between the two, Path names a file that isn't there yet.
    EXPECT_EQ(f->Path(), path("new.kxp"));
    EXPECT_EQ(entries(), QStringList{QStringLiteral("old.kxp")});
    EXPECT_EQ(f->GetLong(), 1);
    f->putMode(zkFileModeIdle);
    EXPECT_EQ(entries(), QStringList{QStringLiteral("new.kxp")});
}

// A rename that waits for the stream and then fails when the mode is left:
// the File is idle and Name and Path name the file that is still there.
TEST_F(FileTest, FailedPendingRenameKeepsNameAndPathOnTheExistingFile)
{
    writeRaw("taken.kxp", "other");
    writeDocument("mine.kxp", QStringLiteral("T"), QStringLiteral("1"), 1);
    f->putMode(zkFileModeRead);
    f->putName(QStringLiteral("taken.kxp"));
    EXPECT_EQ(f->Path(), path("taken.kxp"));
    const com::Error e = errorOf([&] { f->putMode(zkFileModeIdle); });
    EXPECT_EQ(e.number(), kFileExists);
    // The context names the step that carries out the waiting rename, so the error comes from
    // there and not from closing the stream.
    EXPECT_TRUE(e.description().contains(QStringLiteral("zkcom.File.ApplyNameChange.")));
    EXPECT_EQ(f->Mode(), zkFileModeIdle);
    EXPECT_EQ(f->Name(), QStringLiteral("mine.kxp"));
    EXPECT_EQ(f->Path(), path("mine.kxp"));
    EXPECT_EQ(bytesOf("taken.kxp"), QByteArray("other"));
    // Opening again through the restored path finds the original record, which shows that Path
    // leads to the real file.
    f->putMode(zkFileModeRead);
    EXPECT_EQ(f->GetLong(), 1);
}

TEST_F(FileTest, RenameOfANewPathThenSaveThenRenameMovesTheSavedFile)
{
    f->putPath(path("first.kxp"));
    // With no file to move, the rename just changes the name. It must not stay pending, or it
    // would interfere with the save and the next rename.
    f->putName(QStringLiteral("second.kxp"));  // nothing on disk yet
    writeDocument("second.kxp", QStringLiteral("T"), QStringLiteral("1"), 1);
    f->putName(QStringLiteral("third.kxp"));
    EXPECT_EQ(entries(), QStringList{QStringLiteral("third.kxp")});
}

TEST_F(FileTest, QuestionsAboutAMissingFile)
{
    f->putPath(path("missing.kxp"));
    // Questions with a natural answer for a missing file return false or zero. Flags and Delete
    // have none and raise an error. IsUpdatable is true, as nothing stands in the way of writing
    // the file.
    EXPECT_FALSE(f->Exists());
    EXPECT_EQ(f->Size(), 0);
    EXPECT_EQ(f->CreationTime().value, 0.0);
    EXPECT_EQ(f->LastWriteTime().value, 0.0);
    EXPECT_EQ(f->LastAccessTime().value, 0.0);
    EXPECT_TRUE(f->IsUpdatable());
    EXPECT_EQ(errorOf([&] { f->Delete(); }).number(), kFileNotFound);
    EXPECT_EQ(errorOf([&] { f->Flags(); }).number(), kFileNotFound);
}

TEST_F(FileTest, QuestionsAboutAnExistingFile)
{
    writeRaw("five.bin", "12345");
    f->putPath(path("five.bin"));
    EXPECT_TRUE(f->Exists());
    EXPECT_EQ(f->Size(), 5);
    const double now = filepath::oleDateFromUnix(::time(nullptr), 0);
    // Dates count in days, so a minute is 1/24/60. The next line allows one second, 1/86400 of a
    // day, for rounding between the two times.
    EXPECT_NEAR(f->LastWriteTime().value, now, 1.0 / 24 / 60);  // within a minute
    EXPECT_LE(f->CreationTime().value, f->LastWriteTime().value + 1.0 / 86400);
    EXPECT_EQ(f->Flags(), zkFileAttrNormal);
    EXPECT_TRUE(f->IsUpdatable());

    f->putFlags(zkFileAttrReadonly);
    EXPECT_EQ(f->Flags() & zkFileAttrReadonly, zkFileAttrReadonly);
    EXPECT_FALSE(f->IsUpdatable());
    f->putFlags(zkFileAttrNormal);
    EXPECT_TRUE(f->IsUpdatable());

    f->putMode(zkFileModeRead);
    // Flags, deletion and path are locked while a stream is open, in read mode too.
    EXPECT_EQ(errorOf([&] { f->putFlags(zkFileAttrNormal); }).number(), messageError(1001));
    EXPECT_EQ(errorOf([&] { f->Delete(); }).number(), messageError(1001));
    EXPECT_EQ(errorOf([&] { f->putPath(path("x")); }).number(), messageError(1001));
    f->putMode(zkFileModeIdle);
    f->Delete();
    EXPECT_FALSE(f->Exists());
    // Deleting removes the file but not the File's path, so the same object can write it anew.
    EXPECT_EQ(f->Path(), path("five.bin"));
}

TEST_F(FileTest, AFolderExistsAndHasTheDirectoryFlag)
{
    f->putPath(m_dir.path());
    EXPECT_TRUE(f->Exists());
    EXPECT_TRUE(f->Flags() & zkFileAttrDirectory);
}

// Deleting a folder through a File is refused as access denied, the same
// number and text as every other refusal of a folder as a file.
TEST_F(FileTest, DeletingAFolderIsAccessDenied)
{
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("sub")));
    f->putPath(path("sub"));
    const com::Error e = errorOf([&] { f->Delete(); });
    EXPECT_EQ(e.number(), com::hr(0x80070005));
    EXPECT_TRUE(e.description().startsWith(QStringLiteral("Access is denied.\r\n\r\nPROGRAM CONTEXT:")))
        << e.description().toStdString();
    EXPECT_TRUE(QFileInfo(path("sub")).isDir());
}

// A folder cannot be opened as a file: the open is refused as access denied
// (kind 3) and the File stays idle, with no stream left open on the folder.
TEST_F(FileTest, AFolderCannotBeOpenedForReadingOrUpdate)
{
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("sub")));
    f->putPath(path("sub"));
    // On Linux a folder can be opened read-only and fails later, at the first read, so the refusal
    // has to be made when the mode is entered.
    for (auto m : {zkFileModeRead, zkFileModeUpdate}) {
        const com::Error e = errorOf([&] { f->putMode(m); });
        EXPECT_EQ(e.number(), com::hr(0x80070005)) << m;
        EXPECT_TRUE(e.description().startsWith(QStringLiteral("Access is denied.\r\n\r\nPROGRAM CONTEXT:")))
            << e.description().toStdString();
        EXPECT_EQ(f->Mode(), zkFileModeIdle) << m;
        EXPECT_EQ(errorOf([&] { f->GetByte(); }).number(), messageError(1001)) << m;
    }
}

TEST(FileDates, OleDatesCountDaysFrom1899)
{
    // 1 January 2000, 12:00 local time.
    const QDateTime noon(QDate(2000, 1, 1), QTime(12, 0), Qt::LocalTime);
    // Day 0 is 30 December 1899, which makes 1 January 2000 day 36526, and noon adds half a day.
    // The input is built from local time because the result is a local date, so the test holds in
    // any time zone.
    EXPECT_DOUBLE_EQ(filepath::oleDateFromUnix(noon.toSecsSinceEpoch(), 0), 36526.5);
}

TEST(FileDispatch, MembersWorkThroughLateBinding)
{
    QTemporaryDir dir;
    auto f = com::make<File>();
    com::ComPtr<com::IDispatch> d = f.as<com::IDispatch>();
    ASSERT_TRUE(d);
    // Calls a member the way a script host does: look up the id by name, then Invoke. It returns a
    // value, so it uses EXPECT checks; ASSERT works in void functions only.
    const auto call = [&](const char16_t* name, uint16_t flags, std::vector<com::Variant> args) {
        com::DISPID id = 0;
        const QString n = QString::fromUtf16(name);
        EXPECT_EQ(d->GetIDsOfNames(com::GUID_NULL, &n, 1, 0, &id), com::S_OK) << n.toStdString();
        // DISPPARAMS takes arguments last to first, while callers of the lambda list them in
        // natural order.
        std::reverse(args.begin(), args.end());
        // A property put must pass its value as a named argument with this id. Methods and
        // property gets pass none, hence the null pointer and the count of 0.
        com::DISPID put = com::DISPID_PROPERTYPUT;
        com::DISPPARAMS p{args.data(), flags == com::DISPATCH_PROPERTYPUT ? &put : nullptr, uint32_t(args.size()),
                          flags == com::DISPATCH_PROPERTYPUT ? 1u : 0u};
        com::Variant result;
        com::EXCEPINFO info;
        uint32_t argErr = 0;
        const com::HRESULT h = d->Invoke(id, com::GUID_NULL, 0, flags, &p, &result, &info, &argErr);
        EXPECT_EQ(h, com::S_OK) << n.toStdString() << " " << info.bstrDescription.toStdString();
        return result;
    };
    call(u"Path", com::DISPATCH_PROPERTYPUT, {com::Variant(dir.filePath(QStringLiteral("d.bin")))});
    call(u"Mode", com::DISPATCH_PROPERTYPUT, {com::Variant(2)});
    // The Variant passed below refers to this one, so it must live until the call has returned.
    com::Variant value(1234);
    call(u"PutLong", com::DISPATCH_METHOD, {com::Variant::byRef(&value)});
    call(u"Commit", com::DISPATCH_METHOD, {});
    call(u"Mode", com::DISPATCH_PROPERTYPUT, {com::Variant(1)});
    EXPECT_EQ(call(u"GetLong", com::DISPATCH_METHOD, {}), com::Variant(1234));
    EXPECT_EQ(call(u"Mode", com::DISPATCH_PROPERTYGET, {}), com::Variant::i4(1));
}

// The three times are dates to a late-bound caller (VT_DATE), as their type
// description says.
TEST_F(FileTest, TimesReachLateBoundCallersAsDates)
{
    writeRaw("dated.bin", "x");
    f->putPath(path("dated.bin"));
    for (const char* name : {"CreationTime", "LastAccessTime", "LastWriteTime"}) {
        com::Variant v = com::getProperty(static_cast<com::IDispatch*>(f.get()), QString::fromLatin1(name));
        // A date and a plain Double both carry a double, so the type must be checked as well as
        // the value.
        EXPECT_EQ(v.vt(), com::VT_DATE) << name;
        // A missing file would give 0.0, so a positive value shows that the time was really read.
        EXPECT_GT(v.dateVal(), 0.0) << name;
    }
}

// Each kind of value read from a file that ends inside it fails with
// end-of-file, whatever byte it ends at; read whole, it gives the value.
TEST_F(FileTest, AValueCutShortAtAnyByteFailsWithEndOfFile)
{
    struct Case {
        const char* bytes;
        std::function<com::Variant(File&)> read;
        com::Variant value;
    };
    // Plain numbers are stored low byte first, packed ones high byte first behind marker bits: 81
    // 02 is 0x80 plus 0x0102, and C1 02 03 04 is 0xC0 in the first byte plus 0x01020304. In the
    // last case 02 counts two characters of two bytes each.
    const Case cases[] = {
        {"39", [](File& g) { return com::Variant(int32_t(g.GetByte())); }, com::Variant(int32_t(0x39))},
        {"3412", [](File& g) { return com::Variant(int32_t(g.GetInteger())); }, com::Variant(int32_t(0x1234))},
        {"78563412", [](File& g) { return com::Variant(g.GetLong()); }, com::Variant(int32_t(0x12345678))},
        {"000000000000F03F", [](File& g) { return com::Variant(g.GetDouble()); }, com::Variant(1.0)},
        {"8102", [](File& g) { return com::Variant(int32_t(g.GetPackedInteger())); }, com::Variant(int32_t(0x102))},
        {"C1020304", [](File& g) { return com::Variant(g.GetPackedLong()); }, com::Variant(int32_t(0x01020304))},
        {"2761626364656667", [](File& g) { return com::Variant(g.GetString()); }, com::Variant(QStringLiteral("abcdefg"))},
        {"29616263646566676869", [](File& g) { return com::Variant(g.GetString()); },
         com::Variant(QStringLiteral("abcdefghi"))},
        {"0241004200", [](File& g) { return com::Variant(g.GetString()); }, com::Variant(QStringLiteral("AB"))},
    };
    for (const Case& c : cases) {
        const QByteArray whole = hex(c.bytes);
        // Runs from the empty file to the whole one. The four-byte "C1020304" is tried with 0, 1,
        // 2 and 3 bytes, which must fail, and with 4, which must give the value.
        for (qsizetype n = 0; n <= whole.size(); ++n) {
            writeRaw("cut.bin", whole.left(n));
            auto g = com::make<File>();
            g->putPath(path("cut.bin"));
            g->putMode(zkFileModeRead);
            if (n < whole.size()) {
                EXPECT_EQ(errorOf([&] { c.read(*g); }).number(), kStreamEof) << c.bytes << " cut at " << n;
            } else {
                EXPECT_EQ(c.read(*g), c.value) << c.bytes;
            }
            g->putMode(zkFileModeIdle);
        }
    }
}
