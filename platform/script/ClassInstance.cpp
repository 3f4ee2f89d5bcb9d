#include "ClassInstance.h"
#include "Interpreter.h"
#include "Operators.h"

namespace script {

using com::Variant;

ClassInstance::ClassInstance(std::shared_ptr<Interpreter*> owner, std::shared_ptr<const ClassDef> cls)
    : m_owner(std::move(owner)), m_cls(std::move(cls)), m_fields(m_cls->fields.size())
{
    for (size_t k = 0; k < m_cls->fields.size(); ++k) {
        const ClassField& f = m_cls->fields[k];
        if (f.isConst) m_fields[k] = f.value;
        if (!f.isArray) continue;
        if (f.bounds.empty()) {
            m_fields[k] = Variant::array(nullptr);
            continue;
        }
        std::vector<com::SafeArray::Bound> bounds;
        for (int32_t ub : f.bounds) bounds.push_back({0, static_cast<uint32_t>(ub + 1)});
        m_fields[k] = Variant::array(std::make_shared<com::SafeArray>(com::VT_VARIANT, bounds));
    }
    for (size_t k = 0; k < m_cls->members.size(); ++k) {
        const ClassMember& m = m_cls->members[k];
        if (!m.isPublic) continue;
        auto handler = [this, &m](std::vector<Variant>& args, uint16_t flags, const Variant* put) {
            return callMember(m, args, flags, put);
        };
        member(m.name, static_cast<com::DISPID>(k + 1), handler);
        if (static_cast<int>(k) == m_cls->defaultMember) member(m.name, 0, handler);
    }
}

Interpreter& ClassInstance::owner()
{
    if (!*m_owner) raise(errObjectNotSet);
    return **m_owner;
}

Variant ClassInstance::callMember(const ClassMember& m, std::vector<Variant>& args, uint16_t flags, const Variant* put)
{
    Interpreter& in = owner();
    if (m.field >= 0) {
        Variant& f = field(m.field);
        if (put && m_cls->fields[static_cast<size_t>(m.field)].isConst) raise(errIllegalAssignment);
        if (args.empty()) {
            if (put) f = put->deref();
            return put ? Variant() : f;
        }
        // An array field indexed from outside.
        auto arr = mutableArray(f);
        if (!arr) raise(errSubscript);
        std::vector<int32_t> idx;
        for (const Variant& a : args) idx.push_back(ops::toLong(a));
        try {
            if (put) {
                arr->at(idx) = put->deref();
                return Variant();
            }
            return arr->at(idx);
        } catch (const com::Error&) {
            raise(errSubscript);
        }
    }
    const Procedure* p = nullptr;
    if (put) {
        bool byRef = (flags & com::DISPATCH_PROPERTYPUTREF) != 0;
        p = byRef && m.set ? m.set.get() : m.let ? m.let.get() : m.set.get();
        if (!p) raise(errNoSuchMember);
        std::vector<Variant> all = args;
        all.push_back(put->deref());
        in.callMethod(*p, this, all);
        return Variant();
    }
    p = m.get ? m.get.get() : m.method.get();
    if (!p) raise(errNoSuchMember);
    return in.callMethod(*p, this, args);
}

bool ClassInstance::hasLet(const QString& lname) const
{
    int k = m_cls->memberIndex.value(lname, -1);
    return k >= 0 && m_cls->members[static_cast<size_t>(k)].let;
}

const Procedure* ClassInstance::methodFor(const QString& lname, bool inside) const
{
    int k = m_cls->memberIndex.value(lname, -1);
    if (k < 0) return nullptr;
    const ClassMember& m = m_cls->members[static_cast<size_t>(k)];
    if (m.field >= 0 || (!m.isPublic && !inside)) return nullptr;
    return m.get ? m.get.get() : m.method.get();
}

void ClassInstance::initialize()
{
    if (m_cls->initialize) owner().callMethod(*m_cls->initialize, this, {});
}

com::ULONG ClassInstance::AddRef() { return ++m_count; }

com::ULONG ClassInstance::Release()
{
    com::ULONG n = --m_count;
    if (n == 0 && !m_terminated) {
        m_terminated = true;
        if (m_cls->terminate && *m_owner) {
            // Alive again while Class_Terminate runs (it may use Me).
            ++m_count;
            try {
                (*m_owner)->callMethod(*m_cls->terminate, this, {});
            } catch (...) {
                // An error in Class_Terminate ends it and nothing else.
            }
            n = --m_count;
        }
    }
    if (n == 0) delete this;
    return n;
}

}  // namespace script
