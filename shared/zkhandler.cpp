#include <com/NoDispatch.h>
#include "zkhandler.h"

#include <com/ClassFactory.h>
#include <com/ClassInfo.h>

namespace zkhandler {

namespace {

Component& component()
{
    static Component c;
    return c;
}

const QString kCrLf = QStringLiteral("\r\n");

com::ComPtr<kxlib::IProblemLog> processLog()
{
    const Component& c = component();
    if (!c.problemLog) return {};
    return c.problemLog();
}

com::ComPtr<com::IDispatch> createLibraryObject(const QString& className)
{
    const Component& c = component();
    if (c.createObject) return c.createObject(className);
    return com::createObject(QStringLiteral("kxlib.") + className);
}

template <class I>
com::ComPtr<I> createAs(const QString& className)
{
    return createLibraryObject(className).template as<I>();
}

// A value in the text form of the raise helpers' descriptions: an object
// by its class name ("Nothing" for none), a text in double quotes, any
// other value in its ordinary text form.
QString valueText(const com::Variant& value)
{
    const com::Variant& v = value.deref();
    if (v.isObject()) {
        // Either kind of object reference; the raw accessors answer only their own kind.
        com::IUnknown* unk = v.vt() == com::VT_DISPATCH ? static_cast<com::IUnknown*>(v.dispatchVal())
                                                         : v.unknownVal();
        return unk ? TypeName(unk) : QStringLiteral("Nothing");
    }
    if (v.vt() == com::VT_BSTR) return QLatin1Char('"') + v.bstrVal() + QLatin1Char('"');
    if (v.isNull()) return QStringLiteral("Null");
    try {
        return com::vb::CStr(v);
    } catch (const com::Error&) {
        return QStringLiteral("?");
    }
}

// The error context handed out when the object library's EventContext
// cannot be created (a component whose binding creates no objects, or a
// library that is not registered): it pops its context on release in the
// same way, so that CreateContext returns a context in every case.
class LocalEventContext : public com::Object, public com::NoDispatch<kxlib::IEventContext> {
public:
    ~LocalEventContext() override
    {
        if (!m_log) return;
        try {
            m_log->PopContext();
        } catch (...) {
        }
    }
    com::HRESULT QueryInterface(const com::IID& iid, void** ppv) override { return Object::QueryInterface(iid, ppv); }
    com::ULONG AddRef() override { return Object::AddRef(); }
    com::ULONG Release() override { return Object::Release(); }
    void Initialize(kxlib::IProblemLog* log, int32_t contextId) override
    {
        m_log = com::ComPtr<kxlib::IProblemLog>(log);
        m_contextId = contextId;
    }
    int32_t ProblemCount() override
    {
        try {
            return m_log ? m_log->ContextProblemCount(m_contextId) : 0;
        } catch (...) {
            return 0;
        }
    }

protected:
    void* queryInterface(const com::IID& iid) override
    {
        if (iid == kxlib::IEventContext::iid() || iid == com::IDispatch::iid())
            return static_cast<kxlib::IEventContext*>(this);
        return Object::queryInterface(iid);
    }

private:
    com::ComPtr<kxlib::IProblemLog> m_log;
    int32_t m_contextId = 0;
};

[[noreturn]] void raiseAt(const std::source_location& where, int32_t number, const QString& description)
{
    throw LinedError(com::Error(number, description), static_cast<int32_t>(where.line()));
}

}  // namespace

namespace {
constinit const std::atomic<bool> kAsk{true};
constinit const std::atomic<bool> kNever{false};
}  // namespace

// Constant-initialised: a binding made while other modules initialise finds it set.
constinit const std::atomic<bool>* detail::profilingGate = &kNever;

void BindComponent(Component c)
{
    component() = std::move(c);
    const Component& bound = component();
    detail::profilingGate = bound.profilingFlag ? bound.profilingFlag : bound.profilingEnabled ? &kAsk : &kNever;
}

const Component& ThisComponent()
{
    return component();
}

int32_t LineOf(const com::Error& e, int32_t fallback)
{
    if (auto lined = dynamic_cast<const LinedError*>(&e)) return lined->line();
    return fallback;
}

QString ContextLine(QStringView className, QStringView methodName, int32_t line)
{
    // Joined piece by piece: a name may hold "%" followed by a digit, which
    // a chain of QString::arg would take for a place holder.
    const Component& c = component();
    const QChar dot = QLatin1Char('.');
    return c.projectName + dot + className.toString() + dot + methodName.toString() + dot + QString::number(line) +
           QStringLiteral("  (") + QString::number(c.major) + dot + QString::number(c.minor) + dot +
           QString::number(c.revision) + QLatin1Char(')');
}

QString ContextMarker()
{
    return kCrLf + kCrLf + QString::fromUtf16(kProgramContext) + kCrLf;
}

QString AppendContext(const QString& description, const QString& contextLine)
{
    if (!description.contains(QString::fromUtf16(kProgramContext)))
        return description + ContextMarker() + contextLine;
    return description + kCrLf + contextLine;
}

bool IsEventHandler(QStringView name)
{
    if (name.size() < 2 || !name.contains(QLatin1Char('_'))) return false;
    const bool interfacePrefix = name[0] == QLatin1Char('I') && name[1] >= QLatin1Char('A') &&
                                 name[1] <= QLatin1Char('Z');
    return !interfacePrefix;
}

void SplitProgramContext(const QString& description, QString& message, QString& context)
{
    const QString m = ContextMarker();
    const qsizetype p = description.indexOf(m);
    if (p < 0) {
        message = description;
        context.clear();
        return;
    }
    // Copies first: the caller may pass the same text as description and out-parameter.
    QString msg = description.left(p);
    QString ctx = description.mid(p + m.size());
    message = std::move(msg);
    context = std::move(ctx);
}

QString StripProgramContext(const QString& description)
{
    QString message, context;
    SplitProgramContext(description, message, context);
    return message;
}

void RaiseInvalidCaseSelector(const com::Variant& value, std::source_location where)
{
    raiseAt(where, component().caseSelectorNumber,
            QStringLiteral("Invalid case selector (") + valueText(value) + QStringLiteral(")."));
}

void RaiseInvalidArgument(const QString& name, const com::Variant& value, std::source_location where)
{
    raiseAt(where, kErrInvalidArgument,
            QStringLiteral("Invalid argument (") + name + QStringLiteral(" = ") + valueText(value) +
                QStringLiteral(")."));
}

void RaiseInvalidState(std::source_location where)
{
    raiseAt(where, kErrInvalidState, QStringLiteral("Object not in proper state."));
}

void RaiseUndefinedProperty(std::source_location where)
{
    raiseAt(where, kErrUndefinedProperty, QStringLiteral("Undefined property."));
}

void Promote(const com::Error& error, QStringView className, QStringView methodName, int32_t line)
{
    if (line == 0) line = 1;
    const QString description = AppendContext(error.description(), ContextLine(className, methodName, line));
    if (IsEventHandler(methodName)) {
        if (const auto& report = component().reportEventError) {
            report(error.number(), description);
            return;
        }
        LogRuntimeError(error.number(), description, error.helpFile(), static_cast<int32_t>(error.helpContext()),
                        component().projectName, className.toString(), methodName.toString(), line);
        return;
    }
    // A copy, not a new error: it keeps the claim on the thread's error
    // information, which the caller that handles the error clears.
    com::Error promoted(error);
    promoted.setDescription(description);
    throw promoted;
}

void CaptureError(const com::Error& error, CapturedError& captured, QStringView className, QStringView methodName,
                  int32_t line)
{
    captured.LineNo = line == 0 ? 1 : line;
    captured.Number = error.number();
    captured.Source = error.source();
    captured.Description = error.description();
    captured.HelpFile = error.helpFile();
    captured.HelpContext = static_cast<int32_t>(error.helpContext());
    captured.ClassName = className.toString();
    captured.MethodName = methodName.toString();
    captured.Description =
        AppendContext(captured.Description, ContextLine(className, methodName, captured.LineNo));
    if (methodName == QLatin1String("Main")) {
        captured.Log = true;
    } else {
        const qsizetype paren = methodName.indexOf(QLatin1Char('('));
        captured.Log = IsEventHandler(paren < 0 ? methodName : methodName.left(paren));
    }
}

void PromoteCaptured(CapturedError& captured)
{
    QString text = captured.Description;
    if (captured.RollbackFailed)
        text += kCrLf +
                QStringLiteral("One or more additional problems were encountered while attempting to roll back "
                               "the operation.");
    const com::Error error(captured.Number, text, captured.Source, captured.HelpFile,
                           static_cast<uint32_t>(captured.HelpContext));
    if (captured.Log && component().reportEventError) {
        component().reportEventError(captured.Number, text);
        return;
    }
    auto log = captured.Log ? processLog() : com::ComPtr<kxlib::IProblemLog>();
    if (log) {
        // Errors of the logging itself (the Abort of an alert among them)
        // leave this procedure. Without a log or a problem to log the error
        // goes on rather than vanish.
        auto problem = createAs<kxlib::IprbRuntimeError>(QStringLiteral("prbRuntimeError"));
        if (!problem) throw error;
        const QString project = component().projectName;
        problem->Initialize(captured.Number, text, captured.HelpFile, captured.HelpContext, project,
                            captured.ClassName, captured.MethodName, captured.LineNo);
        bool retry = false;
        log->Add(problem.as<kxlib::IProblem>().get(),
                 project + QLatin1Char('.') + captured.ClassName + QLatin1Char('.') + captured.MethodName, false,
                 retry);
        return;
    }
    throw error;
}

com::ComPtr<kxlib::IEventContext> CreateContext(const QString& projectName, const QString& className,
                                                const QString& methodName, bool alerts, bool logging)
{
    com::ComPtr<kxlib::IEventContext> context;
    try {
        context = createAs<kxlib::IEventContext>(QStringLiteral("EventContext"));
    } catch (...) {
    }
    if (!context) context = com::make<LocalEventContext>();
    try {
        auto log = processLog();
        if (log) {
            const int32_t id = log->PushContext(projectName, className, methodName, alerts, logging);
            try {
                context->Initialize(log.get(), id);
            } catch (...) {
                log->PopContext();  // a context nobody will pop would misplace every later problem
                throw;
            }
        }
    } catch (...) {
        // The context is handed out in every case; a failure only leaves it unbound.
    }
    return context;
}

com::ComPtr<kxlib::IAlertSuppressor> SuppressAlerts()
{
    com::ComPtr<kxlib::IAlertSuppressor> s;
    try {
        s = createAs<kxlib::IAlertSuppressor>(QStringLiteral("AlertSuppressor"));
        if (auto log = processLog(); s && log) s->Initialize(log.get());
    } catch (...) {
    }
    return s;
}

com::ComPtr<kxlib::ILoggingSuppressor> SuppressLogging()
{
    com::ComPtr<kxlib::ILoggingSuppressor> s;
    try {
        s = createAs<kxlib::ILoggingSuppressor>(QStringLiteral("LoggingSuppressor"));
        if (auto log = processLog(); s && log) s->Initialize(log.get());
    } catch (...) {
    }
    return s;
}

void LogProblem(kxlib::IProblem* problem, const QString& projectName, const QString& className,
                const QString& methodName, bool canRetry, bool& retry)
{
    try {
        if (auto log = processLog())
            log->Add(problem, projectName + QLatin1Char('.') + className + QLatin1Char('.') + methodName, canRetry,
                     retry);
    } catch (...) {
    }
}

void LogRuntimeError(int32_t errCode, const QString& errMsg, const QString& helpFile, int32_t helpContextId,
                     const QString& libName, const QString& moduleName, const QString& procName, int32_t lineNo)
{
    try {
        if (auto log = processLog())
            log->LogRuntimeError(errCode, errMsg, helpFile, helpContextId, libName, moduleName, procName, lineNo);
    } catch (...) {
    }
}

QString TypeName(com::IUnknown* object)
{
    if (!object) return QStringLiteral("Nothing");
    QString name;
    com::ComPtr<com::IProvideClassInfo> pci;
    object->QueryInterface(com::IProvideClassInfo::iid(), pci.putVoid());
    com::ComPtr<com::ITypeInfo> info;
    if (pci && com::SUCCEEDED(pci->GetClassInfo(info.put())) && info &&
        com::SUCCEEDED(info->GetDocumentation(-1, &name, nullptr, nullptr, nullptr)) && !name.isEmpty())
        return name;
    com::ComPtr<com::IDispatch> disp;
    object->QueryInterface(com::IDispatch::iid(), disp.putVoid());
    if (disp && com::SUCCEEDED(disp->GetTypeInfo(0, 0, info.put())) && info &&
        com::SUCCEEDED(info->GetDocumentation(-1, &name, nullptr, nullptr, nullptr)) && !name.isEmpty())
        return name;
    return QStringLiteral("Object");
}

Probe::Probe(const QString& siteName)
{
    const Component& c = component();
    if (c.profiler) m_profiler = c.profiler();
    if (m_profiler) m_profiler->OnEnterProc(siteName);
}

Probe::~Probe()
{
    if (!m_profiler) return;
    try {
        m_profiler->OnExitProc();
    } catch (...) {
        // The end of a probe cannot report; the profile of this run is then off.
    }
}

void OpenProbe(std::optional<Probe>& probe, QStringView className, QStringView methodName)
{
    const Component& c = component();
    const bool on = c.profilingFlag ? c.profilingFlag->load(std::memory_order_relaxed)
                                    : c.profilingEnabled && c.profilingEnabled();
    if (on)
        probe.emplace(c.projectName + QLatin1Char('.') + className.toString() + QLatin1Char('.') + methodName.toString());
}

com::Error FromStdException(const std::exception& e)
{
    return com::Error(com::E_FAIL, QString::fromLocal8Bit(e.what()));
}

}  // namespace zkhandler
