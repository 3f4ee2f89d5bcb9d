#pragma once
// The object wrappers of the driver, one factory slot per kind. The core
// (the collections, the Dispatcher) calls createAccessWrapper and
// createDaoWrapper only; the wrapper classes fill the slots, and add their
// types and classes to the type library and the class table, from
// data/WrapperTable.cpp (tables, queries, relationships, import
// specifications, macros, modules, command bars) and forms/WrapperTable.cpp
// (forms, reports, data access pages).
//
// How the wrappers plug in: a factory makes its wrapper and calls its
// Initialize with the arguments of its slot's signature; it runs inside the
// instance of the caller (the Dispatcher has entered the Access instance
// for the Access-side kinds; the DAO-side kinds run in the product's
// process). A slot left empty answers -32767 "Not available.".
//
// Failures: an empty slot raises -32767 "Not available."; a factory's own
// com::Error passes through unchanged.

#include "Build.h"

#include <driverkit/Library.h>

#include <com/Dispatch.h>

#include <array>

namespace kxac90 {

// The kinds made inside Access by the Dispatcher.
enum class AccessKind : int { CommandBar, DataAccessPage, Form, Macro, Module, Report };
inline constexpr int kAccessKinds = 6;
// The kinds made in the product's process over the project's DAO database.
enum class DaoKind : int { Table, Query, Relationship, ImportSpec };
inline constexpr int kDaoKinds = 4;

// Project, the Dispatcher, the Access project type (unused by command
// bars) and the object's name.
using AccessWrapperFactory = com::ComPtr<com::IDispatch> (*)(com::IDispatch* project, com::IDispatch* dispatcher,
                                                             int32_t projectType, const QString& name);
// Project, its DAO workspace and database, the name and the exclusion of
// fields (the project's ExcludeLinkedTableFields for tables,
// ExcludeQueryFields for queries; unused by the others).
using DaoWrapperFactory = com::ComPtr<com::IDispatch> (*)(com::IDispatch* project, com::IDispatch* workspace,
                                                          com::IDispatch* database, const QString& name,
                                                          bool excludeFields);

// Access 97: the companion library makes a wrapper of an Access-side kind
// inside Access, not yet initialised; the project then calls its
// Initialize(Project, Application, Name).
using Access97WrapperFactory = com::ComPtr<com::IDispatch> (*)();

struct Wrappers {
    std::array<AccessWrapperFactory, kAccessKinds> access{};
    std::array<DaoWrapperFactory, kDaoKinds> dao{};
    std::array<Access97WrapperFactory, kAccessKinds> access97{};
};

// The table of this build, filled by the two hooks below.
const Wrappers& wrappers();

com::ComPtr<com::IDispatch> createAccessWrapper(AccessKind kind, com::IDispatch* project, com::IDispatch* dispatcher,
                                                int32_t projectType, const QString& name);
// Access 97: a new wrapper of `kind`, not initialised.
com::ComPtr<com::IDispatch> createAccess97Wrapper(AccessKind kind);
com::ComPtr<com::IDispatch> createDaoWrapper(DaoKind kind, com::IDispatch* project, com::IDispatch* workspace,
                                             com::IDispatch* database, const QString& name, bool excludeFields);

// The hooks of the two wrapper folders: their slots, their types (added to
// the library after the core's interfaces), their creatable classes.
void addDataWrappers(Wrappers& table);
void addDataTypes(driverkit::LibraryBuilder& builder);
void addDataClasses(driverkit::ClassTable& table);
void addFormWrappers(Wrappers& table);
void addFormTypes(driverkit::LibraryBuilder& builder);
void addFormClasses(driverkit::ClassTable& table);

}  // namespace kxac90
