#pragma once
// How the driver's statements read catalogue values and write names into
// T-SQL literals: a text column without a value reads as "", a number
// column without one as 0; a value between single quotes has each of its
// quotes doubled; the bits of sysconstraints.status the driver reads.
// Raise what the result set raises (9 for a position outside the rows or
// columns). Concurrency: as the result set.

#include <projects/OdbcInterfaces.h>

#include <com/Variant.h>

#include <QString>

namespace kxsq70 {

// sysconstraints.status: a constraint disabled (NOCHECK), and one marked
// NOT FOR REPLICATION.
inline constexpr int32_t kConstraintDisabled = 0x4000;
inline constexpr int32_t kConstraintNotForReplication = 0x200000;

inline QString literalText(const QString& value)
{
    QString out = value;
    out.replace(u'\'', QStringLiteral("''"));
    return out;
}

inline QString textValue(kxlib::IODBCResultSet* rows, int32_t row, int32_t column)
{
    const com::Variant v = rows->Value(row, column);
    return v.isNull() ? QString() : com::vb::CStr(v);
}

inline int32_t numberValue(kxlib::IODBCResultSet* rows, int32_t row, int32_t column)
{
    const com::Variant v = rows->Value(row, column);
    return v.isNull() ? 0 : com::vb::CLng(v);
}

}  // namespace kxsq70
