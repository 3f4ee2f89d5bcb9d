#include "PropertyList.h"

#include "DaoError.h"
#include "DaoLibrary.h"
#include "DaoProperty.h"

#include <com/LateBound.h>

#include <optional>

using namespace com;

namespace dao {

namespace {
const QString kObject = QStringLiteral("Properties");

struct Listed {
    QList<jet::Property> all;
    int builtins = 0;
    int inheritedFrom = 0;  // the first inherited one
};

Listed listOf(const PropertyOwner& owner)
{
    // The object's id and its properties are read as one answer.
    std::optional<jet::JetFile::ReadScope> scope;
    if (owner.stored()) guarded(kObject, [&] { scope.emplace(owner.file()); });
    Listed l;
    l.all = owner.builtins ? owner.builtins() : QList<jet::Property>();
    l.builtins = int(l.all.size());
    if (owner.stored())
        l.all += guarded(kObject, [&] { return owner.file().properties(owner.objectId(), owner.item); });
    l.inheritedFrom = int(l.all.size());
    if (owner.inherited) {
        // A property the object sets itself hides the inherited one of that name.
        for (const jet::Property& p : guarded(kObject, owner.inherited)) {
            bool own = false;
            for (const jet::Property& q : l.all) own = own || q.name.compare(p.name, Qt::CaseInsensitive) == 0;
            if (!own) l.all << p;
        }
    }
    return l;
}

// The position of the property `name` (compared without case), or -1.
int indexOf(const Listed& l, const QString& name)
{
    for (int k = 0; k < int(l.all.size()); ++k)
        if (l.all[k].name.compare(name, Qt::CaseInsensitive) == 0) return k;
    return -1;
}

ComPtr<Property> propertyAt(const Listed& l, int i, const PropertyOwner& owner)
{
    return com::make<DaoProperty>(l.all[i], owner, i < l.builtins, i >= l.inheritedFrom);
}
}  // namespace

const IID& Properties::iid()
{
    static const IID id = GUID::fromString(QStringLiteral("{6A1C2F30-5B7E-4C21-9D0A-3E4F71C0A109}"));
    return id;
}

const InterfaceTable<Properties>& PropertyList::dispatchTable()
{
    static const auto table = InterfaceTable<Properties>(QStringLiteral("Properties"), QStringLiteral("Properties"))
                                  .library(&daoLibrary)
                                  .propget(QStringLiteral("Count"), 1, &Properties::Count)
                                  .propget(QStringLiteral("Item"), 0, &Properties::Item, {"Item"})
                                  .method(QStringLiteral("Append"), 2, &Properties::Append, {"Object"})
                                  .method(QStringLiteral("Delete"), 3, &Properties::Delete, {"Name"})
                                  .method(QStringLiteral("Refresh"), 4, &Properties::Refresh);
    return table;
}

int16_t PropertyList::Count()
{
    return int16_t(listOf(m_owner).all.size());
}

ComPtr<Property> PropertyList::Item(const Variant& index)
{
    const Listed l = listOf(m_owner);
    int i = -1;
    if (index.deref().vt() == VT_BSTR) {
        const QString name = index.deref().bstrVal();
        i = indexOf(l, name);
        // A name not held is "property not found", which callers take as "not set".
        if (i < 0) throw daoError(3270, kObject, name);
    } else {
        QStringList names;
        for (const jet::Property& p : l.all) names << p.name;
        i = itemIndex(names, index, kObject);
    }
    return propertyAt(l, i, m_owner);
}

HRESULT PropertyList::Invoke(DISPID id, const IID& iid, LCID lcid, uint16_t flags, DISPPARAMS* params,
                             Variant* result, EXCEPINFO* info, uint32_t* argErr)
{
    // Item by name (the default member): answered here, so that a name not
    // held gives 3270 without a C++ exception. Every other call, and Item
    // by position, goes through the table.
    const bool byName = id == DISPID_VALUE && (flags & DISPATCH_PROPERTYGET) && params && params->cArgs == 1
                        && params->cNamedArgs == 0 && params->rgvarg && params->rgvarg[0].deref().vt() == VT_BSTR;
    if (!byName) return DispatchObject::Invoke(id, iid, lcid, flags, params, result, info, argErr);
    try {
        const QString name = params->rgvarg[0].deref().bstrVal();
        const Listed l = listOf(m_owner);
        const int i = indexOf(l, name);
        if (i < 0) return reportException(daoError(3270, kObject, name), info);
        const ComPtr<Property> found = propertyAt(l, i, m_owner);
        if (result) *result = Variant(static_cast<IDispatch*>(found.get()));
        return S_OK;
    } catch (...) {
        return reportCurrentException(info);
    }
}

void PropertyList::Append(IDispatch* object)
{
    auto* property = ownObject<DaoProperty, Property>(object, kObject);
    if (property->appended() || !m_owner.stored()) throw daoError(3219, kObject);
    for (const jet::Property& p : listOf(m_owner).all)
        if (p.name.compare(property->property().name, Qt::CaseInsensitive) == 0)
            throw daoError(3367, kObject, p.name);
    guarded(kObject, [&] { m_owner.file().appendProperty(m_owner.objectId(), m_owner.item, property->property()); });
}

void PropertyList::Delete(const QString& name)
{
    if (!m_owner.stored()) throw daoError(3265, kObject, name);
    guarded(kObject, [&] { m_owner.file().deleteProperty(m_owner.objectId(), m_owner.item, name); });
}

ComPtr<Property> newProperty(const Variant& name, const Variant& type, const Variant& value, const QString& object)
{
    Variant n, t;
    if (FAILED(given(name, Variant(QString())).changeType(n, VT_BSTR))) throw daoError(3421, object);
    if (FAILED(given(type, Variant::i4(10)).changeType(t, VT_I4))) throw daoError(3421, object);
    const Variant v = value.deref().isMissing() ? Variant::null() : value.deref();
    return com::make<DaoProperty>(jet::Property{n.bstrVal(), t.i4Val(), storedValue(v)});
}

}  // namespace dao
