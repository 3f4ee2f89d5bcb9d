#pragma once
// How the driver's statements read catalogue values and write names into
// T-SQL literals: a text column without a value reads as "", a number
// column without one as 0; a value between single quotes has each of its
// quotes doubled; the bits of sysconstraints.status the driver reads; the
// guard batch that opens a write made from what was read (raiseUnlessExists).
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

// The message of a write refused because what it was made from changed:
// `what` ("The text of [dbo].[p]") "was changed by another user since it
// was read. It was not saved."
inline QString changedByAnotherUser(const QString& what)
{
    return what + QStringLiteral(" was changed by another user since it was read. It was not saved.");
}

// A batch that raises `message` (50000, severity 16) unless `select` finds a
// row. Sent first in a write's transaction with a HOLDLOCK select, it keeps
// the rows read to the end of the transaction: another user's write of the
// same values waits, and then finds them changed.
inline QString raiseUnlessExists(const QString& select, const QString& message)
{
    return QStringLiteral("IF NOT EXISTS (") + select + QStringLiteral(") RAISERROR('") + literalText(message) +
           QStringLiteral("', 16, 1)");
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
