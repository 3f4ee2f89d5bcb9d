#pragma once
// VBScript's operators on Variant values (objects already replaced by their
// default values), with VB's result types, overflow promotion and Null rules.

#include "Ast.h"
#include <com/Variant.h>

namespace script::ops {

// Arithmetic, concatenation, logical and comparison operators (not Is).
// `aLiteral`/`bLiteral` tell whether an operand was written as a literal:
// a literal number compared with a string converts the string to a number.
com::Variant binary(Op op, const com::Variant& a, const com::Variant& b, bool aLiteral = false,
                    bool bLiteral = false);
com::Variant unary(Op op, const com::Variant& a);

// The truth of a condition (If, While, Until): Null and Empty are False.
bool truth(const com::Variant& v);

// Compares two values as the comparison operators do: <0, 0, >0. Throws
// for a Null operand (callers test Null first).
int compare(const com::Variant& a, const com::Variant& b, bool aLiteral, bool bLiteral);

// Numeric conversions by VB's rules (strings parsed, Null raises 94).
double toDouble(const com::Variant& v);
int32_t toLong(const com::Variant& v);
QString toStr(const com::Variant& v);

// Byte strings. A text holds two bytes per character, the low byte first;
// a text of an odd number of bytes (ChrB(65), LeftB(s, 3)) keeps its last
// byte b as the character U+DC00 + b at its end, which no text of whole
// characters ends with alone. Concatenation joins such halves into whole
// characters (ChrB(65) & ChrB(0) is "A").
QByteArray bytesOf(const QString& s);
QString fromBytes(const QByteArray& bytes);
bool endsWithHalf(const QString& s);
QString joinTexts(const QString& a, const QString& b);

}  // namespace script::ops
