#include "Columns.h"

#include "Build.h"
#include "Library.h"
#include "Table.h"
#include "Utility.h"

#include <zkhandler.h>

using namespace Qt::StringLiterals;

namespace kxsq70 {

namespace {

constexpr int32_t kErrNotFound = -32767;

}  // namespace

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

const com::InterfaceDescription& Columns::dispatchTable()
{
    static const auto table = listTable(&typeLibrary);
    return table;
}

QString Columns::loadStatement(const QString& database, int32_t tableId)
{
    return Column::selectStatement(database, tableId);
}

void Columns::Initialize(Table* table)
{
    zkhandler::guard(u"Columns", u"Initialize", [&] {
        if (!table) throw com::vbError(91);
        m_table = com::ComPtr<Table>(table);
        m_items.reset();
        const auto rows = rowsOf(*table, &loadStatement);
        for (int32_t r = 1, n = rows->RowCount(); r <= n; ++r) {
            const ColumnRow row = Column::rowOf(*rows, r, true);
            const auto column = com::make<Column>();
            KX_CALL(column->Initialize(table, table->ID(), row));
            KX_CALL(m_items.add(column.get(), row.name));
        }
    });
}

void Columns::TearDown()
{
    zkhandler::guard(u"Columns", u"TearDown", [&] {
        tearDownItems();
        m_table = nullptr;
    });
}

com::ComPtr<_Column> Columns::Item(const com::Variant& Index)
{
    return zkhandler::guard(u"Columns", u"Item", [&] {
        const com::Variant index = Index.deref();
        if (auto column = KX_CALL(m_items.find(index))) return column;
        if (!m_table) throw com::vbError(91);
        const QString table = KX_CALL(m_table->getName());
        throw com::Error(kErrNotFound, u"Column '"_s + com::vb::CStr(index) + u"' not found in table '"_s + table
                                           + u"'.\r\n\r\nThe table contains these columns: "_s
                                           + m_items.keys().join(u','));
    });
}

}  // namespace kxsq70
