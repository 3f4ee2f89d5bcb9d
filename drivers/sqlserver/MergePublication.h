#pragma once
// MergePublication: the driver object of one merge publication of the
// project's database (default interface _MergePublication; IObject). The
// publications collection makes it for a name it finds in
// sysmergepublications: makeMergePublication(), then Initialize(project,
// pubid, name) with the pubid in the text form the result set delivers.
// Initialize stores the three values and loads the publication's merge
// articles at once (MergeArticles, which load their subset filters).
//
// Nothing is cached: every property get is one select of one column of
// sysmergepublications by pubid, every let one sp_changemergepublication
// of the stored name, run by Project::ExecuteTransaction. Booleans are
// written as the bare digits 1 and 0, Retention as its bare decimal,
// Description as a string literal (quotes doubled), SnapshotFormat as
// 'native' or 'char'. PublicationType answers PublicationType_Merge
// without a query. IObject.Name is QuoteName of the Name read from the
// server; SetMode, Scan and Reconstitute do nothing; Dispose runs TearDown.
//
// Failures: errors are promoted with the context line
// "MergePublication.<member>". SnapshotFormat outside 0..1 raises -32753
// and sends nothing. A failure while the articles load fails Initialize,
// and what was made is torn down before the error leaves it (a caller drops
// such a publication without Dispose). After TearDown every member that
// needs the server raises 91, and Articles answers null.
// Lifetime: the publication and its articles hold each other; TearDown
// (IObject.Dispose) breaks the cycle. Concurrency: the object library's
// thread.

#include "MergeArticles.h"
#include "ReplicationConstants.h"

#include <com/DispatchObject.h>
#include <driverkit/Library.h>
#include <driverapi/DriverInterfaces.h>

namespace kxsq70 {

class Project;

struct _MergePublication : com::IDispatch {
    static const com::IID& iid();
    virtual void TearDown() = 0;
    virtual bool Active() = 0;
    virtual void putActive(bool value) = 0;
    virtual bool AllowAnonymous() = 0;
    virtual void putAllowAnonymous(bool value) = 0;
    virtual bool AllowPull() = 0;
    virtual void putAllowPull(bool value) = 0;
    virtual bool AllowPush() = 0;
    virtual void putAllowPush(bool value) = 0;
    virtual com::ComPtr<_MergeArticles> Articles() = 0;
    virtual bool CentralizedConflicts() = 0;
    virtual void putCentralizedConflicts(bool value) = 0;
    virtual QString Description() = 0;
    virtual void putDescription(const QString& value) = 0;
    virtual bool DynamicFilters() = 0;
    virtual bool EnabledForInternet() = 0;
    virtual void putEnabledForInternet(bool value) = 0;
    virtual QString getName() = 0;
    virtual PublicationTypeConstants PublicationType() = 0;
    virtual int32_t Retention() = 0;
    virtual void putRetention(int32_t value) = 0;
    virtual SnapshotFormatConstants SnapshotFormat() = 0;
    virtual void putSnapshotFormat(SnapshotFormatConstants value) = 0;
};

class MergePublication : public com::DispatchObject<MergePublication, _MergePublication, kxdrv::IObject> {
public:
    static const com::CLSID& classId();
    static const com::InterfaceDescription& dispatchTable();

    ~MergePublication() override;

    // Internal, for the driver's own classes.
    void Initialize(Project* project, const QString& id, const QString& name);
    // The owning project; null after TearDown.
    com::ComPtr<Project> Parent() const;
    // The pubid text as stored.
    const QString& ID() const { return m_id; }
    // The name the publication was opened by (every let addresses it).
    const QString& StoredName() const { return m_name; }

    // _MergePublication
    void TearDown() override;
    bool Active() override;
    void putActive(bool value) override;
    bool AllowAnonymous() override;
    void putAllowAnonymous(bool value) override;
    bool AllowPull() override;
    void putAllowPull(bool value) override;
    bool AllowPush() override;
    void putAllowPush(bool value) override;
    com::ComPtr<_MergeArticles> Articles() override;
    bool CentralizedConflicts() override;
    void putCentralizedConflicts(bool value) override;
    QString Description() override;
    void putDescription(const QString& value) override;
    bool DynamicFilters() override;
    bool EnabledForInternet() override;
    void putEnabledForInternet(bool value) override;
    QString getName() override;
    PublicationTypeConstants PublicationType() override;
    int32_t Retention() override;
    void putRetention(int32_t value) override;
    SnapshotFormatConstants SnapshotFormat() override;
    void putSnapshotFormat(SnapshotFormatConstants value) override;

    // IObject
    QString Name() override;
    void SetMode(kxdrv::ModeConstants) override {}
    void Scan(const QString&, const QString&, bool, const QString&) override {}
    void Reconstitute() override {}
    void Dispose() override;

private:
    Project& project() const;
    // One column of the publication's row; the let of one property. Both
    // raise unpromoted: the member that calls them promotes.
    com::Variant read(const QString& column);
    void send(const QString& property, const QString& value);
    bool readFlag(QStringView member, const QString& column);
    void putFlag(QStringView member, const QString& property, bool value);

    com::ComPtr<Project> m_project;
    QString m_id;
    QString m_name;
    com::ComPtr<MergeArticles> m_articles;
};

// A new, not yet initialised merge publication.
com::ComPtr<MergePublication> makeMergePublication();

// What the merge classes share besides the table parts' statement helpers
// (TablePartList.h): a value as text with NULL read as the empty text, and
// a text as a T-SQL string literal (between single quotes, quotes doubled).
QString mergeText(const com::Variant& value);
QString mergeLiteral(const QString& text);

// The interfaces and coclasses of the merge classes and the replication
// enumerations (ReplicationConstants.h), for the type library.
void addMergeTypes(driverkit::LibraryBuilder& builder);

}  // namespace kxsq70
