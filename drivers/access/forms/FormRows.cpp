#include "FormRows.h"

#include "FormFacts.h"
#include "SubObjects.h"

#include <com/VbText.h>

#include <vector>

namespace kxac90::forms {

namespace {

using K = ValueKind;
using R = PropertyRow;

// The control types of a read-for list: "100 103-111 114", "*" every type.
uint32_t typesOf(const char* list)
{
    if (list[0] == '*') return R::kEveryType;
    uint32_t mask = 0;
    for (const QString& part : QString::fromLatin1(list).split(u' ', Qt::SkipEmptyParts)) {
        const QStringList range = part.split(u'-');
        const int first = range[0].toInt();
        const int last = range.size() > 1 ? range[1].toInt() : first;
        for (int t = first; t <= last; ++t) mask |= 1u << uint32_t(t - 100);
    }
    return mask;
}

R prop(const char16_t* name, K kind, const char16_t* enumName, Special special, bool readOnly, int since)
{
    return R{name, kind, enumName, readOnly, special, since, 0};
}
R control(const char16_t* name, K kind, const char16_t* enumName, const char* types, Special special, bool readOnly,
          int since)
{
    return R{name, kind, enumName, readOnly, special, since, typesOf(types)};
}
R special(const char16_t* name, K kind, Special special, const char16_t* enumName = nullptr, int since = 8)
{
    const bool readOnly = special == Special::ControlType || special == Special::FormatConditions;
    return R{name, kind, enumName, readOnly, special, since, R::kEveryType};
}

// The rows of this build's host version.
std::vector<R> ofBuild(std::vector<R> rows)
{
    std::erase_if(rows, [](const R& r) { return r.since > kSince; });
    return rows;
}

}  // namespace

std::span<const PropertyRow> formRows()
{
    static const std::vector<R> rows = ofBuild({
        prop(u"AfterDelConfirm", K::String, nullptr, Special::None, false, 8),
        prop(u"AfterInsert", K::String, nullptr, Special::None, false, 8),
        prop(u"AfterUpdate", K::String, nullptr, Special::None, false, 8),
        prop(u"AllowAdditions", K::Boolean, nullptr, Special::None, false, 8),
        prop(u"AllowDeletions", K::Boolean, nullptr, Special::None, false, 8),
        prop(u"AllowDesignChanges", K::Boolean, nullptr, Special::None, false, 9),
        prop(u"AllowEdits", K::Boolean, nullptr, Special::None, false, 8),
        prop(u"AllowFilters", K::Boolean, nullptr, Special::None, false, 8),
        prop(u"AutoCenter", K::Boolean, nullptr, Special::None, false, 8),
        prop(u"AutoResize", K::Boolean, nullptr, Special::None, false, 8),
        prop(u"BeforeDelConfirm", K::String, nullptr, Special::None, false, 8),
        prop(u"BeforeInsert", K::String, nullptr, Special::None, false, 8),
        prop(u"BeforeUpdate", K::String, nullptr, Special::None, false, 8),
        prop(u"BorderStyle", K::Enum, u"FormBorderStyleConstants", Special::None, false, 8),
        prop(u"Caption", K::String, nullptr, Special::None, false, 8),
        prop(u"CloseButton", K::Boolean, nullptr, Special::None, false, 8),
        prop(u"ControlBox", K::Boolean, nullptr, Special::None, false, 8),
        prop(u"Cycle", K::Enum, u"CycleConstants", Special::None, false, 8),
        prop(u"DataEntry", K::Boolean, nullptr, Special::None, false, 8),
        prop(u"DatasheetBackColor", K::Colour, nullptr, Special::None, false, 8),
        prop(u"DatasheetCellsEffect", K::Enum, u"SpecialEffectConstants", Special::None, false, 8),
        prop(u"DatasheetFontHeight", K::Integer, nullptr, Special::None, false, 8),
        prop(u"DatasheetFontItalic", K::Boolean, nullptr, Special::None, false, 8),
        prop(u"DatasheetFontName", K::String, nullptr, Special::None, false, 8),
        prop(u"DatasheetFontUnderline", K::Boolean, nullptr, Special::None, false, 8),
        prop(u"DatasheetFontWeight", K::Integer, nullptr, Special::None, false, 8),
        prop(u"DatasheetForeColor", K::Colour, nullptr, Special::None, false, 8),
        prop(u"DatasheetGridlinesBehavior", K::Enum, u"GridlinesConstants", Special::None, false, 8),
        prop(u"DatasheetGridlinesColor", K::Colour, nullptr, Special::None, false, 8),
        prop(u"DefaultView", K::Enum, u"DefaultViewConstants", Special::None, false, 8),
        prop(u"DividingLines", K::Boolean, nullptr, Special::None, false, 8),
        prop(u"FastLaserPrinting", K::Boolean, nullptr, Special::None, false, 8),
        prop(u"Filter", K::String, nullptr, Special::None, false, 8),
        prop(u"FrozenColumns", K::Integer, nullptr, Special::None, true, 8),
        prop(u"GridX", K::Integer, nullptr, Special::None, false, 8),
        prop(u"GridY", K::Integer, nullptr, Special::None, false, 8),
        prop(u"HelpContextID", K::Long, nullptr, Special::None, false, 8),
        prop(u"HelpFile", K::String, nullptr, Special::None, false, 8),
        prop(u"InputParameters", K::String, nullptr, Special::NeedsProject, false, 9),
        prop(u"KeyPreview", K::Boolean, nullptr, Special::None, false, 8),
        prop(u"LayoutForPrint", K::Boolean, nullptr, Special::None, false, 8),
        prop(u"MaxRecButton", K::Boolean, nullptr, Special::NeedsProject, false, 9),
        prop(u"MaxRecords", K::Long, nullptr, Special::NeedsProject, false, 9),
        prop(u"MenuBar", K::String, nullptr, Special::None, false, 8),
        prop(u"MinMaxButtons", K::Enum, u"ButtonsConstants", Special::None, false, 8),
        prop(u"Modal", K::Boolean, nullptr, Special::None, false, 8),
        prop(u"NavigationButtons", K::Boolean, nullptr, Special::None, false, 8),
        prop(u"OnActivate", K::String, nullptr, Special::None, false, 8),
        prop(u"OnApplyFilter", K::String, nullptr, Special::None, false, 8),
        prop(u"OnClick", K::String, nullptr, Special::None, false, 8),
        prop(u"OnClose", K::String, nullptr, Special::None, false, 8),
        prop(u"OnCurrent", K::String, nullptr, Special::None, false, 8),
        prop(u"OnDblClick", K::String, nullptr, Special::None, false, 8),
        prop(u"OnDeactivate", K::String, nullptr, Special::None, false, 8),
        prop(u"OnDelete", K::String, nullptr, Special::None, false, 8),
        prop(u"OnDirty", K::String, nullptr, Special::None, false, 9),
        prop(u"OnError", K::String, nullptr, Special::None, false, 8),
        prop(u"OnFilter", K::String, nullptr, Special::None, false, 8),
        prop(u"OnGotFocus", K::String, nullptr, Special::None, false, 8),
        prop(u"OnKeyDown", K::String, nullptr, Special::None, false, 8),
        prop(u"OnKeyPress", K::String, nullptr, Special::None, false, 8),
        prop(u"OnKeyUp", K::String, nullptr, Special::None, false, 8),
        prop(u"OnLoad", K::String, nullptr, Special::None, false, 8),
        prop(u"OnLostFocus", K::String, nullptr, Special::None, false, 8),
        prop(u"OnMouseDown", K::String, nullptr, Special::None, false, 8),
        prop(u"OnMouseMove", K::String, nullptr, Special::None, false, 8),
        prop(u"OnMouseUp", K::String, nullptr, Special::None, false, 8),
        prop(u"OnOpen", K::String, nullptr, Special::None, false, 8),
        prop(u"OnResize", K::String, nullptr, Special::None, false, 8),
        prop(u"OnTimer", K::String, nullptr, Special::None, false, 8),
        prop(u"OnUnload", K::String, nullptr, Special::None, false, 8),
        prop(u"OrderBy", K::String, nullptr, Special::None, false, 8),
        prop(u"PaletteSource", K::String, nullptr, Special::None, false, 8),
        prop(u"Picture", K::String, nullptr, Special::Picture, false, 8),
        prop(u"PictureAlignment", K::Enum, u"PictureAlignmentConstants", Special::None, false, 8),
        prop(u"PictureSizeMode", K::Enum, u"PictureSizeModeConstants", Special::None, false, 8),
        prop(u"PictureTiling", K::Boolean, nullptr, Special::None, false, 8),
        prop(u"PictureType", K::Enum, u"PictureTypeConstants", Special::None, false, 8),
        prop(u"PopUp", K::Boolean, nullptr, Special::None, false, 8),
        prop(u"RecordLocks", K::Enum, u"RecordLocksConstants", Special::None, false, 8),
        prop(u"RecordSelectors", K::Boolean, nullptr, Special::None, false, 8),
        prop(u"RecordsetType", K::Enum, u"RecordSetTypeConstants", Special::None, false, 8),
        prop(u"RecordSource", K::String, nullptr, Special::None, false, 8),
        prop(u"ResyncCommand", K::String, nullptr, Special::NeedsProject, false, 9),
        prop(u"RowHeight", K::Integer, nullptr, Special::None, false, 8),
        prop(u"ScrollBars", K::Enum, u"ScrollBarsConstants", Special::None, false, 8),
        prop(u"ServerFilter", K::String, nullptr, Special::NeedsProject, false, 9),
        prop(u"ServerFilterByForm", K::Boolean, nullptr, Special::NeedsProject, false, 9),
        prop(u"ShortcutMenu", K::Boolean, nullptr, Special::None, false, 8),
        prop(u"ShortcutMenuBar", K::String, nullptr, Special::None, false, 8),
        prop(u"SubDatasheetExpanded", K::Boolean, nullptr, Special::None, false, 9),
        prop(u"SubDatasheetHeight", K::Integer, nullptr, Special::None, false, 9),
        prop(u"Tag", K::String, nullptr, Special::None, false, 8),
        prop(u"TimerInterval", K::Long, nullptr, Special::None, false, 8),
        prop(u"Toolbar", K::String, nullptr, Special::None, false, 8),
        prop(u"UniqueTable", K::String, nullptr, Special::NeedsProject, false, 9),
        prop(u"ViewsAllowed", K::Enum, u"ViewsAllowedConstants", Special::None, false, 8),
        prop(u"WhatsThisButton", K::Boolean, nullptr, Special::None, false, 8),
        prop(u"Width", K::Integer, nullptr, Special::None, false, 8),
    });
    return rows;
}

std::span<const PropertyRow> reportRows()
{
    static const std::vector<R> rows = ofBuild({
        prop(u"Caption", K::String, nullptr, Special::None, false, 8),
        prop(u"DateGrouping", K::Enum, u"DateGroupingConstants", Special::None, false, 8),
        prop(u"FastLaserPrinting", K::Boolean, nullptr, Special::None, false, 8),
        prop(u"Filter", K::String, nullptr, Special::None, false, 8),
        prop(u"GridX", K::Integer, nullptr, Special::None, false, 8),
        prop(u"GridY", K::Integer, nullptr, Special::None, false, 8),
        prop(u"GrpKeepTogether", K::Enum, u"GrpKeepTogetherConstants", Special::None, false, 8),
        prop(u"HelpContextID", K::Long, nullptr, Special::None, false, 8),
        prop(u"HelpFile", K::String, nullptr, Special::None, false, 8),
        prop(u"InputParameters", K::String, nullptr, Special::NeedsProject, false, 9),
        prop(u"LayoutForPrint", K::Boolean, nullptr, Special::None, false, 8),
        prop(u"MenuBar", K::String, nullptr, Special::None, false, 8),
        prop(u"OnActivate", K::String, nullptr, Special::None, false, 8),
        prop(u"OnClose", K::String, nullptr, Special::None, false, 8),
        prop(u"OnDeactivate", K::String, nullptr, Special::None, false, 8),
        prop(u"OnError", K::String, nullptr, Special::None, false, 8),
        prop(u"OnNoData", K::String, nullptr, Special::None, false, 8),
        prop(u"OnOpen", K::String, nullptr, Special::None, false, 8),
        prop(u"OnPage", K::String, nullptr, Special::None, false, 8),
        prop(u"OrderBy", K::String, nullptr, Special::None, false, 8),
        prop(u"PageFooter", K::Enum, u"PageFooterConstants", Special::None, false, 8),
        prop(u"PageHeader", K::Enum, u"PageHeaderConstants", Special::None, false, 8),
        prop(u"PaletteSource", K::String, nullptr, Special::None, false, 8),
        prop(u"Picture", K::String, nullptr, Special::Picture, false, 8),
        prop(u"PictureAlignment", K::Enum, u"PictureAlignmentConstants", Special::None, false, 8),
        prop(u"PicturePages", K::Enum, u"PicturePagesConstants", Special::None, false, 8),
        prop(u"PictureSizeMode", K::Enum, u"PictureSizeModeConstants", Special::None, false, 8),
        prop(u"PictureTiling", K::Boolean, nullptr, Special::None, false, 8),
        prop(u"PictureType", K::Enum, u"PictureTypeConstants", Special::None, false, 8),
        prop(u"RecordLocks", K::Enum, u"RecordLocksConstants", Special::None, false, 8),
        prop(u"RecordSource", K::String, nullptr, Special::None, false, 8),
        prop(u"ServerFilter", K::String, nullptr, Special::NeedsProject, false, 9),
        prop(u"ShortcutMenuBar", K::String, nullptr, Special::None, false, 8),
        prop(u"Tag", K::String, nullptr, Special::None, false, 8),
        prop(u"Toolbar", K::String, nullptr, Special::None, false, 8),
        prop(u"Width", K::Integer, nullptr, Special::None, false, 8),
    });
    return rows;
}

std::span<const PropertyRow> sectionRows()
{
    static const std::vector<R> rows = ofBuild({
        prop(u"Name", K::String, nullptr, Special::Name, false, 8),
        prop(u"BackColor", K::Colour, nullptr, Special::None, false, 8),
        prop(u"CanGrow", K::Boolean, nullptr, Special::None, false, 8),
        prop(u"CanShrink", K::Boolean, nullptr, Special::None, false, 8),
        prop(u"DisplayWhen", K::Enum, u"DisplayConstants", Special::None, false, 8),
        prop(u"ForceNewPage", K::Enum, u"ForceNewPageConstants", Special::None, false, 8),
        prop(u"Height", K::Integer, nullptr, Special::None, false, 8),
        prop(u"KeepTogether", K::Boolean, nullptr, Special::None, false, 8),
        prop(u"NewRowOrCol", K::Enum, u"NewRowOrColConstants", Special::None, false, 8),
        prop(u"OnClick", K::String, nullptr, Special::None, false, 8),
        prop(u"OnDblClick", K::String, nullptr, Special::None, false, 8),
        prop(u"OnFormat", K::String, nullptr, Special::None, false, 8),
        prop(u"OnMouseDown", K::String, nullptr, Special::None, false, 8),
        prop(u"OnMouseMove", K::String, nullptr, Special::None, false, 8),
        prop(u"OnMouseUp", K::String, nullptr, Special::None, false, 8),
        prop(u"OnPrint", K::String, nullptr, Special::None, false, 8),
        prop(u"OnRetreat", K::String, nullptr, Special::None, false, 8),
        prop(u"RepeatSection", K::Boolean, nullptr, Special::None, false, 8),
        prop(u"SpecialEffect", K::Enum, u"SpecialEffectConstants", Special::None, false, 8),
        prop(u"Tag", K::String, nullptr, Special::None, false, 8),
        prop(u"Visible", K::Boolean, nullptr, Special::None, false, 8),
    });
    return rows;
}

std::span<const PropertyRow> groupLevelRows()
{
    static const std::vector<R> rows = ofBuild({
        prop(u"Name", K::String, nullptr, Special::GroupLevelName, true, 8),
        prop(u"ControlSource", K::String, nullptr, Special::None, false, 8),
        prop(u"GroupFooter", K::Boolean, nullptr, Special::None, true, 8),
        prop(u"GroupHeader", K::Boolean, nullptr, Special::None, true, 8),
        prop(u"GroupInterval", K::Long, nullptr, Special::None, false, 8),
        prop(u"GroupOn", K::Enum, u"GroupOnConstants", Special::None, false, 8),
        prop(u"KeepTogether", K::Enum, u"KeepTogetherConstants", Special::None, false, 8),
        prop(u"SortOrder", K::Enum, u"SortOrderConstants", Special::SortOrder, false, 8),
    });
    return rows;
}

std::span<const PropertyRow> controlRows()
{
    static const std::vector<R> rows = ofBuild({
        special(u"Name", K::String, Special::Name),
        control(u"AfterUpdate", K::String, nullptr, "105-111 122", Special::None, false, 8),
        control(u"AllowAutoCorrect", K::Boolean, nullptr, "109 111", Special::None, false, 8),
        control(u"AutoActivate", K::Integer, nullptr, "108 114", Special::None, false, 8),
        control(u"AutoExpand", K::Boolean, nullptr, "111", Special::None, false, 8),
        control(u"AutoRepeat", K::Boolean, nullptr, "104", Special::None, false, 8),
        control(u"AutoTab", K::Boolean, nullptr, "109", Special::None, false, 8),
        control(u"BackColor", K::Colour, nullptr, "100 101 103 107-111 114", Special::None, false, 8),
        control(u"BackStyle", K::Enum, u"BackStyleConstants", "100 101 103 107-109 111 114 123", Special::BackStyle, false, 8),
        control(u"BeforeUpdate", K::String, nullptr, "105-111 122", Special::None, false, 8),
        control(u"BorderColor", K::Colour, nullptr, "100-103 105-112 114 119", Special::None, false, 8),
        control(u"BorderStyle", K::Enum, u"ControlBorderStyleConstants", "100-103 105-112 114 119", Special::None, false, 8),
        control(u"BorderWidth", K::Byte, nullptr, "100-103 105-112 114 119", Special::None, false, 8),
        control(u"BottomMargin", K::Integer, nullptr, "100 109", Special::None, false, 9),
        control(u"BoundColumn", K::Long, nullptr, "110 111", Special::None, false, 8),
        control(u"Cancel", K::Boolean, nullptr, "104 119", Special::Cancel, false, 8),
        control(u"CanGrow", K::Boolean, nullptr, "109 112", Special::None, false, 8),
        control(u"CanShrink", K::Boolean, nullptr, "109 112", Special::None, false, 8),
        control(u"Caption", K::String, nullptr, "100 104 122 124", Special::None, false, 8),
        control(u"Class", K::String, nullptr, "108 114 119", Special::None, false, 8),
        control(u"ColumnCount", K::Integer, nullptr, "110 111 114", Special::None, false, 8),
        control(u"ColumnHeads", K::Boolean, nullptr, "110 111 114", Special::None, false, 8),
        control(u"ColumnHidden", K::Boolean, nullptr, "105-111 122", Special::None, false, 8),
        control(u"ColumnOrder", K::Integer, nullptr, "105-111 122", Special::None, false, 8),
        control(u"ColumnWidth", K::Integer, nullptr, "105-111 122", Special::None, false, 8),
        control(u"ColumnWidths", K::String, nullptr, "110 111", Special::None, false, 8),
        control(u"ControlSource", K::String, nullptr, "105-111 119 122", Special::None, false, 8),
        control(u"ControlTipText", K::String, nullptr, "100 103-111 114 119 122 124", Special::None, false, 8),
        special(u"ControlType", K::Enum, Special::ControlType, u"ControlTypeConstants"),
        control(u"DecimalPlaces", K::Byte, nullptr, "109 111", Special::None, false, 8),
        control(u"Default", K::Boolean, nullptr, "104 119", Special::Default, false, 8),
        control(u"DefaultValue", K::String, nullptr, "105-107 109-111 122", Special::None, false, 8),
        control(u"DisplayType", K::Enum, u"OLEDisplayType", "108 114", Special::None, false, 8),
        control(u"DisplayWhen", K::Enum, u"DisplayConstants", "100-112 114 119 122 123", Special::None, false, 8),
        control(u"Enabled", K::Boolean, nullptr, "104-112 114 119 122-124", Special::None, false, 8),
        control(u"EnterKeyBehavior", K::Boolean, nullptr, "109", Special::None, false, 8),
        control(u"FilterLookup", K::Enum, u"LookupConstants", "109", Special::None, false, 8),
        control(u"FontItalic", K::Boolean, nullptr, "100 104 109-111 122 123", Special::None, false, 8),
        control(u"FontName", K::String, nullptr, "100 104 109-111 122 123", Special::None, false, 8),
        control(u"FontSize", K::Integer, nullptr, "100 104 109-111 122 123", Special::None, false, 8),
        control(u"FontUnderline", K::Boolean, nullptr, "100 104 109-111 122 123", Special::None, false, 8),
        control(u"FontWeight", K::Integer, nullptr, "100 104 109-111 122 123", Special::None, false, 8),
        control(u"ForeColor", K::Colour, nullptr, "100 104 109-111 122", Special::None, false, 8),
        control(u"Format", K::String, nullptr, "109 111", Special::None, false, 8),
        special(u"FormatConditions", K::Object, Special::FormatConditions, nullptr, 9),
        control(u"Height", K::Integer, nullptr, "100-112 114 119 122-124", Special::None, false, 8),
        control(u"HelpContextID", K::Long, nullptr, "100 103-111 114 119 122-124", Special::None, false, 8),
        control(u"HideDuplicates", K::Boolean, nullptr, "105-107 109-111 122", Special::None, false, 8),
        control(u"HyperlinkAddress", K::String, nullptr, "100 103 104", Special::None, false, 8),
        control(u"HyperlinkSubAddress", K::String, nullptr, "100 103 104", Special::None, false, 8),
        control(u"ImageHeight", K::Long, nullptr, "103", Special::None, false, 8),
        control(u"ImageWidth", K::Long, nullptr, "103", Special::None, false, 8),
        control(u"InputMask", K::String, nullptr, "109 111", Special::None, false, 8),
        control(u"IsHyperlink", K::Boolean, nullptr, "109 111", Special::None, false, 9),
        control(u"Left", K::Integer, nullptr, "100-112 114 118 119 122-124", Special::None, false, 8),
        control(u"LeftMargin", K::Integer, nullptr, "100 109", Special::None, false, 9),
        control(u"LimitToList", K::Boolean, nullptr, "111", Special::None, false, 8),
        control(u"LineSlant", K::Boolean, nullptr, "102", Special::None, false, 8),
        control(u"LineSpacing", K::Integer, nullptr, "100 109", Special::None, false, 9),
        control(u"LinkChildFields", K::String, nullptr, "112 114", Special::None, false, 8),
        control(u"LinkMasterFields", K::String, nullptr, "112 114", Special::None, false, 8),
        control(u"ListRows", K::Integer, nullptr, "111", Special::None, false, 8),
        control(u"ListWidth", K::Long, nullptr, "111", Special::None, false, 8),
        control(u"Locked", K::Boolean, nullptr, "105-112 114 119 122", Special::None, false, 8),
        control(u"MultiRow", K::Boolean, nullptr, "123", Special::None, false, 8),
        control(u"MultiSelect", K::Enum, u"MultiSelectConstants", "110", Special::None, false, 8),
        control(u"Object", K::Object, nullptr, "119", Special::Object, true, 8),
        control(u"OLEClass", K::String, nullptr, "114 119", Special::None, true, 8),
        control(u"OLEType", K::Enum, u"OLETypeConstants", "108 114", Special::None, true, 8),
        control(u"OLETypeAllowed", K::Enum, u"OLETypeConstants", "108 114", Special::None, false, 8),
        control(u"OnChange", K::String, nullptr, "109 111 123", Special::None, false, 8),
        control(u"OnClick", K::String, nullptr, "100 101 103-111 114 122-124", Special::None, false, 8),
        control(u"OnDblClick", K::String, nullptr, "100 101 103-111 114 122-124", Special::None, false, 8),
        control(u"OnEnter", K::String, nullptr, "104-112 114 119 122", Special::None, false, 8),
        control(u"OnExit", K::String, nullptr, "104-112 114 119 122", Special::None, false, 8),
        control(u"OnGotFocus", K::String, nullptr, "104-106 108-111 114 119 122", Special::None, false, 8),
        control(u"OnKeyDown", K::String, nullptr, "104-106 108-111 122 123", Special::None, false, 8),
        control(u"OnKeyPress", K::String, nullptr, "104-106 108-111 122 123", Special::None, false, 8),
        control(u"OnKeyUp", K::String, nullptr, "104-106 108-111 122 123", Special::None, false, 8),
        control(u"OnLostFocus", K::String, nullptr, "104-106 108-111 114 119 122", Special::None, false, 8),
        control(u"OnMouseDown", K::String, nullptr, "100 101 103-111 114 122-124", Special::None, false, 8),
        control(u"OnMouseMove", K::String, nullptr, "100 101 103-111 114 122-124", Special::None, false, 8),
        control(u"OnMouseUp", K::String, nullptr, "100 101 103-111 114 122-124", Special::None, false, 8),
        control(u"OnNotInList", K::String, nullptr, "111", Special::None, false, 8),
        control(u"OnUpdated", K::String, nullptr, "108 114 119", Special::None, false, 8),
        control(u"OptionValue", K::Long, nullptr, "105 106 122", Special::None, false, 8),
        control(u"PageIndex", K::Integer, nullptr, "124", Special::None, false, 8),
        control(u"Picture", K::String, nullptr, "103 104 122 124", Special::Picture, false, 8),
        control(u"PictureAlignment", K::Enum, u"PictureAlignmentConstants", "103", Special::None, false, 8),
        control(u"PictureTiling", K::Boolean, nullptr, "103", Special::None, false, 8),
        control(u"PictureType", K::Enum, u"PictureTypeConstants", "103 104 122 124", Special::None, false, 8),
        control(u"RightMargin", K::Integer, nullptr, "100 109", Special::None, false, 9),
        control(u"RowSource", K::String, nullptr, "110 111 114", Special::None, false, 8),
        control(u"RowSourceType", K::String, nullptr, "110 111 114", Special::None, false, 8),
        control(u"RunningSum", K::Enum, u"RunningSumConstants", "109", Special::None, false, 8),
        control(u"Scaling", K::Enum, u"ScaleModeConstants", "108 114", Special::None, false, 8),
        control(u"ScrollBars", K::Enum, u"ScrollBarsConstants", "109", Special::None, false, 8),
        control(u"ShortcutMenuBar", K::String, nullptr, "100 103-111 114 122-124", Special::None, false, 8),
        control(u"SizeMode", K::Enum, u"PictureSizeModeConstants", "103 108 114", Special::None, false, 8),
        control(u"SourceDoc", K::String, nullptr, "108 114", Special::None, false, 8),
        control(u"SourceItem", K::String, nullptr, "108 114", Special::None, false, 8),
        control(u"SourceObject", K::String, nullptr, "112", Special::None, false, 8),
        control(u"SpecialEffect", K::Enum, u"SpecialEffectConstants", "100-103 105-112 114 119", Special::None, false, 8),
        control(u"StatusBarText", K::String, nullptr, "104-112 114 122-124", Special::None, false, 8),
        control(u"Style", K::Enum, u"StyleConstants", "123", Special::None, false, 8),
        control(u"TabFixedHeight", K::Integer, nullptr, "123", Special::None, false, 8),
        control(u"TabFixedWidth", K::Integer, nullptr, "123", Special::None, false, 8),
        control(u"TabIndex", K::Integer, nullptr, "104-112 114 119 122 123", Special::None, false, 8),
        control(u"TabStop", K::Boolean, nullptr, "104-112 114 119 122 123", Special::None, false, 8),
        control(u"Tag", K::String, nullptr, "*", Special::None, false, 8),
        control(u"TextAlign", K::Enum, u"TextAlignConstants", "100 109 111", Special::None, false, 8),
        control(u"Top", K::Integer, nullptr, "100-112 114 118 119 122-124", Special::None, false, 8),
        control(u"TopMargin", K::Integer, nullptr, "100 109", Special::None, false, 9),
        control(u"Transparent", K::Boolean, nullptr, "104", Special::None, false, 8),
        control(u"TripleState", K::Boolean, nullptr, "105 106 122", Special::None, false, 8),
        control(u"UpdateOptions", K::Integer, nullptr, "108 114", Special::None, false, 8),
        control(u"ValidationRule", K::String, nullptr, "105-107 109-111 122", Special::None, false, 8),
        control(u"ValidationText", K::String, nullptr, "105-107 109-111 122", Special::None, false, 8),
        control(u"Verb", K::Long, nullptr, "108 114 119", Special::None, false, 8),
        control(u"Vertical", K::Boolean, nullptr, "100 109", Special::None, false, 9),
        control(u"Visible", K::Boolean, nullptr, "100-112 114 119 122-124", Special::None, false, 8),
        control(u"Width", K::Integer, nullptr, "100-112 114 119 122-124", Special::None, false, 8),
    });
    return rows;
}

std::span<const PropertyRow> formatConditionRows()
{
    // The host's condition types (its Type) have no enumeration of the
    // driver's: ConditionType is a Long.
    static const std::vector<R> rows = ofBuild({
        prop(u"BackColor", K::Colour, nullptr, Special::None, false, 9),
        prop(u"Enabled", K::Boolean, nullptr, Special::None, false, 9),
        prop(u"Expression1", K::String, nullptr, Special::Modify, false, 9),
        prop(u"Expression2", K::String, nullptr, Special::Modify, false, 9),
        prop(u"FontBold", K::Boolean, nullptr, Special::None, false, 9),
        prop(u"FontItalic", K::Boolean, nullptr, Special::None, false, 9),
        prop(u"FontUnderline", K::Boolean, nullptr, Special::None, false, 9),
        prop(u"ForeColor", K::Colour, nullptr, Special::None, false, 9),
        prop(u"Operator", K::Boolean, nullptr, Special::Operator, false, 9),
        prop(u"ConditionType", K::Long, nullptr, Special::ConditionType, false, 9),
    });
    return rows;
}

com::TypeSpec typeSpec(const PropertyRow& row)
{
    switch (row.kind) {
    case K::String: return com::VT_BSTR;
    case K::Boolean: return com::VT_BOOL;
    case K::Byte: return com::VT_UI1;
    case K::Integer: return com::VT_I2;
    case K::Long: return com::VT_I4;
    case K::Colour: return com::TypeSpec::named(QStringLiteral("OLE_COLOR"), com::VT_I4);
    case K::Enum: return com::TypeSpec::named(QString::fromUtf16(row.enumName), com::VT_I4);
    case K::Object:
        if (row.special == Special::FormatConditions)
            return com::TypeSpec::ptr(com::TypeSpec::byGuid(_FormatConditions::iid(), com::VT_DISPATCH));
        return com::VT_DISPATCH;
    }
    return com::VT_VARIANT;
}

com::Variant convertRead(ValueKind kind, const com::Variant& value)
{
    const com::Variant v = value.deref();
    switch (kind) {
    case K::String: return com::Variant(com::vb::CStr(v));
    case K::Boolean: return com::Variant(com::vb::CBool(v));
    case K::Byte: return com::Variant(static_cast<unsigned char>(com::vb::CByte(v)));
    case K::Integer: return com::Variant::i2(com::vb::CInt(v));
    case K::Long:
    case K::Colour:
    case K::Enum: return com::Variant::i4(com::vb::CLng(v));
    case K::Object: return v;
    }
    return v;
}

com::Variant convertLet(ValueKind kind, const com::Variant& value) { return convertRead(kind, value); }

}  // namespace kxac90::forms
