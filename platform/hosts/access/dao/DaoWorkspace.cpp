#include "DaoWorkspace.h"

#include "ConnectText.h"
#include "DaoDatabase.h"
#include "DaoError.h"
#include "DaoLibrary.h"
#include "AccountList.h"
#include "Workgroup.h"

using namespace com;

namespace dao {

namespace {
const QString kObject = QStringLiteral("Workspace");
}

const IID& Workspace::iid()
{
    static const IID id = GUID::fromString(QStringLiteral("{6A1C2F30-5B7E-4C21-9D0A-3E4F71C0A106}"));
    return id;
}

const InterfaceTable<Workspace>& DaoWorkspace::dispatchTable()
{
    static const auto table =
        InterfaceTable<Workspace>(QStringLiteral("Workspace"), QStringLiteral("Workspace"))
            .library(&daoLibrary)
            .propget(QStringLiteral("Name"), 0, &Workspace::Name)
            .propget(QStringLiteral("UserName"), 1, &Workspace::UserName)
            .method(QStringLiteral("CreateDatabase"), 2, &Workspace::CreateDatabase,
                    {"Name", "Connect", optional(QStringLiteral("Option"))})
            .method(QStringLiteral("OpenDatabase"), 3, &Workspace::OpenDatabase,
                    {"Name", optional(QStringLiteral("Options")), optional(QStringLiteral("ReadOnly")),
                     optional(QStringLiteral("Connect"))})
            .method(QStringLiteral("Close"), 4, &Workspace::Close)
            .propget(QStringLiteral("Groups"), 5, &Workspace::GetGroups)
            .propget(QStringLiteral("Users"), 6, &Workspace::GetUsers)
            .method(QStringLiteral("BeginTrans"), 100, &Workspace::BeginTrans, unbuiltParams())
            .method(QStringLiteral("CommitTrans"), 101, &Workspace::CommitTrans, unbuiltParams())
            .method(QStringLiteral("Rollback"), 102, &Workspace::Rollback, unbuiltParams())
            .method(QStringLiteral("CreateUser"), 103, &Workspace::CreateUser, unbuiltParams())
            .method(QStringLiteral("CreateGroup"), 104, &Workspace::CreateGroup, unbuiltParams())
            .method(QStringLiteral("OpenConnection"), 105, &Workspace::OpenConnection, unbuiltParams());
    return table;
}

void DaoWorkspace::requireOpen() const
{
    if (m_closed) throw daoError(3420, kObject);
}

ComPtr<Database> DaoWorkspace::CreateDatabase(const QString& name, const QString& locale, const Variant& option)
{
    requireOpen();
    Variant v;
    if (FAILED(given(option, Variant::i4(0)).changeType(v, VT_I4))) throw daoError(3421, kObject);
    // dbVersion30 (32) and dbVersion40 (64) choose the format; without one the engine's own.
    jet::Format format = m_engine == jet::Engine::Dao35 ? jet::Format::Jet3 : jet::Format::Jet4;
    if (v.i4Val() & 32) format = jet::Format::Jet3;
    if (v.i4Val() & 64) {
        if (m_engine == jet::Engine::Dao35) throw daoError(3001, kObject);
        format = jet::Format::Jet4;
    }
    return guarded(kObject, [&] {
        auto file = jet::JetFile::create(name, format, locale);
        file->setUser(m_userName);
        return com::make<DaoDatabase>(std::move(file), account());
    });
}

ComPtr<Database> DaoWorkspace::OpenDatabase(const QString& name, const Variant& options, const Variant& readOnly,
                                            const Variant& connect)
{
    requireOpen();
    Variant ro, text;
    if (FAILED(given(readOnly, Variant(false)).changeType(ro, VT_BOOL))) throw daoError(3421, kObject);
    if (FAILED(given(connect, Variant(QString())).changeType(text, VT_BSTR))) throw daoError(3421, kObject);
    Variant exclusive;
    if (FAILED(given(options, Variant(false)).changeType(exclusive, VT_BOOL))) throw daoError(3421, kObject);
    return guarded(kObject, [&] {
        jet::OpenOptions how;
        how.password = jet::ConnectText::parse(text.bstrVal(), {QStringLiteral("PWD")}).value(QStringLiteral("PWD"));
        how.readOnly = ro.boolVal() != 0;
        how.exclusive = exclusive.boolVal() != 0;
        how.user = m_userName;
        auto file = jet::JetFile::open(name, m_engine, how);
        DatabaseState who = account();
        who.exclusive = exclusive.boolVal() != 0;
        return com::make<DaoDatabase>(std::move(file), std::move(who));
    });
}

DatabaseState DaoWorkspace::account() const
{
    DatabaseState who;
    who.user = m_userName;
    if (!m_systemDb.isEmpty()) who.groups = jet::Workgroup::open(m_systemDb)->groupsOf(m_userName);
    return who;
}

ComPtr<Accounts> DaoWorkspace::GetGroups()
{
    requireOpen();
    if (m_systemDb.isEmpty()) return com::make<AccountList>(QStringList{QStringLiteral("Admins"), QStringLiteral("Users")});
    return guarded(kObject, [&] { return com::make<AccountList>(jet::Workgroup::open(m_systemDb)->groups()); });
}

ComPtr<Accounts> DaoWorkspace::GetUsers()
{
    requireOpen();
    if (m_systemDb.isEmpty()) return com::make<AccountList>(QStringList{QStringLiteral("admin")});
    return guarded(kObject, [&] { return com::make<AccountList>(jet::Workgroup::open(m_systemDb)->users()); });
}

}  // namespace dao
