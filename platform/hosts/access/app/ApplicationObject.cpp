#include "ApplicationObject.h"

#include "CurrentProjectObject.h"
#include "DBEngine.h"
#include "com/LateBound.h"
#include "com/VbErrors.h"

namespace acc {

namespace {

// The options GetOption and SetOption know, with their values at start.
const QMap<QString, com::Variant>& optionDefaults()
{
    static const QMap<QString, com::Variant> defaults = {
        {u"showwindowsintaskbar"_s, com::Variant(true)},
    };
    return defaults;
}

}  // namespace

template <int Major>
const com::InterfaceTable<_Application>& ApplicationObject<Major>::dispatchTable()
{
    using A = _Application;
    static const auto t = versionedTable<A>(
        u"_Application"_s, Major,
        {
            {8, [](auto& t) { t.propget(u"Name"_s, 1, &A::Name); }},
            {8, [](auto& t) { t.propget(u"Version"_s, 2, &A::Version); }},
            {8, [](auto& t) { t.propget(u"hWndAccessApp"_s, 3, &A::hWndAccessApp); }},
            {8, [](auto& t) { t.method(u"CurrentUser"_s, 4, &A::CurrentUser); }},
            {8, [](auto& t) { t.propget(u"DBEngine"_s, 5, &A::DBEngine); }},
            {8, [](auto& t) { t.method(u"CurrentDb"_s, 6, &A::CurrentDb); }},
            {9, [](auto& t) { t.propget(u"CurrentProject"_s, 7, &A::GetCurrentProject); }},
            {9, [](auto& t) { t.propget(u"ProductCode"_s, 8, &A::ProductCode); }},
            {8, [](auto& t) {
                 t.method(u"SysCmd"_s, 9, &A::SysCmd,
                          {u"Action"_s, com::optional(u"Argument2"_s), com::optional(u"Argument3"_s)});
             }},
            {8, [](auto& t) { t.method(u"GetOption"_s, 10, &A::GetOption, {u"OptionName"_s}); }},
            {8, [](auto& t) { t.method(u"SetOption"_s, 11, &A::SetOption, {u"OptionName"_s, u"Setting"_s}); }},
            {8, [](auto& t) {
                 t.method(u"Quit"_s, 12, &A::Quit, {com::optional(u"Option"_s, com::Variant::i4(acQuitSaveAll))});
             }},
        });
    return t;
}

template <int Major>
QString ApplicationObject<Major>::Name()
{
    m_state->check();
    return u"Microsoft Access"_s;
}

template <int Major>
QString ApplicationObject<Major>::Version()
{
    m_state->check();
    return m_state->versionText();
}

template <int Major>
int32_t ApplicationObject<Major>::hWndAccessApp()
{
    m_state->check();
    return int32_t(m_state->mainWindow);
}

template <int Major>
QString ApplicationObject<Major>::CurrentUser()
{
    m_state->check();
    return m_state->user;
}

template <int Major>
com::ComPtr<com::IDispatch> ApplicationObject<Major>::DBEngine()
{
    m_state->check();
    if (!m_state->dbEngine) {
        com::ComPtr<com::IDispatch> engine;
        if (Major == 9)
            engine = com::ComPtr<com::IDispatch>(static_cast<com::IDispatch*>(com::make<dao::DBEngine36>().get()));
        else
            engine = com::ComPtr<com::IDispatch>(static_cast<com::IDispatch*>(com::make<dao::DBEngine35>().get()));
        if (!m_state->workgroup.isEmpty()) com::putProperty(engine.get(), u"SystemDB"_s, m_state->workgroup);
        m_state->dbEngine = engine;
    }
    return m_state->dbEngine;
}

template <int Major>
com::ComPtr<com::IDispatch> ApplicationObject<Major>::CurrentDb()
{
    m_state->check();
    if (!m_state->file || m_state->file->format() == jet::Format::Project) return nullptr;
    com::ComPtr<com::IDispatch> engine = DBEngine();
    const com::Variant workspace = com::getProperty(engine.get(), u"Workspaces"_s, com::Variant::i4(0));
    const QString connect =
        m_state->databasePassword.isEmpty() ? QString() : u";pwd="_s + m_state->databasePassword;
    const com::Variant db = com::call(workspace.dispatchVal(), u"OpenDatabase"_s, m_state->fullName,
                                            com::Variant(false), com::Variant(false), connect);
    return com::ComPtr<com::IDispatch>(db.dispatchVal());
}

template <int Major>
com::ComPtr<CurrentProject> ApplicationObject<Major>::GetCurrentProject()
{
    m_state->require(9, u"CurrentProject"_s);
    return com::make<CurrentProjectObject>(m_state);
}

template <int Major>
QString ApplicationObject<Major>::ProductCode()
{
    m_state->require(9, u"ProductCode"_s);
    // The stand-in installation's own product code.
    return u"{4AFFC9A1-0009-4000-8000-00AA003F0F07}"_s;
}

template <int Major>
com::Variant ApplicationObject<Major>::SysCmd(int32_t action, const com::Variant&, const com::Variant&)
{
    m_state->check();
    if (action != acSysCmdAccessVer) throw missingMember(u"SysCmd"_s);
    return com::Variant(m_state->versionText());
}

template <int Major>
com::Variant ApplicationObject<Major>::GetOption(const QString& name)
{
    m_state->check();
    const QString key = name.toLower();
    if (!optionDefaults().contains(key)) throw com::vbError(5);
    return m_state->options.value(key, optionDefaults().value(key));
}

template <int Major>
void ApplicationObject<Major>::SetOption(const QString& name, const com::Variant& value)
{
    m_state->check();
    const QString key = name.toLower();
    if (!optionDefaults().contains(key)) throw com::vbError(5);
    com::Variant converted;
    if (com::FAILED(value.deref().changeType(converted, optionDefaults().value(key).vt()))) throw com::vbError(13);
    m_state->options[key] = converted;
}

template <int Major>
void ApplicationObject<Major>::Quit(AcQuitOption option)
{
    m_state->check();
    if (option < acQuitPrompt || option > acQuitSaveNone) throw com::vbError(5);
    if (m_control && m_control->quit) m_control->quit(option);
}

template class ApplicationObject<9>;
template class ApplicationObject<8>;

com::ComPtr<com::IDispatch> makeApplication(const std::shared_ptr<AppState>& state,
                                            const std::shared_ptr<AppControl>& control)
{
    if (state->major == 9)
        return com::ComPtr<com::IDispatch>(
            static_cast<com::IDispatch*>(com::make<ApplicationObject<9>>(state, control).get()));
    return com::ComPtr<com::IDispatch>(
        static_cast<com::IDispatch*>(com::make<ApplicationObject<8>>(state, control).get()));
}

}  // namespace acc
