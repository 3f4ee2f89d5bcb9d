#pragma once
// ADODB.Connection over Jet files, as far as the drivers use it: the
// provider "Microsoft.Jet.OLEDB.4.0" (any other: 3706), its properties
// "Jet OLEDB:System Database" (the workgroup that checks the user and
// password: 3029), "Jet OLEDB:Database Password" and "Jet OLEDB:Connection
// Control" (1 refuses new connections to the open file, 2 admits them),
// Open (a path, user, password), OpenSchema of the user roster
// ({947bb102-5d43-11d1-bdbf-00c04fb92675}: COMPUTER_NAME, LOGIN_NAME per
// connection) and Close. A connection holds a shared open of its file.
#include "AdoInterfaces.h"
#include "JetFile.h"

namespace ado {

class AdoConnection : public com::DispatchObject<AdoConnection, _Connection>, public com::ModuleCounted {
public:
    static const com::InterfaceTable<_Connection>& dispatchTable();
    AdoConnection();
    ~AdoConnection() override;

    QString Provider() override { return m_provider; }
    void SetProvider(const QString& provider) override;
    com::ComPtr<Properties> GetProperties() override;
    int32_t State() override { return m_file ? 1 : 0; }
    void Open(const com::Variant& connectionString, const com::Variant& userId, const com::Variant& password,
              const com::Variant& options) override;
    com::ComPtr<_Recordset> OpenSchema(int32_t schema, const com::Variant& restrictions,
                                       const com::Variant& schemaId) override;
    void Close() override;
    com::Variant Execute(const com::Variant&, const com::Variant&, const com::Variant&) override;
    com::Variant BeginTrans(const com::Variant&, const com::Variant&, const com::Variant&) override;
    com::Variant CommitTrans(const com::Variant&, const com::Variant&, const com::Variant&) override;
    com::Variant RollbackTrans(const com::Variant&, const com::Variant&, const com::Variant&) override;

    // The provider properties by name (the three above), for the property objects.
    com::Variant property(const QString& name) const;
    void setProperty(const QString& name, const com::Variant& value);
    static const QStringList& propertyNames();

private:
    QString m_provider = QStringLiteral("Microsoft.Jet.OLEDB.4.0");
    QString m_systemDb;
    QString m_databasePassword;
    int m_connectionControl = 2;
    std::unique_ptr<jet::JetFile> m_file;
};

}  // namespace ado
