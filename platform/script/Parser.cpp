#include "Parser.h"
#include "Operators.h"

#include <QSet>
#include <functional>
#include <initializer_list>

namespace script {

namespace {

// Words that can never name a variable or procedure.
const QSet<QString>& reservedWords()
{
    static const QSet<QString> words = {
        QStringLiteral("and"), QStringLiteral("byref"), QStringLiteral("byval"), QStringLiteral("call"),
        QStringLiteral("case"), QStringLiteral("class"), QStringLiteral("const"), QStringLiteral("dim"),
        QStringLiteral("do"), QStringLiteral("each"), QStringLiteral("else"), QStringLiteral("elseif"),
        QStringLiteral("empty"), QStringLiteral("end"), QStringLiteral("eqv"), QStringLiteral("erase"),
        QStringLiteral("exit"), QStringLiteral("false"), QStringLiteral("for"), QStringLiteral("function"),
        QStringLiteral("if"), QStringLiteral("imp"), QStringLiteral("in"), QStringLiteral("is"),
        QStringLiteral("loop"), QStringLiteral("mod"), QStringLiteral("new"), QStringLiteral("next"),
        QStringLiteral("not"), QStringLiteral("nothing"), QStringLiteral("null"), QStringLiteral("on"),
        QStringLiteral("option"), QStringLiteral("or"), QStringLiteral("private"), QStringLiteral("public"),
        QStringLiteral("redim"), QStringLiteral("rem"), QStringLiteral("select"), QStringLiteral("set"),
        QStringLiteral("sub"), QStringLiteral("then"), QStringLiteral("to"), QStringLiteral("true"),
        QStringLiteral("until"), QStringLiteral("wend"), QStringLiteral("while"), QStringLiteral("with"),
        QStringLiteral("xor"),
    };
    return words;
}

// Nesting deeper than this (expressions or blocks) is refused, so that a
// hostile text cannot exhaust the parser's stack.
constexpr int kMaxNesting = 200;
// Expression trees taller than this (long operator chains such as a
// thousand-term sum, or long member chains) are refused for the same reason:
// the interpreter evaluates and frees them recursively.
constexpr int kMaxExprHeight = 1000;

class Parser {
public:
    explicit Parser(std::vector<Token> tokens) : t(std::move(tokens)) {}

    void parseTop(Program& prog)
    {
        program = &prog;
        for (;;) {
            skipSeparators();
            if (cur().kind == Tok::End) break;
            if (isBlockEnd()) {
                if (atWord("loop")) fail(cerrLoopWithoutDo);
                if (atWord("next")) fail(cerrUnexpectedNext);
                fail(cerrExpectedStatement);
            }
            StmtPtr s = parseStatement(true);
            if (s) prog.statements.push_back(std::move(s));
            expectEndOfStatement();
        }
    }

    ExprPtr parseWholeExpression()
    {
        skipSeparators();
        ExprPtr e = parseExpr();
        skipSeparators();
        if (cur().kind != Tok::End) fail(cerrExpectedEndOfStatement);
        return e;
    }

private:
    std::vector<Token> t;
    size_t i = 0;
    Program* program = nullptr;
    int depth = 0;
    int doDepth = 0, forDepth = 0;
    enum class ProcKind { None, Function, Sub, Property } procKind = ProcKind::None;
    QSet<QString> procNames;
    QSet<QString>* scopeNames = nullptr;  // names declared in the current procedure

    struct DepthGuard {
        Parser& p;
        explicit DepthGuard(Parser& parser) : p(parser)
        {
            if (++p.depth > kMaxNesting) throw CompileError{errOutOfStack, p.cur().line, p.cur().col};
        }
        ~DepthGuard() { --p.depth; }
    };

    const Token& cur() const { return t[i]; }
    const Token& peek(size_t n = 1) const { return t[std::min(i + n, t.size() - 1)]; }
    void next() { if (i + 1 < t.size()) ++i; }

    [[noreturn]] void fail(int number) const { fail(number, cur()); }
    [[noreturn]] void fail(int number, const Token& at) const { throw CompileError{number, at.line, at.col}; }

    static bool isWord(const Token& tok, const char* w)
    {
        return tok.kind == Tok::Ident && !tok.bracketed && tok.lower == QLatin1String(w);
    }
    bool atWord(const char* w) const { return isWord(cur(), w); }
    bool acceptWord(const char* w) { if (atWord(w)) { next(); return true; } return false; }
    void expectWord(const char* w, int err) { if (!acceptWord(w)) fail(err); }
    bool atOp(const char* s) const { return cur().kind == Tok::Op && cur().text == QLatin1String(s); }
    bool acceptOp(const char* s) { if (atOp(s)) { next(); return true; } return false; }
    void expectOp(const char* s, int err) { if (!acceptOp(s)) fail(err); }

    bool atEndOfStatement() const
    {
        Tok k = cur().kind;
        return k == Tok::Newline || k == Tok::Colon || k == Tok::End;
    }
    void expectEndOfStatement() const
    {
        if (!atEndOfStatement()) fail(cerrExpectedEndOfStatement);
    }
    void skipSeparators()
    {
        while (cur().kind == Tok::Newline || cur().kind == Tok::Colon) next();
    }
    bool isBlockEnd() const
    {
        return atWord("end") || atWord("next") || atWord("loop") || atWord("wend") || atWord("else") ||
               atWord("elseif") || atWord("case");
    }
    bool isName(const Token& tok) const
    {
        return tok.kind == Tok::Ident && (tok.bracketed || !reservedWords().contains(tok.lower));
    }
    const Token& expectName()
    {
        if (!isName(cur())) fail(cerrExpectedIdentifier);
        const Token& tok = cur();
        next();
        return tok;
    }

    template <class T>
    static std::unique_ptr<T> at(std::unique_ptr<T> n, const Token& tok)
    {
        n->line = tok.line;
        n->col = tok.col;
        return n;
    }
    static ExprPtr newExpr(Expr::Kind k, const Token& tok) { return at(std::make_unique<Expr>(k), tok); }
    static StmtPtr newStmt(Stmt::Kind k, const Token& tok) { return at(std::make_unique<Stmt>(k), tok); }

    // Sets the height of a node whose operands are in place; refuses a tree
    // that grew too tall.
    ExprPtr sized(ExprPtr e) const
    {
        int h = 0;
        if (e->object) h = std::max(h, e->object->height);
        if (e->rhs) h = std::max(h, e->rhs->height);
        for (const ExprPtr& a : e->args) h = std::max(h, a->height);
        e->height = h + 1;
        if (e->height > kMaxExprHeight) throw CompileError{errOutOfStack, e->line, e->col};
        return e;
    }

    void declare(const Token& tok)
    {
        if (!scopeNames) return;
        if (scopeNames->contains(tok.lower)) fail(cerrNameRedefined, tok);
        scopeNames->insert(tok.lower);
    }

    Block parseBlock()
    {
        DepthGuard g(*this);
        Block b;
        for (;;) {
            skipSeparators();
            if (cur().kind == Tok::End || isBlockEnd()) return b;
            StmtPtr s = parseStatement(false);
            if (s) b.push_back(std::move(s));
            // The End of the block may close the line: Else x = 3 End If.
            if (!atWord("end")) expectEndOfStatement();
        }
    }

    // ---- statements -------------------------------------------------------

    StmtPtr parseStatement(bool topLevel)
    {
        DepthGuard g(*this);
        const Token& tok = cur();
        if (tok.kind == Tok::Op && tok.text == QLatin1String(".")) return parseSimple();
        if (tok.kind != Tok::Ident) fail(cerrExpectedStatement);
        if (tok.bracketed) return parseSimple();
        const QString& w = tok.lower;
        if (w == QLatin1String("dim")) { next(); return parseDim(tok); }
        if (w == QLatin1String("public") || w == QLatin1String("private")) {
            if (!topLevel) fail(cerrSyntax);
            next();
            acceptWord("default");
            if (atWord("function") || atWord("sub")) { parseProcedure(); return nullptr; }
            if (atWord("const")) { next(); return parseConst(tok); }
            return parseDim(tok);
        }
        if (w == QLatin1String("function") || w == QLatin1String("sub")) {
            // Outside procedures a procedure may stand in any block (If,
            // loops): it is defined before any statement runs.
            if (!topLevel && procKind != ProcKind::None) fail(cerrSyntax);
            parseProcedure();
            return nullptr;
        }
        if (w == QLatin1String("redim")) return parseReDim();
        if (w == QLatin1String("const")) { next(); return parseConst(tok); }
        if (w == QLatin1String("if")) return parseIf();
        if (w == QLatin1String("select")) return parseSelect();
        if (w == QLatin1String("for")) return parseFor();
        if (w == QLatin1String("do")) return parseDo();
        if (w == QLatin1String("while")) return parseWhile();
        if (w == QLatin1String("exit")) return parseExit();
        if (w == QLatin1String("with")) return parseWith();
        if (w == QLatin1String("on")) return parseOnError();
        if (w == QLatin1String("set")) { next(); return parseAssignment(tok, true); }
        if (w == QLatin1String("let") && peek().kind == Tok::Ident) { next(); return parseAssignment(tok, false); }
        if (w == QLatin1String("call")) return parseCall();
        if (w == QLatin1String("option")) {
            next();
            expectWord("explicit", cerrSyntax);
            if (program) program->optionExplicit = true;
            return nullptr;
        }
        if (w == QLatin1String("erase")) {
            next();
            StmtPtr s = newStmt(Stmt::Erase, tok);
            const Token& n = expectName();
            s->var = n.text;
            s->lvar = n.lower;
            return s;
        }
        if (w == QLatin1String("loop")) fail(cerrLoopWithoutDo);
        if (w == QLatin1String("next")) fail(cerrUnexpectedNext);
        if (w == QLatin1String("class")) {
            if (!topLevel) fail(cerrSyntax);
            parseClass();
            return nullptr;
        }
        if (reservedWords().contains(w)) fail(cerrExpectedStatement);
        return parseSimple();
    }

    // Numbers the procedure's variables and marks every use of them in its
    // body with that number, so that running it looks no name up.
    static void assignSlots(Procedure& proc)
    {
        auto add = [&](const QString& lname) {
            if (!proc.slotIndex.contains(lname)) {
                proc.slotIndex.insert(lname, static_cast<int>(proc.slotConst.size()));
                proc.slotConst.push_back(false);
            }
        };
        for (const Param& p : proc.params) add(p.lname);
        if (proc.isFunction) {
            add(proc.lname);
            proc.resultSlot = proc.slotIndex.value(proc.lname);
        }
        for (const QString& l : proc.locals) add(l);
        markBlock(proc.body, proc, &proc.slotConst);
    }

public:
    static int slotOf(const Procedure& proc, const QString& lname) { return proc.slotIndex.value(lname, -1); }

    static void markExpr(Expr* e, const Procedure& proc)
    {
        if (!e) return;
        if (e->kind == Expr::Name) {
            e->slot = slotOf(proc, e->lname);
            if (e->slot < 0 && proc.owner) e->field = proc.owner->fieldIndex.value(e->lname, -1);
        }
        markExpr(e->object.get(), proc);
        markExpr(e->rhs.get(), proc);
        for (ExprPtr& a : e->args) markExpr(a.get(), proc);
    }

    static void markBlock(Block& block, const Procedure& proc, std::vector<bool>* slotConst)
    {
        for (StmtPtr& st : block) {
            Stmt& x = *st;
            for (Expr* e : {x.target.get(), x.value.get(), x.expr.get(), x.from.get(), x.to.get(), x.step.get(),
                            x.cond.get()})
                markExpr(e, proc);
            if (!x.lvar.isEmpty()) x.varSlot = slotOf(proc, x.lvar);
            for (DimItem& d : x.dims) {
                d.slot = slotOf(proc, d.lname);
                for (ExprPtr& b : d.bounds) markExpr(b.get(), proc);
            }
            for (auto& [name, value] : x.consts) {
                int k = slotOf(proc, name.toLower());
                if (k >= 0 && slotConst) (*slotConst)[static_cast<size_t>(k)] = true;
                markExpr(value.get(), proc);
            }
            for (IfClause& c : x.clauses) {
                markExpr(c.cond.get(), proc);
                markBlock(c.body, proc, slotConst);
            }
            for (CaseClause& c : x.cases) {
                for (CaseItem& item : c.items) {
                    markExpr(item.a.get(), proc);
                    markExpr(item.b.get(), proc);
                }
                markBlock(c.body, proc, slotConst);
            }
            markBlock(x.body, proc, slotConst);
            markBlock(x.elseBody, proc, slotConst);
        }
    }

private:
    void parseProcedure()
    {
        std::shared_ptr<Procedure> proc = parseProcedureText(nullptr, nullptr);
        assignSlots(*proc);
        // A name defined again replaces the earlier definition.
        procNames.insert(proc->lname);
        program->procedures.push_back(std::move(proc));
    }

    enum class PropertyKind { None, Get, Let, Set };

    // Sub, Function or (in a class) Property Get/Let/Set, from its keyword
    // to its End line. Its variables are numbered by the caller.
    std::shared_ptr<Procedure> parseProcedureText(ClassDef* owner, PropertyKind* propertyKind)
    {
        const Token& kw = cur();
        PropertyKind pk = PropertyKind::None;
        if (atWord("property")) {
            if (!owner) fail(cerrSyntax);
            next();
            if (atWord("get")) pk = PropertyKind::Get;
            else if (atWord("let")) pk = PropertyKind::Let;
            else if (atWord("set")) pk = PropertyKind::Set;
            else fail(cerrSyntax);
        }
        bool isFunction = pk == PropertyKind::Get || (pk == PropertyKind::None && atWord("function"));
        next();
        if (propertyKind) *propertyKind = pk;
        auto proc = std::make_shared<Procedure>();
        proc->isFunction = isFunction;
        const Token& name = expectName();
        proc->name = name.text;
        proc->lname = name.lower;
        proc->line = kw.line;
        proc->col = kw.col;
        proc->program = program;
        proc->owner = owner;
        QSet<QString> names;
        if (acceptOp("(")) {
            if (!atOp(")")) {
                for (;;) {
                    Param p;
                    if (acceptWord("byval")) p.byVal = true;
                    else acceptWord("byref");
                    const Token& pn = expectName();
                    if (names.contains(pn.lower)) fail(cerrNameRedefined, pn);
                    names.insert(pn.lower);
                    p.name = pn.text;
                    p.lname = pn.lower;
                    if (acceptOp("(")) { expectOp(")", cerrExpectedRParen); p.isArray = true; }
                    proc->params.push_back(p);
                    if (!acceptOp(",")) break;
                }
            }
            expectOp(")", cerrExpectedRParen);
        }
        if ((pk == PropertyKind::Let || pk == PropertyKind::Set) && proc->params.empty()) fail(1054);
        // A statement may follow the heading on its line: Sub s() x = 1.
        auto savedKind = procKind;
        auto savedScope = scopeNames;
        procKind = pk != PropertyKind::None ? ProcKind::Property : isFunction ? ProcKind::Function : ProcKind::Sub;
        scopeNames = &names;
        proc->body = parseBlock();
        procKind = savedKind;
        scopeNames = savedScope;
        for (const QString& n : names) {
            bool isParam = false;
            for (const Param& p : proc->params) isParam = isParam || p.lname == n;
            if (!isParam) proc->locals << n;
        }
        expectWord("end", cerrExpectedEnd);
        if (pk != PropertyKind::None) expectWord("property", 1050);
        else expectWord(isFunction ? "function" : "sub", isFunction ? cerrExpectedFunction : cerrExpectedSub);
        return proc;
    }

    // A field (or a constant) of the class, a member under its name.
    static void addField(ClassDef& cls, ClassField f, bool isPublic)
    {
        int index = static_cast<int>(cls.fields.size());
        cls.fieldIndex.insert(f.lname, index);
        cls.memberIndex.insert(f.lname, static_cast<int>(cls.members.size()));
        cls.members.push_back(ClassMember{f.name, f.lname, isPublic, index, {}, {}, {}, {}});
        cls.fields.push_back(std::move(f));
    }

    // Class name ... End Class: fields (Public, Private, Dim) and members.
    void parseClass()
    {
        next();
        const Token& name = expectName();
        auto cls = std::make_shared<ClassDef>();
        cls->name = name.text;
        cls->lname = name.lower;
        expectEndOfStatement();
        std::vector<std::shared_ptr<Procedure>> procs;
        for (;;) {
            skipSeparators();
            if (cur().kind == Tok::End) fail(cerrExpectedEnd);
            if (atWord("end")) {
                next();
                expectWord("class", cerrSyntax);
                break;
            }
            bool isPublic = true, isDefault = false, visibility = false;
            if (atWord("public")) {
                next();
                visibility = true;
                if (acceptWord("default")) isDefault = true;
            } else if (atWord("private")) {
                next();
                visibility = true;
                isPublic = false;
            }
            if (atWord("sub") || atWord("function") || atWord("property")) {
                PropertyKind pk = PropertyKind::None;
                const Token& at = cur();
                std::shared_ptr<Procedure> proc = parseProcedureText(cls.get(), &pk);
                if (isDefault && pk != PropertyKind::None && pk != PropertyKind::Get) fail(1058, at);
                if (isDefault && cls->defaultMember >= 0) fail(1052, at);
                int k = cls->memberIndex.value(proc->lname, -1);
                if (k < 0) {
                    k = static_cast<int>(cls->members.size());
                    cls->members.push_back(ClassMember{proc->name, proc->lname, isPublic, -1, {}, {}, {}, {}});
                    cls->memberIndex.insert(proc->lname, k);
                }
                ClassMember& m = cls->members[static_cast<size_t>(k)];
                m.isPublic = m.isPublic && isPublic;
                switch (pk) {
                case PropertyKind::None: m.method = proc; break;
                case PropertyKind::Get: m.get = proc; break;
                case PropertyKind::Let: m.let = proc; break;
                case PropertyKind::Set: m.set = proc; break;
                }
                if (isDefault) cls->defaultMember = k;
                if (pk == PropertyKind::None && proc->lname == QLatin1String("class_initialize")) cls->initialize = proc;
                if (pk == PropertyKind::None && proc->lname == QLatin1String("class_terminate")) cls->terminate = proc;
                procs.push_back(std::move(proc));
            } else if (atWord("const") && !isDefault) {
                // A constant of the class: a field that keeps its value.
                next();
                for (;;) {
                    const Token& n = expectName();
                    if (cls->fieldIndex.contains(n.lower) || cls->memberIndex.contains(n.lower)) fail(cerrNameRedefined, n);
                    expectOp("=", cerrExpectedEquals);
                    ExprPtr e = constantValue();
                    ClassField f{n.text, n.lower, {}, false, false, com::Variant()};
                    f.isConst = true;
                    f.value = e->kind == Expr::Unary ? ops::unary(e->op, e->object->value) : e->value;
                    addField(*cls, std::move(f), isPublic);
                    if (!acceptOp(",")) break;
                }
            } else if (atWord("dim") || (visibility && !isDefault)) {
                if (atWord("dim")) next();
                for (;;) {
                    const Token& n = expectName();
                    if (cls->fieldIndex.contains(n.lower) || cls->memberIndex.contains(n.lower)) fail(cerrNameRedefined, n);
                    ClassField f{n.text, n.lower, {}, false, false, com::Variant()};
                    if (acceptOp("(")) {
                        f.isArray = true;
                        if (!atOp(")")) {
                            for (;;) {
                                const Token& b = cur();
                                if (b.kind != Tok::Number) fail(cerrExpectedInteger);
                                f.bounds.push_back(com::vb::CLng(b.value));
                                next();
                                if (!acceptOp(",")) break;
                            }
                        }
                        expectOp(")", cerrExpectedRParen);
                    }
                    addField(*cls, std::move(f), isPublic);
                    if (!acceptOp(",")) break;
                }
            } else {
                fail(cerrSyntax);
            }
            // End Class may close the line: Public x End Class.
            if (!atWord("end")) expectEndOfStatement();
        }
        // Now that every field is known, the methods' names are bound.
        for (auto& p : procs) assignSlots(*p);
        program->classes.push_back(std::move(cls));
    }

    StmtPtr parseDim(const Token& kw)
    {
        StmtPtr s = newStmt(Stmt::Dim, kw);
        for (;;) {
            const Token& n = expectName();
            declare(n);
            DimItem d;
            d.name = n.text;
            d.lname = n.lower;
            d.line = n.line;
            d.col = n.col;
            if (acceptOp("(")) {
                d.isArray = true;
                if (!atOp(")")) {
                    for (;;) {
                        // Bounds of a Dim are integer constants.
                        if (cur().kind != Tok::Number) fail(cerrExpectedInteger);
                        d.bounds.push_back(literal(cur()));
                        next();
                        if (!acceptOp(",")) break;
                    }
                }
                expectOp(")", cerrExpectedRParen);
            }
            s->dims.push_back(std::move(d));
            if (!acceptOp(",")) break;
        }
        return s;
    }

    StmtPtr parseReDim()
    {
        StmtPtr s = newStmt(Stmt::ReDim, cur());
        next();
        if (acceptWord("preserve")) s->preserve = true;
        for (;;) {
            const Token& n = expectName();
            DimItem d;
            d.name = n.text;
            d.lname = n.lower;
            d.line = n.line;
            d.col = n.col;
            d.isArray = true;
            expectOp("(", cerrExpectedLParen);
            for (;;) {
                d.bounds.push_back(parseExpr());
                if (!acceptOp(",")) break;
            }
            expectOp(")", cerrExpectedRParen);
            s->dims.push_back(std::move(d));
            if (!acceptOp(",")) break;
        }
        return s;
    }

    ExprPtr literal(const Token& tok)
    {
        ExprPtr e = newExpr(Expr::Literal, tok);
        e->value = tok.value;
        return e;
    }

    // The value of a Const: a literal, optionally signed (or True, False,
    // Empty, Null).
    ExprPtr constantValue()
    {
        const Token& vt = cur();
        ExprPtr value;
        if (atOp("-") || atOp("+")) {
            bool neg = atOp("-");
            next();
            if (cur().kind != Tok::Number) fail(cerrExpectedLiteral);
            value = literal(cur());
            next();
            if (neg) {
                ExprPtr u = newExpr(Expr::Unary, vt);
                u->op = Op::Neg;
                u->object = std::move(value);
                value = std::move(u);
            }
        } else if (cur().kind == Tok::Number || cur().kind == Tok::String || cur().kind == Tok::Date) {
            value = literal(cur());
            next();
        } else if (atWord("true") || atWord("false") || atWord("empty") || atWord("null")) {
            value = parsePrimary();
        } else {
            fail(cerrExpectedLiteral);
        }
        return value;
    }

    StmtPtr parseConst(const Token& kw)
    {
        StmtPtr s = newStmt(Stmt::Const, kw);
        for (;;) {
            const Token& n = expectName();
            declare(n);
            expectOp("=", cerrExpectedEquals);
            ExprPtr value = constantValue();
            s->consts.emplace_back(n.text, std::move(value));
            if (!acceptOp(",")) break;
        }
        return s;
    }

    StmtPtr parseIf()
    {
        const Token& kw = cur();
        next();
        StmtPtr s = newStmt(Stmt::If, kw);
        IfClause first;
        first.cond = parseExpr();
        expectWord("then", cerrExpectedThen);
        if (cur().kind != Tok::Newline && cur().kind != Tok::End) {
            // Single-line If: statements separated by ':' up to an optional Else.
            first.body = parseInlineStatements(true);
            s->clauses.push_back(std::move(first));
            if (acceptWord("else")) {
                s->hasElse = true;
                s->elseBody = parseInlineStatements(false);
            }
            acceptEndIfOnLine();
            return s;
        }
        first.body = parseBlock();
        s->clauses.push_back(std::move(first));
        for (;;) {
            if (atWord("elseif")) {
                IfClause c;
                c.line = cur().line;
                c.col = cur().col;
                next();
                c.cond = parseExpr();
                expectWord("then", cerrExpectedThen);
                if (!atEndOfStatement()) {
                    // "ElseIf c Then stmt" on one line is allowed too.
                    c.body = parseInlineStatements(false);
                    Block more = parseBlock();
                    for (auto& m : more) c.body.push_back(std::move(m));
                } else {
                    c.body = parseBlock();
                }
                s->clauses.push_back(std::move(c));
                continue;
            }
            if (atWord("else")) {
                next();
                s->hasElse = true;
                s->elseBody = parseBlock();
            }
            break;
        }
        expectWord("end", cerrExpectedEnd);
        expectWord("if", cerrExpectedIf);
        return s;
    }

    // "End If" may close a single-line If on the same line.
    void acceptEndIfOnLine()
    {
        if (atWord("end") && isWord(peek(), "if")) { next(); next(); }
    }

    Block parseInlineStatements(bool stopAtElse)
    {
        Block b;
        for (;;) {
            while (cur().kind == Tok::Colon) next();
            if (cur().kind == Tok::Newline || cur().kind == Tok::End) break;
            if (stopAtElse && atWord("else")) break;
            if (atWord("end") && isWord(peek(), "if")) break;
            StmtPtr s = parseStatement(false);
            if (s) b.push_back(std::move(s));
            if (stopAtElse && atWord("else")) break;
            if (atWord("end") && isWord(peek(), "if")) break;
            if (cur().kind == Tok::Colon) continue;
            expectEndOfStatement();
        }
        return b;
    }

    StmtPtr parseSelect()
    {
        const Token& kw = cur();
        next();
        expectWord("case", cerrExpectedCase);
        StmtPtr s = newStmt(Stmt::Select, kw);
        s->expr = parseExpr();
        expectEndOfStatement();
        skipSeparators();
        while (atWord("case")) {
            next();
            if (acceptWord("else")) {
                s->hasElse = true;
                s->elseBody = parseBlock();
                break;
            }
            CaseClause c;
            for (;;) {
                CaseItem item;
                if (acceptWord("is")) {
                    item.kind = CaseItem::Is;
                    item.op = comparisonOp();
                    if (item.op == Op::Is) fail(cerrSyntax);
                    next();
                    item.a = parseConcat();
                } else {
                    item.a = parseExpr();
                    if (acceptWord("to")) {
                        item.kind = CaseItem::Range;
                        item.b = parseExpr();
                    }
                }
                c.items.push_back(std::move(item));
                if (!acceptOp(",")) break;
            }
            // "Case 1: stmt" is allowed; the body follows.
            c.body = parseBlock();
            s->cases.push_back(std::move(c));
        }
        if (!atWord("end")) {
            if (cur().kind == Tok::End) fail(cerrExpectedEnd);
            fail(cerrExpectedCase);
        }
        next();
        expectWord("select", cerrExpectedSelect);
        return s;
    }

    Op comparisonOp() const
    {
        const Token& tok = cur();
        if (tok.kind == Tok::Op) {
            if (tok.text == QLatin1String("=")) return Op::Eq;
            if (tok.text == QLatin1String("<>")) return Op::Ne;
            if (tok.text == QLatin1String("<")) return Op::Lt;
            if (tok.text == QLatin1String(">")) return Op::Gt;
            if (tok.text == QLatin1String("<=")) return Op::Le;
            if (tok.text == QLatin1String(">=")) return Op::Ge;
        }
        return Op::Is;  // not a comparison
    }

    void expectNext(const QString& lvar)
    {
        if (!atWord("next")) fail(cerrExpectedNext);
        next();
        if (isName(cur())) {
            if (cur().lower != lvar) fail(cerrInvalidForVariable);
            next();
        }
    }

    StmtPtr parseFor()
    {
        const Token& kw = cur();
        next();
        if (acceptWord("each")) {
            StmtPtr s = newStmt(Stmt::ForEach, kw);
            const Token& v = expectName();
            s->var = v.text;
            s->lvar = v.lower;
            expectWord("in", cerrExpectedIn);
            s->expr = parseExpr();
            expectEndOfStatement();
            ++forDepth;
            s->body = parseBlock();
            --forDepth;
            expectNext(s->lvar);
            return s;
        }
        StmtPtr s = newStmt(Stmt::For, kw);
        if (!isName(cur())) fail(cerrExpectedIdentifier);
        s->var = cur().text;
        s->lvar = cur().lower;
        next();
        expectOp("=", cerrExpectedEquals);
        s->from = parseExpr();
        expectWord("to", cerrExpectedTo);
        s->to = parseExpr();
        if (acceptWord("step")) s->step = parseExpr();
        expectEndOfStatement();
        ++forDepth;
        s->body = parseBlock();
        --forDepth;
        expectNext(s->lvar);
        return s;
    }

    StmtPtr parseDo()
    {
        const Token& kw = cur();
        next();
        StmtPtr s = newStmt(Stmt::Do, kw);
        if (atWord("while") || atWord("until")) {
            s->until = atWord("until");
            next();
            s->condAtTop = true;
            s->cond = parseExpr();
        } else if (!atEndOfStatement()) {
            fail(cerrExpectedWhileUntilEnd);
        }
        expectEndOfStatement();
        ++doDepth;
        s->body = parseBlock();
        --doDepth;
        if (!atWord("loop")) fail(cerrExpectedLoop);
        next();
        if (atWord("while") || atWord("until")) {
            if (s->cond) fail(cerrExpectedEndOfStatement);
            s->until = atWord("until");
            next();
            s->cond = parseExpr();
        } else if (!atEndOfStatement()) {
            fail(cerrExpectedWhileUntilEnd);
        }
        return s;
    }

    StmtPtr parseWhile()
    {
        const Token& kw = cur();
        next();
        StmtPtr s = newStmt(Stmt::Do, kw);
        s->condAtTop = true;
        s->cond = parseExpr();
        expectEndOfStatement();
        s->body = parseBlock();
        expectWord("wend", cerrExpectedWend);
        return s;
    }

    StmtPtr parseExit()
    {
        const Token& kw = cur();
        next();
        StmtPtr s = newStmt(Stmt::Exit, kw);
        if (atWord("do") && doDepth > 0) s->exitKind = Stmt::ExitDo;
        else if (atWord("for") && forDepth > 0) s->exitKind = Stmt::ExitFor;
        else if (atWord("function") && procKind == ProcKind::Function) s->exitKind = Stmt::ExitFunction;
        else if (atWord("sub") && procKind == ProcKind::Sub) s->exitKind = Stmt::ExitSub;
        else if (atWord("property") && procKind == ProcKind::Property) s->exitKind = Stmt::ExitSub;
        else fail(cerrInvalidExit);
        next();
        return s;
    }

    StmtPtr parseWith()
    {
        const Token& kw = cur();
        next();
        StmtPtr s = newStmt(Stmt::With, kw);
        s->expr = parseExpr();
        expectEndOfStatement();
        s->body = parseBlock();
        expectWord("end", cerrExpectedEnd);
        expectWord("with", cerrExpectedWith);
        return s;
    }

    StmtPtr parseOnError()
    {
        const Token& kw = cur();
        next();
        expectWord("error", cerrSyntax);
        if (acceptWord("resume")) {
            expectWord("next", cerrSyntax);
            return newStmt(Stmt::OnErrorResumeNext, kw);
        }
        expectWord("goto", cerrSyntax);
        if (cur().kind != Tok::Number || cur().text != QLatin1String("0")) fail(cerrSyntax);
        next();
        return newStmt(Stmt::OnErrorGoto0, kw);
    }

    StmtPtr parseCall()
    {
        const Token& kw = cur();
        next();
        size_t lastParen = 0;
        // Call (((f))) (x): the callee may stand in parentheses.
        ExprPtr chain = atOp("(") ? parsePrimary() : parseChain(&lastParen);
        StmtPtr s = newStmt(Stmt::Call, kw);
        s->expr = std::move(chain);
        return s;
    }

    StmtPtr parseAssignment(const Token& kw, bool isSet)
    {
        size_t lastParen = 0;
        ExprPtr target = parseChain(&lastParen);
        expectOp("=", cerrExpectedEquals);
        StmtPtr s = newStmt(Stmt::Assign, kw);
        s->isSet = isSet;
        s->target = std::move(target);
        s->value = parseExpr();
        return s;
    }

    // An assignment or a call written as a statement.
    StmtPtr parseSimple()
    {
        const Token& first = cur();
        size_t lastParen = SIZE_MAX;
        ExprPtr chain = parseChain(&lastParen);
        if (atOp("=")) {
            next();
            StmtPtr s = newStmt(Stmt::Assign, first);
            s->target = std::move(chain);
            s->value = parseExpr();
            return s;
        }
        StmtPtr s = newStmt(Stmt::Call, first);
        if (atEndOfStatement() || atWord("else") || (atWord("end") && isWord(peek(), "if"))) {
            if (chain->kind == Expr::Call && lastParen != SIZE_MAX) {
                if (chain->args.size() >= 2) fail(cerrParensOnSubCall, t[lastParen]);
                if (chain->args.size() == 1 && chain->args[0]->kind != Expr::Missing) {
                    // "Sub (x)" passes x by value.
                    ExprPtr p = newExpr(Expr::Paren, t[lastParen]);
                    p->object = std::move(chain->args[0]);
                    chain->args[0] = sized(std::move(p));
                }
            }
            s->expr = std::move(chain);
            return s;
        }
        // Arguments without parentheses. A parenthesised list that ended the
        // chain was in fact the start of the first argument: read it again.
        ExprPtr callee;
        if (chain->kind == Expr::Call && lastParen != SIZE_MAX) {
            callee = std::move(chain->object);
            i = lastParen;
        } else {
            callee = std::move(chain);
        }
        ExprPtr call = newExpr(Expr::Call, first);
        call->object = std::move(callee);
        for (;;) {
            if (atOp(",")) call->args.push_back(newExpr(Expr::Missing, cur()));
            else call->args.push_back(parseExpr());
            if (!acceptOp(",")) break;
            if (atEndOfStatement()) fail(cerrExpectedExpression);
        }
        s->expr = sized(std::move(call));
        return s;
    }

    // name or .name, then any number of (args) and .member.
    ExprPtr parseChain(size_t* lastParen)
    {
        ExprPtr e;
        const Token& tok = cur();
        if (atOp(".")) {
            next();
            if (cur().kind != Tok::Ident) fail(cerrExpectedIdentifier);
            e = newExpr(Expr::Member, tok);
            e->name = cur().text;
            e->lname = cur().lower;
            next();
        } else {
            if (!isName(tok)) fail(cerrExpectedIdentifier);
            e = newExpr(Expr::Name, tok);
            e->name = tok.text;
            e->lname = tok.lower;
            next();
        }
        return parsePostfix(std::move(e), lastParen);
    }

    ExprPtr parsePostfix(ExprPtr e, size_t* lastParen)
    {
        *lastParen = SIZE_MAX;
        for (;;) {
            if (atOp("(")) {
                *lastParen = i;
                ExprPtr c = newExpr(Expr::Call, cur());
                c->object = std::move(e);
                c->args = parseArgList();
                e = sized(std::move(c));
            } else if (atOp(".") && !cur().spaceBefore) {
                // A '.' after a space starts a member of the With object:
                // show .Count passes .Count to show.
                const Token& dot = cur();
                next();
                if (cur().kind != Tok::Ident) fail(cerrExpectedIdentifier);
                ExprPtr m = newExpr(Expr::Member, dot);
                m->object = std::move(e);
                m->name = cur().text;
                m->lname = cur().lower;
                next();
                e = sized(std::move(m));
                *lastParen = SIZE_MAX;
            } else {
                return e;
            }
        }
    }

    std::vector<ExprPtr> parseArgList()
    {
        expectOp("(", cerrExpectedLParen);
        std::vector<ExprPtr> args;
        if (acceptOp(")")) return args;
        for (;;) {
            if (atOp(",") || atOp(")")) args.push_back(newExpr(Expr::Missing, cur()));
            else args.push_back(parseExpr());
            if (!acceptOp(",")) break;
        }
        expectOp(")", cerrExpectedRParen);
        return args;
    }

    // ---- expressions ------------------------------------------------------

    ExprPtr binary(Op op, ExprPtr l, ExprPtr r, const Token& tok)
    {
        ExprPtr b = newExpr(Expr::Binary, tok);
        b->op = op;
        b->object = std::move(l);
        b->rhs = std::move(r);
        return sized(std::move(b));
    }

    ExprPtr parseExpr()
    {
        DepthGuard g(*this);
        return parseImp();
    }

    template <class Next>
    ExprPtr wordLevel(const char* word, Op op, Next nextLevel)
    {
        ExprPtr l = (this->*nextLevel)();
        while (atWord(word)) {
            const Token& tok = cur();
            next();
            l = binary(op, std::move(l), (this->*nextLevel)(), tok);
        }
        return l;
    }

    ExprPtr parseImp() { return wordLevel("imp", Op::Imp, &Parser::parseEqv); }
    ExprPtr parseEqv() { return wordLevel("eqv", Op::Eqv, &Parser::parseXor); }
    ExprPtr parseXor() { return wordLevel("xor", Op::Xor, &Parser::parseOr); }
    ExprPtr parseOr() { return wordLevel("or", Op::Or, &Parser::parseAnd); }
    ExprPtr parseAnd() { return wordLevel("and", Op::And, &Parser::parseNot); }

    ExprPtr parseNot()
    {
        if (atWord("not")) {
            DepthGuard g(*this);
            const Token& tok = cur();
            next();
            ExprPtr u = newExpr(Expr::Unary, tok);
            u->op = Op::Not;
            u->object = parseNot();
            return sized(std::move(u));
        }
        return parseCompare();
    }

    ExprPtr parseCompare()
    {
        ExprPtr l = parseConcat();
        for (;;) {
            Op op = atWord("is") ? Op::Is : comparisonOp();
            if (op == Op::Is && !atWord("is")) return l;
            const Token& tok = cur();
            next();
            l = binary(op, std::move(l), parseConcat(), tok);
        }
    }

    // One level of left-associative symbol operators: each symbol with the
    // operation it stands for.
    struct SymbolOp {
        const char* symbol;
        Op op;
    };
    using Level = ExprPtr (Parser::*)();
    ExprPtr symbolLevel(std::initializer_list<SymbolOp> ops, Level nextLevel)
    {
        ExprPtr l = (this->*nextLevel)();
        for (;;) {
            const SymbolOp* found = nullptr;
            for (const SymbolOp& o : ops)
                if (atOp(o.symbol)) { found = &o; break; }
            if (!found) return l;
            const Token& tok = cur();
            next();
            l = binary(found->op, std::move(l), (this->*nextLevel)(), tok);
        }
    }

    ExprPtr parseConcat() { return symbolLevel({{"&", Op::Concat}}, &Parser::parseAdd); }
    ExprPtr parseAdd() { return symbolLevel({{"+", Op::Add}, {"-", Op::Sub}}, &Parser::parseMod); }
    ExprPtr parseMod() { return wordLevel("mod", Op::Mod, &Parser::parseIntDiv); }
    ExprPtr parseIntDiv() { return symbolLevel({{"\\", Op::IntDiv}}, &Parser::parseMul); }
    ExprPtr parseMul() { return symbolLevel({{"*", Op::Mul}, {"/", Op::Div}}, &Parser::parsePow); }

    // A sign binds tighter than ^: -3^2 is (-3)^2.
    ExprPtr parseUnary()
    {
        if (atOp("-") || atOp("+")) {
            DepthGuard g(*this);
            const Token& tok = cur();
            Op op = atOp("-") ? Op::Neg : Op::Plus;
            next();
            ExprPtr u = newExpr(Expr::Unary, tok);
            u->op = op;
            u->object = parseUnary();
            return sized(std::move(u));
        }
        return parsePrimary();
    }

    ExprPtr parsePow() { return symbolLevel({{"^", Op::Pow}}, &Parser::parseUnary); }

    ExprPtr parsePrimary()
    {
        DepthGuard g(*this);
        const Token& tok = cur();
        switch (tok.kind) {
        case Tok::Number:
        case Tok::String:
        case Tok::Date: {
            ExprPtr e = literal(tok);
            next();
            return e;
        }
        case Tok::Op:
            if (tok.text == QLatin1String("(")) {
                next();
                ExprPtr p = newExpr(Expr::Paren, tok);
                p->object = parseExpr();
                expectOp(")", cerrExpectedRParen);
                size_t lp;
                return parsePostfix(sized(std::move(p)), &lp);
            }
            if (tok.text == QLatin1String(".")) {
                size_t lp;
                return parseChain(&lp);
            }
            fail(cerrExpectedExpression);
        case Tok::Ident: {
            if (!tok.bracketed) {
                const QString& w = tok.lower;
                ExprPtr e;
                if (w == QLatin1String("true")) { e = newExpr(Expr::Literal, tok); e->value = com::Variant(true); }
                else if (w == QLatin1String("false")) { e = newExpr(Expr::Literal, tok); e->value = com::Variant(false); }
                else if (w == QLatin1String("empty")) { e = newExpr(Expr::Literal, tok); }
                else if (w == QLatin1String("null")) { e = newExpr(Expr::Literal, tok); e->value = com::Variant::null(); }
                else if (w == QLatin1String("nothing")) { e = newExpr(Expr::Literal, tok); e->value = com::Variant::nothing(); }
                if (e) { next(); return e; }
                if (w == QLatin1String("new")) {
                    next();
                    const Token& cls = expectName();
                    ExprPtr n = newExpr(Expr::New, tok);
                    n->name = cls.text;
                    n->lname = cls.lower;
                    return n;
                }
                if (w == QLatin1String("not")) {
                    next();
                    // Not inside an operand still takes a comparison:
                    // 1 <> Not 0 = 0 is 1 <> (Not (0 = 0)).
                    ExprPtr u = newExpr(Expr::Unary, tok);
                    u->op = Op::Not;
                    u->object = parseNot();
                    return sized(std::move(u));
                }
                if (reservedWords().contains(w)) fail(cerrExpectedExpression);
            }
            size_t lp;
            return parseChain(&lp);
        }
        default:
            fail(cerrExpectedExpression);
        }
    }
};

}  // namespace

std::shared_ptr<Program> parseProgram(const QString& source)
{
    auto prog = std::make_shared<Program>();
    prog->lines = sourceLines(source);
    Parser p(tokenize(source));
    p.parseTop(*prog);
    return prog;
}

std::shared_ptr<Program> parseExpression(const QString& source, ExprPtr* out)
{
    auto prog = std::make_shared<Program>();
    prog->lines = sourceLines(source);
    Parser p(tokenize(source));
    *out = p.parseWholeExpression();
    return prog;
}

void bindToProcedure(Block& statements, const Procedure& proc) { Parser::markBlock(statements, proc, nullptr); }
void bindToProcedure(Expr& expression, const Procedure& proc) { Parser::markExpr(&expression, proc); }

}  // namespace script
