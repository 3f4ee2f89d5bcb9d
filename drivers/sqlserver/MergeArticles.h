#pragma once
// MergeArticles: the articles of one merge publication (default interface
// _MergeArticles: Count, Item, NewEnum), loaded once by Initialize: one
// select of the names in sysmergearticles by the publication's pubid, and
// one MergeArticle per row (which loads its subset filters). The articles
// are kept in the support library's keyed collection, keyed by name
// (case-blind); positions count from 0 in key order.
//
// Item takes a name or a 0-based position; one that matches nothing raises
// -32767 "Article '<index>' not found in publication '<name>'." followed
// by two line breaks and "The publication contains these articles: " with
// every name in position order joined by ",". NewEnum answers null.
// UpdateKey re-keys the article keyed by OldName (also to a name that
// differs only in case).
//
// Failures: errors are promoted with "MergeArticles.<member>"; a load
// failure fails Initialize and with it the publication's. After TearDown
// Count and Item raise 91.
// Lifetime: the list holds the publication and its articles, each article
// holds the publication back; TearDown tears down every article and lets
// the list and the publication go. Concurrency: the object library's
// thread.

#include "MergeArticle.h"

#include <com/DispatchObject.h>
#include <support/Collection.h>

namespace kxsq70 {

class MergePublication;

struct _MergeArticles : com::IDispatch {
    static const com::IID& iid();
    virtual int32_t Count() = 0;
    virtual com::ComPtr<_MergeArticle> Item(const com::Variant& Index) = 0;
    virtual com::ComPtr<com::IUnknown> NewEnum() = 0;
};

class MergeArticles : public com::DispatchObject<MergeArticles, _MergeArticles> {
public:
    static const com::CLSID& classId();
    static const com::InterfaceDescription& dispatchTable();

    ~MergeArticles() override;

    // Internal.
    void Initialize(MergePublication* publication);
    void TearDown();
    void UpdateKey(const QString& OldName, const QString& NewName);

    // _MergeArticles
    int32_t Count() override;
    com::ComPtr<_MergeArticle> Item(const com::Variant& Index) override;
    com::ComPtr<com::IUnknown> NewEnum() override;

private:
    zkcom::IKXCollection& items();

    com::ComPtr<MergePublication> m_publication;
    com::ComPtr<zkcom::IKXCollection> m_items;
};

}  // namespace kxsq70
