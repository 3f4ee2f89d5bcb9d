#pragma once
// The Properties collection of a table definition or field (see
// PropertyOwner). Item raises 3270 for an unknown name, as callers rely on
// to tell "not set"; through Invoke that answer is made without a C++
// exception, since callers ask for names that are not set all the time.
// Append raises 3367 for a taken name.
#include "DaoInterfaces.h"
#include "PropertyOwner.h"

namespace dao {

class PropertyList : public com::DispatchObject<PropertyList, Properties>, public com::ModuleCounted {
public:
    static const com::InterfaceTable<Properties>& dispatchTable();
    explicit PropertyList(PropertyOwner owner) : m_owner(std::move(owner)) {}

    int16_t Count() override;
    com::ComPtr<Property> Item(const com::Variant& index) override;
    void Append(com::IDispatch* object) override;
    void Delete(const QString& name) override;
    void Refresh() override {}
    com::HRESULT Invoke(com::DISPID id, const com::IID& iid, com::LCID lcid, uint16_t flags, com::DISPPARAMS* params,
                        com::Variant* result, com::EXCEPINFO* info, uint32_t* argErr) override;

private:
    PropertyOwner m_owner;
};

// A new property from CreateProperty's arguments (name, type 10 and Null
// when left out); 3421 for an argument of the wrong kind.
com::ComPtr<Property> newProperty(const com::Variant& name, const com::Variant& type, const com::Variant& value,
                                  const QString& object);

}  // namespace dao
