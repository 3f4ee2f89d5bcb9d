#include "AdoProperty.h"

#include "AdoConnection.h"
#include "AdoLibrary.h"

using namespace com;

namespace ado {

const IID& Property::iid()
{
    static const IID id = GUID::fromString(QStringLiteral("{6A1C2F30-5B7E-4C21-9D0A-3E4F71C0A120}"));
    return id;
}

const IID& Properties::iid()
{
    static const IID id = GUID::fromString(QStringLiteral("{6A1C2F30-5B7E-4C21-9D0A-3E4F71C0A121}"));
    return id;
}

const InterfaceTable<Property>& AdoProperty::dispatchTable()
{
    static const auto table = InterfaceTable<Property>(QStringLiteral("Property"), QStringLiteral("Property"))
                                  .library(&adoLibrary)
                                  .propget(QStringLiteral("Value"), 0, &Property::Value)
                                  .propput(QStringLiteral("Value"), 0, &Property::SetValue)
                                  .propget(QStringLiteral("Name"), 1, &Property::Name);
    return table;
}

const InterfaceTable<Properties>& AdoPropertyList::dispatchTable()
{
    static const auto table = InterfaceTable<Properties>(QStringLiteral("Properties"), QStringLiteral("Properties"))
                                  .library(&adoLibrary)
                                  .propget(QStringLiteral("Count"), 1, &Properties::Count)
                                  .propget(QStringLiteral("Item"), 0, &Properties::Item, {"Index"});
    return table;
}

Variant AdoProperty::Value()
{
    return dynamic_cast<AdoConnection&>(*m_connection).property(m_name);
}

void AdoProperty::SetValue(const Variant& value)
{
    dynamic_cast<AdoConnection&>(*m_connection).setProperty(m_name, value);
}

int32_t AdoPropertyList::Count()
{
    return int32_t(AdoConnection::propertyNames().size());
}

ComPtr<Property> AdoPropertyList::Item(const Variant& index)
{
    const QStringList& names = AdoConnection::propertyNames();
    const Variant v = index.deref();
    if (v.vt() == VT_BSTR) {
        for (const QString& n : names)
            if (n.compare(v.bstrVal(), Qt::CaseInsensitive) == 0) return make<AdoProperty>(m_connection, n);
        throw adoError(3265);
    }
    Variant number;
    if (FAILED(v.changeType(number, VT_I4)) || number.i4Val() < 0 || number.i4Val() >= names.size()) throw adoError(3265);
    return make<AdoProperty>(m_connection, names[number.i4Val()]);
}

}  // namespace ado
