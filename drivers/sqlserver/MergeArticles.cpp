/*
 * Loads the articles of one publication into a keyed collection and serves them by name or
 * position. Initialize fills the collection from one select; lookups then find articles in memory
 * through items(), which raises 91 before Initialize and after TearDown. Positions are not ids:
 * Find turns a position or name into the collection's id, and Item turns that id into the article.
 */
#include "MergeArticles.h"

#include "Build.h"
#include "Library.h"
#include "MergePublication.h"
#include "Project.h"
#include "TablePartList.h"

#include <zkhandler.h>

using namespace Qt::StringLiterals;

namespace kxsq70 {

namespace {

const QString kLineBreak = u"\r\n"_s;
constexpr int32_t kErrNotFound = -32767;

// The downcast holds because Initialize adds only MergeArticle objects. The pointer is borrowed:
// the collection must keep the article alive while it is used.
MergeArticle* articleOf(const com::ComPtr<com::IDispatch>& item)
{
    const auto typed = item.as<_MergeArticle>();
    return typed ? static_cast<MergeArticle*>(typed.get()) : nullptr;
}

}  // namespace

const com::IID& _MergeArticles::iid()
{
    static const com::IID id = guidOf(kBuild.mergeArticles.iid);
    return id;
}

const com::CLSID& MergeArticles::classId()
{
    static const com::CLSID id = guidOf(kBuild.mergeArticles.clsid);
    return id;
}

const com::InterfaceDescription& MergeArticles::dispatchTable()
{
    static const auto table = mergeListTable<_MergeArticles>(u"MergeArticles"_s);
    return table;
}

MergeArticles::~MergeArticles() = default;

zkcom::IKXCollection& MergeArticles::items()
{
    if (!m_items || !m_publication) throw com::vbError(91);
    return *m_items;
}

void MergeArticles::Initialize(MergePublication* publication)
{
    zkhandler::guard(u"MergeArticles", u"Initialize", [&] {
        if (!publication) throw com::vbError(91);
        m_publication = com::ComPtr<MergePublication>(publication);
        m_items = com::make<zkcom::Collection>();
        KX_CALL(m_items->putIgnoreCase(true));
        const auto rows =
            TablePartSql::query(publication->Parent().get(), {u"SELECT name"_s, u"FROM sysmergearticles"_s,
                                                              u"WHERE pubid="_s + mergeLiteral(publication->ID())});
        for (int32_t row = 1; row <= rows->RowCount(); ++row) {
            const QString name = mergeText(KX_CALL(rows->Value(row, 1)));
            const auto article = com::make<MergeArticle>();
            KX_CALL(article->Initialize(publication, name));
            // Until Add succeeds the collection does not hold the article, so the list's TearDown
            // would not reach it. The catch tears it down here to end its hold on the publication.
            try {
                KX_CALL(m_items->Add(static_cast<_MergeArticle*>(article.get()), name));
            } catch (const com::Error&) {
                article->TearDown();
                throw;
            }
        }
    });
}

void MergeArticles::TearDown()
{
    zkhandler::guard(u"MergeArticles", u"TearDown", [&] {
        // Moving the collection out first leaves a second TearDown nothing to do, and items()
        // raises 91 from here on, even while the articles are still being torn down.
        if (const auto list = std::move(m_items)) {
            const int32_t n = list->Count();
            for (int32_t i = 0; i < n; ++i)
                if (MergeArticle* article = articleOf(list->Item(list->Find(com::Variant::i4(i)))))
                    KX_CALL(article->TearDown());
        }
        m_publication = nullptr;
    });
}

void MergeArticles::UpdateKey(const QString& OldName, const QString& NewName)
{
    zkhandler::guard(u"MergeArticles", u"UpdateKey", [&] {
        zkcom::IKXCollection& c = items();
        // The collection refuses an old name that is no key; a new name that
        // differs from the old one only in letter case re-keys the article.
        KX_CALL(c.putKey(KX_CALL(c.Find(com::Variant(OldName))), NewName));
    });
}

int32_t MergeArticles::Count()
{
    return zkhandler::guard(u"MergeArticles", u"Count", [&] { return items().Count(); });
}

com::ComPtr<_MergeArticle> MergeArticles::Item(const com::Variant& Index)
{
    return zkhandler::guard(u"MergeArticles", u"Item", [&]() -> com::ComPtr<_MergeArticle> {
        zkcom::IKXCollection& c = items();
        const com::Variant index = Index.deref();
        const int32_t id = KX_CALL(c.Find(index));
        // Find answers 0 for no match, while position 0 is the first article. A miss reads the
        // publication's current name from the server: index X in publication P holding A and B
        // gives "Article 'X' not found in publication 'P'." and a list reading A,B.
        if (id != 0) return c.Item(id).as<_MergeArticle>();
        QStringList names;
        for (int32_t i = 0; i < c.Count(); ++i) names << c.Key(c.Find(com::Variant::i4(i)));
        throw com::Error(kErrNotFound, u"Article '"_s + mergeText(index) + u"' not found in publication '"_s
                                           + KX_CALL(m_publication->getName()) + u"'."_s + kLineBreak + kLineBreak
                                           + u"The publication contains these articles: "_s + names.join(u','));
    });
}

// Does not go through items(), so it answers null after TearDown too instead of raising 91.
com::ComPtr<com::IUnknown> MergeArticles::NewEnum()
{
    return zkhandler::guard(u"MergeArticles", u"NewEnum", [&] { return com::ComPtr<com::IUnknown>(); });
}

}  // namespace kxsq70
