#include "AppHost.h"

#include "AccessError.h"
#include "AccessProjectFile.h"
#include "BoundaryProxy.h"
#include "DataAccessPages.h"
#include "RelationshipsWindow.h"
#include "CurrentProjectObject.h"
#include "DBEngine.h"
#include "DesignStore.h"
#include "Designer.h"
#include "Modules.h"
#include "JetError.h"
#include "PasswordPopup.h"
#include "Popups.h"
#include "StartArguments.h"
#include "Workgroup.h"

#include "com/ClassFactory.h"
#include "com/LateBound.h"
#include "com/RunningObjectTable.h"
#include "registry/Registry.h"
#include "ui/Keyboard.h"
#include "ui/MessageBox.h"
#include "ui/Window.h"

#include <QDir>
#include <QFileInfo>

namespace acc {

namespace {

com::Variant emptyCustom() { return com::Variant::array(com::SafeArray::vector(com::VT_VARIANT, 0, 0)); }

// What the instance holds: released when it ends, however it ends.
struct InstanceHold {
    std::shared_ptr<AppHost> host;
    ~InstanceHold()
    {
        if (host) host->end();
    }
};

const QString kAddInsKey = u"Software\\Microsoft\\Office\\Access\\Addins"_s;

jet::Engine engineOf(int major) { return major == 9 ? jet::Engine::Dao36 : jet::Engine::Dao35; }

}  // namespace

AppHost::~AppHost() { end(); }

void AppHost::end()
{
    if (!m_state || !m_state->alive) return;
    m_state->alive = false;
    m_state->file.reset();
    m_state->dbEngine = nullptr;
    m_addIns.clear();
    m_instance = nullptr;
}

std::shared_ptr<AppHost> AppHost::of(os::DWORD pid)
{
    const auto instance = os::findHostInstance(pid);
    const auto hold = instance ? instance->stateAs<InstanceHold>() : nullptr;
    return hold ? hold->host : nullptr;
}

com::ComPtr<com::IDispatch> AppHost::outsideApplication() const
{
    return crossBoundary(m_state, m_application.get());
}

os::DWORD AppHost::start(os::HostInstance* instance, int major)
{
    auto host = std::make_shared<AppHost>();
    host->m_instance = instance;
    host->m_state = std::make_shared<AppState>();
    host->m_state->major = major;
    host->m_state->pid = instance->processId();
    host->m_control = std::make_shared<AppControl>();
    AppHost* h = host.get();  // lives as long as the instance
    host->m_control->quit = [h](AcQuitOption option) { h->quit(option); };
    host->m_control->closeDatabase = [h] { h->closeDatabase(); };
    host->m_control->newProject = [h](const QString& path, const QString& connect) { h->newProject(path, connect); };
    host->m_application = makeApplication(host->m_state, host->m_control);
    auto hold = std::make_shared<InstanceHold>();
    hold->host = host;
    instance->setState(hold);

    ui::WindowDescription main;
    main.className = u"OMain"_s;
    main.text = u"Microsoft Access"_s;
    main.style = ui::WS_CAPTION | ui::WS_SYSMENU | ui::WS_VISIBLE | ui::WS_MINIMIZEBOX | ui::WS_MAXIMIZEBOX;
    main.processId = instance->processId();
    main.handler = [h](ui::HWND, ui::UINT msg, ui::WPARAM, ui::LPARAM) {
        if (msg == ui::WM_CLOSE && h->running()) h->quit(acQuitSaveAll);
    };
    auto& s = *host->m_state;
    s.mainWindow = ui::createWindow(main);
    const auto client = [](uintptr_t parent) {
        ui::WindowDescription d;
        d.className = u"MDIClient"_s;
        d.style = ui::WS_CHILD | ui::WS_VISIBLE;
        d.parent = ui::HWND(parent);
        return ui::createWindow(d);
    };
    s.mdiClient = client(s.mainWindow);
    if (major == 9) {
        ui::WindowDescription vbe;
        vbe.className = u"wndclass_desked_gsk"_s;
        vbe.text = u"Microsoft Visual Basic"_s;
        vbe.style = ui::WS_CAPTION | ui::WS_SYSMENU | ui::WS_MINIMIZEBOX | ui::WS_MAXIMIZEBOX;
        vbe.processId = instance->processId();
        s.vbeWindow = ui::createWindow(vbe);
        s.vbeClient = client(s.vbeWindow);
    }
    if (instance->showState() == ui::SW_SHOWMINIMIZED) ui::ShowWindow(s.mainWindow, ui::SW_SHOWMINIMIZED);

    const auto request = parseStartArguments(instance->arguments());
    if (!request) {
        instance->post(0, [h] { h->fail(refusedCommandLineText(), 2); });
        return os::ERROR_SUCCESS;
    }
    s.request = *request;
    // The key a starter holds is read as the program starts.
    h->m_shiftHeld = (ui::GetAsyncKeyState(ui::VK_SHIFT) & 0x8000) != 0;
    instance->post(0, [h] { h->startUp(); });
    return os::ERROR_SUCCESS;
}

bool AppHost::running() const { return m_instance && m_instance->isRunning(); }

void AppHost::fail(const QString& text, os::DWORD code)
{
    if (!running()) return;
    os::HostInstance* instance = m_instance;
    messagePopup(*m_state, text, ui::vbOKOnly | ui::vbCritical);
    instance->exit(code);
}

void AppHost::startUp()
{
    const auto self = shared_from_this();  // an add-in may end the instance
    os::HostInstanceScope scope(m_instance->processId());
    if (m_state->major == 9) connectAddIns();
    if (!running()) return;
    logOn();
}

void AppHost::connectAddIns()
{
    QStringList progIds;
    for (const QString& root : {u"HKEY_CURRENT_USER\\"_s, u"HKEY_LOCAL_MACHINE\\"_s}) {
        for (const QString& progId : reg::subKeys(root + kAddInsKey)) {
            reg::DWORD behavior = 0;
            if (!reg::readDword(root + kAddInsKey + u'\\' + progId, u"LoadBehavior"_s, &behavior)) continue;
            if ((behavior & 2) && !progIds.contains(progId, Qt::CaseInsensitive)) progIds << progId;
        }
    }
    for (const QString& progId : progIds) {
        com::ComPtr<com::IDispatch> addIn;
        try {
            addIn = com::createObject(progId);  // only registered classes load
        } catch (const com::Error&) {
            continue;
        }
        if (!addIn) continue;
        m_addIns.emplace_back(progId, addIn);
        const com::ComPtr<com::IDispatch> inst(static_cast<com::IDispatch*>(com::make<AddInObject>(progId).get()));
        call(addIn.get(), u"OnConnection"_s,
             {com::Variant(outsideApplication()), com::Variant::i4(ext_cm_Startup),
              com::Variant(crossBoundary(m_state, inst.get())), emptyCustom()});
        if (!running()) return;
    }
}

bool AppHost::tryLogOn(const QString& user, const QString& password)
{
    const QString name = user.isEmpty() ? u"Admin"_s : user;
    if (m_state->workgroup.isEmpty() || !QFileInfo(m_state->workgroup).isFile()) {
        if (name.compare(u"Admin"_s, Qt::CaseInsensitive) != 0 || !password.isEmpty()) return false;
        m_state->user = u"Admin"_s;
        return true;
    }
    try {
        m_state->user = jet::Workgroup::open(m_state->workgroup)->login(name, password);
        return true;
    } catch (const jet::JetError&) {
        return false;
    }
}

void AppHost::logOn()
{
    const StartRequest& r = m_state->request;
    if (!r.workgroup.isEmpty()) {
        m_state->workgroup = QDir(m_instance->currentDirectory()).absoluteFilePath(r.workgroup);
        if (!QFileInfo(m_state->workgroup).isFile()) {
            fail(jet::JetError(3028).text(), 1);
            return;
        }
    } else {
        reg::readString(dao::DBEngine::enginesKey(engineOf(m_state->major)), u"SystemDB"_s, &m_state->workgroup);
    }
    if (tryLogOn(r.user, r.password)) {
        openFile();
        return;
    }
    AppHost* h = this;
    showPasswordPopup(
        m_state->pid, m_state->mainWindow, true, r.user.isEmpty() ? u"Admin"_s : r.user,
        [h](const PopupFields& typed) {
            if (!h->running()) return;
            os::HostInstanceScope scope(h->m_state->pid);
            if (h->tryLogOn(typed.name, typed.password))
                h->openFile();
            else
                h->m_instance->exit(1);
        },
        [h] {
            if (h->running()) h->m_instance->exit(1);
        });
}

void AppHost::openFile()
{
    if (m_state->request.path.isEmpty()) {
        finishStart();
        return;
    }
    m_state->fullName = QDir::cleanPath(QDir(m_instance->currentDirectory()).absoluteFilePath(m_state->request.path));
    try {
        // A protected file asks for its password; the rest opens at once.
        openWith({});
    } catch (const jet::JetError& e) {
        if (e.number() != 3031) {
            fail(e.text(), 2);
            return;
        }
        AppHost* h = this;
        showPasswordPopup(
            m_state->pid, m_state->mainWindow, false, {},
            [h](const PopupFields& typed) {
                if (!h->running()) return;
                os::HostInstanceScope scope(h->m_state->pid);
                try {
                    h->openWith(typed.password);
                } catch (const jet::JetError& e) {
                    if (e.number() == 3031)
                        h->m_instance->exit(1);
                    else
                        h->fail(e.text(), 2);
                }
            },
            [h] {
                if (h->running()) h->m_instance->exit(1);
            });
    }
}

void AppHost::openWith(const QString& password)
{
    const QString& path = m_state->fullName;
    std::unique_ptr<jet::JetFile> file;
    const jet::Format format = jet::JetFile::probe(path);
    if (format == jet::Format::Project) {
        if (m_state->major != 9) throw jet::JetError(3343, path);
        file = jet::JetFile::openAs(path, jet::Format::Project, false);
    } else {
        jet::OpenOptions options;
        options.password = password;
        options.user = m_state->user;
        options.exclusive = m_state->request.exclusive;
        file = jet::JetFile::open(path, engineOf(m_state->major), options);
    }
    m_state->databasePassword = password;
    file->setUser(m_state->user);
    m_state->file = std::move(file);
    jet::JetFile& f = *m_state->file;

    QMap<QString, QVariant> props;
    if (format != jet::Format::Project) {
        const qint64 db = f.objectId(u"MSysDb"_s);
        for (const jet::Property& p : f.properties(db, {})) props.insert(p.name.toLower(), p.value);
        if (!props.contains(u"accessversion"_s) && !f.readOnly()) {
            const QString version = m_state->major == 9 ? u"08.50"_s : u"07.53"_s;
            f.appendProperty(db, {}, {u"AccessVersion"_s, 10, version});
        }
    }
    // Startup: bypassed by Shift unless AllowBypassKey is False, or by /nostartup.
    const QVariant bypass = props.value(u"allowbypasskey"_s);
    const bool bypassAllowed = !bypass.isValid() || bypass.toInt() != 0;
    if (!m_state->request.noStartup && !(m_shiftHeld && bypassAllowed)) {
        // The startup form opens in form view; one the file lacks, or cannot
        // read, opens nothing and the start goes on.
        const QString startupForm = props.value(u"startupform"_s).toString();
        if (!startupForm.isEmpty() && format != jet::Format::Project && DesignStore(f).find(u"Form"_s, startupForm)) {
            try {
                m_state->startupFormShown = designer::open(*m_state, u"Form"_s, startupForm, true)->object.name();
            } catch (const com::Error&) {
            }
        }
        if (format != jet::Format::Project)
            for (const jet::DocumentInfo& d : f.documents(u"Scripts"_s))
                if (d.name.compare(u"AutoExec"_s, Qt::CaseInsensitive) == 0) m_state->autoExecFound = true;
    }
    finishStart();
}

void AppHost::finishStart()
{
    for (const auto& [progId, addIn] : std::vector(m_addIns)) {
        call(addIn.get(), u"OnStartupComplete"_s, {emptyCustom()});
        if (!running()) return;
    }
    registerFile();
    m_started = true;
}

void AppHost::registerFile()
{
    if (m_state->fullName.isEmpty()) return;
    os::HostInstanceScope scope(m_state->pid);
    com::ComPtr<com::IRunningObjectTable> rot;
    com::ComPtr<com::IMoniker> name;
    uint32_t number = 0;
    if (com::SUCCEEDED(com::GetRunningObjectTable(0, rot.put()))
        && com::SUCCEEDED(com::CreateFileMoniker(QDir::toNativeSeparators(m_state->fullName), name.put())))
        rot->Register(0, outsideApplication().get(), name.get(), &number);
    m_entry = number;
}

void AppHost::newProject(const QString& path, const QString& connect)
{
    if (m_state->file) throw accessError(7867);
    const QString full = QDir::cleanPath(QDir(m_instance->currentDirectory()).absoluteFilePath(path));
    m_state->file = project::create(full, connect, m_state->user);
    m_state->fullName = full;
    m_state->databasePassword.clear();
    m_state->projectConnectionControl = 2;
    registerFile();
}

void AppHost::quit(AcQuitOption option)
{
    if (!running()) return;
    const auto self = shared_from_this();
    // The open objects first: saved, dropped or asked about; a failure or a
    // cancelled question leaves Access running.
    closeObjects(option == acQuitSaveAll ? 1 : option == acQuitSaveNone ? 2 : 0);
    os::HostInstance* instance = m_instance;
    const auto addIns = std::exchange(m_addIns, {});
    for (const auto& [progId, addIn] : addIns) call(addIn.get(), u"OnBeginShutdown"_s, {emptyCustom()});
    for (const auto& [progId, addIn] : addIns)
        call(addIn.get(), u"OnDisconnection"_s, {com::Variant::i4(ext_dm_HostShutdown), emptyCustom()});
    instance->exit(0);
}

void AppHost::closeObjects(int save)
{
    if (save == 1 && m_state->file) {
        // Everything is stored in one transaction first (all or nothing),
        // then closed without storing again.
        m_state->file->change([&] {
            for (const auto& open : m_state->openModules) modules::save(*m_state, *open);
            for (const auto& open : m_state->openDesigns)
                if (!open->formView) designer::save(*m_state, *open);
            for (const auto& page : m_state->openPages) pages::save(*m_state, *page);
        });
        save = 2;
    }
    for (const auto& page : std::vector(m_state->openPages)) pages::close(*m_state, page->name, save);
    for (const auto& open : std::vector(m_state->openModules))
        if (!open->owner) modules::close(*m_state, open->name, save);
    for (const auto& open : std::vector(m_state->openDesigns))
        designer::close(*m_state, open->kindName(), open->object.name(), save);
}

void AppHost::closeDatabase()
{
    if (!m_state->file) return;
    closeObjects(1);
    closeRelationshipsWindow(*m_state);
    for (const auto& w : m_state->dataWindows) ui::DestroyWindow(ui::HWND(w.window));
    m_state->dataWindows.clear();
    m_state->file.reset();
    m_state->fullName.clear();
    m_state->databasePassword.clear();
    if (m_entry) {
        com::ComPtr<com::IRunningObjectTable> rot;
        if (com::SUCCEEDED(com::GetRunningObjectTable(0, rot.put()))) rot->Revoke(m_entry);
        m_entry = 0;
    }
}

void AppHost::call(com::IDispatch* addIn, const QString& member, std::vector<com::Variant> args)
{
    if (!m_instance) return;
    os::HostInstanceScope scope(m_instance->processId());
    try {
        com::ComPtr<IDTExtensibility2> typed;
        addIn->QueryInterface(IDTExtensibility2::iid(), typed.putVoid());
        if (typed) {
            com::Variant& custom = args.back();
            if (member == u"OnConnection"_s)
                typed->OnConnection(args[0].dispatchVal(), ext_ConnectMode(args[1].i4Val()), args[2].dispatchVal(),
                                    custom);
            else if (member == u"OnDisconnection"_s)
                typed->OnDisconnection(ext_DisconnectMode(args[0].i4Val()), custom);
            else if (member == u"OnStartupComplete"_s)
                typed->OnStartupComplete(custom);
            else if (member == u"OnBeginShutdown"_s)
                typed->OnBeginShutdown(custom);
            else
                typed->OnAddInsUpdate(custom);
            return;
        }
        com::invoke(addIn, member, com::DISPATCH_METHOD, std::move(args));
    } catch (const com::Error&) {
        // An add-in's failure is its own; Access goes on.
    }
}

}  // namespace acc
