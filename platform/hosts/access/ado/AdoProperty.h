#pragma once
// A connection's provider Properties (see AdoConnection) and one Property:
// Value reads and sets the connection's setting of that name.
#include "AdoInterfaces.h"

namespace ado {

class AdoConnection;

class AdoProperty : public com::DispatchObject<AdoProperty, Property>, public com::ModuleCounted {
public:
    static const com::InterfaceTable<Property>& dispatchTable();
    AdoProperty(com::ComPtr<_Connection> connection, QString name)
        : m_connection(std::move(connection)), m_name(std::move(name)) {}

    QString Name() override { return m_name; }
    com::Variant Value() override;
    void SetValue(const com::Variant& value) override;

private:
    com::ComPtr<_Connection> m_connection;
    QString m_name;
};

class AdoPropertyList : public com::DispatchObject<AdoPropertyList, Properties>, public com::ModuleCounted {
public:
    static const com::InterfaceTable<Properties>& dispatchTable();
    explicit AdoPropertyList(com::ComPtr<_Connection> connection) : m_connection(std::move(connection)) {}

    int32_t Count() override;
    com::ComPtr<Property> Item(const com::Variant& index) override;

private:
    com::ComPtr<_Connection> m_connection;
};

}  // namespace ado
