#pragma once
// MergeSubsetFilters: the subset (join) filters of one merge article
// (default interface _MergeSubsetFilters: Count, Item, NewEnum), loaded once
// by Initialize from sysmergesubsetfilters joined with sysmergearticles,
// restricted to the article's name and its publication's pubid (an article
// of the same name in another publication brings no filters of its own).
// A plain list in the order the server returned the rows, no keys.
//
// Item takes only a 0-based position; one outside 0..Count-1 raises 9, an
// index that is no number 13. NewEnum answers null.
//
// Failures: errors are promoted with "MergeSubsetFilters.<member>"; a load
// failure fails Initialize and with it the article's. After TearDown Count
// and Item raise 91.
// Lifetime: the list holds the article and its filters, each filter holds
// the article back; TearDown tears down every filter and lets the list and
// the article go. Concurrency: the object library's thread.

#include "Library.h"
#include "MergeSubsetFilter.h"

#include <com/DispatchObject.h>

#include <vector>

namespace kxsq70 {

class MergeArticle;

// The dispatch table of the merge lists (MergeArticles, MergeSubsetFilters):
// "_<name>" with Count, Item (the default member) and NewEnum.
template <class I>
com::InterfaceTable<I> mergeListTable(const QString& name)
{
    com::InterfaceTable<I> t(u'_' + name);
    t.library(&typeLibrary);
    t.propget(QStringLiteral("Count"), 0x68030000, &I::Count);
    t.method(QStringLiteral("Item"), com::DISPID_VALUE, &I::Item, {QStringLiteral("Index")});
    t.method(QStringLiteral("NewEnum"), com::DISPID_NEWENUM, &I::NewEnum)
        .flags(com::FUNCFLAG_FRESTRICTED | com::FUNCFLAG_FHIDDEN);
    return t;
}

struct _MergeSubsetFilters : com::IDispatch {
    static const com::IID& iid();
    virtual int32_t Count() = 0;
    virtual com::ComPtr<_MergeSubsetFilter> Item(const com::Variant& Index) = 0;
    virtual com::ComPtr<com::IUnknown> NewEnum() = 0;
};

class MergeSubsetFilters : public com::DispatchObject<MergeSubsetFilters, _MergeSubsetFilters> {
public:
    static const com::CLSID& classId();
    static const com::InterfaceDescription& dispatchTable();

    ~MergeSubsetFilters() override;

    // Internal.
    void Initialize(MergeArticle* article);
    void TearDown();
    // The owning article; null after TearDown.
    com::ComPtr<MergeArticle> Parent() const;

    // _MergeSubsetFilters
    int32_t Count() override;
    com::ComPtr<_MergeSubsetFilter> Item(const com::Variant& Index) override;
    com::ComPtr<com::IUnknown> NewEnum() override;

private:
    com::ComPtr<MergeArticle> m_article;
    bool m_loaded = false;
    std::vector<com::ComPtr<MergeSubsetFilter>> m_filters;
};

}  // namespace kxsq70
