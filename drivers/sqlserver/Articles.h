#pragma once
// Articles: the articles of one transactional or snapshot publication
// (default interface _Articles: Count, Item, NewEnum), read once by
// Initialize from sysarticles in the server's order and kept in a keyed
// collection under their names (keys compared without regard to case).
// Item takes a name or a 0-based position in key order; NewEnum answers no
// object, so callers walk the list with Count and Item.
//
// Failures: errors carry "Articles.<member>". Item with an index no article
// has raises -32767 "Article '<index>' not found in publication '<live
// publication name>'.", two CR LF and "The publication contains these
// articles: " with every key joined by ",". After TearDown Count and Item
// raise 91. Concurrency: the object library's thread.
// Lifetime: the publication holds the list, the list holds the
// publication and every article; Publication::TearDown runs TearDown, which
// tears every article down and lets the items and the publication go.

#include <com/DispatchObject.h>
#include <driverkit/Library.h>
#include <support/Collection.h>

#include <QString>

#include <cstdint>

namespace kxsq70 {

class Publication;
struct _Article;

struct _Articles : com::IDispatch {
    static const com::IID& iid();
    virtual int32_t Count() = 0;
    virtual com::ComPtr<_Article> Item(const com::Variant& Index) = 0;
    virtual com::ComPtr<com::IDispatch> NewEnum() = 0;
};

class Articles : public com::DispatchObject<Articles, _Articles> {
public:
    static const com::CLSID& classId();
    static const com::InterfaceTable<_Articles>& dispatchTable();

    // Stores the publication and reads its articles.
    void Initialize(Publication* publication);
    void TearDown();
    // Files the article under OldKey under NewKey (also a case-only change).
    void UpdateKey(const QString& OldKey, const QString& NewKey);

    // _Articles
    int32_t Count() override;
    com::ComPtr<_Article> Item(const com::Variant& Index) override;
    com::ComPtr<com::IDispatch> NewEnum() override;

private:
    zkcom::IKXCollection& items();

    com::ComPtr<Publication> m_publication;
    com::ComPtr<zkcom::IKXCollection> m_items;
};

void addArticlesTypes(driverkit::LibraryBuilder& builder);

}  // namespace kxsq70
