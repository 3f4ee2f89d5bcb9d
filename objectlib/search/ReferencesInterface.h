#pragma once
// The result list of a search as callers see it: the dual interface
// `_References` and the enumerations of its records.
//
// Failure behaviour: members throw com::Error by the library's error
// convention (context line "References.<member>"). Concurrency: the
// user-interface thread only.

#include <EnumTable.h>
#include <Kxlib.h>
#include <basics/InterfaceContracts.h>
#include <basics/StatusIndicator.h>

#include <com/DispatchObject.h>
#include <com/Variant.h>

#include <QString>

#include <cstdint>

namespace kxlib {

// Where a reference stands on the way from found to replaced.
#define KX_REFERENCE_STATUS_CONSTANTS(X)  \
    X(kxReferenceStatus_Min, 0)           \
    X(kxReferenceStatusReadonly, 0)       \
    X(kxReferenceStatusUnmodified, 1)     \
    X(kxReferenceStatusPending, 2)        \
    X(kxReferenceStatusCompleted, 3)      \
    X(kxReferenceStatus_Max, 3)
KXLIB_ENUM(ReferenceStatusConstants, KX_REFERENCE_STATUS_CONSTANTS)

// How a step of a site path names its component.
#define KX_SEG_TYPE_CONSTANTS(X)  \
    X(kxSegType_Min, 0)           \
    X(kxSegTypeUnindexed, 0)      \
    X(kxSegTypeIndexed, 1)        \
    X(kxSegTypeNamed, 2)          \
    X(kxSegType_Max, 2)
KXLIB_ENUM(SegTypeConstants, KX_SEG_TYPE_CONSTANTS)

// Which statuses the working set shows.
#define KX_REFERENCE_VIEW_CONSTANTS(X)  \
    X(kxReferenceView_Min, 0)           \
    X(kxReferenceViewReadonly, 0)       \
    X(kxReferenceViewUnmodified, 1)     \
    X(kxReferenceViewPending, 2)        \
    X(kxReferenceViewCompleted, 3)      \
    X(kxReferenceViewAll, 4)            \
    X(kxReferenceView_Max, 4)
KXLIB_ENUM(ReferenceViewConstants, KX_REFERENCE_VIEW_CONSTANTS)

// The keys the working set can be sorted by.
#define KX_REFERENCE_KEY_CONSTANTS(X)  \
    X(kxReferenceKey_Min, 0)           \
    X(kxReferenceKeySite, 0)           \
    X(kxReferenceKeyProperty, 1)       \
    X(kxReferenceKeyValue, 2)          \
    X(kxReferenceKeyNewValue, 3)       \
    X(kxReferenceKeyStatus, 4)         \
    X(kxReferenceKey_Max, 4)
KXLIB_ENUM(ReferenceKeyConstants, KX_REFERENCE_KEY_CONSTANTS)

// What the list tells the search that owns it: a change of the view or the
// order (persisted in the search file), and a change of one reference.
// The owner implements it; a list without such an owner tells nobody.
struct IReferencesOwner : virtual com::IUnknown {
    static const com::IID& iid();
    virtual void OnReferencesChanged() = 0;
    virtual void OnReferenceChanged() = 0;
    // The text of the search's object filter: saving or undoing
    // replacements reconstitutes the reconstitutable objects it selects.
    // An owner that has no criteria answers an empty text.
    virtual QString ReconstitutionObjectFilter() { return {}; }
    // Before replacements are saved or undone: the owner makes its stored
    // file agree with the list (saving it when it differs) and answers the
    // path of the replace journal and the stamp of the stored list (see
    // ReplaceJournal.h); False when the list is not stored (no journal is
    // kept then).
    virtual bool BeginReplaceJournal(QString& /*path*/, QString& /*stamp*/) { return false; }
};

// `Index` and `ItemIndex` are positions in the working set (0-based): the
// references the current view shows, in the current order. Every member
// that takes one, and every counter, first rebuilds a stale working set;
// a position outside it raises error 9.
struct _References : com::IDispatch {
    static const com::IID& iid();
    // Selection marks of the whole working set as it stands.
    virtual void ClearSelection() = 0;
    virtual void SelectAll() = 0;
    // Sort keys (ReferenceKeyConstants, read from position 0) in order of
    // precedence; KeyCount 0 leaves the records in the order found.
    virtual void SetOrder(const com::Variant& KeyList, int16_t KeyCount, bool Descending) = 0;
    // The caller's position: Null or a working-set position, kept on the
    // same reference through a rebuild (Null when it leaves the view).
    virtual com::Variant Bookmark() = 0;
    virtual void putBookmark(const com::Variant& value) = 0;
    // Appends one hit. The five arrays (32-bit integers, indexed by depth 0
    // to Depth) name the site: entry 0 the project, 1 the object, then the
    // nested components, entry Depth the value's own property. Texts are
    // string ids of the process's value dictionary. NewValue is Null when
    // there is no replacement.
    virtual void Add(const com::Variant& InterfaceName, const com::Variant& ClassName,
                     const com::Variant& PropertyName, const com::Variant& ObjectName,
                     const com::Variant& SegType, int32_t Depth, int32_t MinDepth, const com::Variant& Value,
                     const com::Variant& NewValue, bool IsUpdatable) = 0;
    // References in the working set.
    virtual int32_t Count() = 0;
    // Records whose last save or undo left an error text.
    virtual int32_t ErrorCount() = 0;
    // Selected references of the working set; excluded references of the
    // view, shown or not; selected and excluded ones of the working set.
    virtual int32_t SelCount() = 0;
    virtual int32_t ExCount() = 0;
    virtual int32_t SelExCount() = 0;
    // Records of one status, over all records whatever the view.
    virtual int32_t StatusCount(ReferenceStatusConstants Status) = 0;
    virtual ReferenceViewConstants View() = 0;
    virtual void putView(ReferenceViewConstants value) = 0;
    virtual void putShowExcluded(bool value) = 0;
    virtual bool ShowExcluded() = 0;
    // The search that owns the list.
    virtual com::ComPtr<com::IDispatch> Parent() = 0;
    // The property's name, with "(n)" for element n of an array property.
    virtual QString PropertyName(int32_t Index) = 0;
    // The definition of the property; no object when its interface, class
    // or property is not defined.
    virtual com::ComPtr<_Property> Property(int32_t Index) = 0;
    // The typed value (marked text, text and mask, for a string); the
    // result is always empty.
    virtual com::Variant GetValueRaw(int32_t Index, com::Variant& Value) = 0;
    virtual void GetValueFormatted(int32_t Index, QString& Text, QString& Mask) = 0;
    virtual int32_t VarType(int32_t Index) = 0;
    // The typed value; a string without its mask.
    virtual com::Variant Value(int32_t Index) = 0;
    // The typed new value (Null when there is none); a string without its
    // mask. Setting it makes the reference Pending, Null Unmodified.
    virtual com::Variant NewValue(int32_t Index) = 0;
    virtual void putNewValue(int32_t Index, const com::Variant& value) = 0;
    virtual void GetNewValueRaw(int32_t Index, com::Variant& NewValue) = 0;
    virtual void GetNewValueFormatted(int32_t Index, QString& Text, QString& Mask, bool& SetToNothing) = 0;
    virtual QString ErrorText(int32_t Index) = 0;
    virtual bool IsSelected(int32_t Index) = 0;
    virtual bool IsExcluded(int32_t Index) = 0;
    virtual void putIsSelected(int32_t Index, bool value) = 0;
    virtual void putIsExcluded(int32_t Index, bool value) = 0;
    virtual ReferenceStatusConstants Status(int32_t Index) = 0;
    virtual QString StatusText(int32_t Index) = 0;
    // Writes the new values of the Pending references into the live
    // objects (they become Completed), or writes the values found back
    // into them (Completed ones become Pending again). Only the selected
    // references with SelectedOnly; excluded ones never. A reference that
    // fails keeps its status and gets an error text; ErrorCount counts
    // them. StatusIndicator (may be no object) shows progress and may
    // cancel after the reference in hand. Problems met on the way go to the
    // problem log without alerting.
    virtual void SaveReplacements(bool SelectedOnly, bool IgnoreVerificationErrors,
                                  com::ComPtr<_IStatusIndicator>& StatusIndicator) = 0;
    virtual void UndoReplacements(bool SelectedOnly, bool IgnoreVerificationErrors,
                                  com::ComPtr<_IStatusIndicator>& StatusIndicator) = 0;
    // "{project.collection.object}", the object-filter term of the object.
    virtual QString ObjectSpec(int32_t Index) = 0;
    virtual QString ProjectName(int32_t Index) = 0;
    virtual QString CollectionName(int32_t Index) = 0;
    // The name under which the object was found.
    virtual QString ObjectName(int32_t Index) = 0;
    // The site of the component that holds the value, without the
    // property: Shop.Forms("Orders").Controls("Title")
    virtual QString SiteName(int32_t ItemIndex) = 0;
    // The working-set positions of the selected references, ascending,
    // in ItemList(0 .. ItemCount - 1); the array has SelCount + 1 elements.
    virtual void GetSelectedItems(com::Variant& ItemList, int32_t& ItemCount) = 0;
    virtual void InvalidateWorkingSet() = 0;
    // 1 for a value of the object itself, 2 or more for nested components.
    virtual int32_t Depth(int32_t Index) = 0;
};

}  // namespace kxlib
