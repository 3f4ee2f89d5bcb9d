#include "Utility.h"

#include "../Object.h"
#include "../TypeLibrary.h"
#include "ProblemLog.h"
#include "Profiler.h"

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

void SetUrlOpener(zkwin32::UrlOpener opener)
{
    zkwin32::SetUrlOpener(std::move(opener));
}

void SetCounterSource(std::function<int64_t()> counter, std::function<int64_t()> frequency)
{
    zkwin32::SetCounterSource(std::move(counter), std::move(frequency));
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

namespace {
// The library's own copy of the error module is bound when it is loaded.
[[maybe_unused]] const bool kBound = (zkhandler::BindComponent(ErrorModuleBinding()), true);
}  // namespace

}  // namespace kxlib::Utility
