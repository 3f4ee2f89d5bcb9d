#pragma once
// zkwin32: small platform utilities compiled into several components:
// performance-counter arithmetic, character and name tests, and the two
// ways out to the user's other software (help files and web addresses).
//
// The procedures have no error handler and no probe: a failure reaches the
// caller unchanged.

#include <QString>
#include <QUrl>

#include <cstdint>
#include <functional>

namespace zkwin32 {

// A performance-counter reading as two 32-bit halves, low part first; the
// low part counts as unsigned.
struct CounterReading {
    int32_t LowPart = 0;
    int32_t HighPart = 0;
};

// The counter's current reading and its frequency (counts per second).
CounterReading QueryPerformanceCounter();
int64_t QueryPerformanceFrequency();

// The system's counter: the steady clock in nanoseconds.
int64_t SteadyCounter();
constexpr int64_t kSteadyCounterFrequency = 1000000000;

// Binds this copy's counter and frequency (empty functions: the steady
// clock). A component calls it once, when it loads, where its own holder
// of replacements decides (the object library: its service root); a test
// of this module uses ScopedCounterSource.
void SetCounterSource(std::function<int64_t()> counter, std::function<int64_t()> frequency);

// A counter of a test's own (coarse or wrapping counters) while the object
// lives; the source before it comes back when it ends. Scoped sources end
// in reverse order of making.
class ScopedCounterSource {
public:
    ScopedCounterSource(std::function<int64_t()> counter, std::function<int64_t()> frequency);
    ~ScopedCounterSource();
    ScopedCounterSource(const ScopedCounterSource&) = delete;
    ScopedCounterSource& operator=(const ScopedCounterSource&) = delete;

private:
    std::function<int64_t()> m_counter, m_frequency;
};

// High x 2^32 + low, with the low half taken as unsigned.
double ReadingValue(const CounterReading& r);
CounterReading MakeReading(int64_t value);

// (Finish - Start) / frequency, in seconds.
double ElapsedSeconds(const CounterReading& start, const CounterReading& finish);

bool IsDigit(const QString& c);
bool IsLetter(const QString& c);
bool IsValidIdentifier(const QString& name);
int32_t Max(int32_t a, int32_t b);
int32_t Min(int32_t a, int32_t b);
bool IsGuidString(const QString& text);

// Opens a help file at a topic (0: its start page). An empty path means the
// component's own help set beside its library file, named like the library
// with ".chm". A ".chm" help set is a folder of HTML pages: "index.html" is
// its start page and "topic<id>.html" the page of a topic; it is shown in
// the system's browser, or in the product's own viewer (ui::ShowHelpPage)
// when the system has no browser to show it. Missing sets are looked up in the platform's list
// of help files by name. Reports "Couldn't find help file <path>." or
// "Don't know how to open help file <path>." to the user and returns
// normally in every case.
void ShowHelpFile(const QString& path, int32_t contextId);

// Opens a web or mail address with the system's default handler. Only
// http, https and mailto addresses are opened: the addresses may come from
// downloaded documents. Anything else, or a failure of the handler, shows
// "Couldn't open your web browser." and returns normally.
void OpenURL(const QString& url);

// Opens a local document (a report the program wrote) with the system's
// handler for its kind, through the bound handler below. Answers false when
// it could not; the caller tells the user.
bool OpenDocument(const QString& path);

// The handler that opens an address. Returns false when it could not open
// it.
using UrlOpener = std::function<bool(const QUrl& url)>;
// The system's handler: the desktop services.
bool OpenWithDesktop(const QUrl& url);
// Binds this copy's handler (empty: the system's). A component calls it
// once, when it loads, where its own holder of replacements decides (the
// object library: its service root); a test of this module uses
// ScopedUrlOpener.
void SetUrlOpener(UrlOpener opener);

// A handler of a test's own while the object lives; the one before it comes
// back when it ends. Scoped handlers end in reverse order of making.
class ScopedUrlOpener {
public:
    explicit ScopedUrlOpener(UrlOpener opener);
    ~ScopedUrlOpener();
    ScopedUrlOpener(const ScopedUrlOpener&) = delete;
    ScopedUrlOpener& operator=(const ScopedUrlOpener&) = delete;

private:
    UrlOpener m_previous;
};

// The check that ShowHelpFile runs before it shows a ".chm" help set: false
// drops the request (the check tells the user why). A component sets its
// check when it loads; without one the help set is shown.
using HelpViewerCheck = std::function<bool()>;
void SetHelpViewerCheck(HelpViewerCheck check);

// The path of the component's own help set (empty path of ShowHelpFile).
QString LibraryHelpPath();

}  // namespace zkwin32
