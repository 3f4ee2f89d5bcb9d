#pragma once
// Relationship: the read-only wrapper of one DAO Relation of the project's
// database, in the product's process (creatable; default interface
// _Relationship, then IObject). Made by the Relationships collection with
// the project, its database and the name.
//
// Read and update (the same) take the document of the name in the
// container "Relationships" and the Relation of the name; idle lets both
// go. Every property but Name reads the Relation afresh: its tables, its
// field pairs joined by ", " and its rule bits (1 unique, 2 not enforced,
// 256 cascade updates, 4096 cascade deletes). Nothing is ever written.
//
// Failures: a mode outside 0 to 2 raises -32753; a name with no document or
// relation DAO's item-not-found error (the mode stays). While idle the
// properties raise 91 (Fields and ForeignFields with their context line).
// Concurrency: the object library's thread.

#include <driverapi/DriverInterfaces.h>

#include <com/DispatchObject.h>

namespace kxac90 {

struct _Relationship : com::IDispatch {
    static const com::IID& iid();
    virtual void Initialize(com::IDispatch* Parent, com::IDispatch* Database, const QString& Name) = 0;
    virtual bool CascadeDelete() = 0;
    virtual bool CascadeUpdate() = 0;
    virtual bool EnforceIntegrity() = 0;
    virtual QString Fields() = 0;
    virtual QString ForeignFields() = 0;
    virtual QString ForeignTable() = 0;
    virtual QString getName() = 0;
    virtual QString Table() = 0;
    virtual bool Unique() = 0;
};

class Relationship : public com::DispatchObject<Relationship, _Relationship, kxdrv::IObject> {
public:
    static const com::CLSID& classId();
    static const com::InterfaceDescription& dispatchTable();

    void Initialize(com::IDispatch* Parent, com::IDispatch* Database, const QString& Name) override;
    bool CascadeDelete() override;
    bool CascadeUpdate() override;
    bool EnforceIntegrity() override;
    QString Fields() override;
    QString ForeignFields() override;
    QString ForeignTable() override;
    QString getName() override { return m_name; }
    QString Table() override;
    bool Unique() override;

    // IObject
    QString Name() override;
    void SetMode(kxdrv::ModeConstants Mode) override;
    void Scan(const QString& ProjectName, const QString& ObjectName, bool ObjectIsUpdatable,
              const QString& ScanBufferName) override;
    void Reconstitute() override {}
    void Dispose() override;

    kxdrv::ModeConstants mode() const { return m_mode; }

private:
    void setMode(kxdrv::ModeConstants mode);
    com::IDispatch& relation();
    int32_t attributes();
    QString names(const QString& member);

    com::ComPtr<com::IDispatch> m_parent;
    com::ComPtr<com::IDispatch> m_database;
    QString m_name;
    com::ComPtr<com::IDispatch> m_document;
    com::ComPtr<com::IDispatch> m_relation;
    kxdrv::ModeConstants m_mode = kxdrv::kxModeIdle;
};

}  // namespace kxac90
