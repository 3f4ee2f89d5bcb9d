/*
 * Carries out the Application's members for versions 9 and 8 from one template, on the AppState
 * shared with the objects it hands out. Calls come in through dispatchTable, and each member runs
 * check or require before it touches the state. The short members then read the state or wrap it
 * in a new object; the longer ones check their arguments and the open file or design first and
 * change it last. Quit, CloseCurrentDatabase and NewAccessProject leave the work to the AppControl
 * callbacks. The macro texts tie SaveAsText and LoadFromText together: what one gave out, the
 * other expects to find in the file.
 */
#include "ApplicationObject.h"

#include "AccessError.h"
#include "CurrentProjectObject.h"
#include "DataAccessPages.h"
#include "DesignObjects.h"
#include "DoCmdObject.h"
#include "DesignStore.h"
#include "MacroText.h"
#include "Modules.h"
#include "SourceControl.h"
#include "com/VbErrors.h"
#include "CommandBarsOf.h"
#include "LibraryDatabase.h"
#include "ReferencesObject.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include "DBEngine.h"
#include "com/LateBound.h"
#include "com/VbErrors.h"

namespace acc {

namespace {

// The options GetOption and SetOption know, with their values at start.
const QMap<QString, com::Variant>& optionDefaults()
{
    // Keys must be in lower case, because GetOption and SetOption lower the caller's name before
    // they look it up. The type of each value counts too: SetOption converts a new setting to it.
    static const QMap<QString, com::Variant> defaults = {
        {u"showwindowsintaskbar"_s, com::Variant(true)},
    };
    return defaults;
}

// The macro texts this instance gave out or stored, of the open file: kept
// for another file are dropped first.
QMap<QString, QString>& macroTextsGiven(AppState& state)
{
    // The files are told apart by address alone. After texts were given of one file, the first
    // call with another open finds a different pointer, empties the map and notes the new file;
    // further calls keep what is there. Both macro members must reach the map through here, or a
    // text of the earlier file could be taken for one of this file.
    if (state.macroTextsOf != state.file.get()) state.macroTextsGiven.clear();
    state.macroTextsOf = state.file.get();
    return state.macroTextsGiven;
}

}  // namespace

template <int Major>
const com::InterfaceTable<_Application>& ApplicationObject<Major>::dispatchTable()
{
    using A = _Application;
    // Each instantiation has its own static table, built at its first use. A row starts with the
    // version its member came in.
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
                 // Quit takes a plain option, not a Variant, so it cannot see that the argument
                 // was left out; the default given here makes a bare Quit save all.
                 t.method(u"Quit"_s, 12, &A::Quit, {com::optional(u"Option"_s, com::Variant::i4(acQuitSaveAll))});
             }},
            {8, [](auto& t) { t.propget(u"Forms"_s, 13, &A::Forms, {com::optional(u"Index"_s)}); }},
            {8, [](auto& t) { t.propget(u"Reports"_s, 14, &A::Reports, {com::optional(u"Index"_s)}); }},
            {8, [](auto& t) { t.propget(u"DoCmd"_s, 15, &A::DoCmd); }},
            {8, [](auto& t) {
                 t.method(u"CreateForm"_s, 16, &A::CreateForm,
                          {com::optional(u"Database"_s), com::optional(u"FormTemplate"_s)});
             }},
            {8, [](auto& t) {
                 t.method(u"CreateReport"_s, 17, &A::CreateReport,
                          {com::optional(u"Database"_s), com::optional(u"ReportTemplate"_s)});
             }},
            {8, [](auto& t) {
                 // Only Section has a default, 0. The other optional arguments carry none, and
                 // createControl tests them for missing.
                 t.method(u"CreateControl"_s, 18, &A::CreateControl,
                          {u"FormName"_s, u"ControlType"_s, com::optional(u"Section"_s, com::Variant::i4(0)),
                           com::optional(u"Parent"_s), com::optional(u"ColumnName"_s), com::optional(u"Left"_s),
                           com::optional(u"Top"_s), com::optional(u"Width"_s), com::optional(u"Height"_s)});
             }},
            {8, [](auto& t) {
                 t.method(u"CreateReportControl"_s, 19, &A::CreateReportControl,
                          {u"ReportName"_s, u"ControlType"_s, com::optional(u"Section"_s, com::Variant::i4(0)),
                           com::optional(u"Parent"_s), com::optional(u"ColumnName"_s), com::optional(u"Left"_s),
                           com::optional(u"Top"_s), com::optional(u"Width"_s), com::optional(u"Height"_s)});
             }},
            {8, [](auto& t) {
                 t.method(u"CreateGroupLevel"_s, 20, &A::CreateGroupLevel,
                          {u"ReportName"_s, u"Expression"_s, u"Header"_s, u"Footer"_s});
             }},
            {8, [](auto& t) { t.propget(u"Modules"_s, 21, &A::Modules, {com::optional(u"Index"_s)}); }},
            {9, [](auto& t) { t.propget(u"VBE"_s, 22, &A::VBE); }},
            {8, [](auto& t) {
                 t.method(u"LoadFromText"_s, 23, &A::LoadFromText, {u"ObjectType"_s, u"ObjectName"_s, u"FileName"_s});
             }},
            {8, [](auto& t) {
                 t.method(u"SaveAsText"_s, 24, &A::SaveAsText, {u"ObjectType"_s, u"ObjectName"_s, u"FileName"_s});
             }},
            {8, [](auto& t) { t.method(u"CloseCurrentDatabase"_s, 25, &A::CloseCurrentDatabase); }},
            {8, [](auto& t) { t.propget(u"CommandBars"_s, 26, &A::CommandBars); }},
            {8, [](auto& t) { t.propget(u"References"_s, 27, &A::References); }},
            {8, [](auto& t) {
                 // Makes 31 parameters, Procedure and Arg1 to Arg30. The count has to match the
                 // thirty arguments that Run gathers in its array.
                 std::vector<com::Param> params{u"Procedure"_s};
                 for (int i = 1; i <= 30; ++i) params.push_back(com::optional(u"Arg%1"_s.arg(i)));
                 t.method(u"Run"_s, 28, &A::Run, params);
             }},
            {8, [](auto& t) { t.method(u"RunCommand"_s, 29, &A::RunCommand, {u"Command"_s}); }},
            {9, [](auto& t) { t.propget(u"DataAccessPages"_s, 60, &A::DataAccessPages, {com::optional(u"Index"_s)}); }},
            {9, [](auto& t) {
                 t.method(u"CreateDataAccessPage"_s, 61, &A::CreateDataAccessPage, {u"FileName"_s, u"CreateNewFile"_s});
             }},
            {9, [](auto& t) {
                 t.method(u"NewAccessProject"_s, 62, &A::NewAccessProject, {u"filepath"_s, com::optional(u"Connect"_s)});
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
    // The state keeps the handle at pointer size, while the interface returns 32 bits: only the
    // low half of a 64-bit value reaches the caller.
    return int32_t(m_state->mainWindow);
}

template <int Major>
QString ApplicationObject<Major>::CurrentUser()
{
    m_state->check();
    return m_state->user;
}

// The engine is made at the first use and kept in the state, so later calls, and CurrentDb, work
// with the same one.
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
        // The workgroup is set before anything can ask the engine for a workspace, since DAO reads
        // SystemDB when it initialises. The engine enters the state only after this succeeds: if
        // it throws, the next call starts again with a new one.
        if (!m_state->workgroup.isEmpty()) com::putProperty(engine.get(), u"SystemDB"_s, m_state->workgroup);
        m_state->dbEngine = engine;
    }
    return m_state->dbEngine;
}

// Opens the file again through the engine's first workspace at each call, so two calls give two
// separately opened databases, not one kept object.
template <int Major>
com::ComPtr<com::IDispatch> ApplicationObject<Major>::CurrentDb()
{
    m_state->check();
    // With no file open, or with a project, the caller gets Nothing and no error.
    if (!m_state->file || m_state->file->format() == jet::Format::Project) return nullptr;
    com::ComPtr<com::IDispatch> engine = DBEngine();
    const com::Variant workspace = com::getProperty(engine.get(), u"Workspaces"_s, com::Variant::i4(0));
    // A password abc gives the connect text ;pwd=abc, and no password gives an empty one.
    const QString connect =
        m_state->databasePassword.isEmpty() ? QString() : u";pwd="_s + m_state->databasePassword;
    // The session's own database: the connection control this instance set
    // on its file refuses others' new connections, never its own.
    const int control = m_state->file->connectionControl();
    // Only a control of 1 is lifted, to 2, and just for the time of the open. Any other value is
    // left as it is.
    if (control == 1) m_state->file->setConnectionControl(2);
    com::Variant db;
    try {
        // The two False arguments open the database shared and for writing.
        db = com::call(workspace.dispatchVal(), u"OpenDatabase"_s, m_state->fullName, com::Variant(false),
                       com::Variant(false), connect);
    } catch (...) {
        // The control has to be put back on this path as well, or a failed open would leave the
        // file accepting connections the instance had shut out.
        if (control == 1) m_state->file->setConnectionControl(1);
        throw;
    }
    if (control == 1) m_state->file->setConnectionControl(1);
    return com::ComPtr<com::IDispatch>(db.dispatchVal());
}

template <int Major>
com::ComPtr<CurrentProject> ApplicationObject<Major>::GetCurrentProject()
{
    // The member is compiled for version 8 too, so require is what raises 438 there if it is
    // called other than through the table.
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
    // The version query is the one action answered; the two further arguments are accepted and
    // ignored.
    if (action != acSysCmdAccessVer) throw missingMember(u"SysCmd"_s);
    return com::Variant(m_state->versionText());
}

template <int Major>
com::Variant ApplicationObject<Major>::GetOption(const QString& name)
{
    m_state->check();
    const QString key = name.toLower();
    if (!optionDefaults().contains(key)) throw com::vbError(5);
    // An option without an entry in the state answers its start value. A name outside the defaults
    // has already raised 5.
    return m_state->options.value(key, optionDefaults().value(key));
}

template <int Major>
void ApplicationObject<Major>::SetOption(const QString& name, const com::Variant& value)
{
    m_state->check();
    const QString key = name.toLower();
    if (!optionDefaults().contains(key)) throw com::vbError(5);
    com::Variant converted;
    // The start value decides the type: a setting for showwindowsintaskbar is converted to
    // Boolean. One that cannot be converted raises 13, and the earlier setting stays.
    if (com::FAILED(value.deref().changeType(converted, optionDefaults().value(key).vt()))) throw com::vbError(13);
    m_state->options[key] = converted;
}

template <int Major>
void ApplicationObject<Major>::Quit(AcQuitOption option)
{
    m_state->check();
    // The caller can pass any number, so the range is checked before the host sees it. This relies
    // on the options being consecutive from acQuitPrompt to acQuitSaveNone.
    if (option < acQuitPrompt || option > acQuitSaveNone) throw com::vbError(5);
    // The state is not marked dead here; ending the instance is the callback's work. Without a
    // callback the call does nothing.
    if (m_control && m_control->quit) m_control->quit(option);
}

namespace {

// A collection, or its item when an index is given (Forms("Name")).
com::ComPtr<com::IDispatch> collectionOrItem(const com::ComPtr<com::IDispatch>& collection, const com::Variant& index)
{
    // The index may arrive by reference, so it is unwrapped before the test and again before it is
    // passed on.
    if (index.deref().isMissing()) return collection;
    // The item is asked of the collection's own Item, so an unknown name or number fails with the
    // error that the collection raises.
    return com::ComPtr<com::IDispatch>(com::getProperty(collection.get(), u"Item"_s, index.deref()).dispatchVal());
}

}  // namespace

template <int Major>
com::ComPtr<com::IDispatch> ApplicationObject<Major>::Forms(const com::Variant& index)
{
    m_state->check();
    // A new collection over the shared state is made at each call. Forms("Orders") makes it, asks
    // it for Orders and returns just that form.
    return collectionOrItem(makeOpenCollection(m_state, u"Form"_s), index);
}

template <int Major>
com::ComPtr<com::IDispatch> ApplicationObject<Major>::Reports(const com::Variant& index)
{
    m_state->check();
    return collectionOrItem(makeOpenCollection(m_state, u"Report"_s), index);
}

template <int Major>
com::ComPtr<com::IDispatch> ApplicationObject<Major>::DoCmd()
{
    m_state->check();
    return makeDoCmd(m_state);
}

template <int Major>
com::ComPtr<com::IDispatch> ApplicationObject<Major>::CreateForm(const com::Variant&, const com::Variant&)
{
    m_state->check();
    // The database and template arguments have no effect. The design is created in the state
    // first, then wrapped for the caller.
    return makeDesignObject(m_state, designer::create(*m_state, u"Form"_s));
}

template <int Major>
com::ComPtr<com::IDispatch> ApplicationObject<Major>::CreateReport(const com::Variant&, const com::Variant&)
{
    m_state->check();
    return makeDesignObject(m_state, designer::create(*m_state, u"Report"_s));
}

// Does the work of CreateControl and CreateReportControl; `kind` chooses the error number and the
// owner whose properties apply. `geometry` must point at four values.
template <int Major>
com::ComPtr<com::IDispatch> ApplicationObject<Major>::createControl(const QString& kind, const QString& objectName,
                                                                    int32_t controlType, int32_t section,
                                                                    const com::Variant& parent,
                                                                    const com::Variant& columnName,
                                                                    const com::Variant* geometry)
{
    m_state->check();
    const auto open = designer::findOpen(*m_state, kind, objectName);
    // An object open in form view is refused with the same error as one that is not open at all:
    // controls are added in design only.
    if (!open || open->formView) throw accessError(kind == u"Report"_s ? 2103 : 2102, objectName);
    open->checkWritable();
    DesignObject& o = open->object;
    if (controlTypeWord(controlType).isEmpty()) throw accessError(2101);
    if (!o.sections.count(section)) throw accessError(2462);
    QString parentName;
    // A parent that is missing, Empty or an empty string means the control has none.
    if (!parent.deref().isMissing() && !parent.deref().isEmpty()) {
        com::Variant p;
        if (com::FAILED(parent.deref().changeType(p, com::VT_BSTR))) throw com::vbError(13);
        parentName = p.bstrVal();
        if (!parentName.isEmpty()) {
            const ControlData* container = o.control(parentName);
            if (!container) throw accessError(2465, parentName);
            // From here on the container's own name is used, not the caller's spelling of it.
            parentName = container->name;
        }
    }
    // Everything is checked on a copy first: a bad value adds no control.
    DesignObject changed = o;
    const size_t index = changed.addControl(controlType, section, parentName);
    // `c` points into the copy's list, so no further control may be added to `changed` while it is
    // in use.
    ControlData& c = changed.controls[index];
    const auto set = [&](const QString& property, const com::Variant& value) {
        // An argument left out keeps whatever addControl gave the new control.
        if (value.deref().isMissing() || value.deref().isEmpty()) return;
        // The property must exist for this version, control type and owner. A column name given
        // for a type without ControlSource therefore raises 2455, and the open design stays as it
        // was.
        const PropertyDef* def = findProperty(u"Control"_s, property, Major, controlType, ownerOf(kind));
        if (!def) throw accessError(2455, property);
        DesignObject::write(c.values, *def, value);
    };
    set(u"ControlSource"_s, columnName);
    // The order must match the arrays that the two callers build: left, top, width, height.
    const char16_t* places[] = {u"Left", u"Top", u"Width", u"Height"};
    for (int i = 0; i < 4; ++i) set(QString::fromUtf16(places[i]), geometry[i]);
    // Taken now because the next line moves `changed` away, and `c` with it.
    const int id = c.id;
    // The one step that alters the open design: everything that can refuse the arguments has run
    // by now.
    o = std::move(changed);
    return makeControlObject(m_state, open, id);
}

template <int Major>
com::ComPtr<com::IDispatch> ApplicationObject<Major>::CreateControl(const QString& formName, int32_t controlType,
                                                                    int32_t section, const com::Variant& parent,
                                                                    const com::Variant& columnName,
                                                                    const com::Variant& left, const com::Variant& top,
                                                                    const com::Variant& width,
                                                                    const com::Variant& height)
{
    // createControl reads these by position, so their order is fixed.
    const com::Variant geometry[] = {left, top, width, height};
    return createControl(u"Form"_s, formName, controlType, section, parent, columnName, geometry);
}

template <int Major>
com::ComPtr<com::IDispatch> ApplicationObject<Major>::CreateReportControl(
    const QString& reportName, int32_t controlType, int32_t section, const com::Variant& parent,
    const com::Variant& columnName, const com::Variant& left, const com::Variant& top, const com::Variant& width,
    const com::Variant& height)
{
    const com::Variant geometry[] = {left, top, width, height};
    return createControl(u"Report"_s, reportName, controlType, section, parent, columnName, geometry);
}

template <int Major>
int32_t ApplicationObject<Major>::CreateGroupLevel(const QString& reportName, const QString& expression, bool header,
                                                   bool footer)
{
    m_state->check();
    const auto open = designer::findOpen(*m_state, u"Report"_s, reportName);
    if (!open) throw accessError(2103, reportName);
    // A report holds ten group levels at most: with nine a tenth is added, with ten the call
    // raises 2101.
    if (open->object.groupLevels.size() >= 10) throw accessError(2101);
    return open->object.addGroupLevel(expression, header, footer);
}

template <int Major>
com::ComPtr<com::IDispatch> ApplicationObject<Major>::Modules(const com::Variant& index)
{
    m_state->check();
    return collectionOrItem(makeModulesCollection(m_state), index);
}

template <int Major>
com::ComPtr<com::IDispatch> ApplicationObject<Major>::VBE()
{
    m_state->require(9, u"VBE"_s);
    return makeVBE(m_state);
}

template <int Major>
void ApplicationObject<Major>::LoadFromText(int32_t objectType, const QString& objectName, const QString& fileName)
{
    m_state->check();
    // Type 5 is a module and handled wholly by modules::loadFromText; type 4, a macro, is handled
    // below. Any other type raises 438.
    if (objectType == 5) {
        modules::loadFromText(*m_state, objectName, fileName);
        return;
    }
    if (objectType != 4) throw missingMember(u"LoadFromText"_s);
    if (!m_state->file) throw accessError(2467);
    if (!jet::JetFile::validName(objectName)) throw accessError(2101);
    sourcecontrol::checkLoadable(*m_state, u"Macro"_s, objectName);
    QFile f(fileName);
    // The isFile test turns away a folder, which raises 53 like a file that is absent or cannot be
    // opened.
    if (!QFileInfo(fileName).isFile() || !f.open(QIODevice::ReadOnly)) throw com::vbError(53);
    // Read and checked whole first; only a text that loads is stored. A
    // macro of that name is replaced: the properties set on it are gone.
    const MacroText macro = MacroText::parse(f.readAll(), Major, fileName);
    QMap<QString, QString>& texts = macroTextsGiven(*m_state);
    const QString key = objectName.toLower();
    const auto given = texts.constFind(key);
    // What gets stored is the parsed macro written out again, not the bytes of the file. The same
    // text is remembered below, so that the next load compares like with like.
    const QString text = QString::fromLatin1(macro.write());
    // The text last given out goes along as the one the file should still hold. If SaveAsText gave
    // out A and another user has stored B since, A no longer matches and the replacement is
    // refused with 3197. A macro this instance never gave out or stored passes no expectation.
    DesignStore(*m_state->file)
        .replace(u"Macro"_s, objectName, text, given == texts.cend() ? std::nullopt : std::optional<QString>(*given));
    // Noted only after the replacement succeeded: a refused load keeps the old text, so trying
    // again is refused as well. The insert also has to follow the last use of `given`, which
    // points into this map.
    texts.insert(key, text);
}

template <int Major>
void ApplicationObject<Major>::SaveAsText(int32_t objectType, const QString& objectName, const QString& fileName)
{
    m_state->check();
    // Only macros (4) are written out here, though LoadFromText takes modules too.
    if (objectType != 4) throw missingMember(u"SaveAsText"_s);
    if (!m_state->file) throw accessError(2467);
    DesignStore designs(*m_state->file);
    const auto stored = designs.find(u"Macro"_s, objectName);
    if (!stored) throw accessError(7874, objectName);
    const QString storedText = designs.load(u"Macro"_s, *stored).value_or(QString());
    const QByteArray text = storedText.toLatin1();
    QSaveFile out(fileName);
    // QSaveFile puts the new content in place only at commit, so a failure at any of the three
    // steps raises 75 and leaves an existing file of that name as it was.
    if (!out.open(QIODevice::WriteOnly) || out.write(text) != text.size() || !out.commit()) throw com::vbError(75);
    // Remembered only once the file is written, under the same lower-case key that LoadFromText
    // looks up.
    macroTextsGiven(*m_state).insert(objectName.toLower(), storedText);
}

template <int Major>
void ApplicationObject<Major>::CloseCurrentDatabase()
{
    m_state->check();
    // Whether a file is open is not tested here; the request goes to the host either way, and
    // without a callback nothing happens.
    if (m_control && m_control->closeDatabase) m_control->closeDatabase();
}

template <int Major>
com::ComPtr<com::IDispatch> ApplicationObject<Major>::CommandBars()
{
    m_state->check();
    // The accessor outlives this call: the bars ask it for the file at each
    // read and change, and it refuses once the instance has ended.
    const com::ComPtr<mso::CommandBars> bars = mso::CommandBarsOf([state = m_state]() -> jet::JetFile* {
        state->check();
        // Null while no file is open. As the file is looked up at each request, the bars follow
        // the instance when it closes one database and opens another.
        return state->file.get();
    });
    return com::ComPtr<com::IDispatch>(static_cast<com::IDispatch*>(bars.get()));
}

template <int Major>
com::ComPtr<com::IDispatch> ApplicationObject<Major>::References()
{
    m_state->check();
    return makeReferences(m_state);
}

template <int Major>
com::Variant ApplicationObject<Major>::Run(const QString& procedure, KX_ACCESS_RUN_ARGUMENTS)
{
    m_state->check();
    // The arguments up to the last one given, each as the caller passed it
    // (a by-reference argument gets back what the procedure leaves in it).
    const com::Variant* given[] = {&arg1, &arg2, &arg3, &arg4, &arg5, &arg6, &arg7, &arg8, &arg9, &arg10, &arg11, &arg12, &arg13, &arg14, &arg15, &arg16, &arg17, &arg18, &arg19, &arg20, &arg21, &arg22, &arg23, &arg24, &arg25, &arg26, &arg27, &arg28, &arg29, &arg30};
    // Only missing arguments at the end are dropped. With the first and third given, the count is
    // 3 and the gap stays as a missing value, so the third keeps its place.
    size_t count = std::size(given);
    while (count > 0 && given[count - 1]->isMissing()) --count;
    std::vector<com::Variant> arguments;
    // The procedure works on these unwrapped copies, not on the caller's variables. Their order
    // must stay that of `given`, because the loop at the end pairs the two by index.
    for (size_t i = 0; i < count; ++i) arguments.push_back(given[i]->deref());
    modules::compile(*m_state);  // code that does not compile runs nothing
    com::Variant result;
    if (!runNativeProcedure(*m_state, this, libraryReferencePaths(*m_state), procedure, arguments, &result))
        throw accessError(2517, procedure);
    // Reached only when the procedure was found and returned normally; after an error the caller's
    // variables keep their values. If a variable holding 5 is passed by reference and the
    // procedure leaves 7, arguments[i] holds 7 and is written back to it.
    for (size_t i = 0; i < count; ++i)
        if (given[i]->isByRef()) {
            com::Variant reference = *given[i];  // a copy still points at the caller's variable
            reference.assign(arguments[i]);
        }
    return result;
}

template <int Major>
void ApplicationObject<Major>::RunCommand(int32_t command)
{
    m_state->check();
    if (command == acCmdFormHdrFtr || command == acCmdReportHdrFtr || command == acCmdPageHdrFtr) {
        // Section 3 stands for the page header and footer pair, 1 for that of the form or report.
        designer::toggleSections(*m_state, command == acCmdPageHdrFtr ? 3 : 1);
        return;
    }
    if (command != acCmdDesignView && command != acCmdSQLView) throw missingMember(u"RunCommand"_s);
    // The active window is the one opened last.
    auto& windows = m_state->dataWindows;
    // Only the last window counts: with a table opened after a query the call raises 2046, even
    // though the query is still open.
    if (windows.empty() || windows.back().type != 1) throw accessError(2046, u"RunCommand"_s);
    // The numbers are those of DataWindow::view, 1 for design and 2 for SQL.
    windows.back().view = command == acCmdDesignView ? 1 : 2;
}

template <int Major>
com::ComPtr<com::IDispatch> ApplicationObject<Major>::DataAccessPages(const com::Variant& index)
{
    m_state->require(9, u"DataAccessPages"_s);
    return collectionOrItem(pages::makeOpenPages(m_state), index);
}

template <int Major>
com::ComPtr<com::IDispatch> ApplicationObject<Major>::CreateDataAccessPage(const QString& fileName, bool createNewFile)
{
    m_state->require(9, u"CreateDataAccessPage"_s);
    // The page is created among the open ones first; the object returned only wraps it.
    return pages::makePageObject(m_state, pages::create(*m_state, fileName, createNewFile));
}

template <int Major>
void ApplicationObject<Major>::NewAccessProject(const QString& filepath, const com::Variant& connect)
{
    m_state->require(9, u"NewAccessProject"_s);
    // An open file is refused before the arguments are looked at; the project never replaces it
    // silently.
    if (m_state->file) throw accessError(7867);
    QString text;
    // Without a connect argument the host gets an empty text. The conversion comes before the path
    // test, so a call wrong in both raises 13, not 5.
    if (!connect.deref().isMissing()) {
        com::Variant v;
        if (com::FAILED(connect.deref().changeType(v, com::VT_BSTR))) throw com::vbError(13);
        text = v.bstrVal();
    }
    if (filepath.isEmpty()) throw com::vbError(5);
    if (m_control && m_control->newProject) m_control->newProject(filepath, text);
}

// The member bodies are compiled here alone, and the header declares both instantiations extern. A
// further version would need a line here, one in the header and a branch in makeApplication.
template class ApplicationObject<9>;
template class ApplicationObject<8>;

com::ComPtr<com::IDispatch> makeApplication(const std::shared_ptr<AppState>& state,
                                            const std::shared_ptr<AppControl>& control)
{
    // This choice keeps the template's Major equal to the state's: the table and the engine go by
    // the first, require and versionText by the second. Any major other than 9 gets the version 8
    // object. Making the object also enters it in the state as its application.
    if (state->major == 9)
        return com::ComPtr<com::IDispatch>(
            static_cast<com::IDispatch*>(com::make<ApplicationObject<9>>(state, control).get()));
    return com::ComPtr<com::IDispatch>(
        static_cast<com::IDispatch*>(com::make<ApplicationObject<8>>(state, control).get()));
}

}  // namespace acc
