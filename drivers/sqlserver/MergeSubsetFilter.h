#pragma once
// MergeSubsetFilter: one subset (join) filter of a merge article (default
// interface _MergeSubsetFilter: JoinArticleName, JoinFilterClause,
// JoinUniqueKey, all read-only), holding the values its list read.
// JoinUniqueKey is True for any non-zero stored number.
//
// Failures: none of its own. Lifetime: holds its article until TearDown.
// Concurrency: the object library's thread.

#include <com/DispatchObject.h>

namespace kxsq70 {

class MergeArticle;

struct _MergeSubsetFilter : com::IDispatch {
    static const com::IID& iid();
    virtual QString JoinArticleName() = 0;
    virtual QString JoinFilterClause() = 0;
    virtual bool JoinUniqueKey() = 0;
};

class MergeSubsetFilter : public com::DispatchObject<MergeSubsetFilter, _MergeSubsetFilter> {
public:
    static const com::CLSID& classId();
    static const com::InterfaceDescription& dispatchTable();

    ~MergeSubsetFilter() override;

    // Internal.
    void Initialize(MergeArticle* article, const QString& joinArticleName, const QString& joinFilterClause,
                    int32_t joinUniqueKey);
    void TearDown();
    // The article; null after TearDown.
    com::ComPtr<MergeArticle> Parent() const;

    // _MergeSubsetFilter
    QString JoinArticleName() override { return m_joinArticleName; }
    QString JoinFilterClause() override { return m_joinFilterClause; }
    bool JoinUniqueKey() override { return m_joinUniqueKey != 0; }

private:
    com::ComPtr<MergeArticle> m_article;
    QString m_joinArticleName;
    QString m_joinFilterClause;
    int32_t m_joinUniqueKey = 0;
};

}  // namespace kxsq70
