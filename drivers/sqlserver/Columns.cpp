#include "Columns.h"

#include "Build.h"
#include "Table.h"

using namespace Qt::StringLiterals;

namespace kxsq70 {

const com::IID& _Columns::iid()
{
    static const com::IID id = guidOf(kBuild.columns.iid);
    return id;
}

const com::CLSID& Columns::classId()
{
    static const com::CLSID id = guidOf(kBuild.columns.clsid);
    return id;
}

QStringList Columns::loadLines(int32_t tableId) { return Column::selectLines(tableId); }

void Columns::Initialize(Table* table)
{
    zkhandler::guard(u"Columns", u"Initialize", [&] {
        m_items.start(table);
        const auto rows = TablePartSql::query(table, loadLines(table->ID()));
        for (int32_t r = 1, n = rows->RowCount(); r <= n; ++r) {
            const ColumnRow row = Column::rowOf(*rows, r, true);
            const auto column = com::make<Column>();
            KX_CALL(column->Initialize(table, table->ID(), row));
            KX_CALL(m_items.add(column.get(), row.name));
        }
    });
}

com::ComPtr<_Column> Columns::Item(const com::Variant& Index)
{
    return zkhandler::guard(u"Columns", u"Item", [&] {
        const com::Variant index = Index.deref();
        if (auto column = KX_CALL(m_items.item(index)).as<_Column>()) return column;
        // Not found: the message lists every column in key order.
        QStringList names;
        for (int32_t i = 0, n = m_items.count(); i < n; ++i)
            names << KX_CALL(m_items.item(com::Variant::i4(i)).as<_Column>()->Name());
        const QString table = KX_CALL(m_items.table()->getName());
        throw com::Error(-32767, u"Column '"_s + com::vb::CStr(index) + u"' not found in table '"_s + table
                                     + u"'.\r\n\r\nThe table contains these columns: "_s + names.join(u','));
    });
}

}  // namespace kxsq70
