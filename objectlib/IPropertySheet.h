#pragma once
// The property-sheet contract.
//
// A data source is any object that the property sheet can show: it
// implements IPropertySheet. The sheet (the PropertySheet controller) asks
// it for a title and its rows (Format), reads each row's value (GetValue),
// lets it run its own editor for a row (InvokeBuilder) and hands it edited
// values (SetValue), which it may refuse with a message.
//
// Format(Title, SheetProperties): called each time the source becomes the
//   one shown and on each PropertySheet.Refresh naming it. On entry Title is
//   empty and SheetProperties holds no rows; the source sets the title
//   ("Search: name" ...) and adds its rows in display order with
//   SheetProperties->Add(name) and the row's fields. It must not keep rows
//   between two calls.
// GetValue(PropertyName, Value): Value is Null on entry; the source stores
//   the row's value: a text ready to show, or the value of one of the row's
//   ListItems. An unknown name is an error (raised).
// InvokeBuilder(PropertyName, Locked, Value): the source opens its own
//   modal editor (read-only when Locked) on Value and stores the accepted
//   value into it, else leaves it. For a row that is not locked the sheet
//   then hands Value to SetValue, also when the editor was cancelled.
// SetValue(PropertyName, Value, ErrMsg): ErrMsg is empty on entry. To
//   accept, apply the value and leave ErrMsg empty; to refuse, change
//   nothing and put one or two sentences into ErrMsg (the sheet shows them
//   titled "Invalid " + caption and keeps the typed text). A fault is raised
//   as an error, never reported through ErrMsg.
// A source whose shown values change (by any route) calls
// PropertySheet::Refresh with itself.
//
// All calls come on the user-interface thread; failures are com::Error
// exceptions (the library's procedure convention). None of the classes
// declared here is creatable from outside the library.

#include "Kxlib.h"
#include <contracts/ErrorInterfaces.h>

namespace kxlib {

struct _SheetProperties;
struct _SheetProperty;
struct _ListItems;
struct _ListItem;

// Implemented by the data sources; the library has no implementation.
struct IPropertySheet : com::IDispatch {
    KXLIB_DECLARE_IID("{D6C7629D-3621-4E27-9D16-C974D64E7682}")
    virtual void Format(QString& Title, com::ComPtr<_SheetProperties>& SheetProperties) = 0;
    virtual void GetValue(const QString& PropertyName, com::Variant& Value) = 0;
    virtual void InvokeBuilder(const QString& PropertyName, bool Locked, com::Variant& Value) = 0;
    virtual void SetValue(const QString& PropertyName, com::Variant Value, QString& ErrMsg) = 0;
};

// The interface table of IPropertySheet (slots 1 to 4), in the library's
// type library. A data source whose dual interface is IPropertySheet returns
// it from its dispatchTable():
//     class Source : public com::DispatchObject<Source, kxlib::IPropertySheet> {
//         static const com::InterfaceDescription& dispatchTable()
//         { return kxlib::PropertySheetContractTable(); }
//         ...
//     };
KXLIB_API const com::InterfaceDescription& PropertySheetContractTable();

// The rows of a sheet: ordered as added, keyed by Name without regard to
// letter case, positions from 0. Add of a name already present raises 457
// and adds nothing; Item of a position outside 0..Count-1 raises 9; Remove
// of an absent name raises 5; Find never raises (none when absent). Clear
// starts a new empty list: rows handed out before stay valid.
struct _SheetProperties : com::IDispatch {
    KXLIB_DECLARE_IID("{F3005E8B-3B74-482C-9A49-0629A4CCFED3}")
    virtual int32_t Count() = 0;
    // A new row with Name and Caption set to Name, appended.
    virtual com::ComPtr<_SheetProperty> Add(const QString& Name) = 0;
    virtual com::ComPtr<_SheetProperty> Item(int32_t Index) = 0;
    virtual com::ComPtr<_SheetProperty> Find(const QString& Name) = 0;
    virtual void Remove(const QString& Name) = 0;
    virtual void Clear() = 0;
};

// One row. Putting a field only stores it. Defaults: texts empty, flags
// false, HelpContextID 0; ListItems is made empty on first read (never
// none).
//   Caption          the row's label; the refusal message is titled
//                    "Invalid " + Caption
//   Description      shown while the row has the focus, and printed
//   HasBuilder       the row offers a builder button (InvokeBuilder)
//   MustUseBuilder   the value cannot be typed; the zoom editor is read-only
//   HelpContextID, HelpFileName   help for F1 and the refusal's Help button
//   LimitToList      typed text must name one of ListItems
//   Locked           read-only: SetValue is never called for the row
//   Name             the key, passed to GetValue/InvokeBuilder/SetValue
//   ContinuousUpdates  every change of the typed text goes to SetValue
// VariantToString(Value): the Text of the first item whose value matches
//   (Null only Null; a text case-blind as text; otherwise variant equality:
//   numbers by value, Booleans as numbers, dates as serials, Empty = 0 and
//   ""; a number never equals a text); without a match a text unchanged,
//   another value by the runtime's CStr; Null without a match raises 94.
// StringToVariant(S): the Value of the item whose Text is S (case-blind,
//   whole text), else S as text.
struct _SheetProperty : com::IDispatch {
    KXLIB_DECLARE_IID("{D09B4B87-001F-4707-A87D-7D0FEDE5F813}")
    virtual bool ContinuousUpdates() = 0;
    virtual void putContinuousUpdates(bool value) = 0;
    virtual QString Caption() = 0;
    virtual void putCaption(const QString& value) = 0;
    virtual QString Description() = 0;
    virtual void putDescription(const QString& value) = 0;
    virtual bool HasBuilder() = 0;
    virtual void putHasBuilder(bool value) = 0;
    virtual bool MustUseBuilder() = 0;
    virtual void putMustUseBuilder(bool value) = 0;
    virtual int32_t HelpContextID() = 0;
    virtual void putHelpContextID(int32_t value) = 0;
    virtual QString HelpFileName() = 0;
    virtual void putHelpFileName(const QString& value) = 0;
    virtual bool LimitToList() = 0;
    virtual void putLimitToList(bool value) = 0;
    virtual com::ComPtr<_ListItems> ListItems() = 0;
    virtual bool Locked() = 0;
    virtual void putLocked(bool value) = 0;
    virtual QString Name() = 0;
    virtual void putName(const QString& value) = 0;
    virtual QString VariantToString(const com::Variant& Value) = 0;
    virtual com::Variant StringToVariant(const QString& S) = 0;
};

// A row's offered values: ordered as added, keyed by Text without regard to
// letter case; errors as for _SheetProperties (457, 9, 5; Find never
// raises).
struct _ListItems : com::IDispatch {
    KXLIB_DECLARE_IID("{0721999F-7AC0-4DFB-B99B-A0A2559F5651}")
    virtual int32_t Count() = 0;
    virtual com::ComPtr<_ListItem> Item(int32_t Index) = 0;
    virtual com::ComPtr<_ListItem> Find(const QString& Text) = 0;
    // Stores a copy of Value (a by-reference argument is dereferenced).
    virtual com::ComPtr<_ListItem> Add(const QString& Text, const com::Variant& Value) = 0;
    virtual void Clear() = 0;
    virtual void Remove(const QString& Name) = 0;
};

// One offered value: the variant it stands for and the text shown for it.
struct _ListItem : com::IDispatch {
    KXLIB_DECLARE_IID("{85E97E26-4EE4-4000-94C2-02BC4FD3E7C4}")
    virtual com::Variant Value() = 0;
    virtual void putValue(const com::Variant& value) = 0;  // stores a copy
    virtual QString Text() = 0;
    virtual void putText(const QString& value) = 0;
};

// The controller of the one property sheet (see PropertySheet.h for the
// rules of each member). Window handles are 32-bit; DataSource may be none.
struct _PropertySheet : com::IDispatch {
    KXLIB_DECLARE_IID("{D1848CE9-95FF-4BCF-B621-B22031D5B8EF}")
    // Release(hWndClient) below overloads, and must not hide, the
    // reference count's Release().
    using com::IDispatch::Release;
    virtual void Interact(int32_t hWndClient, const com::ComPtr<IPropertySheet>& DataSource) = 0;
    virtual int32_t hWnd() = 0;
    virtual int32_t hWndClient() = 0;
    virtual void Capture(int32_t hWndClient, const com::ComPtr<IPropertySheet>& DataSource) = 0;
    virtual void Release(int32_t hWndClient) = 0;
    virtual void SelectObject(int32_t hWndClient, const com::ComPtr<IPropertySheet>& DataSource) = 0;
    virtual void Show(bool SetFocus) = 0;
    virtual void Hide() = 0;
    virtual bool Visible() = 0;
    virtual QString Title() = 0;
    virtual void Refresh(const com::ComPtr<IPropertySheet>& DataSource) = 0;
    virtual bool CommitChanges(const com::ComPtr<IPropertySheet>& DataSource) = 0;
};

// The modal long-text editor (see ZoomBox.h): edits Text in a window
// captioned Caption, read-only when Locked; true when the user clicked OK
// (Text then holds the edited text), false with Text unchanged otherwise.
struct _ZoomBox : com::IDispatch {
    KXLIB_DECLARE_IID("{1CFAF0CA-4C8F-40BE-AE24-1A87952C9657}")
    virtual bool Interact(const QString& Caption, bool Locked, QString& Text) = 0;
};

}  // namespace kxlib
