#pragma once
// Recursive-descent parser from tokens to the syntax tree.

#include "Ast.h"
#include "Lexer.h"

namespace script {

// Compiles a block of statements and procedures. Throws CompileError with
// the first error's number and position.
std::shared_ptr<Program> parseProgram(const QString& source);

// Compiles one expression (the whole text must be that expression).
std::shared_ptr<Program> parseExpression(const QString& source, ExprPtr* out);

// Binds the names of code compiled apart (text a running procedure hands to
// Execute or Eval) to that procedure's variables.
void bindToProcedure(Block& statements, const Procedure& proc);
void bindToProcedure(Expr& expression, const Procedure& proc);

}  // namespace script
