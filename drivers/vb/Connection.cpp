/*
 * Follows the projects of one IDE instance and keeps a registered Dispatcher for each project that
 * was added with a file name. OnConnection subscribes a ProjectEventsSink to the IDE's project
 * events; the sink passes additions and removals to the two ProjectEvents_ methods, which fill and
 * empty m_registrations. Both ask versionServed first, which needs the m_vbe that OnConnection
 * sets. The list is emptied either project by project or at one stroke by tearDownAll, which runs
 * when the IDE instance ends.
 */
#include "Connection.h"

#include "InstanceState.h"
#include "TypeLibrary.h"

#include <com/ConnectionPoint.h>
#include <support/GlobalUtility.h>
#include <zkhandler.h>

using namespace Qt::StringLiterals;

namespace kxvb {

// The iid is that of the IDE's outgoing interface, because a connection point asks the sink for
// exactly that interface during Advise.
struct _ProjectEvents : com::IDispatch {
    static const com::IID& iid() { return vbide::_dispVBProjectsEvents::iid(); }
    virtual void ItemAdded(com::IDispatch* VBProject) = 0;
    virtual void ItemRemoved(com::IDispatch* VBProject) = 0;
    virtual void ItemRenamed(com::IDispatch* VBProject, const QString& OldName) = 0;
    virtual void ItemActivated(com::IDispatch* VBProject) = 0;
};

// The sink of the IDE's project events; it passes the two the Connection
// handles on while the Connection lives.
class ProjectEventsSink : public com::DispatchObject<ProjectEventsSink, _ProjectEvents> {
public:
    // The owner is held without a reference: the Connection owns the sink through m_sink, and a
    // counted pointer back would keep both alive for good.
    explicit ProjectEventsSink(Connection* owner) : m_owner(owner) {}
    static const com::InterfaceTable<_ProjectEvents>& dispatchTable()
    {
        // The event source reaches the sink by DISPID, so these numbers decide which member runs.
        // The table is static and is built once, on the first call.
        static const auto table = com::InterfaceTable<_ProjectEvents>(u"_dispVBProjectsEvents"_s)
                                      .method(u"ItemAdded"_s, vbide::DISPID_ItemAdded, &_ProjectEvents::ItemAdded,
                                              {u"VBProject"_s})
                                      .method(u"ItemRemoved"_s, vbide::DISPID_ItemRemoved,
                                              &_ProjectEvents::ItemRemoved, {u"VBProject"_s})
                                      .method(u"ItemRenamed"_s, vbide::DISPID_ItemRenamed,
                                              &_ProjectEvents::ItemRenamed, {u"VBProject"_s, u"OldName"_s})
                                      .method(u"ItemActivated"_s, vbide::DISPID_ItemActivated,
                                              &_ProjectEvents::ItemActivated, {u"VBProject"_s});
        return table;
    }
    void ItemAdded(com::IDispatch* p) override
    {
        if (m_owner) m_owner->ProjectEvents_ItemAdded(p);
    }
    void ItemRemoved(com::IDispatch* p) override
    {
        if (m_owner) m_owner->ProjectEvents_ItemRemoved(p);
    }
    // A rename or an activation leaves the registrations as they are; the bodies exist because the
    // interface declares both events.
    void ItemRenamed(com::IDispatch*, const QString&) override {}
    void ItemActivated(com::IDispatch*) override {}
    void detach() { m_owner = nullptr; }

private:
    // Null after detach, which turns later events into no-ops.
    Connection* m_owner;
};

namespace {

QString project() { return QString::fromUtf16(kBuild.project); }

com::ComPtr<zkcom::IGlobalUtility> globalUtility() { return com::make<zkcom::GlobalUtility>(); }

}  // namespace

const com::IID& _Connection::iid()
{
    // Parsed once from the build's own facts, so that each build answers to its own id.
    static const com::IID id = com::GUID::fromString(QString::fromUtf16(kBuild.connection.iid));
    return id;
}

const com::CLSID& Connection::classId()
{
    static const com::CLSID id = com::GUID::fromString(QString::fromUtf16(kBuild.connection.clsid));
    return id;
}

const com::InterfaceDescription& Connection::dispatchTable()
{
    static const auto table = [] {
        com::InterfaceTable<_Connection> t(u"_Connection"_s);
        t.library(&typeLibrary);
        return t;
    }();
    return table;
}

// Instance 0 marks the guard as not yet bound; OnConnection tests for it and puts a real guard in
// its place.
Connection::Connection() : m_guard(0) {}

// The connection point may hold the sink longer than this object lives, so the sink must forget
// its raw pointer here.
Connection::~Connection()
{
    if (m_sink) m_sink->detach();
}

// May run more than once: the sink and the tear-down entry are made the first time and reused,
// while the subscription is replaced. A missing VBE or an event source without connection points
// raises 13 (type mismatch).
void Connection::OnConnection(com::IDispatch* vbInst, vbide::vbext_ConnectMode, com::IDispatch*, com::Variant&)
{
    // The IDE makes its add-ins before it calls them inside its own scope:
    // the instance the Connection belongs to is the one that connects it.
    if (m_guard.instance() == 0) m_guard = driverkit::InstanceGuard();
    m_guard.run([&] {
        zkhandler::guard(u"Connection", u"IDTExtensibility_OnConnection", [&] {
            // Cleared first, so that a null vbInst or a failed query leaves null for the test
            // below instead of the VBE of an earlier connection.
            m_vbe = nullptr;
            if (vbInst) vbInst->QueryInterface(vbide::VBE::iid(), m_vbe.putVoid());
            if (!m_vbe) throw com::vbError(13);
            const auto events = KX_CALL(m_vbe->GetEvents());
            const auto source = KX_CALL(events->GetVBProjectsEvents());
            com::ComPtr<com::IConnectionPointContainer> container;
            if (source) source->QueryInterface(com::IConnectionPointContainer::iid(), container.putVoid());
            if (!container) throw com::vbError(13);
            com::ComPtr<com::IConnectionPoint> point;
            com::check(container->FindConnectionPoint(vbide::_dispVBProjectsEvents::iid(), point.put()));
            if (!m_sink) m_sink = com::make<ProjectEventsSink>(this);
            // The old subscription has to end before Advise, which overwrites the cookie needed to
            // end it.
            if (m_events) m_events->Unadvise(m_cookie);
            com::check(point->Advise(static_cast<_ProjectEvents*>(m_sink.get()), &m_cookie));
            m_events = point;
            // The Dispatchers end with the IDE's instance, as with the
            // death of its process.
            if (!m_tearDown) {
                // The callback holds a counted reference, so the Connection stays alive until
                // tearDownAll has run, even if the IDE lets go of it earlier.
                com::ComPtr<Connection> self(this);
                m_tearDown = ModuleState::current().addTearDown([self] { self->tearDownAll(); });
            }
        });
    });
}

// Drops the VBE only. The subscription and the registered Dispatchers stay until tearDownAll; with
// m_vbe null, versionServed raises 91 for an event that still arrives.
void Connection::OnDisconnection(vbide::vbext_DisconnectMode, com::Variant&)
{
    m_guard.run([&] { zkhandler::guard(u"Connection", u"IDTExtensibility_OnDisconnection", [&] { m_vbe = nullptr; }); });
}

void Connection::OnStartupComplete(com::Variant&)
{
    m_guard.run([&] { zkhandler::guard(u"Connection", u"IDTExtensibility_OnStartupComplete", [] {}); });
}

void Connection::OnAddInsUpdate(com::Variant&)
{
    m_guard.run([&] { zkhandler::guard(u"Connection", u"IDTExtensibility_OnAddInsUpdate", [] {}); });
}

// Cuts the closing asterisk off the pattern and compares the rest as a prefix: "6.*" becomes "6.",
// which accepts "6.0" and refuses "5.0". The dot keeps a version such as "60.1" out.
bool Connection::versionServed()
{
    if (!m_vbe) throw com::vbError(91);
    const QString version = m_vbe->Version();
    const QString pattern = QString::fromUtf16(kBuild.ideVersionPattern);
    return version.startsWith(pattern.left(pattern.size() - 1));
}

void Connection::ProjectEvents_ItemAdded(com::IDispatch* projectObject)
{
    // Events after the end of the instance are dropped silently; m_guard.run would raise to the
    // IDE instead.
    if (m_guard.ended()) return;
    os::HostInstanceScope scope(m_guard.instance());
    const auto context = zkhandler::CreateContext(project(), u"Connection"_s, u"ProjectEvents_ItemAdded"_s, true, true);
    zkhandler::guard(u"Connection", u"ProjectEvents_ItemAdded", [&] {
        if (!KX_CALL(versionServed())) return;
        com::ComPtr<vbide::VBProject> vbProject;
        if (projectObject) projectObject->QueryInterface(vbide::VBProject::iid(), vbProject.putVoid());
        if (!vbProject) throw com::vbError(13);
        const QString path = KX_CALL(vbProject->FileName());
        // A project without a file name has no path to be registered under and gets no Dispatcher.
        if (path.isEmpty()) return;
        const auto dispatcher = com::make<Dispatcher>();
        // Initialized before RegisterFile, so that whoever finds the Dispatcher under the path
        // gets one that already holds its project.
        KX_CALL(dispatcher->Initialize(static_cast<_Connection*>(this), vbProject.get()));
        const int32_t number =
            KX_CALL(globalUtility()->RegisterFile(path, static_cast<com::IUnknown*>(static_cast<_Dispatcher*>(dispatcher.get()))));
        // Kept last, once nothing else can fail; the number is what UnregisterFile needs later.
        m_registrations.push_back({path, number, dispatcher});
    });
}

void Connection::ProjectEvents_ItemRemoved(com::IDispatch* projectObject)
{
    if (m_guard.ended()) return;
    os::HostInstanceScope scope(m_guard.instance());
    const auto context =
        zkhandler::CreateContext(project(), u"Connection"_s, u"ProjectEvents_ItemRemoved"_s, true, true);
    zkhandler::guard(u"Connection", u"ProjectEvents_ItemRemoved", [&] {
        if (!KX_CALL(versionServed())) return;
        com::ComPtr<vbide::VBProject> vbProject;
        if (projectObject) projectObject->QueryInterface(vbide::VBProject::iid(), vbProject.putVoid());
        if (!vbProject) throw com::vbError(13);
        const QString path = KX_CALL(vbProject->FileName());
        const auto utility = globalUtility();
        // Each withdrawn entry leaves the list at once, so that a failure
        // further on leaves exactly the entries not yet withdrawn.
        for (size_t i = 0; i < m_registrations.size();) {
            // The index moves on only past entries that stay, since erasing shifts the next one
            // into place i. With paths A, B, A and A removed, i = 0 erases, then sees B and steps
            // to 1, where the second A goes; B remains.
            if (m_registrations[i].path != path) {
                ++i;
                continue;
            }
            // A copy, not a reference: erase destroys the element, and the copy keeps the
            // Dispatcher alive for TearDown.
            const Registration entry = m_registrations[i];
            m_registrations.erase(m_registrations.begin() + qsizetype(i));
            KX_CALL(entry.dispatcher->TearDown());
            KX_CALL(utility->UnregisterFile(entry.registrationNo));
        }
    });
}

// Uses release instead of TearDown, because a Dispatcher's guarded members raise once the instance
// has ended. Resetting m_tearDown lets a later OnConnection enter a new callback.
void Connection::tearDownAll()
{
    m_tearDown = 0;
    // The list is emptied before the walk, so the member never shows Dispatchers that are already
    // released.
    const auto entries = std::exchange(m_registrations, {});
    for (const auto& e : entries) e.dispatcher->release();
    m_vbe = nullptr;
    if (m_events) m_events->Unadvise(m_cookie);
    m_events = nullptr;
}

}  // namespace kxvb
