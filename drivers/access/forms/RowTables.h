#pragma once
// The dispatch ids of the form and report objects and the row members of
// their interface tables: the methods from kMethodId up, the fixed
// properties from kPropertyId up, the rows of a property table after them
// (each its get, then its let unless read-only), in the table's order.
// Fixed once: stored interface documents name the ids.

#include "FormRows.h"

#include <driverkit/RowInterface.h>

namespace kxac90::forms {

inline constexpr com::DISPID kMethodId = 0x60030000;
inline constexpr com::DISPID kPropertyId = 0x68030000;
// The first id of the rows: above any fixed property.
inline constexpr com::DISPID kRowId = 0x68030100;

template <class I>
void addRows(driverkit::RowInterface<I>& t, std::span<const PropertyRow> rows)
{
    for (int32_t i = 0; i < int32_t(rows.size()); ++i) {
        const PropertyRow& r = rows[size_t(i)];
        const QString name = QString::fromUtf16(r.name);
        t.rowGet(name, kRowId + i, typeSpec(r), i);
        if (!r.readOnly) t.rowPut(name, kRowId + i, typeSpec(r), i);
    }
}

}  // namespace kxac90::forms
