#pragma once
// An instance of a script's Class: its fields and a late-bound face built
// from its public members (DISPIDs stable per class), so a component can
// hold it and hand it back as the same object. Class_Initialize runs when
// it is made, Class_Terminate once, when its last reference goes (not after
// its engine is gone). Used from the thread of the script that made it.

#include "AutoObject.h"
#include "Ast.h"

#include <atomic>
#include <memory>

namespace script {

class Interpreter;

class ClassInstance : public AutoObject {
public:
    ClassInstance(std::shared_ptr<Interpreter*> owner, std::shared_ptr<const ClassDef> cls);

    const ClassDef& cls() const { return *m_cls; }
    com::Variant& field(int index) { return m_fields[static_cast<size_t>(index)]; }

    // Reads (put null) or writes a member, as a call from outside or from
    // the class's own code: arguments by value, in call order.
    com::Variant callMember(const ClassMember& m, std::vector<com::Variant>& args, uint16_t flags,
                            const com::Variant* put);
    void initialize();
    // The Sub, Function or Property Get a call of `lname` reads, or null
    // (a field, an unknown name, or a private member seen from outside).
    // Whether the member of that name has a Property Let (which takes an
    // object as it is: o.P = obj passes obj, not its default value).
    bool hasLet(const QString& lname) const;
    const Procedure* methodFor(const QString& lname, bool inside) const;

    com::ULONG AddRef() override;
    com::ULONG Release() override;

private:
    std::shared_ptr<Interpreter*> m_owner;
    std::shared_ptr<const ClassDef> m_cls;
    std::vector<com::Variant> m_fields;
    // Starts at one, the construction hold that com::make adopts.
    std::atomic<com::ULONG> m_count{1};
    bool m_terminated = false;

    Interpreter& owner();
};

}  // namespace script
