#include "zkwin32.h"

#include <com/Module.h>
#include <registry/Registry.h>
#include <ui/HelpViewer.h>
#include <ui/MessageBox.h>

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <chrono>
#include <utility>

namespace zkwin32 {

namespace {

const char kAnchor = 0;

std::function<int64_t()>& counterSource()
{
    static std::function<int64_t()> f;
    return f;
}

std::function<int64_t()>& frequencySource()
{
    static std::function<int64_t()> f;
    return f;
}

UrlOpener& urlOpener()
{
    static UrlOpener opener;
    return opener;
}

HelpViewerCheck& helpViewerCheck()
{
    static HelpViewerCheck check;
    return check;
}

// The letters of names: A to Z (with a second Y after T), the accented
// capitals of the Western code page, Y with diaeresis and sharp s.
const QString& letterList()
{
    static const QString list = QStringLiteral("ABCDEFGHIJKLMNOPQRSTYUVWXYZ") +
                                QString::fromUtf8("ŠŒÀÁÂÃÄÅÆÇÈÉÊËÌÍÎÏÐÑÒÓÔÕÖØÙÚÛÜÝÞŸß");
    return list;
}

const QString& identifierList()
{
    static const QString list = letterList() + QStringLiteral("_0123456789");
    return list;
}

// Upper case one character at a time, as the platform's upper-casing of a
// text does (sharp s stays).
QString upper(const QString& s)
{
    QString r = s;
    for (QChar& c : r) c = c.toUpper();
    return r;
}

bool openWith(const QUrl& url)
{
    if (urlOpener()) return urlOpener()(url);
    return OpenWithDesktop(url);
}

void warn(const QString& text)
{
    ui::MsgBox(text, ui::vbOKOnly | ui::vbExclamation, QStringLiteral("Kestrix"));
}

// The folder that the platform's list of help files names for a file, or empty.
QString registeredHelpFolder(const QString& listKey, const QString& fileName)
{
    QString folder;
    if (!reg::keyExists(listKey)) return {};
    if (!reg::readString(listKey, fileName, &folder)) return {};
    return folder;
}

QString lookUpHelpFile(const QString& path, const QString& listKey)
{
    if (QFileInfo::exists(path)) return path;
    const QString fileName = QFileInfo(path).fileName();
    QString folder = registeredHelpFolder(listKey, fileName);
    if (folder.isEmpty()) return path;
    if (!folder.endsWith(QLatin1Char('/')) && !folder.endsWith(QLatin1Char('\\'))) folder += QLatin1Char('/');
    return folder + fileName;
}

// The page of a topic in an HTML help set (a folder of pages), or the
// file itself when the set is a single page.
QUrl topicUrl(const QString& path, int32_t contextId)
{
    QFileInfo info(path);
    if (!info.isDir()) return QUrl::fromLocalFile(info.absoluteFilePath());
    const QDir dir(info.absoluteFilePath());
    QString page = contextId != 0 ? QStringLiteral("topic%1.html").arg(contextId) : QStringLiteral("index.html");
    if (contextId != 0 && !dir.exists(page)) page = QStringLiteral("index.html");
    return QUrl::fromLocalFile(dir.filePath(page));
}

}  // namespace

CounterReading QueryPerformanceCounter()
{
    return MakeReading(counterSource() ? counterSource()() : SteadyCounter());
}

int64_t SteadyCounter()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

int64_t QueryPerformanceFrequency()
{
    if (frequencySource()) return frequencySource()();
    return kSteadyCounterFrequency;
}

void SetCounterSource(std::function<int64_t()> counter, std::function<int64_t()> frequency)
{
    counterSource() = std::move(counter);
    frequencySource() = std::move(frequency);
}

ScopedCounterSource::ScopedCounterSource(std::function<int64_t()> counter, std::function<int64_t()> frequency)
    : m_counter(std::exchange(counterSource(), std::move(counter))),
      m_frequency(std::exchange(frequencySource(), std::move(frequency)))
{
}

ScopedCounterSource::~ScopedCounterSource()
{
    counterSource() = std::move(m_counter);
    frequencySource() = std::move(m_frequency);
}

double ReadingValue(const CounterReading& r)
{
    double low = static_cast<double>(r.LowPart);
    if (r.LowPart < 0) low += 4294967296.0;
    return static_cast<double>(r.HighPart) * 4294967296.0 + low;
}

CounterReading MakeReading(int64_t value)
{
    const auto u = static_cast<uint64_t>(value);
    return {static_cast<int32_t>(static_cast<uint32_t>(u & 0xFFFFFFFFu)), static_cast<int32_t>(u >> 32)};
}

double ElapsedSeconds(const CounterReading& start, const CounterReading& finish)
{
    return (ReadingValue(finish) - ReadingValue(start)) / static_cast<double>(QueryPerformanceFrequency());
}

bool IsDigit(const QString& c)
{
    return QStringLiteral("0123456789").contains(c);
}

bool IsLetter(const QString& c)
{
    return letterList().contains(upper(c));
}

bool IsValidIdentifier(const QString& name)
{
    if (name.isEmpty()) return false;
    const QString u = upper(name);
    if (!letterList().contains(u[0])) return false;
    for (qsizetype i = 1; i < u.size(); ++i)
        if (!identifierList().contains(u[i])) return false;
    return true;
}

int32_t Max(int32_t a, int32_t b)
{
    return a > b ? a : b;
}

int32_t Min(int32_t a, int32_t b)
{
    return a < b ? a : b;
}

bool IsGuidString(const QString& text)
{
    static const QRegularExpression pattern(QStringLiteral(
        "^\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\}$"));
    return pattern.match(text.toUpper()).hasMatch();
}

QString LibraryHelpPath()
{
    // libkxlib40.so gives kxlib40.chm: the platform's "lib" prefix and
    // ".so" suffix are no part of the component's file name.
    const QFileInfo lib(com::modulePath(&kAnchor));
    QString name = lib.fileName();
    const qsizetype so = name.indexOf(QLatin1String(".so"));
    if (so > 0) {
        name.truncate(so);
        if (name.startsWith(QLatin1String("lib"))) name.remove(0, 3);
    } else {
        name = lib.completeBaseName();
    }
    return lib.absolutePath() + QLatin1Char('/') + name + QStringLiteral(".chm");
}

void ShowHelpFile(const QString& path, int32_t contextId)
{
    QString p = path.isEmpty() ? LibraryHelpPath() : path;
    const QString ending = p.right(4).toLower();
    // A compiled help file is listed under "HTML Help", an older one under
    // "Help"; both are shown the same way once found.
    QString listKey;
    if (ending == QLatin1String(".chm"))
        listKey = QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\HTML Help");
    else if (ending == QLatin1String(".hlp"))
        listKey = QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\Help");
    if (ending == QLatin1String(".chm") && helpViewerCheck() && !helpViewerCheck()()) return;
    if (!listKey.isEmpty()) {
        p = lookUpHelpFile(p, listKey);
        if (QFileInfo::exists(p)) {
            // The desktop's browser shows the page; without one, the
            // product's own viewer does.
            const QUrl page = topicUrl(p, contextId);
            if (!openWith(page)) ui::ShowHelpPage(page);
            return;
        }
        warn(QStringLiteral("Couldn't find help file ") + p + QLatin1Char('.'));
        return;
    }
    warn(QStringLiteral("Don't know how to open help file ") + p + QLatin1Char('.'));
}

void OpenURL(const QString& url)
{
    const QUrl u = QUrl(url.trimmed(), QUrl::StrictMode);
    const QString scheme = u.scheme().toLower();
    const bool web = scheme == QLatin1String("http") || scheme == QLatin1String("https");
    const bool mail = scheme == QLatin1String("mailto");
    const bool allowed = u.isValid() && ((web && !u.host().isEmpty()) || (mail && !u.path().isEmpty()));
    if (!allowed || !openWith(u)) warn(QStringLiteral("Couldn't open your web browser."));
}

bool OpenDocument(const QString& path)
{
    if (path.isEmpty()) return false;
    return openWith(QUrl::fromLocalFile(path));
}

bool OpenWithDesktop(const QUrl& url)
{
    return QDesktopServices::openUrl(url);
}

void SetUrlOpener(UrlOpener opener)
{
    urlOpener() = std::move(opener);
}

ScopedUrlOpener::ScopedUrlOpener(UrlOpener opener) : m_previous(std::exchange(urlOpener(), std::move(opener))) {}

ScopedUrlOpener::~ScopedUrlOpener()
{
    urlOpener() = std::move(m_previous);
}

void SetHelpViewerCheck(HelpViewerCheck check)
{
    helpViewerCheck() = std::move(check);
}

}  // namespace zkwin32
