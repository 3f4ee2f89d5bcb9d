#include "Index.h"

#include "Build.h"
#include "Library.h"
#include "Table.h"
#include "TablePartList.h"
#include "Utility.h"

using namespace Qt::StringLiterals;

namespace kxsq70 {

namespace {

enum IndexStatus : int32_t {
    kIgnoreDupKey = 1,
    kUnique = 2,
    kIgnoreDupRow = 4,
    kClustered = 16,
    kAllowDupRow = 64,
    kPrimaryKey = 2048,
    kUniqueKey = 4096,
};

// The bytes of one key entry of sysindexes.keys (keys1 in SQL Server 6.5),
// and where its column id is.
constexpr int kKeyEntryBytes = k65 ? 16 : 24;
constexpr int kColumnIdOffset = k65 ? 2 : 8;

}  // namespace

const com::IID& _Index::iid()
{
    static const com::IID id = guidOf(kBuild.index.iid);
    return id;
}

const com::CLSID& Index::classId()
{
    static const com::CLSID id = guidOf(kBuild.index.clsid);
    return id;
}

const com::InterfaceTable<_Index>& Index::dispatchTable()
{
    static const auto table = [] {
        com::InterfaceTable<_Index> t(u"_Index"_s);
        t.library(&typeLibrary);
        t.propget(u"AllowDupRow"_s, 0x68030007, &_Index::AllowDupRow);
        t.propget(u"Clustered"_s, 0x68030006, &_Index::Clustered);
        t.propget(u"Columns"_s, 0x68030005, &_Index::Columns);
        t.propget(u"FillFactor"_s, 0x68030004, &_Index::FillFactor);
        t.propget(u"IgnoreDupKey"_s, 0x68030003, &_Index::IgnoreDupKey);
        t.propget(u"IgnoreDupRow"_s, 0x68030002, &_Index::IgnoreDupRow);
        t.propget(u"IndexType"_s, 0x68030001, &_Index::IndexType);
        t.propget(u"Name"_s, 0x68030000, &_Index::getName);
        t.propput(u"Name"_s, 0x68030000, &_Index::putName);
        return t;
    }();
    return table;
}

Index::Index() = default;
Index::~Index() = default;

void Index::Initialize(Table* table, int32_t indexId, const QString& name, int32_t fillFactor, int32_t status)
{
    zkhandler::guard(u"Index", u"Initialize", [&] {
        m_table = com::ComPtr<Table>(table);
        m_indexId = indexId;
        m_name = name;
        m_fillFactor = fillFactor;
        m_status = status;
    });
}

void Index::TearDown()
{
    zkhandler::guard(u"Index", u"TearDown", [&] { m_table = nullptr; });
}

Table* Index::table() const
{
    if (!m_table) throw com::vbError(91);
    return m_table.get();
}

bool Index::AllowDupRow()
{
    return zkhandler::guard(u"Index", u"AllowDupRow", [&] {
        if (m_status & kUnique) zkhandler::RaiseUndefinedProperty();
        return (m_status & kAllowDupRow) != 0;
    });
}

bool Index::Clustered()
{
    return zkhandler::guard(u"Index", u"Clustered", [&] { return (m_status & kClustered) != 0; });
}

bool Index::IgnoreDupKey()
{
    return zkhandler::guard(u"Index", u"IgnoreDupKey", [&] {
        if (KX_CALL(IndexType()) != IndexType_Unique) zkhandler::RaiseUndefinedProperty();
        return (m_status & kIgnoreDupKey) != 0;
    });
}

bool Index::IgnoreDupRow()
{
    return zkhandler::guard(u"Index", u"IgnoreDupRow", [&] {
        if (m_status & kUnique) zkhandler::RaiseUndefinedProperty();
        return (m_status & kIgnoreDupRow) != 0;
    });
}

IndexTypeConstants Index::IndexType()
{
    return zkhandler::guard(u"Index", u"IndexType", [&] {
        if (m_status & kPrimaryKey) return IndexType_PrimaryKeyConstraint;
        if (m_status & kUniqueKey) return IndexType_UniqueConstraint;
        if (m_status & kUnique) return IndexType_Unique;
        return IndexType_Nonunique;
    });
}

int32_t Index::FillFactor()
{
    return zkhandler::guard(u"Index", u"FillFactor", [&] { return m_fillFactor; });
}

std::vector<int32_t> Index::keyColumnIds(const QString& keys, int32_t count)
{
    std::vector<int32_t> ids;
    for (int32_t i = 0; i < count; ++i) {
        const qsizetype at = qsizetype(i) * kKeyEntryBytes * 2 + kColumnIdOffset * 2;
        if (at + 2 > keys.size()) throw com::vbError(9);
        bool ok = false;
        const int32_t id = keys.mid(at, 2).toInt(&ok, 16);
        if (!ok) throw com::vbError(13);
        ids.push_back(id);
    }
    return ids;
}

QString Index::Columns()
{
    return zkhandler::guard(u"Index", u"Columns", [&] {
        Table* t = table();
        const QString tableId = QString::number(t->ID());
        // SQL Server 6.5 keeps the keys in keys1, 16 bytes an entry.
        const auto rows = TablePartSql::query(t, {k65 ? u"SELECT keycnt, keys1, status"_s : u"SELECT keycnt, keys, status"_s,
                                                  u"FROM sysindexes"_s, u"WHERE id="_s + tableId,
                                                  u"AND name='"_s + TablePartSql::quoted(m_name) + u'\''});
        const int32_t keyCount = com::vb::CLng(KX_CALL(rows->Value(1, 1)));
        const QString keys = com::vb::CStr(KX_CALL(rows->Value(1, 2)));
        const int32_t status = com::vb::CLng(KX_CALL(rows->Value(1, 3)));
        // keycnt counts the row locator of a nonclustered index and the
        // uniquifier of a clustered one that is not unique after the key
        // columns; a unique clustered index has neither. The index's own key
        // columns are listed, in order, as sp_helpindex lists them.
        const bool locator = (status & kClustered) == 0 || (status & kUnique) == 0;
        QStringList names;
        for (const int32_t id : keyColumnIds(keys, std::max(keyCount - (locator ? 1 : 0), 0)))
            names << TablePartSql::firstText(t, {u"SELECT name"_s, u"FROM syscolumns"_s, u"WHERE id="_s + tableId,
                                                 u"AND colid="_s + QString::number(id)});
        return names.join(u", "_s);
    });
}

QString Index::getName()
{
    return zkhandler::guard(u"Index", u"Name", [&] {
        Table* t = table();
        return TablePartSql::firstText(t, {u"SELECT name"_s, u"FROM sysindexes"_s,
                                           u"WHERE id="_s + QString::number(t->ID()),
                                           u"AND indid="_s + QString::number(m_indexId)});
    });
}

QString Index::renameStatement(const QString& owner, const QString& table, const QString& index,
                               const QString& newName)
{
    return u"EXEC sp_rename '"_s
           + TablePartSql::quoted(Utility::QuoteName(owner) + u'.' + Utility::QuoteName(table) + u'.'
                                  + Utility::QuoteName(index))
           + u"', '"_s + TablePartSql::quoted(k65 ? Utility::QuoteName(newName) : newName) + u"', 'INDEX'"_s;
}

void Index::putName(const QString& Name)
{
    zkhandler::guard(u"Index", u"Name", [&] {
        Table* t = table();
        const QString owner = KX_CALL(t->Owner());
        const QString tableName = KX_CALL(t->getName());
        TablePartSql::execute(t, {renameStatement(owner, tableName, m_name, Name)});
        if (Indexes* list = t->IndexList()) KX_CALL(list->UpdateKey(m_name, Name));
        m_name = Name;
    });
}

}  // namespace kxsq70
