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
        m_items.load<Relationship>(
            table,
            {u"SELECT refobj.id, refobj.name"_s,
             u"FROM (sysreferences AS ref INNER JOIN sysobjects AS refobj ON ref.constid=refobj.id)"_s,
             u"WHERE ref.fkeyid="_s + QString::number(table->ID())},
            [&](Relationship& relationship, kxlib::IODBCResultSet& rows, int32_t row, const QString& name) {
                KX_CALL(relationship.Initialize(table, com::vb::CLng(KX_CALL(rows.Value(row, 1))), name));
            });
    });
}

void addRelationshipTypes(driverkit::LibraryBuilder& b)
{
    addTablePartListTypes<Relationships, Relationship>(b);
}

}  // namespace kxsq70
