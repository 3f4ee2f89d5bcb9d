#pragma once
// The ten top-level collections of a project: Tables, Queries,
// Relationships and ImportSpecs (Access databases only), Forms, Reports,
// DataAccessPages, Macros, Modules and CommandBars. Each is a class of the
// type library that clients cannot create (default interface `_<Name>`
// with Initialize(Parent) and TearDown, DataAccessPages' with TearDown
// alone, then ICollection), made and kept by its Project.
//
// A collection holds its Project and nothing else: every call reads DAO or
// Access afresh. EnumObjects lists ObjectInfo lines (name, bitmap, stamp,
// readable, updatable, self-scanning, reconstitutable): a database's
// documents through DAO alone, an Access project's items and the command
// bars through Access. GetObject makes a new wrapper at every call (the
// DAO-side kinds here, the Access-side kinds inside Access through the
// Project); the object commands open an object in design (or SQL) view in
// Access.
//
// Failures: EnumObjects gives all or nothing: an error on any object ends
// it with that error (promoted) and no text; a query type outside the
// known kinds, an object-command index that names no command and, in
// CommandBars, a project type other than 1 or 2 raise -32753; a data
// access page whose file is gone raises -32767 "Couldn't open data access
// page. ..."; without a database the database lists are empty; without an
// Access instance the Project's AccessApp raises. Concurrency: the object
// library's thread.

#include "base/Build.h"

#include <driverapi/DriverInterfaces.h>

#include <com/DispatchObject.h>

namespace driverkit {
class LibraryBuilder;
}

namespace kxac90 {

class Project;

enum class CollectionKind : int {
    Tables,
    Queries,
    Relationships,
    ImportSpecs,
    Forms,
    Reports,
    DataAccessPages,
    Macros,
    Modules,
    CommandBars,
};
inline constexpr int kCollectionKinds = 10;

// The collection named `name` (a class name above), given its project.
com::ComPtr<com::IDispatch> makeCollection(const QString& name, Project* parent);

// The date stamp of a DAO document: LastUpdated as "yyyymmddhhnnss".
QString dateStamp(com::IDispatch* document);

// The library's descriptions of the ten classes.
void addCollectionTypes(driverkit::LibraryBuilder& builder);

}  // namespace kxac90
