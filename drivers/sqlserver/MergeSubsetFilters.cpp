/*
 * Reads a merge article's join filters from the server in a single query and then answers from
 * memory. Initialize must run first: it sets m_loaded, which Count and Item check before they
 * touch the list. TearDown clears that flag and releases the children and the article. Every
 * member that does work runs inside zkhandler::guard under its own name.
 */
#include "MergeSubsetFilters.h"

#include "Build.h"
#include "Library.h"
#include "MergeArticle.h"
#include "MergePublication.h"
#include "Project.h"
#include "TablePartList.h"

#include <zkhandler.h>

using namespace Qt::StringLiterals;

namespace kxsq70 {

const com::IID& _MergeSubsetFilters::iid()
{
    static const com::IID id = guidOf(kBuild.mergeSubsetFilters.iid);
    return id;
}

const com::CLSID& MergeSubsetFilters::classId()
{
    static const com::CLSID id = guidOf(kBuild.mergeSubsetFilters.clsid);
    return id;
}

const com::InterfaceDescription& MergeSubsetFilters::dispatchTable()
{
    // Built on the first call and kept, so the returned reference stays valid for later callers.
    static const auto table = mergeListTable<_MergeSubsetFilters>(u"MergeSubsetFilters"_s);
    return table;
}

MergeSubsetFilters::~MergeSubsetFilters() = default;

void MergeSubsetFilters::Initialize(MergeArticle* article)
{
    zkhandler::guard(u"MergeSubsetFilters", u"Initialize", [&] {
        if (!article) throw com::vbError(91);
        m_article = com::ComPtr<MergeArticle>(article);
        m_filters.clear();
        // Set before the query runs, so if a row fails halfway, TearDown still reaches the filters
        // already built.
        m_loaded = true;
        // The publication supplies both the pubid for the WHERE clause and, through its own
        // parent, the object the query runs on; without it the load raises 91.
        const auto publication = article->Parent();
        if (!publication) throw com::vbError(91);
        // Restricted to the article's own publication as well: an article of
        // the same name in another publication has filters of its own.
        const auto rows = TablePartSql::query(
            publication->Parent().get(),
            {u"SELECT filt.join_articlename, filt.join_filterclause, filt.join_unique_key"_s,
             u"FROM sysmergesubsetfilters AS filt INNER JOIN sysmergearticles AS art ON filt.artid=art.artid"_s,
             u"WHERE art.name="_s + mergeLiteral(KX_CALL(article->Name())),
             u"AND art.pubid="_s + mergeLiteral(publication->ID())});
        // Result rows count from 1 but the list from 0, so row 1 becomes Item(0).
        for (int32_t row = 1; row <= rows->RowCount(); ++row) {
            const QString joinArticle = mergeText(KX_CALL(rows->Value(row, 1)));
            const QString clause = mergeText(KX_CALL(rows->Value(row, 2)));
            const int32_t unique = com::vb::CLng(KX_CALL(rows->Value(row, 3)));
            const auto filter = com::make<MergeSubsetFilter>();
            filter->Initialize(article, joinArticle, clause, unique);
            m_filters.push_back(filter);
        }
    });
}

void MergeSubsetFilters::TearDown()
{
    zkhandler::guard(u"MergeSubsetFilters", u"TearDown", [&] {
        if (m_loaded) {
            // The list is emptied and marked unloaded before any filter is torn down, so a call
            // arriving meanwhile gets 91, not a half-dismantled list.
            const auto filters = std::move(m_filters);
            m_filters.clear();
            m_loaded = false;
            for (const auto& filter : filters) filter->TearDown();
        }
        m_article = nullptr;
    });
}

com::ComPtr<MergeArticle> MergeSubsetFilters::Parent() const { return m_article; }

int32_t MergeSubsetFilters::Count()
{
    return zkhandler::guard(u"MergeSubsetFilters", u"Count", [&] {
        if (!m_loaded) throw com::vbError(91);
        return static_cast<int32_t>(m_filters.size());
    });
}

com::ComPtr<_MergeSubsetFilter> MergeSubsetFilters::Item(const com::Variant& Index)
{
    return zkhandler::guard(u"MergeSubsetFilters", u"Item", [&] {
        if (!m_loaded) throw com::vbError(91);
        const com::Variant index = Index.deref();
        com::Variant position;
        // Strings are refused before conversion is tried, so "1" raises 13 instead of being taken
        // as position 1.
        if (index.vt() == com::VT_BSTR || com::FAILED(index.changeType(position, com::VT_I4)))
            throw com::vbError(13);
        const int32_t i = position.i4Val();
        // With three filters, 0 to 2 pass, while 3 and -1 raise 9.
        if (i < 0 || size_t(i) >= m_filters.size()) throw com::vbError(9);
        return com::ComPtr<_MergeSubsetFilter>(m_filters[size_t(i)].get());
    });
}

com::ComPtr<com::IUnknown> MergeSubsetFilters::NewEnum()
{
    return zkhandler::guard(u"MergeSubsetFilters", u"NewEnum", [&] { return com::ComPtr<com::IUnknown>(); });
}

}  // namespace kxsq70
