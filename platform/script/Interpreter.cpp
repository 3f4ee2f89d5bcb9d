// Statements, procedures, the engine's entry points and the Err object.

#include "Interpreter.h"
#include "AutoObject.h"
#include "ClassInstance.h"
#include "Operators.h"

#include <memory>
#include <pthread.h>

namespace script {

using com::Variant;

// ---- Err ----------------------------------------------------------------

namespace {

// The code a script sees for a system HRESULT: those of the Win32 facility
// that VB knows by a number of its own become that number.
com::HRESULT vbNumberOfHResult(int32_t n)
{
    switch (static_cast<uint32_t>(n)) {
    case 0x8007000Eu: return vbHResult(7);    // out of memory
    case 0x80070005u: return vbHResult(70);   // access denied: permission denied
    case 0x80070020u: return vbHResult(70);   // sharing violation
    case 0x80070002u: return vbHResult(53);   // file not found
    case 0x80070003u: return vbHResult(76);   // path not found
    case 0x80070050u: return vbHResult(58);   // file exists
    case 0x80070070u: return vbHResult(61);   // disk full
    case 0x80070057u: return vbHResult(5);    // invalid argument
    default: return n;
    }
}

class ErrObject : public AutoObject {
public:
    explicit ErrObject(Interpreter* in) : m_in(in)
    {
        member(QStringLiteral("Number"), 0, [this](auto& args, uint16_t, const Variant* put) -> Variant {
            argCount(args, 0, 0);
            if (put) { state().number = ops::toLong(*put); return Variant(); }
            return Variant::i4(errNumberOf(state().number));
        });
        member(QStringLiteral("Description"), 1, stringMember(&ErrState::description));
        member(QStringLiteral("Source"), 2, stringMember(&ErrState::source));
        member(QStringLiteral("HelpFile"), 3, stringMember(&ErrState::helpFile));
        member(QStringLiteral("HelpContext"), 4, [this](auto& args, uint16_t, const Variant* put) -> Variant {
            argCount(args, 0, 0);
            if (put) { state().helpContext = static_cast<uint32_t>(ops::toLong(*put)); return Variant(); }
            return Variant::i4(static_cast<int32_t>(state().helpContext));
        });
        member(QStringLiteral("Raise"), 5, [this](auto& args, uint16_t, const Variant*) -> Variant {
            argCount(args, 1, 5);
            int32_t n = ops::toLong(args[0]);
            if (n == 0 || n >= 65536) raise(errIllegalCall);
            com::HRESULT h = n > 0 ? vbHResult(n) : vbNumberOfHResult(n);
            auto given = [&](size_t i) { return i < args.size() && !args[i].isMissing(); };
            auto text = [&](size_t i) { return given(i) ? ops::toStr(args[i]) : QString(); };
            // What the call leaves out comes from an earlier raise that set it.
            state();
            if (given(1)) m_raised.source = text(1);
            if (given(2)) m_raised.description = text(2);
            if (given(3)) m_raised.helpFile = text(3);
            if (given(4)) m_raised.helpContext = static_cast<uint32_t>(ops::toLong(args[4]));
            QString source = m_raised.source;
            QString desc = m_raised.description;
            QString helpFile = m_raised.helpFile;
            uint32_t ctx = m_raised.helpContext;
            if (desc.isEmpty() && !given(2)) desc = errorText(errNumberOf(h));
            if (source.isEmpty() && !given(1)) source = ScriptError::runtimeSource();
            // A later raise without a description keeps this one's, also the
            // one its number gave (Err.Raise 1, "x": "Unknown runtime error").
            if (given(1) || given(2)) m_raised.description = desc;
            throw com::Error(h, desc, source, helpFile, ctx);
        });
        member(QStringLiteral("Clear"), 6, [this](auto& args, uint16_t, const Variant*) -> Variant {
            argCount(args, 0, 0);
            state() = ErrState();
            m_raised = ErrState();
            return Variant();
        });
    }

    // The engine is going away: the object may outlive it in a component
    // that kept it, and then answers with an error instead of touching it.
    void detach() { m_in = nullptr; }

private:
    Interpreter* m_in;
    ErrState m_raised;  // the texts earlier raises gave (a raise of a number alone keeps them)

    ErrState& state()
    {
        if (!m_in) raise(errObjectNotSet);
        return m_in->err();
    }

    Handler stringMember(QString ErrState::*field)
    {
        return [this, field](std::vector<Variant>& args, uint16_t, const Variant* put) -> Variant {
            argCount(args, 0, 0);
            if (put) { state().*field = ops::toStr(*put); return Variant(); }
            return Variant(state().*field);
        };
    }
};

// Stack in use below which a script's recursion is stopped with "Out of
// stack space" instead of overflowing the thread's stack.
size_t threadStackSize()
{
    pthread_attr_t attr;
    size_t size = 8u << 20;
    if (pthread_getattr_np(pthread_self(), &attr) == 0) {
        pthread_attr_getstacksize(&attr, &size);
        pthread_attr_destroy(&attr);
    }
    return size;
}

constexpr int kMaxCallDepth = 2000;

}  // namespace

Interpreter::Interpreter()
{
    m_global.version = &m_version;
    m_frames.push_back(&m_global);
}

Interpreter::~Interpreter()
{
    dropGlobals();
    *m_self = nullptr;
    if (m_errObject) static_cast<ErrObject*>(m_errObject.get())->detach();
}

com::IDispatch* Interpreter::errObject()
{
    if (!m_errObject) m_errObject = com::make<ErrObject>(this);
    return m_errObject.get();
}

void Interpreter::setErr(const com::Error& e)
{
    m_err.number = e.number();
    m_err.description = e.description();
    m_err.source = e.source();
    m_err.helpFile = e.helpFile();
    m_err.helpContext = e.helpContext();
    if ((static_cast<uint32_t>(e.number()) & 0xFFFF0000u) == 0x800A0000u) {
        if (m_err.description.isEmpty()) m_err.description = errorText(errNumberOf(e.number()));
        // An error of the engine's own (also one inside Eval or Execute)
        // comes from the VBScript run time.
        if (m_err.source.isEmpty()) m_err.source = ScriptError::runtimeSource();
    }
}

void Interpreter::dropGlobals()
{
    std::unique_ptr<std::deque<Variant>> store = std::move(m_global.store);
    m_global.vars.clear();
    ++m_version;
    store.reset();
}

void Interpreter::reset()
{
    dropGlobals();
    ++m_version;
    m_global.vars.clear();
    m_global.store.reset();
    m_classes.clear();
    m_global.consts.clear();
    m_global.fixedArrays.clear();
    m_global.with.clear();
    m_global.resumeNext = false;
    m_global.program = nullptr;
    m_frames.assign(1, &m_global);
    m_procs.clear();
    m_programs.clear();
    m_objects.clear();
    m_memberObjects.clear();
    m_errorPos.reset();
    clearErr();
}

void Interpreter::addObject(const QString& name, com::IDispatch* object, bool addMembers)
{
    if (name.isEmpty() || !object) raise(errIllegalCall);
    if (m_objects.contains(name.toLower())) raise(errNameRedefined);
    ++m_version;
    m_objects.insert(name.toLower(), com::ComPtr<com::IDispatch>(object));
    if (addMembers) m_memberObjects.emplace_back(object);
}

// ---- entry points -------------------------------------------------------

ScriptError Interpreter::withPosition(const com::Error& e, const Program* fallback)
{
    com::Error err = e;
    if (err.description().isEmpty() && (static_cast<uint32_t>(err.number()) & 0xFFFF0000u) == 0x800A0000u)
        err.setDescription(errorText(errNumberOf(err.number())));
    if (err.source().isEmpty()) err.setSource(ScriptError::runtimeSource());
    int line = 0, col = 0;
    if (m_errorPos) {
        line = m_errorPos->line;
        col = m_errorPos->col;
    } else if (fallback) {
        line = 1;
    }
    m_errorPos.reset();
    return ScriptError(err, false, line, col, QString());
}

template <class F>
auto Interpreter::guarded(const Program* program, F&& f) -> decltype(f())
{
    if (m_callDepth == 0 && m_frames.size() == 1) {
        char here;
        m_stackBase = &here;
        m_stackLimit = threadStackSize() / 2;
        m_errorPos.reset();
    }
    try {
        return f();
    } catch (const ScriptError&) {
        throw;
    } catch (const com::Error& e) {
        throw withPosition(e, program);
    } catch (const std::bad_alloc&) {
        throw withPosition(runtimeError(7), program);
    }
}

namespace {

ScriptError compileError(const CompileError& ce, const QStringList& lines)
{
    QString text = ce.line >= 1 && ce.line <= lines.size() ? lines[ce.line - 1] : QString();
    com::Error e(vbHResult(ce.number), errorText(ce.number), ScriptError::compileSource());
    return ScriptError(e, true, ce.line, ce.col, text);
}

}  // namespace

void Interpreter::collectGlobalDims(const Block& block, std::vector<const DimItem*>& out,
                                    std::vector<const Stmt*>& consts)
{
    for (const StmtPtr& s : block) {
        if (s->kind == Stmt::Dim) for (const DimItem& d : s->dims) out.push_back(&d);
        if (s->kind == Stmt::Const) consts.push_back(s.get());
        for (const IfClause& c : s->clauses) collectGlobalDims(c.body, out, consts);
        for (const CaseClause& c : s->cases) collectGlobalDims(c.body, out, consts);
        collectGlobalDims(s->body, out, consts);
        collectGlobalDims(s->elseBody, out, consts);
    }
}

// Declares the global variables and constants of a new code block and its
// procedures. Only declarations are processed; no statement runs.
void Interpreter::declareGlobals(Program& prog, bool run)
{
    std::vector<const DimItem*> dims;
    std::vector<const Stmt*> consts;
    collectGlobalDims(prog.statements, dims, consts);
    for (const DimItem* d : dims) {
        Variant* slot = m_global.vars.value(d->lname);
        if (!slot) slot = m_global.declare(d->lname);
        // Code that runs sizes its arrays when their Dim runs (Empty until
        // then); code only added, whose statements never run, gets them now.
        if (run) continue;
        if (d->isArray && !d->bounds.empty() && !slot->isArray()) {
            m_global.fixedArrays.insert(d->lname);
            std::vector<com::SafeArray::Bound> bounds;
            for (const ExprPtr& b : d->bounds) {
                int32_t ub = ops::toLong(b->value);
                if (ub < -1) raise(errSubscript);
                bounds.push_back({0, static_cast<uint32_t>(ub + 1)});
            }
            *slot = Variant::array(std::make_shared<com::SafeArray>(com::VT_VARIANT, bounds));
        }
    }
    for (const Stmt* s : consts) {
        for (const auto& [name, expr] : s->consts) {
            QString l = name.toLower();
            Variant* slot = m_global.vars.value(l);
            if (!slot) slot = m_global.declare(l);
            *slot = expr->kind == Expr::Literal ? expr->value : ops::unary(expr->op, expr->object->value);
            m_global.consts.insert(l);
        }
    }
    for (auto& p : prog.procedures) m_procs.insert(p->lname, p);
    for (auto& c : prog.classes) m_classes.insert(c->lname, c);
    ++m_version;
}

void Interpreter::addCode(const QString& code, bool run)
{
    std::shared_ptr<Program> prog;
    try {
        prog = parseProgram(code);
    } catch (const CompileError& ce) {
        throw compileError(ce, sourceLines(code));
    }
    guarded(prog.get(), [&] {
        declareGlobals(*prog, run);
        m_programs.push_back(prog);
        if (run) {
            const Program* saved = m_global.program;
            bool savedResume = m_global.resumeNext;
            m_global.program = prog.get();
            m_global.resumeNext = false;
            struct Restore {
                Interpreter* in; const Program* p; bool r;
                ~Restore() { in->m_global.program = p; in->m_global.resumeNext = r; }
            } restore{this, saved, savedResume};
            execBlock(prog->statements);
        }
        return 0;
    });
}

Variant Interpreter::eval(const QString& expression)
{
    ExprPtr e;
    std::shared_ptr<Program> prog;
    try {
        prog = parseExpression(expression, &e);
    } catch (const CompileError& ce) {
        throw compileError(ce, sourceLines(expression));
    }
    return guarded(prog.get(), [&] {
        const Program* saved = m_global.program;
        m_global.program = prog.get();
        struct Restore {
            Interpreter* in; const Program* p;
            ~Restore() { in->m_global.program = p; }
        } restore{this, saved};
        m_errorPos = ErrorPos{prog.get(), 1, 0};
        Variant v = evalRaw(*e);
        m_errorPos.reset();
        return v;
    });
}

Variant Interpreter::run(const QString& name, const std::vector<Variant>& args)
{
    auto it = m_procs.constFind(name.toLower());
    if (it == m_procs.constEnd()) {
        throw ScriptError(runtimeError(errTypeMismatch), false, 0, 0, QString());
    }
    std::shared_ptr<Procedure> proc = *it;
    return guarded(proc->program, [&] { return callProc(*proc, nullptr, &args); });
}

namespace {

// A compile error in text run as code is a run-time error of that number.
com::Error dynamicCompileError(const CompileError& ce)
{
    return com::Error(vbHResult(ce.number), errorText(ce.number), ScriptError::compileSource());
}

}  // namespace

Variant Interpreter::evalText(const QString& expression)
{
    ExprPtr e;
    std::shared_ptr<Program> prog;
    try {
        prog = parseExpression(expression, &e);
    } catch (const CompileError& ce) {
        throw dynamicCompileError(ce);
    }
    if (frame().proc) bindToProcedure(*e, *frame().proc);
    return evalRaw(*e).deref();
}

void Interpreter::executeText(const QString& code, bool global)
{
    std::shared_ptr<Program> prog;
    try {
        prog = parseProgram(code);
    } catch (const CompileError& ce) {
        throw dynamicCompileError(ce);
    }
    // The code stays: its procedures and the names resolved in it live on.
    m_programs.push_back(prog);
    if (global || !frame().proc) {
        declareGlobals(*prog, true);
        m_frames.push_back(&m_global);
        struct Pop {
            Interpreter* in;
            ~Pop() { in->m_frames.pop_back(); }
        } pop{this};
        execBlock(prog->statements);
        return;
    }
    // In the procedure that runs it: its names are the procedure's.
    for (auto& p : prog->procedures) m_procs.insert(p->lname, p);
    ++m_version;
    bindToProcedure(prog->statements, *frame().proc);
    execBlock(prog->statements);
}

Variant Interpreter::callMethod(const Procedure& proc, ClassInstance* me, const std::vector<Variant>& args)
{
    return callProc(proc, nullptr, &args, me);
}

Variant Interpreter::callByName(const QString& name, const std::vector<Variant>& args)
{
    auto it = m_procs.constFind(name.toLower());
    if (it == m_procs.constEnd()) raise(errIllegalCall);
    std::shared_ptr<Procedure> proc = *it;
    return callProc(*proc, nullptr, &args);
}

// ---- statements ---------------------------------------------------------

Interpreter::Flow Interpreter::execBlock(const Block& block)
{
    for (const StmtPtr& s : block) {
        Flow f = execStmt(*s);
        if (f != Flow::Normal) return f;
    }
    return Flow::Normal;
}

void Interpreter::step()
{
    // Past the host's time limit the run stops, whatever error handling the
    // script has set up.
    if (timeLimit >= 0 && (++m_steps & 0xFFF) == 0 && m_runDepth > 0 && m_runTimer.elapsed() > timeLimit)
        throw TimeLimitReached{};
}

Interpreter::Flow Interpreter::execStmt(const Stmt& s)
{
    step();
    try {
        return execInner(s);
    } catch (const com::Error& e) {
        if (frame().resumeNext) {
            // On Error Resume Next: note the error, go on with the next statement.
            setErr(e);
            m_errorPos.reset();
            return Flow::Normal;
        }
        if (!m_errorPos) m_errorPos = ErrorPos{frame().program, s.line, s.col};
        throw;
    }
}

Interpreter::Flow Interpreter::execInner(const Stmt& s)
{
    switch (s.kind) {
    case Stmt::Assign: {
        if (s.isSet) {
            Variant v = evalRaw(*s.value);
            if (!isObjectValue(v)) raise(errObjectRequired);
            assign(*s.target, Variant(v.deref()), true);
        } else if (s.target->kind == Expr::Member ||
                   (s.target->kind == Expr::Call && s.target->object->kind == Expr::Member)) {
            // A property takes the value as it is; assign resolves an
            // object to its default value unless a Property Let receives it.
            assign(*s.target, Variant(evalRaw(*s.value).deref()), false);
        } else {
            assign(*s.target, evalValue(*s.value), false);
        }
        return Flow::Normal;
    }
    case Stmt::Call:
        evalCall(*s.expr, true);
        return Flow::Normal;
    case Stmt::Dim: execDim(s); return Flow::Normal;
    case Stmt::ReDim: execReDim(s); return Flow::Normal;
    case Stmt::Const: execConst(s); return Flow::Normal;
    case Stmt::If:
        for (const IfClause& c : s.clauses) {
            bool taken = false;
            try {
                taken = evalBool(*c.cond);
            } catch (const com::Error& e) {
                if (!frame().resumeNext) {
                    // An ElseIf condition reports its own line.
                    if (!m_errorPos && &c != &s.clauses.front())
                        m_errorPos = ErrorPos{frame().program, c.line, c.col};
                    throw;
                }
                // On Error Resume Next goes on with the statement after the
                // failing condition: the first statement of its branch.
                setErr(e);
                m_errorPos.reset();
                taken = true;
            }
            if (taken) return execBlock(c.body);
        }
        return s.hasElse ? execBlock(s.elseBody) : Flow::Normal;
    case Stmt::Select: return execSelect(s);
    case Stmt::For: return execFor(s);
    case Stmt::ForEach: return execForEach(s);
    case Stmt::Do: return execDo(s);
    case Stmt::Exit:
        switch (s.exitKind) {
        case Stmt::ExitDo: return Flow::ExitDo;
        case Stmt::ExitFor: return Flow::ExitFor;
        default: return Flow::ExitProc;
        }
    case Stmt::With: {
        Frame& f = frame();
        Variant target = evalRaw(*s.expr).deref();
        if (!isObjectValue(target)) raise(errObjectRequired);
        f.with.push_back(std::move(target));
        struct Pop { Frame& f; ~Pop() { f.with.pop_back(); } } pop{f};
        return execBlock(s.body);
    }
    case Stmt::OnErrorResumeNext:
        frame().resumeNext = true;
        clearErr();
        return Flow::Normal;
    case Stmt::OnErrorGoto0:
        frame().resumeNext = false;
        clearErr();
        return Flow::Normal;
    case Stmt::Erase: {
        Variant* slot = findVar(s.lvar);
        if (!slot) {
            if (optionExplicit()) raise(errUndefinedVariable);
            raise(errTypeMismatch);
        }
        if (!slot->isArray()) raise(errTypeMismatch);
        auto arr = mutableArray(*slot);
        if (!arr) return Flow::Normal;
        // A dynamic array is freed; a fixed one keeps its size, emptied.
        Frame& owner = frame().proc && (s.varSlot >= 0 || frame().vars.contains(s.lvar)) ? frame() : m_global;
        if (!owner.fixedArrays.contains(s.lvar)) {
            (slot->isByRef() ? *slot->refTarget() : *slot) = Variant::array(nullptr);
            return Flow::Normal;
        }
        for (uint32_t k = 0; k < arr->count(); ++k) arr->element(k) = Variant();
        return Flow::Normal;
    }
    case Stmt::Nop:
        return Flow::Normal;
    }
    return Flow::Normal;
}

void Interpreter::execDim(const Stmt& s)
{
    Frame& f = frame();
    for (const DimItem& d : s.dims) {
        Variant* slot = f.proc && d.slot >= 0 ? f.slotVars[d.slot] : (f.proc ? f : m_global).vars.value(d.lname);
        if (!slot) slot = (f.proc ? f : m_global).declare(d.lname);
        if (d.isArray && !d.bounds.empty() && !slot->isArray()) {
            std::vector<com::SafeArray::Bound> bounds;
            for (const ExprPtr& b : d.bounds) {
                int32_t ub = ops::toLong(b->value);
                if (ub < -1) raise(errSubscript);
                bounds.push_back({0, static_cast<uint32_t>(ub + 1)});
            }
            *slot = Variant::array(std::make_shared<com::SafeArray>(com::VT_VARIANT, bounds));
            (f.proc ? f : m_global).fixedArrays.insert(d.lname);
        } else if (d.isArray && d.bounds.empty() && slot->isEmpty()) {
            *slot = Variant::array(nullptr);  // a dynamic array, sized later by ReDim
        }
    }
}

void Interpreter::execReDim(const Stmt& s)
{
    for (const DimItem& d : s.dims) {
        // An array Dim gave bounds keeps them: ReDim refuses it before it
        // reads the new bounds, ReDim Preserve after.
        if (!s.preserve && isFixedArray(d.lname)) raise(errArrayLocked);
        std::vector<com::SafeArray::Bound> bounds;
        for (const ExprPtr& b : d.bounds) {
            int32_t ub = ops::toLong(evalValue(*b));
            if (ub < -1) raise(errSubscript);
            bounds.push_back({0, static_cast<uint32_t>(ub + 1)});
        }
        if (s.preserve && isFixedArray(d.lname)) raise(errArrayLocked);
        Variant* slot = frame().proc && d.slot >= 0 ? frame().slotVars[d.slot] : findVar(d.lname);
        if (!slot) slot = (frame().proc ? frame() : m_global).declare(d.lname);
        else if (isConst(d.lname)) raise(errIllegalAssignment);
        if (s.preserve && slot->isArray() && slot->arrayVal()) {
            auto arr = mutableArray(*slot);
            const auto& old = arr->bounds();
            if (old.size() != bounds.size()) raise(errSubscript);
            for (size_t k = 0; k + 1 < old.size(); ++k)
                if (old[k].count != bounds[k].count || old[k].lower != bounds[k].lower) raise(errSubscript);
            arr->redim(bounds, true);
        } else {
            *slot = Variant::array(std::make_shared<com::SafeArray>(com::VT_VARIANT, bounds));
        }
    }
}

void Interpreter::execConst(const Stmt& s)
{
    Frame& f = frame().proc ? frame() : m_global;
    for (const auto& [name, expr] : s.consts) {
        QString l = name.toLower();
        int k = f.proc ? f.proc->slotIndex.value(l, -1) : -1;
        Variant* slot = k >= 0 ? f.slotVars[k] : f.vars.value(l);
        if (!slot) slot = f.declare(l);
        *slot = evalValue(*expr);
        if (k < 0) f.consts.insert(l);
        if (f.version) ++*f.version;
    }
}

Interpreter::Flow Interpreter::execFor(const Stmt& s)
{
    Variant from, to, step;
    double limit = 0, stepValue = 0;
    try {
        from = evalValue(*s.from);
        to = evalValue(*s.to);
        step = s.step ? evalValue(*s.step) : Variant::i2(1);
        for (const Variant* v : {&from, &to, &step}) {
            if (v->isNull()) raise(errInvalidNull);
            if (v->isArray() || v->isObject()) raise(errTypeMismatch);
        }
        if (from.vt() == com::VT_BSTR) from = Variant(ops::toDouble(from));
        limit = ops::toDouble(to);
        stepValue = ops::toDouble(step);
    } catch (const com::Error& e) {
        if (!frame().resumeNext) throw;
        // On Error Resume Next goes on into the body; its Next then finds
        // the loop never set up.
        setErr(e);
        m_errorPos.reset();
        Flow f = execBlock(s.body);
        if (f == Flow::ExitFor) return Flow::Normal;
        if (f != Flow::Normal) return f;
        raise(92);
    }
    Variant* counter = loopVar(s);
    *counter = from;
    for (;;) {
        Interpreter::step();
        double cur = ops::toDouble(*counter);
        if (stepValue >= 0 ? cur > limit : cur < limit) break;
        Flow f = execBlock(s.body);
        if (f == Flow::ExitFor) break;
        if (f != Flow::Normal) return f;
        // The variable stays where it is while its frame lives.
        *counter = ops::binary(Op::Add, *counter, step);
    }
    return Flow::Normal;
}

Interpreter::Flow Interpreter::execForEach(const Stmt& s)
{
    Variant coll;
    std::shared_ptr<com::SafeArray> arr;
    com::ComPtr<com::IEnumVARIANT> en;
    try {
        coll = evalRaw(*s.expr).deref();
        if (coll.isArray()) {
            // The loop walks the elements as they were at its start; an
            // array never sized has none.
            arr = coll.arrayVal();
            if (!arr) return Flow::Normal;
        } else {
            com::ComPtr<com::IDispatch> d = asDispatch(coll);
            if (!d) {
                if (isObjectValue(coll)) raise(errObjectRequired);
                raise(errNotCollection);
            }
            std::vector<Variant> noArgs;
            Variant e;
            try {
                e = invoke(d.get(), com::DISPID_NEWENUM, noArgs, com::DISPATCH_METHOD | com::DISPATCH_PROPERTYGET).deref();
            } catch (const com::Error& err) {
                // An object without _NewEnum is not a collection.
                if (err.number() == vbHResult(errNoSuchMember)) raise(errNotCollection);
                throw;
            }
            com::IUnknown* unk = e.vt() == com::VT_DISPATCH ? static_cast<com::IUnknown*>(e.dispatchVal())
                                 : e.vt() == com::VT_UNKNOWN ? e.unknownVal() : nullptr;
            if (unk) unk->QueryInterface(com::IEnumVARIANT::iid(), en.putVoid());
            if (!en) raise(errNotCollection);
        }
    } catch (const com::Error& e) {
        if (!frame().resumeNext) throw;
        // On Error Resume Next goes on into the body, which runs once, and
        // on after its Next.
        setErr(e);
        m_errorPos.reset();
        Flow f = execBlock(s.body);
        return f == Flow::ExitFor ? Flow::Normal : f;
    }
    if (arr) {
        for (uint32_t k = 0; k < arr->count(); ++k) {
            *loopVar(s) = arr->element(k).deref();
            Flow f = execBlock(s.body);
            if (f == Flow::ExitFor) break;
            if (f != Flow::Normal) return f;
        }
        return Flow::Normal;
    }
    for (;;) {
        Variant item;
        uint32_t fetched = 0;
        com::HRESULT h = en->Next(1, &item, &fetched);
        if (com::FAILED(h)) throw dispatchError(h, com::EXCEPINFO());
        if (h != com::S_OK || fetched != 1) break;
        *loopVar(s) = item.deref();
        Flow f = execBlock(s.body);
        if (f == Flow::ExitFor) break;
        if (f != Flow::Normal) return f;
    }
    return Flow::Normal;
}

Interpreter::Flow Interpreter::execDo(const Stmt& s)
{
    auto holds = [&] {
        bool b = evalBool(*s.cond);
        return s.until ? !b : b;
    };
    for (;;) {
        step();
        if (s.cond && s.condAtTop && !holds()) break;
        Flow f = execBlock(s.body);
        if (f == Flow::ExitDo) break;
        if (f != Flow::Normal) return f;
        if (s.cond && !s.condAtTop && !holds()) break;
    }
    return Flow::Normal;
}

Interpreter::Flow Interpreter::execSelect(const Stmt& s)
{
    Variant v = evalValue(*s.expr);
    // The tested value is held aside, so it compares as a computed value
    // even when written as a literal (Select Case 3 against Case "test").
    const bool vLit = false;
    auto test = [&](Op op, const Expr& e) {
        Variant x = evalValue(e);
        return ops::truth(ops::binary(op, v, x, vLit, e.fromLiteral()));
    };
    for (const CaseClause& c : s.cases) {
        for (const CaseItem& item : c.items) {
            bool match = false;
            switch (item.kind) {
            case CaseItem::Value: match = test(Op::Eq, *item.a); break;
            case CaseItem::Range: match = test(Op::Ge, *item.a) && test(Op::Le, *item.b); break;
            case CaseItem::Is: match = test(item.op, *item.a); break;
            }
            if (match) return execBlock(c.body);
        }
    }
    return s.hasElse ? execBlock(s.elseBody) : Flow::Normal;
}

// ---- procedures ---------------------------------------------------------

Variant Interpreter::callProc(const Procedure& proc, const std::vector<ExprPtr>* argExprs,
                              const std::vector<Variant>* argValues, ClassInstance* me)
{
    size_t count = argExprs ? argExprs->size() : argValues->size();
    if (count != proc.params.size()) raise(errWrongArgs);

    char here;
    if (m_callDepth >= kMaxCallDepth ||
        (m_stackBase && static_cast<size_t>(std::abs(m_stackBase - &here)) > m_stackLimit))
        raise(errOutOfStack);

    Frame f;
    f.proc = &proc;
    f.program = proc.program;
    f.me = me;
    // The procedure's variables: on the stack for the usual few.
    const size_t n = proc.slotConst.size();
    constexpr size_t kInline = 8;
    // Raw room for the usual few, so that only the variables there are get
    // constructed and destroyed.
    alignas(Variant) unsigned char ownInline[kInline * sizeof(Variant)];
    Variant* ptrInline[kInline];
    std::unique_ptr<Variant[]> ownHeap;
    std::unique_ptr<Variant*[]> ptrHeap;
    Variant* own;
    Variant** vars = ptrInline;
    struct Destroy {
        Variant* p = nullptr;
        size_t n = 0;
        ~Destroy() { std::destroy_n(p, n); }
    } destroyInline;
    if (n > kInline) {
        ownHeap.reset(new Variant[n]);
        ptrHeap.reset(new Variant*[n]);
        own = ownHeap.get();
        vars = ptrHeap.get();
    } else {
        own = std::uninitialized_value_construct_n(reinterpret_cast<Variant*>(ownInline), n) - n;
        destroyInline = {own, n};
    }
    for (size_t k = 0; k < n; ++k) vars[k] = &own[k];
    f.slotVars = vars;
    std::vector<ElementRef> writeBack;
    for (size_t k = 0; k < count; ++k) {
        const Param& p = proc.params[k];
        if (argValues) {
            own[k] = (*argValues)[k].deref();
            continue;
        }
        const Expr& a = *(*argExprs)[k];
        if (a.kind == Expr::Missing) raise(errWrongArgs);
        if (!p.byVal && a.kind == Expr::Name) {
            if (Variant* slot = refSlot(a)) {
                vars[k] = slot;  // by reference: the caller's variable
                continue;
            }
        }
        if (!p.byVal && a.kind == Expr::Call && a.object->kind == Expr::Name) {
            Variant* slot = varOf(*a.object);
            if (slot && slot->isArray()) {
                std::vector<int32_t> idx = indices(a.args);
                auto arr = mutableArray(*slot);
                if (!arr) raise(errSubscript);
                try {
                    own[k] = arr->at(idx).deref();
                } catch (const com::Error&) {
                    raise(errSubscript);
                }
                writeBack.push_back(ElementRef{a.object.get(), std::move(idx), k});
                continue;
            }
        }
        Variant v = evalRaw(a);
        if (v.isByRef()) own[k] = v.deref();
        else own[k] = std::move(v);
    }
    Variant* result = proc.resultSlot >= 0 ? vars[proc.resultSlot] : nullptr;

    ++m_callDepth;
    m_frames.push_back(&f);
    {
        struct Pop {
            Interpreter* in;
            ~Pop() { in->m_frames.pop_back(); --in->m_callDepth; }
        } pop{this};
        execBlock(proc.body);
    }
    Variant r;
    if (result == &own[proc.resultSlot < 0 ? 0 : proc.resultSlot] && result && !result->isByRef()) r = std::move(*result);
    else if (result) r = result->deref();

    // Write by-reference array elements back into the caller's arrays.
    for (const ElementRef& ref : writeBack) {
        Variant* slot = varOf(*ref.arrayExpr);
        if (!slot || !slot->isArray()) continue;
        auto arr = mutableArray(*slot);
        if (!arr) continue;
        try {
            arr->at(ref.indices) = own[ref.argIndex].deref();
        } catch (const com::Error&) {
            // the array no longer has that element: nothing to write back
        }
    }
    return r;
}

}  // namespace script
