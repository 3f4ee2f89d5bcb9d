#pragma once
// frmObjectFilter and frmPropertyFilter: the editor windows of an object
// filter (icon 8, guide topic 25, the object filter builder, the
// ObjectFilters collection) and of a property filter (icon 10, topic 31,
// the property filter builder, PropertyFilters). Both are the one editor of
// FilterEditorWindow.h over their kind.
//
// MakeObjectFilterEditor and MakePropertyFilterEditor give the filter's hold
// on a new window (the factories the workspace states in the filters'
// EditorSlot): it drives the window and, when the filter drops it, hides
// the window and deletes it later, so that an editor dropped while its own
// close runs does no harm.
//
// Failure, concurrency and lifetime: as FilterEditorWindow.h states.

#include "FilterEditorWindow.h"

#include <filters/FilterDocument.h>

#include <memory>

namespace kxlib {

class KXLIB_API frmObjectFilter : public FilterEditorWindow {
    Q_OBJECT
public:
    frmObjectFilter();
    static const FilterEditorKind& Kind();
};

class KXLIB_API frmPropertyFilter : public FilterEditorWindow {
    Q_OBJECT
public:
    frmPropertyFilter();
    static const FilterEditorKind& Kind();
};

KXLIB_API std::unique_ptr<IFilterEditor> MakeObjectFilterEditor();
KXLIB_API std::unique_ptr<IFilterEditor> MakePropertyFilterEditor();

}  // namespace kxlib
