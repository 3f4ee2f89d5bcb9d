#pragma once
// The rows a report data provider gives the report engine for one section,
// read the way the engine reads them: BeforeSection, GetRowCount, then
// GetRowData for every row into one row buffer of 65 strings that is never
// cleared between rows, and AfterSection. Each row comes back as the texts
// of its first `columns` cells.
//
//     auto rows = kxtest::sectionRows(*provider, 0, 2);
//     EXPECT_EQ(rows[0], (QStringList{u"Name"_s, u"Demo"_s}));
//
// Header-only: works over any object with the four members of the engine's
// data interface (IReportData), and any report with its members. For test programs that link the automation
// runtime. What the provider raises reaches the caller.

#include <com/Variant.h>

#include <QStringList>

#include <vector>

namespace kxtest {

// A fresh row buffer as the engine makes one: elements 0 to 64, empty.
inline com::Variant reportRowBuffer()
{
    auto array = com::SafeArray::vector(com::VT_BSTR, 0, 65);
    for (uint32_t i = 0; i < array->count(); ++i) array->element(i) = com::Variant(QString());
    return com::Variant::array(array);
}

inline QStringList reportRowCells(const com::Variant& buffer, int columns)
{
    QStringList cells;
    const auto array = buffer.arrayVal();
    for (int c = 0; c < columns; ++c) cells << array->at({c}).bstrVal();
    return cells;
}

template <class Data>
std::vector<QStringList> sectionRows(Data& data, int32_t section, int columns, bool selectedOnly = false)
{
    data.BeforeSection(section, selectedOnly);
    int32_t count = 0;
    data.GetRowCount(section, count);
    com::Variant buffer = reportRowBuffer();
    std::vector<QStringList> rows;
    for (int32_t r = 0; r < count; ++r) {
        data.GetRowData(section, r, buffer);
        rows.push_back(reportRowCells(buffer, columns));
    }
    data.AfterSection(section);
    return rows;
}

// The rows of a "Property"/"Value" section as (name, value) pairs, the
// value looked up by its name (the first pair of that name).
inline QString valueOf(const std::vector<QStringList>& rows, const QString& name)
{
    for (const QStringList& row : rows)
        if (row.value(0) == name) return row.value(1);
    return QStringLiteral("<missing %1>").arg(name);
}

inline QStringList namesOf(const std::vector<QStringList>& rows)
{
    QStringList names;
    for (const QStringList& row : rows) names << row.value(0);
    return names;
}

// The data source of a report (its library-internal DataSource).
template <class Report>
auto dataOf(Report& report)
{
    return report.DataSource();
}

// A report's sections as one line each: "name|heading", then for every
// column "|name(heading)", followed by "!" when it does not wrap and by
// "<delimiters>" when its word delimiters are not the default (a space).
template <class Report>
QStringList reportLayout(Report& report)
{
    QStringList lines;
    auto sections = report.Sections();
    for (int32_t s = 0; s < sections->Count(); ++s) {
        auto section = sections->Item(com::Variant::i4(s));
        QString line = section->Name() + u'|' + section->Heading();
        auto columns = section->Columns();
        for (int32_t c = 0; c < columns->Count(); ++c) {
            auto column = columns->Item(c);
            line += u'|' + column->Name() + u'(' + column->Heading() + u')';
            if (column->NoWrap()) line += u'!';
            if (column->WordDelimiters() != QStringLiteral(" ")) line += u'<' + column->WordDelimiters() + u'>';
        }
        lines << line;
    }
    return lines;
}

}  // namespace kxtest
