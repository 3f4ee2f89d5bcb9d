#include "DaoDatabase.h"

#include "DaoError.h"
#include "DaoLibrary.h"
#include "TableDef.h"
#include "TableDefList.h"
#include "DaoRecordset.h"
#include "DaoDocument.h"
#include "DaoProperty.h"
#include "PropertyList.h"
#include "QueryDef.h"
#include "QueryDefList.h"
#include "Relation.h"

using namespace com;

namespace dao {

namespace {
const QString kObject = QStringLiteral("Database");

QString textOf(const Variant& argument)
{
    Variant v;
    if (FAILED(given(argument, Variant(QString())).changeType(v, VT_BSTR))) throw daoError(3421, kObject);
    return v.bstrVal();
}
}  // namespace

const IID& Database::iid()
{
    static const IID id = GUID::fromString(QStringLiteral("{6A1C2F30-5B7E-4C21-9D0A-3E4F71C0A105}"));
    return id;
}

const InterfaceTable<Database>& DaoDatabase::dispatchTable()
{
    static const auto table =
        InterfaceTable<Database>(QStringLiteral("Database"), QStringLiteral("Database"))
            .library(&daoLibrary)
            .propget(QStringLiteral("Name"), 0, &Database::Name)
            .propget(QStringLiteral("TableDefs"), 1, &Database::GetTableDefs)
            .method(QStringLiteral("CreateTableDef"), 2, &Database::CreateTableDef,
                    {optional(QStringLiteral("Name")), optional(QStringLiteral("Attributes")),
                     optional(QStringLiteral("SourceTableName")), optional(QStringLiteral("Connect"))})
            .method(QStringLiteral("Close"), 3, &Database::Close)
            .method(QStringLiteral("OpenRecordset"), 4, &Database::OpenRecordset,
                    {"Name", optional(QStringLiteral("Type")), optional(QStringLiteral("Options")),
                     optional(QStringLiteral("LockEdit"))})
            .propget(QStringLiteral("QueryDefs"), 5, &Database::GetQueryDefs)
            .method(QStringLiteral("CreateQueryDef"), 6, &Database::CreateQueryDef,
                    {optional(QStringLiteral("Name")), optional(QStringLiteral("SQLText"))})
            .propget(QStringLiteral("Relations"), 7, &Database::GetRelations)
            .method(QStringLiteral("CreateRelation"), 8, &Database::CreateRelation,
                    {optional(QStringLiteral("Name")), optional(QStringLiteral("Table")),
                     optional(QStringLiteral("ForeignTable")), optional(QStringLiteral("Attributes"))})
            .propget(QStringLiteral("Containers"), 9, &Database::GetContainers)
            .propget(QStringLiteral("Properties"), 10, &Database::GetProperties)
            .method(QStringLiteral("CreateProperty"), 11, &Database::CreateProperty,
                    {optional(QStringLiteral("Name")), optional(QStringLiteral("Type")), optional(QStringLiteral("Value")),
                     optional(QStringLiteral("DDL"))})
            .propget(QStringLiteral("Connect"), 12, &Database::Connect)
            .propget(QStringLiteral("Updatable"), 13, &Database::Updatable)
            .propget(QStringLiteral("Version"), 14, &Database::Version)
            .propget(QStringLiteral("ReplicaID"), 15, &Database::ReplicaID)
            .propget(QStringLiteral("DesignMasterID"), 16, &Database::DesignMasterID)
            .method(QStringLiteral("NewPassword"), 17, &Database::NewPassword, {"bstrOld", "bstrNew"})
            .method(QStringLiteral("Execute"), 100, &Database::Execute, unbuiltParams())
            .method(QStringLiteral("MakeReplica"), 101, &Database::MakeReplica, unbuiltParams())
            .method(QStringLiteral("Synchronize"), 102, &Database::Synchronize, unbuiltParams())
            .method(QStringLiteral("PopulatePartial"), 103, &Database::PopulatePartial, unbuiltParams());
    return table;
}

DaoDatabase::DaoDatabase(std::unique_ptr<jet::JetFile> file, DatabaseState account)
    : m_state(std::make_shared<DatabaseState>(std::move(account)))
{
    m_state->name = file->path();
    m_state->file = std::move(file);
}

ComPtr<TableDefs> DaoDatabase::GetTableDefs()
{
    guarded(kObject, [&] { m_state->open(); });
    return com::make<TableDefList>(m_state);
}

ComPtr<_TableDef> DaoDatabase::CreateTableDef(const Variant& name, const Variant& attributes,
                                              const Variant& sourceTableName, const Variant& connect)
{
    guarded(kObject, [&] { m_state->open(); });
    auto state = std::make_shared<TableState>();
    state->def.name = textOf(name);
    Variant a;
    if (FAILED(given(attributes, Variant::i4(0)).changeType(a, VT_I4))) throw daoError(3421, kObject);
    state->def.attributes = a.i4Val();
    state->def.sourceTableName = textOf(sourceTableName);
    state->def.connect = textOf(connect);
    return com::make<TableDef>(state);
}

ComPtr<Recordset> DaoDatabase::OpenRecordset(const QString& name, const Variant& type, const Variant&, const Variant&)
{
    Variant t;
    if (FAILED(given(type, Variant::i4(2)).changeType(t, VT_I4))) throw daoError(3421, kObject);
    if (t.i4Val() != 2) throw daoError(438, kObject, QStringLiteral("OpenRecordset"));  // only dynasets
    return guarded(kObject, [&] {
        jet::JetFile& file = m_state->open();
        auto record = std::make_shared<RecordState>();
        if (file.hasTable(name.trimmed())) record->statement.table = name.trimmed();
        else record->statement = jet::SqlText::parseSelect(name);
        record->rows = file.select(record->statement);
        record->table = std::make_shared<TableState>();
        record->table->database = m_state;
        record->table->def.name = record->rows.table;
        record->table->appended = true;
        return com::make<DaoRecordset>(record);
    });
}

ComPtr<QueryDefs> DaoDatabase::GetQueryDefs()
{
    guarded(kObject, [&] { m_state->open(); });
    return com::make<QueryDefList>(m_state);
}

ComPtr<_QueryDef> DaoDatabase::CreateQueryDef(const Variant& name, const Variant& sql)
{
    guarded(kObject, [&] { m_state->open(); });
    jet::QueryDef def;
    def.name = textOf(name);
    def.sql = textOf(sql);
    return guarded(kObject, [&]() -> ComPtr<_QueryDef> {
        if (def.name.isEmpty()) {
            // A temporary query: held by its object only.
            auto state = std::make_shared<QueryState>();
            state->def = def;
            if (!def.sql.isEmpty()) state->def.type = jet::SqlText::queryType(def.sql, def.connect);
            return com::make<QueryDef>(state);
        }
        m_state->open().createQuery(def);  // a named query is stored at once
        return QueryDefList::stored(m_state, def.name);
    });
}

ComPtr<Relations> DaoDatabase::GetRelations()
{
    guarded(kObject, [&] { m_state->open(); });
    return com::make<RelationList>(m_state);
}

ComPtr<_Relation> DaoDatabase::CreateRelation(const Variant& name, const Variant& table, const Variant& foreignTable,
                                              const Variant& attributes)
{
    guarded(kObject, [&] { m_state->open(); });
    auto state = std::make_shared<RelationState>();
    state->def.name = textOf(name);
    state->def.table = textOf(table);
    state->def.foreignTable = textOf(foreignTable);
    Variant a;
    if (FAILED(given(attributes, Variant::i4(0)).changeType(a, VT_I4))) throw daoError(3421, kObject);
    state->def.attributes = a.i4Val();
    return com::make<Relation>(state);
}

ComPtr<Containers> DaoDatabase::GetContainers()
{
    guarded(kObject, [&] { m_state->open(); });
    return com::make<ContainerList>(m_state);
}

ComPtr<Properties> DaoDatabase::GetProperties()
{
    guarded(kObject, [&] { m_state->open(); });
    PropertyOwner owner;
    owner.objectName = kObject;
    owner.database = m_state;
    auto state = m_state;
    owner.id = [state] { return state->open().objectId(QStringLiteral("MSysDb")); };
    ComPtr<Database> self(this);
    owner.builtins = [self, state] {
        jet::JetFile& file = state->open();
        return QList<jet::Property>{
            {QStringLiteral("Name"), 12, state->name},
            {QStringLiteral("Connect"), 12, file.locale()},
            {QStringLiteral("Transactions"), 1, -1},
            {QStringLiteral("Updatable"), 1, file.readOnly() ? 0 : -1},
            {QStringLiteral("CollatingOrder"), 3, 1033},
            {QStringLiteral("QueryTimeout"), 3, 60},
            {QStringLiteral("Version"), 12, self->Version()},
            {QStringLiteral("RecordsAffected"), 4, 0},
            {QStringLiteral("ReplicaID"), 15, file.replicaMark(QStringLiteral("ReplicaID"))},
            {QStringLiteral("DesignMasterID"), 15, file.replicaMark(QStringLiteral("DesignMasterID"))},
        };
    };
    return com::make<PropertyList>(owner);
}

ComPtr<Property> DaoDatabase::CreateProperty(const Variant& name, const Variant& type, const Variant& value, const Variant&)
{
    return newProperty(name, type, value, kObject);
}

QString DaoDatabase::ReplicaID()
{
    return guarded(kObject, [&] { return m_state->open().replicaMark(QStringLiteral("ReplicaID")); });
}

QString DaoDatabase::DesignMasterID()
{
    return guarded(kObject, [&] { return m_state->open().replicaMark(QStringLiteral("DesignMasterID")); });
}

QString DaoDatabase::Connect()
{
    return guarded(kObject, [&] { return m_state->open().locale(); });
}

bool DaoDatabase::Updatable()
{
    return guarded(kObject, [&] { return !m_state->open().readOnly(); });
}

QString DaoDatabase::Version()
{
    return guarded(kObject, [&] {
        return m_state->open().format() == jet::Format::Jet3 ? QStringLiteral("3.0") : QStringLiteral("4.0");
    });
}

void DaoDatabase::NewPassword(const QString& oldPassword, const QString& newPassword)
{
    guarded(kObject, [&] { m_state->open().newPassword(oldPassword, newPassword); });
}

void DaoDatabase::Close()
{
    guarded(kObject, [&] { m_state->open(); });
    m_state->file.reset();
}

}  // namespace dao
