#include "Frame.h"

#include <com/ErrorInfo.h>
#include <com/SystemMessages.h>
#include <os/OsGlobal.h>

#include <cerrno>
#include <unordered_map>

namespace zkcom {

namespace {

// Texts of the library's message table read into a 256-byte buffer hold at
// most 255 characters; all of ours are shorter.
constexpr qsizetype kMessageBuffer = 255;

const std::unordered_map<uint32_t, const char*>& messageTable()
{
    static const std::unordered_map<uint32_t, const char*> table = {
        {1001, "Object not in proper state."},
        {1002, "Out of memory."},
        {1003, "Unexpected end of file."},
        {1004, "Bad file handle."},
        {1005, "Invalid argument."},
        {1006, "File not found."},
        // 1007 has no text: its description stays empty.
        {1008, "Key already associated with an element of this collection."},
        {1009, "Item not found in collection."},
        {1010, "Property not defined for this object."},
        {1011, "Invalid filename."},
        {1012, "File I/O error."},
        {2000, "Access violation."},
        {2001, "Invalid page fault."},
        {2002, "Invalid handle."},
        {2003, "Illegal instruction."},
        {2004, "Noncontinuable exception."},
        {2005, "Invalid disposition."},
        {2006, "Array bounds exceeded."},
        {2007, "Denormalized floating point operand."},
        {2008, "Floating point divide by zero."},
        {2009, "Inexact floating point result."},
        {2010, "Invalid floating point operation."},
        {2011, "Floating point overflow."},
        {2012, "Floating point stack check."},
        {2013, "Floating point underflow."},
        {2014, "Integer divide by zero."},
        {2015, "Integer overflow."},
        {2016, "Privileged instruction."},
        {2017, "Stack overflow."},
        {2018, "Multiple floating point faults."},
        {2019, "Multiple floating point traps."},
        {2020, "Illegal VLM reference."},
        {3000, "There is no description for this error."},
        {3001, "Invalid case selector"},
    };
    return table;
}

QString tableText(const std::unordered_map<uint32_t, const char*>& table, uint32_t key)
{
    auto it = table.find(key);
    return it == table.end() ? QString() : QString::fromLatin1(it->second);
}

// A system text as the 256-byte buffer takes it, or null when there is none
// or it does not fit.
QString bufferedSystemText(uint32_t code)
{
    QString text = systemMessageText(code);
    if (text.size() > kMessageBuffer) return QString();
    return text;
}

QString noDescriptionText() { return messageText(IDS_NO_DESCRIPTION); }

// Description of a status code that has no error information with it.
QString statusDescription(uint32_t code)
{
    QString text = bufferedSystemText(code);
    if (!text.isNull()) return text;
    if (uint32_t id = structuredExceptionMessage(code)) return messageText(id);
    return noDescriptionText();
}

// Takes over the thread's error information into the error object; false
// when the thread holds none.
bool takeErrorInfo(QString* description, QString* source, QString* helpFile,
                   uint32_t* helpContext)
{
    com::IErrorInfo* raw = nullptr;
    if (com::GetErrorInfo(0, &raw) != com::S_OK || !raw) return false;
    auto info = com::ComPtr<com::IErrorInfo>::attach(raw);
    info->GetDescription(description);
    info->GetSource(source);
    info->GetHelpFile(helpFile);
    info->GetHelpContext(helpContext);
    return true;
}

}  // namespace

QString messageText(uint32_t id)
{
    return tableText(messageTable(), id);
}

QString systemMessageText(uint32_t code)
{
    // The system gives its texts with a line break at the end.
    const QString text = com::systemMessageText(code);
    if (text.isNull()) return text;
    return text + QStringLiteral("\r\n");
}

uint32_t structuredExceptionMessage(uint32_t code)
{
    switch (code) {
    case 0xC0000005u: return IDS_ACCESS_VIOLATION;          // STATUS_ACCESS_VIOLATION
    case 0xC0000006u: return IDS_INVALID_PAGE_FAULT;        // STATUS_IN_PAGE_ERROR
    case 0xC0000008u: return IDS_INVALID_HANDLE;            // STATUS_INVALID_HANDLE
    case 0xC0000017u: return IDS_OUT_OF_MEMORY;             // STATUS_NO_MEMORY
    case 0xC000001Du: return IDS_ILLEGAL_INSTRUCTION;       // STATUS_ILLEGAL_INSTRUCTION
    case 0xC0000025u: return IDS_NONCONTINUABLE_EXCEPTION;  // STATUS_NONCONTINUABLE_EXCEPTION
    case 0xC0000026u: return IDS_INVALID_DISPOSITION;       // STATUS_INVALID_DISPOSITION
    case 0xC000008Cu: return IDS_ARRAY_BOUNDS_EXCEEDED;     // STATUS_ARRAY_BOUNDS_EXCEEDED
    case 0xC000008Du: return IDS_FLT_DENORMAL_OPERAND;      // STATUS_FLOAT_DENORMAL_OPERAND
    case 0xC000008Eu: return IDS_FLT_DIVIDE_BY_ZERO;        // STATUS_FLOAT_DIVIDE_BY_ZERO
    case 0xC000008Fu: return IDS_FLT_INEXACT_RESULT;        // STATUS_FLOAT_INEXACT_RESULT
    case 0xC0000090u: return IDS_FLT_INVALID_OPERATION;     // STATUS_FLOAT_INVALID_OPERATION
    case 0xC0000091u: return IDS_FLT_OVERFLOW;              // STATUS_FLOAT_OVERFLOW
    case 0xC0000092u: return IDS_FLT_STACK_CHECK;           // STATUS_FLOAT_STACK_CHECK
    case 0xC0000093u: return IDS_FLT_UNDERFLOW;             // STATUS_FLOAT_UNDERFLOW
    case 0xC0000094u: return IDS_INT_DIVIDE_BY_ZERO;        // STATUS_INTEGER_DIVIDE_BY_ZERO
    case 0xC0000095u: return IDS_INT_OVERFLOW;              // STATUS_INTEGER_OVERFLOW
    case 0xC0000096u: return IDS_PRIVILEGED_INSTRUCTION;    // STATUS_PRIVILEGED_INSTRUCTION
    case 0xC00000FDu: return IDS_STACK_OVERFLOW;            // STATUS_STACK_OVERFLOW
    case 0xC00002B4u: return IDS_FLT_MULTIPLE_FAULTS;       // STATUS_FLOAT_MULTIPLE_FAULTS
    case 0xC00002B5u: return IDS_FLT_MULTIPLE_TRAPS;        // STATUS_FLOAT_MULTIPLE_TRAPS
    case 0xC00002C0u: return IDS_ILLEGAL_VLM_REFERENCE;     // illegal VLM reference
    default: return 0;
    }
}

uint32_t systemCodeFromErrno(int err)
{
    switch (err) {
    case ENOENT: return 2;      // ERROR_FILE_NOT_FOUND
    case E2BIG: return 10;      // ERROR_BAD_ENVIRONMENT
    case ENOEXEC: return 193;   // ERROR_BAD_EXE_FORMAT
    case EBADF: return 1006;    // ERROR_FILE_INVALID
    case ECHILD: return 128;    // ERROR_WAIT_NO_CHILDREN
    case EAGAIN: return 89;     // ERROR_NO_PROC_SLOTS
    case ENOMEM: return 14;     // ERROR_OUTOFMEMORY
    case EACCES: return 5;      // ERROR_ACCESS_DENIED
    case EEXIST: return 80;     // ERROR_FILE_EXISTS
    case EXDEV: return 17;      // ERROR_NOT_SAME_DEVICE
    case EINVAL: return 87;     // ERROR_INVALID_PARAMETER
    case EMFILE: return 4;      // ERROR_TOO_MANY_OPEN_FILES
    case ENOSPC: return 112;    // ERROR_DISK_FULL
    case EDOM: return 87;       // ERROR_INVALID_PARAMETER
    case ERANGE: return 534;    // ERROR_ARITHMETIC_OVERFLOW
    case EDEADLK: return 32;    // ERROR_SHARING_VIOLATION
    // Errnos of this platform's file calls that the table above lacks.
    case ENOTDIR: return 3;        // ERROR_PATH_NOT_FOUND
    case EISDIR:
    case EPERM: return 5;          // ERROR_ACCESS_DENIED
    case EROFS: return 19;         // ERROR_WRITE_PROTECT
    case EBUSY:
    case ETXTBSY: return 32;       // ERROR_SHARING_VIOLATION
    case ENAMETOOLONG: return 206; // ERROR_FILENAME_EXCED_RANGE
    case ENOTEMPTY: return 145;    // ERROR_DIR_NOT_EMPTY
    case EIO: return 1117;         // ERROR_IO_DEVICE
    default: return 0;
    }
}

com::HRESULT lastSystemError()
{
    const os::DWORD code = os::GetLastError();
    return com::hr(code ? code : os::ERROR_INVALID_FUNCTION);
}

// ---------------------------------------------------------------------------
// CException

CException CException::message(uint32_t location, uint32_t id)
{
    CException e;
    e.m_location = location;
    e.m_number = messageNumber(id);
    e.m_description = messageText(id).left(kMessageBuffer);
    return e;
}

CException CException::status(uint32_t location, com::HRESULT code)
{
    CException e;
    e.m_location = location;
    const auto c = static_cast<uint32_t>(code);
    if (code < 0)
        e.m_number = code;
    else if (code > 0)
        e.m_number = com::hr(0x80070000u + (c & 0xFFFFu));
    else
        // A raise with status 0 stands on a failure path: it must not let
        // the member report success.
        e.m_number = com::E_FAIL;

    if (takeErrorInfo(&e.m_description, &e.m_source, &e.m_helpFile, &e.m_helpContext))
        return e;
    e.m_description = code == 0 ? noDescriptionText() : statusDescription(c);
    return e;
}

CException CException::crt(uint32_t location, int err)
{
    // On this platform the run-time library's errno is the thread's last
    // system error; there is no separate negative status to take first.
    uint32_t code = systemCodeFromErrno(err);
    // An errno without a mapping (or 0) still stands for a failure.
    if (code == 0) code = ERROR_GEN_FAILURE;
    CException e;
    e.m_location = location;
    e.m_number = com::hr(0x80070000u + code);
    e.m_description = statusDescription(code);
    return e;
}

CException CException::stream(uint32_t location, StreamState state)
{
    uint32_t id = IDS_FILE_IO_ERROR;
    if (state == StreamState::NoStream) id = IDS_BAD_FILE_HANDLE;
    else if (state == StreamState::EndOfFile) id = IDS_UNEXPECTED_EOF;
    CException e = message(location, id);
    e.m_number = com::hr(0x80070000u + id);
    return e;
}

CException CException::stream(uint32_t location, std::FILE* file)
{
    if (!file) return stream(location, StreamState::NoStream);
    if (std::feof(file)) return stream(location, StreamState::EndOfFile);
    return stream(location, StreamState::Failed);
}

com::HRESULT CException::excepInfoNumber(const com::EXCEPINFO& info)
{
    const uint32_t code = info.wCode != 0 ? info.wCode : static_cast<uint32_t>(info.scode);
    return com::hr(code | 0x80040000u);
}

CException CException::excepInfo(uint32_t location, const com::EXCEPINFO& info)
{
    CException e;
    e.m_location = location;
    e.m_number = excepInfoNumber(info);
    e.m_description = info.bstrDescription;
    e.m_source = info.bstrSource;
    e.m_helpFile = info.bstrHelpFile;
    e.m_helpContext = info.dwHelpContext;
    return e;
}

CException CException::fromError(uint32_t location, const com::Error& error)
{
    // The callee's report left the same error in the thread's error
    // information; it is taken over here (and so consumed).
    QString description, source, helpFile;
    uint32_t helpContext = 0;
    const bool hadInfo = takeErrorInfo(&description, &source, &helpFile, &helpContext);

    CException e;
    e.m_location = location;
    e.m_number = error.number();
    if (e.m_number >= 0)  // a "failure" with a success code still fails
        e.m_number = e.m_number == 0 ? com::E_FAIL
                                     : com::hr(0x80070000u + (static_cast<uint32_t>(e.m_number) & 0xFFFFu));
    if (!error.description().isEmpty() || !error.source().isEmpty()) {
        e.m_description = error.description();
        e.m_source = error.source();
        e.m_helpFile = error.helpFile();
        e.m_helpContext = error.helpContext();
    } else if (hadInfo) {
        e.m_description = description;
        e.m_source = source;
        e.m_helpFile = helpFile;
        e.m_helpContext = helpContext;
    } else {
        e.m_description = error.number() == 0 ? noDescriptionText()
                                              : statusDescription(static_cast<uint32_t>(error.number()));
    }
    return e;
}

QString CException::trailDescription(QAnyStringView className, QAnyStringView methodName) const
{
    // The form is chosen on the description as it was before trailing
    // control characters are cut.
    const bool wasEmpty = m_description.isEmpty();
    QString text = m_description;
    qsizetype end = text.size();
    while (end > 0) {
        const char16_t ch = text.at(end - 1).unicode();
        if (ch < 32 || ch == 127) --end;
        else break;
    }
    text.truncate(end);

    const QString heading = QString::fromUtf16(kProgramContext);
    const QString where = QStringLiteral("zkcom.%1.%2.").arg(className.toString(), methodName.toString());
    if (wasEmpty)
        return noDescriptionText() + QStringLiteral("\r\n\r\n") + heading + QStringLiteral("\r\n") +
               where + QString::number(m_location);
    if (text.contains(heading)) {
        const QString loc = m_location < 65536 ? QString::number(m_location)
                                               : QString::asprintf("0x%8x", m_location);
        return text + QStringLiteral("\r\n") + where + loc;
    }
    return text + QStringLiteral("\r\n\r\n") + heading + QStringLiteral("\r\n") + where +
           QString::number(m_location);
}

com::HRESULT CException::Report(QAnyStringView className, QAnyStringView methodName)
{
    m_description = trailDescription(className, methodName);

    com::ICreateErrorInfo* raw = nullptr;
    if (com::SUCCEEDED(com::CreateErrorInfo(&raw)) && raw) {
        auto create = com::ComPtr<com::ICreateErrorInfo>::attach(raw);
        create->SetDescription(m_description);
        create->SetSource(m_source);
        create->SetHelpFile(m_helpFile);
        create->SetHelpContext(m_helpContext);
        if (auto info = create.as<com::IErrorInfo>()) com::SetErrorInfo(0, info.get());
    }
    return m_number;
}

com::Error CException::ReportError(QAnyStringView className, QAnyStringView methodName)
{
    const com::HRESULT number = Report(className, methodName);
    com::Error error(number, m_description, m_source, m_helpFile, m_helpContext);
    // The caller that handles the error clears what Report set.
    error.claimThreadErrorInfo();
    return error;
}

// ---------------------------------------------------------------------------
// 8-bit text

QByteArray toAnsi(QStringView text)
{
    if (text.isNull()) return QByteArray();
    QByteArray out(text.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t ch = text[i].unicode();
        out[i] = ch > 255 ? '?' : static_cast<char>(ch);
    }
    return out;
}

QByteArray toAnsi(const QString& text)
{
    if (text.isNull()) return QByteArray();
    return toAnsi(QStringView(text));
}

QString fromAnsi(const QByteArray& text)
{
    if (text.isNull()) return QString();
    return QString::fromLatin1(text);
}

QString fromAnsi(const char* text, qsizetype length)
{
    if (!text) return QString();
    return QString::fromLatin1(text, length);
}

}  // namespace zkcom
