#pragma once
// Publications: the project's collection of replication publications
// (default interface _Publications, no members; ICollection). It keeps
// nothing but its project: EnumObjects lists syspublications (bitmap 9 for
// repl_freq 0, transactional; 6 for 1, snapshot) and then
// sysmergepublications (bitmap 4), each line the stored name, the bitmap,
// an empty version stamp, "1", "1" or "0" (the database owner may change
// them), "0", "0", joined by CR LF. GetObject looks the name up as given,
// then, when that finds nothing, by the first part of Utility::ParseName
// (so "[My Pub]" and "My Pub" open the same publication, and a publication
// whose own name holds "." or "[" is still found); syspublications before
// sysmergepublications. It makes a new Publication or MergePublication.
//
// Failures: without a connection EnumObjects answers "" and GetObject
// null; a name found nowhere answers null. A repl_freq other than 0 or 1
// raises -32753 "Invalid case selector (<value>)." and lists nothing;
// errors carry "Publications.ICollection_<member>". The command members do
// nothing. Concurrency: the object library's thread.

#include <com/DispatchObject.h>
#include <driverkit/Library.h>

namespace kxsq70 {

class Project;

struct _Publications : com::IDispatch {
    static const com::IID& iid();
};

com::ComPtr<com::IDispatch> makePublications(Project* project);
void tearDownPublications(com::IDispatch* publications);
void addPublicationsTypes(driverkit::LibraryBuilder& builder);

}  // namespace kxsq70
