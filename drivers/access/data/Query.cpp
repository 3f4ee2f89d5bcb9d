#include "Query.h"

#include "DaoIds.h"
#include "DaoScan.h"

#include "../base/Library.h"
#include "../base/ProjectInterface.h"
#include "../base/Utility.h"

#include <driverkit/Library.h>
#include <driverkit/Refusal.h>

#include <com/LateBound.h>
#include <zkhandler.h>

#include <algorithm>

using namespace Qt::StringLiterals;
namespace vb = com::vb;

namespace kxac90 {

namespace {
constexpr char16_t kClass[] = u"Query";
}  // namespace

const com::IID& _Query::iid()
{
    static const com::IID id = driverkit::guidOf(kDaoIds.query.iid);
    return id;
}

const com::CLSID& Query::classId()
{
    static const com::CLSID id = driverkit::guidOf(kDaoIds.query.clsid);
    return id;
}

const com::InterfaceDescription& Query::dispatchTable()
{
    static const auto table = [] {
        com::InterfaceTable<_Query> t(u"_Query"_s);
        t.library(&typeLibrary);
        com::DISPID p = 0x68030000;
        t.method(u"Initialize"_s, 0x60030000, &_Query::Initialize,
                 {u"Parent"_s, u"Database"_s, u"Name"_s, u"ExcludeFields"_s});
        t.propput(u"Name"_s, p, &_Query::putName);
        t.propget(u"Name"_s, p++, &_Query::getName);
        t.propget(u"Fields"_s, p++, &_Query::getFields);
        t.propget(u"Connect"_s, p, &_Query::Connect);
        t.propput(u"Connect"_s, p++, &_Query::putConnect);
        t.propget(u"Description"_s, p, &_Query::Description);
        t.propput(u"Description"_s, p++, &_Query::putDescription);
        t.propget(u"FailOnError"_s, p, &_Query::FailOnError);
        t.propput(u"FailOnError"_s, p++, &_Query::putFailOnError);
        t.propget(u"Filter"_s, p, &_Query::Filter);
        t.propput(u"Filter"_s, p++, &_Query::putFilter);
        t.propget(u"LogMessages"_s, p, &_Query::LogMessages);
        t.propput(u"LogMessages"_s, p++, &_Query::putLogMessages);
        t.propget(u"MaxRecords"_s, p, &_Query::MaxRecords);
        t.propput(u"MaxRecords"_s, p++, &_Query::putMaxRecords);
        t.propget(u"ODBCTimeout"_s, p, &_Query::ODBCTimeout);
        t.propput(u"ODBCTimeout"_s, p++, &_Query::putODBCTimeout);
        t.propget(u"OrderBy"_s, p, &_Query::OrderBy);
        t.propput(u"OrderBy"_s, p++, &_Query::putOrderBy);
        t.propget(u"QueryType"_s, p++, &_Query::QueryType);
        t.propget(u"RecordLocks"_s, p, &_Query::RecordLocks);
        t.propput(u"RecordLocks"_s, p++, &_Query::putRecordLocks);
        t.propget(u"RecordsetType"_s, p, &_Query::RecordsetType);
        t.propput(u"RecordsetType"_s, p++, &_Query::putRecordsetType);
        t.propget(u"ReturnsRecords"_s, p, &_Query::ReturnsRecords);
        t.propput(u"ReturnsRecords"_s, p++, &_Query::putReturnsRecords);
        t.propget(u"SQL"_s, p, &_Query::SQL);
        t.propput(u"SQL"_s, p++, &_Query::putSQL);
        t.propget(u"UseTransaction"_s, p, &_Query::UseTransaction);
        t.propput(u"UseTransaction"_s, p++, &_Query::putUseTransaction);
        return t;
    }();
    return table;
}

void Query::Initialize(com::IDispatch* Parent, com::IDispatch* Database, const QString& Name, bool ExcludeFields)
{
    zkhandler::guard(kClass, u"Initialize", [&] {
        if (!Parent) zkhandler::RaiseInvalidArgument(u"Parent"_s, com::Variant::nothing());
        if (!Database) zkhandler::RaiseInvalidArgument(u"Database"_s, com::Variant::nothing());
        if (Name.isEmpty()) zkhandler::RaiseInvalidArgument(u"Name"_s, com::Variant(Name));
        m_parent = com::ComPtr<com::IDispatch>(Parent);
        m_database = com::ComPtr<com::IDispatch>(Database);
        m_name = Name;
        m_excludeFields = ExcludeFields;
    });
}

com::IDispatch& Query::queryDef()
{
    if (!m_queryDef) throw com::vbError(91);
    return *m_queryDef;
}

com::IDispatch& Query::properties()
{
    if (!m_properties) throw com::vbError(91);
    return *m_properties;
}

int32_t Query::kind() { return vb::CLng(com::getProperty(&queryDef(), u"Type"_s)) & 0xF0; }

void Query::require(std::initializer_list<int32_t> kinds)
{
    if (std::find(kinds.begin(), kinds.end(), kind()) == kinds.end()) zkhandler::RaiseUndefinedProperty();
}

// ---- modes ------------------------------------------------------------------

void Query::setMode(kxdrv::ModeConstants mode)
{
    zkhandler::guard(kClass, u"SetMode", [&] {
        if (mode == m_mode) return;
        if (mode == kxdrv::kxModeIdle) {
            if (m_fields) {
                KX_CALL(m_fields->TearDown());
                m_fields = nullptr;
            }
            m_properties = nullptr;
            m_queryDef = nullptr;
            m_mode = mode;
            return;
        }
        if (mode < 0 || mode > 2) zkhandler::RaiseInvalidCaseSelector(com::Variant::i4(mode));
        if (mode == kxdrv::kxModeUpdate) {
            auto* p = dynamic_cast<_Project*>(m_parent.get());
            if (!p) throw com::vbError(91);
            if (KX_CALL(p->AccessAppIsLoaded()) && KX_CALL(Utility::ObjectIsOpen(p->AccessApp().get(), 1, m_name)))
                driverkit::raiseRefusal(u"Couldn't save changes safely because the query was already open."_s);
            m_database = KX_CALL(p->Database());
        }
        if (!m_database) throw com::vbError(91);
        const auto defs = KX_CALL(Utility::member(m_database.get(), u"QueryDefs"_s));
        const auto def = KX_CALL(Utility::item(defs.get(), com::Variant(m_name)));
        m_properties = KX_CALL(Utility::member(def.get(), u"Properties"_s));
        m_queryDef = def;
        m_mode = mode;
    });
}

// ---- IObject ----------------------------------------------------------------

QString Query::Name()
{
    return zkhandler::guard(kClass, u"IObject_Name", [&] { return m_name; });
}

void Query::SetMode(kxdrv::ModeConstants Mode)
{
    zkhandler::guard(kClass, u"IObject_SetMode", [&] { KX_CALL(setMode(Mode)); });
}

void Query::Scan(const QString& ProjectName, const QString& ObjectName, bool ObjectIsUpdatable,
                 const QString& ScanBufferName)
{
    scanDaoObject(this, kClass, u"Queries"_s, [this](kxdrv::ModeConstants m) { setMode(m); }, ProjectName,
                  ObjectName, ObjectIsUpdatable, ScanBufferName);
}

void Query::Dispose()
{
    zkhandler::guard(kClass, u"IObject_Dispose", [&] {
        m_database = nullptr;
        m_parent = nullptr;
        m_queryDef = nullptr;
        m_properties = nullptr;
        if (m_fields) {
            KX_CALL(m_fields->TearDown());
            m_fields = nullptr;
        }
    });
}

// ---- name and fields --------------------------------------------------------

void Query::putName(const QString& NewName)
{
    zkhandler::guard(kClass, u"Name", [&] {
        com::IDispatch* def = &queryDef();
        KX_CALL(com::putProperty(def, u"Name"_s, NewName));
        KX_CALL(com::putProperty(def, u"SQL"_s, com::getProperty(def, u"SQL"_s)));
        const auto containers = KX_CALL(Utility::member(m_database.get(), u"Containers"_s));
        const auto documents = KX_CALL(Utility::member(Utility::item(containers.get(), u"Tables"_s).get(), u"Documents"_s));
        KX_CALL(com::call(documents.get(), u"Refresh"_s));
        m_name = NewName;
    });
}

com::ComPtr<_Fields> Query::getFields()
{
    return zkhandler::guard(kClass, u"Fields", [&] {
        KX_CALL(require({0, 48, 64, 80, 128}));
        if (!m_fields) {
            auto fields = com::make<Fields>();
            if (!m_excludeFields) KX_CALL(fields->Initialize(Utility::member(&queryDef(), u"Fields"_s).get()));
            m_fields = fields;
        }
        return com::ComPtr<_Fields>(m_fields.get());
    });
}

// ---- properties -------------------------------------------------------------

com::Variant Query::daoProperty(const QString& name)
{
    return Utility::value(Utility::item(&properties(), name).get(), u"Value"_s);
}

void Query::putDaoProperty(const QString& name, const com::Variant& value)
{
    com::putProperty(Utility::item(&properties(), name).get(), u"Value"_s, value);
}

com::Variant Query::appDefined(const QString& name, const com::Variant& defaultValue)
{
    return Utility::GetAppDefinedProperty(&properties(), name, defaultValue);
}

void Query::putAppDefined(const QString& name, int32_t type, const com::Variant& value,
                          const com::Variant& defaultValue)
{
    Utility::SetAppDefinedQueryDefProperty(&queryDef(), &properties(), name, type, value, defaultValue);
}

QString Query::Connect()
{
    require({112});
    return vb::CStr(com::getProperty(&queryDef(), u"Connect"_s));
}
void Query::putConnect(const QString& Value) { com::putProperty(&queryDef(), u"Connect"_s, Value); }

QString Query::Description() { return vb::CStr(appDefined(u"Description"_s, com::Variant(QString()))); }
void Query::putDescription(const QString& Value)
{
    putAppDefined(u"Description"_s, 12, com::Variant(Value), com::Variant(QString()));
}

bool Query::FailOnError()
{
    require({32, 48});
    return vb::CBool(daoProperty(u"FailOnError"_s));
}
void Query::putFailOnError(bool Value) { putDaoProperty(u"FailOnError"_s, com::Variant(Value)); }

QString Query::Filter()
{
    require({0});
    return vb::CStr(appDefined(u"Filter"_s, com::Variant(QString())));
}
void Query::putFilter(const QString& Value)
{
    putAppDefined(u"Filter"_s, 12, com::Variant(Value), com::Variant(QString()));
}

bool Query::LogMessages()
{
    require({112});
    return vb::CBool(daoProperty(u"LogMessages"_s));
}
void Query::putLogMessages(bool Value) { putDaoProperty(u"LogMessages"_s, com::Variant(Value)); }

int32_t Query::MaxRecords()
{
    require({0, 112, 128});
    return vb::CLng(com::getProperty(&queryDef(), u"MaxRecords"_s));
}
void Query::putMaxRecords(int32_t Value) { com::putProperty(&queryDef(), u"MaxRecords"_s, com::Variant::i4(Value)); }

int32_t Query::ODBCTimeout() { return vb::CLng(com::getProperty(&queryDef(), u"ODBCTimeout"_s)); }
void Query::putODBCTimeout(int32_t Value)
{
    // DAO's member is 16-bit: a value it cannot hold overflows before the write.
    const int16_t narrow = vb::CInt(com::Variant::i4(Value));
    com::putProperty(&queryDef(), u"ODBCTimeout"_s, com::Variant::i2(narrow));
}

QString Query::OrderBy()
{
    require({0});
    return vb::CStr(appDefined(u"OrderBy"_s, com::Variant(QString())));
}
void Query::putOrderBy(const QString& Value)
{
    putAppDefined(u"OrderBy"_s, 12, com::Variant(Value), com::Variant(QString()));
}

QueryTypeConstants Query::QueryType() { return QueryTypeConstants(kind()); }

RecordLocksConstants Query::RecordLocks()
{
    require({0, 16, 32, 48, 64, 80, 128});
    return RecordLocksConstants(vb::CLng(daoProperty(u"RecordLocks"_s)));
}
void Query::putRecordLocks(RecordLocksConstants Value)
{
    putDaoProperty(u"RecordLocks"_s, com::Variant::i4(int32_t(Value)));
}

RecordSetTypeConstants Query::RecordsetType()
{
    require({0, 16});
    return RecordSetTypeConstants(vb::CLng(appDefined(u"RecordsetType"_s, com::Variant::i2(0))));
}
void Query::putRecordsetType(RecordSetTypeConstants Value)
{
    putAppDefined(u"RecordsetType"_s, 2, com::Variant::i4(int32_t(Value)), com::Variant::i2(0));
}

bool Query::ReturnsRecords()
{
    require({112});
    return vb::CBool(daoProperty(u"ReturnsRecords"_s));
}
void Query::putReturnsRecords(bool Value) { putDaoProperty(u"ReturnsRecords"_s, com::Variant(Value)); }

QString Query::SQL() { return vb::CStr(com::getProperty(&queryDef(), u"SQL"_s)); }
void Query::putSQL(const QString& Value) { com::putProperty(&queryDef(), u"SQL"_s, Value); }

bool Query::UseTransaction()
{
    require({32, 48, 64, 80});
    return vb::CBool(appDefined(u"UseTransaction"_s, com::Variant(false)));
}
void Query::putUseTransaction(bool Value)
{
    putAppDefined(u"UseTransaction"_s, 1, com::Variant(Value), com::Variant(false));
}

}  // namespace kxac90
