#include "Checks.h"

#include "Build.h"
#include "Library.h"
#include "Table.h"
#include "Utility.h"

#include <zkhandler.h>

using namespace Qt::StringLiterals;

namespace kxsq70 {

const com::IID& _Checks::iid()
{
    static const com::IID id = guidOf(kBuild.checks.iid);
    return id;
}

const com::CLSID& Checks::classId()
{
    static const com::CLSID id = guidOf(kBuild.checks.clsid);
    return id;
}

const com::InterfaceDescription& Checks::dispatchTable()
{
    static const auto table = listTable(&typeLibrary);
    return table;
}

QString Checks::loadStatement(const QString& database, int32_t tableId)
{
    return QStringList{u"USE "_s + Utility::QuoteName(database), u"SELECT chk.name"_s,
                       u"FROM sysobjects chk INNER JOIN sysconstraints ON chk.id=sysconstraints.constid"_s,
                       u"WHERE chk.type='C'"_s, u"AND sysconstraints.id="_s + QString::number(tableId),
                       u"AND((chk.status & 0x80000000)=0)"_s}
        .join(u"\r\n"_s);
}

void Checks::Initialize(Table* table)
{
    zkhandler::guard(u"Checks", u"Initialize", [&] {
        if (!table) throw com::vbError(91);
        m_table = com::ComPtr<Table>(table);
        m_items.reset();
        const auto rows = rowsOf(*table, &loadStatement);
        for (int32_t r = 1, n = rows->RowCount(); r <= n; ++r) {
            const QString name = com::vb::CStr(KX_CALL(rows->Value(r, 1)));
            const auto check = com::make<Check>();
            KX_CALL(check->Initialize(table, name));
            KX_CALL(m_items.add(check.get(), name));
        }
    });
}

void Checks::TearDown()
{
    zkhandler::guard(u"Checks", u"TearDown", [&] {
        tearDownItems();
        m_table = nullptr;
    });
}

com::ComPtr<_Check> Checks::Item(const com::Variant& Index)
{
    return zkhandler::guard(u"Checks", u"Item", [&] { return KX_CALL(m_items.find(Index.deref())); });
}

void addCheckTypes(com::TypeLibBuilder& b)
{
    b.addDual(Check::dispatchTable());
    b.addCoClass(u"Check"_s, Check::classId()).doc(u"Check Class"_s).implements(u"_Check"_s, com::IMPLTYPEFLAG_FDEFAULT);
    b.addDual(Checks::dispatchTable());
    b.addCoClass(u"Checks"_s, Checks::classId())
        .doc(u"Checks Class"_s)
        .implements(u"_Checks"_s, com::IMPLTYPEFLAG_FDEFAULT);
}

}  // namespace kxsq70
