#include "Relationships.h"

#include "Build.h"
#include "Table.h"

using namespace Qt::StringLiterals;

namespace kxsq70 {

const com::IID& _Relationships::iid()
{
    static const com::IID id = guidOf(kBuild.relationships.iid);
    return id;
}

const com::CLSID& Relationships::classId()
{
    static const com::CLSID id = guidOf(kBuild.relationships.clsid);
    return id;
}

void Relationships::Initialize(Table* table)
{
    zkhandler::guard(u"Relationships", u"Initialize", [&] {
        m_items.start(table);
        const auto rows = TablePartSql::query(
            table, {u"SELECT refobj.id, refobj.name"_s,
                    u"FROM (sysreferences AS ref INNER JOIN sysobjects AS refobj ON ref.constid=refobj.id)"_s,
                    u"WHERE ref.fkeyid="_s + QString::number(table->ID())});
        const int32_t n = KX_CALL(rows->RowCount());
        for (int32_t row = 1; row <= n; ++row) {
            const auto relationship = com::make<Relationship>();
            const QString name = com::vb::CStr(KX_CALL(rows->Value(row, 2)));
            KX_CALL(relationship->Initialize(table, com::vb::CLng(KX_CALL(rows->Value(row, 1))), name));
            m_items.add(relationship.get(), name);
        }
    });
}

void addRelationshipTypes(com::TypeLibBuilder& b)
{
    b.addDual(Relationships::dispatchTable());
    b.addCoClass(u"Relationships"_s, Relationships::classId())
        .doc(u"Relationships Class"_s)
        .implements(u"_Relationships"_s, com::IMPLTYPEFLAG_FDEFAULT);
    b.addDual(Relationship::dispatchTable());
    b.addCoClass(u"Relationship"_s, Relationship::classId())
        .doc(u"Relationship Class"_s)
        .implements(u"_Relationship"_s, com::IMPLTYPEFLAG_FDEFAULT);
}

}  // namespace kxsq70
