// One build's facts for kxac90bench (BenchDriver.h), compiled over that
// build's core: KXAC_BENCH_DRIVER names the function it defines.
#include "BenchDriver.h"

#include <base/Build.h>
#include <base/Wrappers.h>

using namespace Qt::StringLiterals;

// The names, engine and workgroup key come from kBuild, the rest from k97. Each kind whose wrapper
// slot is empty is added to notAvailable, and one entry there is enough for runBuild to return 1.
acbench::Driver acbench::KXAC_BENCH_DRIVER()
{
    Driver d;
    d.accessName = QString::fromUtf16(kxac90::kBuild.accessName);
    // runBuild builds its project names from the last two characters, so MSAC80 gives Bench80Forms
    // and MSAC90 gives Bench90Forms, which keeps the two builds' names apart.
    d.interfaceName = kxac90::k97 ? u"MSAC80"_s : u"MSAC90"_s;
    d.component = QString::fromUtf16(kxac90::kBuild.deliverable);
    d.engine = QString::fromUtf16(kxac90::kBuild.engineProgId);
    d.accessVersion = kxac90::k97 ? u"07.53"_s : u"08.50"_s;
    d.program = kxac90::k97 ? u"Office97/MSACCESS.EXE"_s : u"Office/MSACCESS.EXE"_s;
    d.workgroupKey = QString::fromUtf16(kxac90::kBuild.workgroupKey);
    // Access 97 has no data access pages.
    d.collections = kxac90::k97 ? 9 : 10;
    const kxac90::Wrappers& table = kxac90::wrappers();
    if (!table.dao[size_t(kxac90::DaoKind::Table)]) d.notAvailable << u"tables"_s;
    if (!table.dao[size_t(kxac90::DaoKind::Query)]) d.notAvailable << u"queries"_s;
    if (!table.dao[size_t(kxac90::DaoKind::Relationship)]) d.notAvailable << u"relationships"_s;
    const size_t form = size_t(kxac90::AccessKind::Form);
    // Forms have a table per build, with the same index into either.
    if (!(kxac90::k97 ? bool(table.access97[form]) : bool(table.access[form]))) d.notAvailable << u"forms"_s;
    return d;
}
