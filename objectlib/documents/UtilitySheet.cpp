// The library's property-sheet singletons.
// The sheet and the zoom box are rows of the singleton table: the
// workspace's start-up makes them, and a use outside a workspace (tests,
// the sheet's own windows before start-up) makes the row's instance then.

#include "../Object.h"
#include "Singletons.h"
#include "../errors/Utility.h"
#include "../IPropertySheet.h"

namespace kxlib::Utility {

namespace {

// The live instance of a row, made by the row's factory when there is none.
com::ComPtr<com::IDispatch> rowInstance(Singleton which)
{
    if (!SingletonInstance(which)) CreateSingleton(which);
    return SingletonInstance(which);
}

}  // namespace

com::ComPtr<_PropertySheet> PropertySheet()
{
    return rowInstance(Singleton::PropertySheet).as<_PropertySheet>();
}

com::ComPtr<_ZoomBox> ZoomBox()
{
    return rowInstance(Singleton::ZoomBox).as<_ZoomBox>();
}

void ReleaseGlobalSheet()
{
    ReleaseSingleton(Singleton::PropertySheet);
    ReleaseSingleton(Singleton::ZoomBox);
}

}  // namespace kxlib::Utility
