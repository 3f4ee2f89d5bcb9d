#pragma once
// Basic types of the automation runtime: result codes, identifiers and GUIDs.

#include <QString>
#include <QtGlobal>
#include <array>
#include <cstdint>
#include <functional>

#if defined(KXCOM_LIBRARY)
#define KXCOM_API Q_DECL_EXPORT
#else
#define KXCOM_API Q_DECL_IMPORT
#endif

namespace com {

using HRESULT = int32_t;
using SCODE = int32_t;
using LCID = uint32_t;
using DISPID = int32_t;
using MEMBERID = int32_t;
using ULONG = uint32_t;
using HREFTYPE = uint32_t;

constexpr HRESULT hr(uint32_t v) { return static_cast<HRESULT>(v); }

constexpr bool SUCCEEDED(HRESULT h) { return h >= 0; }
constexpr bool FAILED(HRESULT h) { return h < 0; }
constexpr int HRESULT_FACILITY(HRESULT h) { return (static_cast<uint32_t>(h) >> 16) & 0x1FFF; }
constexpr int HRESULT_CODE(HRESULT h) { return static_cast<uint32_t>(h) & 0xFFFF; }
constexpr HRESULT HRESULT_FROM_WIN32(uint32_t code)
{
    return static_cast<int32_t>(code) <= 0 ? static_cast<HRESULT>(code)
                                          : hr((code & 0xFFFF) | 0x80070000u);
}

// Result codes used throughout the system.
constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;
constexpr HRESULT E_NOTIMPL = hr(0x80004001);
constexpr HRESULT E_NOINTERFACE = hr(0x80004002);
constexpr HRESULT E_POINTER = hr(0x80004003);
constexpr HRESULT E_ABORT = hr(0x80004004);
constexpr HRESULT E_FAIL = hr(0x80004005);
constexpr HRESULT E_UNEXPECTED = hr(0x8000FFFF);
constexpr HRESULT E_ACCESSDENIED = hr(0x80070005);
constexpr HRESULT E_HANDLE = hr(0x80070006);
constexpr HRESULT E_OUTOFMEMORY = hr(0x8007000E);
constexpr HRESULT E_INVALIDARG = hr(0x80070057);
constexpr HRESULT CLASS_E_NOAGGREGATION = hr(0x80040110);
constexpr HRESULT CLASS_E_CLASSNOTAVAILABLE = hr(0x80040111);
constexpr HRESULT REGDB_E_CLASSNOTREG = hr(0x80040154);
constexpr HRESULT REGDB_E_READREGDB = hr(0x80040150);
constexpr HRESULT CO_E_CLASSSTRING = hr(0x800401F3);
constexpr HRESULT CO_E_DLLNOTFOUND = hr(0x8004018B);
constexpr HRESULT CO_E_ERRORINDLL = hr(0x800401F9);
constexpr HRESULT MK_E_UNAVAILABLE = hr(0x800401E3);
constexpr HRESULT MK_E_SYNTAX = hr(0x800401E4);
constexpr HRESULT SELFREG_E_TYPELIB = hr(0x80040200);
constexpr HRESULT SELFREG_E_CLASS = hr(0x80040201);
constexpr HRESULT DISP_E_UNKNOWNINTERFACE = hr(0x80020001);
constexpr HRESULT DISP_E_MEMBERNOTFOUND = hr(0x80020003);
constexpr HRESULT DISP_E_PARAMNOTFOUND = hr(0x80020004);
constexpr HRESULT DISP_E_TYPEMISMATCH = hr(0x80020005);
constexpr HRESULT DISP_E_UNKNOWNNAME = hr(0x80020006);
constexpr HRESULT DISP_E_NONAMEDARGS = hr(0x80020007);
constexpr HRESULT DISP_E_BADVARTYPE = hr(0x80020008);
constexpr HRESULT DISP_E_EXCEPTION = hr(0x80020009);
constexpr HRESULT DISP_E_OVERFLOW = hr(0x8002000A);
constexpr HRESULT DISP_E_BADINDEX = hr(0x8002000B);
constexpr HRESULT DISP_E_UNKNOWNLCID = hr(0x8002000C);
constexpr HRESULT DISP_E_ARRAYISLOCKED = hr(0x8002000D);
constexpr HRESULT DISP_E_BADPARAMCOUNT = hr(0x8002000E);
constexpr HRESULT DISP_E_PARAMNOTOPTIONAL = hr(0x8002000F);
constexpr HRESULT DISP_E_DIVBYZERO = hr(0x80020012);
constexpr HRESULT TYPE_E_ELEMENTNOTFOUND = hr(0x8002802B);
constexpr HRESULT TYPE_E_LIBNOTREGISTERED = hr(0x8002801D);
constexpr HRESULT TYPE_E_CANTLOADLIBRARY = hr(0x80029C4A);
constexpr HRESULT TYPE_E_INVALIDSTATE = hr(0x80028029);
constexpr HRESULT TYPE_E_REGISTRYACCESS = hr(0x8002801C);
constexpr HRESULT TYPE_E_BADMODULEKIND = hr(0x800288BD);
constexpr HRESULT TYPE_E_DUPLICATEID = hr(0x800288C6);
constexpr HRESULT TYPE_E_AMBIGUOUSNAME = hr(0x8002802C);
constexpr HRESULT CTL_E_ILLEGALFUNCTIONCALL = hr(0x800A0005);

// A 128-bit globally unique identifier (also used for class, interface and
// library ids). Its text form is the 38-character braced, upper-case form.
struct KXCOM_API GUID {
    uint32_t Data1 = 0;
    uint16_t Data2 = 0;
    uint16_t Data3 = 0;
    std::array<uint8_t, 8> Data4{};

    // Parses "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" (braces optional, any case).
    // Returns false and leaves `out` unchanged when the text is no GUID.
    static bool parse(const QString& text, GUID& out);
    // Parses or throws com::Error(CO_E_CLASSSTRING); meant for literals in code.
    static GUID fromString(const QString& text);
    static GUID create();

    QString toString() const;  // 38 characters, braces, upper case
    bool isNull() const;

    friend bool operator==(const GUID&, const GUID&) = default;
    friend auto operator<=>(const GUID&, const GUID&) = default;
};

using IID = GUID;
using CLSID = GUID;

inline constexpr GUID GUID_NULL{};

}  // namespace com

template <>
struct std::hash<com::GUID> {
    size_t operator()(const com::GUID& g) const noexcept
    {
        size_t h = g.Data1 ^ (size_t(g.Data2) << 32) ^ (size_t(g.Data3) << 48);
        for (auto b : g.Data4) h = h * 131 + b;
        return h;
    }
};
