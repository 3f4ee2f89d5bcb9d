#pragma once
// The descriptions of the problems a log holds, one per occurrence.

#include <errors/ProblemLog.h>

#include <QStringList>

namespace kxtest {

inline QStringList loggedProblems(kxlib::ProblemLog* log)
{
    QStringList out;
    for (int32_t i = 0; i < log->Count(); ++i) {
        auto entry = log->Item(com::Variant(i));
        for (int32_t n = 0; n < entry->OccurrenceCount(); ++n) out << entry->Problem()->Description();
    }
    return out;
}

}  // namespace kxtest
