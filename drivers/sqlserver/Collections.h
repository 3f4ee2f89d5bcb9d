#pragma once
// The seven schema-object collections of a project (Tables,
// StoredProcedures, Views, Rules, Defaults, UserDefinedDatatypes,
// ExtendedProcedures), one class per kind with its default interface
// _<Name> (no members) and ICollection. A collection holds nothing but its
// project: EnumObjects lists the objects of its kind from the system
// tables at the moment of the call (seven TAB-separated fields a line,
// lines joined by CR LF, the version stamp empty), GetObject looks one
// listed name up and makes a new object of the kind for it.
//
// Failures: without a connection EnumObjects answers "" and GetObject null;
// a name GetObject does not find answers null; a name without an owner
// part raises 9; a server error is raised with the context line
// "<Name>.ICollection_<member>". The command members do nothing.
// Concurrency: the object library's thread.

#include <com/DispatchObject.h>
#include <driverkit/Library.h>

#include <QString>

namespace kxsq70 {

class Project;

enum class CollectionKind : int {
    Tables,
    StoredProcedures,
    Views,
    Rules,
    Defaults,
    UserDefinedDatatypes,
    ExtendedProcedures,
};

template <CollectionKind K>
struct _SchemaCollection : com::IDispatch {
    static const com::IID& iid();
};

using _Tables = _SchemaCollection<CollectionKind::Tables>;
using _StoredProcedures = _SchemaCollection<CollectionKind::StoredProcedures>;
using _Views = _SchemaCollection<CollectionKind::Views>;
using _Rules = _SchemaCollection<CollectionKind::Rules>;
using _Defaults = _SchemaCollection<CollectionKind::Defaults>;
using _UserDefinedDatatypes = _SchemaCollection<CollectionKind::UserDefinedDatatypes>;
using _ExtendedProcedures = _SchemaCollection<CollectionKind::ExtendedProcedures>;

// The collection's name in the project's list (and its class name).
QString collectionName(CollectionKind kind);

// Makes the collection of a kind and initialises it with the project.
com::ComPtr<com::IDispatch> makeCollection(CollectionKind kind, Project* project);
// Its TearDown: lets the project go.
void tearDownCollection(com::IDispatch* collection);

// The statements a collection sends, for tests and traces.
QString listStatement(CollectionKind kind, const QString& database);
QString lookupStatement(CollectionKind kind, const QString& database, const QString& owner, const QString& name);

// The coclasses and interfaces of the collections, for the type library.
void addCollectionTypes(driverkit::LibraryBuilder& builder);

}  // namespace kxsq70
