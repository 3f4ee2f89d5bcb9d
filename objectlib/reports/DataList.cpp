#include "DataList.h"

#include <zkhandler.h>

#include "../basics/ValueText.h"

#include <com/VbErrors.h>

namespace kxlib {

namespace {

constexpr int kSubscriptOutOfRange = 9;

// Element i of the row buffer, or the subscript error when it has none.
com::Variant& cell(com::SafeArray& row, int32_t i)
{
    if (row.dims() != 1 || i < row.lbound() || i > row.ubound()) throw com::vbError(kSubscriptOutOfRange);
    return row.at({i});
}

}  // namespace

void DataList::SetCell(com::Variant& text, int32_t column, const QString& value)
{
    const auto row = text.deref().isArray() ? text.deref().arrayVal() : nullptr;
    if (!row) throw com::vbError(kSubscriptOutOfRange);
    cell(*row, column) = com::Variant(value);
}

void DataList::Add(const QString& name, const QString& value)
{
    zkhandler::guard(u"DataList", u"Add", [&] { m_pairs.push_back({name, value}); });
}

void DataList::AddBytes(const QString& name, int32_t size)
{
    Add(name, Utility::FormatWholeNumber(size) + QStringLiteral(" bytes"));
}

void DataList::AddDate(const QString& name, com::Date date)
{
    Add(name, Utility::FormatGeneralDate(date.value));
}

void DataList::AddYesNo(const QString& name, bool value)
{
    Add(name, value ? QStringLiteral("Yes") : QStringLiteral("No"));
}

void DataList::AddNumber(const QString& name, int32_t value)
{
    Add(name, QString::number(value));
}

void DataList::AddFileFacts(int32_t size, const QString& format, com::Date created, com::Date modified,
                            int32_t checksum)
{
    AddBytes(QStringLiteral("Size"), size);
    Add(QStringLiteral("Format"), format);
    AddDate(QStringLiteral("Created"), created);
    AddDate(QStringLiteral("Modified"), modified);
    AddNumber(QStringLiteral("Checksum"), checksum);
}

void DataList::GetItem(int32_t index, com::Variant& text) const
{
    zkhandler::guard(u"DataList", u"GetItem", [&] {
        if (index < 0 || index >= Count()) throw com::vbError(kSubscriptOutOfRange);
        const Pair& pair = m_pairs[size_t(index)];
        SetCell(text, 0, pair.name);
        SetCell(text, 1, pair.value);
    });
}

}  // namespace kxlib
