#pragma once
// The base of the project wrappers (Project, Projects, Collections,
// Collection, Objects, Object, Commands, Command): a reference-counted
// object that offers IDispatch to C++ callers and answers IPropertySheet
// queries when the class implements it. Header-only.
//
// Lifetime: held by com::ComPtr; back references between wrappers are
// broken by their TearDown. Concurrency: user-interface thread only.

#include <com/NoDispatch.h>
#include <com/Unknown.h>

namespace kxlib {

class WrapperObject : public com::Object, public com::NoDispatch<> {
public:
    com::HRESULT QueryInterface(const com::IID& iid, void** ppv) override { return Object::QueryInterface(iid, ppv); }
    com::ULONG AddRef() override { return Object::AddRef(); }
    com::ULONG Release() override { return Object::Release(); }

protected:
    void* queryInterface(const com::IID& iid) override
    {
        if (iid == com::IDispatch::iid()) return static_cast<com::IDispatch*>(this);
        return Object::queryInterface(iid);
    }
};

}  // namespace kxlib
