#include "Table.h"

#include "Build.h"

#include <driverapi/DriverTypeLibrary.h>
#include <zkhandler.h>

using namespace Qt::StringLiterals;

namespace kxsq70 {

const com::IID& _Table::iid()
{
    static const com::IID id = guidOf(kBuild.table.iid);
    return id;
}

const com::CLSID& Table::classId()
{
    static const com::CLSID id = guidOf(kBuild.table.clsid);
    return id;
}

const ObjectFacts& Table::facts()
{
    static const ObjectFacts f{u"Table", u"sysobjects", u"id", u"OBJECT", true};
    return f;
}

const com::InterfaceDescription& Table::dispatchTable()
{
    static const auto table = [] {
        com::InterfaceTable<_Table> t(u"_Table"_s);
        t.library(&typeLibrary);
        t.propget(u"Checks"_s, 0x68030008, &_Table::Checks);
        t.propget(u"Columns"_s, 0x68030007, &_Table::Columns);
        t.propget(u"Indexes"_s, 0x68030006, &_Table::Indexes);
        t.propget(u"Owner"_s, 0x68030004, &_Table::Owner);
        t.propget(u"Name"_s, 0x68030003, &_Table::getName);
        t.propput(u"Name"_s, 0x68030003, &_Table::putName);
        t.propget(u"Relationships"_s, 0x68030002, &_Table::Relationships);
        t.propget(u"Triggers"_s, 0x68030001, &_Table::Triggers);
        return t;
    }();
    return table;
}

void Table::Initialize(Project* project, int32_t id, const QString& name, int32_t uid)
{
    zkhandler::guard(u"Table", u"Initialize", [&] {
        SchemaObject::Initialize(project, id, name, uid);
        try {
            m_checks = com::make<kxsq70::Checks>();
            KX_CALL(m_checks->Initialize(this));
            m_columns = com::make<kxsq70::Columns>();
            KX_CALL(m_columns->Initialize(this));
            m_indexes = com::make<kxsq70::Indexes>();
            KX_CALL(m_indexes->Initialize(this));
            m_relationships = com::make<kxsq70::Relationships>();
            KX_CALL(m_relationships->Initialize(this));
            m_triggers = com::make<kxsq70::Triggers>();
            KX_CALL(m_triggers->Initialize(this));
        } catch (const com::Error&) {
            // The caller drops a table that failed here without Dispose:
            // what was made lets the table go now, or the parts and the
            // table would keep each other alive.
            TearDown();
            throw;
        }
    });
}

void Table::TearDown()
{
    zkhandler::guard(u"Table", u"TearDown", [&] {
        SchemaObject::TearDown();
        // Every part that is set, in the order they were made.
        const auto tearDown = [](auto& part) {
            if (!part) return;
            KX_CALL(part->TearDown());
            part = nullptr;
        };
        tearDown(m_checks);
        tearDown(m_columns);
        tearDown(m_indexes);
        tearDown(m_relationships);
        tearDown(m_triggers);
    });
}

com::ComPtr<_Checks> Table::Checks() { return com::ComPtr<_Checks>(m_checks.get()); }
com::ComPtr<_Columns> Table::Columns() { return com::ComPtr<_Columns>(m_columns.get()); }
com::ComPtr<_Indexes> Table::Indexes() { return com::ComPtr<_Indexes>(m_indexes.get()); }
com::ComPtr<_Relationships> Table::Relationships() { return com::ComPtr<_Relationships>(m_relationships.get()); }
com::ComPtr<_Triggers> Table::Triggers() { return com::ComPtr<_Triggers>(m_triggers.get()); }
kxsq70::Checks* Table::CheckList() const { return m_checks.get(); }
kxsq70::Columns* Table::ColumnList() const { return m_columns.get(); }
kxsq70::Indexes* Table::IndexList() const { return m_indexes.get(); }
kxsq70::Relationships* Table::RelationshipList() const { return m_relationships.get(); }
kxsq70::Triggers* Table::TriggerList() const { return m_triggers.get(); }

com::ComPtr<Project> Table::Parent()
{
    if (tornDown()) return nullptr;
    return com::ComPtr<Project>(project());
}

}  // namespace kxsq70
