#include "DaoDatabase.h"

#include "DaoError.h"
#include "DaoLibrary.h"
#include "TableDef.h"
#include "TableDefList.h"
#include "DaoRecordset.h"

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
                     optional(QStringLiteral("LockEdit"))});
    return table;
}

DaoDatabase::DaoDatabase(std::unique_ptr<jet::JetFile> file) : m_state(std::make_shared<DatabaseState>())
{
    m_state->name = file->path();
    m_state->file = std::move(file);
}

ComPtr<TableDefs> DaoDatabase::GetTableDefs()
{
    guarded(kObject, [&] { m_state->open(); });
    return ComPtr<TableDefs>(new TableDefList(m_state));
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
    return ComPtr<_TableDef>(new TableDef(state));
}

ComPtr<Recordset> DaoDatabase::OpenRecordset(const QString& name, const Variant& type, const Variant&, const Variant&)
{
    Variant t;
    if (FAILED(given(type, Variant::i4(2)).changeType(t, VT_I4))) throw daoError(3421, kObject);
    if (t.i4Val() != 2) throw daoError(438, kObject, QStringLiteral("OpenRecordset"));  // only dynasets
    return guarded(kObject, [&] {
        jet::JetFile& file = m_state->open();
        // Only a table name is a source here; SQL text is not run.
        if (!file.hasTable(name)) throw jet::JetError(3251);
        auto record = std::make_shared<RecordState>();
        record->table = std::make_shared<TableState>();
        record->table->database = m_state;
        record->table->def = file.table(name);
        record->table->appended = true;
        record->rows = file.rows(record->table->def.name);
        return ComPtr<Recordset>(new DaoRecordset(record));
    });
}

void DaoDatabase::Close()
{
    guarded(kObject, [&] { m_state->open(); });
    m_state->file.reset();
}

}  // namespace dao
