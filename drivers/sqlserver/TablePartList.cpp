#include "TablePartList.h"

#include "Project.h"
#include "Table.h"
#include "Utility.h"

using namespace Qt::StringLiterals;

namespace kxsq70 {

namespace TablePartSql {

Project* projectOf(Table* table)
{
    if (!table) throw com::vbError(91);
    const auto project = KX_CALL(table->Parent());
    if (!project) throw com::vbError(91);
    return project.get();  // the table holds it
}

QString statement(Project* project, const QStringList& lines)
{
    return (QStringList{u"USE "_s + Utility::QuoteName(project->DatabaseName())} + lines).join(u"\r\n"_s);
}

com::ComPtr<kxlib::IODBCResultSet> query(Table* table, const QStringList& lines)
{
    return query(projectOf(table), lines);
}

com::ComPtr<kxlib::IODBCResultSet> query(Project* project, const QStringList& lines)
{
    if (!project) throw com::vbError(91);
    const auto connection = KX_CALL(project->Connection());
    if (!connection) throw com::vbError(91);
    return KX_CALL(connection->Execute(statement(project, lines)));
}

QString firstText(Table* table, const QStringList& lines)
{
    const auto rows = query(table, lines);
    return com::vb::CStr(KX_CALL(rows->Value(1, 1)));
}

int32_t firstLong(Table* table, const QStringList& lines)
{
    const auto rows = query(table, lines);
    return com::vb::CLng(KX_CALL(rows->Value(1, 1)));
}

void execute(Table* table, const QStringList& lines) { execute(projectOf(table), lines); }

void execute(Project* project, const QStringList& lines)
{
    if (!project) throw com::vbError(91);
    KX_CALL(project->ExecuteTransaction(statement(project, lines)));
}

QString quoted(const QString& value) { return doubledQuotes(value); }

}  // namespace TablePartSql

TablePartItems::TablePartItems() = default;
TablePartItems::~TablePartItems() = default;

void TablePartItems::start(Table* table)
{
    if (!table) throw com::vbError(91);
    m_table = com::ComPtr<Table>(table);
    m_items = com::make<zkcom::Collection>();
}

zkcom::IKXCollection& TablePartItems::items()
{
    if (!m_items) throw com::vbError(91);
    return *m_items;
}

void TablePartItems::add(com::IDispatch* item, const QString& key) { KX_CALL(items().Add(item, key)); }

int32_t TablePartItems::count() { return items().Count(); }

com::ComPtr<com::IDispatch> TablePartItems::item(const com::Variant& index)
{
    zkcom::IKXCollection& c = items();
    return KX_CALL(c.Item(KX_CALL(c.Find(index))));
}

void TablePartItems::tearDown(const std::function<void(com::IDispatch*)>& tearDownItem)
{
    if (m_items) {
        const int32_t n = m_items->Count();
        for (int32_t i = 0; i < n; ++i)
            if (const auto item = m_items->Item(m_items->Find(com::Variant::i4(i)))) tearDownItem(item.get());
        m_items = nullptr;
    }
    m_table = nullptr;
}

void TablePartItems::updateKey(const QString& oldName, const QString& newName)
{
    zkcom::IKXCollection& c = items();
    const int32_t id = KX_CALL(c.Find(com::Variant(oldName)));
    // The collection refuses a key equal to any key, the item's own
    // included; a new name that differs only in case re-keys the item.
    if (id != 0 && KX_CALL(c.Find(com::Variant(newName))) == id) {
        const auto item = KX_CALL(c.Item(id));
        KX_CALL(c.Remove(id));
        KX_CALL(c.Add(item.get(), newName));
        return;
    }
    KX_CALL(c.putKey(id, newName));
}

Table* TablePartItems::table() const
{
    if (!m_table) throw com::vbError(91);
    return m_table.get();
}

}  // namespace kxsq70
