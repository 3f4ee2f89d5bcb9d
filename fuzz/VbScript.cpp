// The script engine's compiler (VBScript, as the interfaces' read, write
// and count scripts and the Script Control use it): a program, or one
// expression, compiles or fails with a compile error; nothing else.
//
// Input: the source as UTF-8, compiled as a program and as an expression.

#include "FuzzSupport.h"

#include <script/Parser.h>

#include <com/Error.h>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    kxfuzz::initialize();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString source = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    try {
        kxfuzz::expect(bool(script::parseProgram(source)), "a program compiled to nothing");
    } catch (const script::CompileError&) {
    } catch (const com::Error&) {
    }
    try {
        script::ExprPtr expression;
        script::parseExpression(source, &expression);
        kxfuzz::expect(bool(expression), "an expression compiled to nothing");
    } catch (const script::CompileError&) {
    } catch (const com::Error&) {
    }
    return 0;
}
