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
    static const auto table = [] {
        using I = _Columns;
        com::InterfaceTable<I> t(u"_Columns"_s);
        t.library(&typeLibrary);
        t.propget(u"Count"_s, 0x68030000, &I::Count);
        t.method(u"Item"_s, 0x60030001, &I::Item, {u"Index"_s});
        t.method(u"NewEnum"_s, com::DISPID_NEWENUM, &I::NewEnum);
        t.flags(com::FUNCFLAG_FRESTRICTED | com::FUNCFLAG_FHIDDEN);
        return t;
    }();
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
        const auto project = KX_CALL(table->Parent());
        if (!project) throw com::vbError(91);
        const auto connection = KX_CALL(project->Connection());
        if (!connection) throw com::vbError(91);
        const auto rows = KX_CALL(connection->Execute(loadStatement(project->DatabaseName(), table->ID())));
        for (int32_t r = 1, n = rows->RowCount(); r <= n; ++r) {
            const auto number = [&](int32_t c) { return com::vb::CLng(KX_CALL(rows->Value(r, c))); };
            const auto text = [&](int32_t c) { return com::vb::CStr(KX_CALL(rows->Value(r, c))); };
            ColumnRow row;
            row.columnId = number(1);
            row.defaultId = number(2);
            row.columnFlags = number(3);
            row.dataType = text(4);
            row.ruleId = number(5);
            row.length = number(6);
            row.name = text(7);
            row.precision = number(8);
            row.scale = number(9);
            row.status = number(10);
            row.typeCode = number(11);
            const auto column = com::make<Column>();
            KX_CALL(column->Initialize(table, table->ID(), row));
            KX_CALL(m_items.add(column.get(), row.name));
        }
    });
}

void Columns::TearDown()
{
    zkhandler::guard(u"Columns", u"TearDown", [&] {
        if (m_items.made()) {
            m_items.forEach([](_Column* c) { KX_CALL(static_cast<Column*>(c)->TearDown()); });
            m_items.release();
        }
        m_table = nullptr;
    });
}

int32_t Columns::Count()
{
    return zkhandler::guard(u"Columns", u"Count", [&] { return m_items.count(); });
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

com::ComPtr<com::IDispatch> Columns::NewEnum()
{
    return zkhandler::guard(u"Columns", u"NewEnum", [&] { return com::ComPtr<com::IDispatch>(); });
}

void Columns::UpdateKey(const QString& OldName, const QString& NewName)
{
    zkhandler::guard(u"Columns", u"UpdateKey", [&] { KX_CALL(m_items.updateKey(OldName, NewName)); });
}

}  // namespace kxsq70
