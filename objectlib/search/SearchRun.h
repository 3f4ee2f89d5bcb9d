#pragma once
// ISearchRun: what the per-object step of a search run needs of the search
// that runs it: the result list that receives the hits, the criteria that
// give the operation and the interface refresh level a rebuilt cache
// records, and where the definitions looked up in the run are kept. The
// search document implements it; tests hand the per-object step a small fake.
//
// Lifetime: both answers are borrowed; they live as long as the search.
// Concurrency: the user-interface thread only.

#include <Kxlib.h>
#include <basics/InterfaceContracts.h>

#include <com/Unknown.h>
#include <support/Dictionary.h>

#include <cstdint>

namespace kxlib {

class References;
class SearchDefinitions;
class SearchSpec;

// The workspace's singletons that the per-object step asks for on every
// object (the value dictionary and the interfaces collection), held by the
// run from one object to the next instead of being fetched again each time.
//
// When held values may be stale: the singletons are replaced only by the
// workspace's start-up and shutdown, the release of the global sheet and
// the first use of a row that has no instance. None of these is reached by
// what a run does from one object's step to the next when that object kept
// its cache (the walk of the cache, the matchers, the definitions and
// filters, the result list, the sheet's refresh, the next object of a list
// already listed, the object filter); they may be reached from the event
// loop and from a driver's code. So the run forgets what it holds after its
// progress sink was called when the singleton table or the service root
// changed meanwhile (the sink runs the event loop), before the
// objects of each collection (listing them may call the driver) and after
// an object whose cache was rebuilt (its driver ran and the change was
// announced to the workspace); the next step fetches them anew. Whoever
// keeps something of its own on the same rule compares Generation.
struct SearchRunHeld {
    bool IsHeld = false;
    com::ComPtr<zkcom::IDictionary> Dictionary;
    com::ComPtr<_Interfaces> Interfaces;
    // Raised by every Forget.
    uint64_t Generation = 0;

    void Forget()
    {
        IsHeld = false;
        Dictionary = nullptr;
        Interfaces = nullptr;
        ++Generation;
    }
};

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
    // Where the per-object step holds the singletons it asks for, for the
    // whole run (see SearchRunHeld); null (the default) when it fetches
    // them for each object.
    virtual SearchRunHeld* RunHeld();
};

}  // namespace kxlib
