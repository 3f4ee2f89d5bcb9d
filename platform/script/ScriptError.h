#pragma once
// Errors of the VBScript engine: run-time errors (VB numbers 1..999 in the
// control facility, 0x800A0000 + number) and compile errors (1001..1058),
// each with VBScript's own text, plus the position where they happened.

#include <com/Error.h>
#include <com/VbErrors.h>
#include <QString>

#if defined(KXSCRIPT_LIBRARY)
#define KXSCRIPT_API Q_DECL_EXPORT
#else
#define KXSCRIPT_API Q_DECL_IMPORT
#endif

namespace script {

// Run-time error numbers used by the engine.
enum RuntimeErrorNumber {
    errIllegalCall = 5,          // "Invalid procedure call or argument"
    errOverflow = 6,
    errSubscript = 9,            // "Subscript out of range"
    errArrayLocked = 10,         // "This array is fixed or temporarily locked"
    errDivByZero = 11,
    errTypeMismatch = 13,
    errOutOfStack = 28,
    errSubNotDefined = 35,
    errPermissionDenied = 70,
    errObjectNotSet = 91,        // "Object variable not set"
    errInvalidNull = 94,
    errObjectRequired = 424,
    errCantCreate = 429,
    errNoSuchMember = 438,
    errArgNotOptional = 449,
    errWrongArgs = 450,
    errNotCollection = 451,
    errUndefinedVariable = 500,
    errClassNotDefined = 506,
    errIllegalAssignment = 501,
    errNameRedefined = 1041,
};

// Compile error numbers (VBScript's syntax errors).
enum CompileErrorNumber {
    cerrSyntax = 1002,
    cerrExpectedColon = 1003,
    cerrExpectedLParen = 1005,
    cerrExpectedRParen = 1006,
    cerrExpectedIdentifier = 1010,
    cerrExpectedEquals = 1011,
    cerrExpectedIf = 1012,
    cerrExpectedTo = 1013,
    cerrExpectedEnd = 1014,
    cerrExpectedFunction = 1015,
    cerrExpectedSub = 1016,
    cerrExpectedThen = 1017,
    cerrExpectedWend = 1018,
    cerrExpectedLoop = 1019,
    cerrExpectedNext = 1020,
    cerrExpectedCase = 1021,
    cerrExpectedSelect = 1022,
    cerrExpectedExpression = 1023,
    cerrExpectedStatement = 1024,
    cerrExpectedEndOfStatement = 1025,
    cerrExpectedInteger = 1026,
    cerrExpectedWhileUntil = 1027,
    cerrExpectedWhileUntilEnd = 1028,
    cerrExpectedWith = 1029,
    cerrIdentifierTooLong = 1030,
    cerrInvalidNumber = 1031,
    cerrInvalidCharacter = 1032,
    cerrUnterminatedString = 1033,
    cerrLoopWithoutDo = 1038,
    cerrInvalidExit = 1039,
    cerrInvalidForVariable = 1040,
    cerrNameRedefined = 1041,
    cerrMustBeFirst = 1042,
    cerrParensOnSubCall = 1044,
    cerrExpectedLiteral = 1045,
    cerrExpectedIn = 1046,
    cerrUnexpectedNext = 1055,
};

constexpr com::HRESULT kControlFacility = static_cast<com::HRESULT>(0x800A0000u);

// VBScript's text for a run-time or compile error number; "Unknown runtime
// error" for a number it does not know.
KXSCRIPT_API QString errorText(int number);

// The HRESULT of a VB error number (0x800A0000 + number).
inline com::HRESULT vbHResult(int number)
{
    return com::vbErrorHResult(number);
}

// The number a script sees in Err.Number: the plain VB number for errors of
// the control facility, the full HRESULT otherwise.
KXSCRIPT_API int32_t errNumberOf(com::HRESULT h);

// An error raised out of the engine: a com::Error with the position (line
// counted from 1 within the code block it came from, column counted from 0
// within that line) and, for compile errors, the offending source line.
class KXSCRIPT_API ScriptError : public com::Error {
public:
    ScriptError() = default;
    ScriptError(const com::Error& e, bool compile, int line, int column, QString text);

    bool isCompileError() const { return m_compile; }
    int line() const { return m_line; }
    int column() const { return m_column; }
    const QString& text() const { return m_text; }

    static QString compileSource() { return QStringLiteral("Microsoft VBScript compilation error"); }
    static QString runtimeSource() { return QStringLiteral("Microsoft VBScript runtime error"); }

private:
    bool m_compile = false;
    int m_line = 0;
    int m_column = 0;
    QString m_text;
};

// Builds the com::Error of a VBScript run-time error number.
KXSCRIPT_API com::Error runtimeError(int number);
// Throws it.
[[noreturn]] KXSCRIPT_API void raise(int number);

}  // namespace script
