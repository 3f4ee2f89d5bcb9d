#include "Articles.h"

#include "Article.h"
#include "Build.h"
#include "Library.h"
#include "Project.h"
#include "Publication.h"
#include "TablePartList.h"

#include <zkhandler.h>

#include <utility>

using namespace Qt::StringLiterals;

namespace kxsq70 {

const com::IID& _Articles::iid()
{
    static const com::IID id = guidOf(kBuild.articles.iid);
    return id;
}

const com::CLSID& Articles::classId()
{
    static const com::CLSID id = guidOf(kBuild.articles.clsid);
    return id;
}

const com::InterfaceTable<_Articles>& Articles::dispatchTable()
{
    static const auto table = [] {
        com::InterfaceTable<_Articles> t(u"_Articles"_s);
        t.library(&typeLibrary);
        t.propget(u"Count"_s, 0x68030000, &_Articles::Count);
        t.method(u"Item"_s, 0x60030000, &_Articles::Item, {u"Index"_s});
        t.method(u"NewEnum"_s, com::DISPID_NEWENUM, &_Articles::NewEnum)
            .flags(com::FUNCFLAG_FRESTRICTED | com::FUNCFLAG_FHIDDEN);
        return t;
    }();
    return table;
}

zkcom::IKXCollection& Articles::items()
{
    if (!m_items) throw com::vbError(91);
    return *m_items;
}

void Articles::Initialize(Publication* publication)
{
    zkhandler::guard(u"Articles", u"Initialize", [&] {
        if (!publication) throw com::vbError(91);
        m_publication = com::ComPtr<Publication>(publication);
        m_items = com::make<zkcom::Collection>();
        const auto rows = TablePartSql::query(KX_CALL(publication->Parent()).get(),
                                              {u"SELECT name"_s, u"FROM sysarticles"_s,
                                               u"WHERE pubid="_s + QString::number(publication->ID())});
        for (int32_t row = 1; row <= rows->RowCount(); ++row) {
            const QString name = com::vb::CStr(KX_CALL(rows->Value(row, 1)));
            const auto article = com::make<Article>();
            article->Initialize(publication, name);
            try {
                KX_CALL(m_items->Add(article.get(), name));
            } catch (const com::Error&) {
                article->TearDown();
                throw;
            }
        }
    });
}

void Articles::TearDown()
{
    zkhandler::guard(u"Articles", u"TearDown", [&] {
        if (const auto items = std::exchange(m_items, nullptr)) {
            const int32_t n = items->Count();
            for (int32_t i = 0; i < n; ++i) {
                const auto item = items->Item(items->Find(com::Variant::i4(i)));
                if (auto* article = static_cast<Article*>(item.as<_Article>().get())) article->TearDown();
            }
        }
        m_publication = nullptr;
    });
}

void Articles::UpdateKey(const QString& OldKey, const QString& NewKey)
{
    zkhandler::guard(u"Articles", u"UpdateKey", [&] {
        zkcom::IKXCollection& c = items();
        KX_CALL(c.putKey(KX_CALL(c.Find(com::Variant(OldKey))), NewKey));
    });
}

int32_t Articles::Count()
{
    return zkhandler::guard(u"Articles", u"Count", [&] { return items().Count(); });
}

com::ComPtr<_Article> Articles::Item(const com::Variant& Index)
{
    return zkhandler::guard(u"Articles", u"Item", [&] {
        zkcom::IKXCollection& c = items();
        const com::Variant index = Index.deref();
        const int32_t id = KX_CALL(c.Find(index));
        if (id != 0) return c.Item(id).as<_Article>();
        QStringList keys;
        const int32_t n = c.Count();
        for (int32_t i = 0; i < n; ++i) keys << c.Key(c.Find(com::Variant::i4(i)));
        if (!m_publication) throw com::vbError(91);
        const QString publication = KX_CALL(m_publication->getName());
        throw com::Error(-32767,
                         u"Article '"_s + com::vb::CStr(index) + u"' not found in publication '"_s + publication +
                             u"'.\r\n\r\nThe publication contains these articles: "_s + keys.join(u','));
    });
}

com::ComPtr<com::IDispatch> Articles::NewEnum()
{
    return nullptr;
}

void addArticlesTypes(driverkit::LibraryBuilder& b)
{
    b.dualClass(Articles::dispatchTable(), u"Articles"_s, Articles::classId(), true);
}

}  // namespace kxsq70
