#pragma once
// Helpers shared by the files of built-in functions (internal header).

#include "Interpreter.h"
#include "Lexer.h"

#include <QHash>

namespace script {

// The engine's version as ScriptEngineMajorVersion, ...MinorVersion and
// ...BuildVersion report it.
constexpr int32_t kEngineMajor = 5;
constexpr int32_t kEngineMinor = 8;
constexpr int32_t kEngineBuild = 16384;

namespace builtins {
bool isNull(const com::Variant& v);
QString str(Interpreter& in, const com::Variant& v);
int32_t lng(Interpreter& in, const com::Variant& v);
com::Variant makeArray(const std::vector<com::Variant>& items);
Qt::CaseSensitivity compareMode(Interpreter& in, const Args& a, size_t index);
}  // namespace builtins

// A value as a date (strings parsed in the invariant forms).
com::DATE toDate(Interpreter& in, const com::Variant& v);
// The class name an object's type information gives, else "Object".
QString objectTypeName(com::IDispatch* d);
void addMathAndDateBuiltins(QHash<QString, Builtin>& table);
void addTextBuiltins(QHash<QString, Builtin>& table);

}  // namespace script
