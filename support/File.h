#pragma once
// File: one file on disk, named by folder and name, opened in one of four
// modes, read and written as typed values in the record format
// (FileFormat.h), rewritten safely through a companion file, and asked about
// its existence, size, times and attributes.
//
// The path rules (zkcom::filepath) are shared with GlobalUtility's file
// functions. Paths are native Linux paths:
// - "/" is the only separator (where the rules of the Windows original split
//   on the backslash); a folder that is the root itself is "/";
// - an absolute folder ("/...") stands where a drive letter stood, so the
//   folder rule has no drive-letter test;
// - a name is invalid when it holds a character that a Linux file name
//   cannot hold: "/" or NUL; a folder is invalid when it holds NUL;
// - paths reach the file system in the locale's file-name encoding (UTF-8),
//   so every character, also above 255, has a form there.

#include "FileFormat.h"
#include "Frame.h"
#include "SupportObject.h"

#include <com/Dispatch.h>

#include <QByteArray>
#include <QString>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <memory>

namespace zkcom {

enum FileModeConstants : int16_t {
    zkFileModeIdle = 0,
    zkFileModeRead = 1,
    zkFileModeWrite = 2,
    zkFileModeUpdate = 3,
};

enum FileAttrConstants : int32_t {
    zkFileAttrReadonly = 1,
    zkFileAttrHidden = 2,
    zkFileAttrSystem = 4,
    zkFileAttrDirectory = 16,
    zkFileAttrArchive = 32,
    zkFileAttrEncrypted = 64,
    zkFileAttrNormal = 128,
    zkFileAttrTemporary = 256,
    zkFileAttrSparseFile = 512,
    zkFileAttrReparsePoint = 1024,
    zkFileAttrCompressed = 2048,
    zkFileAttrOffline = 4096,
};

// The enumerations' names in the type library.
constexpr const char* automationTypeName(FileModeConstants) { return "FileModeConstants"; }
constexpr const char* automationTypeName(FileAttrConstants) { return "FileAttrConstants"; }

namespace filepath {

// A path text split into folder and name. `hasSeparator` tells whether the
// text held a "/" at all (without one no folder is taken from it).
struct Parts {
    QString folder;
    QString name;
    bool hasSeparator = false;
};

// Splits a path text: spaces around the path are passed over; the folder
// runs from the first non-space character to the last "/" (excluded; "/"
// itself when that is the root), the name from after the last "/" to the
// last non-space character. Without a "/" the name runs from the very first
// character (leading spaces kept) to the last non-space character.
ZKCOM_API Parts split(const QString& text);
// Folder, "/" and name; the name alone when the folder is empty.
ZKCOM_API QString compose(const QString& folder, const QString& name);
// The name rule: no "/" and no NUL. The empty name is valid.
ZKCOM_API bool validFileName(const QString& name);
// The folder rule: no NUL. The empty folder is valid.
ZKCOM_API bool validFolderName(const QString& folder);
// Whether the file system holds an entry (file, folder or link) at exactly
// this path; the empty path does not exist.
ZKCOM_API bool exists(const QString& path);
// As a directory search does: the wildcards "*" and "?" of the path's last
// part match any entry of its folder ("*.*" matches every name). A path that
// ends in "/" has no last part and matches nothing.
ZKCOM_API bool existsMatching(const QString& path);
// The bytes under which the file system knows a path.
ZKCOM_API QByteArray native(const QString& path);
// An OLE Automation date (days since 30 December 1899, local time) for a
// moment given in seconds and nanoseconds since the Unix epoch.
ZKCOM_API double oleDateFromUnix(int64_t seconds, uint32_t nanoseconds);

}  // namespace filepath

// Fault injection: a probe that the save path calls before each of its
// file-system steps (creating the companion, each write, the checksum,
// the close, the swap, removing companions), with the step's name. Tests
// install one that kills the process at a chosen step; null (the default)
// removes it. Not for production use; not thread-safe.
namespace filesteps {
using Probe = void (*)(const char* step);
ZKCOM_API void setProbe(Probe probe);
}  // namespace filesteps

// The number a guarded File's committed write raises when the path no
// longer holds the version the File read (see File::GuardAgainstOtherWriters).
// A guarded write of a new file over a path that meanwhile holds one raises
// ERROR_FILE_EXISTS (0x80070050).
constexpr com::HRESULT kErrFileChanged = com::hr(0x800700DCu);  // ERROR_FILE_CHECKED_OUT
constexpr com::HRESULT kErrFileExists = com::hr(0x80070050u);

// How long a write waits for another live write of the same path (in this
// process or another) to end before it is refused as access denied
// (0x80070005). The wait blocks the calling thread.
constexpr std::chrono::milliseconds kCompanionWait{2000};

// Removes the companions (".kxnew") of the files "*<extension>" in a folder
// that no live write holds: what a killed save left. A companion another
// File is writing stays; a failure to remove one is passed over. Returns
// how many went.
ZKCOM_API int RemoveStrayCompanions(const QString& folder, const QString& extension);

// The default interface of File (dual). Property reads are Name(), writes
// putName(v); failures are thrown as com::Error with the context trail.
struct ZKCOM_API IFile : com::IDispatch {
    static const com::IID& iid();
    virtual int32_t Checksum() = 0;                               // 1
    virtual void PutPackedInteger(int16_t& value) = 0;            // 2
    virtual void PutPackedLong(int32_t& value) = 0;               // 3
    virtual void Commit() = 0;                                    // 4
    virtual bool GetBoolean() = 0;                                // 5
    virtual double GetDouble() = 0;                               // 6
    virtual int16_t GetInteger() = 0;                             // 7
    virtual bool GetLine(QString& line) = 0;                      // 8
    virtual int32_t GetLong() = 0;                                // 9
    virtual int16_t GetPackedInteger() = 0;                       // 10
    virtual int32_t GetPackedLong() = 0;                          // 11
    virtual QString GetString() = 0;                              // 12
    virtual int32_t Position() = 0;                               // 13
    virtual void PutBoolean(bool& value) = 0;                     // 14
    virtual void PutDouble(double& value) = 0;                    // 15
    virtual void PutInteger(int16_t& value) = 0;                  // 16
    virtual void PutLine(QString& line) = 0;                      // 17
    virtual void PutLong(int32_t& value) = 0;                     // 18
    virtual void PutString(QString& value) = 0;                   // 19
    virtual void Seek(int32_t position) = 0;                      // 20
    virtual void SeekRelative(int32_t offset) = 0;                // 21
    virtual FileModeConstants Mode() = 0;                         // 22
    virtual void putMode(FileModeConstants mode) = 0;             // 22
    virtual QString Path() = 0;                                   // 23
    virtual void putPath(const QString& path) = 0;                // 23
    virtual QString Folder() = 0;                                 // 25
    virtual QString Name() = 0;                                   // 26
    virtual void putName(const QString& name) = 0;                // 26
    virtual QString Type() = 0;                                   // 28
    virtual void putType(const QString& type) = 0;                // 28
    virtual QString Format() = 0;                                 // 29
    virtual void putFormat(const QString& format) = 0;            // 29
    virtual bool IsUpdatable() = 0;                               // 30
    virtual int32_t Size() = 0;                                   // 31
    virtual bool Exists() = 0;                                    // 32
    virtual FileAttrConstants Flags() = 0;                        // 33
    virtual void putFlags(FileAttrConstants flags) = 0;           // 33
    virtual void Delete() = 0;                                    // 34
    virtual com::Date CreationTime() = 0;                         // 35
    virtual com::Date LastAccessTime() = 0;                       // 36
    virtual com::Date LastWriteTime() = 0;                        // 37
    virtual uint8_t GetByte() = 0;                                // 38
    virtual void PutByte(uint8_t& value) = 0;                     // 39
    virtual void PutSingle(float& value) = 0;                     // 40
    virtual float GetSingle() = 0;                                // 41
};

class ZKCOM_API File : public SupportObject<File, IFile> {
public:
    File();
    ~File() override;

    static const com::CLSID& clsid();
    static const com::InterfaceDescription& dispatchTable();

    int32_t Checksum() override;
    void PutPackedInteger(int16_t& value) override;
    void PutPackedLong(int32_t& value) override;
    void Commit() override;
    bool GetBoolean() override;
    double GetDouble() override;
    int16_t GetInteger() override;
    bool GetLine(QString& line) override;
    int32_t GetLong() override;
    int16_t GetPackedInteger() override;
    int32_t GetPackedLong() override;
    QString GetString() override;
    int32_t Position() override;
    void PutBoolean(bool& value) override;
    void PutDouble(double& value) override;
    void PutInteger(int16_t& value) override;
    void PutLine(QString& line) override;
    void PutLong(int32_t& value) override;
    void PutString(QString& value) override;
    void Seek(int32_t position) override;
    void SeekRelative(int32_t offset) override;
    FileModeConstants Mode() override;
    void putMode(FileModeConstants mode) override;
    QString Path() override;
    void putPath(const QString& path) override;
    QString Folder() override;
    QString Name() override;
    void putName(const QString& name) override;
    QString Type() override;
    void putType(const QString& type) override;
    QString Format() override;
    void putFormat(const QString& format) override;
    bool IsUpdatable() override;
    int32_t Size() override;
    bool Exists() override;
    FileAttrConstants Flags() override;
    void putFlags(FileAttrConstants flags) override;
    void Delete() override;
    com::Date CreationTime() override;
    com::Date LastAccessTime() override;
    com::Date LastWriteTime() override;
    uint8_t GetByte() override;
    void PutByte(uint8_t& value) override;
    void PutSingle(float& value) override;
    float GetSingle() override;

    // C++ only: values already encoded in the record format (FileFormat.h),
    // written in one piece: the bytes and the checksum are those of the Put
    // members writing the same values one by one, and a failing stream
    // raises what they raise. RecordWriter gathers them.
    void PutEncoded(const char* bytes, qsizetype size);
    // C++ only: up to `size` bytes of record-format values, read at the
    // stream's position as the Get members read them; returns how many were
    // read, fewer only at the end of the file or when the read fails, none
    // without an open stream. Nothing is raised: the Get member that then
    // reads the value raises what it raises. RecordReader reads ahead with it.
    qsizetype ReadEncoded(char* bytes, qsizetype size);

    // C++ only: guards the file against other writers, for a document that
    // is read, changed in memory and saved again. From now on the File
    // remembers the version of the file it read first (device, inode, size,
    // time of the last write; later reads keep it) and the version its own
    // committed writes and renames leave. A committed write then takes the
    // path only while the path still holds that version, or holds nothing
    // (a new document, one another program removed): it never replaces a
    // file another writer created or changed. Otherwise
    // the write is given up (its companion removed, the path untouched) and
    // raises kErrFileChanged ("... was changed by another program ...") or
    // kErrFileExists. The check and the swap happen while the companion's
    // lock is held, so two guarded writers of one path cannot both pass.
    void GuardAgainstOtherWriters();
    // Forgets the version read: the next read remembers its own.
    void ForgetVersion();

private:
    struct Version {
        uint64_t device = 0, inode = 0;
        int64_t size = 0, modified = 0;  // modified: nanoseconds
        bool operator==(const Version&) const = default;
    };
    // The version of the open file fd, or (fd < 0) of the entry at path;
    // False when there is none.
    static bool readVersion(int fd, const QByteArray& path, Version& version);
    void rememberVersion(int fd, bool first);
    bool checkVersion(const QString& path);

    enum class LastOp { None, Read, Write };
    class StreamSource;

    QString composedPath() const;
    std::FILE* stream();  // the open stream, or raises 1001
    void adoptStream(std::FILE* f);
    void writeBytes(const QByteArray& bytes) { writeBytes(bytes.constData(), size_t(bytes.size())); }
    void writeBytes(const char* bytes, size_t n);
    QByteArray& scratch();
    void readBytes(uint8_t* dst, size_t n);
    void seekTo(int64_t offset, int whence);
    int64_t streamSize();
    int32_t sumFrom(int64_t offset);
    void readHeader();
    void writeChecksum();
    void closeStream();
    void applyNameChange();
    void settleCompanion(const QString& path);
    void openCompanion(const QString& companion);
    void releaseCompanion();
    static void recoverPrevious(const QString& path);
    double fileTime(int which);

    QString m_diskPath;
    QString m_folder;
    QString m_name;
    QString m_nameOnDisk;  // Name before a rename that waits for the stream to close
    QString m_type;
    QString m_format;
    QString m_companion;   // the ".kxnew" file of the write in progress
    int m_companionLock = -1;  // holds the write lock on m_companion
    int32_t m_checksum = 0;
    FileModeConstants m_mode = zkFileModeIdle;
    std::FILE* m_stream = nullptr;
    std::unique_ptr<char[]> m_streamBuffer;  // the buffer of m_stream
    LastOp m_lastOp = LastOp::None;
    bool m_renamePending = false;
    bool m_commitRequested = false;
    // While a write only appends (from the start of the emptied companion,
    // no seek, no read), the checksum is summed along with the writes and
    // the file need not be read again when the write ends.
    bool m_sumTracked = false;
    int64_t m_written = 0;
    fileformat::RollingSum m_runningSum;
    QByteArray m_scratch;
    bool m_guarded = false;
    bool m_hasVersion = false;
    Version m_version;
};

}  // namespace zkcom
