#pragma once
// The process's one property-sheet controller and zoom box: the rows of the
// singleton table that the workspace's start-up makes; a use outside a
// workspace (tests, the sheet's own windows before start-up) makes the
// row's instance then, kept until ReleaseGlobalSheet.
//
// Failure: what the row's factory raises reaches the caller; a row without
// a factory answers no object. Concurrency: user-interface thread only.

#include <Kxlib.h>

#include <com/Dispatch.h>

namespace kxlib {
struct _PropertySheet;
struct _ZoomBox;
}  // namespace kxlib

namespace kxlib::Utility {

KXLIB_API com::ComPtr<_PropertySheet> PropertySheet();
KXLIB_API com::ComPtr<_ZoomBox> ZoomBox();
// Drops both singletons (shut-down, tests).
KXLIB_API void ReleaseGlobalSheet();

}  // namespace kxlib::Utility
