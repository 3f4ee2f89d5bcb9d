#pragma once
// Procedures and Procedure: the code of one open Access code module (a
// standard or class module, or the module behind a form or report) split
// into one item for its declarations and one per procedure, each with its
// Name and its Text. Reading Text answers the item's lines from the live
// module; writing Text replaces them, tests the result and puts the old
// lines back when the module would gain, lose or break a procedure.
//
// How to use it (the module, form and report wrappers):
//     auto procedures = com::make<Procedures>();   // made inside Access
//     procedures->Initialize(codeModule);          // Access's Module object
//     ... Count / Item / Name / Text ...
//     procedures->TearDown();                      // before letting it go
// The code module is reached late-bound (CountOfLines,
// CountOfDeclarationLines, ProcOfLine, ProcStartLine, ProcCountLines,
// Lines, DeleteLines, InsertLines, Name, Application.CurrentProject.Path).
// Initialize with no module leaves the collection empty. A text written
// goes into the open module; it lasts when the owner closes the module
// with saving.
//
// Items are keyed by Name ("<declarations>", "Main", "Size.Get"),
// compared without regard to case; positions follow the collection's order
// of keys, so the declarations item is at 0. Item answers no object for a
// key or a position (from 0) that no item has; NewEnum answers no object.
// A second procedure of one name and kind is left out and logged as
// prbVerifyProcedureName.
//
// Writing Text: a line over 1023 characters is refused (-32767) before
// anything changes. The item's leading blank lines (those Text does not
// answer) stay where they are and only the lines from its first non-blank
// line on are replaced, so writing back an unchanged text leaves the
// module as it was. A text that changes the number of procedures
// (-32767 "This replacement would have changed the total number of
// procedures in the module. ..."), one the host refuses, and one after
// which the module no longer reads as code are rolled back: the old lines
// go back exactly, then the error is raised. In the Access 97 build an
// accepted text is also tested by running the companion library's
// kxac80_Ping (Access compiles the database's code first); any error there
// rolls back and raises -32767 "After the procedure was modified, the
// module could no longer be compiled.". A text that renames exactly one
// procedure re-keys its item.
//
// Failures: every member promotes its errors with its class and member
// name; this class's own refusals carry -32767.
//
// Lifetime: the collection and its items hold each other until TearDown
// (after it, Count and Item raise 91). Each member runs in the Access
// instance it was made in and raises 462 once that instance has ended
// (driverkit::InstanceGuard). Used on the instance's thread only.

#include <driverkit/InstanceGuard.h>
#include <driverkit/Library.h>

#include <com/DispatchObject.h>
#include <support/Collection.h>

namespace kxac90 {

struct _Procedures;

struct _Procedure : com::IDispatch {
    static const com::IID& iid();
    virtual void Initialize(_Procedures* ParentCollection, com::IDispatch* Module, const QString& ProcName,
                            int32_t ProcKind) = 0;
    virtual void TearDown() = 0;
    virtual QString Name() = 0;
    virtual QString Text() = 0;
    virtual void putText(const QString& value) = 0;
};

struct _Procedures : com::IDispatch {
    static const com::IID& iid();
    virtual void Initialize(com::IDispatch* Module) = 0;
    virtual void TearDown() = 0;
    virtual void UpdateKey(const QString& OldName, const QString& NewName) = 0;
    virtual int32_t Count() = 0;
    virtual com::ComPtr<_Procedure> Item(const com::Variant& Index) = 0;
    virtual com::ComPtr<_Procedure> NewEnum() = 0;
};

class Procedure : public com::DispatchObject<Procedure, _Procedure> {
public:
    static const com::CLSID& classId();
    static const com::InterfaceDescription& dispatchTable();

    void Initialize(_Procedures* ParentCollection, com::IDispatch* Module, const QString& ProcName,
                    int32_t ProcKind) override;
    void TearDown() override;
    QString Name() override;
    QString Text() override;
    void putText(const QString& value) override;

private:
    // The first line and the line count of the item's range, its leading
    // blank lines included.
    std::pair<int32_t, int32_t> range();

    driverkit::InstanceGuard m_guard;
    com::ComPtr<_Procedures> m_parent;
    com::ComPtr<com::IDispatch> m_module;
    QString m_procName;
    int32_t m_procKind = 0;
};

class Procedures : public com::DispatchObject<Procedures, _Procedures> {
public:
    Procedures();
    static const com::CLSID& classId();
    static const com::InterfaceDescription& dispatchTable();

    void Initialize(com::IDispatch* Module) override;
    void TearDown() override;
    void UpdateKey(const QString& OldName, const QString& NewName) override;
    int32_t Count() override;
    com::ComPtr<_Procedure> Item(const com::Variant& Index) override;
    com::ComPtr<_Procedure> NewEnum() override;

private:
    zkcom::IKXCollection& items();

    driverkit::InstanceGuard m_guard;
    com::ComPtr<zkcom::IKXCollection> m_items;
};

// The item name of a procedure: ProcName for kind 0, with ".Let", ".Set"
// or ".Get" for the property kinds 1, 2 and 3; empty for any other kind.
QString procedureItemName(const QString& procName, int32_t procKind);

// Adds _Procedure, _Procedures and their classes (not creatable) to the
// driver's type library.
void addProcedureTypes(driverkit::LibraryBuilder& builder);

}  // namespace kxac90
