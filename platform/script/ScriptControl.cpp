#include "ScriptControl.h"
#include "AutoObject.h"

#include <com/Module.h>

namespace script {

using com::Variant;

namespace {

constexpr com::DISPID kRunId = 2003;

class ScriptErrorObject : public com::DispatchObject<ScriptErrorObject, IScriptError> {
public:
    static const com::InterfaceTable<IScriptError>& dispatchTable()
    {
        static const auto table =
            com::InterfaceTable<IScriptError>(QStringLiteral("IScriptError"),
                                              QStringLiteral("The last error of the script control"))
                .propget(QStringLiteral("Number"), 201, &IScriptError::Number)
                .propget(QStringLiteral("Source"), 202, &IScriptError::Source)
                .propget(QStringLiteral("Description"), 203, &IScriptError::Description)
                .propget(QStringLiteral("HelpFile"), 204, &IScriptError::HelpFile)
                .propget(QStringLiteral("HelpContext"), 205, &IScriptError::HelpContext)
                .propget(QStringLiteral("Text"), -517, &IScriptError::Text)
                .propget(QStringLiteral("Line"), 206, &IScriptError::Line)
                .propget(QStringLiteral("Column"), -529, &IScriptError::Column)
                .method(QStringLiteral("Clear"), 208, &IScriptError::Clear);
        return table;
    }

    int32_t Number() override { return m_number; }
    QString Source() override { return m_source; }
    QString Description() override { return m_description; }
    QString HelpFile() override { return m_helpFile; }
    int32_t HelpContext() override { return m_helpContext; }
    QString Text() override { return m_text; }
    int32_t Line() override { return m_line; }
    int32_t Column() override { return m_column; }
    void Clear() override
    {
        m_number = m_helpContext = m_line = m_column = 0;
        m_source.clear();
        m_description.clear();
        m_helpFile.clear();
        m_text.clear();
    }

    void set(const com::Error& e, int line, int column, const QString& text)
    {
        m_number = errNumberOf(e.number());
        m_source = e.source();
        m_description = e.description();
        m_helpFile = e.helpFile();
        m_helpContext = static_cast<int32_t>(e.helpContext());
        m_line = line;
        m_column = column;
        m_text = text;
    }

private:
    int32_t m_number = 0, m_helpContext = 0, m_line = 0, m_column = 0;
    QString m_source, m_description, m_helpFile, m_text;
};

ScriptErrorObject* errorImpl(const com::ComPtr<IScriptError>& e)
{
    return static_cast<ScriptErrorObject*>(e.get());
}

}  // namespace

const com::IID& IScriptError::iid()
{
    static const com::IID id = com::GUID::fromString(QStringLiteral("{70841C78-067D-11D0-95D8-00A0C92B77A9}"));
    return id;
}

const com::IID& IScriptControl::iid()
{
    static const com::IID id = com::GUID::fromString(QStringLiteral("{0E59F1D3-1FBE-11D0-8FF2-00A0D10038BC}"));
    return id;
}

const com::CLSID& ScriptControl::clsid()
{
    static const com::CLSID id = com::GUID::fromString(QStringLiteral("{0E59F1D5-1FBE-11D0-8FF2-00A0D10038BC}"));
    return id;
}

const com::InterfaceTable<IScriptControl>& ScriptControl::dispatchTable()
{
    static const auto table =
        com::InterfaceTable<IScriptControl>(QStringLiteral("IScriptControl"),
                                            QStringLiteral("Control to host scripting engines"))
            .propget(QStringLiteral("Language"), 1500, &IScriptControl::Language)
            .propput(QStringLiteral("Language"), 1500, &IScriptControl::SetLanguage)
            .propget(QStringLiteral("Timeout"), 1503, &IScriptControl::Timeout)
            .propput(QStringLiteral("Timeout"), 1503, &IScriptControl::SetTimeout)
            .propget(QStringLiteral("AllowUI"), 1504, &IScriptControl::AllowUI)
            .propput(QStringLiteral("AllowUI"), 1504, &IScriptControl::SetAllowUI)
            .propget(QStringLiteral("UseSafeSubset"), 1505, &IScriptControl::UseSafeSubset)
            .propput(QStringLiteral("UseSafeSubset"), 1505, &IScriptControl::SetUseSafeSubset)
            .propget(QStringLiteral("Error"), 1507, &IScriptControl::Error)
            .method(QStringLiteral("AddObject"), 2500, &IScriptControl::AddObject,
                    {"Name", "Object", com::optional(QStringLiteral("AddMembers"), Variant(false))})
            .method(QStringLiteral("Reset"), 2501, &IScriptControl::Reset)
            .method(QStringLiteral("AddCode"), 2000, &IScriptControl::AddCode, {"Code"})
            .method(QStringLiteral("Eval"), 2001, &IScriptControl::Eval, {"Expression"})
            .method(QStringLiteral("ExecuteStatement"), 2002, &IScriptControl::ExecuteStatement, {"Statement"})
            .method(QStringLiteral("Run"), kRunId, &IScriptControl::RunWithArray,
                    {"ProcedureName", com::optional(QStringLiteral("Parameters"))});
    return table;
}

ScriptControl::ScriptControl() : m_error(com::make<ScriptErrorObject>()) {}

ScriptControl::~ScriptControl() = default;

void ScriptControl::SetLanguage(const QString& language)
{
    if (language.compare(QLatin1String("VBScript"), Qt::CaseInsensitive) != 0)
        throw com::Error(vbHResult(errIllegalCall),
                         QStringLiteral("The script language \"%1\" is not supported; use VBScript.").arg(language));
    m_language = QStringLiteral("VBScript");
}

com::ComPtr<IScriptError> ScriptControl::Error()
{
    return m_error;
}

template <class F>
auto ScriptControl::recording(F&& f) -> decltype(f())
{
    m_error->Clear();
    // A timeout ends the run (NoTimeout, -1, and other negative values: none).
    m_engine.setTimeLimit(m_timeout);
    try {
        return f();
    } catch (const ScriptError& e) {
        errorImpl(m_error)->set(e, e.line(), e.column(), e.text());
        throw;
    } catch (const com::Error& e) {
        errorImpl(m_error)->set(e, 0, 0, QString());
        throw;
    }
}

void ScriptControl::AddObject(const QString& name, com::IDispatch* object, bool addMembers)
{
    recording([&] {
        m_engine.addObject(name, object, addMembers);
        return 0;
    });
}

void ScriptControl::AddCode(const QString& code)
{
    recording([&] {
        m_engine.addCode(code);
        return 0;
    });
}

Variant ScriptControl::Eval(const QString& expression)
{
    return recording([&] { return m_engine.eval(expression); });
}

void ScriptControl::ExecuteStatement(const QString& statement)
{
    recording([&] {
        m_engine.execute(statement);
        return 0;
    });
}

Variant ScriptControl::Run(const QString& procedureName, const std::vector<Variant>& parameters)
{
    return recording([&] { return m_engine.run(procedureName, parameters); });
}

Variant ScriptControl::RunWithArray(const QString& procedureName, const Variant& parameters)
{
    std::vector<Variant> args;
    const Variant& p = parameters.deref();
    if (p.isArray() && p.arrayVal()) {
        auto arr = p.arrayVal();
        for (uint32_t k = 0; k < arr->count(); ++k) args.push_back(arr->element(k).deref());
    } else if (!p.isEmpty() && !p.isMissing()) {
        args.push_back(p);
    }
    return Run(procedureName, args);
}

void ScriptControl::Reset()
{
    m_engine.reset();
    m_error->Clear();
}

com::HRESULT ScriptControl::Invoke(com::DISPID dispIdMember, const com::IID& riid, com::LCID lcid, uint16_t wFlags,
                                   com::DISPPARAMS* dp, Variant* pVarResult, com::EXCEPINFO* pExcepInfo,
                                   uint32_t* puArgErr)
{
    if (dispIdMember != kRunId || !(wFlags & com::DISPATCH_METHOD))
        return DispatchObject::Invoke(dispIdMember, riid, lcid, wFlags, dp, pVarResult, pExcepInfo, puArgErr);
    if (!dp || dp->cArgs == 0) return com::DISP_E_BADPARAMCOUNT;
    if (dp->cNamedArgs != 0) return com::DISP_E_NONAMEDARGS;
    // Arguments arrive last first: the procedure's name is the last entry.
    Variant name;
    if (com::FAILED(dp->rgvarg[dp->cArgs - 1].changeType(name, com::VT_BSTR))) {
        if (puArgErr) *puArgErr = dp->cArgs - 1;
        return com::DISP_E_TYPEMISMATCH;
    }
    std::vector<Variant> args;
    for (uint32_t k = dp->cArgs - 1; k-- > 0;) args.push_back(dp->rgvarg[k].deref());
    try {
        Variant r = Run(name.bstrVal(), args);
        if (pVarResult) *pVarResult = r;
        return com::S_OK;
    } catch (...) {
        return reportCaughtException(pExcepInfo);
    }
}

namespace {

const com::ClassEntry kClasses[] = {
    {"{0E59F1D5-1FBE-11D0-8FF2-00A0D10038BC}", "MSScriptControl.ScriptControl", "ScriptControl Object",
     "Apartment", &com::createCounted<ScriptControl>},
};

const char kAnchor = 0;

}  // namespace

com::HRESULT registerScriptControl()
{
    return com::moduleRegisterServer(std::data(kClasses), std::size(kClasses), &kAnchor);
}

}  // namespace script

KX_COM_MODULE(script::kClasses)
