#include "UtilitySheet.h"

#include "../Object.h"
#include "Singletons.h"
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
