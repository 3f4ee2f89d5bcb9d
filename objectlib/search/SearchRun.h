#pragma once
// ISearchRun: what the per-object step of a search run needs of the search
// that runs it: the result list that receives the hits and the criteria
// that give the operation. The search document implements it; tests hand
// the per-object step a small fake.
//
// Lifetime: both answers are borrowed; they live as long as the search.
// Concurrency: the user-interface thread only.

#include "../Kxlib.h"

#include <com/Unknown.h>

namespace kxlib {

class References;
class SearchSpec;

struct ISearchRun : virtual com::IUnknown {
    static const com::IID& iid();
    virtual References* RunReferences() = 0;
    virtual SearchSpec* RunCriteria() = 0;
};

}  // namespace kxlib
