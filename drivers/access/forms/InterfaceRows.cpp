#include "InterfaceRows.h"

#include "DesignWrappers.h"

#include <QSet>

using namespace Qt::StringLiterals;

namespace kxac90::forms {

namespace {

enum DataType { kText = 0, kFontName = 1, kFileName = 3 };

// The section and control properties that some of a form's or a report's
// lack: events, focus and data entry are a form's controls', running sums and
// hidden duplicates a report's; formatting and printing are a report's
// sections', clicks a form's; a page's header and footer do not grow, keep
// together, break or retreat, and only a group header repeats; a check box,
// option button or toggle button has an OptionValue only in an option group
// and a ControlSource and a TabStop only outside one. Access refuses
// them where they are missing with 2455, which a search passes over as it
// passes over a control type without one.
constexpr int kErrNoSuchProperty = 2455;

bool someLack(const QString& cls, const QString& property)
{
    static const QSet<QString> sections{
        u"CanGrow"_s, u"CanShrink"_s, u"DisplayWhen"_s, u"ForceNewPage"_s, u"KeepTogether"_s, u"NewRowOrCol"_s,
        u"OnClick"_s, u"OnDblClick"_s, u"OnFormat"_s, u"OnMouseDown"_s, u"OnMouseMove"_s, u"OnMouseUp"_s,
        u"OnPrint"_s, u"OnRetreat"_s, u"RepeatSection"_s};
    static const QSet<QString> controls{
        u"AfterUpdate"_s, u"AllowAutoCorrect"_s, u"AutoActivate"_s, u"AutoExpand"_s, u"AutoRepeat"_s, u"AutoTab"_s,
        u"BeforeUpdate"_s, u"Cancel"_s, u"ColumnHidden"_s, u"ColumnOrder"_s, u"ColumnWidth"_s, u"ControlSource"_s,
        u"ControlTipText"_s,
        u"Default"_s, u"DefaultValue"_s, u"DisplayWhen"_s, u"Enabled"_s, u"EnterKeyBehavior"_s, u"FilterLookup"_s,
        u"HelpContextID"_s, u"HideDuplicates"_s, u"LimitToList"_s, u"ListRows"_s, u"ListWidth"_s, u"Locked"_s,
        u"MultiSelect"_s, u"OnChange"_s, u"OnClick"_s, u"OnDblClick"_s, u"OnEnter"_s, u"OnExit"_s, u"OnGotFocus"_s,
        u"OnKeyDown"_s, u"OnKeyPress"_s, u"OnKeyUp"_s, u"OnLostFocus"_s, u"OnMouseDown"_s, u"OnMouseMove"_s,
        u"OnMouseUp"_s, u"OnNotInList"_s, u"OnUpdated"_s, u"OptionValue"_s, u"RunningSum"_s, u"ScrollBars"_s, u"ShortcutMenuBar"_s,
        u"StatusBarText"_s, u"TabIndex"_s, u"TabStop"_s, u"ValidationRule"_s, u"ValidationText"_s};
    return (cls == u"Section"_s && sections.contains(property)) || (cls == u"Control"_s && controls.contains(property));
}

QString row(const QString& cls, const QString& property, bool kept, bool updatable, int dataType)
{
    return QStringList{cls,
                       property,
                       kept ? u"1"_s : u"0"_s,
                       updatable ? u"1"_s : u"0"_s,
                       u"0"_s,
                       QString::number(dataType),
                       someLack(cls, property) ? QString::number(kErrNoSuchProperty) : QString()}
        .join(u'\t');
}

void addClass(QStringList& out, const QString& cls, const com::InterfaceDescription& table)
{
    QStringList names;
    QSet<QString> puts;
    for (const auto& m : table.members()) {
        if (m.kind == com::INVOKE_PROPERTYGET && !names.contains(m.name)) names << m.name;
        if (m.kind == com::INVOKE_PROPERTYPUT) puts.insert(m.name);
    }
    for (const QString& name : names) {
        const bool object = cls == u"Control"_s && name == u"Object"_s;
        int dataType = kText;
        if (name == u"FontName"_s || name == u"DatasheetFontName"_s) dataType = kFontName;
        if (name == u"Picture"_s || name == u"HelpFile"_s) dataType = kFileName;
        out << row(cls, name, !object, !object && puts.contains(name), dataType);
    }
}

}  // namespace

QStringList formInterfaceRows()
{
    QStringList out;
    addClass(out, u"Form"_s, Form::dispatchTable());
    addClass(out, u"Report"_s, Report::dispatchTable());
    if constexpr (kHasPages) addClass(out, u"DataAccessPage"_s, DataAccessPage::dispatchTable());
    addClass(out, u"Section"_s, Section::dispatchTable());
    addClass(out, u"GroupLevel"_s, GroupLevel::dispatchTable());
    addClass(out, u"Control"_s, Control::dispatchTable());
    if constexpr (kHasPages) addClass(out, u"FormatCondition"_s, FormatCondition::dispatchTable());
    // The collections: walked by their count, nothing in them written.
    addClass(out, u"Sections"_s, Sections::dispatchTable());
    addClass(out, u"GroupLevels"_s, GroupLevels::dispatchTable());
    addClass(out, u"Controls"_s, Controls::dispatchTable());
    if constexpr (kHasPages) addClass(out, u"FormatConditions"_s, FormatConditions::dispatchTable());
    return out;
}

}  // namespace kxac90::forms
