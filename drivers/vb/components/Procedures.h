#pragma once
// Procedures and Procedure: a component's code module split into one entry
// for its declarations and one per procedure, each with its name and its
// source text. An entry is found by its name and kind, never by line
// numbers, so editing one procedure leaves the others valid; a write that
// would change the set of procedures of the module is undone and refused
// (error 5000), one that renames exactly one procedure re-keys the entry.
//
// Entries are keyed by their Name ("<declarations>", "Main", "Caption.Get"),
// compared without regard to case; positions follow the ascending order of
// the keys, so the declarations entry is always at 0. A procedure defined
// in both branches of "#If ... #Else ... #End If" is two entries, "Main"
// and "Main (2)", each read and written in its own place.
//
// Failure behaviour: every member but Procedure.Name promotes its errors
// with its class and member name. Item answers Nothing for a key or
// position no entry has.
//
// Lifetime: the collection and its entries form a cycle that TearDown
// breaks; the component wrapper tears the collection down when it returns
// to idle. Used on the IDE's thread only.

#include <driverkit/InstanceGuard.h>

#include <com/DispatchObject.h>
#include <support/Collection.h>
#include <vbide/VBIDE.h>

namespace kxvb {

struct _Procedures;

struct _Procedure : com::IDispatch {
    static const com::IID& iid();
    virtual void Initialize(_Procedures* ParentCollection, vbide::CodeModule* Module, const QString& ProcName,
                            int32_t ProcKind) = 0;
    virtual void TearDown() = 0;
    virtual QString Name() = 0;
    virtual QString Text() = 0;
    virtual void putText(const QString& value) = 0;
};

struct _Procedures : com::IDispatch {
    static const com::IID& iid();
    virtual void Initialize(vbide::CodeModule* Module) = 0;
    virtual void TearDown() = 0;
    virtual void UpdateKey(const QString& OldName, const QString& NewName) = 0;
    virtual int32_t Count() = 0;
    virtual com::ComPtr<_Procedure> Item(const com::Variant& Index) = 0;
    virtual com::ComPtr<_Procedure> NewEnum() = 0;
};

class Procedure : public com::DispatchObject<Procedure, _Procedure> {
public:
    static const com::CLSID& classId();
    static const com::InterfaceTable<_Procedure>& dispatchTable();

    void Initialize(_Procedures* ParentCollection, vbide::CodeModule* Module, const QString& ProcName,
                    int32_t ProcKind) override;
    void TearDown() override;
    QString Name() override;
    QString Text() override;
    void putText(const QString& value) override;

    // Which procedure the entry is: its name and kind as the IDE reports
    // them, and which definition of that name and kind (1 the first; a
    // later one is one more branch of "#If ... #Else ... #End If").
    const QString& procName() const { return m_procName; }
    int32_t procKind() const { return m_procKind; }
    int32_t occurrence() const { return m_occurrence; }
    void setIdentity(const QString& procName, int32_t procKind, int32_t occurrence);

private:
    // The first line and the line count of the entry's range.
    std::pair<int32_t, int32_t> range();

    driverkit::InstanceGuard m_guard;
    com::ComPtr<vbide::CodeModule> m_module;
    com::ComPtr<_Procedures> m_parent;
    QString m_procName;
    int32_t m_procKind = 0;
    int32_t m_occurrence = 1;
};

class Procedures : public com::DispatchObject<Procedures, _Procedures> {
public:
    static const com::CLSID& classId();
    static const com::InterfaceTable<_Procedures>& dispatchTable();

    void Initialize(vbide::CodeModule* Module) override;
    void TearDown() override;
    void UpdateKey(const QString& OldName, const QString& NewName) override;
    int32_t Count() override;
    com::ComPtr<_Procedure> Item(const com::Variant& Index) override;
    com::ComPtr<_Procedure> NewEnum() override;

    // `entry`, written, is now the given definition: the other entries of
    // its old and its new name and kind are numbered anew, and every entry
    // keyed by its Name again.
    void renumber(Procedure* entry, const QString& procName, int32_t procKind, int32_t occurrence);

private:
    zkcom::IKXCollection& items();

    driverkit::InstanceGuard m_guard;
    com::ComPtr<zkcom::IKXCollection> m_items;
};

// The entry name of a procedure: ProcName, with ".Let", ".Set" or ".Get"
// for the property kinds 1, 2 and 3; a later definition of the same name
// and kind (a branch of "#If ... #Else") adds its number: "Main (2)".
QString procedureEntryName(const QString& procName, int32_t procKind, int32_t occurrence = 1);

// The procedures of a module in module order, one range per definition:
// a name and kind defined twice have two (the IDE's ProcStartLine and
// ProcCountLines answer for the first).
struct ProcedureRange {
    QString name;
    int32_t kind = 0;
    int32_t occurrence = 1;
    int32_t start = 0;
    int32_t count = 0;
};
std::vector<ProcedureRange> procedureRanges(vbide::CodeModule* module);

}  // namespace kxvb
