#include "DaoProperty.h"

#include "DaoError.h"
#include "DaoLibrary.h"

#include <QDateTime>

using namespace com;

namespace dao {

namespace {
const QString kObject = QStringLiteral("Property");
}

const IID& Property::iid()
{
    static const IID id = GUID::fromString(QStringLiteral("{6A1C2F30-5B7E-4C21-9D0A-3E4F71C0A108}"));
    return id;
}

const InterfaceTable<Property>& DaoProperty::dispatchTable()
{
    static const auto table = InterfaceTable<Property>(QStringLiteral("Property"), QStringLiteral("Property"))
                                  .library(&daoLibrary)
                                  .propget(QStringLiteral("Value"), 0, &Property::Value)
                                  .propput(QStringLiteral("Value"), 0, &Property::SetValue)
                                  .propget(QStringLiteral("Name"), 1, &Property::Name)
                                  .propput(QStringLiteral("Name"), 1, &Property::SetName)
                                  .propget(QStringLiteral("Type"), 2, &Property::Type)
                                  .propput(QStringLiteral("Type"), 2, &Property::SetType)
                                  .propget(QStringLiteral("Inherited"), 3, &Property::Inherited);
    return table;
}

QVariant storedValue(const Variant& argument)
{
    const Variant& v = argument.deref();
    switch (v.vt()) {
    case VT_EMPTY: case VT_NULL: return {};
    case VT_BOOL: return QVariant::fromValue<qint64>(v.boolVal() ? -1 : 0);
    case VT_I2: return QVariant::fromValue<qint64>(v.i2Val());
    case VT_I4: return QVariant::fromValue<qint64>(v.i4Val());
    case VT_UI1: return QVariant::fromValue<qint64>(v.ui1Val());
    case VT_R4: return double(v.r4Val());
    case VT_R8: return v.r8Val();
    case VT_BSTR: return v.bstrVal();
    default: {
        Variant text;
        if (FAILED(v.changeType(text, VT_BSTR))) throw daoError(3421, kObject);
        return text.bstrVal();
    }
    }
}

// Two stored values alike (a Null alike only to a Null; numbers by value).
bool sameValue(const QVariant& a, const QVariant& b)
{
    const bool nullA = !a.isValid() || a.isNull();
    const bool nullB = !b.isValid() || b.isNull();
    if (nullA || nullB) return nullA == nullB;
    return a == b || a.toString() == b.toString();
}

Variant variantOf(const QVariant& value, int type)
{
    if (!value.isValid() || value.isNull()) return Variant::null();
    switch (type) {
    case 1: return Variant(value.toLongLong() != 0);
    case 2: return Variant(static_cast<unsigned char>(value.toInt()));
    case 3: return Variant::i2(int16_t(value.toInt()));
    case 4: return Variant::i4(int32_t(value.toLongLong()));
    case 5: case 6: case 7: return Variant(value.toDouble());
    default: return Variant(value.toString());
    }
}

Variant dateOf(const QString& stamp)
{
    const QDateTime t = QDateTime::fromString(stamp, Qt::ISODate).toLocalTime();
    if (!t.isValid()) return Variant::null();
    const double days = double(QDate(1899, 12, 30).daysTo(t.date())) + t.time().msecsSinceStartOfDay() / 86400000.0;
    return Variant::date(days);
}

void DaoProperty::SetName(const QString& name)
{
    if (m_owner) throw daoError(3219, kObject);
    m_property.name = name;
}

void DaoProperty::SetType(int16_t type)
{
    if (m_owner) throw daoError(3219, kObject);
    m_property.type = type;
}

Variant DaoProperty::Value()
{
    return variantOf(m_property.value, m_property.type);
}

void DaoProperty::SetValue(const Variant& value)
{
    const QVariant stored = storedValue(value);
    if (m_owner) {
        if (m_builtin && !m_inherited && m_owner->setBuiltin) {
            if (!guarded(kObject, [&] { return m_owner->setBuiltin(m_property.name, stored); }))
                throw daoError(3219, kObject);
            m_property.value = stored;
            return;
        }
        if (m_builtin || m_inherited) throw daoError(3219, kObject);
        guarded(kObject, [&] {
            jet::JetFile& file = m_owner->file();
            const qint64 id = m_owner->objectId();
            file.change([&] {
                // The value as the file holds it, read in the write's own
                // transaction: another user's change since this property
                // was read is not written over.
                bool same = false;
                for (const jet::Property& p : file.properties(id, m_owner->item))
                    if (p.name.compare(m_property.name, Qt::CaseInsensitive) == 0)
                        same = sameValue(p.value, m_property.value);
                if (!same) throw jet::JetError(3197);
                file.setProperty(id, m_owner->item, m_property.name, stored);
            });
        });
    }
    m_property.value = stored;
}

}  // namespace dao
