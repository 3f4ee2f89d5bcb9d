#include "Project.h"

#include "Build.h"
#include "Driver.h"
#include "Problems.h"
#include "Publications.h"
#include "Utility.h"
#include "Wrapping.h"
#include "CatalogValues.h"
#include "TSQLStatement.h"

#include <projects/ODBCConnection.h>

#include <algorithm>

#include <support/DataString.h>
#include <ui/Metrics.h>
#include <ConnectionString.h>
#include <zkhandler.h>

using namespace Qt::StringLiterals;

namespace kxsq70 {

namespace {

const QString kLineBreak = u"\r\n"_s;

// Connects slower than this many milliseconds are logged.
constexpr ui::DWORD kSlowConnection = 3000;

void logProblem(kxlib::IProblem* problem)
{
    bool retry = false;
    zkhandler::LogProblem(problem, QString::fromUtf16(kBuild.project), u"Project"_s, u"Connection"_s, false, retry);
}

template <class P>
kxlib::IProblem* asProblem(const com::ComPtr<P>& p)
{
    return static_cast<kxlib::IProblem*>(p.get());
}

// A connection error's text as a problem keeps it: without its context
// lines, and never holding the password.
QString problemText(const com::Error& e, const QString& password)
{
    QString text = zkhandler::StripProgramContext(e.description());
    if (!password.isEmpty()) text.replace(password, u"****"_s);
    return text;
}

}  // namespace

const com::IID& _Project::iid()
{
    static const com::IID id = guidOf(kBuild.projectClass.iid);
    return id;
}

const com::CLSID& Project::classId()
{
    static const com::CLSID id = guidOf(kBuild.projectClass.clsid);
    return id;
}

const com::InterfaceDescription& Project::dispatchTable()
{
    static const auto table = [] {
        com::InterfaceTable<_Project> t(u"_Project"_s);
        t.library(&typeLibrary);
        t.propget(u"Parent"_s, 0x6803000c, &_Project::Parent);
        t.propget(u"QuotedIdentifiers"_s, 0x68030008, &_Project::QuotedIdentifiers);
        t.method(u"ExecuteTransaction"_s, 0x6003000f, &_Project::ExecuteTransaction, {u"Script"_s});
        t.propget(u"Defaults"_s, 0x68030007, &_Project::Defaults);
        t.propget(u"ExtendedProcedures"_s, 0x68030006, &_Project::ExtendedProcedures);
        t.propget(u"Publications"_s, 0x68030005, &_Project::Publications);
        t.propget(u"Rules"_s, 0x68030004, &_Project::Rules);
        t.propget(u"StoredProcedures"_s, 0x68030003, &_Project::StoredProcedures);
        t.propget(u"Tables"_s, 0x68030002, &_Project::Tables);
        t.propget(u"UserDefinedDatatypes"_s, 0x68030001, &_Project::UserDefinedDatatypes);
        t.propget(u"Views"_s, 0x68030000, &_Project::Views);
        return t;
    }();
    return table;
}

void Project::Initialize(Driver* parent, const QString& ProjectName, const QString& Parameters)
{
    zkhandler::guard(u"Project", u"Initialize", [&] {
        m_parent = parent;
        m_projectName = ProjectName;
        const auto data = com::make<zkcom::DataString>();
        KX_CALL(data->putText(Parameters));
        const auto value = [&](const QString& key) { return KX_CALL(data->GetValue(com::Variant(key), QString())); };
        m_serverName = value(u"Server"_s);
        m_trustedConnection = value(u"TrustedConnection"_s).compare(u"No"_s, Qt::CaseInsensitive) != 0;
        m_login = value(u"Login"_s);
        m_password = value(u"Password"_s);
        m_loginTimeout = KX_CALL(com::vb::CLng(com::Variant(value(u"LoginTimeout"_s))));
        m_databaseName = value(u"Database"_s);
    });
}

void Project::DetachParent()
{
    m_parent = nullptr;
    for (const auto& [name, collection] : m_collections) {
        if (name == u"Publications"_s)
            tearDownPublications(collection.get());
        else
            tearDownCollection(collection.get());
    }
}

QString Project::DatabaseName() const { return m_databaseName; }

com::ComPtr<_Driver> Project::Parent()
{
    return zkhandler::guard(u"Project", u"Parent", [&]() -> com::ComPtr<_Driver> {
        if (!m_parent) return nullptr;
        return com::ComPtr<_Driver>(static_cast<_Driver*>(m_parent));
    });
}

QString Project::ConnectionValue(const QString& value)
{
    return kxshared::ConnectionValue(value);
}

QString Project::ConnectionStringOf(const QString& server, const QString& login, const QString& password,
                                    bool trusted)
{
    return u"DRIVER=SQL Server"_s + u";SERVER="_s + ConnectionValue(server) + u";UID="_s + ConnectionValue(login)
           + u";PWD="_s + ConnectionValue(password) + u";Trusted_Connection="_s + (trusted ? u"Yes"_s : u"No"_s);
}

com::ComPtr<kxlib::IODBCConnection> Project::Connection()
{
    return zkhandler::guard(u"Project", u"Connection", [&]() -> com::ComPtr<kxlib::IODBCConnection> {
        if (m_connection) return m_connection;
        if (m_connectionAttempted) return nullptr;
        if (m_parent && KX_CALL(m_parent->VerifySystemRequirements())) {
            com::ComPtr<kxlib::IODBCConnection> connection = com::make<kxlib::ODBCConnection>();
            KX_CALL(connection->putLoginTimeout(m_loginTimeout));
            const QString connectionString =
                ConnectionStringOf(m_serverName, m_login, m_password, m_trustedConnection);
            const ui::DWORD start = ui::GetTickCount();
            std::optional<com::Error> failure;
            try {
                connection->Activate(connectionString);
            } catch (const com::Error& e) {
                failure = e;
            }
            const ui::DWORD elapsed = ui::GetTickCount() - start;
            if (elapsed > kSlowConnection) {
                const auto problem = com::make<prbSlowConnection>();
                problem->Initialize(m_projectName, m_serverName, int32_t(elapsed));
                KX_CALL(logProblem(asProblem(problem)));
            }
            if (failure) {
                const auto problem = com::make<prbOpenConnection>();
                problem->Initialize(m_projectName, m_serverName, failure->number(),
                                    failure->number() ? problemText(*failure, m_password) : QString());
                KX_CALL(logProblem(asProblem(problem)));
            } else {
                try {
                    connection->ExecuteTransaction(u"USE "_s + Utility::QuoteName(m_databaseName));
                    m_connection = connection;
                } catch (const com::Error& e) {
                    const auto problem = com::make<prbOpenDatabase>();
                    problem->Initialize(m_projectName, m_serverName, m_databaseName, e.number(),
                                        e.number() ? problemText(e, m_password) : QString());
                    KX_CALL(logProblem(asProblem(problem)));
                }
            }
        }
        m_connectionAttempted = true;
        return m_connection;
    });
}

int32_t Project::UserID()
{
    return zkhandler::guard(u"Project", u"UserID", [&] {
        const auto connection = KX_CALL(Connection());
        if (!connection) throw com::vbError(91);
        return KX_CALL(connection->UserID(Utility::QuoteName(m_databaseName)));
    });
}

bool Project::QuotedIdentifiers()
{
    return zkhandler::guard(u"Project", u"QuotedIdentifiers", [&] {
        // A SQL Server 6.5 database has no such setting to ask for: the 6.5
        // build always writes quoted identifiers.
        if constexpr (k65) return true;
        const auto connection = KX_CALL(Connection());
        if (!connection) throw com::vbError(91);
        QString database = m_databaseName;
        database.replace(u'\'', u"''"_s);
        const auto rows = KX_CALL(connection->Execute(u"SELECT DATABASEPROPERTY('"_s + database
                                                      + u"', 'IsQuotedIdentifiersEnabled')"_s));
        return com::vb::CStr(KX_CALL(rows->Value(1, 1))) == u"1"_s;
    });
}

void Project::ExecuteTransaction(const QString& Script)
{
    zkhandler::guard(u"Project", u"ExecuteTransaction", [&] {
        const bool quoted = KX_CALL(QuotedIdentifiers());
        const auto connection = KX_CALL(Connection());
        // The 6.5 build's QuotedIdentifiers asks no connection for its answer.
        if (!connection) throw com::vbError(91);
        const auto attempt = [&](bool on) -> std::optional<com::Error> {
            try {
                connection->ExecuteTransaction(u"SET QUOTED_IDENTIFIER "_s + (on ? u"ON"_s : u"OFF"_s) + kLineBreak
                                               + Script);
                return std::nullopt;
            } catch (const com::Error& e) {
                return e;
            }
        };
        const auto first = attempt(quoted);
        if (!first) return;
        if (!attempt(!quoted)) return;
        throw com::Error(first->number(), first->description());
    });
}

void Project::InitCollections()
{
    zkhandler::guard(u"Project", u"InitCollections", [&] {
        if (m_collectionsMade) return;
        std::vector<std::pair<QString, com::ComPtr<com::IDispatch>>> made;
        const auto add = [&](CollectionKind kind) {
            made.emplace_back(collectionName(kind), KX_CALL(makeCollection(kind, this)));
        };
        add(CollectionKind::Defaults);
        if (m_databaseName.compare(u"master"_s, Qt::CaseInsensitive) == 0) add(CollectionKind::ExtendedProcedures);
        made.emplace_back(u"Publications"_s, KX_CALL(makePublications(this)));
        add(CollectionKind::Rules);
        add(CollectionKind::StoredProcedures);
        add(CollectionKind::Tables);
        add(CollectionKind::UserDefinedDatatypes);
        add(CollectionKind::Views);
        m_collections = std::move(made);
        m_collectionsMade = true;
    });
}

com::ComPtr<com::IDispatch> Project::collection(const QString& name)
{
    InitCollections();
    for (const auto& [key, value] : m_collections)
        if (key.compare(name, Qt::CaseInsensitive) == 0) return value;
    return nullptr;
}

template <class I>
com::ComPtr<I> Project::typedCollection(const QString& name)
{
    const auto c = KX_CALL(collection(name));
    com::ComPtr<I> typed;
    if (c) c->QueryInterface(I::iid(), typed.putVoid());
    return typed;
}

com::ComPtr<_Defaults> Project::Defaults()
{
    return zkhandler::guard(u"Project", u"Defaults", [&] { return typedCollection<_Defaults>(u"Defaults"_s); });
}

com::ComPtr<_ExtendedProcedures> Project::ExtendedProcedures()
{
    return zkhandler::guard(u"Project", u"ExtendedProcedures",
                            [&] { return typedCollection<_ExtendedProcedures>(u"ExtendedProcedures"_s); });
}

com::ComPtr<_Publications> Project::Publications()
{
    return zkhandler::guard(u"Project", u"Publications",
                            [&] { return typedCollection<_Publications>(u"Publications"_s); });
}

com::ComPtr<_Rules> Project::Rules()
{
    return zkhandler::guard(u"Project", u"Rules", [&] { return typedCollection<_Rules>(u"Rules"_s); });
}

com::ComPtr<_StoredProcedures> Project::StoredProcedures()
{
    return zkhandler::guard(u"Project", u"StoredProcedures",
                            [&] { return typedCollection<_StoredProcedures>(u"StoredProcedures"_s); });
}

com::ComPtr<_Tables> Project::Tables()
{
    return zkhandler::guard(u"Project", u"Tables", [&] { return typedCollection<_Tables>(u"Tables"_s); });
}

com::ComPtr<_UserDefinedDatatypes> Project::UserDefinedDatatypes()
{
    return zkhandler::guard(u"Project", u"UserDefinedDatatypes",
                            [&] { return typedCollection<_UserDefinedDatatypes>(u"UserDefinedDatatypes"_s); });
}

com::ComPtr<_Views> Project::Views()
{
    return zkhandler::guard(u"Project", u"Views", [&] { return typedCollection<_Views>(u"Views"_s); });
}

void Project::UpdateName(const QString& ProjectName)
{
    zkhandler::guard(u"Project", u"IProject_UpdateName", [&] { m_projectName = ProjectName; });
}

QString Project::EnumCollections()
{
    return zkhandler::guard(u"Project", u"IProject_EnumCollections", [&] {
        KX_CALL(InitCollections());
        QStringList names;
        for (const auto& entry : m_collections) names << entry.first;
        return names.join(u'\t');
    });
}

com::ComPtr<kxdrv::ICollection> Project::GetCollection(const QString& CollectionName)
{
    return zkhandler::guard(u"Project", u"IProject_GetCollection", [&]() -> com::ComPtr<kxdrv::ICollection> {
        const auto c = KX_CALL(collection(CollectionName));
        com::ComPtr<kxdrv::ICollection> typed;
        if (c) c->QueryInterface(kxdrv::ICollection::iid(), typed.putVoid());
        return typed;
    });
}

void Project::Deactivate()
{
    zkhandler::guard(u"Project", u"IProject_Deactivate", [&] {
        m_stale.clear();
        try {
            reportIncompleteRename();
        } catch (const com::Error&) {
            // The report is a courtesy: the deactivation goes on.
        }
        m_renames.clear();
        m_renamedFrom.clear();
        m_unsaved.clear();
        if (!m_connection) return;
        KX_CALL(m_connection->Deactivate());
        m_connection = nullptr;
        m_connectionAttempted = false;
    });
}

namespace {

QString staleKey(int32_t uid, const QString& name) { return QString::number(uid) + u'.' + name; }

}  // namespace

void Project::NoteRename(const QString& oldName, const QString& newName)
{
    const QString rename = oldName + u" to "_s + newName;
    if (oldName.compare(newName, Qt::CaseInsensitive) == 0 || m_renames.contains(rename)) return;
    m_renames << rename;
    m_renamedFrom << oldName;
}

void Project::NoteTextWrite(int32_t uid, const QString& name, bool saved)
{
    const std::pair<int32_t, QString> key{uid, name};
    const auto at = std::find(m_unsaved.begin(), m_unsaved.end(), key);
    if (saved && at != m_unsaved.end()) m_unsaved.erase(at);
    if (!saved && at == m_unsaved.end()) m_unsaved.push_back(key);
}

void Project::reportIncompleteRename()
{
    if (m_renames.isEmpty() || m_unsaved.empty() || !m_connection) return;
    const QString& database = m_databaseName;
    const QString use = u"USE "_s + Utility::QuoteName(database) + kLineBreak;
    const bool quoted = QuotedIdentifiers();
    QStringList named;
    for (const auto& [uid, name] : m_unsaved) {
        const auto rows = m_connection->Execute(use + u"SELECT o.id, u.name FROM sysobjects o INNER JOIN sysusers u "
                                                      u"ON u.uid=o.uid WHERE o.name='"_s + literalText(name) +
                                                u"' AND o.uid="_s + QString::number(uid));
        if (rows->RowCount() == 0) continue;
        TSQLStatement text;
        text.Initialize(Utility::GetText(m_connection.get(), database, numberValue(rows.get(), 1, 1)), quoted);
        for (int32_t i = 0; i < text.TokenCount(); ++i) {
            if (text.TokenClass(i) != tokIdent || !m_renamedFrom.contains(text.TokenValue(i), Qt::CaseInsensitive))
                continue;
            named << Utility::QuoteName(textValue(rows.get(), 1, 2)) + u'.' + Utility::QuoteName(name);
            break;
        }
    }
    if (named.isEmpty()) return;
    const auto problem = com::make<prbRenameIncomplete>();
    problem->Initialize(m_projectName, m_renames.join(u", "_s), named.join(u", "_s));
    bool retry = false;
    zkhandler::LogProblem(asProblem(problem), QString::fromUtf16(kBuild.project), u"Project"_s, u"Deactivate"_s, false,
                          retry);
}

void Project::MarkStale(int32_t uid, const QString& name)
{
    if (!IsStale(uid, name)) m_stale << staleKey(uid, name);
}

bool Project::IsStale(int32_t uid, const QString& name) const { return m_stale.contains(staleKey(uid, name)); }

void Project::ResetActivationFlags()
{
    zkhandler::guard(u"Project", u"IProject_ResetActivationFlags", [&] { m_connectionAttempted = false; });
}

QString Project::EnumCommands() { return {}; }

void Project::ExecuteCommand(int32_t) {}

// The framing of change scripts by replication articles and check
// constraints (Wrapping.h).

namespace {

Wrapping::Source wrapSource(Project& project)
{
    return {KX_CALL(project.Connection()).get(), project.DatabaseName(), KX_CALL(project.QuotedIdentifiers())};
}

}  // namespace

QString Project::Wrap(int32_t ObjectID, const QString& ObjectName, const QString& OldColumnName,
                      const QString& NewColumnName, const QString& Script)
{
    return zkhandler::guard(u"Project", u"Wrap", [&] {
        QString transBefore, transAfter, mergeBefore, mergeAfter, checkBefore, checkAfter;
        KX_CALL(WrapTransArticles(ObjectID, ObjectName, OldColumnName, NewColumnName, transBefore, transAfter));
        // SQL Server 6.5 has no merge replication.
        if constexpr (!k65)
            KX_CALL(WrapMergeArticles(ObjectID, ObjectName, OldColumnName, NewColumnName, mergeBefore, mergeAfter));
        KX_CALL(WrapCheckConstraints(ObjectID, ObjectName, OldColumnName, NewColumnName, checkBefore, checkAfter));
        return transBefore + mergeBefore + checkBefore + Script + kLineBreak + u"GO"_s + kLineBreak + transAfter +
               mergeAfter + checkAfter;
    });
}

void Project::WrapTransArticles(int32_t ObjectID, const QString& ObjectName, const QString& OldColumnName,
                                const QString& NewColumnName, QString& Before, QString& After)
{
    zkhandler::guard(u"Project", u"WrapTransArticles", [&] {
        Wrapping::WrapTransArticles(wrapSource(*this), ObjectID, ObjectName, OldColumnName, NewColumnName, Before, After);
    });
}

void Project::WrapMergeArticles(int32_t ObjectID, const QString& ObjectName, const QString& OldColumnName,
                                const QString& NewColumnName, QString& Before, QString& After)
{
    zkhandler::guard(u"Project", u"WrapMergeArticles", [&] {
        Wrapping::WrapMergeArticles(wrapSource(*this), ObjectID, ObjectName, OldColumnName, NewColumnName, Before, After);
    });
}

void Project::WrapCheckConstraints(int32_t ObjectID, const QString& ObjectName, const QString& OldColumnName,
                                   const QString& NewColumnName, QString& Before, QString& After)
{
    zkhandler::guard(u"Project", u"WrapCheckConstraints", [&] {
        Wrapping::WrapCheckConstraints(wrapSource(*this), ObjectID, ObjectName, OldColumnName, NewColumnName, Before,
                                       After);
    });
}

}  // namespace kxsq70
