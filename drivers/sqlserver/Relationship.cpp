#include "Relationship.h"

#include "Build.h"
#include "CatalogValues.h"
#include "Library.h"
#include "Table.h"
#include "TablePartList.h"

#include <map>

using namespace Qt::StringLiterals;

namespace kxsq70 {

namespace {

constexpr int32_t kMaxKeyColumns = 16;

}  // namespace

const com::IID& _Relationship::iid()
{
    static const com::IID id = guidOf(kBuild.relationship.iid);
    return id;
}

const com::CLSID& Relationship::classId()
{
    static const com::CLSID id = guidOf(kBuild.relationship.clsid);
    return id;
}

const com::InterfaceTable<_Relationship>& Relationship::dispatchTable()
{
    static const auto table = [] {
        com::InterfaceTable<_Relationship> t(u"_Relationship"_s);
        t.library(&typeLibrary);
        // SQL Server 6.5 records neither flag of a foreign key.
        if constexpr (!k65) {
            t.propget(u"EnableForInsert"_s, 0x68030005, &_Relationship::EnableForInsert);
            t.propget(u"EnableForReplication"_s, 0x68030004, &_Relationship::EnableForReplication);
        }
        t.propget(u"KeyColumns"_s, 0x68030003, &_Relationship::KeyColumns);
        t.propget(u"Name"_s, 0x68030002, &_Relationship::getName);
        t.propput(u"Name"_s, 0x68030002, &_Relationship::putName);
        t.propget(u"ReferencedColumns"_s, 0x68030001, &_Relationship::ReferencedColumns);
        t.propget(u"ReferencedTable"_s, 0x68030000, &_Relationship::ReferencedTable);
        return t;
    }();
    return table;
}

Relationship::Relationship() = default;
Relationship::~Relationship() = default;

void Relationship::Initialize(Table* table, int32_t id, const QString& name)
{
    zkhandler::guard(u"Relationship", u"Initialize", [&] {
        m_table = com::ComPtr<Table>(table);
        m_id = id;
        m_name = name;
    });
}

void Relationship::TearDown()
{
    zkhandler::guard(u"Relationship", u"TearDown", [&] { m_table = nullptr; });
}

Table* Relationship::table() const
{
    if (!m_table) throw com::vbError(91);
    return m_table.get();
}

int32_t Relationship::status()
{
    // The alias of the constraint's row is no reserved word ("key" is).
    return TablePartSql::firstLong(table(), {u"SELECT const.status"_s,
                                             u"FROM sysconstraints AS const INNER JOIN sysobjects AS fk ON const.constid=fk.id"_s,
                                             u"WHERE fk.id="_s + QString::number(m_id), u"AND fk.type='F'"_s});
}

bool Relationship::EnableForInsert()
{
    return zkhandler::guard(u"Relationship", u"EnableForInsert", [&] { return (status() & kConstraintDisabled) == 0; });
}

bool Relationship::EnableForReplication()
{
    return zkhandler::guard(u"Relationship", u"EnableForReplication",
                            [&] { return (status() & kConstraintNotForReplication) == 0; });
}

QString Relationship::keyColumns(bool referenced)
{
    Table* t = table();
    // The sixteen key columns and the table they lie in: fkey.. and fkeyid
    // on the referencing side, rkey.. and rkeyid on the referenced one.
    QStringList lines{u"SELECT ref.fkey1,  ref.fkey2,  ref.fkey3,  ref.fkey4,"_s,
                      u"       ref.fkey5,  ref.fkey6,  ref.fkey7,  ref.fkey8,"_s,
                      u"       ref.fkey9,  ref.fkey10, ref.fkey11, ref.fkey12,"_s,
                      u"       ref.fkey13, ref.fkey14, ref.fkey15, ref.fkey16, ref.fkeyid"_s};
    if (referenced) lines.replaceInStrings(u"fkey"_s, u"rkey"_s);
    const auto keys = TablePartSql::query(t, lines << u"FROM sysreferences AS ref"_s
                                                   << u"WHERE ref.constid="_s + QString::number(m_id));
    std::vector<int32_t> ids;
    for (int32_t i = 1; i <= kMaxKeyColumns; ++i) {
        const int32_t id = com::vb::CLng(KX_CALL(keys->Value(1, i)));
        if (id == 0) break;
        ids.push_back(id);
    }
    if (ids.empty()) return QString();
    // The columns of the table the key lies in, by their ids.
    const int32_t tableId = com::vb::CLng(KX_CALL(keys->Value(1, kMaxKeyColumns + 1)));
    const auto columns = TablePartSql::query(
        t, {u"SELECT colid, name"_s, u"FROM syscolumns"_s, u"WHERE id="_s + QString::number(tableId)});
    std::map<int32_t, QString> names;
    const int32_t n = KX_CALL(columns->RowCount());
    for (int32_t row = 1; row <= n; ++row)
        names[com::vb::CLng(KX_CALL(columns->Value(row, 1)))] = com::vb::CStr(KX_CALL(columns->Value(row, 2)));
    QStringList result;
    for (const int32_t id : ids) {
        const auto found = names.find(id);
        if (found == names.end()) throw com::vbError(9);
        result << found->second;
    }
    return result.join(u", "_s);
}

QString Relationship::KeyColumns()
{
    return zkhandler::guard(u"Relationship", u"KeyColumns", [&] { return keyColumns(false); });
}

QString Relationship::ReferencedColumns()
{
    return zkhandler::guard(u"Relationship", u"ReferencedColumns", [&] { return keyColumns(true); });
}

QString Relationship::ReferencedTable()
{
    return zkhandler::guard(u"Relationship", u"ReferencedTable", [&] {
        return TablePartSql::firstText(
            table(), {u"SELECT reftbl.name"_s,
                      u"FROM sysreferences AS ref INNER JOIN sysobjects AS reftbl ON ref.rkeyid=reftbl.id"_s,
                      u"WHERE ref.constid="_s + QString::number(m_id)});
    });
}

QString Relationship::getName()
{
    return zkhandler::guard(u"Relationship", u"Name", [&] {
        return TablePartSql::firstText(table(),
                                       {u"SELECT name"_s, u"FROM sysobjects"_s, u"WHERE id="_s + QString::number(m_id)});
    });
}

void Relationship::putName(const QString& Name)
{
    zkhandler::guard(u"Relationship", u"Name", [&] {
        Table* t = table();
        const QString owner = KX_CALL(t->Owner());
        TablePartSql::execute(t, {SchemaIdentity::renameStatement(Table::facts(), owner, m_name, Name)});
        if (Relationships* list = t->RelationshipList()) KX_CALL(list->UpdateKey(m_name, Name));
        m_name = Name;
    });
}

}  // namespace kxsq70
