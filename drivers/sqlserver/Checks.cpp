#include "Checks.h"

#include "Build.h"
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

QStringList Checks::loadLines(int32_t tableId)
{
    // SQL Server 6.5 marks a hidden constraint in its sysconstraints row.
    if constexpr (k65)
        return QStringList{u"SELECT chk.name"_s,
                           u"FROM sysobjects AS chk INNER JOIN sysconstraints AS const ON chk.id=const.constid"_s,
                           u"WHERE chk.type='C'"_s, u"AND const.id="_s + QString::number(tableId),
                           u"AND((const.status & 0x80000000)=0)"_s};
    return QStringList{u"SELECT chk.name"_s,
                       u"FROM sysobjects chk INNER JOIN sysconstraints ON chk.id=sysconstraints.constid"_s,
                       u"WHERE chk.type='C'"_s, u"AND sysconstraints.id="_s + QString::number(tableId),
                       u"AND((chk.status & 0x80000000)=0)"_s};
}

void Checks::Initialize(Table* table)
{
    zkhandler::guard(u"Checks", u"Initialize", [&] {
        m_items.start(table);
        const auto rows = TablePartSql::query(table, loadLines(table->ID()));
        for (int32_t r = 1, n = rows->RowCount(); r <= n; ++r) {
            const QString name = com::vb::CStr(KX_CALL(rows->Value(r, 1)));
            const auto check = com::make<Check>();
            KX_CALL(check->Initialize(table, name));
            KX_CALL(m_items.add(check.get(), name));
        }
    });
}

void addCheckTypes(driverkit::LibraryBuilder& b)
{
    b.dualClass(Check::dispatchTable(), u"Check"_s, Check::classId(), true);
    b.dualClass(Checks::dispatchTable(), u"Checks"_s, Checks::classId(), true);
}

}  // namespace kxsq70
