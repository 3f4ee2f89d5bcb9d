// Object::ExecuteSearch: the per-object step of a search run.

#include "Object.h"

#include "SearchRun.h"

#include <zkhandler.h>

namespace kxlib {

const com::IID& ISearchRun::iid()
{
    static const com::IID id = com::GUID::fromString(QStringLiteral("{3C7E5A19-D284-4B6F-A0E1-95B8C2F4D763}"));
    return id;
}

void Object::ExecuteSearch(ISearchRun*, PropertyFilter*, StringMatcher*, NumericMatcher*, BooleanMatcher*, bool,
                           int32_t& propertyCount, int32_t& cachedPropertyCount)
{
    propertyCount = 0;
    cachedPropertyCount = 0;
    zkhandler::RaiseInvalidState();
}

}  // namespace kxlib
