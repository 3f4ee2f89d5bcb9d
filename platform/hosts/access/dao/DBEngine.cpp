#include "DBEngine.h"

#include "DaoError.h"
#include "DaoLibrary.h"
#include "DaoWorkspace.h"
#include "Workgroup.h"
#include "registry/Registry.h"

using namespace com;

namespace dao {

namespace {
const QString kObject = QStringLiteral("DBEngine");
}

const IID& _DBEngine::iid()
{
    static const IID id = GUID::fromString(QStringLiteral("{6A1C2F30-5B7E-4C21-9D0A-3E4F71C0A107}"));
    return id;
}

const InterfaceTable<_DBEngine>& DBEngine::dispatchTable()
{
    static const auto table =
        InterfaceTable<_DBEngine>(QStringLiteral("_DBEngine"), QStringLiteral("DBEngine"))
            .library(&daoLibrary)
            .propget(QStringLiteral("Version"), 1, &_DBEngine::Version)
            .propget(QStringLiteral("SystemDB"), 2, &_DBEngine::SystemDB)
            .propput(QStringLiteral("SystemDB"), 2, &_DBEngine::SetSystemDB)
            .method(QStringLiteral("CreateWorkspace"), 3, &_DBEngine::CreateWorkspace,
                    {"Name", "UserName", "Password", optional(QStringLiteral("UseType"))})
            .propget(QStringLiteral("Workspaces"), 4, &_DBEngine::Workspaces, {optional(QStringLiteral("Item"))})
            .method(QStringLiteral("OpenDatabase"), 5, &_DBEngine::OpenDatabase,
                    {"Name", optional(QStringLiteral("Options")), optional(QStringLiteral("ReadOnly")),
                     optional(QStringLiteral("Connect"))})
            .method(QStringLiteral("BeginTrans"), 100, &_DBEngine::BeginTrans, unbuiltParams())
            .method(QStringLiteral("CommitTrans"), 101, &_DBEngine::CommitTrans, unbuiltParams())
            .method(QStringLiteral("Rollback"), 102, &_DBEngine::Rollback, unbuiltParams())
            .method(QStringLiteral("CompactDatabase"), 103, &_DBEngine::CompactDatabase, unbuiltParams())
            .method(QStringLiteral("RepairDatabase"), 104, &_DBEngine::RepairDatabase, unbuiltParams())
            .method(QStringLiteral("RegisterDatabase"), 105, &_DBEngine::RegisterDatabase, unbuiltParams())
            .method(QStringLiteral("Idle"), 106, &_DBEngine::Idle, unbuiltParams())
            .method(QStringLiteral("SetOption"), 107, &_DBEngine::SetOption, unbuiltParams());
    return table;
}

QString DBEngine::enginesKey(jet::Engine engine)
{
    return engine == jet::Engine::Dao35
               ? QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Office\\8.0\\Access\\Jet\\3.5\\Engines")
               : QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Office\\9.0\\Access\\Jet\\4.0\\Engines");
}

DBEngine::DBEngine(jet::Engine engine) : m_engine(engine)
{
    // The machine's default workgroup, as registration wrote it.
    reg::readString(enginesKey(engine), QStringLiteral("SystemDB"), &m_systemDb);
    m_workspaces.push_back(
        com::make<DaoWorkspace>(engine, QStringLiteral("#Default Workspace#"), QStringLiteral("admin"), m_systemDb));
    m_names << QStringLiteral("#Default Workspace#");
}

QString DBEngine::Version()
{
    return m_engine == jet::Engine::Dao35 ? QStringLiteral("3.5") : QStringLiteral("3.6");
}

ComPtr<Workspace> DBEngine::CreateWorkspace(const QString& name, const QString& userName, const QString& password,
                                            const Variant&)
{
    QString account;
    if (m_systemDb.isEmpty()) {
        // No workgroup named: only the default account, Admin without a password.
        if (userName.compare(QLatin1String("admin"), Qt::CaseInsensitive) != 0 || !password.isEmpty())
            throw daoError(3029, kObject);
        account = userName;
    } else {
        account = guarded(kObject, [&] { return jet::Workgroup::open(m_systemDb)->login(userName, password); });
    }
    ComPtr<Workspace> ws = com::make<DaoWorkspace>(m_engine, name, account, m_systemDb);
    m_workspaces.push_back(ws);
    m_names << name;
    return ws;
}

ComPtr<Workspace> DBEngine::Workspaces(const Variant& index)
{
    return m_workspaces[size_t(itemIndex(m_names, given(index, Variant::i4(0)), QStringLiteral("Workspaces")))];
}

ComPtr<Database> DBEngine::OpenDatabase(const QString& name, const Variant& options, const Variant& readOnly,
                                        const Variant& connect)
{
    return m_workspaces.front()->OpenDatabase(name, options, readOnly, connect);
}

}  // namespace dao
