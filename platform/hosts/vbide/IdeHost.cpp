#include "IdeHost.h"

#include "os/Ansi.h"
#include "os/ProfileString.h"
#include "ui/MessageBox.h"
#include "ui/Window.h"

#include "com/ClassFactory.h"
#include "com/LateBound.h"
#include "com/VbErrors.h"

#include <QFile>
#include <QFileInfo>
#include <mutex>
#include <set>

using namespace Qt::StringLiterals;

namespace vbide {

namespace {

com::Variant emptyCustom()
{
    return com::Variant::array(com::SafeArray::vector(com::VT_VARIANT, 0, 0));
}

}  // namespace

namespace {

// What the instance holds: released when it ends, however it ends, even
// while others still hold the IDE.
struct InstanceHold {
    std::shared_ptr<IdeHost> host;
    ~InstanceHold()
    {
        if (host) host->end();
    }
};

}  // namespace

IdeHost::~IdeHost() { end(); }

void IdeHost::end()
{
    // Its objects go dead; nothing more is fired or called.
    if (!m_state) return;
    m_state->alive = false;
    m_state->projectEvents->clear();
    m_addIns.clear();
    m_instance = nullptr;
}

std::shared_ptr<IdeHost> IdeHost::of(os::DWORD pid)
{
    const auto instance = os::findHostInstance(pid);
    const auto hold = instance ? instance->stateAs<InstanceHold>() : nullptr;
    return hold ? hold->host : nullptr;
}

os::DWORD IdeHost::start(os::HostInstance* instance, int major)
{
    if (instance->arguments().size() > 2) return os::ERROR_INVALID_PARAMETER;
    auto host = std::make_shared<IdeHost>();
    host->m_instance = instance;
    host->m_state = std::make_shared<IdeState>();
    host->m_state->major = major;
    host->m_state->pid = instance->processId();
    host->m_state->projectEvents = com::make<com::ConnectionPoint>(_dispVBProjectsEvents::iid());
    host->m_state->projectEventsSource = makeProjectEventsSource(host->m_state);
    auto hold = std::make_shared<InstanceHold>();
    hold->host = host;
    instance->setState(hold);

    ui::WindowDescription main;
    main.className = u"KxVBIDEMain"_s;
    main.text = major == 5 ? u"Visual Basic 5 [design]"_s : u"Visual Basic 6 [design]"_s;
    main.style = ui::WS_CAPTION | ui::WS_SYSMENU | ui::WS_VISIBLE | ui::WS_MINIMIZEBOX | ui::WS_MAXIMIZEBOX;
    main.processId = instance->processId();
    main.handler = [instance](ui::HWND, ui::UINT msg, ui::WPARAM, ui::LPARAM) {
        if (msg == ui::WM_CLOSE) instance->exit(0);
    };
    host->m_state->mainWindow = ui::createWindow(main);
    if (instance->showState() == ui::SW_SHOWMINIMIZED) ui::ShowWindow(host->m_state->mainWindow, ui::SW_SHOWMINIMIZED);

    IdeHost* h = host.get();  // lives as long as the instance
    instance->post(0, [h] { h->startUp(); });
    return os::ERROR_SUCCESS;
}

namespace {

// Whether (file, text) is said for the first time in this process: an IDE
// started again and again on a project that cannot load says it once.
bool firstTimeThisRun(const QString& file, const QString& text)
{
    static std::mutex lock;
    static std::set<std::pair<QString, QString>> said;
    const std::lock_guard hold(lock);
    return said.emplace(file, text).second;
}

}  // namespace

bool IdeHost::running() const { return m_instance && m_instance->isRunning(); }

void IdeHost::startUp()
{
    // An add-in may end the instance; the IDE stays alive to the end of this call.
    const auto self = shared_from_this();
    os::HostInstanceScope scope(m_instance->processId());
    connectAddIns();
    if (!running()) return;
    if (m_instance->arguments().size() == 2) {
        QString given = m_instance->arguments()[1];
        const QString path = QFileInfo(given).absoluteFilePath();
        try {
            for (const auto& [file, fileName] : Project::projectFiles(path)) {
                auto project = Project::load(file, QFileInfo(given).isAbsolute() && file == path ? given : fileName);
                project->loadedWith = &m_state->projects;
                m_state->projects.push_back(std::move(project));
            }
        } catch (const LoadError& e) {
            m_state->projects.clear();
            if (firstTimeThisRun(e.file, e.text())) ui::MsgBox(e.text(), ui::vbOKOnly | ui::vbCritical);
            m_instance->exit(os::DWORD(e.exitCode), e.text());
            return;
        }
        // A designer that could not be read: said once per file and run.
        for (const auto& p : m_state->projects)
            for (const auto& c : p->components)
                if (!c->loadError.isEmpty() && firstTimeThisRun(c->path, c->loadError))
                    ui::MsgBox(c->loadError, ui::vbOKOnly | ui::vbExclamation);
        for (const auto& p : m_state->projects) {
            fireProjectEvent(DISPID_ItemAdded, p.get());
            if (!running()) return;
        }
    }
    for (const auto& [progId, addIn] : std::vector(m_addIns)) {
        call(addIn.get(), "OnStartupComplete", {emptyCustom()});
        if (!running()) return;
    }
}

void IdeHost::connectAddIns()
{
    const QString ini = os::profilePath(u"vbaddin.ini"_s);
    QStringList progIds;
    // The section's keys in file order.
    QFile f(ini);
    if (f.open(QIODevice::ReadOnly)) {
        bool inSection = false;
        for (QString line : os::ansiToUnicode(f.readAll()).split(u'\n')) {
            line = line.trimmed();
            if (line.startsWith(u'[')) {
                inSection = line.compare(u"[Add-Ins32]"_s, Qt::CaseInsensitive) == 0;
                continue;
            }
            const qsizetype eq = line.indexOf(u'=');
            if (!inSection || eq <= 0) continue;
            const QString key = line.left(eq).trimmed();
            const QString value = os::GetPrivateProfileString(u"Add-Ins32"_s, key, {}, u"vbaddin.ini"_s);
            if ((value == u"1"_s || value == u"3"_s) && !progIds.contains(key, Qt::CaseInsensitive)) progIds << key;
        }
    }
    const com::ComPtr<VBE> vbe = makeVBE(m_state);
    for (const QString& progId : progIds) {
        com::ComPtr<com::IDispatch> addIn;
        try {
            addIn = com::createObject(progId);
        } catch (const com::Error&) {
            continue;  // an add-in that cannot be created is left out, as the IDE does
        }
        if (!addIn) continue;
        m_addIns.emplace_back(progId, addIn);
        call(addIn.get(), "OnConnection",
             {com::Variant(com::ComPtr<com::IDispatch>(vbe.get())), com::Variant::i4(vbext_cm_Startup),
              com::Variant(com::ComPtr<com::IDispatch>(makeAddIn(progId).get())), emptyCustom()});
        if (!running()) return;
    }
    for (const auto& [progId, addIn] : std::vector(m_addIns)) call(addIn.get(), "OnAddInsUpdate", {emptyCustom()});
}

void IdeHost::call(com::IDispatch* addIn, const char* name, std::vector<com::Variant> args)
{
    if (!m_instance) return;
    os::HostInstanceScope scope(m_instance->processId());
    try {
        com::ComPtr<IDTExtensibility> typed;
        addIn->QueryInterface(IDTExtensibility::iid(), typed.putVoid());
        const QString member = QString::fromLatin1(name);
        if (typed) {
            com::Variant& custom = args.back();
            if (member == u"OnConnection"_s)
                typed->OnConnection(args[0].dispatchVal(), vbext_ConnectMode(args[1].i4Val()), args[2].dispatchVal(), custom);
            else if (member == u"OnDisconnection"_s)
                typed->OnDisconnection(vbext_DisconnectMode(args[0].i4Val()), custom);
            else if (member == u"OnStartupComplete"_s)
                typed->OnStartupComplete(custom);
            else
                typed->OnAddInsUpdate(custom);
            return;
        }
        com::invoke(addIn, member, com::DISPATCH_METHOD, std::move(args));
    } catch (const com::Error&) {
        // An add-in's failure is its own; the IDE goes on.
    }
}

void IdeHost::fireProjectEvent(com::DISPID id, Project* project)
{
    if (!m_instance) return;
    os::HostInstanceScope scope(m_instance->processId());
    const com::ComPtr<VBProject> p = makeVBProject(m_state, project);
    m_state->projectEvents->fire(id, {com::Variant(com::ComPtr<com::IDispatch>(p.get()))});
}

void IdeHost::closeProject(size_t index)
{
    if (index >= m_state->projects.size()) return;
    fireProjectEvent(DISPID_ItemRemoved, m_state->projects[index].get());
    m_state->projects[index]->removed = true;
    m_state->closed.push_back(std::move(m_state->projects[index]));
    m_state->projects.erase(m_state->projects.begin() + qsizetype(index));
}

void IdeHost::disconnectAddIns()
{
    const auto addIns = std::exchange(m_addIns, {});
    for (const auto& [progId, addIn] : addIns)
        call(addIn.get(), "OnDisconnection", {com::Variant::i4(vbext_dm_UserClosed), emptyCustom()});
}

void IdeHost::saveProjectAs(size_t index, const QString& path)
{
    if (index >= m_state->projects.size()) return;
    m_state->projects[index]->fileName = path;
}

bool IdeHost::connectAddIn(const QString& progId)
{
    com::ComPtr<com::IDispatch> addIn;
    try {
        os::HostInstanceScope scope(m_instance ? m_instance->processId() : 0);
        addIn = com::createObject(progId);
    } catch (const com::Error&) {
        return false;
    }
    if (!addIn) return false;
    m_addIns.emplace_back(progId, addIn);
    const com::ComPtr<VBE> vbe = makeVBE(m_state);
    call(addIn.get(), "OnConnection",
         {com::Variant(com::ComPtr<com::IDispatch>(vbe.get())), com::Variant::i4(vbext_cm_AfterStartup),
          com::Variant(com::ComPtr<com::IDispatch>(makeAddIn(progId).get())), emptyCustom()});
    call(addIn.get(), "OnAddInsUpdate", {emptyCustom()});
    return true;
}

void IdeHost::addUnsavedProject(const QString& name)
{
    auto project = std::make_unique<Project>();
    project->name = name;
    project->loadedWith = &m_state->projects;
    m_state->projects.push_back(std::move(project));
    fireProjectEvent(DISPID_ItemAdded, m_state->projects.back().get());
}

Component* IdeHost::addUnsavedComponent(size_t index, const QString& kind, const QByteArray& text)
{
    m_state->check();
    if (index >= m_state->projects.size()) throw com::vbError(9);
    Project* project = m_state->projects[index].get();
    auto source = SourceFile::parse(QString(), text, kind);
    if (project->find(source.name())) throw com::vbError(380);
    auto c = std::make_unique<Component>();
    static const std::pair<const char16_t*, ComponentType> kinds[] = {
        {u"bas", vbext_ct_StdModule}, {u"cls", vbext_ct_ClassModule}, {u"frm", vbext_ct_VBForm},
        {u"ctl", vbext_ct_UserControl}, {u"pag", vbext_ct_PropPage}, {u"dob", vbext_ct_DocObject},
        {u"dsr", vbext_ct_ActiveXDesigner}};
    c->type = vbext_ct_StdModule;
    for (const auto& [k, type] : kinds)
        if (kind.compare(QStringView(k), Qt::CaseInsensitive) == 0) c->type = type;
    if (c->type == vbext_ct_VBForm && source.root() && source.root()->type.compare(u"VB.MDIForm"_s, Qt::CaseInsensitive) == 0)
        c->type = vbext_ct_VBMDIForm;
    c->project = project;
    c->source = std::move(source);
    c->loadedSource = std::make_shared<const SourceFile>(*c->source);
    project->components.push_back(std::move(c));
    return project->components.back().get();
}

void IdeHost::editComponent(size_t index, const QString& name, int line, const QString& text)
{
    m_state->check();
    if (index >= m_state->projects.size()) throw com::vbError(9);
    Component* c = m_state->projects[index]->find(name);
    if (!c || !c->source) throw com::vbError(9);
    c->source->insertCodeLines(line, text);
}

}  // namespace vbide
