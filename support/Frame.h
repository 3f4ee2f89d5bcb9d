#pragma once
// The frame every class of the support library zkcom10 stands on:
//
// - CException, the library's error object, raised (thrown) by every member
//   on failure and turned into a COM error by Report, whose description
//   carries the "PROGRAM CONTEXT:" trail, one line per reporting level,
//   innermost first;
// - the library's message table (ids 1001-1012, 2000-2020, 3000, 3001) and
//   the system message table (the Windows texts of the system error codes and
//   result codes our platform stand-ins raise);
// - the member guard that runs a C++ member's body, reports a failure once
//   and rethrows it to the C++ caller as com::Error;
// - the 8-bit text conversions with which the library hands texts to the
//   platform.
//
// Usage inside a member:
//
//     int32_t Collection::Add(IDispatch* item, const QString& key)
//     {
//         return zkcom::guard("Collection", "Add", [&] {
//             if (...) ZK_RAISE(zkcom::IDS_KEY_EXISTS);
//             ...
//             ZK_CALL(other->Member());   // a callee's failure gains our line
//         });
//     }
//
// A failing member throws com::Error(number, description-with-trail, ...) to
// its C++ caller and leaves the same error in the thread's error information
// (which the late-binding boundary and error-module code read).

#include <com/Dispatch.h>
#include <com/Error.h>
#include <com/Types.h>

#include <QByteArray>
#include <QString>
#include <QAnyStringView>
#include <QStringView>

#include <cstdint>
#include <cstdio>
#include <new>
#include <source_location>
#include <type_traits>
#include <utility>

#if defined(ZKCOM_LIBRARY)
#define ZKCOM_API Q_DECL_EXPORT
#else
#define ZKCOM_API Q_DECL_IMPORT
#endif

namespace zkcom {

// Ids of the library's message table. An error raised by id has the number
// 0x80040000 + id (0x80070000 + id for the stream failures 1003, 1004, 1012
// raised through CException::stream).
enum MessageId : uint32_t {
    IDS_NOT_IN_PROPER_STATE = 1001,   // "Object not in proper state."
    IDS_OUT_OF_MEMORY = 1002,         // "Out of memory."
    IDS_UNEXPECTED_EOF = 1003,        // "Unexpected end of file."
    IDS_BAD_FILE_HANDLE = 1004,       // "Bad file handle."
    IDS_INVALID_ARGUMENT = 1005,      // "Invalid argument."
    IDS_FILE_NOT_FOUND = 1006,        // "File not found."
    IDS_NO_TEXT = 1007,               // no text: the description stays empty
    IDS_KEY_EXISTS = 1008,            // "Key already associated with an element of this collection."
    IDS_ITEM_NOT_FOUND = 1009,        // "Item not found in collection."
    IDS_PROPERTY_NOT_DEFINED = 1010,  // "Property not defined for this object."
    IDS_INVALID_FILENAME = 1011,      // "Invalid filename."
    IDS_FILE_IO_ERROR = 1012,         // "File I/O error."
    IDS_ACCESS_VIOLATION = 2000,
    IDS_INVALID_PAGE_FAULT = 2001,
    IDS_INVALID_HANDLE = 2002,
    IDS_ILLEGAL_INSTRUCTION = 2003,
    IDS_NONCONTINUABLE_EXCEPTION = 2004,
    IDS_INVALID_DISPOSITION = 2005,
    IDS_ARRAY_BOUNDS_EXCEEDED = 2006,
    IDS_FLT_DENORMAL_OPERAND = 2007,
    IDS_FLT_DIVIDE_BY_ZERO = 2008,
    IDS_FLT_INEXACT_RESULT = 2009,
    IDS_FLT_INVALID_OPERATION = 2010,
    IDS_FLT_OVERFLOW = 2011,
    IDS_FLT_STACK_CHECK = 2012,
    IDS_FLT_UNDERFLOW = 2013,
    IDS_INT_DIVIDE_BY_ZERO = 2014,
    IDS_INT_OVERFLOW = 2015,
    IDS_PRIVILEGED_INSTRUCTION = 2016,
    IDS_STACK_OVERFLOW = 2017,
    IDS_FLT_MULTIPLE_FAULTS = 2018,
    IDS_FLT_MULTIPLE_TRAPS = 2019,
    IDS_ILLEGAL_VLM_REFERENCE = 2020,
    IDS_NO_DESCRIPTION = 3000,        // "There is no description for this error."
    IDS_INVALID_CASE_SELECTOR = 3001, // "Invalid case selector"
};

// The number of an error raised by message id.
constexpr com::HRESULT messageNumber(uint32_t id) { return com::hr(0x80040000u + id); }

// The heading under which context lines collect.
inline constexpr char16_t kProgramContext[] = u"PROGRAM CONTEXT:";

// The text of a message id; an empty (null) QString when the table has none.
ZKCOM_API QString messageText(uint32_t id);

// The system's message text for a system error code (positive, or an HRESULT
// of the Win32 facility) or a result code, as the system's message table
// gives it (ending in "\r\n", inserts left as they are). A null QString when
// the system has no text for the code.
ZKCOM_API QString systemMessageText(uint32_t code);

// The message id that describes a structured-exception code without a system
// text (2000-2020, 1002 for STATUS_NO_MEMORY); 0 for other codes.
ZKCOM_API uint32_t structuredExceptionMessage(uint32_t code);

// The Win32 error code a run-time errno value stands for; 0 when errno has
// no mapping.
ZKCOM_API uint32_t systemCodeFromErrno(int err);

// Win32 error codes the library maps to (the numbers the platform uses).
constexpr uint32_t ERROR_GEN_FAILURE = 31;

// The thread's last system error as a status for CException::status; a
// failed call that left no code still reports a failure
// (ERROR_INVALID_FUNCTION).
ZKCOM_API com::HRESULT lastSystemError();

// The library's error object. Plain value, thrown by value and caught by
// reference; Report turns it into the thread's COM error information.
class ZKCOM_API CException {
public:
    // The ways an error object is made. Each takes the location first: the
    // source line of the raise (use ZK_HERE / the macros below).

    // 1. From a message id: 0x80040000 + id, the table's text.
    static CException message(uint32_t location, uint32_t id);

    // 2. From a status code: an HRESULT (negative), a system error code
    //    (positive; number 0x80070000 + low word) or a structured-exception
    //    code. Takes over (and consumes) the thread's error information when
    //    there is any; otherwise the system text, the structured-exception
    //    text or id 3000. A status of 0 still describes a failure: it gives
    //    E_FAIL with the text of id 3000, so that a failing member can never
    //    report success.
    static CException status(uint32_t location, com::HRESULT code);

    // 3. From the run-time library's errno, right after a failed call.
    //    Mapped to a system error code (0x80070000 + code, the system's
    //    text); an errno without a mapping gives ERROR_GEN_FAILURE so that the
    //    failure still reports as one.
    static CException crt(uint32_t location, int err);

    // 4. From a run-time file stream after a failed open, read or write: no
    //    stream 1004, end of file 1003, otherwise 1012; the number is
    //    0x80070000 + id, the description the table's text.
    enum class StreamState { NoStream, EndOfFile, Failed };
    static CException stream(uint32_t location, StreamState state);
    static CException stream(uint32_t location, std::FILE* file);

    // 5. From the exception information of a failed late-bound call:
    //    number = (wCode when not 0, else scode) OR 0x80040000 over all 32
    //    bits; description, source, help file and context taken over.
    static CException excepInfo(uint32_t location, const com::EXCEPINFO& info);
    // The number that form gives.
    static com::HRESULT excepInfoNumber(const com::EXCEPINFO& info);

    // A failure thrown as com::Error by a member of this or another library
    // object called through its C++ interface: kind 2 with the error's
    // number and texts. The thread's error information, which the callee's
    // report left set, is consumed.
    static CException fromError(uint32_t location, const com::Error& error);

    uint32_t location() const { return m_location; }
    com::HRESULT number() const { return m_number; }
    const QString& description() const { return m_description; }
    const QString& source() const { return m_source; }
    const QString& helpFile() const { return m_helpFile; }
    uint32_t helpContext() const { return m_helpContext; }

    void setNumber(com::HRESULT n) { m_number = n; }
    void setDescription(const QString& d) { m_description = d; }

    // The description with this level's context line added (the forms
    // described at Report), without touching the thread.
    QString trailDescription(QAnyStringView className, QAnyStringView methodName) const;

    // Turns the error object into the thread's COM error information, with
    // the description extended by the context line "zkcom.<Class>.<Method>.
    // <Location>", and returns its number. ClassName is the class's name,
    // MethodName the implementation name of the failing member (get_X,
    // put_X, putref_X or the method's own name).
    com::HRESULT Report(QAnyStringView className, QAnyStringView methodName);

    // Report, then the same error as the com::Error a C++ caller receives.
    com::Error ReportError(QAnyStringView className, QAnyStringView methodName);

private:
    CException() = default;

    uint32_t m_location = 0;
    com::HRESULT m_number = 0;
    QString m_description;
    QString m_source;
    QString m_helpFile;
    uint32_t m_helpContext = 0;
};

// Raising helpers: each throws a CException located at the line of the raise.
#define ZK_HERE static_cast<uint32_t>(__LINE__)
#define ZK_RAISE(id) throw ::zkcom::CException::message(ZK_HERE, (id))
#define ZK_RAISE_STATUS(code) throw ::zkcom::CException::status(ZK_HERE, (code))
#define ZK_RAISE_ERRNO(err) throw ::zkcom::CException::crt(ZK_HERE, (err))
// A failed platform call that reports a Win32 system error code (kind 2
// with 0x80070000 + code).
#define ZK_RAISE_WIN32(code) ZK_RAISE_STATUS(::com::hr(static_cast<uint32_t>(code)))
#define ZK_RAISE_STREAM(s) throw ::zkcom::CException::stream(ZK_HERE, (s))
#define ZK_RAISE_EXCEPINFO(ei) throw ::zkcom::CException::excepInfo(ZK_HERE, (ei))
// Runs `expr` (a call of another library member or a routine that reports
// by itself); its com::Error becomes a kind-2 error object at this line, so
// that this level's report adds one more line to the callee's trail.
#define ZK_CALL(expr)                                                            \
    [&]() -> decltype(auto) {                                                    \
        try {                                                                    \
            return (expr);                                                       \
        } catch (const ::com::Error& zk_callee_error_) {                         \
            throw ::zkcom::CException::fromError(ZK_HERE, zk_callee_error_);     \
        }                                                                        \
    }()
// Checks an HRESULT that a platform or COM call returned: a failure raises
// kind 2 with it.
#define ZK_CHECK_HR(expr)                                                        \
    do {                                                                         \
        const ::com::HRESULT zk_hr_ = (expr);                                    \
        if (::com::FAILED(zk_hr_)) ZK_RAISE_STATUS(zk_hr_);                      \
    } while (0)

// The member guard: runs a member's body; a CException raised in it is
// reported once under className/methodName and rethrown as com::Error. A
// com::Error that escapes the body without ZK_CALL counts as kind 2 at the
// guard's own line; a failed allocation as id 1002.
//
// Processor faults (access violations, division by zero, stack overflow)
// are not translated into error objects on Linux: there is no structured-
// exception mechanism to catch them in the faulting thread, so such a fault
// ends the process as any fault does.
//
// The names are anything a QAnyStringView is made from; they are read only
// for a report, so a name given as a literal is not measured on every call.
template <class ClassName, class MethodName, class F>
auto guard(const ClassName& className, const MethodName& methodName, F&& body,
           std::source_location where = std::source_location::current())
    -> std::invoke_result_t<F>
{
    try {
        try {
            return std::forward<F>(body)();
        } catch (const com::Error& e) {
            throw CException::fromError(where.line(), e);
        } catch (const std::bad_alloc&) {
            throw CException::message(where.line(), IDS_OUT_OF_MEMORY);
        }
    } catch (CException& e) {
        throw e.ReportError(QAnyStringView(className), QAnyStringView(methodName));
    }
}

// The 8-bit text rule: each character code 0-255 is the byte of the same
// value and back (Latin-1). A character above 255 has no 8-bit form; it
// becomes "?" (0x3F), the platform's default character for an unmappable
// character. A null text stays null (absent) in both directions.
ZKCOM_API QByteArray toAnsi(QStringView text);
ZKCOM_API QByteArray toAnsi(const QString& text);
ZKCOM_API QString fromAnsi(const QByteArray& text);
ZKCOM_API QString fromAnsi(const char* text, qsizetype length = -1);

}  // namespace zkcom
