/*
 * Holds the values of one join filter in memory; no code here sends a statement. Initialize stores
 * them with a counted reference to the owning article, and the dispatch table offers them as gets
 * without lets, so automation callers cannot change them.
 */
#include "MergeSubsetFilter.h"

#include "Build.h"
#include "Library.h"
#include "MergeArticle.h"

#include <zkhandler.h>

using namespace Qt::StringLiterals;

namespace kxsq70 {

const com::IID& _MergeSubsetFilter::iid()
{
    static const com::IID id = guidOf(kBuild.mergeSubsetFilter.iid);
    return id;
}

const com::CLSID& MergeSubsetFilter::classId()
{
    static const com::CLSID id = guidOf(kBuild.mergeSubsetFilter.clsid);
    return id;
}

const com::InterfaceDescription& MergeSubsetFilter::dispatchTable()
{
    using I = _MergeSubsetFilter;
    static const auto table = [] {
        com::InterfaceTable<I> t(u"_MergeSubsetFilter"_s);
        t.library(&typeLibrary);
        t.propget(u"JoinArticleName"_s, 0x68030000, &I::JoinArticleName);
        t.propget(u"JoinFilterClause"_s, 0x68030001, &I::JoinFilterClause);
        t.propget(u"JoinUniqueKey"_s, 0x68030002, &I::JoinUniqueKey);
        return t;
    }();
    return table;
}

MergeSubsetFilter::~MergeSubsetFilter() = default;

void MergeSubsetFilter::Initialize(MergeArticle* article, const QString& joinArticleName,
                                   const QString& joinFilterClause, int32_t joinUniqueKey)
{
    m_article = com::ComPtr<MergeArticle>(article);
    m_joinArticleName = joinArticleName;
    m_joinFilterClause = joinFilterClause;
    m_joinUniqueKey = joinUniqueKey;
}

// Ends the filter's hold on its article. The article holds its filter list in turn, so without
// this call they could keep each other alive. The three stored values stay as they were.
void MergeSubsetFilter::TearDown() { m_article = nullptr; }

com::ComPtr<MergeArticle> MergeSubsetFilter::Parent() const { return m_article; }

}  // namespace kxsq70
