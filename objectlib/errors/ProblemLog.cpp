#include "ProblemLog.h"

#include "../Object.h"
#include "../TypeLibrary.h"
#include "Utility.h"
#include "ProblemAlert.h"
#include "ProblemWrapper.h"
#include "StopWatch.h"
#include "prbLogProblem.h"
#include "prbRuntimeError.h"

#include <com/VbErrors.h>
#include <com/ClassFactory.h>
#include <com/ClassInfo.h>
#include <ui/MessageBox.h>
#include <zkhandler.h>
#include <support/Frame.h>
#include <support/GlobalUtility.h>
#include <support/SysInfo.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QSaveFile>
#include <QStorageInfo>
#include <QFileInfo>

#include <optional>

namespace kxlib {

namespace {

const QString kCrLf = QStringLiteral("\r\n");
constexpr int32_t kCapacityStep = 32;

// True while a problem alert is shown: no second alert meanwhile.
bool g_alertShowing = false;

QString errorText(const com::Error& e)
{
    return QString::number(e.number()) + QStringLiteral(": ") + e.description();
}

// A new, default instance of the problem's class: the library's own classes
// from its class table (no registration needed), any other class through
// the support library's creation by class id. Null when none can be made.
com::ComPtr<IProblem> newInstanceOf(zkcom::IGlobalUtility* utility, const QString& clsid)
{
    com::CLSID id;
    if (!com::GUID::parse(clsid, id)) return {};
    if (com::ComPtr<com::IUnknown> own = createInstance(id)) return own.as<IProblem>();
    return utility->CreateInstance(clsid).as<IProblem>();
}

// The problem's class id as the support library determines it; empty when
// it cannot be determined.
QString classIdOf(zkcom::IGlobalUtility* utility, IProblem* problem)
{
    try {
        const QString clsid = utility->GetCLSID(problem);
        com::CLSID id;
        if (!com::GUID::parse(clsid, id) || id.isNull()) return {};
        return clsid;
    } catch (const com::Error&) {
        return {};
    }
}

// The page as 8-bit text: a character beyond the 8-bit range becomes its
// numeric character reference, so that the page keeps every text it shows.
QByteArray ansiHtml(const QString& html)
{
    QByteArray out;
    out.reserve(html.size());
    for (qsizetype i = 0; i < html.size(); ++i) {
        char32_t code = html[i].unicode();
        if (code <= 0xFF) {
            out += static_cast<char>(code);
            continue;
        }
        if (QChar::isHighSurrogate(code) && i + 1 < html.size() && html[i + 1].isLowSurrogate()) {
            code = QChar::surrogateToUcs4(html[i], html[i + 1]);
            ++i;
        }
        out += "&#" + QByteArray::number(static_cast<uint32_t>(code)) + ';';
    }
    return out;
}

// The title of the log's message boxes: the product's title.
QString productTitle()
{
    try {
        return Utility::ProductInfo()->Title();
    } catch (const com::Error&) {
        return {};  // the application's title
    }
}

struct StoredLine {
    QString label;
    QString value;
};

}  // namespace

const com::CLSID& ProblemLog::classId()
{
    static const com::CLSID id = com::GUID::fromString(QStringLiteral("{C987ABD0-B036-4262-98AA-311333FCB8BE}"));
    return id;
}

const com::InterfaceDescription& ProblemLog::dispatchTable()
{
    static const auto table =
        com::InterfaceTable<IProblemLog>(QStringLiteral("_ProblemLog"))
            .library(&typeLibrary)
            .method(QStringLiteral("PushContext"), 1, &IProblemLog::PushContext,
                    {"LibName", "ModuleName", "ProcName", "Alerts", "Logging"})
            .method(QStringLiteral("PopContext"), 2, &IProblemLog::PopContext)
            .propget(QStringLiteral("LastProblem"), 3, &IProblemLog::LastProblem)
            .method(QStringLiteral("Clear"), 4, &IProblemLog::Clear)
            .propget(QStringLiteral("Count"), 5, &IProblemLog::Count)
            .method(QStringLiteral("Item"), 0, &IProblemLog::Item, {"Index"})
            .method(QStringLiteral("Add"), 6, &IProblemLog::Add, {"Problem", "InnerContext", "CanRetry", "Retry"})
            .method(QStringLiteral("LogRuntimeError"), 7, &IProblemLog::LogRuntimeError,
                    {"ErrCode", "ErrMsg", "HelpFile", "HelpContextID", "LibName", "ModuleName", "ProcName", "LineNo"})
            .method(QStringLiteral("Remove"), 8, &IProblemLog::Remove, {"Index"})
            .method(QStringLiteral("Interact"), 9, &IProblemLog::Interact)
            .propget(QStringLiteral("Alerts"), 10, &IProblemLog::Alerts)
            .propput(QStringLiteral("Alerts"), 10, &IProblemLog::putAlerts)
            .propget(QStringLiteral("Logging"), 11, &IProblemLog::Logging)
            .propput(QStringLiteral("Logging"), 11, &IProblemLog::putLogging)
            .method(QStringLiteral("SaveAs"), 12, &IProblemLog::SaveAs, {"Path"})
            .propget(QStringLiteral("Summary"), 13, &IProblemLog::Summary)
            .propget(QStringLiteral("Text"), 14, &IProblemLog::Text);
    return table;
}

ProblemLog::ProblemLog()
    : m_entries(com::make<zkcom::Collection>()),
      m_contexts(static_cast<size_t>(kCapacityStep) + 1)
{
    PushContext(QStringLiteral("?"), QStringLiteral("?"), QStringLiteral("?"), true, true);
}

int32_t ProblemLog::PushContext(const QString& libName, const QString& moduleName, const QString& procName,
                                bool alerts, bool logging)
{
    if (m_depth == Capacity()) m_contexts.resize(m_contexts.size() + kCapacityStep);
    ++m_depth;
    m_contexts[static_cast<size_t>(m_depth)] = {libName, moduleName, procName, alerts, logging, 0};
    return m_depth;
}

void ProblemLog::PopContext()
{
    // An unpaired pop leaves the stack empty instead of below empty, so that
    // later logging still works (with alerts and logging on).
    if (m_depth > 0) --m_depth;
}

ProblemLog::ContextRecord& ProblemLog::top()
{
    // A plain error: the accessors have no error handler of their own, so
    // the caller's line, not one of this file, goes into its context line.
    if (m_depth <= 0)
        throw com::Error(zkhandler::kErrProblemLog,
                         QStringLiteral("The problem context stack is empty. Call CreateContext in the outermost "
                                        "event handler."));
    return m_contexts[static_cast<size_t>(m_depth)];
}

ProblemLog::Top ProblemLog::readTop()
{
    if (m_depth <= 0) return {true, true, QString()};
    ContextRecord& r = m_contexts[static_cast<size_t>(m_depth)];
    if (r.logging) ++r.problemCount;
    return {r.alerts, r.logging, r.libName + QLatin1Char('.') + r.moduleName + QLatin1Char('.') + r.procName};
}

bool ProblemLog::Alerts()
{
    return top().alerts;
}

void ProblemLog::putAlerts(bool value)
{
    top().alerts = value;
}

bool ProblemLog::Logging()
{
    return top().logging;
}

void ProblemLog::putLogging(bool value)
{
    top().logging = value;
}

int32_t ProblemLog::ContextProblemCount(int32_t contextId)
{
    if (contextId <= 0 || contextId >= static_cast<int32_t>(m_contexts.size()))
        throw com::vbError(9);  // Subscript out of range
    return m_contexts[static_cast<size_t>(contextId)].problemCount;
}

void ProblemLog::Clear()
{
    zkhandler::guard(u"ProblemLog", u"Clear", [&] { KX_CALL(m_entries->Clear()); });
}

int32_t ProblemLog::Count()
{
    return zkhandler::guard(u"ProblemLog", u"Count", [&] { return KX_CALL(m_entries->Count()); });
}

com::ComPtr<IProblemWrapper> ProblemLog::itemAt(int32_t itemId)
{
    if (itemId == 0) return {};
    return m_entries->Item(itemId).as<IProblemWrapper>();
}

com::ComPtr<IProblemWrapper> ProblemLog::Item(const com::Variant& index)
{
    return zkhandler::guard(u"ProblemLog", u"Item", [&] { return itemAt(KX_CALL(m_entries->Find(index))); });
}

void ProblemLog::Remove(const com::Variant& index)
{
    zkhandler::guard(u"ProblemLog", u"Remove", [&] {
        const int32_t id = KX_CALL(m_entries->Find(index));
        if (id != 0) KX_CALL(m_entries->Remove(id));
    });
}

void ProblemLog::Interact()
{
    zkhandler::guard(u"ProblemLog", u"Interact", [&] {
        const auto& window = WorkspaceServices::Current().get<WindowSlot>();
        if (window) window(this);
    });
}

void ProblemLog::Add(IProblem* problem, const QString& innerContext, bool canRetry, bool& retry)
{
    zkhandler::guard(u"ProblemLog", u"Add", [&] {
        if (!problem) zkhandler::RaiseInvalidArgument(QStringLiteral("Problem"), com::Variant::nothing());
        const Top t = readTop();

        if (!g_alertShowing && t.alerts) {
            QString abortText;
            try {
                abortText = problem->Description();
            } catch (const com::Error& e) {
                abortText = QStringLiteral("A problem object's Description property could not be read due to "
                                           "run-time error ") +
                            errorText(e) + QLatin1Char('.') + kCrLf + kCrLf + QStringLiteral("TypeName(Problem): ") +
                            zkhandler::TypeName(problem);
            }
            bool abort = false;
            bool chosenRetry = false;
            {
                g_alertShowing = true;
                struct Reset {
                    ~Reset() { g_alertShowing = false; }
                } reset;
                KX_CALL((ProblemAlert::Create()->Interact(problem, canRetry, abort, chosenRetry), 0));
            }
            retry = chosenRetry;
            if (abort)
                throw zkhandler::LinedError(
                    com::Error(zkhandler::kErrProblemLog, QStringLiteral("<DIAG>") + abortText), __LINE__);
            if (chosenRetry) return;
        }

        com::ComPtr<IProblemWrapper> wrapper;
        QString reason;
        QString task;
        QStringList parameters;
        try {
            task = problem->Task();
            if (task.isEmpty()) reason = QStringLiteral("the problem object's Task property returned a zero-length string.");
        } catch (const com::Error& e) {
            reason = QStringLiteral("the problem object's Task property could not be read due to run-time error ") +
                     errorText(e) + QLatin1Char('.');
        }
        if (reason.isEmpty()) {
            try {
                problem->GetParameters(parameters);
            } catch (const com::Error& e) {
                reason = QStringLiteral("the problem object's GetParameters method failed due to run-time error ") +
                         errorText(e) + QLatin1Char('.');
            }
        }
        if (reason.isEmpty()) {
            const int32_t id = KX_CALL(m_entries->Find(com::Variant(task)));
            if (id == 0) {
                auto utility = com::make<zkcom::GlobalUtility>();
                const QString clsid = classIdOf(utility.get(), problem);
                com::ComPtr<IProblem> clone;
                if (clsid.isEmpty()) {
                    reason = QStringLiteral("the class ID (CLSID) of the problem object could not be determined.");
                } else if (!(clone = newInstanceOf(utility.get(), clsid))) {
                    reason = QStringLiteral("the problem object could not be clone, probably because its Instancing "
                                            "is not Multiuse.");
                } else {
                    try {
                        clone->SetParameters(parameters);
                    } catch (const com::Error& e) {
                        reason = QStringLiteral("the problem object's SetParameters method failed due to run-time "
                                                "error ") +
                                 errorText(e) + QLatin1Char('.');
                    }
                }
                if (reason.isEmpty()) {
                    wrapper = make<ProblemWrapper>();
                    wrapper->Load(clone.get(), t.outerContext, innerContext);
                    if (t.logging) KX_CALL(m_entries->Add(wrapper.get(), task));
                }
            } else {
                wrapper = itemAt(id);
                com::ComPtr<IProblem> clone = wrapper ? wrapper->Problem() : com::ComPtr<IProblem>();
                try {
                    if (!clone) throw com::vbError(91);  // Object variable not set
                    clone->SetParameters(parameters);
                    wrapper->Load(clone.get(), t.outerContext, innerContext);
                } catch (const com::Error& e) {
                    reason = QStringLiteral("the problem object's SetParameters method failed due to run-time "
                                            "error ") +
                             errorText(e) + QLatin1Char('.');
                }
            }
        }

        if (!reason.isEmpty()) {
            auto logProblem = make<prbLogProblem>();
            logProblem->Initialize(innerContext, reason);
            wrapper = make<ProblemWrapper>();
            wrapper->Load(static_cast<IProblem*>(logProblem.get()), t.outerContext, innerContext);
            const QString key = QStringLiteral("LogError");
            const int32_t old = KX_CALL(m_entries->Find(com::Variant(key)));
            if (old != 0) KX_CALL(m_entries->Remove(old));
            KX_CALL(m_entries->Add(wrapper.get(), key));
        }
        m_lastProblem = wrapper;
    });
}

void ProblemLog::LogRuntimeError(int32_t errCode, const QString& errMsg, const QString& helpFile,
                                 int32_t helpContextId, const QString& libName, const QString& moduleName,
                                 const QString& procName, int32_t lineNo)
{
    zkhandler::guard(u"ProblemLog", u"LogRuntimeError", [&] {
        const Top t = readTop();
        const bool diag = errMsg.startsWith(QLatin1String("<DIAG>"));
        auto problem = make<prbRuntimeError>();
        problem->Initialize(errCode, errMsg, helpFile, helpContextId, libName, moduleName, procName, lineNo);
        const QString key = KX_CALL(problem->Task());
        com::ComPtr<IProblemWrapper> wrapper = itemAt(KX_CALL(m_entries->Find(com::Variant(key))));
        if (!wrapper) {
            wrapper = make<ProblemWrapper>();
            if (t.logging) KX_CALL(m_entries->Add(wrapper.get(), key));
        }
        wrapper->Load(static_cast<IProblem*>(problem.get()), t.outerContext,
                      libName + QLatin1Char('.') + moduleName + QLatin1Char('.') + procName);
        m_lastProblem = wrapper;
        if (t.alerts && !diag) {
            QString text = KX_CALL(wrapper->Description());
            if (t.logging)
                text += kCrLf + kCrLf + QStringLiteral("A copy of this message has been added to the problem log.");
            ui::MsgBox(text, ui::vbOKOnly, productTitle());
        }
    });
}

QString ProblemLog::Summary()
{
    return zkhandler::guard(u"ProblemLog", u"Summary", [&] {
        QStringList keys;
        const int32_t n = KX_CALL(m_entries->Count());
        for (int32_t i = 0; i < n; ++i)
            if (auto w = itemAt(KX_CALL(m_entries->Find(com::Variant::i4(i))))) keys.append(w->Task());
        return keys.join(kCrLf);
    });
}

QString ProblemLog::Text()
{
    return zkhandler::guard(u"ProblemLog", u"Text", [&] {
        QStringList parts;
        const int32_t n = KX_CALL(m_entries->Count());
        for (int32_t i = 0; i < n; ++i)
            if (auto w = itemAt(KX_CALL(m_entries->Find(com::Variant::i4(i)))))
                parts.append(w->Task() + kCrLf + KX_CALL(w->Description()));
        return parts.join(kCrLf + QString(20, QLatin1Char('-')) + kCrLf);
    });
}

namespace {

void pumpMessages()
{
    if (QCoreApplication::instance()) QCoreApplication::processEvents();
}

double cpuFactor()
{
    auto watch = make<StopWatch>();
    watch->Reset();
    volatile int32_t x = 0;
    for (int round = 0; round < 215; ++round) {
        pumpMessages();
        watch->Start();
        for (int i = 0; i < 100000; ++i) x = (x + 255) / 17;
        watch->Stopp();
    }
    const double t = watch->ElapsedTime();
    return t > 0 ? 1.0 / t : 0.0;
}

double memoryFactor()
{
    auto watch = make<StopWatch>();
    watch->Reset();
    for (int round = 0; round < 889; ++round) {
        pumpMessages();
        watch->Start();
        QString s;
        for (int i = 0; i < 250; ++i) s += QLatin1String("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
        watch->Stopp();
        if (s.isEmpty()) break;
    }
    const double t = watch->ElapsedTime();
    return t > 0 ? 1.0 / t : 0.0;
}

double diskFactor(const QString& fileName)
{
    auto watch = make<StopWatch>();
    watch->Reset();
    const QByteArray line = QByteArrayLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ\r\n");
    for (int round = 0; round < 380; ++round) {
        pumpMessages();
        watch->Start();
        QFile f(fileName);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw com::Error(com::E_FAIL, QStringLiteral("The benchmark file could not be written."));
        for (int i = 0; i < 1000; ++i) f.write(line);
        f.close();
        watch->Stopp();
    }
    QFile::remove(fileName);
    const double t = watch->ElapsedTime();
    return t > 0 ? 1.0 / t : 0.0;
}

QString dateText(const QLocale& locale, const QDateTime& now)
{
    const QDate d = now.date();
    const QTime t = now.time();
    int hour = t.hour() % 12;
    if (hour == 0) hour = 12;
    return locale.monthName(d.month(), QLocale::LongFormat) + QLatin1Char(' ') + QString::number(d.day()) +
           QStringLiteral(", ") + QString::number(d.year()) + QStringLiteral("  ") +
           QStringLiteral("%1:%2 ").arg(hour, 2, 10, QLatin1Char('0')).arg(t.minute(), 2, 10, QLatin1Char('0')) +
           (t.hour() < 12 ? QStringLiteral("am") : QStringLiteral("pm"));
}

}  // namespace

QString ProblemLog::htmlLog()
{
    QLocale locale;
    QLocale plain = locale;
    plain.setNumberOptions(QLocale::OmitGroupSeparator);
    // The byte figures of SysInfo are unsigned 32-bit counts delivered in a Long.
    auto kilo = [&](int32_t bytes) {
        return locale.toString(static_cast<qulonglong>(static_cast<uint32_t>(bytes) / 1024u)) + QLatin1Char('K');
    };

    auto utility = com::make<zkcom::GlobalUtility>();
    const QString tempName = KX_CALL(utility->GetTempFileName(KX_CALL(utility->GetTempPath())));
    struct RemoveTemp {
        QString name;
        ~RemoveTemp() { QFile::remove(name); }
    } removeTemp{tempName};

    const double cpu = cpuFactor();
    const double memory = memoryFactor();
    const double disk = diskFactor(tempName);
    // The disk: a drive letter where the name has one, otherwise the root
    // of the file system that holds the temporary folder.
    const QString diskName = tempName.contains(QLatin1Char(':')) ? tempName.left(2)
                                                                 : QStorageInfo(QFileInfo(tempName).absolutePath()).rootPath();

    auto info = com::make<zkcom::SysInfo>();
    const QChar dot = QLatin1Char('.');
    const std::vector<StoredLine> facts = {
        {QStringLiteral("Date:"), dateText(locale, QDateTime::currentDateTime())},
        {QStringLiteral("Version:"), QString::number(kVersionMajor) + dot + QString::number(kVersionMinor) + dot +
                                         QString::number(kVersionRevision)},
        {QStringLiteral("Processor Type:"), QString::number(KX_CALL(info->ProcessorType()))},
        {QStringLiteral("Processor Count:"), QString::number(KX_CALL(info->ProcessorCount()))},
        {QStringLiteral("Total Memory:"), kilo(KX_CALL(info->TotalMemory()))},
        {QStringLiteral("Total RAM:"), kilo(KX_CALL(info->TotalRAM()))},
        {QStringLiteral("Available Memory:"), kilo(KX_CALL(info->AvailableMemory()))},
        {QStringLiteral("Available RAM:"), kilo(KX_CALL(info->AvailableRAM()))},
        {QStringLiteral("OS Name:"), Utility::QuoteHTML(KX_CALL(info->OSName()))},
        {QStringLiteral("OS Platform:"), QString::number(static_cast<int32_t>(KX_CALL(info->OSPlatform())))},
        {QStringLiteral("OS Version:"), QString::number(KX_CALL(info->OSMajor())) + dot +
                                            QString::number(KX_CALL(info->OSMinor())) + dot +
                                            QString::number(KX_CALL(info->OSBuild()))},
        {QStringLiteral("System Directory:"), Utility::QuoteHTML(KX_CALL(info->SystemDirectory()))},
        {QStringLiteral("CPU Speed Factor:"), plain.toString(cpu, 'f', 3)},
        {QStringLiteral("Memory Speed Factor:"), plain.toString(memory, 'f', 3)},
        {QStringLiteral("Disk Speed Factor:"), plain.toString(disk, 'f', 3) + QStringLiteral("&nbsp;&nbsp;(") +
                                                   Utility::QuoteHTML(diskName) + QLatin1Char(')')},
    };

    QStringList lines;
    lines << QStringLiteral("<HTML>") << QStringLiteral("<HEAD><TITLE>Kestrix Diagnostics</TITLE></HEAD>")
          << QStringLiteral("<BODY><FONT FACE=\"Arial\">") << QStringLiteral("<H1>Kestrix Problem Log</H1>")
          << QStringLiteral("<TABLE BORDER=0 CELLPADDING=2>");
    for (const StoredLine& f : facts)
        lines << QStringLiteral("<TR>") << QStringLiteral("<TD VALIGN=TOP>") + f.label + QStringLiteral("</TD>")
              << QStringLiteral("<TD VALIGN=TOP>") + f.value + QStringLiteral("</TD>") << QStringLiteral("</TR>");
    lines << QStringLiteral("</TABLE>");
    const int32_t n = m_entries->Count();
    for (int32_t i = 0; i < n; ++i) {
        auto w = itemAt(m_entries->Find(com::Variant::i4(i)));
        if (!w) continue;
        lines << QStringLiteral("<HR><P><FONT COLOR=#0000FF SIZE=+1><B>") + Utility::QuoteHTML(w->Task()) +
                     QStringLiteral("</B></FONT></P>")
              << QStringLiteral("<P>") + Utility::QuoteHTML(w->Description()) + QStringLiteral("</P>");
    }
    lines << QStringLiteral("</FONT></BODY></HTML>");
    return lines.join(kCrLf) + kCrLf;
}

void ProblemLog::SaveAs(const QString& path)
{
    std::optional<zkhandler::Probe> probe;
    zkhandler::OpenProbe(probe, u"ProblemLog", u"SaveAs");
    zkhandler::CapturedError captured;
    try {
        const QString html = htmlLog();
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            throw zkhandler::LinedError(com::Error(com::E_FAIL, QStringLiteral("The file ") + path +
                                                                   QStringLiteral(" could not be written: ") +
                                                                   file.errorString()),
                                        __LINE__);
        const QByteArray bytes = ansiHtml(html);
        // A failed write shows at flush(); commit() alone would publish a
        // short file.
        if (file.write(bytes) != bytes.size() || !file.flush() || !file.commit())
            throw zkhandler::LinedError(com::Error(com::E_FAIL, QStringLiteral("The file ") + path +
                                                                   QStringLiteral(" could not be written: ") +
                                                                   file.errorString()),
                                        __LINE__);
        return;
    } catch (const com::Error& e) {
        zkhandler::CaptureError(e, captured, u"ProblemLog", u"SaveAs", zkhandler::LineOf(e, __LINE__));
    } catch (const std::exception& e) {
        zkhandler::CaptureError(zkhandler::FromStdException(e), captured, u"ProblemLog", u"SaveAs", __LINE__);
    }
    // The companion file of an unfinished save is discarded by QSaveFile.
    ui::MsgBox(captured.Description, ui::vbOKOnly, productTitle());
    zkhandler::PromoteCaptured(captured);
}

KXLIB_CLASS(ProblemLog, kCreatable)

}  // namespace kxlib
