#pragma once
// An IDispatch whose members are known only at run time (a control's
// properties by its type, a font, a data format). A derived class lists
// its member names (the id of a name is its position + 1, unless it states
// fixed ids) and answers get, put and call; a name it does not list gives
// DISP_E_UNKNOWNNAME, an id it does not know DISP_E_MEMBERNOTFOUND, and a
// com::Error thrown by a member becomes DISP_E_EXCEPTION with EXCEPINFO.
// The object also answers `extraIid` (when not null) with its IDispatch.

#include "com/DispatchObject.h"

#include <optional>

namespace vbide {

class DynamicDispatch : public com::Object, public com::IDispatch {
public:
    struct Member {
        QString name;
        com::DISPID id;
    };

    com::HRESULT GetTypeInfoCount(uint32_t* n) override;
    com::HRESULT GetTypeInfo(uint32_t, com::LCID, com::ITypeInfo** info) override;
    com::HRESULT GetIDsOfNames(const com::IID&, const QString* names, uint32_t count, com::LCID,
                               com::DISPID* ids) override;
    com::HRESULT Invoke(com::DISPID id, const com::IID&, com::LCID, uint16_t flags, com::DISPPARAMS* params,
                        com::Variant* result, com::EXCEPINFO* info, uint32_t* argErr) override;

protected:
    explicit DynamicDispatch(const com::IID* extraIid = nullptr) : m_extra(extraIid) {}
    virtual std::vector<Member> members() = 0;
    // args in natural order; for put, the value is separate.
    virtual com::Variant get(com::DISPID id, const std::vector<com::Variant>& args) = 0;
    virtual void put(com::DISPID id, const std::vector<com::Variant>& args, const com::Variant& value) = 0;
    // A method call; by default the same as a get.
    virtual com::Variant call(com::DISPID id, const std::vector<com::Variant>& args) { return get(id, args); }
    virtual bool isMethod(com::DISPID) { return false; }
    // A class that keeps its list answers it here (and by name below),
    // so that a lookup copies nothing; null: members() is asked.
    virtual const std::vector<Member>* keptMembers() { return nullptr; }
    virtual std::optional<com::DISPID> keptIdOf(const QString&) { return std::nullopt; }
    void* queryInterface(const com::IID& iid) override;

private:
    const com::IID* m_extra;
};

}  // namespace vbide
