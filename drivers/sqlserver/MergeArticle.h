#pragma once
// MergeArticle: one article of a merge publication (default interface
// _MergeArticle: CreationScriptPath, Description, Name, PreCreationCommand,
// SourceObjectName, SourceObjectOwner, SubsetFilters). Initialize stores
// the publication and the name and loads the article's subset filters.
//
// Name and SubsetFilters answer what Initialize stored; every other get is
// one select of the article's row of sysmergearticles (by the
// publication's pubid and the article's name), every let one
// sp_changemergearticle of the publication's name as read from the server
// and the article's name, run by Project::ExecuteTransaction. Texts are
// written as string literals (quotes doubled); PreCreationCommand as
// 'none', 'drop', 'delete' or 'truncate'.
//
// Failures: errors are promoted with "MergeArticle.<member>";
// PreCreationCommand outside 0..3 raises -32753 and sends nothing; an
// article gone from the server raises the result set's error. After
// TearDown every member that needs the server raises 91.
// Lifetime: TearDown lets the publication go and tears down the subset
// filters. Concurrency: the object library's thread.

#include "MergeSubsetFilters.h"
#include "ReplicationConstants.h"

#include <com/DispatchObject.h>

namespace kxsq70 {

class MergePublication;

struct _MergeArticle : com::IDispatch {
    static const com::IID& iid();
    virtual QString CreationScriptPath() = 0;
    virtual void putCreationScriptPath(const QString& value) = 0;
    virtual QString Description() = 0;
    virtual void putDescription(const QString& value) = 0;
    virtual QString Name() = 0;
    virtual PreCreationCommandConstants PreCreationCommand() = 0;
    virtual void putPreCreationCommand(PreCreationCommandConstants value) = 0;
    virtual QString SourceObjectName() = 0;
    virtual QString SourceObjectOwner() = 0;
    virtual com::ComPtr<_MergeSubsetFilters> SubsetFilters() = 0;
};

class MergeArticle : public com::DispatchObject<MergeArticle, _MergeArticle> {
public:
    static const com::CLSID& classId();
    static const com::InterfaceDescription& dispatchTable();

    ~MergeArticle() override;

    // Internal.
    void Initialize(MergePublication* publication, const QString& name);
    void TearDown();
    // The owning publication; null after TearDown.
    com::ComPtr<MergePublication> Parent() const;

    // _MergeArticle
    QString CreationScriptPath() override;
    void putCreationScriptPath(const QString& value) override;
    QString Description() override;
    void putDescription(const QString& value) override;
    QString Name() override;
    PreCreationCommandConstants PreCreationCommand() override;
    void putPreCreationCommand(PreCreationCommandConstants value) override;
    QString SourceObjectName() override;
    QString SourceObjectOwner() override;
    com::ComPtr<_MergeSubsetFilters> SubsetFilters() override;

private:
    MergePublication& publication() const;
    // Column 1 of the article's row (the select and from lines given, the
    // restrictions to the publication and the article added, each column
    // named with the qualifier), unpromoted.
    com::Variant read(const QStringList& selectAndFrom, const QString& qualifier);
    QString readText(QStringView member, const QString& column);
    // The let of one property, unpromoted; change promotes it as member's.
    void send(const QString& property, const QString& value);
    void change(QStringView member, const QString& property, const QString& value);

    com::ComPtr<MergePublication> m_publication;
    QString m_name;
    com::ComPtr<MergeSubsetFilters> m_filters;
};

}  // namespace kxsq70
