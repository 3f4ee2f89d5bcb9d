#include "DynamicDispatch.h"

#include "com/VbErrors.h"

namespace vbide {

com::HRESULT DynamicDispatch::GetTypeInfoCount(uint32_t* n)
{
    if (!n) return com::E_POINTER;
    *n = 0;
    return com::S_OK;
}

com::HRESULT DynamicDispatch::GetTypeInfo(uint32_t, com::LCID, com::ITypeInfo** info)
{
    if (info) *info = nullptr;
    return com::E_NOTIMPL;
}

com::HRESULT DynamicDispatch::GetIDsOfNames(const com::IID&, const QString* names, uint32_t count, com::LCID,
                                            com::DISPID* ids)
{
    if (!names || !ids || count == 0) return com::E_INVALIDARG;
    for (uint32_t i = 0; i < count; ++i) ids[i] = com::DISPID_UNKNOWN;
    std::vector<Member> all;
    try {
        if (keptMembers()) {
            const auto id = keptIdOf(names[0]);
            if (!id) return com::DISP_E_UNKNOWNNAME;
            ids[0] = *id;
            return count == 1 ? com::S_OK : com::DISP_E_UNKNOWNNAME;
        }
        all = members();
    } catch (const com::Error&) {
        return com::DISP_E_UNKNOWNNAME;
    }
    for (const Member& m : all) {
        if (m.name.compare(names[0], Qt::CaseInsensitive) == 0) {
            ids[0] = m.id;
            return count == 1 ? com::S_OK : com::DISP_E_UNKNOWNNAME;
        }
    }
    return com::DISP_E_UNKNOWNNAME;
}

com::HRESULT DynamicDispatch::Invoke(com::DISPID id, const com::IID&, com::LCID, uint16_t flags,
                                     com::DISPPARAMS* params, com::Variant* result, com::EXCEPINFO* info,
                                     uint32_t*)
{
    std::vector<com::Variant> args;
    com::Variant value;
    uint32_t positional = params ? params->cArgs : 0;
    if (params && (flags & (com::DISPATCH_PROPERTYPUT | com::DISPATCH_PROPERTYPUTREF))) {
        if (params->cNamedArgs != 1 || params->rgdispidNamedArgs[0] != com::DISPID_PROPERTYPUT || params->cArgs < 1)
            return com::DISP_E_PARAMNOTOPTIONAL;
        value = params->rgvarg[0].deref();
        for (uint32_t i = params->cArgs; i > 1; --i) args.push_back(params->rgvarg[i - 1].deref());
    } else {
        if (params && params->cNamedArgs) return com::DISP_E_NONAMEDARGS;
        for (uint32_t i = positional; i > 0; --i) args.push_back(params->rgvarg[i - 1].deref());
    }
    try {
        bool known = false;
        if (const auto* kept = keptMembers()) {
            for (const Member& m : *kept) known = known || m.id == id;
        } else {
            for (const Member& m : members()) known = known || m.id == id;
        }
        if (!known) return com::DISP_E_MEMBERNOTFOUND;
        if (flags & (com::DISPATCH_PROPERTYPUT | com::DISPATCH_PROPERTYPUTREF)) {
            put(id, args, value);
        } else {
            com::Variant r = isMethod(id) ? call(id, args) : get(id, args);
            if (result) *result = std::move(r);
        }
        return com::S_OK;
    } catch (const com::Error& e) {
        return com::reportException(e, info);
    }
}

void* DynamicDispatch::queryInterface(const com::IID& iid)
{
    if (iid == com::IDispatch::iid() || (m_extra && iid == *m_extra)) return static_cast<com::IDispatch*>(this);
    return Object::queryInterface(iid);
}

}  // namespace vbide
