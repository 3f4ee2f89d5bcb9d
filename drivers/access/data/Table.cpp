#include "Table.h"

#include "DaoIds.h"
#include "DaoScan.h"

#include "../base/Library.h"
#include "../base/ProjectInterface.h"
#include "../base/Utility.h"

#include <driverkit/Library.h>
#include <driverkit/Refusal.h>

#include <com/LateBound.h>
#include <ui/Metrics.h>
#include <zkhandler.h>

using namespace Qt::StringLiterals;
namespace vb = com::vb;

namespace kxac90 {

namespace {

constexpr char16_t kClass[] = u"Table";
constexpr int32_t kLinkedBits = 0x60000000;
const QString kRelinkExclusions = u"Name;DateCreated;LastUpdated;Updatable;Connect;SourceTableName;Attributes;"
                                  u"RecordCount;ValidationRule;ValidationText;ConflictTable"_s;

com::ComPtr<com::IDispatch> tablesDocuments(com::IDispatch* database)
{
    const auto containers = Utility::member(database, u"Containers"_s);
    return Utility::member(Utility::item(containers.get(), u"Tables"_s).get(), u"Documents"_s);
}

void refreshTablesDocuments(com::IDispatch* database)
{
    com::call(tablesDocuments(database).get(), u"Refresh"_s);
}

}  // namespace

const com::IID& _Table::iid()
{
    static const com::IID id = driverkit::guidOf(kDaoIds.table.iid);
    return id;
}

const com::CLSID& Table::classId()
{
    static const com::CLSID id = driverkit::guidOf(kDaoIds.table.clsid);
    return id;
}

const com::InterfaceDescription& Table::dispatchTable()
{
    static const auto table = [] {
        com::InterfaceTable<_Table> t(u"_Table"_s);
        t.library(&typeLibrary);
        com::DISPID p = 0x68030000;
        t.method(u"Initialize"_s, 0x60030000, &_Table::Initialize,
                 {u"Parent"_s, u"Workspace"_s, u"Database"_s, u"Name"_s, u"ExcludeFields"_s});
        t.propput(u"Name"_s, p, &_Table::putName);
        t.propget(u"Name"_s, p++, &_Table::getName);
        t.propget(u"Indexes"_s, p++, &_Table::getIndexes);
        t.propget(u"Fields"_s, p++, &_Table::getFields);
        t.propget(u"Connect"_s, p, &_Table::Connect);
        t.propput(u"Connect"_s, p++, &_Table::putConnect);
        t.propget(u"Description"_s, p, &_Table::Description);
        t.propput(u"Description"_s, p++, &_Table::putDescription);
        t.propget(u"Filter"_s, p, &_Table::Filter);
        t.propput(u"Filter"_s, p++, &_Table::putFilter);
        t.propget(u"OrderBy"_s, p, &_Table::OrderBy);
        t.propput(u"OrderBy"_s, p++, &_Table::putOrderBy);
        t.propget(u"SourceTableName"_s, p, &_Table::SourceTableName);
        t.propput(u"SourceTableName"_s, p++, &_Table::putSourceTableName);
        t.propget(u"TableType"_s, p++, &_Table::TableType);
        t.propget(u"ValidationRule"_s, p, &_Table::ValidationRule);
        t.propput(u"ValidationRule"_s, p++, &_Table::putValidationRule);
        t.propget(u"ValidationText"_s, p, &_Table::ValidationText);
        t.propput(u"ValidationText"_s, p++, &_Table::putValidationText);
        return t;
    }();
    return table;
}

void Table::Initialize(com::IDispatch* Parent, com::IDispatch* Workspace, com::IDispatch* Database,
                       const QString& Name, bool ExcludeFields)
{
    zkhandler::guard(kClass, u"Initialize", [&] {
        m_parent = com::ComPtr<com::IDispatch>(Parent);
        m_workspace = com::ComPtr<com::IDispatch>(Workspace);
        m_database = com::ComPtr<com::IDispatch>(Database);
        m_name = Name;
        m_excludeFields = ExcludeFields;
        m_mode = kxdrv::kxModeIdle;
    });
}

_Project& Table::project()
{
    auto* p = m_parent ? dynamic_cast<_Project*>(static_cast<com::IDispatch*>(m_parent.get())) : nullptr;
    if (!p) throw com::vbError(91);
    return *p;
}

com::IDispatch& Table::tableDef()
{
    if (!m_tableDef) throw com::vbError(91);
    return *m_tableDef;
}

com::IDispatch& Table::properties()
{
    if (!m_properties) throw com::vbError(91);
    return *m_properties;
}

bool Table::linked() { return vb::CLng(com::getProperty(&tableDef(), u"Attributes"_s)) & kLinkedBits; }

void Table::dropCollections()
{
    if (m_fields) {
        m_fields->TearDown();
        m_fields = nullptr;
    }
    if (m_indexes) {
        m_indexes->TearDown();
        m_indexes = nullptr;
    }
}

// ---- modes ------------------------------------------------------------------

void Table::setMode(kxdrv::ModeConstants mode)
{
    zkhandler::guard(kClass, u"SetMode", [&] {
        if (mode == m_mode) return;
        switch (mode) {
        case kxdrv::kxModeIdle:
            dropCollections();
            m_tableDef = nullptr;
            m_properties = nullptr;
            break;
        case kxdrv::kxModeRead:
        case kxdrv::kxModeUpdate: {
            if (mode == kxdrv::kxModeUpdate) {
                _Project& p = project();
                if (KX_CALL(p.AccessAppIsLoaded()) &&
                    KX_CALL(Utility::ObjectIsOpen(p.AccessApp().get(), 0, m_name)))
                    driverkit::raiseRefusal(u"Couldn't save changes safely because the table was already open."_s);
                m_database = KX_CALL(p.Database());
            }
            if (!m_database) throw com::vbError(91);
            const auto defs = KX_CALL(Utility::member(m_database.get(), u"TableDefs"_s));
            const auto def = KX_CALL(Utility::item(defs.get(), com::Variant(m_name)));
            const auto properties = KX_CALL(Utility::member(def.get(), u"Properties"_s));
            m_tableDef = def;
            m_properties = properties;
            break;
        }
        default: zkhandler::RaiseInvalidCaseSelector(com::Variant::i4(mode));
        }
        m_mode = mode;
    });
}

// ---- IObject ----------------------------------------------------------------

QString Table::Name()
{
    return zkhandler::guard(kClass, u"IObject_Name", [&] { return m_name; });
}

void Table::SetMode(kxdrv::ModeConstants Mode)
{
    zkhandler::guard(kClass, u"IObject_SetMode", [&] {
        if (Mode == m_mode) return;
        KX_CALL(setMode(Mode));
    });
}

void Table::Scan(const QString& ProjectName, const QString& ObjectName, bool ObjectIsUpdatable,
                 const QString& ScanBufferName)
{
    scanDaoObject(this, kClass, u"Tables"_s, [this](kxdrv::ModeConstants m) { setMode(m); }, ProjectName,
                  ObjectName, ObjectIsUpdatable, ScanBufferName);
}

void Table::Reconstitute()
{
    zkhandler::guard(kClass, u"IObject_Reconstitute", [&] {
        if (!m_database) throw com::vbError(91);
        const auto defs = KX_CALL(Utility::member(m_database.get(), u"TableDefs"_s));
        const auto def = KX_CALL(Utility::item(defs.get(), com::Variant(m_name)));
        const QString connect = vb::CStr(KX_CALL(com::getProperty(def.get(), u"Connect"_s)));
        if (connect.isEmpty()) return;
        QString type, path;
        Utility::ParseConnectString(connect, type, path);
        if (!type.isEmpty()) return;
        try {
            com::call(def.get(), u"RefreshLink"_s);
        } catch (const com::Error&) {
            // The link stays as it was; the object library is not told.
        }
    });
}

void Table::Dispose()
{
    zkhandler::guard(kClass, u"IObject_Dispose", [&] {
        dropCollections();
        m_properties = nullptr;
        m_tableDef = nullptr;
        m_database = nullptr;
        m_workspace = nullptr;
        m_parent = nullptr;
    });
}

// ---- collections ------------------------------------------------------------

com::ComPtr<_Indexes> Table::getIndexes()
{
    return zkhandler::guard(kClass, u"Indexes", [&] {
        if (KX_CALL(linked())) zkhandler::RaiseUndefinedProperty();
        if (!m_indexes) {
            auto indexes = com::make<Indexes>();
            KX_CALL(indexes->Initialize(Utility::member(&tableDef(), u"Indexes"_s).get()));
            m_indexes = indexes;
        }
        return com::ComPtr<_Indexes>(m_indexes.get());
    });
}

com::ComPtr<_Fields> Table::getFields()
{
    return zkhandler::guard(kClass, u"Fields", [&] {
        if (!m_fields) {
            auto fields = com::make<Fields>();
            const QString connect = vb::CStr(KX_CALL(com::getProperty(&tableDef(), u"Connect"_s)));
            if (connect.isEmpty() || !m_excludeFields)
                KX_CALL(fields->Initialize(Utility::member(&tableDef(), u"Fields"_s).get()));
            m_fields = fields;
        }
        return com::ComPtr<_Fields>(m_fields.get());
    });
}

// ---- properties -------------------------------------------------------------

QString Table::appDefined(const QString& name)
{
    return vb::CStr(Utility::GetAppDefinedProperty(&properties(), name, com::Variant(QString())));
}

void Table::putAppDefined(const QString& name, const QString& value)
{
    Utility::SetAppDefinedTableDefProperty(&tableDef(), &properties(), name, 12, com::Variant(value),
                                           com::Variant(QString()));
}

QString Table::Connect()
{
    if (!linked()) zkhandler::RaiseUndefinedProperty();
    return vb::CStr(com::getProperty(&tableDef(), u"Connect"_s));
}

void Table::putConnect(const QString& Value)
{
    com::putProperty(&tableDef(), u"Connect"_s, Value);
    com::call(&tableDef(), u"RefreshLink"_s);
}

QString Table::Description() { return appDefined(u"Description"_s); }
void Table::putDescription(const QString& Value) { putAppDefined(u"Description"_s, Value); }
QString Table::Filter() { return appDefined(u"Filter"_s); }
void Table::putFilter(const QString& Value) { putAppDefined(u"Filter"_s, Value); }
QString Table::OrderBy() { return appDefined(u"OrderBy"_s); }
void Table::putOrderBy(const QString& Value) { putAppDefined(u"OrderBy"_s, Value); }

QString Table::SourceTableName()
{
    if (!linked()) zkhandler::RaiseUndefinedProperty();
    return vb::CStr(com::getProperty(&tableDef(), u"SourceTableName"_s));
}

TableTypeConstants Table::TableType()
{
    const int32_t attributes = vb::CLng(com::getProperty(&tableDef(), u"Attributes"_s));
    if ((attributes & 0x20000000) == 0x20000000) return acODBCTable;
    if ((attributes & 0x40000000) == 0x40000000) return acLinkedTable;
    return acBaseTable;
}

QString Table::ValidationRule() { return vb::CStr(com::getProperty(&tableDef(), u"ValidationRule"_s)); }
void Table::putValidationRule(const QString& Value) { com::putProperty(&tableDef(), u"ValidationRule"_s, Value); }
QString Table::ValidationText() { return vb::CStr(com::getProperty(&tableDef(), u"ValidationText"_s)); }
void Table::putValidationText(const QString& Value) { com::putProperty(&tableDef(), u"ValidationText"_s, Value); }

// ---- rename and relink ------------------------------------------------------

void Table::putName(const QString& NewName)
{
    zkhandler::guard(kClass, u"Name", [&] {
        KX_CALL(com::putProperty(&tableDef(), u"Name"_s, NewName));
        KX_CALL(refreshTablesDocuments(m_database.get()));
        m_name = NewName;
    });
}

void Table::putSourceTableName(const QString& Value)
{
    std::optional<zkhandler::Probe> probe;
    zkhandler::OpenProbe(probe, kClass, u"SourceTableName");
    com::ComPtr<com::IDispatch> defs, newDef;
    bool appended = false, deleted = false;
    try {
        com::IDispatch* database = m_database.get();
        if (!database) throw com::vbError(91);
        // 1. A relationship of this database on the table blocks the relink.
        const auto relations = KX_CALL(Utility::member(database, u"Relations"_s));
        KX_CALL(com::call(relations.get(), u"Refresh"_s));
        const int32_t n = KX_CALL(Utility::count(relations.get()));
        for (int32_t i = 0; i < n; ++i) {
            const auto relation = KX_CALL(Utility::item(relations.get(), com::Variant::i4(i)));
            if (vb::CLng(KX_CALL(com::getProperty(relation.get(), u"Attributes"_s))) & 4) continue;
            const QString table = vb::CStr(KX_CALL(com::getProperty(relation.get(), u"Table"_s)));
            const QString foreign = vb::CStr(KX_CALL(com::getProperty(relation.get(), u"ForeignTable"_s)));
            if (table.compare(m_name, Qt::CaseInsensitive) == 0 || foreign.compare(m_name, Qt::CaseInsensitive) == 0)
                driverkit::raiseRefusal(
                    u"The table is involved in one or more relationships which exist in the front-end database. "
                    u"In order to modify this property you will need to delete the relationship(s)."_s);
        }
        // 2. The back-ends are let go while the link changes.
        KX_CALL(project().CloseBackendDatabases());
        // 3.
        defs = KX_CALL(Utility::member(database, u"TableDefs"_s));
        const QString oldName = vb::CStr(KX_CALL(com::getProperty(&tableDef(), u"Name"_s)));
        const QString oldConnect = vb::CStr(KX_CALL(com::getProperty(&tableDef(), u"Connect"_s)));
        // 4. The new link under a temporary name.
        const QString tempName = u"_kxtemp"_s + QString::number(int32_t(ui::GetTickCount()));
        newDef = KX_CALL(Utility::object(com::call(database, u"CreateTableDef"_s, tempName)));
        KX_CALL(com::putProperty(newDef.get(), u"SourceTableName"_s, Value));
        KX_CALL(com::putProperty(newDef.get(), u"Connect"_s, oldConnect));
        // 5.
        try {
            com::call(defs.get(), u"Append"_s, com::Variant(newDef.get()));
        } catch (const com::Error& e) {
            if (Utility::errorNumber(e) == 3011)
                driverkit::raiseRefusal(
                    u"The specified source table '"_s + Value + u"' was not found in the backend database located at '"_s +
                    oldConnect + u"'."_s + u"\r\n\r\n"_s +
                    u"CAUSE: Either the backend table is missing or the front-end table is linked to the wrong database."_s +
                    u"\r\n\r\n"_s + u"TIP: When renaming objects in a front-end database,"_s +
                    u" you should include the backend database(s) in your search to ensure that all backend table names are updated."_s);
            throw;
        }
        appended = true;  // 6.
        KX_CALL(refreshTablesDocuments(database));  // 7.
        // 8. The system, hidden, exclusive-link and saved-password bits.
        const int32_t attributes = vb::CLng(KX_CALL(com::getProperty(&tableDef(), u"Attributes"_s)));
        KX_CALL(com::putProperty(newDef.get(), u"Attributes"_s, com::Variant::i4(attributes & int32_t(0x80030003))));
        // 9. - 10.
        KX_CALL(Utility::CopyDaoObjectProperties(&tableDef(), newDef.get(), kRelinkExclusions));
        const auto documents = KX_CALL(tablesDocuments(database));
        const QString newName = vb::CStr(KX_CALL(com::getProperty(newDef.get(), u"Name"_s)));
        KX_CALL(Utility::CopyDaoDocumentProperties(m_workspace.get(),
                                                   Utility::item(documents.get(), com::Variant(oldName)).get(),
                                                   Utility::item(documents.get(), com::Variant(newName)).get()));
        // 11.
        m_tableDef = nullptr;
        m_properties = nullptr;
        KX_CALL(com::call(defs.get(), u"Delete"_s, oldName));
        deleted = true;
        // 12. - 13.
        m_tableDef = newDef;
        KX_CALL(com::putProperty(newDef.get(), u"Name"_s, oldName));
        m_properties = KX_CALL(Utility::member(newDef.get(), u"Properties"_s));
        KX_CALL(refreshTablesDocuments(database));
        // 14. - 15.
        dropCollections();
        KX_CALL(project().OpenBackendDatabases());
    } catch (const com::Error& e) {
        zkhandler::CapturedError captured;
        zkhandler::CaptureError(e, captured, kClass, u"SourceTableName", zkhandler::LineOf(e, __LINE__));
        if (appended && !deleted) {
            try {
                com::call(defs.get(), u"Delete"_s, vb::CStr(com::getProperty(newDef.get(), u"Name"_s)));
            } catch (const com::Error&) {
            }
        }
        zkhandler::PromoteCaptured(captured);
    }
}

}  // namespace kxac90
