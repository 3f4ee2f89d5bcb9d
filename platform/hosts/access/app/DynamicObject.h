#pragma once
// An object of the Access model whose members are known only at run time:
// the design properties of forms, reports, sections, group levels and
// controls come from the property tables, so these objects answer
// IDispatch by name. A derived class says which names it has and answers
// a get, a put or a call of one; ids are process-wide numbers per name
// (the same name, in any case, always has the same id), "Item" answers as
// the default member and "_NewEnum" as DISPID_NEWENUM.
//
// Errors: a name the object lacks gives DISP_E_UNKNOWNNAME; a com::Error a
// member throws becomes DISP_E_EXCEPTION with its number and text; every
// member raises 462 once the instance has ended. Used on the instance's
// thread.

#include "AppState.h"

namespace acc {

class DynamicObject : public com::Object, public com::IDispatch {
public:
    enum class Call { Get, Put, Method };

    com::HRESULT GetTypeInfoCount(uint32_t* count) override;
    com::HRESULT GetTypeInfo(uint32_t, com::LCID, com::ITypeInfo** info) override;
    com::HRESULT GetIDsOfNames(const com::IID&, const QString* names, uint32_t count, com::LCID,
                               com::DISPID* ids) override;
    com::HRESULT Invoke(com::DISPID id, const com::IID&, com::LCID, uint16_t flags, com::DISPPARAMS* params,
                        com::Variant* result, com::EXCEPINFO* info, uint32_t* argErr) override;

    // The member by name, as the C++ side of the model calls it.
    com::Variant get(const QString& name, const std::vector<com::Variant>& args = {});
    void put(const QString& name, const com::Variant& value, const std::vector<com::Variant>& args = {});

protected:
    explicit DynamicObject(std::shared_ptr<AppState> state) : m_state(std::move(state)) {}
    virtual bool hasMember(const QString& name) = 0;
    // `args` in natural order (left out ones are Variant::missing()); `value` for a put.
    virtual com::Variant member(const QString& name, Call call, const std::vector<com::Variant>& args,
                                const com::Variant& value) = 0;
    void* queryInterface(const com::IID& iid) override;

    // The argument at `i`, or `fallback` when left out.
    static com::Variant arg(const std::vector<com::Variant>& args, size_t i, const com::Variant& fallback = {});
    std::shared_ptr<AppState> m_state;
};

// An object made by com::make as the IDispatch it answers.
template <class T, class... A>
com::ComPtr<com::IDispatch> makeDynamic(A&&... args)
{
    return com::ComPtr<com::IDispatch>(static_cast<com::IDispatch*>(com::make<T>(std::forward<A>(args)...).get()));
}

}  // namespace acc
