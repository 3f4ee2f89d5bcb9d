#pragma once
// The registry stand-in. The functions keep their Win32 names, meanings and
// error codes; texts are QStrings. Hives live as database files under one
// root folder: $KESTRIX_REGISTRY if set, else ~/.config/kestrix/registry.
//
// Storage. HKEY_CLASSES_ROOT, HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE,
// HKEY_USERS and HKEY_CURRENT_CONFIG are each one SQLite database file
// "<ROOT NAME>.hive" in the root folder (a missing file is an empty hive;
// the first write creates it). HKEY_PERFORMANCE_DATA and HKEY_DYN_DATA are
// accepted as handles but hold nothing: their subkeys are never found and
// writes to them are refused with ERROR_ACCESS_DENIED. The database layout,
// its checks and the migration of the text hives of earlier versions are
// described in HiveStore.h; exportHive() gives a hive in the readable text
// form (regsvr --export). A file that is not a sound hive is damaged: every
// call that touches that hive gives ERROR_BADDB (with one line on stderr
// naming the file) and the file is never written.
//
// Every call runs in one transaction of its hive, so it sees one state of
// the hive and its change is atomic and durable when it returns; a kill at
// any instant leaves the hive as it was before or after the call. Writers
// take an exclusive lock ("<ROOT NAME>.lock", flock) first, waiting for it
// without holding the process mutex, so several processes and threads may
// write at once; readers never wait for other processes' writers. A
// single write costs about the same whatever the hive's size, and lookups
// among many subkeys or values are indexed. Handles name key paths, so
// they stay valid across other processes' changes; a handle whose key has
// been deleted gives ERROR_KEY_DELETED. One mutex guards the process's
// state. A process created by fork() opens the hives anew (HiveStore.h).
//
// Names. Key and value names compare without regard to case and keep the
// case they were created with; they are kept as given (any character). A
// new key's name has at most 255 characters (else ERROR_INVALID_PARAMETER)
// and it lies at most 512 levels below its root (else
// ERROR_FILENAME_EXCED_RANGE); keys of a hive that already break these
// limits are still read and opened.
// Enumeration follows the order of creation.
//
// Access. Handles issued by RegOpenKeyEx/RegCreateKeyEx carry their REGSAM:
// reading values, enumerating values and RegQueryInfoKey need
// KEY_QUERY_VALUE; setting and deleting values need KEY_SET_VALUE;
// enumerating subkeys needs KEY_ENUMERATE_SUB_KEYS; creating a subkey needs
// KEY_CREATE_SUB_KEY. Otherwise ERROR_ACCESS_DENIED. The predefined roots
// carry every right.
//
// Read-only hives. A hive is read-only, as for a user without administrator
// rights, while a file "<ROOT NAME>.readonly" lies in the root folder or
// its hive file exists and is not writable by this process: every write to
// it gives ERROR_ACCESS_DENIED, and so does opening or creating one of its
// keys with a right to change it (KEY_SET_VALUE, KEY_CREATE_SUB_KEY,
// DELETE; KEY_WRITE and KEY_ALL_ACCESS hold them). Reads are unaffected. Subkey paths with an empty name inside them (a leading
// or doubled backslash) give ERROR_BAD_PATHNAME; one trailing backslash is
// ignored.
//
// Text values. Data are bytes, as the 8-bit Win32 functions see them. The
// convenience functions below store text as Latin-1 (each character code
// 0-255 as the byte of the same value) with a terminating zero; a character
// above 255 has no such byte and is stored as '?'.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <cstdint>
#include <functional>

#if defined(KXREG_LIBRARY)
#define KXREG_API Q_DECL_EXPORT
#else
#define KXREG_API Q_DECL_IMPORT
#endif

namespace reg {

using LONG = int32_t;
using DWORD = uint32_t;
using REGSAM = uint32_t;
// An open key. The predefined roots are fixed small values; keys opened
// with RegOpenKeyEx/RegCreateKeyEx are issued handles.
using HKEY = uintptr_t;

constexpr HKEY HKEY_CLASSES_ROOT = 0x80000000u;
constexpr HKEY HKEY_CURRENT_USER = 0x80000001u;
constexpr HKEY HKEY_LOCAL_MACHINE = 0x80000002u;
constexpr HKEY HKEY_USERS = 0x80000003u;
constexpr HKEY HKEY_PERFORMANCE_DATA = 0x80000004u;
constexpr HKEY HKEY_CURRENT_CONFIG = 0x80000005u;
constexpr HKEY HKEY_DYN_DATA = 0x80000006u;

// Win32 error codes the functions return.
constexpr LONG ERROR_SUCCESS = 0;
constexpr LONG ERROR_FILE_NOT_FOUND = 2;
constexpr LONG ERROR_ACCESS_DENIED = 5;
constexpr LONG ERROR_INVALID_HANDLE = 6;
constexpr LONG ERROR_INVALID_PARAMETER = 87;
constexpr LONG ERROR_BAD_PATHNAME = 161;
constexpr LONG ERROR_FILENAME_EXCED_RANGE = 206;  // a new key would lie too deep
constexpr LONG ERROR_MORE_DATA = 234;
constexpr LONG ERROR_NO_MORE_ITEMS = 259;
constexpr LONG ERROR_BADDB = 1009;          // a hive file is damaged
constexpr LONG ERROR_CANTWRITE = 1013;      // a hive file could not be written
constexpr LONG ERROR_KEY_DELETED = 1018;
constexpr LONG ERROR_CHILD_MUST_BE_VOLATILE = 1021;

// Value types.
constexpr DWORD REG_NONE = 0;
constexpr DWORD REG_SZ = 1;
constexpr DWORD REG_EXPAND_SZ = 2;
constexpr DWORD REG_BINARY = 3;
constexpr DWORD REG_DWORD = 4;
constexpr DWORD REG_MULTI_SZ = 7;

// Access rights.
constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
constexpr REGSAM KEY_SET_VALUE = 0x0002;
constexpr REGSAM KEY_CREATE_SUB_KEY = 0x0004;
constexpr REGSAM KEY_ENUMERATE_SUB_KEYS = 0x0008;
constexpr REGSAM KEY_NOTIFY = 0x0010;
constexpr REGSAM KEY_READ = 0x20019;
constexpr REGSAM KEY_WRITE = 0x20006;
constexpr REGSAM KEY_ALL_ACCESS = 0xF003F;

constexpr DWORD REG_OPTION_NON_VOLATILE = 0;
constexpr DWORD REG_CREATED_NEW_KEY = 1;
constexpr DWORD REG_OPENED_EXISTING_KEY = 2;

// Opens hKey\subKey (subKey may be empty: a new handle to hKey itself).
KXREG_API LONG RegOpenKeyEx(HKEY hKey, const QString& subKey, DWORD options, REGSAM sam,
                            HKEY* result);
// Opens or creates hKey\subKey, creating missing parent keys.
KXREG_API LONG RegCreateKeyEx(HKEY hKey, const QString& subKey, DWORD reserved,
                              const QString& keyClass, DWORD options, REGSAM sam,
                              const void* security, HKEY* result, DWORD* disposition);
KXREG_API LONG RegCloseKey(HKEY hKey);
// Reads a value as Win32 does: `data` may be null to ask for type and size;
// `*size` is the buffer size in, the bytes stored out; a buffer that is too
// small gives ERROR_MORE_DATA with the needed size. Texts are stored as
// 8-bit bytes (each code 0-255 as the byte of the same value) with a
// terminating zero, REG_MULTI_SZ as zero-separated texts with two zeros.
KXREG_API LONG RegQueryValueEx(HKEY hKey, const QString& valueName, DWORD* reserved,
                               DWORD* type, uint8_t* data, DWORD* size);
KXREG_API LONG RegSetValueEx(HKEY hKey, const QString& valueName, DWORD reserved, DWORD type,
                             const uint8_t* data, DWORD size);
KXREG_API LONG RegDeleteValue(HKEY hKey, const QString& valueName);
// Deletes hKey\subKey with everything below it (the name must not be empty).
KXREG_API LONG RegDeleteKey(HKEY hKey, const QString& subKey);
// Enumerates subkeys in a stable order (the order of creation). `nameSize`
// is the buffer size in characters in (room for the terminating zero
// included), the name length out. A name that does not fit gives
// ERROR_MORE_DATA and leaves `name` and `nameSize` unchanged; an index past
// the end gives ERROR_NO_MORE_ITEMS. The key class is always empty.
KXREG_API LONG RegEnumKeyEx(HKEY hKey, DWORD index, QString* name, DWORD* nameSize,
                            DWORD* reserved, QString* keyClass, DWORD* classSize,
                            void* lastWriteTime);
// Enumerates values in the order of creation. Names as for RegEnumKeyEx;
// data as for RegQueryValueEx (a data buffer that is too small gives
// ERROR_MORE_DATA with the needed size in `*dataSize`, the name and type
// are still returned).
KXREG_API LONG RegEnumValue(HKEY hKey, DWORD index, QString* valueName, DWORD* valueNameSize,
                            DWORD* reserved, DWORD* type, uint8_t* data, DWORD* dataSize);
// Counts and longest lengths (names in characters without the terminating
// zero, data in bytes) of the key's subkeys and values. Class and security
// descriptor sizes are 0; `lastWriteTime` is not written.
KXREG_API LONG RegQueryInfoKey(HKEY hKey, QString* keyClass, DWORD* classSize, DWORD* reserved,
                               DWORD* subKeys, DWORD* maxSubKeyLen, DWORD* maxClassLen,
                               DWORD* values, DWORD* maxValueNameLen, DWORD* maxValueLen,
                               DWORD* securityDescriptor, void* lastWriteTime);
// Expands %NAME% references from the environment (REG_EXPAND_SZ). A name
// that is not set in the environment, "%%" and a lone "%" stay as written.
KXREG_API QString ExpandEnvironmentStrings(const QString& text);

// Convenience for C++ callers of the system (not Win32): typed reads and
// writes by full path such as "HKEY_CLASSES_ROOT\\CLSID\\{...}\\InprocServer32".
// An empty value name is the key's default value. The reads give false
// when the key or value is missing or of another type (readString takes
// REG_SZ, REG_EXPAND_SZ unexpanded, and the first text of REG_MULTI_SZ;
// readDword a 4-byte REG_DWORD). The writes create missing keys and return
// the Win32 error code; an unknown root name gives ERROR_INVALID_PARAMETER.
// deleteKeyTree refuses a root key alone (ERROR_INVALID_PARAMETER).
KXREG_API bool parseRoot(const QString& name, HKEY* root);  // root names, any case
// Splits a full path "ROOT\\sub\\path" into its root key (parseRoot) and the
// subkey path after the first backslash (empty for a root alone). False
// when the first name is no root name.
KXREG_API bool splitKeyPath(const QString& keyPath, HKEY* root, QString* subKey);
KXREG_API bool readString(const QString& keyPath, const QString& valueName, QString* out);
// As readString, in one read that also gives the value's type (REG_SZ,
// REG_EXPAND_SZ or REG_MULTI_SZ), for callers that treat the types apart.
KXREG_API bool readString(const QString& keyPath, const QString& valueName, QString* out,
                          DWORD* type);
// True when every character of `text` has a byte of its own in the 8-bit
// registry texts (codes 0-255); a text that does not fit would be stored
// with '?' in place of the other characters.
KXREG_API bool fitsText(const QString& text);
KXREG_API LONG writeString(const QString& keyPath, const QString& valueName, const QString& value,
                           DWORD type = REG_SZ);
KXREG_API bool readDword(const QString& keyPath, const QString& valueName, DWORD* out);
KXREG_API LONG writeDword(const QString& keyPath, const QString& valueName, DWORD value);
KXREG_API bool keyExists(const QString& keyPath);
KXREG_API LONG deleteKeyTree(const QString& keyPath);
KXREG_API QStringList subKeys(const QString& keyPath);

// The folder that holds the hive files now ($KESTRIX_REGISTRY, else the
// user's default). Read anew on each call, so tests may switch roots.
KXREG_API QString rootFolder();

// Groups many writes into one transaction per hive (registration writes
// dozens of keys; each write on its own is committed and synced).
// While a batch lives, the writes of its thread take each hive's
// cross-process lock once and keep it, and the changes are committed when
// the batch is committed: by commit(), or by the destructor when commit()
// was not called. Reads of that thread see the changes at once; other
// processes see them after the commit (their writes to a locked hive wait
// until then, so nothing is lost), and the process's other threads wait for
// the registry until the batch ends. A write of the batch that fails
// leaves the batch as it was. Batches nest on one thread: only the
// outermost commits. commit() returns the first failure (ERROR_CANTWRITE,
// ERROR_BADDB...); the changes of a hive whose commit failed are gone.
// A batch locks a hive only at its first write to it: reads before that
// are not protected; use Update for a read-modify-write.
class KXREG_API WriteBatch {
public:
    WriteBatch();
    ~WriteBatch();
    WriteBatch(const WriteBatch&) = delete;
    WriteBatch& operator=(const WriteBatch&) = delete;
    LONG commit();

private:
    bool m_done = false;
};

// An atomic read-modify-write of one hive: a WriteBatch that takes the
// hive's lock at once, so that what this thread reads of the hive while
// the update lives cannot be changed by another writer before the update
// is committed. status() tells whether the lock and transaction were had
// (ERROR_SUCCESS; otherwise the writes fail as they would alone).
class KXREG_API Update : public WriteBatch {
public:
    explicit Update(HKEY root);
    LONG status() const { return m_status; }

private:
    LONG m_status = ERROR_SUCCESS;
};

// Replaces a stored number atomically with `change(found, old)` (found is
// false, old 0, when the value is missing or no 4-byte REG_DWORD) and gives
// the new number in `*result`. For counters shared between processes.
KXREG_API LONG updateDword(const QString& keyPath, const QString& valueName,
                           const std::function<DWORD(bool found, DWORD old)>& change,
                           DWORD* result = nullptr);

// The whole hive of a root key in the readable text form (TextHive.h),
// read in one transaction. ERROR_INVALID_PARAMETER for a key that is not a
// root.
KXREG_API LONG exportHive(HKEY root, QByteArray* text);

}  // namespace reg
