#pragma once
// Publication: the driver object of one transactional or snapshot
// publication (a row of syspublications, known by its pubid; default
// interface _Publication, then IObject). Publications::GetObject makes one
// per request; the object library scans it, writes through its
// properties and disposes of it.
//
// The object keeps its identity only (project, pubid, the plain name it was
// asked for, the type) and its Articles, read once at Initialize. Every
// get reads its column of the row at the moment of the call; every let is
// one "EXEC sp_changepublication '<stored name>', '<property>', <value>"
// run through Project::ExecuteTransaction: Booleans as a bare 1 or 0,
// Retention as bare decimal digits, Description and SnapshotFormat
// ("native" or "char") as string literals, every quote doubled. IObject.Name
// is the live name through Utility::QuoteName.
//
// Failures: errors carry the context line "Publication.<member>".
// SnapshotFormat let with a value other than 0 or 1 raises -32753 "Invalid
// case selector (<value>)." before anything is sent. After TearDown
// (IObject.Dispose; a second one does nothing) every member that reaches
// the server raises 91 and Articles answers null. A publication gone from
// the server raises the result set's 9. SetMode, Scan and Reconstitute do
// nothing. Concurrency: the object library's thread.
// Lifetime: the publication, its Articles and each Article hold each
// other; TearDown breaks the ring.

#include "Articles.h"
#include "ReplicationConstants.h"

#include <com/DispatchObject.h>
#include <driverkit/Library.h>
#include <driverapi/DriverInterfaces.h>
#include <projects/OdbcInterfaces.h>

#include <QString>

#include <cstdint>

namespace kxsq70 {

class Project;


struct _Publication : com::IDispatch {
    static const com::IID& iid();
    virtual void TearDown() = 0;
    virtual bool getActive() = 0;
    virtual void putActive(bool value) = 0;
    virtual bool getAllowAnonymous() = 0;
    virtual void putAllowAnonymous(bool value) = 0;
    virtual bool getAllowPull() = 0;
    virtual void putAllowPull(bool value) = 0;
    virtual bool getAllowPush() = 0;
    virtual void putAllowPush(bool value) = 0;
    virtual com::ComPtr<_Articles> Articles() = 0;
    virtual QString getDescription() = 0;
    virtual void putDescription(const QString& value) = 0;
    virtual bool getEnabledForInternet() = 0;
    virtual void putEnabledForInternet(bool value) = 0;
    virtual bool getImmediateSync() = 0;
    virtual void putImmediateSync(bool value) = 0;
    virtual bool getIndependentAgent() = 0;
    virtual void putIndependentAgent(bool value) = 0;
    virtual QString getName() = 0;
    virtual PublicationTypeConstants PublicationType() = 0;
    virtual int32_t getRetention() = 0;
    virtual void putRetention(int32_t value) = 0;
    virtual SnapshotFormatConstants getSnapshotFormat() = 0;
    virtual void putSnapshotFormat(SnapshotFormatConstants value) = 0;
};

class Publication : public com::DispatchObject<Publication, _Publication, kxdrv::IObject> {
public:
    static const com::CLSID& classId();
    static const com::InterfaceTable<_Publication>& dispatchTable();

    // Stores the identity, then makes the Articles and reads them; when
    // that fails the publication lets go of what it made before the error
    // leaves it.
    void Initialize(Project* project, int32_t pubId, const QString& name, PublicationTypeConstants type);
    // The project; 91 once torn down.
    com::ComPtr<Project> Parent();
    int32_t ID() const { return m_id; }

    // _Publication
    void TearDown() override;
    bool getActive() override;
    void putActive(bool value) override;
    bool getAllowAnonymous() override;
    void putAllowAnonymous(bool value) override;
    bool getAllowPull() override;
    void putAllowPull(bool value) override;
    bool getAllowPush() override;
    void putAllowPush(bool value) override;
    com::ComPtr<_Articles> Articles() override;
    QString getDescription() override;
    void putDescription(const QString& value) override;
    bool getEnabledForInternet() override;
    void putEnabledForInternet(bool value) override;
    bool getImmediateSync() override;
    void putImmediateSync(bool value) override;
    bool getIndependentAgent() override;
    void putIndependentAgent(bool value) override;
    QString getName() override;
    PublicationTypeConstants PublicationType() override;
    int32_t getRetention() override;
    void putRetention(int32_t value) override;
    SnapshotFormatConstants getSnapshotFormat() override;
    void putSnapshotFormat(SnapshotFormatConstants value) override;

    // IObject
    QString Name() override;
    void SetMode(kxdrv::ModeConstants) override {}
    void Scan(const QString&, const QString&, bool, const QString&) override {}
    void Reconstitute() override {}
    void Dispose() override;

private:
    // The column of the row, read now (a NULL as "" or 0).
    com::ComPtr<kxlib::IODBCResultSet> select(const QString& column);
    QString readText(const QString& column);
    int32_t readNumber(const QString& column);
    // One sp_changepublication through the project's transaction.
    void change(const QString& property, const QString& valueText);
    // A Boolean property: its column read, or 1 or 0 written bare.
    bool readFlag(const char16_t* member, const char16_t* column);
    void changeFlag(const char16_t* member, const char16_t* column, bool value);

    com::ComPtr<Project> m_project;
    int32_t m_id = 0;
    QString m_name;
    PublicationTypeConstants m_type = PublicationType_Transactional;
    com::ComPtr<_Articles> m_articles;
};

// The publication's classes and its articles' in the type library (after
// the replication enumerations).
void addPublicationTypes(driverkit::LibraryBuilder& builder);

}  // namespace kxsq70
