#pragma once
// Publications: the project's collection of replication publications
// (default interface _Publications, no members; ICollection). This build
// holds its least form: Initialize stores the project and reads nothing,
// the list is empty and GetObject finds nothing.
//
// Failures: none raised. Concurrency: the object library's thread.

#include <com/DispatchObject.h>
#include <com/TypeLibBuilder.h>

namespace kxsq70 {

class Project;

struct _Publications : com::IDispatch {
    static const com::IID& iid();
};

com::ComPtr<com::IDispatch> makePublications(Project* project);
void tearDownPublications(com::IDispatch* publications);
void addPublicationsTypes(com::TypeLibBuilder& builder);

}  // namespace kxsq70
