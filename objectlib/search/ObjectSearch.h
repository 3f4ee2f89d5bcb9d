#pragma once
// SearchObject: one object's step of a search run, the search part's work
// over a project's object. It keeps the object's scanned-value cache when it
// is still valid and otherwise scans the design object again (inside its
// host through the scan buffer, or here through the Scanner), then walks the
// cache's item stream, runs each selected value through the matchers and
// adds a reference to the search's result list for each hit.
//
// A null property filter selects every property. Both counts are set to 0
// first; cachedPropertyCount equals propertyCount when the cache was reused.
//
// Failure behaviour: raises com::Error with the context line
// "Object.ExecuteSearch"; -32750 for an object without a parent or a null
// run. Failures of the driver while scanning are logged as problems
// (prbScanObject, prbDisposeObject); a definition that cannot be found is
// logged (prbGetInterface, prbGetClass, prbGetProperty) and its values
// passed over. An error that is no problem of the object's own puts the
// driver object back to idle and disposes of it before it goes on.
// Concurrency: user-interface thread only.

#include <Kxlib.h>

#include <cstdint>

namespace kxlib {

class BooleanMatcher;
class NumericMatcher;
class Object;
class PropertyFilter;
class StringMatcher;
struct ISearchRun;

KXLIB_API void SearchObject(Object* object, ISearchRun* search, PropertyFilter* propertyFilter,
                            StringMatcher* stringMatcher, NumericMatcher* numericMatcher,
                            BooleanMatcher* booleanMatcher, bool includeReadOnly, int32_t& propertyCount,
                            int32_t& cachedPropertyCount);

}  // namespace kxlib
