// The SQL Server driver's name and filter helpers (built once per driver
// build: 7.0 quotes with brackets, 6.5 with double quotes): a name quoted
// by QuoteName is taken apart by ParseName as that one name; a filter,
// join or check clause whose names are rewritten is unchanged when nothing
// was replaced; the test of an expression bound for a change script
// answers for any text.
//
// Input: one byte of flags (bit 0: quoted identifiers), then four names
// (old table, new table, old column, new column) and the clause, separated
// by NUL (UTF-8). The first name alone is quoted and parsed; the clause is
// also tested as an expression and as a search condition.

#include "FuzzSupport.h"

#include <SafeExpression.h>
#include <Utility.h>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    kxfuzz::initialize();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1) return -1;
    const auto f = kxfuzz::fields(data + 1, size - 1, 5);
    QString names[4];
    for (int i = 0; i < 4; ++i) names[i] = QString::fromUtf8(f[size_t(i)]);
    using namespace kxsq70;
    const QString quoted = Utility::QuoteName(names[0]);
    const QStringList parts = Utility::ParseName(quoted);
    kxfuzz::expect(parts == QStringList{names[0]}, "a quoted name parses as other parts",
                   names[0] + QStringLiteral(" quoted ") + quoted + QStringLiteral(" gave ") + parts.join(u'|'));
    (void)Utility::ParseName(names[1]);

    const QString clause = QString::fromUtf8(f[4]);
    QString rewritten = clause;
    bool changed = false;
    Utility::UpdateFilterClause(rewritten, names[0], names[1], names[2], names[3], data[0] & 1, changed);
    kxfuzz::expect(changed || rewritten == clause, "a clause with nothing replaced changed", clause + QStringLiteral(" became ") + rewritten);
    (void)SafeExpression::refusal(clause, false);
    (void)SafeExpression::refusal(clause, true);
    return 0;
}
