#include "Object.h"

#include "../Object.h"
#include "../problems/ObjectProblems.h"
#include "Collection.h"
#include "Commands.h"
#include "DriverTrace.h"
#include "Project.h"
#include "ProjectHost.h"
#include "SheetRows.h"

#include <zkhandler.h>

namespace kxlib {

Object::Object() = default;
Object::~Object() { m_cache.ReleaseStrings(); }

void Object::Initialize(Collection* parent, const QString& name)
{
    m_parent.reset(parent);
    m_name = name;
    m_version.clear();
}

void Object::InitializeForScan(const QString& name)
{
    m_parent.reset();
    m_name = name;
}

void Object::UpdateInfo(int32_t bitmapId, const QString& version, bool isReadable, bool isUpdatable,
                        bool isSelfScanning, bool isReconstitutable)
{
    zkhandler::guard(u"Object", u"UpdateInfo", [&] {
        if (m_cache.IsCached) {
            bool valid = !version.isEmpty() && version == m_version &&
                         ProjectHost::SearchEngineVersion() == m_cache.SearchEngineVersion &&
                         ProjectHost::ScriptEngineVersion() == m_cache.ScriptEngineVersion;
            for (size_t i = 0; valid && i < m_cache.Interfaces.size(); ++i) {
                const auto checksum = ProjectHost::InterfaceChecksum(m_cache.Interfaces[i].name);
                valid = checksum && *checksum == m_cache.Interfaces[i].checksum;
            }
            if (!valid) KX_CALL(ClearCache());
        }
        m_bitmapId = bitmapId;
        m_version = version;
        m_isReadable = isReadable;
        m_isUpdatable = isUpdatable;
        m_isSelfScanning = isSelfScanning;
        m_isReconstitutable = isReconstitutable;
    });
}

bool Object::SearchRequiresInspection()
{
    if (!m_cache.IsCached) return true;
    if (m_cache.HasScanningError) return ProjectHost::InterfaceRefreshLevel() != m_cache.ScanRefreshLevel;
    return false;
}

void Object::Deactivate()
{
    if (m_commands) m_commands->TearDown();
    m_commands = nullptr;
}

void Object::TearDown()
{
    m_cache.ReleaseStrings();
    Deactivate();
    m_parent.reset();
}

void Object::Forget(const void* gone)
{
    if (m_parent.points(gone)) m_parent.reset();
    if (m_commands) m_commands->Forget(gone);
}

QString Object::ProjectName() const
{
    return m_parent && m_parent->Parent() ? m_parent->Parent()->Name() : QString();
}

QString Object::PlatformName() const
{
    return m_parent && m_parent->Parent() ? m_parent->Parent()->PlatformName() : QString();
}

com::ComPtr<kxdrv::IObject> Object::InnerObject() { return innerObject(nullptr); }

com::ComPtr<kxdrv::IObject> Object::InnerObject(const QString& platformNameRead)
{
    return innerObject(&platformNameRead);
}

com::ComPtr<kxdrv::IObject> Object::innerObject(const QString* platformNameRead)
{
    return zkhandler::guard(u"Object", u"InnerObject", [&]() -> com::ComPtr<kxdrv::IObject> {
        if (!m_parent) zkhandler::RaiseInvalidState();
        // Held for the driver's call, which may run anything.
        const com::ComPtr<Collection> parent(m_parent.get());
        com::ComPtr<kxdrv::ICollection> inner(parent->KeptInnerCollection());
        const bool kept = bool(inner);
        if (!inner) inner = parent->InnerCollection();
        if (!inner) return nullptr;
        const Project* project = parent->Parent();
        const bool readAgain = !platformNameRead || !kept || !project || !project->HeaderLoaded();
        const QString platform = readAgain ? PlatformName() : *platformNameRead;
        try {
            const auto object = DriverTrace::run(platform, QStringLiteral("ICollection.GetObject"),
                                                 {{QStringLiteral("ObjectName"), m_name}},
                                                 [&] { return inner->GetObject(m_name); });
            return object ? object.as<kxdrv::IObject>() : nullptr;
        } catch (const com::Error& e) {
            auto problem = make<prbGetObject>();
            problem->Initialize(ProjectName(), parent->Name(), m_name, PlatformName(), e.number(), e.description());
            bool retry = false;
            zkhandler::LogProblem(problem.get(), QStringLiteral("kxlib"), QStringLiteral("Object"),
                                  QStringLiteral("InnerObject"), false, retry);
            return nullptr;
        }
    });
}

com::ComPtr<Commands> Object::GetCommands()
{
    return zkhandler::guard(u"Object", u"Commands", [&] {
        if (m_commands) return m_commands;
        m_commands = make<Commands>();
        if (!m_parent) return m_commands;
        const com::ComPtr<Collection> parent(m_parent.get());  // held across the driver's calls
        const auto inner = parent->InnerCollection();
        if (!inner) return m_commands;
        QString info;
        try {
            info = DriverTrace::run(PlatformName(), QStringLiteral("ICollection.EnumObjectCommands"),
                                    {{QStringLiteral("ObjectName"), m_name}},
                                    [&] { return inner->EnumObjectCommands(m_name); });
        } catch (const com::Error& e) {
            zkhandler::LogRuntimeError(e.number(), e.description(), e.helpFile(), int32_t(e.helpContext()),
                                       QStringLiteral("kxlib"), QStringLiteral("Object"), QStringLiteral("Commands"),
                                       __LINE__);
            return m_commands;
        }
        KX_CALL(m_commands->Initialize(parent->Parent(), parent.get(), PlatformName(), ProjectName(),
                                       parent->Name(), m_name, info));
        return m_commands;
    });
}

void Object::Reconstitute()
{
    zkhandler::guard(u"Object", u"Reconstitute", [&] {
        auto inner = InnerObject();
        if (!inner) return;
        const QString platform = PlatformName();
        try {
            DriverTrace::run(platform, QStringLiteral("IObject.Reconstitute"), {}, [&] { inner->Reconstitute(); });
        } catch (const com::Error& e) {
            auto problem = make<prbReconstituteObject>();
            problem->Initialize(platform, ProjectName(), m_parent ? m_parent->Name() : QString(), m_name, e.number(),
                                e.description());
            bool retry = false;
            zkhandler::LogProblem(problem.get(), QStringLiteral("kxlib"), QStringLiteral("Object"),
                                  QStringLiteral("Reconstitute"), false, retry);
        }
        try {
            DriverTrace::run(platform, QStringLiteral("IObject.Dispose"), {}, [&] { inner->Dispose(); });
        } catch (const com::Error& e) {
            zkhandler::LogRuntimeError(e.number(), e.description(), e.helpFile(), int32_t(e.helpContext()),
                                       QStringLiteral("kxlib"), QStringLiteral("Object"),
                                       QStringLiteral("Reconstitute"), __LINE__);
        }
        inner = nullptr;
    });
}

void Object::RecordScanningError()
{
    m_cache.HasScanningError = true;
    m_cache.ScanRefreshLevel = ProjectHost::InterfaceRefreshLevel();
}

void Object::ClearCache() { m_cache.Clear(); }

void Object::AddToNameSpace(ObjectCacheStrings& table)
{
    zkhandler::guard(u"Object", u"AddToNameSpace", [&] { m_cache.AddToNameSpace(table, m_version); });
}

void Object::Save(zkcom::RecordWriter& out, const ObjectCacheStrings& table)
{
    zkhandler::guard(u"Object", u"Save", [&] {
        out.PutString(m_name);
        out.PutString(m_version);
        KX_CALL(m_cache.Save(out, table, m_version));
    });
}

QString Object::Load(Collection* parent, zkcom::IFile* file, const QStringList& strings)
{
    return zkhandler::guard(u"Object", u"Load", [&] {
        if (!parent) zkhandler::RaiseInvalidArgument(QStringLiteral("Parent"), com::Variant::nothing());
        m_parent.reset(parent);
        m_name = file->GetString();
        m_version = file->GetString();
        KX_CALL(m_cache.Load(file, strings));
        return m_name;
    });
}

void Object::SaveScanBuffer(zkcom::IScanBuffer* buffer)
{
    zkhandler::guard(u"Object", u"SaveScanBuffer", [&] { m_cache.SaveScanBuffer(buffer); });
}

void Object::LoadScanBuffer(zkcom::IScanBuffer* buffer, int64_t regionSize)
{
    zkhandler::guard(u"Object", u"LoadScanBuffer", [&] {
        KX_CALL(m_cache.LoadScanBuffer(buffer, regionSize));
        if (m_parent) m_parent->OnObjectChanged(m_name, m_name);
    });
}

}  // namespace kxlib

namespace kxlib {

void Object::Format(QString& Title, com::ComPtr<_SheetProperties>& SheetProperties)
{
    zkhandler::guard(u"Object", u"IPropertySheet_Format", [&] {
        Title = QStringLiteral("Object: ") + m_name;
        SheetRows rows(SheetProperties.get());
        rows.add(QStringLiteral("Name"), QStringLiteral("Name"), QStringLiteral("The object's name."), 11);
        rows.add(QStringLiteral("Version"), QStringLiteral("Version Stamp"),
                 QStringLiteral("A character string which identifies the current version of the object. The version "
                                "string may include characters reflecting one or more of the current project "
                                "parameters."),
                 11);
        rows.add(QStringLiteral("IsReadable"), QStringLiteral("Readable"),
                 QStringLiteral("Indicates whether you currently have the privileges necessary to inspect the object."),
                 11);
        rows.add(QStringLiteral("IsUpdatable"), QStringLiteral("Updatable"),
                 QStringLiteral("Indicates whether you currently have the privileges necessary to modify the object."),
                 11);
        rows.add(QStringLiteral("IsSelfScanning"), QStringLiteral("Self Scanning"),
                 QStringLiteral("Indicates whether the object is self-scanning."), 11);
        rows.add(QStringLiteral("IsReconstitutable"), QStringLiteral("Reconstitutable"),
                 QStringLiteral("Indicates whether the object requires reconstitution."), 11);
    });
}

void Object::GetValue(const QString& PropertyName, com::Variant& Value)
{
    const auto yesNo = [](bool flag) { return com::Variant(flag ? QStringLiteral("Yes") : QStringLiteral("No")); };
    if (PropertyName == u"Name") Value = com::Variant(m_name);
    else if (PropertyName == u"Version") Value = com::Variant(m_version);
    else if (PropertyName == u"IsReadable") Value = yesNo(m_isReadable);
    else if (PropertyName == u"IsUpdatable") Value = yesNo(m_isUpdatable);
    else if (PropertyName == u"IsSelfScanning") Value = yesNo(m_isSelfScanning);
    else if (PropertyName == u"IsReconstitutable") Value = yesNo(m_isReconstitutable);
}

void Object::InvokeBuilder(const QString&, bool, com::Variant&) {}

void Object::SetValue(const QString&, com::Variant, QString&) {}

}  // namespace kxlib
