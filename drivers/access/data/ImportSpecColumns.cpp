#include "ImportSpecColumns.h"

#include "DaoIds.h"
#include "DaoScan.h"

#include "../base/Library.h"
#include "../base/Utility.h"

#include <driverkit/Library.h>

#include <com/LateBound.h>
#include <zkhandler.h>

using namespace Qt::StringLiterals;
namespace vb = com::vb;

namespace kxac90 {

namespace {
constexpr char16_t kColumn[] = u"ImportSpecColumn";
constexpr char16_t kColumns[] = u"ImportSpecColumns";
}  // namespace

com::Variant recordValue(com::IDispatch* recordset, const QString& name)
{
    const auto fields = Utility::member(recordset, u"Fields"_s);
    return Utility::value(Utility::item(fields.get(), com::Variant(name)).get(), u"Value"_s);
}

void RecordsetCloser::closeNow()
{
    const auto rs = std::move(m_recordset);
    if (rs) com::call(rs.get(), u"Close"_s);
}

void RecordsetCloser::closeQuietly()
{
    try {
        closeNow();
    } catch (const com::Error&) {
    }
}

void writeRowValue(QStringView className, com::IDispatch* database, const QString& sql, const QString& column,
                   const com::Variant& value)
{
    std::optional<zkhandler::Probe> probe;
    zkhandler::OpenProbe(probe, className, u"SetValue");
    RecordsetCloser closer;
    try {
        if (!database) throw com::vbError(91);
        const auto rs = KX_CALL(Utility::object(com::call(database, u"OpenRecordset"_s, sql, 2)));
        closer.hold(rs);
        KX_CALL(com::call(rs.get(), u"Edit"_s));
        const auto fields = KX_CALL(Utility::member(rs.get(), u"Fields"_s));
        KX_CALL(com::putProperty(Utility::item(fields.get(), com::Variant(column)).get(), u"Value"_s, value));
        KX_CALL(com::call(rs.get(), u"Update"_s, com::Variant::i4(1), com::Variant(false)));
        KX_CALL(closer.closeNow());
    } catch (const com::Error& e) {
        zkhandler::CapturedError captured;
        zkhandler::CaptureError(e, captured, className, u"SetValue", zkhandler::LineOf(e, __LINE__));
        closer.closeQuietly();
        zkhandler::PromoteCaptured(captured);
    }
}

const com::IID& _ImportSpecColumn::iid()
{
    static const com::IID id = driverkit::guidOf(kDaoIds.importSpecColumn.iid);
    return id;
}

const com::IID& _ImportSpecColumns::iid()
{
    static const com::IID id = driverkit::guidOf(kDaoIds.importSpecColumns.iid);
    return id;
}

// ---- ImportSpecColumn -------------------------------------------------------

const com::CLSID& ImportSpecColumn::classId()
{
    static const com::CLSID id = driverkit::guidOf(kDaoIds.importSpecColumn.clsid);
    return id;
}

const com::InterfaceDescription& ImportSpecColumn::dispatchTable()
{
    static const auto table = [] {
        com::InterfaceTable<_ImportSpecColumn> t(u"_ImportSpecColumn"_s);
        t.library(&typeLibrary);
        com::DISPID p = 0x68030000;
        t.method(u"Initialize"_s, 0x60030000, &_ImportSpecColumn::Initialize, {u"Database"_s, u"RS"_s});
        t.method(u"TearDown"_s, 0x60030001, &_ImportSpecColumn::TearDown);
        t.propget(u"Name"_s, p, &_ImportSpecColumn::getName);
        t.propput(u"Name"_s, p++, &_ImportSpecColumn::putName);
        t.propget(u"DataType"_s, p, &_ImportSpecColumn::DataType);
        t.propput(u"DataType"_s, p++, &_ImportSpecColumn::putDataType);
        t.propget(u"Start"_s, p, &_ImportSpecColumn::Start);
        t.propput(u"Start"_s, p++, &_ImportSpecColumn::putStart);
        t.propget(u"Width"_s, p, &_ImportSpecColumn::Width);
        t.propput(u"Width"_s, p++, &_ImportSpecColumn::putWidth);
        t.propget(u"IndexType"_s, p, &_ImportSpecColumn::IndexType);
        t.propput(u"IndexType"_s, p++, &_ImportSpecColumn::putIndexType);
        t.propget(u"Skip"_s, p, &_ImportSpecColumn::Skip);
        t.propput(u"Skip"_s, p++, &_ImportSpecColumn::putSkip);
        return t;
    }();
    return table;
}

void ImportSpecColumn::Initialize(com::IDispatch* Database, com::IDispatch* RS)
{
    zkhandler::guard(kColumn, u"Initialize", [&] {
        m_database = com::ComPtr<com::IDispatch>(Database);
        const com::Variant attributes = KX_CALL(recordValue(RS, u"Attributes"_s));
        m_attributes = attributes.isNull() ? 0 : vb::CLng(attributes);
        m_dataType = vb::CLng(KX_CALL(recordValue(RS, u"DataType"_s)));
        m_name = vb::CStr(KX_CALL(recordValue(RS, u"FieldName"_s)));
        m_indexType = vb::CLng(KX_CALL(recordValue(RS, u"IndexType"_s)));
        m_skip = vb::CBool(KX_CALL(recordValue(RS, u"SkipColumn"_s)));
        m_specId = vb::CLng(KX_CALL(recordValue(RS, u"SpecID"_s)));
        m_start = vb::CInt(KX_CALL(recordValue(RS, u"Start"_s)));
        m_width = vb::CInt(KX_CALL(recordValue(RS, u"Width"_s)));
    });
}

void ImportSpecColumn::TearDown()
{
    zkhandler::guard(kColumn, u"TearDown", [&] { m_database = nullptr; });
}

void ImportSpecColumn::setValue(const QString& column, const com::Variant& value)
{
    writeRowValue(kColumn, m_database.get(),
                  u"SELECT * FROM MSysIMEXColumns WHERE SpecID = "_s + QString::number(m_specId) + u" AND FieldName = "_s +
                      sqlText(m_name) + u";"_s,
                  column, value);
}

int16_t ImportSpecColumn::narrow(int32_t value)
{
    if (value < -32768 || value > 32767) throw com::vbError(6);
    return int16_t(value);
}

QString ImportSpecColumn::getName()
{
    return zkhandler::guard(kColumn, u"Name", [&] { return m_name; });
}

void ImportSpecColumn::putName(const QString& Value)
{
    zkhandler::guard(kColumn, u"Name", [&] {
        KX_CALL(setValue(u"FieldName"_s, com::Variant(Value)));
        m_name = Value;
    });
}

DataTypeConstants ImportSpecColumn::DataType()
{
    return zkhandler::guard(kColumn, u"DataType", [&] { return DataTypeConstants(m_dataType); });
}

void ImportSpecColumn::putDataType(DataTypeConstants Value)
{
    zkhandler::guard(kColumn, u"DataType", [&] {
        KX_CALL(setValue(u"DataType"_s, com::Variant::i4(Value)));
        m_dataType = Value;
    });
}

int32_t ImportSpecColumn::Start()
{
    return zkhandler::guard(kColumn, u"Start", [&] {
        if (!(m_attributes & 1)) zkhandler::RaiseUndefinedProperty();
        return int32_t(m_start);
    });
}

void ImportSpecColumn::putStart(int32_t Value)
{
    zkhandler::guard(kColumn, u"Start", [&] {
        const int16_t v = narrow(Value);
        KX_CALL(setValue(u"Start"_s, com::Variant::i4(Value)));
        m_start = v;
    });
}

int32_t ImportSpecColumn::Width()
{
    return zkhandler::guard(kColumn, u"Width", [&] {
        if (!(m_attributes & 1)) zkhandler::RaiseUndefinedProperty();
        return int32_t(m_width);
    });
}

void ImportSpecColumn::putWidth(int32_t Value)
{
    zkhandler::guard(kColumn, u"Width", [&] {
        const int16_t v = narrow(Value);
        KX_CALL(setValue(u"Width"_s, com::Variant::i4(Value)));
        m_width = v;
    });
}

IndexTypeConstants ImportSpecColumn::IndexType()
{
    return zkhandler::guard(kColumn, u"IndexType", [&] { return IndexTypeConstants(m_indexType); });
}

void ImportSpecColumn::putIndexType(IndexTypeConstants Value)
{
    zkhandler::guard(kColumn, u"IndexType", [&] {
        KX_CALL(setValue(u"IndexType"_s, com::Variant::i4(Value)));
        m_indexType = Value;
    });
}

bool ImportSpecColumn::Skip()
{
    return zkhandler::guard(kColumn, u"Skip", [&] { return m_skip; });
}

void ImportSpecColumn::putSkip(bool Value)
{
    zkhandler::guard(kColumn, u"Skip", [&] {
        KX_CALL(setValue(u"SkipColumn"_s, com::Variant(Value)));
        m_skip = Value;
    });
}

// ---- ImportSpecColumns ------------------------------------------------------

const com::CLSID& ImportSpecColumns::classId()
{
    static const com::CLSID id = driverkit::guidOf(kDaoIds.importSpecColumns.clsid);
    return id;
}

const com::InterfaceDescription& ImportSpecColumns::dispatchTable()
{
    static const auto t =
        com::InterfaceTable<_ImportSpecColumns>(u"_ImportSpecColumns"_s)
            .library(&typeLibrary)
            .method(u"Initialize"_s, 0x60030000, &_ImportSpecColumns::Initialize, {u"Database"_s, u"SpecID"_s})
            .method(u"TearDown"_s, 0x60030001, &_ImportSpecColumns::TearDown)
            .method(u"UpdateKey"_s, 0x60030002, &_ImportSpecColumns::UpdateKey, {u"OldName"_s, u"NewName"_s})
            .propget(u"Count"_s, 0x68030000, &_ImportSpecColumns::Count)
            .method(u"Item"_s, 0x60030003, &_ImportSpecColumns::Item, {u"Index"_s})
            .method(u"NewEnum"_s, com::DISPID_NEWENUM, &_ImportSpecColumns::NewEnum)
            .flags(com::FUNCFLAG_FRESTRICTED | com::FUNCFLAG_FHIDDEN);
    return t;
}

void ImportSpecColumns::Initialize(com::IDispatch* Database, int32_t SpecID)
{
    zkhandler::guard(kColumns, u"Initialize", [&] {
        m_items.reset();
        RecordsetCloser closer;
        const QString sql = u"SELECT * FROM MSysIMEXColumns WHERE SpecID = "_s + QString::number(SpecID) + u";"_s;
        const auto rs = KX_CALL(Utility::object(com::call(Database, u"OpenRecordset"_s, sql, 2)));
        closer.hold(rs);
        while (!vb::CBool(KX_CALL(com::getProperty(rs.get(), u"EOF"_s)))) {
            const auto column = com::make<ImportSpecColumn>();
            KX_CALL(column->Initialize(Database, rs.get()));
            KX_CALL(m_items.add(column.get(), column->getName()));
            KX_CALL(com::call(rs.get(), u"MoveNext"_s));
        }
        KX_CALL(closer.closeNow());
    });
}

void ImportSpecColumns::TearDown()
{
    zkhandler::guard(kColumns, u"TearDown", [&] { m_items.tearDown([](_ImportSpecColumn& c) { c.TearDown(); }); });
}

void ImportSpecColumns::UpdateKey(const QString& OldName, const QString& NewName)
{
    zkhandler::guard(kColumns, u"UpdateKey", [&] { KX_CALL(m_items.updateKey(OldName, NewName)); });
}

int32_t ImportSpecColumns::Count()
{
    return zkhandler::guard(kColumns, u"Count", [&] { return KX_CALL(m_items.count()); });
}

com::ComPtr<_ImportSpecColumn> ImportSpecColumns::Item(const com::Variant& Index)
{
    return zkhandler::guard(kColumns, u"Item", [&] { return KX_CALL(m_items.item(Index)); });
}

com::ComPtr<_ImportSpecColumn> ImportSpecColumns::NewEnum()
{
    return zkhandler::guard(kColumns, u"NewEnum", [&] { return com::ComPtr<_ImportSpecColumn>(); });
}

}  // namespace kxac90
