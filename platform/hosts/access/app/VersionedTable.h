#pragma once
// One member table for both Access versions: each row names the version
// that brought the member; the table of a version holds the rows up to it,
// so a member that 8.0 lacks is in neither its type library nor its
// dispatch names. Internal to the stand-in.

#include "AccessHost.h"

#include <functional>
#include <vector>

namespace acc {

using namespace Qt::StringLiterals;

// The Access type library of a version (9 or 8), built once per version.
com::ComPtr<com::ITypeLib> accessLibrary(int major);
com::ComPtr<com::ITypeLib> accessLibrary9();
com::ComPtr<com::ITypeLib> accessLibrary8();

template <class I>
struct MemberRow {
    int since = 8;  // the first version that has the member
    std::function<void(com::InterfaceTable<I>&)> add;
};

template <class I>
com::InterfaceTable<I> versionedTable(const QString& name, int major, const std::vector<MemberRow<I>>& rows)
{
    com::InterfaceTable<I> t(name);
    t.library(major == 9 ? &accessLibrary9 : &accessLibrary8).version(uint16_t(major), 0);
    for (const MemberRow<I>& row : rows)
        if (major >= row.since) row.add(t);
    return t;
}

}  // namespace acc
