// Expressions, name resolution, assignments and late binding.

#include "Interpreter.h"
#include "Operators.h"
#include "ClassInstance.h"
#include "RegExp.h"
#include <com/DispatchObject.h>
#include <com/ErrorInfo.h>
#include <com/LateBound.h>
#include <typeinfo>

namespace script {

using com::Variant;

com::ComPtr<com::IDispatch> asDispatch(const Variant& v)
{
    const Variant& d = v.deref();
    if (d.isArray()) return nullptr;
    if (d.vt() == com::VT_DISPATCH) return com::ComPtr<com::IDispatch>(d.dispatchVal());
    if (d.vt() == com::VT_UNKNOWN && d.unknownVal()) {
        com::ComPtr<com::IDispatch> r;
        d.unknownVal()->QueryInterface(com::IDispatch::iid(), r.putVoid());
        return r;
    }
    return nullptr;
}

bool isObjectValue(const Variant& v)
{
    // An array's type has VT_ARRAY set, so it is never equal to these.
    com::VARTYPE t = v.deref().vt();
    return t == com::VT_DISPATCH || t == com::VT_UNKNOWN;
}

std::shared_ptr<com::SafeArray> mutableArray(Variant& v)
{
    Variant& target = v.isByRef() ? *v.refTarget() : v;
    return target.arrayVal();
}

void emptyNotNull(Variant& v)
{
    // Inside the engine a null and an empty text are the same value; a
    // component tells them apart (a null string is "no argument" to many),
    // so every text leaving the engine is a real, empty one.
    Variant& target = v.isByRef() ? *v.refTarget() : v;
    const Variant& d = target.deref();
    if (d.vt() == com::VT_BSTR) {
        if (d.bstrVal().isNull()) target.assign(Variant(QStringLiteral("")));
    } else if (d.isArray()) {
        if (auto arr = mutableArray(target))
            for (uint32_t k = 0; k < arr->count(); ++k) emptyNotNull(arr->element(k));
    }
}

// ---- names --------------------------------------------------------------

Variant* Interpreter::findVar(const QString& lname)
{
    Frame& f = frame();
    if (f.proc) {
        int k = f.proc->slotIndex.value(lname, -1);
        if (k >= 0) return f.slotVars[k];
        if (f.me) {
            int field = f.me->cls().fieldIndex.value(lname, -1);
            if (field >= 0) return &f.me->field(field);
        }
        if (!f.vars.isEmpty())
            if (Variant* p = f.vars.value(lname)) return p;
    }
    return m_global.vars.value(lname);
}

bool Interpreter::isConst(const QString& lname)
{
    Frame& f = frame();
    if (f.proc) {
        int k = f.proc->slotIndex.value(lname, -1);
        if (k >= 0) return f.proc->slotConst[static_cast<size_t>(k)];
        if (f.me) {
            int field = f.me->cls().fieldIndex.value(lname, -1);
            if (field >= 0) return f.me->cls().fields[static_cast<size_t>(field)].isConst;
        }
        if (f.vars.contains(lname)) return f.consts.contains(lname);
    }
    return m_global.consts.contains(lname);
}

bool Interpreter::isFixedArray(const QString& lname)
{
    Frame& f = frame();
    if (f.proc) {
        if (f.proc->slotIndex.contains(lname)) return f.fixedArrays.contains(lname);
        if (f.me) {
            int field = f.me->cls().fieldIndex.value(lname, -1);
            if (field >= 0) {
                const ClassField& cf = f.me->cls().fields[static_cast<size_t>(field)];
                return cf.isArray && !cf.bounds.empty();
            }
        }
        if (f.vars.contains(lname)) return f.fixedArrays.contains(lname);
    }
    return m_global.fixedArrays.contains(lname);
}

const Expr::Resolved& Interpreter::resolve(const Expr& e)
{
    Expr::Resolved& r = e.resolved;
    if (r.version == m_version) return r;
    r = Expr::Resolved();
    r.version = m_version;
    r.var = m_global.vars.value(e.lname);
    r.constant = r.var && m_global.consts.contains(e.lname);
    auto p = m_procs.constFind(e.lname);
    if (p != m_procs.constEnd()) r.proc = p->get();
    auto o = m_objects.constFind(e.lname);
    if (o != m_objects.constEnd()) r.object = o->get();
    com::DISPID id = 0;
    if ((r.member = memberOwner(e.name, &id))) r.memberId = id;
    auto h = m_hostFunctions.constFind(e.lname);
    if (h != m_hostFunctions.constEnd()) r.host = &*h;
    r.builtin = findBuiltin(e.lname);
    if (r.builtin && !dynamicCode &&
        (e.lname == QLatin1String("eval") || e.lname == QLatin1String("execute") ||
         e.lname == QLatin1String("executeglobal")))
        r.builtin = nullptr;
    return r;
}

Variant* Interpreter::varOf(const Expr& e, bool* constant)
{
    Frame& f = frame();
    if (f.proc) {
        if (e.slot >= 0) {
            if (constant) *constant = f.proc->slotConst[static_cast<size_t>(e.slot)];
            return f.slotVars[e.slot];
        }
        if (e.field >= 0 && f.me) {
            if (constant) *constant = f.me->cls().fields[static_cast<size_t>(e.field)].isConst;
            return &f.me->field(e.field);
        }
        if (!f.vars.isEmpty()) {
            if (Variant* p = f.vars.value(e.lname)) {
                if (constant) *constant = f.consts.contains(e.lname);
                return p;
            }
        }
    }
    const Expr::Resolved& r = resolve(e);
    if (constant) *constant = r.constant;
    return r.var;
}

Variant* Interpreter::varForWrite(const QString& lname)
{
    if (Variant* slot = findVar(lname)) {
        if (isConst(lname)) raise(errIllegalAssignment);
        return slot;
    }
    if (m_objects.contains(lname) || m_procs.contains(lname)) raise(errIllegalAssignment);
    if (optionExplicit()) raise(errUndefinedVariable);
    return (frame().proc ? frame() : m_global).declare(lname);
}

Variant* Interpreter::varForWrite(const Expr& e)
{
    bool constant = false;
    if (Variant* slot = varOf(e, &constant)) {
        if (constant) raise(errIllegalAssignment);
        return slot;
    }
    return varForWrite(e.lname);
}

Variant* Interpreter::loopVar(const Stmt& s)
{
    Frame& f = frame();
    if (f.proc && s.varSlot >= 0) {
        if (f.proc->slotConst[static_cast<size_t>(s.varSlot)]) raise(errIllegalAssignment);
        return f.slotVars[s.varSlot];
    }
    return varForWrite(s.lvar);
}

Variant* Interpreter::refSlot(const Expr& a)
{
    bool constant = false;
    if (Variant* slot = varOf(a, &constant)) return constant ? nullptr : slot;
    const Expr::Resolved& r = resolve(a);
    if (r.proc || r.object || r.host || r.builtin || r.member) return nullptr;
    Variant c;
    if (findConstant(a.lname, &c)) return nullptr;
    if (optionExplicit()) raise(errUndefinedVariable);
    return (frame().proc ? frame() : m_global).declare(a.lname);
}

com::IDispatch* Interpreter::memberOwner(const QString& name, com::DISPID* id)
{
    for (const auto& d : m_memberObjects) {
        com::DISPID found = com::DISPID_UNKNOWN;
        if (com::SUCCEEDED(d->GetIDsOfNames(com::GUID_NULL, &name, 1, 0, &found))) {
            *id = found;
            return d.get();
        }
    }
    return nullptr;
}

bool Interpreter::callOwnMember(const Expr& e, const std::vector<ExprPtr>& args, Variant* result)
{
    ClassInstance* me = frame().me;
    if (!me) return false;
    int k = me->cls().memberIndex.value(e.lname, -1);
    if (k < 0) return false;
    if (const Procedure* p = me->methodFor(e.lname, true)) {
        *result = callProc(*p, &args, nullptr, me);
        return true;
    }
    std::vector<Variant> values;
    for (const ExprPtr& a : args) values.push_back(a->kind == Expr::Missing ? Variant::missing() : evalRaw(*a).deref());
    *result = me->callMember(me->cls().members[static_cast<size_t>(k)], values,
                             com::DISPATCH_METHOD | com::DISPATCH_PROPERTYGET, nullptr);
    return true;
}

Variant Interpreter::evalName(const Expr& e)
{
    if (Variant* slot = varOf(e)) return slot->deref();
    if (ClassInstance* me = frame().me) {
        if (e.lname == QLatin1String("me")) return Variant(static_cast<com::IDispatch*>(me));
        Variant r;
        if (callOwnMember(e, e.args, &r)) return r;
    }
    const Expr::Resolved& r = resolve(e);
    if (r.proc) return callProc(*r.proc, &e.args, nullptr);
    if (r.object) return Variant(r.object);
    if (r.member) {
        std::vector<Variant> none;
        return invoke(r.member, r.memberId, none, com::DISPATCH_METHOD | com::DISPATCH_PROPERTYGET);
    }
    if (r.host) return callHost(*static_cast<const Engine::HostFunction*>(r.host), e.args);
    Variant c;
    if (findConstant(e.lname, &c)) return c;
    if (r.builtin) return callBuiltin(*r.builtin, e.args);
    if (optionExplicit()) raise(errUndefinedVariable);
    // An undeclared name is a new, empty variable.
    (frame().proc ? frame() : m_global).declare(e.lname);
    return Variant();
}

com::Variant Interpreter::withObject()
{
    Frame& f = frame();
    if (f.with.empty()) raise(505);
    return f.with.back();
}

com::ComPtr<com::IDispatch> Interpreter::objectOf(const Expr* objectExpr)
{
    Variant holder = objectExpr ? evalRaw(*objectExpr).deref() : withObject();
    com::ComPtr<com::IDispatch> d = asDispatch(holder);
    if (!d) raise(errObjectRequired);
    return d;
}

// ---- expressions --------------------------------------------------------

Variant Interpreter::evalRaw(const Expr& e)
{
    switch (e.kind) {
    case Expr::Literal: return e.value;
    case Expr::Name: return evalName(e);
    case Expr::Member: {
        com::ComPtr<com::IDispatch> d = objectOf(e.object.get());
        std::vector<Variant> none;
        return invokeByName(d.get(), e, none, com::DISPATCH_METHOD | com::DISPATCH_PROPERTYGET);
    }
    case Expr::Call: return evalCall(e, false);
    case Expr::Paren: return evalRaw(*e.object);
    case Expr::Unary:
        // A plus sign leaves its operand as it is, an object too (+obj Is obj).
        if (e.op == Op::Plus) {
            Variant v = evalRaw(*e.object).deref();
            if (isObjectValue(v)) return v;
            return ops::unary(e.op, v);
        }
        return ops::unary(e.op, evalValue(*e.object));
    case Expr::Binary: return evalBinary(e);
    case Expr::Missing: return Variant::missing();
    case Expr::New: return newObject(e);
    }
    return Variant();
}

Variant Interpreter::newObject(const Expr& e)
{
    // New RegExp is the built-in object even where a script defines a class
    // of that name.
    if (e.lname == QLatin1String("regexp")) return Variant(com::ComPtr<com::IDispatch>(com::make<RegExp>()));
    auto it = m_classes.constFind(e.lname);
    if (it != m_classes.constEnd()) {
        com::ComPtr<ClassInstance> obj = com::make<ClassInstance>(m_self, *it);
        obj->initialize();
        return Variant(static_cast<com::IDispatch*>(obj.get()));
    }
    raise(errClassNotDefined);
}

bool Interpreter::evalBool(const Expr& e)
{
    return ops::truth(evalValue(e));
}

Variant Interpreter::evalBinary(const Expr& e)
{
    if (e.op == Op::Is) {
        Variant a = evalRaw(*e.object).deref();
        Variant b = evalRaw(*e.rhs).deref();
        if (!isObjectValue(a) || !isObjectValue(b)) raise(errObjectRequired);
        auto unk = [](const Variant& v) -> com::IUnknown* {
            return v.vt() == com::VT_DISPATCH ? static_cast<com::IUnknown*>(v.dispatchVal()) : v.unknownVal();
        };
        return Variant(com::sameObject(unk(a), unk(b)));
    }
    // The left operand is read in place only when evaluating the right one
    // cannot change it.
    Variant ta, tb;
    const Variant& a = isPure(*e.rhs) ? evalRef(*e.object, ta) : (ta = evalValue(*e.object));
    const Variant& b = evalRef(*e.rhs, tb);
    return ops::binary(e.op, a, b, e.object->fromLiteral(), e.rhs->fromLiteral());
}

bool Interpreter::isPure(const Expr& e)
{
    if (e.kind == Expr::Literal) return true;
    return e.kind == Expr::Name && varOf(e) != nullptr;
}

const Variant& Interpreter::evalRef(const Expr& e, Variant& tmp)
{
    auto plain = [](com::VARTYPE t) { return t != com::VT_DISPATCH && t != com::VT_UNKNOWN; };
    if (e.kind == Expr::Literal && plain(e.value.vt())) return e.value;
    if (e.kind == Expr::Name) {
        if (Variant* slot = varOf(e)) {
            // A variable holds a value, or a reference to one (a ByRef parameter).
            com::VARTYPE t = slot->vt();
            if (!(t & com::VT_BYREF)) {
                if (plain(t)) return *slot;
            } else {
                const Variant& v = slot->deref();
                if (plain(v.vt())) return v;
            }
        }
    }
    tmp = evalValue(e);
    return tmp;
}

Variant Interpreter::valueOf(Variant&& v)
{
    com::VARTYPE t = v.vt();
    if (!(t & com::VT_BYREF) && t != com::VT_DISPATCH && t != com::VT_UNKNOWN) return std::move(v);
    return valueOf(static_cast<const Variant&>(v));
}

Variant Interpreter::valueOf(const Variant& v)
{
    const Variant* cur = &v.deref();
    Variant held;
    for (int level = 0; level < 4; ++level) {
        if (!isObjectValue(*cur)) return *cur;
        com::ComPtr<com::IDispatch> d = asDispatch(*cur);
        if (!d) {
            if (cur->vt() == com::VT_DISPATCH || !cur->unknownVal()) raise(errObjectNotSet);
            raise(errNoSuchMember);
        }
        std::vector<Variant> none;
        held = invoke(d.get(), com::DISPID_VALUE, none, com::DISPATCH_METHOD | com::DISPATCH_PROPERTYGET);
        cur = &held;
    }
    raise(errTypeMismatch);
}

std::vector<int32_t> Interpreter::indices(const std::vector<ExprPtr>& args)
{
    std::vector<int32_t> idx;
    idx.reserve(args.size());
    for (const ExprPtr& a : args) {
        if (a->kind == Expr::Missing) raise(errSubscript);
        idx.push_back(ops::toLong(evalValue(*a)));
    }
    return idx;
}

Variant Interpreter::indexArray(const Variant& arr, const std::vector<ExprPtr>& args)
{
    std::vector<int32_t> idx = indices(args);
    auto a = arr.deref().arrayVal();
    if (!a || idx.size() != a->dims()) raise(errSubscript);
    try {
        return a->at(idx).deref();
    } catch (const com::Error&) {
        raise(errSubscript);
    }
}

std::vector<Variant> Interpreter::dispatchArgs(const std::vector<ExprPtr>& args)
{
    std::vector<Variant> out;
    out.reserve(args.size());
    for (const ExprPtr& a : args) {
        if (a->kind == Expr::Missing) {
            out.push_back(Variant::missing());
        } else if (a->kind == Expr::Name) {
            if (Variant* slot = refSlot(*a)) out.push_back(Variant::byRef(slot));
            else out.push_back(evalRaw(*a).deref());
        } else {
            out.push_back(evalRaw(*a).deref());
        }
    }
    return out;
}

Variant Interpreter::callBuiltin(const Builtin& b, const std::vector<ExprPtr>& args)
{
    if (static_cast<int>(args.size()) < b.minArgs || static_cast<int>(args.size()) > b.maxArgs) raise(errWrongArgs);
    Args a(args.size());
    for (const ExprPtr& e : args) {
        if (e->kind == Expr::Missing) {
            a.add(Variant::missing());
        } else if (e->kind == Expr::Name) {
            if (Variant* slot = varOf(*e)) a.addRef(slot);
            else a.add(evalRaw(*e).deref());
        } else {
            a.add(evalRaw(*e).deref());
        }
    }
    return b.fn(*this, a);
}

Variant Interpreter::callHost(const Engine::HostFunction& f, const std::vector<ExprPtr>& args)
{
    std::vector<Variant> values;
    for (const ExprPtr& e : args) values.push_back(e->kind == Expr::Missing ? Variant::missing() : evalRaw(*e).deref());
    for (Variant& v : values) emptyNotNull(v);
    return f(values);
}

namespace {

// The conversion functions, which VBScript refuses as statements (error 458).
bool isConversion(const QString& lname)
{
    static const QSet<QString> names = {QStringLiteral("cbool"), QStringLiteral("cbyte"), QStringLiteral("ccur"),
                                        QStringLiteral("cdate"), QStringLiteral("cdbl"), QStringLiteral("cint"),
                                        QStringLiteral("clng"), QStringLiteral("csng"), QStringLiteral("cstr")};
    return names.contains(lname);
}

}  // namespace

Variant Interpreter::evalCall(const Expr& e, bool statement)
{
    if (statement) {
        const Expr& callee = e.kind == Expr::Call ? *e.object : e;
        // The conversion runs first: its own errors (13, 94, 6) come before
        // the refusal.
        if (callee.kind == Expr::Name && isConversion(callee.lname) && !varOf(callee) && !resolve(callee).proc) {
            evalCall(e, false);
            raise(458);
        }
        // A variable alone is no statement.
        if (e.kind == Expr::Name) {
            if (Variant* slot = varOf(e))
                if (!isObjectValue(*slot)) raise(errTypeMismatch);
        }
    }
    if (e.kind != Expr::Call) {
        if (statement && e.kind == Expr::Name && !findVar(e.lname) && !m_procs.contains(e.lname) &&
            !m_objects.contains(e.lname) && !m_hostFunctions.contains(e.lname) && !findBuiltin(e.lname)) {
            com::DISPID id;
            if (!memberOwner(e.name, &id)) raise(optionExplicit() ? errUndefinedVariable : errTypeMismatch);
        }
        return evalRaw(e);
    }
    // (f)(x) calls f with x: parentheses round the callee change nothing.
    const Expr* calleeExpr = e.object.get();
    while (calleeExpr->kind == Expr::Paren) calleeExpr = calleeExpr->object.get();
    const Expr& callee = *calleeExpr;
    const auto& args = e.args;
    const uint16_t get = com::DISPATCH_METHOD | com::DISPATCH_PROPERTYGET;
    if (callee.kind == Expr::Name) {
        // Inside a Function its name is the result variable; with an
        // argument list it still calls the function (recursion).
        if (frame().proc && frame().proc->lname == callee.lname && frame().proc->isFunction) {
            if (const Procedure* p = resolve(callee).proc) return callProc(*p, &args, nullptr);
        }
        if (Variant* slot = varOf(callee)) {
            const Variant& v = slot->deref();
            if (v.isArray()) return indexArray(v, args);
            if (com::ComPtr<com::IDispatch> d = asDispatch(v)) {
                std::vector<Variant> dargs = dispatchArgs(args);
                return invoke(d.get(), com::DISPID_VALUE, dargs, get);
            }
            // x() on a value that is no array and no object.
            raise(errTypeMismatch);
        }
        if (frame().me) {
            if (callee.lname == QLatin1String("me")) {
                Variant meValue(static_cast<com::IDispatch*>(frame().me));
                std::vector<Variant> dargs = dispatchArgs(args);
                return invoke(frame().me, com::DISPID_VALUE, dargs, get);
            }
            Variant own;
            if (callOwnMember(callee, args, &own)) return own;
        }
        const Expr::Resolved& r = resolve(callee);
        if (r.proc) return callProc(*r.proc, &args, nullptr);
        if (com::IDispatch* o = r.object) {
            if (args.empty()) return Variant(o);
            std::vector<Variant> dargs = dispatchArgs(args);
            return invoke(o, com::DISPID_VALUE, dargs, get);
        }
        if (com::IDispatch* d = r.member) {
            std::vector<Variant> dargs = dispatchArgs(args);
            return invoke(d, r.memberId, dargs, get);
        }
        if (r.host) return callHost(*static_cast<const Engine::HostFunction*>(r.host), args);
        if (const Builtin* b = r.builtin) return callBuiltin(*b, args);
        raise(optionExplicit() ? errUndefinedVariable : errTypeMismatch);
    }
    if (callee.kind == Expr::Member) {
        com::ComPtr<com::IDispatch> d = objectOf(callee.object.get());
        // A method of a script class called from script: its arguments bind
        // as in any procedure call (ByRef reaches the caller's variable).
        // (An object of the class whose DISPID the call site keeps is none.)
        if (callee.memberId.type != &typeid(*d.get())) {
            if (auto* instance = dynamic_cast<ClassInstance*>(d.get())) {
                if (const Procedure* p = instance->methodFor(callee.lname, frame().me == instance))
                    return callProc(*p, &args, nullptr, instance);
            }
        }
        std::vector<Variant> dargs = dispatchArgs(args);
        try {
            return invokeByName(d.get(), callee, dargs, get);
        } catch (const com::Error& e) {
            // obj.Prop(args) where Prop takes no arguments: the arguments go
            // to the default member of what Prop returns (obj.Items(1)).
            if (args.empty() || e.number() != vbHResult(errWrongArgs)) throw;
            std::vector<Variant> none;
            Variant inner = invokeByName(d.get(), callee, none, get);
            com::ComPtr<com::IDispatch> o = asDispatch(inner);
            if (!o) {
                if (inner.isArray()) return indexArray(inner, args);
                throw;
            }
            return invoke(o.get(), com::DISPID_VALUE, dargs, get);
        }
    }
    Variant v = evalRaw(callee).deref();
    if (v.isArray()) return indexArray(v, args);
    if (com::ComPtr<com::IDispatch> d = asDispatch(v)) {
        std::vector<Variant> dargs = dispatchArgs(args);
        return invoke(d.get(), com::DISPID_VALUE, dargs, get);
    }
    if (args.empty()) return v;
    raise(errTypeMismatch);
}

// ---- assignment ---------------------------------------------------------

Variant* Interpreter::elementOf(const Expr& e)
{
    if (e.kind == Expr::Name) return varOf(e);
    if (e.kind != Expr::Call) return nullptr;
    Variant* base = elementOf(*e.object);
    if (!base || !base->isArray()) return nullptr;
    auto arr = mutableArray(*base);
    std::vector<int32_t> idx = indices(e.args);
    if (!arr || idx.size() != arr->dims()) raise(errSubscript);
    try {
        return &arr->at(idx);
    } catch (const com::Error&) {
        raise(errSubscript);
    }
}

void Interpreter::letValue(com::IDispatch* d, const QString& lname, Variant& value, bool isSet)
{
    if (isSet || !isObjectValue(value)) return;
    auto* instance = dynamic_cast<ClassInstance*>(d);
    if (instance && instance->hasLet(lname)) return;
    value = valueOf(value);
}

void Interpreter::assign(const Expr& target, Variant&& value, bool isSet)
{
    switch (target.kind) {
    case Expr::Name: {
        bool constant = false;
        if (Variant* slot = varOf(target, &constant)) {
            if (constant) raise(errIllegalAssignment);
            *slot = std::move(value);
            return;
        }
        {
            if (com::IDispatch* d = resolve(target).member) {
                std::vector<Variant> none;
                invokePut(d, target.resolved.memberId, none, value, isSet);
                return;
            }
        }
        *varForWrite(target) = std::move(value);
        return;
    }
    case Expr::Member: {
        com::ComPtr<com::IDispatch> d = objectOf(target.object.get());
        letValue(d.get(), target.lname, value, isSet);
        const com::DISPID id = memberIdOf(d.get(), target);
        std::vector<Variant> none;
        invokePut(d.get(), id, none, value, isSet);
        return;
    }
    case Expr::Call: {
        const Expr& callee = *target.object;
        if (callee.kind == Expr::Name) {
            bool constant = false;
            if (Variant* slot = varOf(callee, &constant)) {
                if (constant) raise(errIllegalAssignment);
                if (slot->isArray()) {
                    std::vector<int32_t> idx = indices(target.args);
                    auto arr = mutableArray(*slot);
                    if (!arr || idx.size() != arr->dims()) raise(errSubscript);
                    try {
                        arr->at(idx) = std::move(value);
                    } catch (const com::Error&) {
                        raise(errSubscript);
                    }
                    return;
                }
                if (com::ComPtr<com::IDispatch> d = asDispatch(*slot)) {
                    std::vector<Variant> dargs = dispatchArgs(target.args);
                    invokePut(d.get(), com::DISPID_VALUE, dargs, value, isSet);
                    return;
                }
                raise(errTypeMismatch);
            }
            if (auto o = m_objects.value(callee.lname)) {
                std::vector<Variant> dargs = dispatchArgs(target.args);
                invokePut(o.get(), com::DISPID_VALUE, dargs, value, isSet);
                return;
            }
            com::DISPID id;
            if (com::IDispatch* d = memberOwner(callee.name, &id)) {
                std::vector<Variant> dargs = dispatchArgs(target.args);
                invokePut(d, id, dargs, value, isSet);
                return;
            }
            if (m_procs.contains(callee.lname)) raise(errIllegalAssignment);
            raise(optionExplicit() ? errUndefinedVariable : errTypeMismatch);
        }
        if (callee.kind == Expr::Member) {
            com::ComPtr<com::IDispatch> d = objectOf(callee.object.get());
            letValue(d.get(), callee.lname, value, isSet);
            const com::DISPID id = memberIdOf(d.get(), callee);
            std::vector<Variant> dargs = dispatchArgs(target.args);
            invokePut(d.get(), id, dargs, value, isSet);
            return;
        }
        // x(0)(1) = 5: an element of an array held in an array.
        if (Variant* element = elementOf(callee)) {
            if (element->isArray()) {
                std::vector<int32_t> idx = indices(target.args);
                auto arr = mutableArray(*element);
                if (!arr || idx.size() != arr->dims()) raise(errSubscript);
                try {
                    arr->at(idx) = std::move(value);
                } catch (const com::Error&) {
                    raise(errSubscript);
                }
                return;
            }
        }
        Variant v = evalRaw(callee).deref();
        if (com::ComPtr<com::IDispatch> d = asDispatch(v)) {
            std::vector<Variant> dargs = dispatchArgs(target.args);
            invokePut(d.get(), com::DISPID_VALUE, dargs, value, isSet);
            return;
        }
        raise(errTypeMismatch);
    }
    default:
        raise(errIllegalAssignment);
    }
}

// ---- late binding -------------------------------------------------------

namespace {

// The text of a code that is no VB run-time error: the runtime's standard
// text, else VB's "Automation error".
QString systemText(com::HRESULT h)
{
    QString text = com::describeHResult(h);
    return text.isEmpty() ? errorText(440) : text;
}

}  // namespace

com::Error Interpreter::dispatchError(com::HRESULT h, const com::EXCEPINFO& ei)
{
    if (h == com::DISP_E_EXCEPTION) {
        com::HRESULT n = ei.scode;
        // An old-style exception names its error by the word code, which a
        // script sees as that plain number.
        if (n == 0) n = ei.wCode ? vbHResult(ei.wCode) : com::E_FAIL;
        QString desc = ei.bstrDescription;
        if (desc.isEmpty())
            desc = (static_cast<uint32_t>(n) & 0xFFFF0000u) == 0x800A0000u ? errorText(errNumberOf(n)) : systemText(n);
        return com::Error(n, desc, ei.bstrSource, ei.bstrHelpFile, ei.dwHelpContext);
    }
    int vb = 0;
    switch (static_cast<uint32_t>(h)) {
    case 0x80020003u: case 0x80020006u: vb = errNoSuchMember; break;  // MEMBERNOTFOUND, UNKNOWNNAME
    case 0x80020005u: vb = errTypeMismatch; break;
    case 0x8002000Eu: vb = errWrongArgs; break;
    case 0x8002000Fu: vb = errArgNotOptional; break;
    case 0x8002000Au: vb = errOverflow; break;
    case 0x8002000Bu: vb = errSubscript; break;
    case 0x80020012u: vb = errDivByZero; break;
    case 0x80020007u: vb = 446; break;
    case 0x80020004u: vb = 448; break;
    case 0x80020008u: vb = 458; break;
    default: break;
    }
    if (vb) return runtimeError(vb);
    if ((static_cast<uint32_t>(h) & 0xFFFF0000u) == 0x800A0000u) return runtimeError(errNumberOf(h));
    return com::Error(h, systemText(h), ScriptError::runtimeSource());
}

Variant Interpreter::invoke(com::IDispatch* d, com::DISPID id, std::vector<Variant>& args, uint16_t flags,
                            const Variant* putValue)
{
    std::vector<Variant> rg;
    rg.reserve(args.size() + 1);
    if (putValue) rg.push_back(*putValue);
    for (size_t k = args.size(); k-- > 0;) rg.push_back(args[k]);
    for (Variant& v : rg) emptyNotNull(v);
    com::DISPID named = com::DISPID_PROPERTYPUT;
    com::DISPPARAMS dp;
    dp.rgvarg = rg.empty() ? nullptr : rg.data();
    dp.cArgs = static_cast<uint32_t>(rg.size());
    dp.rgdispidNamedArgs = putValue ? &named : nullptr;
    dp.cNamedArgs = putValue ? 1 : 0;
    com::EXCEPINFO ei;
    Variant result;
    uint32_t argErr = 0;
    com::HRESULT h = d->Invoke(id, com::GUID_NULL, 0, flags, &dp, putValue ? nullptr : &result, &ei, &argErr);
    if (com::FAILED(h)) {
        if (h == com::DISP_E_EXCEPTION) {
            // The error travels on in the exception; the thread's copy of it
            // is consumed so that no later reader takes it for its own.
            com::ComPtr<com::IErrorInfo> stale;
            com::GetErrorInfo(0, stale.put());
        }
        throw dispatchError(h, ei);
    }
    if (result.isByRef()) return result.deref();
    return result;
}

Variant Interpreter::invokeByName(com::IDispatch* d, const Expr& member, std::vector<Variant>& args,
                                  uint16_t flags, const Variant* putValue)
{
    return invoke(d, memberIdOf(d, member), args, flags, putValue);
}

com::DISPID Interpreter::memberIdOf(com::IDispatch* d, const Expr& member)
{
    // The most-derived class of the object: objects of one class that
    // carries FixedDispatchNames answer every name alike.
    const void* type = &typeid(*d);
    Expr::MemberId& known = member.memberId;
    if (known.type == type) return known.id;
    com::DISPID id = com::DISPID_UNKNOWN;
    if (com::FAILED(d->GetIDsOfNames(com::GUID_NULL, &member.name, 1, 0, &id))) raise(errNoSuchMember);
    if (dynamic_cast<const com::FixedDispatchNames*>(d)) known = {type, id};
    return id;
}

void Interpreter::invokePut(com::IDispatch* d, com::DISPID id, std::vector<Variant>& args, const Variant& value,
                            bool isSet)
{
    if (isSet) {
        try {
            invoke(d, id, args, com::DISPATCH_PROPERTYPUTREF, &value);
            return;
        } catch (const com::Error& e) {
            if (e.number() != vbHResult(errNoSuchMember)) throw;
        }
    }
    invoke(d, id, args, com::DISPATCH_PROPERTYPUT, &value);
}

}  // namespace script
