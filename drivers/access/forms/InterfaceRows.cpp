#include "InterfaceRows.h"

#include "DesignWrappers.h"

#include <QSet>

using namespace Qt::StringLiterals;

namespace kxac90::forms {

namespace {

enum DataType { kText = 0, kFontName = 1, kFileName = 3 };

QString row(const QString& cls, const QString& property, bool kept, bool updatable, int dataType)
{
    return QStringList{cls, property, kept ? u"1"_s : u"0"_s, updatable ? u"1"_s : u"0"_s, u"0"_s,
                       QString::number(dataType), QString()}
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
