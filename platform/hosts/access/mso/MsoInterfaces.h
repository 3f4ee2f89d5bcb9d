/*
 * Declares the abstract interfaces and enumerations that the implementing classes override and the
 * dispatch tables point into. A caller goes from CommandBars to a CommandBar, to its
 * CommandBarControls and on to a control; a pop-up control leads to a further CommandBar, so menus
 * nest. A property is a function with the property's name, and where it can be written, a second
 * one with Set before it. The enumerations have int32_t as their fixed underlying type, so a
 * stored integer can be cast to one even when no enumerator has that value.
 */
#pragma once
// The Office command-bar object model of an open Access file, as dual
// interfaces: CommandBars, CommandBar, CommandBarControls and the controls.
// Every control answers CommandBarControl; a button, a combo box (also the
// edit and drop-down kinds) and a pop-up each add the members of their own
// interface, and a member that a control's kind lacks is unknown to it (a
// late-bound call fails with 438). Members throw com::Error with a VB
// run-time number: 5 for a bad argument or an unknown item, 438 where noted.
// Enumerations carry Office's published values.
#include "com/DispatchObject.h"
#include "com/Module.h"

namespace mso {

enum MsoBarType : int32_t { msoBarTypeNormal = 0, msoBarTypeMenuBar = 1, msoBarTypePopup = 2 };
enum MsoBarPosition : int32_t {
    msoBarLeft = 0,
    msoBarTop = 1,
    msoBarRight = 2,
    msoBarBottom = 3,
    msoBarFloating = 4,
    msoBarPopup = 5,
    msoBarMenuBar = 6
};
// Flags with one bit each, meant to be combined: msoBarNoResize with msoBarNoMove is 2 + 4 = 6. A
// valid value therefore need not equal an enumerator, and a test for one restriction has to mask
// its bit.
enum MsoBarProtection : int32_t {
    msoBarNoProtection = 0,
    msoBarNoCustomize = 1,
    msoBarNoResize = 2,
    msoBarNoMove = 4,
    msoBarNoChangeVisible = 8,
    msoBarNoChangeDock = 16,
    msoBarNoVerticalDock = 32,
    msoBarNoHorizontalDock = 64
};
// Covers more kinds than can be made: ControlList::Add accepts 1, 2, 3, 4 and 10 for a custom
// control. The numbers are also the `type` of control nodes and catalogue entries, so they must
// not be renumbered.
enum MsoControlType : int32_t {
    msoControlCustom = 0,
    msoControlButton = 1,
    msoControlEdit = 2,
    msoControlDropdown = 3,
    msoControlComboBox = 4,
    msoControlButtonDropdown = 5,
    msoControlSplitDropdown = 6,
    msoControlOCXDropdown = 7,
    msoControlGenericDropdown = 8,
    msoControlGraphicDropdown = 9,
    msoControlPopup = 10,
    msoControlGraphicPopup = 11,
    msoControlButtonPopup = 12,
    msoControlSplitButtonPopup = 13,
    msoControlSplitButtonMRUPopup = 14,
    msoControlLabel = 15,
    msoControlExpandingGrid = 16,
    msoControlSplitExpandingGrid = 17,
    msoControlGrid = 18,
    msoControlGauge = 19,
    msoControlGraphicCombo = 20,
    msoControlPane = 21
};
// Down is -1, the number of a COM True, and not 1. ButtonControl::SetState compares with each
// enumerator for that reason.
enum MsoButtonState : int32_t { msoButtonUp = 0, msoButtonDown = -1, msoButtonMixed = 2 };
// The numbers have gaps, so a valid style cannot be told by a range; ButtonControl::SetStyle keeps
// a list of them.
enum MsoButtonStyle : int32_t {
    msoButtonAutomatic = 0,
    msoButtonIcon = 1,
    msoButtonCaption = 2,
    msoButtonIconAndCaption = 3,
    msoButtonIconAndWrapCaption = 7,
    msoButtonIconAndCaptionBelow = 11,
    msoButtonWrapCaption = 14,
    msoButtonIconAndWrapCaptionBelow = 15
};
enum MsoComboStyle : int32_t { msoComboNormal = 0, msoComboLabel = 1 };
// None is -1 and 0 is the File group, so a value left at zero means File and not "no group".
enum MsoOLEMenuGroup : int32_t {
    msoOLEMenuGroupNone = -1,
    msoOLEMenuGroupFile = 0,
    msoOLEMenuGroupEdit = 1,
    msoOLEMenuGroupContainer = 2,
    msoOLEMenuGroupObject = 3,
    msoOLEMenuGroupWindow = 4,
    msoOLEMenuGroupHelp = 5
};
// Server and Client are single bits and Both is their sum, 1 + 2 = 3.
enum MsoControlOLEUsage : int32_t {
    msoControlOLEUsageNeither = 0,
    msoControlOLEUsageServer = 1,
    msoControlOLEUsageClient = 2,
    msoControlOLEUsageBoth = 3
};

// The overloads are chosen by the type of the argument, whose value is not read. They stand in the
// namespace of the enumerations, so that an unqualified call in a template elsewhere finds them by
// argument-dependent lookup.
inline const char* automationTypeName(MsoBarType) { return "MsoBarType"; }
inline const char* automationTypeName(MsoBarPosition) { return "MsoBarPosition"; }
inline const char* automationTypeName(MsoBarProtection) { return "MsoBarProtection"; }
inline const char* automationTypeName(MsoControlType) { return "MsoControlType"; }
inline const char* automationTypeName(MsoButtonState) { return "MsoButtonState"; }
inline const char* automationTypeName(MsoButtonStyle) { return "MsoButtonStyle"; }
inline const char* automationTypeName(MsoComboStyle) { return "MsoComboStyle"; }
inline const char* automationTypeName(MsoOLEMenuGroup) { return "MsoOLEMenuGroup"; }
inline const char* automationTypeName(MsoControlOLEUsage) { return "MsoControlOLEUsage"; }

// Needed because the interfaces refer to one another: a control returns its bar, and a bar its
// controls. Naming them as the argument of ComPtr in a declaration does not need the full type.
struct CommandBar;
struct CommandBarControls;

// The base of the three control interfaces, so code can hold any control through it without
// knowing the kind. ControlBase implements it for the kinds.
struct CommandBarControl : com::IDispatch {
    static const com::IID& iid();
    virtual bool BeginGroup() = 0;
    virtual void SetBeginGroup(bool value) = 0;
    virtual bool BuiltIn() = 0;
    virtual QString Caption() = 0;
    virtual void SetCaption(const QString& value) = 0;
    virtual QString DescriptionText() = 0;
    virtual void SetDescriptionText(const QString& value) = 0;
    virtual bool Enabled() = 0;
    virtual void SetEnabled(bool value) = 0;
    virtual int32_t Height() = 0;
    virtual void SetHeight(int32_t value) = 0;
    virtual int32_t HelpContextId() = 0;
    virtual void SetHelpContextId(int32_t value) = 0;
    virtual QString HelpFile() = 0;
    virtual void SetHelpFile(const QString& value) = 0;
    virtual int32_t Id() = 0;
    // Index and Left have no let: ControlBase works both out from the bar's list at each read, so
    // they change when the list does.
    virtual int32_t Index() = 0;
    virtual int32_t Left() = 0;
    virtual MsoControlOLEUsage OLEUsage() = 0;
    virtual void SetOLEUsage(MsoControlOLEUsage value) = 0;
    virtual QString OnAction() = 0;
    virtual void SetOnAction(const QString& value) = 0;
    // Gives the bar that lists the control; for a control inside a menu that is the menu's own
    // bar.
    virtual com::ComPtr<CommandBar> Parent() = 0;
    virtual QString Parameter() = 0;
    virtual void SetParameter(const QString& value) = 0;
    virtual int32_t Priority() = 0;
    virtual void SetPriority(int32_t value) = 0;
    virtual QString Tag() = 0;
    virtual void SetTag(const QString& value) = 0;
    virtual QString TooltipText() = 0;
    virtual void SetTooltipText(const QString& value) = 0;
    virtual int32_t Top() = 0;
    virtual MsoControlType Type() = 0;
    virtual bool Visible() = 0;
    virtual void SetVisible(bool value) = 0;
    virtual int32_t Width() = 0;
    virtual void SetWidth(int32_t value) = 0;
};

// Adds the face, shortcut, state and style of a button to the shared members.
struct CommandBarButton : CommandBarControl {
    // Hides the iid of CommandBarControl and does not replace it: a button has to answer both, and
    // ControlBase::queryInterface takes care of the shared one.
    static const com::IID& iid();
    virtual bool BuiltInFace() = 0;
    // Tied to FaceId: writing either can change the other, as ButtonControl::setFace writes both.
    virtual void SetBuiltInFace(bool value) = 0;
    virtual int32_t FaceId() = 0;
    virtual void SetFaceId(int32_t value) = 0;
    virtual QString ShortcutText() = 0;
    virtual void SetShortcutText(const QString& value) = 0;
    virtual MsoButtonState State() = 0;
    virtual void SetState(MsoButtonState value) = 0;
    virtual MsoButtonStyle Style() = 0;
    virtual void SetStyle(MsoButtonStyle value) = 0;
};

// Also serves the edit and drop-down kinds, so Type, and not the interface, tells the three apart.
struct CommandBarComboBox : CommandBarControl {
    static const com::IID& iid();
    // The index is a Variant and not an int32_t so that leaving it out can be told from any
    // number.
    virtual void AddItem(const QString& text, const com::Variant& index) = 0;
    virtual void Clear() = 0;
    virtual int32_t DropDownLines() = 0;
    virtual void SetDropDownLines(int32_t value) = 0;
    virtual int32_t DropDownWidth() = 0;
    virtual void SetDropDownWidth(int32_t value) = 0;
    // Indexes run from 1 to ListCount, and others raise 5; the same holds for SetList and
    // RemoveItem.
    virtual QString List(int32_t index) = 0;
    virtual void SetList(int32_t index, const QString& value) = 0;
    virtual int32_t ListCount() = 0;
    virtual int32_t ListHeaderCount() = 0;
    virtual void SetListHeaderCount(int32_t value) = 0;
    virtual int32_t ListIndex() = 0;
    virtual void SetListIndex(int32_t value) = 0;
    virtual void RemoveItem(int32_t index) = 0;
    virtual MsoComboStyle Style() = 0;
    virtual void SetStyle(MsoComboStyle value) = 0;
    virtual QString Text() = 0;
    virtual void SetText(const QString& value) = 0;
};

// A pop-up holds a bar of its own, and its entries are the controls of that bar, not of the bar
// the pop-up stands on.
struct CommandBarPopup : CommandBarControl {
    static const com::IID& iid();
    // Carries a Get that other gets lack, which keeps the function's name apart from the type
    // CommandBar in its return type.
    virtual com::ComPtr<CommandBar> GetCommandBar() = 0;
    virtual com::ComPtr<CommandBarControls> Controls() = 0;
    virtual MsoOLEMenuGroup OLEMenuGroup() = 0;
    virtual void SetOLEMenuGroup(MsoOLEMenuGroup value) = 0;
};

// The arguments of Add and Item are Variants because those of Add may be left out and Item takes
// either a position or a caption.
struct CommandBarControls : com::IDispatch {
    static const com::IID& iid();
    virtual com::ComPtr<CommandBarControl> Add(const com::Variant& type, const com::Variant& id,
                                               const com::Variant& parameter, const com::Variant& before,
                                               const com::Variant& temporary) = 0;
    virtual int32_t Count() = 0;
    virtual com::ComPtr<CommandBarControl> Item(const com::Variant& index) = 0;
    virtual com::ComPtr<CommandBar> Parent() = 0;
    // Published as _NewEnum in the dispatch table, which is what lets a script run For Each over
    // the controls.
    virtual com::ComPtr<com::IEnumVARIANT> NewEnum() = 0;
};

// BuiltIn, Controls, Index and Type have no let here, so they are read-only to callers; the other
// properties come in pairs.
struct CommandBar : com::IDispatch {
    static const com::IID& iid();
    virtual bool BuiltIn() = 0;
    virtual com::ComPtr<CommandBarControls> Controls() = 0;
    virtual bool Enabled() = 0;
    virtual void SetEnabled(bool value) = 0;
    virtual int32_t Height() = 0;
    virtual void SetHeight(int32_t value) = 0;
    virtual int32_t Index() = 0;
    virtual int32_t Left() = 0;
    virtual void SetLeft(int32_t value) = 0;
    virtual QString Name() = 0;
    virtual void SetName(const QString& value) = 0;
    virtual MsoBarPosition Position() = 0;
    virtual void SetPosition(MsoBarPosition value) = 0;
    virtual MsoBarProtection Protection() = 0;
    virtual void SetProtection(MsoBarProtection value) = 0;
    virtual int32_t RowIndex() = 0;
    virtual void SetRowIndex(int32_t value) = 0;
    virtual int32_t Top() = 0;
    virtual void SetTop(int32_t value) = 0;
    virtual MsoBarType Type() = 0;
    virtual bool Visible() = 0;
    virtual void SetVisible(bool value) = 0;
    virtual int32_t Width() = 0;
    virtual void SetWidth(int32_t value) = 0;
};

// The root of the model and what CommandBarsOf returns. Like the list of controls it offers
// adding, counting, lookup and enumeration, here over bars.
struct CommandBars : com::IDispatch {
    static const com::IID& iid();
    virtual com::ComPtr<CommandBar> Add(const com::Variant& name, const com::Variant& position,
                                        const com::Variant& menuBar, const com::Variant& temporary) = 0;
    virtual int32_t Count() = 0;
    virtual com::ComPtr<CommandBar> Item(const com::Variant& index) = 0;
    virtual com::ComPtr<com::IEnumVARIANT> NewEnum() = 0;
};

}  // namespace mso
