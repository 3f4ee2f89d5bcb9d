/*
 * Builds the two Office type libraries in memory through one routine and hands out one shared
 * object for each. The routine first turns a local table of names and numbers into enumerations,
 * then adds the dual interfaces from the dispatch tables of the control, bar and list classes.
 * Both libraries go through the same steps and differ in minor version and description text alone,
 * so a member added to one of those tables appears in both.
 */
#include "MsoLibrary.h"

#include "Bar.h"
#include "BarList.h"
#include "ButtonControl.h"
#include "ComboControl.h"
#include "ControlList.h"
#include "PopupControl.h"
#include "com/TypeLibBuilder.h"

using namespace com;

namespace mso {

namespace {

const char* const kLibraryId = "{2DF8D04C-5BFA-101B-BDE5-00AA0044DE52}";

// The major version is fixed at 2 here, so minor is what tells the two libraries apart: 1 gives
// 2.1 and 0 gives 2.0.
ComPtr<ITypeLib> build(uint16_t minor, const QString& doc)
{
    TypeLibBuilder b(QStringLiteral("Office"), GUID::fromString(QString::fromLatin1(kLibraryId)), 2, minor);
    b.doc(doc);
    struct Constant {
        const char* name;
        int32_t value;
    };
    struct Enumeration {
        const char* name;
        std::vector<Constant> constants;
    };
    // The values are written out because many do not simply count up. The protections are bit
    // flags that can be added, as in 1 + 2 + 4 = 7; msoButtonDown is -1; the button styles jump
    // from 3 to 7.
    const Enumeration enums[] = {
        {"MsoBarType", {{"msoBarTypeNormal", 0}, {"msoBarTypeMenuBar", 1}, {"msoBarTypePopup", 2}}},
        {"MsoBarPosition",
         {{"msoBarLeft", 0}, {"msoBarTop", 1}, {"msoBarRight", 2}, {"msoBarBottom", 3}, {"msoBarFloating", 4},
          {"msoBarPopup", 5}, {"msoBarMenuBar", 6}}},
        {"MsoBarProtection",
         {{"msoBarNoProtection", 0}, {"msoBarNoCustomize", 1}, {"msoBarNoResize", 2}, {"msoBarNoMove", 4},
          {"msoBarNoChangeVisible", 8}, {"msoBarNoChangeDock", 16}, {"msoBarNoVerticalDock", 32},
          {"msoBarNoHorizontalDock", 64}}},
        {"MsoControlType",
         {{"msoControlCustom", 0}, {"msoControlButton", 1}, {"msoControlEdit", 2}, {"msoControlDropdown", 3},
          {"msoControlComboBox", 4}, {"msoControlButtonDropdown", 5}, {"msoControlSplitDropdown", 6},
          {"msoControlOCXDropdown", 7}, {"msoControlGenericDropdown", 8}, {"msoControlGraphicDropdown", 9},
          {"msoControlPopup", 10}, {"msoControlGraphicPopup", 11}, {"msoControlButtonPopup", 12},
          {"msoControlSplitButtonPopup", 13}, {"msoControlSplitButtonMRUPopup", 14}, {"msoControlLabel", 15},
          {"msoControlExpandingGrid", 16}, {"msoControlSplitExpandingGrid", 17}, {"msoControlGrid", 18},
          {"msoControlGauge", 19}, {"msoControlGraphicCombo", 20}, {"msoControlPane", 21}}},
        {"MsoButtonState", {{"msoButtonUp", 0}, {"msoButtonDown", -1}, {"msoButtonMixed", 2}}},
        {"MsoButtonStyle",
         {{"msoButtonAutomatic", 0}, {"msoButtonIcon", 1}, {"msoButtonCaption", 2}, {"msoButtonIconAndCaption", 3},
          {"msoButtonIconAndWrapCaption", 7}, {"msoButtonIconAndCaptionBelow", 11}, {"msoButtonWrapCaption", 14},
          {"msoButtonIconAndWrapCaptionBelow", 15}}},
        {"MsoComboStyle", {{"msoComboNormal", 0}, {"msoComboLabel", 1}}},
        {"MsoOLEMenuGroup",
         {{"msoOLEMenuGroupNone", -1}, {"msoOLEMenuGroupFile", 0}, {"msoOLEMenuGroupEdit", 1},
          {"msoOLEMenuGroupContainer", 2}, {"msoOLEMenuGroupObject", 3}, {"msoOLEMenuGroupWindow", 4},
          {"msoOLEMenuGroupHelp", 5}}},
        {"MsoControlOLEUsage",
         {{"msoControlOLEUsageNeither", 0}, {"msoControlOLEUsageServer", 1}, {"msoControlOLEUsageClient", 2},
          {"msoControlOLEUsageBoth", 3}}},
    };
    for (const Enumeration& e : enums) {
        TypeBuilder& t = b.addEnum(QString::fromLatin1(e.name));
        for (const Constant& c : e.constants) t.constant(QString::fromLatin1(c.name), Variant::i4(c.value));
    }
    // A class that is to be found by its interface id in the libraries needs its table added here.
    b.addDual(controlTable());
    b.addDual(ButtonControl::dispatchTable());
    b.addDual(ComboControl::dispatchTable());
    b.addDual(PopupControl::dispatchTable());
    b.addDual(ControlList::dispatchTable());
    b.addDual(Bar::dispatchTable());
    b.addDual(BarList::dispatchTable());
    return b.build();
}

}  // namespace

ComPtr<ITypeLib> office9Library()
{
    // If build throws, the static stays unset and the next call builds again.
    static const ComPtr<ITypeLib> lib = build(1, QStringLiteral("Microsoft Office 9.0 Object Library"));
    return lib;
}

ComPtr<ITypeLib> office8Library()
{
    static const ComPtr<ITypeLib> lib = build(0, QStringLiteral("Microsoft Office 8.0 Object Library"));
    return lib;
}

}  // namespace mso
