#include "DynamicObject.h"

#include <QHash>
#include <mutex>

namespace acc {

namespace {

// Ids by name, process-wide: the first name asked gets 1, the next 2, ...
struct Names {
    QHash<QString, com::DISPID> ids;
    QHash<com::DISPID, QString> names;
    std::mutex mutex;
};

Names& names()
{
    static Names n;
    return n;
}

com::DISPID idOfName(const QString& name)
{
    const QString key = name.toLower();
    if (key == QStringLiteral("item")) return com::DISPID_VALUE;
    if (key == QStringLiteral("_newenum")) return com::DISPID_NEWENUM;
    Names& n = names();
    std::lock_guard lock(n.mutex);
    auto it = n.ids.find(key);
    if (it == n.ids.end()) {
        it = n.ids.insert(key, com::DISPID(n.ids.size() + 1));
        n.names.insert(*it, name);
    }
    return *it;
}

QString nameOfId(com::DISPID id)
{
    Names& n = names();
    std::lock_guard lock(n.mutex);
    return n.names.value(id);
}

}  // namespace

com::HRESULT DynamicObject::GetTypeInfoCount(uint32_t* count)
{
    if (!count) return com::E_POINTER;
    *count = 0;
    return com::S_OK;
}

com::HRESULT DynamicObject::GetTypeInfo(uint32_t, com::LCID, com::ITypeInfo** info)
{
    if (info) *info = nullptr;
    return com::E_NOTIMPL;
}

com::HRESULT DynamicObject::GetIDsOfNames(const com::IID&, const QString* names, uint32_t count, com::LCID,
                                          com::DISPID* ids)
{
    if (!names || !ids || count == 0) return com::E_POINTER;
    for (uint32_t i = 0; i < count; ++i) ids[i] = com::DISPID_UNKNOWN;
    if (!hasMember(names[0]) && idOfName(names[0]) != com::DISPID_VALUE && idOfName(names[0]) != com::DISPID_NEWENUM)
        return com::DISP_E_UNKNOWNNAME;
    ids[0] = idOfName(names[0]);
    return count == 1 ? com::S_OK : com::DISP_E_UNKNOWNNAME;
}

com::HRESULT DynamicObject::Invoke(com::DISPID id, const com::IID&, com::LCID, uint16_t flags, com::DISPPARAMS* params,
                                   com::Variant* result, com::EXCEPINFO* info, uint32_t*)
{
    QString name = id == com::DISPID_VALUE ? QStringLiteral("Item")
                   : id == com::DISPID_NEWENUM ? QStringLiteral("_NewEnum")
                                                : nameOfId(id);
    if (name.isEmpty()) return com::DISP_E_MEMBERNOTFOUND;
    std::vector<com::Variant> args;
    com::Variant value;
    const bool isPut = (flags & (com::DISPATCH_PROPERTYPUT | com::DISPATCH_PROPERTYPUTREF)) != 0;
    if (params) {
        uint32_t named = params->cNamedArgs;
        for (uint32_t i = params->cArgs; i-- > named;) args.push_back(params->rgvarg[i]);
        if (isPut) {
            if (named != 1 || params->rgdispidNamedArgs[0] != com::DISPID_PROPERTYPUT) return com::DISP_E_PARAMNOTOPTIONAL;
            value = params->rgvarg[0].deref();
        }
    }
    try {
        m_state->check();
        const Call call = isPut ? Call::Put : (flags & com::DISPATCH_PROPERTYGET) ? Call::Get : Call::Method;
        com::Variant out = member(name, call, args, value);
        if (result && !isPut) *result = std::move(out);
        return com::S_OK;
    } catch (const com::Error& e) {
        return com::reportException(e, info);
    }
}

com::Variant DynamicObject::get(const QString& name, const std::vector<com::Variant>& args)
{
    m_state->check();
    if (!hasMember(name)) throw missingMember(name);
    return member(name, Call::Get, args, {});
}

void DynamicObject::put(const QString& name, const com::Variant& value, const std::vector<com::Variant>& args)
{
    m_state->check();
    if (!hasMember(name)) throw missingMember(name);
    member(name, Call::Put, args, value);
}

void* DynamicObject::queryInterface(const com::IID& iid)
{
    if (iid == com::IDispatch::iid()) return static_cast<com::IDispatch*>(this);
    return Object::queryInterface(iid);
}

com::Variant DynamicObject::arg(const std::vector<com::Variant>& args, size_t i, const com::Variant& fallback)
{
    if (i >= args.size() || args[i].deref().isMissing()) return fallback;
    return args[i].deref();
}

}  // namespace acc
