#include "ImportSpec.h"

#include "DaoIds.h"
#include "DaoScan.h"
#include "LengthError.h"

#include "../base/Library.h"
#include "../base/Utility.h"

#include <driverkit/Library.h>

#include <com/LateBound.h>
#include <zkhandler.h>

using namespace Qt::StringLiterals;
namespace vb = com::vb;

namespace kxac90 {

namespace {

constexpr char16_t kClass[] = u"ImportSpec";

// A text column: Null reads as "".
QString text(const com::Variant& v) { return v.deref().isNull() ? QString() : vb::CStr(v); }

}  // namespace

const com::IID& _ImportSpec::iid()
{
    static const com::IID id = driverkit::guidOf(kDaoIds.importSpec.iid);
    return id;
}

const com::CLSID& ImportSpec::classId()
{
    static const com::CLSID id = driverkit::guidOf(kDaoIds.importSpec.clsid);
    return id;
}

const com::InterfaceDescription& ImportSpec::dispatchTable()
{
    static const auto table = [] {
        com::InterfaceTable<_ImportSpec> t(u"_ImportSpec"_s);
        t.library(&typeLibrary);
        com::DISPID p = 0x68030000;
        t.method(u"Initialize"_s, 0x60030000, &_ImportSpec::Initialize,
                 {u"Parent"_s, u"Application"_s, u"Database"_s, u"Name"_s});
        t.propput(u"Name"_s, p, &_ImportSpec::putName);
        t.propget(u"Name"_s, p++, &_ImportSpec::getName);
        t.propget(u"DateDelimiter"_s, p, &_ImportSpec::DateDelimiter);
        t.propput(u"DateDelimiter"_s, p++, &_ImportSpec::putDateDelimiter);
        t.propget(u"DateFourDigitYear"_s, p, &_ImportSpec::DateFourDigitYear);
        t.propput(u"DateFourDigitYear"_s, p++, &_ImportSpec::putDateFourDigitYear);
        t.propget(u"DateLeadingZeros"_s, p, &_ImportSpec::DateLeadingZeros);
        t.propput(u"DateLeadingZeros"_s, p++, &_ImportSpec::putDateLeadingZeros);
        t.propget(u"DateOrder"_s, p, &_ImportSpec::DateOrder);
        t.propput(u"DateOrder"_s, p++, &_ImportSpec::putDateOrder);
        t.propget(u"DecimalSymbol"_s, p, &_ImportSpec::DecimalSymbol);
        t.propput(u"DecimalSymbol"_s, p++, &_ImportSpec::putDecimalSymbol);
        t.propget(u"FieldSeparator"_s, p, &_ImportSpec::FieldSeparator);
        t.propput(u"FieldSeparator"_s, p++, &_ImportSpec::putFieldSeparator);
        t.propget(u"FileFormat"_s, p, &_ImportSpec::FileFormat);
        t.propput(u"FileFormat"_s, p++, &_ImportSpec::putFileFormat);
        t.propget(u"FileType"_s, p, &_ImportSpec::FileType);
        t.propput(u"FileType"_s, p++, &_ImportSpec::putFileType);
        t.propget(u"StartRow"_s, p, &_ImportSpec::StartRow);
        t.propput(u"StartRow"_s, p++, &_ImportSpec::putStartRow);
        t.propget(u"TextQualifier"_s, p, &_ImportSpec::TextQualifier);
        t.propput(u"TextQualifier"_s, p++, &_ImportSpec::putTextQualifier);
        t.propget(u"TimeDelimiter"_s, p, &_ImportSpec::TimeDelimiter);
        t.propput(u"TimeDelimiter"_s, p++, &_ImportSpec::putTimeDelimiter);
        t.propget(u"Columns"_s, p++, &_ImportSpec::Columns);
        return t;
    }();
    return table;
}

void ImportSpec::Initialize(com::IDispatch* Parent, com::IDispatch* Application, com::IDispatch* Database,
                            const QString& Name)
{
    zkhandler::guard(kClass, u"Initialize", [&] {
        m_parent = com::ComPtr<com::IDispatch>(Parent);
        m_application = com::ComPtr<com::IDispatch>(Application);
        m_database = com::ComPtr<com::IDispatch>(Database);
        m_name = Name;
    });
}

void ImportSpec::setMode(kxdrv::ModeConstants mode)
{
    std::optional<zkhandler::Probe> probe;
    zkhandler::OpenProbe(probe, kClass, u"SetMode");
    if (mode == m_mode) return;
    RecordsetCloser closer;
    try {
        switch (mode) {
        case kxdrv::kxModeIdle:
            if (m_columns) {
                KX_CALL(m_columns->TearDown());
                m_columns = nullptr;
            }
            break;
        case kxdrv::kxModeRead:
        case kxdrv::kxModeUpdate: {
            if (!m_database) throw com::vbError(91);
            ++m_reads;
            const QString sql = u"SELECT * FROM MSysIMEXSpecs WHERE SpecName = "_s + sqlText(m_name) + u";"_s;
            const auto rs = KX_CALL(Utility::object(com::call(m_database.get(), u"OpenRecordset"_s, sql, 2)));
            closer.hold(rs);
            com::IDispatch* r = rs.get();
            m_dateDelimiter = text(KX_CALL(recordValue(r, u"DateDelim"_s)));
            m_dateFourDigitYear = vb::CBool(KX_CALL(recordValue(r, u"DateFourDigitYear"_s)));
            m_dateLeadingZeros = vb::CBool(KX_CALL(recordValue(r, u"DateLeadingZeros"_s)));
            m_dateOrder = vb::CInt(KX_CALL(recordValue(r, u"DateOrder"_s)));
            m_decimalSymbol = text(KX_CALL(recordValue(r, u"DecimalPoint"_s)));
            m_fieldSeparator = text(KX_CALL(recordValue(r, u"FieldSeparator"_s)));
            m_fileType = vb::CInt(KX_CALL(recordValue(r, u"FileType"_s)));
            m_specId = vb::CLng(KX_CALL(recordValue(r, u"SpecID"_s)));
            m_fileFormat = vb::CByte(KX_CALL(recordValue(r, u"SpecType"_s)));
            m_startRow = vb::CLng(KX_CALL(recordValue(r, u"StartRow"_s)));
            m_textQualifier = text(KX_CALL(recordValue(r, u"TextDelim"_s)));
            m_timeDelimiter = text(KX_CALL(recordValue(r, u"TimeDelim"_s)));
            KX_CALL(closer.closeNow());
            if (m_columns) KX_CALL(m_columns->TearDown());
            auto columns = com::make<ImportSpecColumns>();
            m_columns = columns;
            KX_CALL(columns->Initialize(m_database.get(), m_specId));
            break;
        }
        default: zkhandler::RaiseInvalidCaseSelector(com::Variant::i4(mode));
        }
        m_mode = mode;
    } catch (const com::Error& e) {
        zkhandler::CapturedError captured;
        zkhandler::CaptureError(e, captured, kClass, u"SetMode", zkhandler::LineOf(e, __LINE__));
        closer.closeQuietly();
        zkhandler::PromoteCaptured(captured);
    }
}

void ImportSpec::setValue(const QString& column, const com::Variant& value)
{
    writeRowValue(kClass, m_database.get(),
                  u"SELECT * FROM MSysIMEXSpecs WHERE SpecID = "_s + QString::number(m_specId) + u";"_s, column, value);
}

void ImportSpec::putCharacter(const char16_t* property, const QString& column, const QString& value, QString& held)
{
    zkhandler::guard(QStringView(kClass), QStringView(property), [&] {
        if (value.size() != 1) zkhandler::RaiseLengthError(QString::fromUtf16(property), 1, 1);
        KX_CALL(setValue(column, com::Variant(value)));
        held = value;
    });
}

// ---- IObject ----------------------------------------------------------------

QString ImportSpec::Name()
{
    return zkhandler::guard(kClass, u"IObject_Name", [&] { return m_name; });
}

void ImportSpec::SetMode(kxdrv::ModeConstants Mode)
{
    zkhandler::guard(kClass, u"IObject_SetMode", [&] { KX_CALL(setMode(Mode)); });
}

void ImportSpec::Scan(const QString& ProjectName, const QString& ObjectName, bool ObjectIsUpdatable,
                      const QString& ScanBufferName)
{
    scanDaoObject(this, kClass, u"ImportSpecs"_s, [this](kxdrv::ModeConstants m) { setMode(m); }, ProjectName,
                  ObjectName, ObjectIsUpdatable, ScanBufferName);
}

void ImportSpec::Dispose()
{
    zkhandler::guard(kClass, u"IObject_Dispose", [&] {
        m_database = nullptr;
        m_application = nullptr;
        m_parent = nullptr;
        if (m_columns) {
            KX_CALL(m_columns->TearDown());
            m_columns = nullptr;
        }
    });
}

// ---- properties -------------------------------------------------------------

QString ImportSpec::getName()
{
    return zkhandler::guard(kClass, u"Name", [&] { return m_name; });
}

void ImportSpec::putName(const QString& Value)
{
    zkhandler::guard(kClass, u"Name", [&] {
        KX_CALL(setValue(u"SpecName"_s, com::Variant(Value)));
        m_name = Value;
    });
}

QString ImportSpec::DateDelimiter()
{
    return zkhandler::guard(kClass, u"DateDelimiter", [&] { return m_dateDelimiter; });
}
void ImportSpec::putDateDelimiter(const QString& Value)
{
    putCharacter(u"DateDelimiter", u"DateDelim"_s, Value, m_dateDelimiter);
}

bool ImportSpec::DateFourDigitYear()
{
    return zkhandler::guard(kClass, u"DateFourDigitYear", [&] { return m_dateFourDigitYear; });
}
void ImportSpec::putDateFourDigitYear(bool Value)
{
    zkhandler::guard(kClass, u"DateFourDigitYear", [&] {
        KX_CALL(setValue(u"DateFourDigitYear"_s, com::Variant(Value)));
        m_dateFourDigitYear = Value;
    });
}

bool ImportSpec::DateLeadingZeros()
{
    return zkhandler::guard(kClass, u"DateLeadingZeros", [&] { return m_dateLeadingZeros; });
}
void ImportSpec::putDateLeadingZeros(bool Value)
{
    zkhandler::guard(kClass, u"DateLeadingZeros", [&] {
        KX_CALL(setValue(u"DateLeadingZeros"_s, com::Variant(Value)));
        m_dateLeadingZeros = Value;
    });
}

DateOrderConstants ImportSpec::DateOrder()
{
    return zkhandler::guard(kClass, u"DateOrder", [&] { return DateOrderConstants(m_dateOrder); });
}
void ImportSpec::putDateOrder(DateOrderConstants Value)
{
    zkhandler::guard(kClass, u"DateOrder", [&] {
        KX_CALL(setValue(u"DateOrder"_s, com::Variant::i4(Value)));
        m_dateOrder = Value;
    });
}

QString ImportSpec::DecimalSymbol()
{
    return zkhandler::guard(kClass, u"DecimalSymbol", [&] { return m_decimalSymbol; });
}
void ImportSpec::putDecimalSymbol(const QString& Value)
{
    putCharacter(u"DecimalSymbol", u"DecimalPoint"_s, Value, m_decimalSymbol);
}

QString ImportSpec::FieldSeparator()
{
    return zkhandler::guard(kClass, u"FieldSeparator", [&] {
        if (m_fileFormat != acFileFormatDelimited) zkhandler::RaiseUndefinedProperty();
        return m_fieldSeparator;
    });
}
void ImportSpec::putFieldSeparator(const QString& Value)
{
    putCharacter(u"FieldSeparator", u"FieldSeparator"_s, Value, m_fieldSeparator);
}

FileFormatConstants ImportSpec::FileFormat()
{
    return zkhandler::guard(kClass, u"FileFormat", [&] { return FileFormatConstants(m_fileFormat); });
}
void ImportSpec::putFileFormat(FileFormatConstants Value)
{
    zkhandler::guard(kClass, u"FileFormat", [&] {
        KX_CALL(setValue(u"SpecType"_s, com::Variant::i4(Value)));
        m_fileFormat = Value;
    });
}

FileTypeConstants ImportSpec::FileType()
{
    return zkhandler::guard(kClass, u"FileType", [&] { return FileTypeConstants(m_fileType); });
}
void ImportSpec::putFileType(FileTypeConstants Value)
{
    zkhandler::guard(kClass, u"FileType", [&] {
        KX_CALL(setValue(u"FileType"_s, com::Variant::i4(Value)));
        m_fileType = Value;
    });
}

int32_t ImportSpec::StartRow()
{
    return zkhandler::guard(kClass, u"StartRow", [&] { return m_startRow; });
}
void ImportSpec::putStartRow(int32_t Value)
{
    zkhandler::guard(kClass, u"StartRow", [&] {
        KX_CALL(setValue(u"StartRow"_s, com::Variant::i4(Value)));
        m_startRow = Value;
    });
}

QString ImportSpec::TextQualifier()
{
    return zkhandler::guard(kClass, u"TextQualifier", [&] {
        if (m_fileFormat != acFileFormatDelimited) zkhandler::RaiseUndefinedProperty();
        return m_textQualifier;
    });
}
void ImportSpec::putTextQualifier(const QString& Value)
{
    putCharacter(u"TextQualifier", u"TextDelim"_s, Value, m_textQualifier);
}

QString ImportSpec::TimeDelimiter()
{
    return zkhandler::guard(kClass, u"TimeDelimiter", [&] { return m_timeDelimiter; });
}
void ImportSpec::putTimeDelimiter(const QString& Value)
{
    putCharacter(u"TimeDelimiter", u"TimeDelim"_s, Value, m_timeDelimiter);
}

com::ComPtr<_ImportSpecColumns> ImportSpec::Columns()
{
    return zkhandler::guard(kClass, u"Columns", [&] { return com::ComPtr<_ImportSpecColumns>(m_columns.get()); });
}

}  // namespace kxac90
