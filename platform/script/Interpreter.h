#pragma once
// The tree-walking interpreter behind script::Engine (internal header).

#include "Ast.h"
#include "Engine.h"
#include "Parser.h"

#include <QElapsedTimer>
#include <QHash>
#include <QSet>
#include <deque>
#include <memory>
#include <optional>

namespace script {

// Arguments of a built-in function: each points at the caller's variable
// (so arrays are not copied to ask their bounds) or at a temporary value.
// Made for `count` arguments, a few of them without allocating; no more than
// `count` may be added.
class Args {
public:
    explicit Args(size_t count = 0)
    {
        if (count > kInline) {
            m_bigPtrs.resize(count);
            m_bigStore.resize(count);
            m_ptrs = m_bigPtrs.data();
            m_store = m_bigStore.data();
        }
    }
    ~Args()
    {
        if (m_store == inlineStore()) std::destroy_n(m_store, m_stored);
    }
    Args(const Args&) = delete;
    Args& operator=(const Args&) = delete;

    size_t size() const { return m_size; }
    const com::Variant& operator[](size_t i) const { return m_ptrs[i]->deref(); }
    bool has(size_t i) const { return i < m_size && !(*this)[i].isMissing(); }
    void addRef(const com::Variant* v) { m_ptrs[m_size++] = v; }
    void add(com::Variant v)
    {
        com::Variant* slot = &m_store[m_stored];
        if (m_store == inlineStore()) new (slot) com::Variant(std::move(v));
        else *slot = std::move(v);
        ++m_stored;
        m_ptrs[m_size++] = slot;
    }

private:
    static constexpr size_t kInline = 4;
    com::Variant* inlineStore() { return reinterpret_cast<com::Variant*>(m_inline); }
    size_t m_size = 0, m_stored = 0;
    const com::Variant* m_inlinePtrs[kInline] = {};
    alignas(com::Variant) unsigned char m_inline[kInline * sizeof(com::Variant)];
    const com::Variant** m_ptrs = m_inlinePtrs;
    com::Variant* m_store = inlineStore();
    std::vector<const com::Variant*> m_bigPtrs;
    std::vector<com::Variant> m_bigStore;
};

class Interpreter;
class ClassInstance;
bool isObjectValue(const com::Variant& v);  // VT_DISPATCH / VT_UNKNOWN, Nothing included
using BuiltinFn = com::Variant (*)(Interpreter&, const Args&);

struct Builtin {
    BuiltinFn fn;
    int minArgs;
    int maxArgs;
};

// Looks up a built-in function or constant by lower-case name.
const Builtin* findBuiltin(const QString& lname);
bool findConstant(const QString& lname, com::Variant* value);

struct ErrState {
    com::HRESULT number = 0;
    QString description, source, helpFile;
    uint32_t helpContext = 0;
};

class Interpreter {
public:
    Interpreter();
    ~Interpreter();

    // Engine API.
    void addCode(const QString& code, bool run);
    com::Variant eval(const QString& expression);
    com::Variant run(const QString& name, const std::vector<com::Variant>& args);
    void addObject(const QString& name, com::IDispatch* object, bool addMembers);
    void addFunction(const QString& name, Engine::HostFunction fn)
    {
        ++m_version;
        m_hostFunctions.insert(name.toLower(), std::move(fn));
    }
    void reset();
    bool hasProcedure(const QString& name) const { return m_procs.contains(name.toLower()); }
    void namesChanged() { ++m_version; }

    // Used by built-in functions and the Err object.
    ErrState& err() { return m_err; }
    void setErr(const com::Error& e);
    void clearErr() { m_err = ErrState(); }
    com::IDispatch* errObject();
    // The value of v: an object gives its default member (DISPID_VALUE).
    com::Variant valueOf(const com::Variant& v);
    com::Variant valueOf(com::Variant&& v);
    // As valueOf, without a copy when v holds no object.
    const com::Variant& valueRef(const com::Variant& v, com::Variant& tmp)
    {
        if (!isObjectValue(v)) return v.deref();
        tmp = valueOf(v);
        return tmp;
    }
    bool randomizeSeeded = false;
    int32_t locale = 1033;
    // Whether scripts may run text as code (Eval, Execute, ExecuteGlobal):
    // only a host whose user gives the scripts allows it.
    bool dynamicCode = false;
    // Whether MsgBox and InputBox may ask the user (else error 70).
    bool userInterface = true;
    // The longest a host's call may run its statements, in milliseconds
    // (negative: no limit). The clock runs from the outermost call in.
    int32_t timeLimit = -1;
    // Thrown past the time limit; no com::Error, so that no On Error in the
    // script holds it back.
    struct TimeLimitReached {};
    struct RunClock {
        explicit RunClock(Interpreter& in) : in(in)
        {
            if (in.m_runDepth++ == 0) {
                in.m_runTimer.start();
                in.m_steps = 0;
            }
        }
        ~RunClock() { --in.m_runDepth; }
        RunClock(const RunClock&) = delete;
        RunClock& operator=(const RunClock&) = delete;
        Interpreter& in;
    };
    int runDepth() const { return m_runDepth; }
    // Counts a statement or a loop's turn against the time limit.
    void step();
    com::Variant evalText(const QString& expression);
    void executeText(const QString& code, bool global);
    // Calls a procedure by name with values, as a procedure reference does.
    com::Variant callByName(const QString& name, const std::vector<com::Variant>& args);
    // Runs a method of a class for an instance, arguments by value.
    com::Variant callMethod(const Procedure& proc, ClassInstance* me, const std::vector<com::Variant>& args);
    // A handle that turns null when the interpreter goes away.
    std::shared_ptr<Interpreter*> selfRef() { return m_self; }
    double lastRnd = 0x50000 / 16777216.0;  // what Rnd(0) gives before any Rnd: the seed
    uint32_t rndState = 0x50000;

private:
    enum class Flow { Normal, ExitDo, ExitFor, ExitProc };

    struct Frame {
        const Procedure* proc = nullptr;  // null: code outside procedures
        const Program* program = nullptr;
        ClassInstance* me = nullptr;      // the instance a method runs for
        // A procedure's compiled variables by slot: its own or, for a
        // by-reference parameter, the caller's.
        com::Variant* const* slotVars = nullptr;
        // Variables that come into being as the code runs (every variable at
        // global level; names first used without a declaration in a procedure).
        QHash<QString, com::Variant*> vars;
        std::unique_ptr<std::deque<com::Variant>> store;
        QSet<QString> consts;
        std::vector<com::Variant> with;
        QSet<QString> fixedArrays;  // names Dim gave bounds (Erase empties them, keeps them)
        bool resumeNext = false;
        uint64_t* version = nullptr;  // counts names added (the global frame)

        com::Variant* declare(const QString& lname)
        {
            if (!store) store = std::make_unique<std::deque<com::Variant>>();
            store->emplace_back();
            com::Variant* slot = &store->back();
            vars.insert(lname, slot);
            if (version) ++*version;
            return slot;
        }
    };

    struct ErrorPos {
        const Program* program = nullptr;
        int line = 0, col = 0;
    };

    // A by-reference argument bound to an array element: copied in, and
    // written back after the call (so a ReDim inside the call cannot leave
    // a dangling reference).
    struct ElementRef {
        const Expr* arrayExpr;
        std::vector<int32_t> indices;
        size_t argIndex;
    };

    Frame m_global;
    std::vector<Frame*> m_frames;
    std::vector<std::shared_ptr<Program>> m_programs;
    QHash<QString, std::shared_ptr<Procedure>> m_procs;
    QHash<QString, std::shared_ptr<ClassDef>> m_classes;
    QHash<QString, com::ComPtr<com::IDispatch>> m_objects;
    std::vector<com::ComPtr<com::IDispatch>> m_memberObjects;
    QHash<QString, Engine::HostFunction> m_hostFunctions;
    ErrState m_err;
    std::shared_ptr<Interpreter*> m_self = std::make_shared<Interpreter*>(this);
    com::ComPtr<com::IDispatch> m_errObject;
    std::optional<ErrorPos> m_errorPos;
    int m_callDepth = 0;
    // The time limit's clock: started by the outermost RunClock, read every
    // few thousand statements.
    int m_runDepth = 0;
    QElapsedTimer m_runTimer;
    uint32_t m_steps = 0;
    // Changes whenever a global name, procedure, object or host function is
    // added or forgotten: what a Name resolved to stays valid until then.
    uint64_t m_version = 1;
    const char* m_stackBase = nullptr;
    size_t m_stackLimit = 0;

    Frame& frame() { return *m_frames.back(); }
    bool optionExplicit() { const Program* p = frame().program; return p && p->optionExplicit; }

    // Entry points: wrap errors with their position.
    template <class F>
    auto guarded(const Program* program, F&& f) -> decltype(f());
    ScriptError withPosition(const com::Error& e, const Program* fallback);

    void declareGlobals(Program& prog, bool run);
    void collectGlobalDims(const Block& block, std::vector<const DimItem*>& out, std::vector<const Stmt*>& consts);

    // Statements.
    Flow execBlock(const Block& block);
    Flow execStmt(const Stmt& s);
    Flow execInner(const Stmt& s);
    void execDim(const Stmt& s);
    void execReDim(const Stmt& s);
    void execConst(const Stmt& s);
    Flow execFor(const Stmt& s);
    Flow execForEach(const Stmt& s);
    Flow execDo(const Stmt& s);
    Flow execSelect(const Stmt& s);
    void assign(const Expr& target, com::Variant&& value, bool isSet);
    // The value a Let to a member of d passes: an object's default value,
    // except for a script class's Property Let, which takes the object.
    void letValue(com::IDispatch* d, const QString& lname, com::Variant& value, bool isSet);
    // The variable or array element an expression names (a(1)(2)), or null.
    com::Variant* elementOf(const Expr& e);

    // Names.
    // The variable a Name denotes (a local slot, a name made in the frame or
    // a global), or null; `constant` tells whether it is a constant.
    com::Variant* varOf(const Expr& name, bool* constant = nullptr);
    // What a Name means outside the frame's own variables (cached in it).
    const Expr::Resolved& resolve(const Expr& name);
    // The variable a Name or a loop variable is written to (made when new).
    com::Variant* varForWrite(const Expr& name);
    com::Variant* loopVar(const Stmt& s);
    com::Variant* findVar(const QString& lname);
    com::Variant* varForWrite(const QString& lname);
    bool isConst(const QString& lname);
    // Whether the variable the name reaches is an array Dim gave bounds
    // (a local, a global or a field of the class whose method runs).
    bool isFixedArray(const QString& lname);
    // The variable that a bare name passed as an argument refers to, for
    // passing it by reference: an existing variable or, for a name bound to
    // nothing else, a new implicit one. Null for constants, procedures,
    // objects, members and built-ins (they are passed by value).
    com::Variant* refSlot(const Expr& name);

    // Expressions.
public:
    com::Variant evalRaw(const Expr& e);
    com::Variant evalValue(const Expr& e) { return valueOf(evalRaw(e)); }
    // The value of e without a copy where it is a variable or a literal
    // (then the result refers to it); otherwise evaluated into `tmp`.
    const com::Variant& evalRef(const Expr& e, com::Variant& tmp);
    // Whether evaluating e can run no code and change no variable.
    bool isPure(const Expr& e);
    bool evalBool(const Expr& e);

private:
    com::Variant evalName(const Expr& e);
    com::Variant newObject(const Expr& e);
    com::Variant evalCall(const Expr& e, bool statement);
    com::Variant evalBinary(const Expr& e);
    com::Variant callProc(const Procedure& proc, const std::vector<ExprPtr>* argExprs,
                          const std::vector<com::Variant>* argValues, ClassInstance* me = nullptr);
    // Inside a method: a member of its own class called by name alone.
    bool callOwnMember(const Expr& name, const std::vector<ExprPtr>& args, com::Variant* result);
    // Drops the global variables while the engine still runs (the
    // instances they hold run Class_Terminate).
    void dropGlobals();
    com::Variant callBuiltin(const Builtin& b, const std::vector<ExprPtr>& args);
    com::Variant callHost(const Engine::HostFunction& f, const std::vector<ExprPtr>& args);
    com::Variant indexArray(const com::Variant& arr, const std::vector<ExprPtr>& args);
    std::vector<int32_t> indices(const std::vector<ExprPtr>& args);
    com::ComPtr<com::IDispatch> objectOf(const Expr* objectExpr);
    com::Variant withObject();

public:
    // Late binding.
    com::Variant invoke(com::IDispatch* d, com::DISPID id, std::vector<com::Variant>& args, uint16_t flags,
                        const com::Variant* putValue = nullptr);
    // Calls the member that `member` (a Member expression) names on d.
    com::Variant invokeByName(com::IDispatch* d, const Expr& member, std::vector<com::Variant>& args,
                              uint16_t flags, const com::Variant* putValue = nullptr);
    // The DISPID of the member that `member` names on d (438 when d has
    // none), kept in the expression for objects whose names are fixed per
    // class, so that a call site asks GetIDsOfNames once per class.
    com::DISPID memberIdOf(com::IDispatch* d, const Expr& member);
    // Property put (Let) or put-ref (Set; falls back to put when the member has no put-ref).
    void invokePut(com::IDispatch* d, com::DISPID id, std::vector<com::Variant>& args,
                   const com::Variant& value, bool isSet);
    static com::Error dispatchError(com::HRESULT h, const com::EXCEPINFO& ei);

private:
    std::vector<com::Variant> dispatchArgs(const std::vector<ExprPtr>& args);
    com::IDispatch* memberOwner(const QString& name, com::DISPID* id);
};

// Helpers shared by the interpreter's files.
com::ComPtr<com::IDispatch> asDispatch(const com::Variant& v);  // null unless a (non-Nothing) object
bool isObjectValue(const com::Variant& v);         // VT_DISPATCH / VT_UNKNOWN, Nothing included
std::shared_ptr<com::SafeArray> mutableArray(com::Variant& v);
// Makes a null text (and null texts among an array's elements) an empty one,
// writing through a reference: what the engine hands to a component or host.
void emptyNotNull(com::Variant& v);

}  // namespace script
