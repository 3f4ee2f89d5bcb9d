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
        // Only the table's own triggers: a trigger's parent is its table. SQL
        // Server 6.5 records a table's triggers in its own row, one for each
        // action; a trigger for two actions is one row of the join.
        const QString tableId = u"AND tbl.id="_s + QString::number(table->ID());
        const QStringList lines =
            k65 ? QStringList{u"SELECT trig.id, trig.name, trig.uid"_s, u"FROM sysobjects AS tbl, sysobjects AS trig"_s,
                              u"WHERE (trig.id=tbl.instrig"_s, u"OR trig.id=tbl.updtrig"_s,
                              u"OR trig.id=tbl.deltrig)"_s, tableId}
                : QStringList{u"SELECT trig.id, trig.name, trig.uid"_s, u"FROM sysobjects AS tbl, sysobjects AS trig"_s,
                              u"WHERE (trig.xtype='TR')"_s, u"AND trig.parent_obj=tbl.id"_s, tableId};
        m_items.load<Trigger>(
            table, lines,
            [&](Trigger& trigger, kxlib::IODBCResultSet& rows, int32_t row, const QString& name) {
                KX_CALL(trigger.Initialize(table, com::vb::CLng(KX_CALL(rows.Value(row, 1))), name,
                                           com::vb::CLng(KX_CALL(rows.Value(row, 3)))));
            });
    });
}

void addTriggerTypes(driverkit::LibraryBuilder& b)
{
    addTablePartListTypes<Triggers, Trigger>(b);
}

}  // namespace kxsq70
