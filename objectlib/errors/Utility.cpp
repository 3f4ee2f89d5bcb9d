#include "Utility.h"

#include "../Object.h"
#include "../TypeLibrary.h"
#include "ProblemLog.h"
#include "Profiler.h"
#include "../basics/WorkspaceServices.h"

#include <zkhandler.h>

#include <atomic>

namespace kxlib::Utility {

namespace {

struct State {
    com::ComPtr<IProblemLog> problemLog;
    com::ComPtr<IProfiler> profiler;
    com::ComPtr<_ProductInfo> productInfo;
    bool diagnosticMode = false;
    // Read by every guard of the library's copies of the error module.
    std::atomic<bool> profilingEnabled{false};
};

State& state()
{
    static State s;
    return s;
}

}  // namespace

com::ComPtr<IProblemLog> ProblemLog()
{
    State& s = state();
    if (!s.problemLog) s.problemLog = make<kxlib::ProblemLog>();
    return s.problemLog;
}

void SetProblemLog(const com::ComPtr<IProblemLog>& log)
{
    state().problemLog = log;
}

bool DiagnosticMode()
{
    return state().diagnosticMode;
}

void SetDiagnosticMode(bool on)
{
    state().diagnosticMode = on;
}

bool ProfilingEnabled()
{
    return state().profilingEnabled.load(std::memory_order_relaxed);
}

void SetProfilingEnabled(bool on)
{
    state().profilingEnabled.store(on, std::memory_order_relaxed);
}

com::ComPtr<IProfiler> Profiler()
{
    State& s = state();
    if (!s.profiler) s.profiler = make<kxlib::Profiler>();
    return s.profiler;
}

com::ComPtr<_ProductInfo> ProductInfo()
{
    State& s = state();
    if (!s.productInfo) {
        auto info = make<kxlib::ProductInfo>();
        kxlib::ProductInfo::InitializeForKestrix(info.get());
        s.productInfo = info;
    }
    return s.productInfo;
}

void SaveProblemLogOnExit(const QString& dataStoreRoot, bool windowWasShown)
{
    try {
        com::ComPtr<IProblemLog> log = state().problemLog;
        if (log && windowWasShown && log->Count() > 0)
            log->SaveAs(dataStoreRoot + QStringLiteral("/ProblemLog_OnExit.htm"));
    } catch (...) {
    }
}

QString QuoteHTML(const QString& text)
{
    return zkhandler::guard(u"Utility", u"QuoteHTML", [&] {
        QString s = text;
        s.replace(QLatin1Char('&'), QStringLiteral("&amp;"));
        s.replace(QLatin1Char('<'), QStringLiteral("&lt;"));
        s.replace(QLatin1Char('>'), QStringLiteral("&gt;"));
        s.replace(QLatin1Char('"'), QStringLiteral("&quot;"));
        s.replace(QStringLiteral("\r\n"), QStringLiteral("<BR>"));
        return s;
    });
}

bool HasUrlOpener()
{
    return static_cast<bool>(WorkspaceServices::Current().get<UrlOpenerSlot>());
}

zkhandler::Component ErrorModuleBinding()
{
    zkhandler::Component c;
    c.projectName = QString::fromUtf16(kProjectName);
    c.major = kVersionMajor;
    c.minor = kVersionMinor;
    c.revision = kVersionRevision;
    c.problemLog = [] { return ProblemLog(); };
    c.createObject = [](const QString& className) { return kxlib::createObject(className); };
    c.profilingEnabled = [] { return ProfilingEnabled(); };
    c.profilingFlag = &state().profilingEnabled;
    c.profiler = [] { return Profiler(); };
    return c;
}

QString ComposeSiteName(const QString& projectName, const QString& collectionName, const QString& objectName)
{
    QString site = QStringLiteral("Projects(") + projectName + QLatin1Char(')');
    if (!objectName.isEmpty())
        site += QLatin1Char('.') + collectionName + QLatin1Char('(') + objectName + QLatin1Char(')');
    else if (!collectionName.isEmpty())
        site += QLatin1Char('.') + collectionName;
    return site;
}

QString NamedSiteKey(const QString& name)
{
    return QStringLiteral("(\"") + QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\"")) +
           QStringLiteral("\")");
}

namespace {
// The library's own copy of the error module is bound when it is loaded.
[[maybe_unused]] const bool kBound = (zkhandler::BindComponent(ErrorModuleBinding()), true);

// So is its copy of the platform utilities, to the service root in use.
bool openUrl(const QUrl& url)
{
    const zkwin32::UrlOpener& opener = WorkspaceServices::Current().get<UrlOpenerSlot>();
    return opener ? opener(url) : zkwin32::OpenWithDesktop(url);
}
int64_t counter()
{
    const CounterSource& source = WorkspaceServices::Current().get<CounterSourceSlot>();
    return source.counter ? source.counter() : zkwin32::SteadyCounter();
}
int64_t frequency()
{
    const CounterSource& source = WorkspaceServices::Current().get<CounterSourceSlot>();
    return source.frequency ? source.frequency() : zkwin32::kSteadyCounterFrequency;
}
[[maybe_unused]] const bool kUtilitiesBound =
    (zkwin32::SetUrlOpener(openUrl), zkwin32::SetCounterSource(counter, frequency), true);
}  // namespace

}  // namespace kxlib::Utility
