#include "QueryDef.h"

#include "DaoError.h"
#include "DaoLibrary.h"
#include "DaoProperty.h"
#include "Field.h"
#include "FieldList.h"
#include "FieldValue.h"
#include "PropertyList.h"

#include <optional>

using namespace com;

namespace dao {

namespace {
const QString kObject = QStringLiteral("QueryDef");
}

const IID& _QueryDef::iid()
{
    static const IID id = GUID::fromString(QStringLiteral("{6A1C2F30-5B7E-4C21-9D0A-3E4F71C0A10D}"));
    return id;
}

const InterfaceTable<_QueryDef>& QueryDef::dispatchTable()
{
    static const auto table =
        InterfaceTable<_QueryDef>(QStringLiteral("_QueryDef"), QStringLiteral("QueryDef"))
            .library(&daoLibrary)
            .propget(QStringLiteral("Name"), 0, &_QueryDef::Name)
            .propput(QStringLiteral("Name"), 0, &_QueryDef::SetName)
            .propget(QStringLiteral("SQL"), 1, &_QueryDef::SQL)
            .propput(QStringLiteral("SQL"), 1, &_QueryDef::SetSQL)
            .propget(QStringLiteral("Type"), 2, &_QueryDef::Type)
            .propget(QStringLiteral("Connect"), 3, &_QueryDef::Connect)
            .propput(QStringLiteral("Connect"), 3, &_QueryDef::SetConnect)
            .propget(QStringLiteral("MaxRecords"), 4, &_QueryDef::MaxRecords)
            .propput(QStringLiteral("MaxRecords"), 4, &_QueryDef::SetMaxRecords)
            .propget(QStringLiteral("ODBCTimeout"), 5, &_QueryDef::ODBCTimeout)
            .propput(QStringLiteral("ODBCTimeout"), 5, &_QueryDef::SetODBCTimeout)
            .propget(QStringLiteral("Fields"), 6, &_QueryDef::GetFields)
            .propget(QStringLiteral("Properties"), 7, &_QueryDef::GetProperties)
            .method(QStringLiteral("CreateProperty"), 8, &_QueryDef::CreateProperty,
                    {optional(QStringLiteral("Name")), optional(QStringLiteral("Type")), optional(QStringLiteral("Value")),
                     optional(QStringLiteral("DDL"))})
            .method(QStringLiteral("Close"), 9, &_QueryDef::Close)
            .propget(QStringLiteral("ReturnsRecords"), 10, &_QueryDef::ReturnsRecords)
            .propput(QStringLiteral("ReturnsRecords"), 10, &_QueryDef::SetReturnsRecords);
    return table;
}

jet::QueryDef QueryDef::current() const
{
    return guarded(kObject, [&] { return m_state->current(); });
}

jet::QueryDef QueryDef::given() const
{
    jet::QueryDef d = current();
    if (m_state->database) m_state->given = d;
    return d;
}

namespace {
bool sameDefinition(const jet::QueryDef& a, const jet::QueryDef& b)
{
    return a.name == b.name && a.sql == b.sql && a.type == b.type && a.connect == b.connect &&
           a.maxRecords == b.maxRecords && a.odbcTimeout == b.odbcTimeout;
}
}  // namespace

void QueryDef::writeStored(const std::function<void(jet::JetFile&, const jet::QueryDef&)>& write)
{
    guarded(kObject, [&] {
        jet::JetFile& file = m_state->database->open();
        file.change([&] {
            // The file's own definition, read in the write's transaction:
            // never one held in memory.
            const jet::QueryDef now = file.query(file.objectName(m_state->id));
            if (m_state->given && !sameDefinition(now, *m_state->given)) throw jet::JetError(3197);
            write(file, now);
        });
        m_state->given = file.query(file.objectName(m_state->id));
    });
}

void QueryDef::store(const jet::QueryDef& def)
{
    if (!m_state->database) {
        guarded(kObject, [&] {
            jet::QueryDef held = def;
            held.type = def.sql.isEmpty() ? 0 : jet::SqlText::queryType(def.sql, def.connect);
            if (held.type == 112 && m_state->def.type == 144) held.type = 144;
            m_state->def = held;
        });
        return;
    }
    writeStored([&](jet::JetFile& file, const jet::QueryDef& now) {
        file.setQuery(now.name, def.sql, def.connect, def.maxRecords, def.odbcTimeout);
    });
}

QString QueryDef::Name()
{
    return given().name;
}

void QueryDef::SetName(const QString& name)
{
    if (!m_state->database) {
        m_state->def.name = name;
        return;
    }
    writeStored([&](jet::JetFile& file, const jet::QueryDef& now) { file.renameObject(now.name, name); });
}

QString QueryDef::SQL()
{
    return given().sql;
}

void QueryDef::SetSQL(const QString& sql)
{
    jet::QueryDef d = current();
    d.sql = sql;
    store(d);
}

int16_t QueryDef::Type()
{
    return int16_t(given().type);
}

QString QueryDef::Connect()
{
    return given().connect;
}

void QueryDef::SetConnect(const QString& connect)
{
    jet::QueryDef d = current();
    d.connect = connect;
    store(d);
}

int32_t QueryDef::MaxRecords()
{
    return given().maxRecords;
}

void QueryDef::SetMaxRecords(int32_t count)
{
    jet::QueryDef d = current();
    d.maxRecords = count;
    store(d);
}

namespace {
bool returnsRecordsOf(int type)
{
    return type == 0 || type == 16 || type == 128 || type == 112;
}
}  // namespace

bool QueryDef::ReturnsRecords()
{
    return returnsRecordsOf(given().type);
}

void QueryDef::SetReturnsRecords(bool returnsRecords)
{
    guarded(kObject, [&] {
        if (m_state->database) {
            m_state->database->open().setReturnsRecords(current().name, returnsRecords);
            return;
        }
        jet::QueryDef& held = m_state->def;
        if (returnsRecordsOf(held.type) == returnsRecords) return;
        if (held.type != 112 && held.type != 144) throw jet::JetError(3251);
        held.type = returnsRecords ? 112 : 144;
    });
}

int16_t QueryDef::ODBCTimeout()
{
    return int16_t(given().odbcTimeout);
}

void QueryDef::SetODBCTimeout(int16_t seconds)
{
    jet::QueryDef d = current();
    d.odbcTimeout = seconds;
    store(d);
}

ComPtr<Fields> QueryDef::GetFields()
{
    const jet::QueryDef q = current();
    auto list = std::make_shared<QueryFieldsState>();
    if (q.type != 0 && q.type != 80) return com::make<FieldList>(list);
    QStringList from;
    const QList<jet::OutputColumn> columns = jet::SqlText::selectList(q.sql, &from);
    guarded(kObject, [&] {
        jet::JetFile* file = m_state->database ? &m_state->database->open() : nullptr;
        auto tableOf = [&](const QString& name) -> std::optional<jet::TableDef> {
            if (!file || !file->hasTable(name)) return std::nullopt;
            return file->table(name);
        };
        for (const jet::OutputColumn& c : columns) {
            QStringList tables = c.sourceTable.isEmpty() ? from : QStringList{c.sourceTable};
            bool found = false;
            for (const QString& t : tables) {
                const std::optional<jet::TableDef> def = tableOf(t);
                if (!def) continue;
                for (const jet::FieldDef& f : def->fields) {
                    if (c.sourceField == QLatin1String("*") || f.name.compare(c.sourceField, Qt::CaseInsensitive) == 0) {
                        jet::FieldDef out = f;
                        if (c.sourceField != QLatin1String("*")) out.name = c.name;
                        list->fields << out;
                        list->sources << qMakePair(def->name, f.name);
                        found = true;
                    }
                }
                if (found) break;
            }
            if (!found && c.sourceField != QLatin1String("*")) {
                // An expression, or a name not (yet) stored: text.
                jet::FieldDef out;
                out.name = c.name;
                out.type = 10;
                out.size = 255;
                list->fields << out;
                list->sources << qMakePair(QString(), QString());
            }
        }
    });
    list->database = m_state->database;
    return com::make<FieldList>(list);
}

ComPtr<Properties> QueryDef::GetProperties()
{
    PropertyOwner owner;
    owner.objectName = kObject;
    if (m_state->database) {
        owner.database = m_state->database;
        const qint64 id = m_state->id;
        owner.id = [id] { return id; };
    }
    auto state = m_state;
    owner.builtins = [state] {
        const jet::QueryDef q = state->current();
        QString created, updated;
        if (state->database) {
            created = state->database->open().dateCreated(state->id);
            updated = state->database->open().lastUpdated(state->id);
        }
        return QList<jet::Property>{
            {QStringLiteral("Name"), 10, q.name},
            {QStringLiteral("DateCreated"), 8, created},
            {QStringLiteral("LastUpdated"), 8, updated},
            {QStringLiteral("Type"), 3, q.type},
            {QStringLiteral("SQL"), 12, q.sql},
            {QStringLiteral("Updatable"), 1, -1},
            {QStringLiteral("Connect"), 12, q.connect},
            {QStringLiteral("ReturnsRecords"), 1, returnsRecordsOf(q.type) ? -1 : 0},
            {QStringLiteral("ODBCTimeout"), 3, q.odbcTimeout},
            {QStringLiteral("MaxRecords"), 4, q.maxRecords},
            {QStringLiteral("FailOnError"), 1, 0},
            {QStringLiteral("LogMessages"), 1, 0},
            {QStringLiteral("RecordLocks"), 2, 0},
        };
    };
    return com::make<PropertyList>(owner);
}

ComPtr<Property> QueryDef::CreateProperty(const Variant& name, const Variant& type, const Variant& value, const Variant&)
{
    return newProperty(name, type, value, kObject);
}

}  // namespace dao
