#include "registry/Registry.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstring>
#include <atomic>
#include <functional>
#include <thread>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace reg;

namespace {

// Every test gets a registry root of its own.
class RegistryTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        qputenv("KESTRIX_REGISTRY", dir.path().toLocal8Bit());
    }
    void TearDown() override { qunsetenv("KESTRIX_REGISTRY"); }

    HKEY create(HKEY root, const QString& path, REGSAM sam = KEY_ALL_ACCESS) {
        HKEY h = 0;
        EXPECT_EQ(RegCreateKeyEx(root, path, 0, QString(), REG_OPTION_NON_VOLATILE, sam, nullptr,
                                 &h, nullptr),
                  ERROR_SUCCESS);
        return h;
    }
    static LONG setSz(HKEY h, const QString& name, const QByteArray& text) {
        QByteArray data = text + '\0';
        return RegSetValueEx(h, name, 0, REG_SZ, reinterpret_cast<const uint8_t*>(data.data()),
                             DWORD(data.size()));
    }
    // Folds the hive's log into its file, as a last connection does.
    static void checkpoint(const QString& file) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(file).constData(), &db), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
    }
    QString hivePath(const char* root) const {
        return dir.path() + QLatin1Char('/') + QLatin1String(root) + QLatin1String(".hive");
    }

    QTemporaryDir dir;
};

// Runs `fn` in a child process: 0 when it returned true, 1 when false,
// the signal or other exit code otherwise.
int inChild(const std::function<bool()>& fn) {
    const pid_t pid = fork();
    if (pid == 0) _exit(fn() ? 0 : 1);
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

QByteArray bytes(std::initializer_list<int> b) {
    QByteArray out;
    for (int c : b) out += char(c);
    return out;
}

}  // namespace

TEST_F(RegistryTest, ValuesRoundTripWithTheirTypesThroughTheFile) {
    struct Case {
        const char* name;
        DWORD type;
        QByteArray data;
    };
    const Case cases[] = {
        {"", REG_SZ, QByteArray("default\0", 8)},
        {"Text", REG_SZ, QByteArray("a b%c@d\\e\r\n\t\"=\0", 16)},
        {"Latin", REG_SZ, bytes({0xE9, 0xFF, 0x80, 0x01, 0})},
        {"Expand", REG_EXPAND_SZ, QByteArray("%HOME%\\x\0", 9)},
        {"Number", REG_DWORD, bytes({0x78, 0x56, 0x34, 0x12})},
        {"Negative", REG_DWORD, bytes({0xFF, 0xFF, 0xFF, 0xFF})},
        {"ShortDword", REG_DWORD, bytes({1, 2})},
        {"Bytes", REG_BINARY, bytes({0, 1, 0xFE, 0x25, 0x40})},
        {"Multi", REG_MULTI_SZ, QByteArray("one\0two\0\0", 9)},
        {"Nothing", REG_NONE, QByteArray()},
        {"Empty text", REG_SZ, QByteArray()},
        {"Odd type", 11, bytes({1, 2, 3, 4, 5, 6, 7, 8})},
        {"caf\xC3\xA9 \xE2\x82\xAC", REG_SZ, QByteArray("x\0", 2)},
    };
    HKEY h = create(HKEY_CURRENT_USER, "Software\\Round Trip");
    for (const Case& c : cases)
        ASSERT_EQ(RegSetValueEx(h, QString::fromUtf8(c.name), 0, c.type,
                                reinterpret_cast<const uint8_t*>(c.data.constData()),
                                DWORD(c.data.size())),
                  ERROR_SUCCESS)
            << c.name;
    RegCloseKey(h);

    // A second root folder with a copy of the file: a cold load, no cache.
    QTemporaryDir other;
    ASSERT_TRUE(QFile::copy(hivePath("HKEY_CURRENT_USER"),
                            other.path() + "/HKEY_CURRENT_USER.hive"));
    if (QFile::exists(hivePath("HKEY_CURRENT_USER") + "-wal")) {
        ASSERT_TRUE(QFile::copy(hivePath("HKEY_CURRENT_USER") + "-wal",
                                other.path() + "/HKEY_CURRENT_USER.hive-wal"));
    }
    qputenv("KESTRIX_REGISTRY", other.path().toLocal8Bit());
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "software\\ROUND TRIP", 0, KEY_READ, &h),
              ERROR_SUCCESS);
    for (const Case& c : cases) {
        DWORD type = 99, size = 64;
        uint8_t buf[64];
        ASSERT_EQ(RegQueryValueEx(h, QString::fromUtf8(c.name), nullptr, &type, buf, &size),
                  ERROR_SUCCESS)
            << c.name;
        EXPECT_EQ(type, c.type) << c.name;
        EXPECT_EQ(QByteArray(reinterpret_cast<char*>(buf), int(size)), c.data) << c.name;
    }
    DWORD values = 0;
    EXPECT_EQ(RegQueryInfoKey(h, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values,
                              nullptr, nullptr, nullptr, nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(values, DWORD(std::size(cases)));
    RegCloseKey(h);
}

TEST_F(RegistryTest, KeysAndValueNamesIgnoreCaseAndKeepTheirCase) {
    DWORD disp = 0;
    HKEY h = 0;
    ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\MixedCase\\Sub", 0, QString(), 0,
                             KEY_ALL_ACCESS, nullptr, &h, &disp),
              ERROR_SUCCESS);
    EXPECT_EQ(disp, REG_CREATED_NEW_KEY);
    ASSERT_EQ(setSz(h, "WindowLeft", "1"), ERROR_SUCCESS);
    ASSERT_EQ(setSz(h, "WINDOWLEFT", "2"), ERROR_SUCCESS);  // same value
    RegCloseKey(h);

    HKEY again = 0;
    ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "SOFTWARE\\mixedcase\\SUB", 0, QString(), 0,
                             KEY_ALL_ACCESS, nullptr, &again, &disp),
              ERROR_SUCCESS);
    EXPECT_EQ(disp, REG_OPENED_EXISTING_KEY);
    QString name;
    DWORD size = 256;
    DWORD type = 0;
    uint8_t buf[8];
    DWORD dataSize = sizeof buf;
    ASSERT_EQ(RegEnumValue(again, 0, &name, &size, nullptr, &type, buf, &dataSize),
              ERROR_SUCCESS);
    EXPECT_EQ(name, "WindowLeft");
    EXPECT_EQ(QByteArray(reinterpret_cast<char*>(buf), int(dataSize)), QByteArray("2\0", 2));
    size = 256;
    EXPECT_EQ(RegEnumValue(again, 1, &name, &size, nullptr, nullptr, nullptr, nullptr),
              ERROR_NO_MORE_ITEMS);
    RegCloseKey(again);

    EXPECT_EQ(subKeys("hkey_current_user\\software"), QStringList{"MixedCase"});
    EXPECT_EQ(subKeys("HKEY_CURRENT_USER\\SOFTWARE\\MIXEDCASE"), QStringList{"Sub"});
    EXPECT_TRUE(keyExists("HKEY_CURRENT_USER\\software\\mixedCASE\\sub"));
    EXPECT_FALSE(keyExists("HKEY_LOCAL_MACHINE\\Software\\MixedCase"));
}

TEST_F(RegistryTest, EnumerationFollowsCreationOrderAndSurvivesDeletes) {
    const QStringList names = {"Zeta", "alpha", "Mid", "beta", "Omega"};
    HKEY h = create(HKEY_LOCAL_MACHINE, "Order");
    for (const QString& n : names) {
        HKEY k = create(h, n);
        RegCloseKey(k);
        ASSERT_EQ(setSz(h, n, "x"), ERROR_SUCCESS);
    }
    ASSERT_EQ(RegDeleteKey(h, "Mid"), ERROR_SUCCESS);
    ASSERT_EQ(RegDeleteValue(h, "mid"), ERROR_SUCCESS);
    const QStringList expected = {"Zeta", "alpha", "beta", "Omega"};
    EXPECT_EQ(subKeys("HKEY_LOCAL_MACHINE\\Order"), expected);
    QStringList values;
    for (DWORD i = 0;; ++i) {
        QString n;
        DWORD size = 100;
        if (RegEnumValue(h, i, &n, &size, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        values << n;
    }
    EXPECT_EQ(values, expected);
    RegCloseKey(h);
}

TEST_F(RegistryTest, QueryValueSizesAndMoreData) {
    HKEY h = create(HKEY_CURRENT_USER, "Sizes");
    ASSERT_EQ(setSz(h, "Text", "hello"), ERROR_SUCCESS);  // 6 bytes with its zero

    DWORD type = 0, size = 0;
    // Null data asks for type and size.
    ASSERT_EQ(RegQueryValueEx(h, "Text", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_SZ);
    EXPECT_EQ(size, 6u);

    uint8_t buf[16];
    std::memset(buf, 0xAA, sizeof buf);
    size = 5;
    EXPECT_EQ(RegQueryValueEx(h, "Text", nullptr, &type, buf, &size), ERROR_MORE_DATA);
    EXPECT_EQ(size, 6u);
    EXPECT_EQ(buf[0], 0xAA);  // nothing copied
    size = 6;
    EXPECT_EQ(RegQueryValueEx(h, "Text", nullptr, &type, buf, &size), ERROR_SUCCESS);
    EXPECT_STREQ(reinterpret_cast<char*>(buf), "hello");

    EXPECT_EQ(RegQueryValueEx(h, "Text", nullptr, &type, buf, nullptr), ERROR_INVALID_PARAMETER);
    size = 16;
    EXPECT_EQ(RegQueryValueEx(h, "Missing", nullptr, &type, buf, &size), ERROR_FILE_NOT_FOUND);

    // Enumeration: a data buffer that is too small reports the needed size.
    QString name;
    DWORD nameSize = 10, dataSize = 2;
    EXPECT_EQ(RegEnumValue(h, 0, &name, &nameSize, nullptr, &type, buf, &dataSize),
              ERROR_MORE_DATA);
    EXPECT_EQ(dataSize, 6u);
    // A name buffer must hold the name and its terminating zero.
    nameSize = 4;
    name = "unchanged";
    EXPECT_EQ(RegEnumValue(h, 0, &name, &nameSize, nullptr, nullptr, nullptr, nullptr),
              ERROR_MORE_DATA);
    EXPECT_EQ(name, "unchanged");
    nameSize = 5;
    EXPECT_EQ(RegEnumValue(h, 0, &name, &nameSize, nullptr, nullptr, nullptr, nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(name, "Text");
    EXPECT_EQ(nameSize, 4u);

    // Subkey names: a 256-character buffer holds 255 characters, and no
    // new key has a longer name (an older hive may hold one: see the
    // migration test).
    const QString k255(255, QLatin1Char('k'));
    const QString k256(256, QLatin1Char('m'));
    RegCloseKey(create(h, k255));
    HKEY refused = 0;
    EXPECT_EQ(RegCreateKeyEx(h, k256, 0, QString(), 0, KEY_ALL_ACCESS, nullptr, &refused, nullptr),
              ERROR_INVALID_PARAMETER);
    nameSize = 255;
    EXPECT_EQ(RegEnumKeyEx(h, 0, &name, &nameSize, nullptr, nullptr, nullptr, nullptr),
              ERROR_MORE_DATA);
    nameSize = 256;
    EXPECT_EQ(RegEnumKeyEx(h, 0, &name, &nameSize, nullptr, nullptr, nullptr, nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(name, k255);
    nameSize = 256;
    EXPECT_EQ(RegEnumKeyEx(h, 1, &name, &nameSize, nullptr, nullptr, nullptr, nullptr),
              ERROR_NO_MORE_ITEMS);

    DWORD subKeys = 0, maxSub = 0, values = 0, maxName = 0, maxData = 0;
    ASSERT_EQ(RegQueryInfoKey(h, nullptr, nullptr, nullptr, &subKeys, &maxSub, nullptr, &values,
                              &maxName, &maxData, nullptr, nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(subKeys, 1u);
    EXPECT_EQ(maxSub, 255u);
    EXPECT_EQ(values, 1u);
    EXPECT_EQ(maxName, 4u);
    EXPECT_EQ(maxData, 6u);
    RegCloseKey(h);
}

TEST_F(RegistryTest, AccessRightsAreEnforcedOnHandles) {
    HKEY w = create(HKEY_CURRENT_USER, "Rights", KEY_WRITE);
    ASSERT_EQ(setSz(w, "Value", "v"), ERROR_SUCCESS);
    HKEY sub = create(w, "Child", KEY_WRITE);  // creating needs KEY_CREATE_SUB_KEY: in KEY_WRITE
    RegCloseKey(sub);
    DWORD size = 0;
    uint8_t buf[8];
    size = sizeof buf;
    EXPECT_EQ(RegQueryValueEx(w, "Value", nullptr, nullptr, buf, &size), ERROR_ACCESS_DENIED);
    QString name;
    DWORD nameSize = 256;
    EXPECT_EQ(RegEnumKeyEx(w, 0, &name, &nameSize, nullptr, nullptr, nullptr, nullptr),
              ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegEnumValue(w, 0, &name, &nameSize, nullptr, nullptr, nullptr, nullptr),
              ERROR_ACCESS_DENIED);

    HKEY r = 0;
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Rights", 0, KEY_READ, &r), ERROR_SUCCESS);
    EXPECT_EQ(setSz(r, "Value", "other"), ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegDeleteValue(r, "Value"), ERROR_ACCESS_DENIED);
    HKEY denied = 0;
    EXPECT_EQ(RegCreateKeyEx(r, "NewChild", 0, QString(), 0, KEY_ALL_ACCESS, nullptr, &denied,
                             nullptr),
              ERROR_ACCESS_DENIED);
    size = sizeof buf;
    ASSERT_EQ(RegQueryValueEx(r, "Value", nullptr, nullptr, buf, &size), ERROR_SUCCESS);
    EXPECT_STREQ(reinterpret_cast<char*>(buf), "v");

    // The roots carry every right.
    EXPECT_EQ(setSz(HKEY_CURRENT_USER, "RootValue", "r"), ERROR_SUCCESS);
    size = sizeof buf;
    EXPECT_EQ(RegQueryValueEx(HKEY_CURRENT_USER, "RootValue", nullptr, nullptr, buf, &size),
              ERROR_SUCCESS);

    EXPECT_EQ(RegCloseKey(w), ERROR_SUCCESS);
    EXPECT_EQ(RegCloseKey(w), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegCloseKey(0x12345), ERROR_INVALID_HANDLE);
    size = sizeof buf;
    EXPECT_EQ(RegQueryValueEx(w, "Value", nullptr, nullptr, buf, &size), ERROR_INVALID_HANDLE);
    RegCloseKey(r);
}

TEST_F(RegistryTest, DeleteKeyRemovesTheSubtreeAndStaleHandlesReportIt) {
    HKEY deep = create(HKEY_CURRENT_USER, "Tree\\A\\B\\C");
    ASSERT_EQ(setSz(deep, "Leaf", "x"), ERROR_SUCCESS);
    HKEY keep = create(HKEY_CURRENT_USER, "Tree\\Keep");
    RegCloseKey(keep);

    ASSERT_EQ(deleteKeyTree("HKEY_CURRENT_USER\\tree\\a"), ERROR_SUCCESS);
    EXPECT_FALSE(keyExists("HKEY_CURRENT_USER\\Tree\\A"));
    EXPECT_FALSE(keyExists("HKEY_CURRENT_USER\\Tree\\A\\B\\C"));
    EXPECT_EQ(subKeys("HKEY_CURRENT_USER\\Tree"), QStringList{"Keep"});
    EXPECT_EQ(setSz(deep, "Leaf", "y"), ERROR_KEY_DELETED);
    uint8_t buf[8];
    DWORD size = sizeof buf;
    EXPECT_EQ(RegQueryValueEx(deep, "Leaf", nullptr, nullptr, buf, &size), ERROR_KEY_DELETED);
    EXPECT_EQ(RegCloseKey(deep), ERROR_SUCCESS);

    EXPECT_EQ(RegDeleteKey(HKEY_CURRENT_USER, "Tree\\A"), ERROR_FILE_NOT_FOUND);
    // An empty name never deletes the key itself, let alone a root.
    EXPECT_EQ(RegDeleteKey(HKEY_CURRENT_USER, ""), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(deleteKeyTree("HKEY_CURRENT_USER"), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(deleteKeyTree("HKEY_CURRENT_USER\\"), ERROR_INVALID_PARAMETER);
    EXPECT_TRUE(keyExists("HKEY_CURRENT_USER\\Tree\\Keep"));
}

TEST_F(RegistryTest, HandlesAndPathsEdgeCases) {
    HKEY h = 0;
    EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Nope", 0, KEY_READ, &h), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegOpenKeyEx(0x4242, "", 0, KEY_READ, &h), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "\\Lead", 0, KEY_READ, &h), ERROR_BAD_PATHNAME);
    EXPECT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "A\\\\B", 0, QString(), 0, KEY_WRITE, nullptr,
                             &h, nullptr),
              ERROR_BAD_PATHNAME);
    // An empty subkey opens the key itself; one trailing backslash is ignored.
    ASSERT_EQ(RegOpenKeyEx(HKEY_CLASSES_ROOT, "", 0, KEY_READ, &h), ERROR_SUCCESS);
    RegCloseKey(h);
    RegCloseKey(create(HKEY_CURRENT_USER, "Trail\\"));
    EXPECT_TRUE(keyExists("HKEY_CURRENT_USER\\Trail"));

    // The performance and dynamic data roots are handles with nothing below.
    EXPECT_EQ(RegOpenKeyEx(HKEY_PERFORMANCE_DATA, "Counter", 0, KEY_READ, &h),
              ERROR_FILE_NOT_FOUND);
    QString name;
    DWORD nameSize = 256;
    EXPECT_EQ(RegEnumKeyEx(HKEY_DYN_DATA, 0, &name, &nameSize, nullptr, nullptr, nullptr,
                           nullptr),
              ERROR_NO_MORE_ITEMS);
    EXPECT_NE(setSz(HKEY_DYN_DATA, "X", "y"), ERROR_SUCCESS);

    // Every hive keeps to itself.
    HKEY users = create(HKEY_USERS, ".DEFAULT\\Software");
    RegCloseKey(users);
    EXPECT_FALSE(keyExists("HKEY_CURRENT_USER\\.DEFAULT"));
    EXPECT_TRUE(QFile::exists(hivePath("HKEY_USERS")));
}

TEST_F(RegistryTest, ConvenienceFunctionsAndLatin1Text) {
    HKEY root = 0;
    EXPECT_TRUE(parseRoot("hkey_local_machine", &root));
    EXPECT_EQ(root, HKEY_LOCAL_MACHINE);
    EXPECT_TRUE(parseRoot("HKEY_DYN_DATA", &root));
    EXPECT_EQ(root, HKEY_DYN_DATA);
    EXPECT_FALSE(parseRoot("HKLM", &root));
    EXPECT_FALSE(parseRoot("", &root));

    const QString key = "HKEY_CURRENT_USER\\SOFTWARE\\Dravonix\\Kestrix\\4.0";
    ASSERT_EQ(writeString(key, "Folder", QString::fromUtf8("/home/j\xC3\xBCrgen \xE2\x82\xAC")),
              ERROR_SUCCESS);
    QString text;
    ASSERT_TRUE(readString(key, "folder", &text));
    EXPECT_EQ(text, QString::fromUtf8("/home/j\xC3\xBCrgen ?"));  // above 255 is '?'
    // The stored bytes are Latin-1 with one terminating zero.
    HKEY h = 0;
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Dravonix\\Kestrix\\4.0", 0, KEY_READ, &h),
              ERROR_SUCCESS);
    uint8_t buf[32];
    DWORD size = sizeof buf, type = 0;
    ASSERT_EQ(RegQueryValueEx(h, "Folder", nullptr, &type, buf, &size), ERROR_SUCCESS);
    EXPECT_EQ(QByteArray(reinterpret_cast<char*>(buf), int(size)),
              QByteArray("/home/j\xFCrgen ?\0", 15));
    RegCloseKey(h);

    ASSERT_EQ(writeDword(key, "ProfileMode", 0xFFFFFFFEu), ERROR_SUCCESS);
    DWORD n = 0;
    ASSERT_TRUE(readDword(key, "PROFILEMODE", &n));
    EXPECT_EQ(n, 0xFFFFFFFEu);
    EXPECT_FALSE(readDword(key, "Folder", &n));  // a text is not a number
    EXPECT_FALSE(readString(key, "ProfileMode", &text));
    EXPECT_FALSE(readString(key, "Missing", &text));
    EXPECT_FALSE(readString("HKEY_CURRENT_USER\\No\\Such", "", &text));

    ASSERT_EQ(writeString(key, "", "default"), ERROR_SUCCESS);
    ASSERT_TRUE(readString(key, QString(), &text));
    EXPECT_EQ(text, "default");
    ASSERT_EQ(writeString(key, "Path", "%HOME%/x", REG_EXPAND_SZ), ERROR_SUCCESS);
    ASSERT_TRUE(readString(key, "Path", &text));
    EXPECT_EQ(text, "%HOME%/x");

    EXPECT_EQ(writeString("HKCU\\Software", "x", "y"), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(deleteKeyTree("HKEY_CURRENT_USER\\SOFTWARE\\Dravonix"), ERROR_SUCCESS);
    EXPECT_FALSE(keyExists(key));
    EXPECT_TRUE(keyExists("HKEY_CURRENT_USER\\Software"));
}

TEST_F(RegistryTest, KeyPathsSplitAtTheirRoot) {
    const struct {
        const char* path;
        bool ok;
        HKEY root;
        const char* sub;
    } cases[] = {
        {"HKEY_CLASSES_ROOT\\CLSID\\{x}", true, HKEY_CLASSES_ROOT, "CLSID\\{x}"},
        {"hkey_current_user\\Software", true, HKEY_CURRENT_USER, "Software"},
        {"HKEY_LOCAL_MACHINE", true, HKEY_LOCAL_MACHINE, ""},
        {"HKEY_USERS\\", true, HKEY_USERS, ""},
        {"HKCU\\Software", false, 0, ""},
        {"", false, 0, ""},
        {"\\HKEY_USERS", false, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        HKEY root = 0;
        QString sub;
        EXPECT_EQ(splitKeyPath(c.path, &root, &sub), c.ok);
        if (!c.ok) continue;
        EXPECT_EQ(root, c.root);
        EXPECT_EQ(sub, QString::fromLatin1(c.sub));
    }
}

TEST_F(RegistryTest, ReadStringGivesTheTextsTypeInOneRead) {
    const QString key = "HKEY_CLASSES_ROOT\\Kind";
    ASSERT_EQ(writeString(key, "", "%HOME%/x", REG_EXPAND_SZ), ERROR_SUCCESS);
    ASSERT_EQ(writeString(key, "Plain", "text"), ERROR_SUCCESS);
    ASSERT_EQ(writeString(key, "List", "first", REG_MULTI_SZ), ERROR_SUCCESS);
    ASSERT_EQ(writeDword(key, "Number", 5), ERROR_SUCCESS);
    const struct {
        const char* name;
        bool ok;
        DWORD type;
        const char* text;
    } cases[] = {
        {"", true, REG_EXPAND_SZ, "%HOME%/x"},
        {"plain", true, REG_SZ, "text"},
        {"List", true, REG_MULTI_SZ, "first"},
        {"Number", false, REG_NONE, ""},
        {"Missing", false, REG_NONE, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QString text;
        DWORD type = REG_NONE;
        EXPECT_EQ(readString(key, c.name, &text, &type), c.ok);
        if (!c.ok) continue;
        EXPECT_EQ(type, c.type);
        EXPECT_EQ(text, QString::fromLatin1(c.text));
    }
}

TEST(RegistryTextTest, FitsTextTakesEightBitCharactersOnly) {
    EXPECT_TRUE(fitsText(QString()));
    EXPECT_TRUE(fitsText(QString::fromUtf8("/home/j\xC3\xBCrgen/\xC3\xBF")));  // up to U+00FF
    EXPECT_FALSE(fitsText(QString::fromUtf8("/home/\xE2\x82\xAC")));          // the euro sign
    EXPECT_FALSE(fitsText(QString::fromUtf8("a\xC4\x80")));                    // U+0100
}

TEST_F(RegistryTest, RootFolderFollowsTheEnvironment) {
    EXPECT_EQ(rootFolder(), dir.path());
    ASSERT_EQ(writeDword("HKEY_CURRENT_USER\\K", "V", 1), ERROR_SUCCESS);
    QTemporaryDir second;
    qputenv("KESTRIX_REGISTRY", second.path().toLocal8Bit());
    EXPECT_EQ(rootFolder(), second.path());
    EXPECT_FALSE(keyExists("HKEY_CURRENT_USER\\K"));
    qunsetenv("KESTRIX_REGISTRY");
    EXPECT_EQ(rootFolder(), QDir::homePath() + "/.config/kestrix/registry");
    qputenv("KESTRIX_REGISTRY", dir.path().toLocal8Bit());
    EXPECT_TRUE(keyExists("HKEY_CURRENT_USER\\K"));
}

TEST_F(RegistryTest, ChangesByAnotherWriterAreSeenAndHandlesStayValid) {
    HKEY h = create(HKEY_CURRENT_USER, "Shared");
    ASSERT_EQ(setSz(h, "A", "1"), ERROR_SUCCESS);
    RegCloseKey(create(HKEY_CURRENT_USER, "Shared\\Doomed"));
    HKEY doomed = create(HKEY_CURRENT_USER, "Shared\\Doomed");
    uint8_t buf[8];
    DWORD size = sizeof buf;
    ASSERT_EQ(RegQueryValueEx(h, "A", nullptr, nullptr, buf, &size), ERROR_SUCCESS);
    EXPECT_EQ(inChild([] {
                  return writeString("HKEY_CURRENT_USER\\Shared", "A", "2") == ERROR_SUCCESS &&
                         deleteKeyTree("HKEY_CURRENT_USER\\Shared\\Doomed") == ERROR_SUCCESS;
              }),
              0);
    size = sizeof buf;
    ASSERT_EQ(RegQueryValueEx(h, "A", nullptr, nullptr, buf, &size), ERROR_SUCCESS);
    EXPECT_STREQ(reinterpret_cast<char*>(buf), "2");
    EXPECT_EQ(RegQueryValueEx(doomed, "A", nullptr, nullptr, buf, &size), ERROR_KEY_DELETED);
    RegCloseKey(doomed);
    // The next write builds on what the other writer left.
    ASSERT_EQ(setSz(h, "B", "3"), ERROR_SUCCESS);
    QString text2;
    ASSERT_TRUE(readString("HKEY_CURRENT_USER\\Shared", "A", &text2));
    EXPECT_EQ(text2, "2");
    RegCloseKey(h);
}

TEST_F(RegistryTest, ConcurrentWritersFromTwoProcessesLoseNoValue) {
    // The parent creates the key first, so the children share one file.
    RegCloseKey(create(HKEY_LOCAL_MACHINE, "Concurrent"));
    pid_t children[2];
    for (int c = 0; c < 2; ++c) {
        children[c] = fork();
        ASSERT_GE(children[c], 0);
        if (children[c] == 0) {
            int failures = 0;
            for (int i = 0; i < 200; ++i) {
                const QString key = "HKEY_LOCAL_MACHINE\\Concurrent";
                if (writeDword(key, QStringLiteral("P%1-%2").arg(c).arg(i), DWORD(c * 1000 + i)) !=
                    ERROR_SUCCESS)
                    ++failures;
            }
            _exit(failures ? 1 : 0);
        }
    }
    for (pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    DWORD values = 0;
    HKEY h = 0;
    ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "Concurrent", 0, KEY_READ, &h), ERROR_SUCCESS);
    ASSERT_EQ(RegQueryInfoKey(h, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values,
                              nullptr, nullptr, nullptr, nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(values, 400u);
    RegCloseKey(h);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 200; ++i) {
            DWORD n = 0;
            ASSERT_TRUE(readDword("HKEY_LOCAL_MACHINE\\Concurrent",
                                  QStringLiteral("P%1-%2").arg(c).arg(i), &n))
                << c << " " << i;
            EXPECT_EQ(n, DWORD(c * 1000 + i));
        }
}

TEST_F(RegistryTest, DamagedHiveGivesBadDbAndKeepsItsBytes) {
    ASSERT_EQ(writeString("HKEY_CURRENT_USER\\Software\\App", "Name", "value"), ERROR_SUCCESS);
    ASSERT_EQ(writeString("HKEY_LOCAL_MACHINE\\Software\\App", "Name", "value"), ERROR_SUCCESS);
    for (int i = 0; i < 200; ++i)  // a few pages, so that half a file is a broken file
        ASSERT_EQ(writeString(QStringLiteral("HKEY_CURRENT_USER\\Software\\App\\K%1").arg(i), "Name",
                              QString(100, QLatin1Char('x'))),
                  ERROR_SUCCESS);
    HKEY h = create(HKEY_CURRENT_USER, "Software\\App");
    const QString file = hivePath("HKEY_CURRENT_USER");
    checkpoint(file);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray good = f.readAll();
    f.close();

    struct Damage {
        const char* what;
        std::function<QByteArray(const QByteArray&)> make;
    };
    const Damage damages[] = {
        {"truncated", [](const QByteArray& t) { return t.left(t.size() / 2); }},
        {"empty", [](const QByteArray&) { return QByteArray(); }},
        {"garbage", [](const QByteArray&) { return QByteArray("this is no hive\n"); }},
        {"pages overwritten", [](const QByteArray& t) {
             QByteArray d = t;
             for (qsizetype i = 4096; i < d.size(); i += 7) d[i] = char(i * 31);
             return d;
         }},
        {"another database", [](const QByteArray& t) {
             QByteArray d = t;
             d[68] = 0;  // the application id of the header
             return d;
         }},
        {"damaged text hive", [](const QByteArray&) {
             return QByteArray("KESTRIX-REGISTRY-HIVE 1 3\nK @\njunk here\nEND\n");
         }},
    };
    for (const Damage& d : damages) {
        const QByteArray bad = d.make(good);
        ASSERT_NE(bad, good) << d.what;
        {
            QFile out(file);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
            out.write(bad);
        }
        uint8_t buf[16];
        DWORD size = sizeof buf;
        EXPECT_EQ(RegQueryValueEx(h, "Name", nullptr, nullptr, buf, &size), ERROR_BADDB) << d.what;
        EXPECT_EQ(setSz(h, "Other", "x"), ERROR_BADDB) << d.what;
        EXPECT_EQ(writeString("HKEY_CURRENT_USER\\New", "a", "b"), ERROR_BADDB) << d.what;
        EXPECT_EQ(RegDeleteKey(HKEY_CURRENT_USER, "Software"), ERROR_BADDB) << d.what;
        HKEY k = 0;
        EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software", 0, KEY_READ, &k), ERROR_BADDB)
            << d.what;
        // Another process that opens the hive afresh finds it damaged too.
        EXPECT_EQ(inChild([] { return !keyExists("HKEY_CURRENT_USER\\Software"); }), 0) << d.what;
        QFile check(file);
        ASSERT_TRUE(check.open(QIODevice::ReadOnly));
        EXPECT_EQ(check.readAll(), bad) << d.what;
        // Other hives are not affected.
        QString text;
        EXPECT_TRUE(readString("HKEY_LOCAL_MACHINE\\Software\\App", "Name", &text)) << d.what;
    }

    // Once the file is mended, the same handle works again.
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(good);
    }
    uint8_t buf[16];
    DWORD size = sizeof buf;
    EXPECT_EQ(RegQueryValueEx(h, "Name", nullptr, nullptr, buf, &size), ERROR_SUCCESS);
    EXPECT_EQ(setSz(h, "Other", "x"), ERROR_SUCCESS);
    RegCloseKey(h);
}

// An index that misses a row of its table: the structure of every page is
// sound, yet lookups by name and lists miss the row.
TEST_F(RegistryTest, AHiveWhoseIndexMissesARowIsDamaged) {
    struct Case {
        const char* root;
        const char* index;
        const char* table;
        const char* missing;  // the row the index leaves out
    } cases[] = {
        {"HKEY_CURRENT_USER", "keys_by_name", "keys(parent, fold)", "fold='software'"},
        {"HKEY_LOCAL_MACHINE", "vals_by_name", "vals(key, fold)", "fold='name'"},
    };
    for (const Case& c : cases) {
        const QString root = QLatin1String(c.root);
        const QString app = root + "\\Software\\App";
        ASSERT_EQ(inChild([&] {
                      return writeString(app, "Name", "value") == ERROR_SUCCESS &&
                             writeString(root + "\\Other", "Name", "value") == ERROR_SUCCESS;
                  }),
                  0);
        // The index rebuilt without the row, then declared whole again.
        const QString file = hivePath(c.root);
        sqlite3* db = nullptr;
        auto exec = [&](const QByteArray& sql) {
            EXPECT_EQ(sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK)
                << sql.constData() << ": " << sqlite3_errmsg(db);
        };
        const QByteArray full = QByteArray("CREATE UNIQUE INDEX ") + c.index + " ON " + c.table;
        for (const QByteArray& definition : {full + " WHERE NOT (" + c.missing + ")", full}) {
            ASSERT_EQ(sqlite3_open(QFile::encodeName(file).constData(), &db), SQLITE_OK);
            exec("PRAGMA writable_schema=ON");
            exec("UPDATE sqlite_schema SET sql='" + QByteArray(definition).replace("'", "''") +
                 "' WHERE name='" + c.index + "'");
            exec("PRAGMA writable_schema=OFF");
            sqlite3_close(db);
            if (definition != full) {
                ASSERT_EQ(sqlite3_open(QFile::encodeName(file).constData(), &db), SQLITE_OK);
                exec(QByteArray("REINDEX ") + c.index);
                sqlite3_close(db);
            }
        }
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray damaged = f.readAll();
        f.close();

        // This process and a new one find it damaged and change nothing.
        for (int child = 0; child < 2; ++child) {
            auto refused = [&] {
                QString text;
                HKEY k = 0;
                return RegOpenKeyEx(HKEY(root == "HKEY_CURRENT_USER" ? HKEY_CURRENT_USER
                                                                     : HKEY_LOCAL_MACHINE),
                                    "Software", 0, KEY_READ, &k) == ERROR_BADDB &&
                       !readString(app, "Name", &text) &&
                       writeString(app, "Name", "new") == ERROR_BADDB &&
                       subKeys(root).isEmpty();
            };
            if (child)
                EXPECT_EQ(inChild(refused), 0) << c.index;
            else
                EXPECT_TRUE(refused()) << c.index;
        }
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), damaged) << c.index;
    }
}

TEST_F(RegistryTest, WriteBatchCommitsEachChangedHiveOnceAtItsEnd) {
    ASSERT_EQ(writeString("HKEY_CLASSES_ROOT\\Before", "", "x"), ERROR_SUCCESS);
    auto othersSee = [](const char* key) {
        return inChild([key] { return keyExists(QString::fromLatin1(key)); }) == 0;
    };
    {
        WriteBatch batch;
        for (int i = 0; i < 50; ++i)
            ASSERT_EQ(writeDword(QStringLiteral("HKEY_CLASSES_ROOT\\Batch\\K%1").arg(i), "N", DWORD(i)),
                      ERROR_SUCCESS);
        ASSERT_EQ(writeString("HKEY_CURRENT_USER\\Batch", "T", "t"), ERROR_SUCCESS);
        {
            WriteBatch inner;  // nested: only the outermost commits
            ASSERT_EQ(deleteKeyTree("HKEY_CLASSES_ROOT\\Before"), ERROR_SUCCESS);
            EXPECT_EQ(inner.commit(), ERROR_SUCCESS);
        }
        // A failed write leaves the batch as it was.
        EXPECT_EQ(writeDword(QStringLiteral("HKEY_CLASSES_ROOT\\Fails\\") + QString(300, QLatin1Char('n')),
                             "N", 1),
                  ERROR_INVALID_PARAMETER);
        // The writing thread sees its changes; other processes do not yet.
        DWORD n = 0;
        EXPECT_TRUE(readDword("HKEY_CLASSES_ROOT\\Batch\\K49", "N", &n));
        EXPECT_EQ(n, 49u);
        EXPECT_FALSE(keyExists("HKEY_CLASSES_ROOT\\Before"));
        EXPECT_FALSE(keyExists("HKEY_CLASSES_ROOT\\Fails"));
        EXPECT_FALSE(othersSee("HKEY_CLASSES_ROOT\\Batch\\K49"));
        EXPECT_TRUE(othersSee("HKEY_CLASSES_ROOT\\Before"));
        EXPECT_FALSE(othersSee("HKEY_CURRENT_USER\\Batch"));
        EXPECT_EQ(batch.commit(), ERROR_SUCCESS);
        EXPECT_EQ(batch.commit(), ERROR_SUCCESS);  // a second commit does nothing
    }
    EXPECT_TRUE(othersSee("HKEY_CLASSES_ROOT\\Batch\\K49"));
    EXPECT_FALSE(othersSee("HKEY_CLASSES_ROOT\\Before"));
    EXPECT_FALSE(othersSee("HKEY_CLASSES_ROOT\\Fails"));
    EXPECT_TRUE(othersSee("HKEY_CURRENT_USER\\Batch"));

    // Without a commit the destructor commits.
    { WriteBatch batch; ASSERT_EQ(writeString("HKEY_CLASSES_ROOT\\Later", "", "y"), ERROR_SUCCESS); }
    EXPECT_TRUE(othersSee("HKEY_CLASSES_ROOT\\Later"));
}

TEST_F(RegistryTest, WriteBatchKeepsOtherWritersOutUntilItEnds) {
    RegCloseKey(create(HKEY_LOCAL_MACHINE, "Shared"));
    // Another process, started before the batch, writes when told to.
    int go[2];
    ASSERT_EQ(::pipe(go), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(go[1]);
        char c = 0;
        if (::read(go[0], &c, 1) != 1) _exit(2);
        _exit(writeDword("HKEY_LOCAL_MACHINE\\Shared", "Child", 7) == ERROR_SUCCESS ? 0 : 1);
    }
    ::close(go[0]);
    {
        WriteBatch batch;
        ASSERT_EQ(writeDword("HKEY_LOCAL_MACHINE\\Shared", "First", 1), ERROR_SUCCESS);
        ASSERT_EQ(::write(go[1], "x", 1), 1);
        ::usleep(300 * 1000);
        // The other process waits for the hive's lock.
        EXPECT_EQ(inChild([] { return keyExists("HKEY_LOCAL_MACHINE\\Shared") &&
                                      !readDword("HKEY_LOCAL_MACHINE\\Shared", "Child", nullptr); }),
                  0);
        ASSERT_EQ(writeDword("HKEY_LOCAL_MACHINE\\Shared", "Second", 2), ERROR_SUCCESS);
        EXPECT_EQ(batch.commit(), ERROR_SUCCESS);
    }
    ::close(go[1]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // Nothing is lost: the other writer built on the batch's file.
    for (const char* name : {"First", "Second", "Child"}) {
        DWORD n = 0;
        EXPECT_TRUE(readDword("HKEY_LOCAL_MACHINE\\Shared", name, &n)) << name;
    }
}

TEST_F(RegistryTest, WriteBatchMakesTheProcesssOtherThreadsWait) {
    std::atomic<bool> written{false};
    std::thread other;
    {
        WriteBatch batch;
        ASSERT_EQ(writeString("HKEY_CURRENT_USER\\Threads", "Mine", "1"), ERROR_SUCCESS);
        other = std::thread([&] {
            writeString("HKEY_CURRENT_USER\\Threads", "Theirs", "2");
            written = true;
        });
        ::usleep(200 * 1000);
        EXPECT_FALSE(written.load());
    }
    other.join();
    EXPECT_TRUE(written.load());
    QString text;
    EXPECT_TRUE(readString("HKEY_CURRENT_USER\\Threads", "Mine", &text));
    EXPECT_TRUE(readString("HKEY_CURRENT_USER\\Threads", "Theirs", &text));
}

TEST(ExpandEnvironmentStringsTest, ExpandsKnownNamesAndKeepsTheRest) {
    qputenv("KX_EXPAND_A", "alpha");
    qputenv("KX_EXPAND_EMPTY", "");
    qunsetenv("KX_EXPAND_UNSET");
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"", ""},
        {"plain text", "plain text"},
        {"%KX_EXPAND_A%", "alpha"},
        {"x%KX_EXPAND_A%y%KX_EXPAND_A%z", "xalphayalphaz"},
        {"%KX_EXPAND_UNSET%\\lib", "%KX_EXPAND_UNSET%\\lib"},
        {"[%KX_EXPAND_EMPTY%]", "[]"},
        {"100%", "100%"},
        {"%%", "%%"},
        {"%KX_EXPAND_A", "%KX_EXPAND_A"},
        {"%KX_EXPAND_UNSET%KX_EXPAND_A%", "%KX_EXPAND_UNSET%KX_EXPAND_A%"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ExpandEnvironmentStrings(QString::fromUtf8(c.in)), QString::fromUtf8(c.out))
            << c.in;
    qunsetenv("KX_EXPAND_A");
    qunsetenv("KX_EXPAND_EMPTY");
}

// A user without administrator rights: the marker beside a hive makes every
// change of that hive fail as access denied, opening its keys with a right
// to change them too, while reads and the other hives go on as before.
TEST_F(RegistryTest, ReadOnlyMarkerRefusesEveryChangeOfItsHiveOnly) {
    ASSERT_EQ(writeString("HKEY_LOCAL_MACHINE\\SOFTWARE\\Kx", "Level", "1"), ERROR_SUCCESS);
    QFile marker(dir.path() + QLatin1String("/HKEY_LOCAL_MACHINE.readonly"));
    ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    marker.close();

    struct Case {
        const char* what;
        std::function<LONG()> call;
    };
    const std::vector<Case> writes = {
        {"writeString", [] { return writeString("HKEY_LOCAL_MACHINE\\SOFTWARE\\Kx", "Level", "2"); }},
        {"writeDword on a new key", [] { return writeDword("HKEY_LOCAL_MACHINE\\SOFTWARE\\New", "N", 1); }},
        {"set on the root", [] { return setSz(HKEY_LOCAL_MACHINE, "RootValue", "r"); }},
        {"delete value", [] { return RegDeleteValue(HKEY_LOCAL_MACHINE, "Absent"); }},
        {"delete key", [] { return RegDeleteKey(HKEY_LOCAL_MACHINE, "SOFTWARE\\Kx"); }},
        {"updateDword",
         [] {
             return updateDword("HKEY_LOCAL_MACHINE\\SOFTWARE\\Kx", "C", [](bool, DWORD o) { return o + 1; });
         }},
        {"open for writing", [] {
             HKEY h = 0;
             return RegOpenKeyEx(HKEY_LOCAL_MACHINE, "SOFTWARE\\Kx", 0, KEY_WRITE, &h);
         }},
        {"open with all access", [] {
             HKEY h = 0;
             return RegOpenKeyEx(HKEY_LOCAL_MACHINE, "SOFTWARE\\Kx", 0, KEY_ALL_ACCESS, &h);
         }},
        {"create an existing key", [] {
             HKEY h = 0;
             return RegCreateKeyEx(HKEY_LOCAL_MACHINE, "SOFTWARE\\Kx", 0, QString(), 0, KEY_WRITE, nullptr, &h,
                                   nullptr);
         }},
        {"create a new key", [] {
             HKEY h = 0;
             return RegCreateKeyEx(HKEY_LOCAL_MACHINE, "SOFTWARE\\Other", 0, QString(), 0, KEY_READ, nullptr, &h,
                                   nullptr);
         }},
        {"write in a batch", [] {
             WriteBatch batch;
             const LONG rc = writeString("HKEY_LOCAL_MACHINE\\SOFTWARE\\Kx", "Level", "3");
             batch.commit();
             return rc;
         }},
    };
    for (const Case& c : writes) EXPECT_EQ(c.call(), ERROR_ACCESS_DENIED) << c.what;

    QString level;
    EXPECT_TRUE(readString("HKEY_LOCAL_MACHINE\\SOFTWARE\\Kx", "Level", &level));
    EXPECT_EQ(level, "1");
    EXPECT_FALSE(keyExists("HKEY_LOCAL_MACHINE\\SOFTWARE\\New"));
    HKEY r = 0;
    ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "SOFTWARE\\Kx", 0, KEY_READ, &r), ERROR_SUCCESS);
    RegCloseKey(r);
    EXPECT_EQ(writeString("HKEY_CURRENT_USER\\SOFTWARE\\Kx", "Level", "2"), ERROR_SUCCESS);

    ASSERT_TRUE(marker.remove());
    EXPECT_EQ(writeString("HKEY_LOCAL_MACHINE\\SOFTWARE\\Kx", "Level", "2"), ERROR_SUCCESS);
}

TEST_F(RegistryTest, AHiveFileThatCannotBeWrittenIsReadOnly) {
    if (::geteuid() == 0) GTEST_SKIP() << "the superuser may write every file";
    ASSERT_EQ(writeString("HKEY_LOCAL_MACHINE\\SOFTWARE\\Kx", "Level", "1"), ERROR_SUCCESS);
    ASSERT_EQ(::chmod(QFile::encodeName(hivePath("HKEY_LOCAL_MACHINE")).constData(), 0444), 0);
    EXPECT_EQ(writeString("HKEY_LOCAL_MACHINE\\SOFTWARE\\Kx", "Level", "2"), ERROR_ACCESS_DENIED);
    QString level;
    EXPECT_TRUE(readString("HKEY_LOCAL_MACHINE\\SOFTWARE\\Kx", "Level", &level));
    EXPECT_EQ(level, "1");
    ::chmod(QFile::encodeName(hivePath("HKEY_LOCAL_MACHINE")).constData(), 0644);
}
