#pragma once
// ISearchRun: what the per-object step of a search run needs of the search
// that runs it: the result list that receives the hits, the criteria that
// give the operation and the interface refresh level a rebuilt cache
// records, and where the definitions looked up in the run are kept. The
// search document implements it; tests hand the per-object step a small fake.
//
// Lifetime: both answers are borrowed; they live as long as the search.
// Concurrency: the user-interface thread only.

#include "../Kxlib.h"

#include <com/Unknown.h>

namespace kxlib {

class References;
class SearchDefinitions;
class SearchSpec;

struct ISearchRun : virtual com::IUnknown {
    static const com::IID& iid();
    virtual References* RunReferences() = 0;
    virtual SearchSpec* RunCriteria() = 0;
    // The interface refresh level a cache rebuilt in this run records. By
    // default the current one; the search document reads it once as its run
    // starts (a level raised during the run then only makes the caches that
    // failed to scan be scanned again next time, never fewer).
    virtual int32_t RunRefreshLevel();
    // Where the per-object step keeps the definitions it looked up, for the
    // whole run; null (the default) when it looks them up for each object.
    virtual SearchDefinitions* RunDefinitions();
};

}  // namespace kxlib
