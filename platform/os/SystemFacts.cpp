#include "SystemFacts.h"

#include <QFile>
#include <QLocale>
#include <QMap>
#include <QRegularExpression>
#include <cerrno>
#include <pwd.h>
#include <sys/statvfs.h>
#include <sys/utsname.h>
#include <unistd.h>

namespace os {

namespace {

struct LocaleEntry {
    const char* name;
    DWORD lcid;
    const char* language;
};

// The first entry of each language is its main country.
constexpr LocaleEntry LOCALES[] = {
    {"en_US", 0x0409, "English"},    {"en_GB", 0x0809, "English"},   {"de_DE", 0x0407, "German"},
    {"de_AT", 0x0C07, "German"},     {"de_CH", 0x0807, "German"},    {"fr_FR", 0x040C, "French"},
    {"fr_CA", 0x0C0C, "French"},     {"it_IT", 0x0410, "Italian"},   {"es_ES", 0x0C0A, "Spanish"},
    {"nl_NL", 0x0413, "Dutch"},      {"pt_BR", 0x0416, "Portuguese"}, {"pt_PT", 0x0816, "Portuguese"},
    {"sv_SE", 0x041D, "Swedish"},    {"da_DK", 0x0406, "Danish"},    {"nb_NO", 0x0414, "Norwegian"},
    {"fi_FI", 0x040B, "Finnish"},    {"pl_PL", 0x0415, "Polish"},    {"cs_CZ", 0x0405, "Czech"},
    {"ru_RU", 0x0419, "Russian"},    {"ja_JP", 0x0411, "Japanese"},  {"ko_KR", 0x0412, "Korean"},
    {"zh_CN", 0x0804, "Chinese"},    {"zh_TW", 0x0404, "Chinese"},
};

// "de_DE.UTF-8@euro" -> "de_DE"; "C"/"POSIX"/"" -> "en_US".
QString cleanLocale(QString name)
{
    const qsizetype cut = name.indexOf(QRegularExpression(QStringLiteral("[.@]")));
    if (cut >= 0) name.truncate(cut);
    if (name.isEmpty() || name == QLatin1String("C") || name == QLatin1String("POSIX"))
        return QStringLiteral("en_US");
    return name;
}

QString envLocale(std::initializer_list<const char*> vars)
{
    for (const char* v : vars) {
        const QString value = qEnvironmentVariable(v);
        if (!value.isEmpty()) return cleanLocale(value);
    }
    return cleanLocale({});
}

// Values of /proc/meminfo in bytes.
bool meminfo(QMap<QString, uint64_t>* out)
{
    QFile f(QStringLiteral("/proc/meminfo"));
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) return false;
    for (const QByteArray& line : f.readAll().split('\n')) {
        const qsizetype colon = line.indexOf(':');
        if (colon < 0) continue;
        QList<QByteArray> parts = line.mid(colon + 1).simplified().split(' ');
        bool ok = false;
        uint64_t v = parts.value(0).toULongLong(&ok);
        if (!ok) continue;
        if (parts.value(1) == "kB") v *= 1024;
        out->insert(QString::fromLatin1(line.left(colon)), v);
    }
    return true;
}

}  // namespace

OsVersion SystemFacts::version()
{
    OsVersion v;
    struct utsname u {};
    if (::uname(&u) == 0) {
        v.kernelRelease = QString::fromLocal8Bit(u.release);
        v.machine = QString::fromLocal8Bit(u.machine);
        static const QRegularExpression numbers(QStringLiteral("^(\\d+)(?:\\.(\\d+))?(?:\\.(\\d+))?"));
        const auto m = numbers.match(v.kernelRelease);
        if (m.hasMatch()) {
            v.major = m.captured(1).toUInt();
            v.minor = m.captured(2).toUInt();
            v.build = m.captured(3).toUInt();
        }
    }
    QFile f(QStringLiteral("/etc/os-release"));
    if (f.open(QIODevice::ReadOnly | QIODevice::Text)) {
        for (const QByteArray& line : f.readAll().split('\n')) {
            if (!line.startsWith("PRETTY_NAME=")) continue;
            QString value = QString::fromUtf8(line.mid(12)).trimmed();
            if (value.size() >= 2 && (value.startsWith(QLatin1Char('"')) || value.startsWith(QLatin1Char('\''))))
                value = value.mid(1, value.size() - 2);
            v.osName = value;
        }
    }
    if (v.osName.isEmpty()) v.osName = QStringLiteral("Linux ") + v.kernelRelease;
    return v;
}

MemoryStatus SystemFacts::memory()
{
    MemoryStatus s;
    QMap<QString, uint64_t> m;
    if (!meminfo(&m)) return s;
    s.totalPhysical = m.value(QStringLiteral("MemTotal"));
    s.availablePhysical = m.value(QStringLiteral("MemAvailable"), m.value(QStringLiteral("MemFree")));
    s.totalPageFile = m.value(QStringLiteral("CommitLimit"));
    const uint64_t committed = m.value(QStringLiteral("Committed_AS"));
    s.availablePageFile = committed < s.totalPageFile ? s.totalPageFile - committed : 0;
    return s;
}

DWORD SystemFacts::pageSize()
{
    const long n = ::sysconf(_SC_PAGESIZE);
    return n > 0 ? DWORD(n) : 4096;
}

DWORD SystemFacts::processorCount()
{
    const long n = ::sysconf(_SC_NPROCESSORS_ONLN);
    return n > 0 ? DWORD(n) : 1;
}

DWORD SystemFacts::processorType()
{
    const QString m = version().machine;
    if (m == QLatin1String("x86_64")) return 8664;
    if (QRegularExpression(QStringLiteral("^i[3-6]86$")).match(m).hasMatch()) return 586;
    return 0;
}

bool SystemFacts::userName(QString* out)
{
    struct passwd pw {};
    struct passwd* result = nullptr;
    char buf[4096];
    if (::getpwuid_r(::geteuid(), &pw, buf, sizeof buf, &result) == 0 && result && result->pw_name) {
        *out = QString::fromLocal8Bit(result->pw_name);
        return true;
    }
    const QString env = qEnvironmentVariable("USER");
    if (!env.isEmpty()) {
        *out = env;
        return true;
    }
    SetLastError(ERROR_FILE_NOT_FOUND);
    return false;
}

QString SystemFacts::computerName()
{
    char buf[256] = {};
    if (::gethostname(buf, sizeof buf - 1) != 0) return {};
    return QString::fromLocal8Bit(buf);
}

QString SystemFacts::systemDirectory() { return QStringLiteral("/usr/lib"); }

bool SystemFacts::volumeSerialNumber(const QString& root, DWORD* serial)
{
    QString path = root;
    if (QRegularExpression(QStringLiteral("^[cC]:[\\\\/]?$")).match(root).hasMatch()) path = QStringLiteral("/");
    struct statvfs st {};
    if (::statvfs(QFile::encodeName(path).constData(), &st) != 0) {
        SetLastError(win32ErrorFromErrno(errno));
        return false;
    }
    *serial = DWORD(st.f_fsid & 0xFFFFFFFFu);
    return true;
}

QString SystemFacts::userLocaleName() { return envLocale({"LC_ALL", "LANG"}); }

DWORD SystemFacts::userDefaultLcid()
{
    const DWORD id = lcidFromLocaleName(userLocaleName());
    return id ? id : 0x0409;
}

DWORD SystemFacts::systemDefaultLcid()
{
    QString path = qEnvironmentVariable("KESTRIX_SYSTEM_LOCALE_FILE");
    if (path.isEmpty()) path = QStringLiteral("/etc/default/locale");
    QFile file(path);
    if (file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
        for (const QString& raw : lines) {
            const QString line = raw.trimmed();
            if (!line.startsWith(QStringLiteral("LANG="))) continue;
            QString value = line.mid(5);
            if (value.size() >= 2 && value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"')))
                value = value.mid(1, value.size() - 2);
            if (const DWORD id = lcidFromLocaleName(value)) return id;
        }
    }
    return userDefaultLcid();
}

QString SystemFacts::measurementSetting()
{
    const QLocale locale(envLocale({"LC_ALL", "LC_MEASUREMENT", "LANG"}));
    // Windows counts the British system as metric; only the US one is "1".
    return locale.measurementSystem() == QLocale::ImperialUSSystem ? QStringLiteral("1") : QStringLiteral("0");
}

DWORD SystemFacts::lcidFromLocaleName(const QString& name)
{
    const QString clean = cleanLocale(name).replace(QLatin1Char('-'), QLatin1Char('_'));
    for (const auto& e : LOCALES)
        if (clean.compare(QLatin1String(e.name), Qt::CaseInsensitive) == 0) return e.lcid;
    if (!clean.contains(QLatin1Char('_'))) {
        for (const auto& e : LOCALES)
            if (QLatin1String(e.name).left(2).compare(clean, Qt::CaseInsensitive) == 0) return e.lcid;
    }
    return 0;
}

QString SystemFacts::localeNameFromLcid(DWORD lcid)
{
    for (const auto& e : LOCALES)
        if (e.lcid == lcid) return QString::fromLatin1(e.name);
    // A bare primary language (the low 10 bits) or another sublanguage.
    for (const auto& e : LOCALES)
        if ((e.lcid & 0x3FF) == (lcid & 0xFFFF) || (e.lcid & 0x3FF) == (lcid & 0x3FF))
            return QString::fromLatin1(e.name).left(2);
    return {};
}

QString SystemFacts::languageName(DWORD lcid)
{
    if (lcid == 0) return QStringLiteral("Neutral");
    for (const auto& e : LOCALES)
        if ((e.lcid & 0x3FF) == (lcid & 0x3FF)) return QString::fromLatin1(e.language);
    SetLastError(ERROR_INVALID_PARAMETER);
    return {};
}

}  // namespace os
