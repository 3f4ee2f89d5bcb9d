#pragma once
// DAO's Containers, Container, Documents and Document over a Jet file's
// catalogue. A document is one stored object of its container (a table or
// query of "Tables", a relation of "Relationships", the design objects the
// application stores); the document of a table and its TableDef share
// their user-defined properties. Permissions are those of the document's
// UserName (the workspace's account unless set), AllPermissions those of
// the account and its groups together; they are reported, never enforced.
#include "DaoInterfaces.h"
#include "DaoState.h"

namespace dao {

class DaoDocument : public com::DispatchObject<DaoDocument, Document>, public com::ModuleCounted {
public:
    static const com::InterfaceTable<Document>& dispatchTable();
    DaoDocument(std::shared_ptr<DatabaseState> database, jet::DocumentInfo info);

    QString Name() override { return m_info.name; }
    QString Container() override { return m_info.container; }
    QString Owner() override;
    void SetOwner(const QString& owner) override;
    QString UserName() override { return m_userName; }
    void SetUserName(const QString& name) override { m_userName = name; }
    int32_t Permissions() override;
    void SetPermissions(int32_t mask) override;
    int32_t AllPermissions() override;
    com::Variant DateCreated() override;
    com::Variant LastUpdated() override;
    com::ComPtr<Properties> GetProperties() override;
    com::ComPtr<Property> CreateProperty(const com::Variant& name, const com::Variant& type, const com::Variant& value,
                                         const com::Variant& ddl) override;

private:
    std::shared_ptr<DatabaseState> m_database;
    jet::DocumentInfo m_info;
    QString m_userName;
};

class DocumentList : public com::DispatchObject<DocumentList, Documents>, public com::ModuleCounted {
public:
    static const com::InterfaceTable<Documents>& dispatchTable();
    DocumentList(std::shared_ptr<DatabaseState> database, QString container)
        : m_database(std::move(database)), m_container(std::move(container)) {}

    int16_t Count() override;
    com::ComPtr<Document> Item(const com::Variant& index) override;
    // Nothing to read again; a test makes it fail (failDocumentsRefresh).
    void Refresh() override;

private:
    std::shared_ptr<DatabaseState> m_database;
    QString m_container;
};

// A test seam: the next `times` Refresh calls of a container's Documents
// fail with 3420 (-1: every call; 0: none again). Kept in the registry, so
// that every copy of the engine in the process sees it.
void failDocumentsRefresh(const QString& container, int times);

class DaoContainer : public com::DispatchObject<DaoContainer, Container>, public com::ModuleCounted {
public:
    static const com::InterfaceTable<Container>& dispatchTable();
    DaoContainer(std::shared_ptr<DatabaseState> database, QString name)
        : m_database(std::move(database)), m_name(std::move(name)) {}

    QString Name() override { return m_name; }
    com::ComPtr<Documents> GetDocuments() override;

private:
    std::shared_ptr<DatabaseState> m_database;
    QString m_name;
};

class ContainerList : public com::DispatchObject<ContainerList, Containers>, public com::ModuleCounted {
public:
    static const com::InterfaceTable<Containers>& dispatchTable();
    explicit ContainerList(std::shared_ptr<DatabaseState> database) : m_database(std::move(database)) {}

    int16_t Count() override;
    com::ComPtr<Container> Item(const com::Variant& index) override;
    void Refresh() override {}

private:
    std::shared_ptr<DatabaseState> m_database;
};

}  // namespace dao
