#pragma once
// Facts about the machine, the operating system, the user and the user's
// locale, read afresh at each call. How the Windows figures map to Linux:
//
//  version (GetVersionEx)   platformId 2 (the NT family, VER_PLATFORM_WIN32_NT);
//                           major, minor and build are the first three numbers
//                           of the kernel release (uname -r "6.1.0-18-amd64"
//                           gives 6, 1, 0); osName is PRETTY_NAME of
//                           /etc/os-release ("Debian GNU/Linux 12 (bookworm)"),
//                           else "Linux <release>"
//  GetSystemInfo            pageSize from sysconf(_SC_PAGESIZE); processorCount
//                           the online processors; processorType the Windows
//                           code of the machine (uname -m): x86_64 8664
//                           (PROCESSOR_AMD_X8664), i386..i686 586
//                           (PROCESSOR_INTEL_PENTIUM), others 0
//  GlobalMemoryStatus       physical memory: MemTotal and MemAvailable of
//                           /proc/meminfo; the page file (committable memory):
//                           CommitLimit as the total and CommitLimit minus
//                           Committed_AS (never below 0) as the available part
//  GetUserName              the name of the effective user (passwd entry),
//                           else $USER
//  GetComputerName          the host name
//  GetSystemDirectory       "/usr/lib"
//  GetVolumeInformation     the serial number of a volume: the low 32 bits
//                           of the file-system id (statvfs f_fsid) of the
//                           folder; "c:\" stands for "/"
//  user's default locale    LC_ALL, else LANG of the environment (read at each
//                           call; "C", "POSIX" and unset mean en_US)
//  measurement setting      LC_ALL, else LC_MEASUREMENT, else LANG: "0" for a
//                           metric locale, "1" for the US system (as
//                           LOCALE_IMEASURE)
//  locale ids               Windows LCIDs for the locales the system names
//                           (lcidFromLocaleName / localeNameFromLcid)

#include "OsGlobal.h"
#include <QString>

namespace os {

constexpr DWORD VER_PLATFORM_WIN32s = 0;
constexpr DWORD VER_PLATFORM_WIN32_WINDOWS = 1;
constexpr DWORD VER_PLATFORM_WIN32_NT = 2;

struct OsVersion {
    DWORD platformId = VER_PLATFORM_WIN32_NT;
    DWORD major = 0;
    DWORD minor = 0;
    DWORD build = 0;
    QString osName;         // e.g. "Debian GNU/Linux 12 (bookworm)"
    QString kernelRelease;  // uname -r
    QString machine;        // uname -m
};

struct MemoryStatus {
    uint64_t totalPhysical = 0;
    uint64_t availablePhysical = 0;
    uint64_t totalPageFile = 0;      // committable memory
    uint64_t availablePageFile = 0;
};

class KXOS_API SystemFacts {
public:
    static OsVersion version();
    static MemoryStatus memory();
    static DWORD pageSize();
    static DWORD processorCount();
    static DWORD processorType();
    // False with the last error set when the name cannot be found.
    static bool userName(QString* out);
    static QString computerName();
    static QString systemDirectory();
    // `root` "c:\" (any case) means "/"; false and the last error when the
    // volume cannot be queried.
    static bool volumeSerialNumber(const QString& root, DWORD* serial);

    // The user's default locale as a POSIX name without encoding ("de_DE"),
    // and its LCID.
    static QString userLocaleName();
    static DWORD userDefaultLcid();
    // The system's default locale: LANG of /etc/default/locale (the file
    // named by KESTRIX_SYSTEM_LOCALE_FILE instead, when set), else the
    // user's.
    static DWORD systemDefaultLcid();
    // LOCALE_IMEASURE of the user's locale: "0" metric, "1" US.
    static QString measurementSetting();

    // LCIDs of the locales the system knows by name (en_US 0x0409, en_GB
    // 0x0809, de_DE 0x0407, de_AT 0x0C07, de_CH 0x0807, fr_FR 0x040C,
    // fr_CA 0x0C0C, it_IT 0x0410, es_ES 0x0C0A, nl_NL 0x0413, pt_BR 0x0416,
    // pt_PT 0x0816, sv_SE 0x041D, da_DK 0x0406, nb_NO 0x0414, fi_FI 0x040B,
    // pl_PL 0x0415, cs_CZ 0x0405, ru_RU 0x0419, ja_JP 0x0411, ko_KR 0x0412,
    // zh_CN 0x0804, zh_TW 0x0404); 0 for an unknown name. A name with only a
    // language ("de") gives the language's main country.
    static DWORD lcidFromLocaleName(const QString& name);
    // The name for an LCID (the primary language alone when only that
    // matches); empty for an unknown id.
    static QString localeNameFromLcid(DWORD lcid);
    // The English name of the locale's language ("German"); "Neutral" for
    // 0; empty with ERROR_INVALID_PARAMETER for an unknown id.
    static QString languageName(DWORD lcid);
};

}  // namespace os
