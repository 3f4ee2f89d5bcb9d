#include "Triggers.h"

#include "Build.h"
#include "Table.h"

using namespace Qt::StringLiterals;

namespace kxsq70 {

const com::IID& _Triggers::iid()
{
    static const com::IID id = guidOf(kBuild.triggers.iid);
    return id;
}

const com::CLSID& Triggers::classId()
{
    static const com::CLSID id = guidOf(kBuild.triggers.clsid);
    return id;
}

void Triggers::Initialize(Table* table)
{
    zkhandler::guard(u"Triggers", u"Initialize", [&] {
        m_items.start(table);
        // Only the table's own triggers: a trigger's parent is its table.
        const auto rows = TablePartSql::query(
            table, {u"SELECT trig.id, trig.name, trig.uid"_s, u"FROM sysobjects AS tbl, sysobjects AS trig"_s,
                    u"WHERE (trig.xtype='TR')"_s, u"AND trig.parent_obj=tbl.id"_s,
                    u"AND tbl.id="_s + QString::number(table->ID())});
        const int32_t n = KX_CALL(rows->RowCount());
        for (int32_t row = 1; row <= n; ++row) {
            const auto trigger = com::make<Trigger>();
            const QString name = com::vb::CStr(KX_CALL(rows->Value(row, 2)));
            KX_CALL(trigger->Initialize(table, com::vb::CLng(KX_CALL(rows->Value(row, 1))), name,
                                        com::vb::CLng(KX_CALL(rows->Value(row, 3)))));
            m_items.add(trigger.get(), name);
        }
    });
}

void addTriggerTypes(com::TypeLibBuilder& b)
{
    b.addDual(Triggers::dispatchTable());
    b.addCoClass(u"Triggers"_s, Triggers::classId())
        .doc(u"Triggers Class"_s)
        .implements(u"_Triggers"_s, com::IMPLTYPEFLAG_FDEFAULT);
    b.addDual(Trigger::dispatchTable());
    b.addCoClass(u"Trigger"_s, Trigger::classId())
        .doc(u"Trigger Class"_s)
        .implements(u"_Trigger"_s, com::IMPLTYPEFLAG_FDEFAULT);
}

}  // namespace kxsq70
