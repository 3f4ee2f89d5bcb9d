#pragma once
// Variant: the automation VARIANT with its type codes and OLE Automation's
// conversion rules, plus the VB conversion functions built on them.

#include "Error.h"
#include "Unknown.h"
#include <QString>
#include <memory>
#include <vector>

namespace com {

struct IDispatch;
class SafeArray;

using VARTYPE = uint16_t;
using DATE = double;  // days since 30 Dec 1899, time as the fraction

// A DATE as a type of its own. DATE is a plain double, which a dispatch table
// would declare as VT_R8; a member that takes or returns com::Date is
// declared and converted as VT_DATE.
struct Date {
    DATE value = 0;
    constexpr Date() = default;
    constexpr explicit Date(DATE v) : value(v) {}
    friend constexpr bool operator==(Date, Date) = default;
};

enum VARENUM : VARTYPE {
    VT_EMPTY = 0, VT_NULL = 1, VT_I2 = 2, VT_I4 = 3, VT_R4 = 4, VT_R8 = 5, VT_CY = 6,
    VT_DATE = 7, VT_BSTR = 8, VT_DISPATCH = 9, VT_ERROR = 10, VT_BOOL = 11, VT_VARIANT = 12,
    VT_UNKNOWN = 13, VT_DECIMAL = 14, VT_I1 = 16, VT_UI1 = 17, VT_UI2 = 18, VT_UI4 = 19,
    VT_I8 = 20, VT_UI8 = 21, VT_INT = 22, VT_UINT = 23, VT_VOID = 24, VT_HRESULT = 25,
    VT_PTR = 26, VT_SAFEARRAY = 27, VT_CARRAY = 28, VT_USERDEFINED = 29, VT_LPSTR = 30,
    VT_LPWSTR = 31, VT_RECORD = 36,
    VT_ARRAY = 0x2000, VT_BYREF = 0x4000, VT_TYPEMASK = 0x0FFF,
};

using VARIANT_BOOL = int16_t;
constexpr VARIANT_BOOL VARIANT_TRUE = -1;
constexpr VARIANT_BOOL VARIANT_FALSE = 0;

// ChangeType flags (as VariantChangeType's wFlags).
constexpr uint16_t VARIANT_NOVALUEPROP = 0x01;
constexpr uint16_t VARIANT_ALPHABOOL = 0x02;  // Boolean to text gives "True"/"False"

// Errors of the VB conversions: run-time errors 6 and 13 of the VB family.
constexpr HRESULT VB_E_OVERFLOW = hr(0x800A0006);
constexpr HRESULT VB_E_TYPEMISMATCH = hr(0x800A000D);

class KXCOM_API Variant {
public:
    Variant();  // Empty
    Variant(const Variant& other);
    Variant(Variant&& other) noexcept;
    Variant& operator=(const Variant& other);
    Variant& operator=(Variant&& other) noexcept;
    ~Variant();

    Variant(short v);           // VT_I2
    Variant(int v);             // VT_I4
    Variant(long v) = delete;   // say which width is meant
    Variant(unsigned char v);   // VT_UI1
    Variant(float v);           // VT_R4
    Variant(double v);          // VT_R8
    Variant(bool v);            // VT_BOOL, True = -1
    Variant(const QString& v);  // VT_BSTR
    Variant(QString&& v);       // VT_BSTR, taking the text over
    Variant(const char* v);     // VT_BSTR (UTF-8 literal)
    Variant(IDispatch* v);      // VT_DISPATCH (Nothing when null)
    Variant(const ComPtr<IDispatch>& v);
    Variant(IUnknown* v);       // VT_UNKNOWN
    Variant(Date v);            // VT_DATE

    static Variant null();
    static Variant error(SCODE code);
    // The value of an optional argument the caller left out: VT_ERROR with
    // DISP_E_PARAMNOTFOUND.
    static Variant missing();
    static Variant currency(int64_t scaled);  // value * 10000
    static Variant date(DATE d);
    static Variant nothing();                 // VT_DISPATCH holding null
    static Variant i2(int16_t v);
    static Variant i4(int32_t v);
    // A by-reference variant that reads and writes `target`. With a fixed
    // type (VT_I4, VT_BSTR, ...), writes convert to it; with VT_VARIANT the
    // target takes whatever is written. The target must outlive the reference.
    static Variant byRef(Variant* target, VARTYPE fixedType = VT_VARIANT);
    static Variant array(std::shared_ptr<SafeArray> a);
    // An integer of any integer kind, chiefly those without a constructor of
    // their own (VT_I1, VT_UI2, VT_UI4, VT_I8, VT_INT, VT_UINT). Throws
    // com::Error(DISP_E_BADVARTYPE) for a type that is no integer kind.
    static Variant integer(VARTYPE type, int64_t value);

    VARTYPE vt() const;
    bool isEmpty() const { return vt() == VT_EMPTY; }
    bool isNull() const { return vt() == VT_NULL; }
    bool isMissing() const;
    bool isByRef() const { return (vt() & VT_BYREF) != 0; }
    bool isArray() const { return (deref().vt() & VT_ARRAY) != 0; }
    // VT_DISPATCH or VT_UNKNOWN (after following a reference).
    bool isObject() const;

    // Follows a by-reference variant to the value it refers to; returns
    // *this for a by-value variant.
    const Variant& deref() const;
    Variant* refTarget() const;  // null unless by reference
    // Writes through a by-reference variant (converting to its fixed type),
    // or replaces this variant's value when it is by value.
    void assign(const Variant& value);

    // Raw accessors: the variant must hold (after deref) exactly that type.
    int16_t i2Val() const;
    int32_t i4Val() const;
    float r4Val() const;
    double r8Val() const;
    int64_t cyVal() const;
    DATE dateVal() const;
    VARIANT_BOOL boolVal() const;
    uint8_t ui1Val() const;
    SCODE errorVal() const;
    const QString& bstrVal() const;
    IDispatch* dispatchVal() const;
    IUnknown* unknownVal() const;
    std::shared_ptr<SafeArray> arrayVal() const;
    // The stored integer of any integer kind (I1, I2, I4, I8, UI1, UI2, UI4,
    // INT, UINT, BOOL, ERROR; CY gives its scaled value).
    int64_t integerVal() const;

    // VariantChangeType: converts to `type` by OLE Automation's rules
    // (numbers and text use the invariant en-US forms). Returns S_OK or
    // DISP_E_TYPEMISMATCH / DISP_E_OVERFLOW / DISP_E_BADVARTYPE, leaving
    // `dest` unchanged on failure. By-reference sources are followed.
    HRESULT changeType(Variant& dest, VARTYPE type, uint16_t flags = 0) const;
    // As changeType, throwing com::Error with the failure code.
    Variant converted(VARTYPE type, uint16_t flags = 0) const;

    // Text for diagnostics and tests, e.g. "VT_I4:5".
    QString debugString() const;

    friend KXCOM_API bool operator==(const Variant& a, const Variant& b);  // same type and value

private:
    struct Data;
    std::unique_ptr<Data> d;
};

// A SAFEARRAY: element type, one or more dimensions, elements in
// column-major order as OLE stores them. Variants that hold arrays copy
// them on copy (VB arrays are values).
class KXCOM_API SafeArray {
public:
    struct Bound { int32_t lower = 0; uint32_t count = 0; };

    SafeArray(VARTYPE elementType, std::vector<Bound> bounds);
    static std::shared_ptr<SafeArray> vector(VARTYPE elementType, int32_t lower, uint32_t count);

    VARTYPE elementType() const { return m_vt; }
    uint32_t dims() const { return static_cast<uint32_t>(m_bounds.size()); }
    int32_t lbound(uint32_t dim = 1) const;  // dimensions count from 1, as in VB
    int32_t ubound(uint32_t dim = 1) const;
    uint32_t count() const { return static_cast<uint32_t>(m_data.size()); }

    // Element access by indices (one per dimension); throws com::Error
    // DISP_E_BADINDEX when out of bounds.
    Variant& at(const std::vector<int32_t>& indices);
    const Variant& at(const std::vector<int32_t>& indices) const;
    Variant& element(uint32_t flatIndex) { return m_data.at(flatIndex); }
    const Variant& element(uint32_t flatIndex) const { return m_data.at(flatIndex); }
    // ReDim Preserve semantics: only the last dimension may change size.
    void redim(std::vector<Bound> bounds, bool preserve);
    const std::vector<Bound>& bounds() const { return m_bounds; }

private:
    VARTYPE m_vt;
    std::vector<Bound> m_bounds;
    std::vector<Variant> m_data;
};

// VB conversion functions. They throw com::Error with VB_E_TYPEMISMATCH
// (error 13, "Type mismatch") or VB_E_OVERFLOW (error 6, "Overflow");
// Null gives error 94 "Invalid use of Null" (0x800A005E).
namespace vb {
KXCOM_API QString CStr(const Variant& v);
KXCOM_API int32_t CLng(const Variant& v);    // banker's rounding
KXCOM_API int16_t CInt(const Variant& v);    // banker's rounding
KXCOM_API uint8_t CByte(const Variant& v);
KXCOM_API double CDbl(const Variant& v);
KXCOM_API float CSng(const Variant& v);
KXCOM_API bool CBool(const Variant& v);
KXCOM_API DATE CDate(const Variant& v);
KXCOM_API int64_t CCur(const Variant& v);    // scaled by 10000
}  // namespace vb

}  // namespace com
