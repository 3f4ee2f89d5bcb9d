#include "TestRows.h"

#include "ReplaceTest.h"
#include "SearchTest.h"

namespace diag {

com::ComPtr<kxcomd::ITest> newSearchTest(const QString& library, const SearchRow& row,
                                         com::ComPtr<kxcomd::IDataset> dataset)
{
    auto t = kxcomd::NewSearchTest();
    t->putLibraryName(library);
    t->putName(row.name);
    t->putDescription(row.description);
    t->putDataset(std::move(dataset));
    t->putOperation(row.operation);
    t->putIncludeReadonlyValues(true);
    if (!row.findWhat.isEmpty()) {
        t->putFindWhat(row.findWhat);
        t->putTextMatching(0);
    }
    if (!row.objectFilter.isEmpty()) t->putObjectFilter(row.objectFilter);
    t->putReferenceCount(row.references);
    t->putProjectCount(row.projects);
    t->putCollectionCount(row.collections);
    t->putObjectCount(row.objects);
    t->putPropertyCount(row.properties);
    return com::ComPtr<kxcomd::ITest>(static_cast<kxcomd::ITest*>(t.get()));
}

com::ComPtr<kxcomd::ITest> newReplaceTest(const QString& library, const ReplaceRow& row,
                                          com::ComPtr<kxcomd::IDataset> dataset)
{
    auto t = kxcomd::NewReplaceTest();
    t->putLibraryName(library);
    t->putName(row.name);
    t->putDescription(row.description);
    t->putDataset(std::move(dataset));
    t->putFindWhat(row.findWhat);
    t->putReplaceWith(row.replaceWith);
    t->putSourceHits1(row.sourceHits1);
    t->putTargetHits1(row.targetHits1);
    t->putReplacementsAttempted(row.attempted);
    t->putReplacementsCompleted(row.completed);
    t->putSourceHits2(row.sourceHits2);
    t->putTargetHits2(row.targetHits2);
    if (!row.expectedProblems.isEmpty()) t->putExpectedProblems(row.expectedProblems);
    return com::ComPtr<kxcomd::ITest>(static_cast<kxcomd::ITest*>(t.get()));
}

}  // namespace diag
