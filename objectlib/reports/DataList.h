#pragma once
// DataList: the list of (name, value) text pairs behind every two-column
// "Property"/"Value" section of a report, with the helpers the report data
// providers share (their base class, the column step, the value patterns). A report data provider fills one
// while the engine prepares the section and copies a pair into the engine's
// row buffer for each row asked for. Pairs keep the order they were added
// in; there is no removal and no look-up by name (a name may repeat).
//
// Failure: GetItem raises the subscript-out-of-range run-time error (9) for
// an index outside 0 .. Count() - 1 or a row buffer without the elements 0
// and 1; nothing else raises. Concurrency: user-interface thread only.
// Lifetime: owned by the provider that made it, released as a whole.

#include "ReportData.h"

#include <Kxlib.h>

#include <com/Types.h>
#include <com/Variant.h>

#include <QString>

#include <vector>

namespace kxlib {

class KXLIB_API DataList {
public:
    // Appends the pair at position Count() (copies of both texts).
    void Add(const QString& name, const QString& value);
    // The value patterns every report shares, each in the user's locale:
    // a size as "#,0" then " bytes"; a date as the general date; a
    // Boolean setting as "Yes" or "No"; a count, checksum or version as
    // plain decimal digits.
    void AddBytes(const QString& name, int32_t size);
    void AddDate(const QString& name, com::Date date);
    void AddYesNo(const QString& name, bool value);
    void AddNumber(const QString& name, int32_t value);
    // "Size", "Format", "Created", "Modified" and "Checksum" of a stored
    // document, in that order.
    void AddFileFacts(int32_t size, const QString& format, com::Date created, com::Date modified, int32_t checksum);
    int32_t Count() const { return static_cast<int32_t>(m_pairs.size()); }
    // The pair at a 0-based position into elements 0 (name) and 1 (value)
    // of a one-dimensional string array held by `text`; no other element
    // is touched.
    void GetItem(int32_t index, com::Variant& text) const;

    // Element `column` of the row buffer `text` set to `value`; raises the
    // subscript error (9) when the buffer has no such element.
    static void SetCell(com::Variant& text, int32_t column, const QString& value);

private:
    struct Pair {
        QString name;
        QString value;
    };
    std::vector<Pair> m_pairs;
};

// The base of a report data provider: a dual object answering the
// engine's data interface, whose dispatch table is the interface's own.
template <class Derived>
class ReportDataObject : public com::DispatchObject<Derived, _IReportData> {
public:
    static const com::InterfaceDescription& dispatchTable() { return IReportData::dispatchTable(); }
};

// The report builders' column step: a column added to a section under its
// name, headed with `heading` (the name itself when none is given).
template <class SectionRef>
auto AddColumn(const SectionRef& section, const QString& name, const QString& heading = QString())
{
    auto column = section->Columns()->Add(name);
    column->putHeading(heading.isEmpty() ? name : heading);
    return column;
}

}  // namespace kxlib
