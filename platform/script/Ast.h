#pragma once
// The syntax tree the parser builds and the interpreter walks.

#include <com/Variant.h>
#include <QHash>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace script {

struct Expr;
struct Stmt;
struct Procedure;
struct Builtin;
struct ClassDef;
using ExprPtr = std::unique_ptr<Expr>;
using StmtPtr = std::unique_ptr<Stmt>;
using Block = std::vector<StmtPtr>;

enum class Op {
    // binary
    Imp, Eqv, Xor, Or, And,
    Eq, Ne, Lt, Gt, Le, Ge, Is,
    Concat, Add, Sub, Mod, IntDiv, Mul, Div, Pow,
    // unary
    Not, Neg, Plus,
};

struct Expr {
    enum Kind {
        Literal,   // value
        Name,      // name / lname
        Member,    // object (null: the object of the enclosing With) . name
        Call,      // callee(args): a call, an array index or a default member
        Paren,     // (inner): forces a value, never a reference
        Unary,     // op lhs
        Binary,    // lhs op rhs
        Missing,   // an argument left out: f(1, , 3)
        New,       // New name: a new object of a class
    };
    Kind kind;
    int line = 0, col = 0;
    com::Variant value;
    QString name, lname;
    ExprPtr object;  // Member: object; Call: callee; Paren/Unary: operand
    ExprPtr rhs;
    std::vector<ExprPtr> args;
    Op op = Op::Add;
    int height = 1;  // levels of the subtree (the interpreter walks it recursively)
    // A Name inside a procedure that is one of its parameters, its result or
    // its declared locals: the index of that variable in the procedure's
    // frame, fixed when the procedure is compiled. -1 otherwise.
    int slot = -1;
    // A Name inside a method of a class that is one of the class's fields:
    // its index in the instance. -1 otherwise.
    int field = -1;
    // What a Name that is no local meant when last looked up; valid while
    // the interpreter's names have not changed since (`version`).
    struct Resolved {
        uint64_t version = 0;
        com::Variant* var = nullptr;  // a global variable
        bool constant = false;
        const Procedure* proc = nullptr;
        com::IDispatch* object = nullptr;  // a named object
        com::IDispatch* member = nullptr;  // the object whose member it is
        int32_t memberId = 0;
        const void* host = nullptr;        // a host function
        const Builtin* builtin = nullptr;
    };
    mutable Resolved resolved;
    // A Member (or the Member callee of a Call): the DISPID its name had on
    // an object of the class `type` (the object's most-derived C++ class),
    // kept only for classes whose names are fixed per class.
    struct MemberId {
        const void* type = nullptr;
        int32_t id = 0;
    };
    mutable MemberId memberId;
    // Written as a literal: a number, string or date as it stands in the
    // code (-5 is computed, as a variable, a constant or a call is).
    bool fromLiteral() const { return kind == Literal; }

    explicit Expr(Kind k) : kind(k) {}
};

struct DimItem {
    QString name, lname;
    int slot = -1;  // as Expr::slot
    std::vector<ExprPtr> bounds;  // upper bounds; empty with isArray: a dynamic array
    bool isArray = false;
    int line = 0, col = 0;
};

struct CaseItem {
    enum Kind { Value, Range, Is } kind = Value;
    ExprPtr a, b;
    Op op = Op::Eq;  // for Is
};

struct CaseClause {
    std::vector<CaseItem> items;
    Block body;
};

struct IfClause {
    ExprPtr cond;
    Block body;
    int line = 0, col = 0;  // where the clause's If or ElseIf stands
};

struct Stmt {
    enum Kind {
        Assign,     // target = value (isSet for Set)
        Call,       // expr (a Name, Member or Call) called, result dropped
        Dim,        // dims (procedure-local or global declarations)
        ReDim,      // dims, preserve
        Const,      // consts: name = value (evaluated when the statement runs)
        If,         // clauses, elseBody
        Select,     // expr, cases, elseBody (hasElse)
        For,        // var, from, to, step, body
        ForEach,    // var, expr, body
        Do,         // cond (may be null), until, condAtTop, body
        Exit,       // exitKind
        With,       // expr, body
        OnErrorResumeNext,
        OnErrorGoto0,
        Erase,      // var
        Nop,
    };
    enum ExitKind { ExitDo, ExitFor, ExitFunction, ExitSub };

    Kind kind;
    int line = 0, col = 0;
    ExprPtr target, value, expr, from, to, step, cond;
    bool isSet = false, preserve = false, until = false, condAtTop = false, hasElse = false;
    QString var, lvar;
    int varSlot = -1;  // lvar's slot (as Expr::slot)
    std::vector<DimItem> dims;
    std::vector<std::pair<QString, ExprPtr>> consts;
    std::vector<IfClause> clauses;
    std::vector<CaseClause> cases;
    Block body, elseBody;
    ExitKind exitKind = ExitDo;

    explicit Stmt(Kind k) : kind(k) {}
};

struct Param {
    QString name, lname;
    bool byVal = false;
    bool isArray = false;
};

struct Program;

struct Procedure {
    QString name, lname;
    bool isFunction = false;
    std::vector<Param> params;
    Block body;
    int line = 0, col = 0;
    QStringList locals;  // lower-case names declared by Dim/Const (declared on entry)
    const Program* program = nullptr;  // the code block it came from
    // The frame's variables: parameters first (in order), then the
    // Function's result, then the locals; and which of them are constants.
    QHash<QString, int> slotIndex;
    std::vector<bool> slotConst;
    int resultSlot = -1;
    const ClassDef* owner = nullptr;  // the class whose method it is
};

// A member of a class: a field, or a method (Sub or Function) or a property
// (any of Get, Let, Set under one name).
struct ClassMember {
    QString name, lname;
    bool isPublic = true;
    int field = -1;  // the field's index, for a field
    std::shared_ptr<Procedure> method, get, let, set;
};

struct ClassField {
    QString name, lname;
    std::vector<int32_t> bounds;  // upper bounds of an array field
    bool isArray = false;
    bool isConst = false;  // a Const of the class: `value` always
    com::Variant value;
};

// A Class ... End Class: its fields and members. A member's DISPID is its
// index plus one; the default member also answers DISPID 0.
struct ClassDef {
    QString name, lname;
    std::vector<ClassField> fields;
    std::vector<ClassMember> members;
    QHash<QString, int> memberIndex;
    QHash<QString, int> fieldIndex;
    int defaultMember = -1;
    std::shared_ptr<Procedure> initialize, terminate;
};

// One compiled block of code (one AddCode, one script file, one statement
// text): its procedures, its statements outside procedures and its lines.
struct Program {
    std::vector<std::shared_ptr<Procedure>> procedures;
    std::vector<std::shared_ptr<ClassDef>> classes;
    Block statements;
    bool optionExplicit = false;
    QStringList lines;
};

}  // namespace script
