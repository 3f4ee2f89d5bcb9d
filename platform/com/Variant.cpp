// Variant storage, copying, by-reference variants, SAFEARRAYs, equality and
// the diagnostic text. The conversions live in VariantConvert.cpp.

#include "Variant.h"
#include "Dispatch.h"

#include <QStringList>
#include <limits>

namespace com {

// One record holds every kind of value; only the members that belong to `vt`
// are meaningful. Integers of all widths (and BOOL, ERROR, CY) share `i`,
// floating values (R4, R8, DATE) share `r`.
struct Variant::Data {
    VARTYPE vt = VT_EMPTY;
    int64_t i = 0;
    double r = 0;
    QString s;
    ComPtr<IDispatch> disp;
    ComPtr<IUnknown> unk;
    std::shared_ptr<SafeArray> arr;
    Variant* ref = nullptr;  // by reference: the target

    // A new record of type `type`, every other member as initialised above
    // (made by default-initialisation: value-initialisation would clear the
    // whole record first and then set each member again).
    static std::unique_ptr<Data> make(VARTYPE type)
    {
        std::unique_ptr<Data> d(new Data);
        d->vt = type;
        return d;
    }
};

namespace {

bool isIntegerKind(VARTYPE t)
{
    switch (t) {
    case VT_I1: case VT_I2: case VT_I4: case VT_I8: case VT_UI1: case VT_UI2: case VT_UI4:
    case VT_INT: case VT_UINT: case VT_BOOL: case VT_ERROR: case VT_CY:
        return true;
    default:
        return false;
    }
}

[[noreturn]] void wrongType()
{
    throw Error(DISP_E_TYPEMISMATCH, QStringLiteral("Type mismatch"));
}

}  // namespace

Variant::Variant() = default;
Variant::~Variant() = default;

Variant::Variant(const Variant& other)
{
    if (!other.d) return;
    d = std::make_unique<Data>(*other.d);
    // Arrays are values: a copy of the variant owns a copy of the elements.
    if (d->arr) d->arr = std::make_shared<SafeArray>(*d->arr);
}

Variant::Variant(Variant&& other) noexcept : d(std::move(other.d)) {}

Variant& Variant::operator=(const Variant& other)
{
    if (this != &other) {
        Variant copy(other);
        d = std::move(copy.d);
    }
    return *this;
}

Variant& Variant::operator=(Variant&& other) noexcept
{
    if (this != &other) {
        // Keep the old value alive until the new one is in place: `other`
        // may live inside our own array.
        std::unique_ptr<Data> old = std::move(d);
        d = std::move(other.d);
    }
    return *this;
}

#define KX_MAKE(type) Variant r; r.d = Data::make(type)

Variant::Variant(short v) : d(Data::make(VT_I2)) { d->i = v; }
Variant::Variant(int v) : d(Data::make(VT_I4)) { d->i = v; }
Variant::Variant(unsigned char v) : d(Data::make(VT_UI1)) { d->i = v; }
Variant::Variant(float v) : d(Data::make(VT_R4)) { d->r = v; }
Variant::Variant(double v) : d(Data::make(VT_R8)) { d->r = v; }
Variant::Variant(bool v) : d(Data::make(VT_BOOL)) { d->i = v ? VARIANT_TRUE : VARIANT_FALSE; }
Variant::Variant(const QString& v) : d(Data::make(VT_BSTR)) { d->s = v; }
Variant::Variant(QString&& v) : d(Data::make(VT_BSTR)) { d->s = std::move(v); }
Variant::Variant(const char* v) : d(Data::make(VT_BSTR)) { d->s = QString::fromUtf8(v); }
Variant::Variant(IDispatch* v) : d(Data::make(VT_DISPATCH)) { d->disp = ComPtr<IDispatch>(v); }
Variant::Variant(const ComPtr<IDispatch>& v) : Variant(v.get()) {}
Variant::Variant(IUnknown* v) : d(Data::make(VT_UNKNOWN)) { d->unk = ComPtr<IUnknown>(v); }
Variant::Variant(Date v) : d(Data::make(VT_DATE)) { d->r = v.value; }

Variant Variant::null() { KX_MAKE(VT_NULL); return r; }
Variant Variant::error(SCODE code) { KX_MAKE(VT_ERROR); r.d->i = code; return r; }
Variant Variant::missing() { return error(DISP_E_PARAMNOTFOUND); }
Variant Variant::currency(int64_t scaled) { KX_MAKE(VT_CY); r.d->i = scaled; return r; }
Variant Variant::date(DATE dt) { KX_MAKE(VT_DATE); r.d->r = dt; return r; }
Variant Variant::nothing() { return Variant(static_cast<IDispatch*>(nullptr)); }
Variant Variant::i2(int16_t v) { return Variant(static_cast<short>(v)); }
Variant Variant::i4(int32_t v) { return Variant(static_cast<int>(v)); }

Variant Variant::byRef(Variant* target, VARTYPE fixedType)
{
    if (!target) throw Error(E_POINTER, QStringLiteral("Invalid pointer"));
    if (fixedType & VT_BYREF) throw Error(DISP_E_BADVARTYPE, QStringLiteral("Bad variable type"));
    KX_MAKE(VARTYPE(VT_BYREF | fixedType));
    r.d->ref = target;
    return r;
}

Variant Variant::array(std::shared_ptr<SafeArray> a)
{
    // A null array is the unallocated dynamic array (Dim a()).
    KX_MAKE(VARTYPE(VT_ARRAY | (a ? a->elementType() : VARTYPE(VT_VARIANT))));
    r.d->arr = std::move(a);
    return r;
}

Variant Variant::integer(VARTYPE type, int64_t value)
{
    if (!isIntegerKind(type)) throw Error(DISP_E_BADVARTYPE, QStringLiteral("Bad variable type"));
    KX_MAKE(type);
    r.d->i = value;
    return r;
}

#undef KX_MAKE

VARTYPE Variant::vt() const { return d ? d->vt : VARTYPE(VT_EMPTY); }

bool Variant::isMissing() const
{
    // A by-value variant is read directly: the call to deref() is for a reference.
    const Variant& v = d && (d->vt & VT_BYREF) ? deref() : *this;
    return v.d && v.d->vt == VT_ERROR && v.d->i == DISP_E_PARAMNOTFOUND;
}

bool Variant::isObject() const
{
    VARTYPE t = deref().vt();
    return t == VT_DISPATCH || t == VT_UNKNOWN;
}

const Variant& Variant::deref() const
{
    const Variant* v = this;
    // A reference whose target is itself a reference is followed to the end;
    // the bound stops a cycle of references from hanging the caller.
    for (int hops = 0; v->d && (v->d->vt & VT_BYREF); ++hops) {
        if (hops > 64) throw Error(E_UNEXPECTED, QStringLiteral("Circular variant reference"));
        v = v->d->ref;
    }
    return *v;
}

Variant* Variant::refTarget() const { return isByRef() ? d->ref : nullptr; }

void Variant::assign(const Variant& value)
{
    if (isByRef()) {
        VARTYPE fixed = VARTYPE(vt() & ~VT_BYREF);
        Variant* target = d->ref;
        if (fixed == VT_VARIANT) {
            Variant copy(value.deref());
            target->assign(copy);
        } else {
            // Convert first: on failure the target keeps its value.
            Variant converted = value.converted(fixed);
            *target = std::move(converted);
        }
        return;
    }
    // A by-value variant takes the value, never the reference: a reference
    // stored away would outlive the variable it points to.
    Variant copy(value.deref());
    *this = std::move(copy);
}

// A by-value variant is read directly: the call to deref() is for a reference.
#define KX_GET(type)                                                        \
    const Variant& v = d && (d->vt & VT_BYREF) ? deref() : *this;           \
    if (!v.d || v.d->vt != (type)) wrongType()

int16_t Variant::i2Val() const { KX_GET(VT_I2); return static_cast<int16_t>(v.d->i); }
int32_t Variant::i4Val() const { KX_GET(VT_I4); return static_cast<int32_t>(v.d->i); }
float Variant::r4Val() const { KX_GET(VT_R4); return static_cast<float>(v.d->r); }
double Variant::r8Val() const { KX_GET(VT_R8); return v.d->r; }
int64_t Variant::cyVal() const { KX_GET(VT_CY); return v.d->i; }
DATE Variant::dateVal() const { KX_GET(VT_DATE); return v.d->r; }
VARIANT_BOOL Variant::boolVal() const { KX_GET(VT_BOOL); return static_cast<VARIANT_BOOL>(v.d->i); }
uint8_t Variant::ui1Val() const { KX_GET(VT_UI1); return static_cast<uint8_t>(v.d->i); }
SCODE Variant::errorVal() const { KX_GET(VT_ERROR); return static_cast<SCODE>(v.d->i); }
const QString& Variant::bstrVal() const { KX_GET(VT_BSTR); return v.d->s; }
IDispatch* Variant::dispatchVal() const { KX_GET(VT_DISPATCH); return v.d->disp.get(); }
IUnknown* Variant::unknownVal() const { KX_GET(VT_UNKNOWN); return v.d->unk.get(); }

#undef KX_GET

std::shared_ptr<SafeArray> Variant::arrayVal() const
{
    const Variant& v = deref();
    if (!(v.vt() & VT_ARRAY)) wrongType();
    return v.d->arr;
}

int64_t Variant::integerVal() const
{
    const Variant& v = deref();
    if (!isIntegerKind(v.vt())) wrongType();
    return v.d->i;
}

bool operator==(const Variant& a, const Variant& b)
{
    if (a.vt() != b.vt()) return false;
    const Variant& x = a.deref();
    const Variant& y = b.deref();
    if (&x != &a || &y != &b) return x == y;
    VARTYPE t = x.vt();
    if (t & VT_ARRAY) {
        const auto& p = x.d->arr;
        const auto& q = y.d->arr;
        if (!p || !q) return !p && !q;
        if (p->elementType() != q->elementType() || p->dims() != q->dims()
            || p->count() != q->count())
            return false;
        for (uint32_t i = 0; i < p->dims(); ++i)
            if (p->bounds()[i].lower != q->bounds()[i].lower
                || p->bounds()[i].count != q->bounds()[i].count)
                return false;
        for (uint32_t i = 0; i < p->count(); ++i)
            if (!(p->element(i) == q->element(i))) return false;
        return true;
    }
    switch (t) {
    case VT_EMPTY: case VT_NULL: return true;
    case VT_R4: case VT_R8: case VT_DATE: return x.d->r == y.d->r;
    case VT_BSTR: return x.d->s == y.d->s;
    case VT_DISPATCH: return x.d->disp.get() == y.d->disp.get();
    case VT_UNKNOWN: return x.d->unk.get() == y.d->unk.get();
    default: return x.d->i == y.d->i;
    }
}

namespace {

QString typeName(VARTYPE t)
{
    QString prefix;
    if (t & VT_BYREF) prefix += QStringLiteral("VT_BYREF|");
    if (t & VT_ARRAY) prefix += QStringLiteral("VT_ARRAY|");
    static const char* const names[] = {
        "VT_EMPTY", "VT_NULL", "VT_I2", "VT_I4", "VT_R4", "VT_R8", "VT_CY", "VT_DATE",
        "VT_BSTR", "VT_DISPATCH", "VT_ERROR", "VT_BOOL", "VT_VARIANT", "VT_UNKNOWN",
        "VT_DECIMAL", nullptr, "VT_I1", "VT_UI1", "VT_UI2", "VT_UI4", "VT_I8", "VT_UI8",
        "VT_INT", "VT_UINT"};
    VARTYPE base = t & VT_TYPEMASK;
    if (base < std::size(names) && names[base]) return prefix + QLatin1String(names[base]);
    return prefix + QStringLiteral("VT_%1").arg(base);
}

}  // namespace

QString Variant::debugString() const
{
    VARTYPE t = vt();
    QString name = typeName(t);
    if (t & VT_BYREF) return name + QStringLiteral("->") + deref().debugString();
    if (t & VT_ARRAY) {
        if (!d->arr) return name + QStringLiteral("()");
        QStringList dims;
        for (const auto& b : d->arr->bounds())
            dims << QStringLiteral("%1 To %2").arg(b.lower).arg(qint64(b.lower) + b.count - 1);
        QStringList items;
        for (uint32_t i = 0; i < d->arr->count(); ++i) items << d->arr->element(i).debugString();
        return name + QLatin1Char('(') + dims.join(QStringLiteral(", ")) + QStringLiteral(")[")
               + items.join(QStringLiteral(", ")) + QLatin1Char(']');
    }
    switch (t) {
    case VT_EMPTY: case VT_NULL: return name;
    case VT_BSTR: return name + QStringLiteral(":\"") + d->s + QLatin1Char('"');
    case VT_BOOL: return name + (d->i ? QStringLiteral(":True") : QStringLiteral(":False"));
    case VT_ERROR:
        return name + QStringLiteral(":0x%1").arg(static_cast<uint32_t>(d->i), 8, 16, QLatin1Char('0'));
    case VT_DISPATCH:
        return d->disp ? name + QStringLiteral(":0x%1").arg(quintptr(d->disp.get()), 0, 16)
                       : name + QStringLiteral(":Nothing");
    case VT_UNKNOWN:
        return d->unk ? name + QStringLiteral(":0x%1").arg(quintptr(d->unk.get()), 0, 16)
                      : name + QStringLiteral(":Nothing");
    case VT_R4: case VT_R8: case VT_CY: case VT_DATE: {
        Variant text;
        if (SUCCEEDED(changeType(text, VT_BSTR))) return name + QLatin1Char(':') + text.bstrVal();
        return name + QLatin1Char(':') + QString::number(d->r, 'g', 17);
    }
    default: return name + QLatin1Char(':') + QString::number(d->i);
    }
}

// ---------------------------------------------------------------------------
// SafeArray

namespace {

// The value a new element of a typed array starts with: 0, "", False,
// Nothing, as VB initialises the elements of Dim a(n) As <type>.
Variant initialElement(VARTYPE t)
{
    switch (t) {
    case VT_VARIANT: case VT_EMPTY: return Variant();
    case VT_BSTR: return Variant(QString());
    case VT_BOOL: return Variant(false);
    case VT_R4: return Variant(0.0f);
    case VT_R8: return Variant(0.0);
    case VT_DATE: return Variant::date(0);
    case VT_DISPATCH: return Variant::nothing();
    case VT_UNKNOWN: return Variant(static_cast<IUnknown*>(nullptr));
    case VT_NULL: return Variant::null();
    default:
        if (isIntegerKind(t)) return Variant::integer(t, 0);
        return Variant();
    }
}

uint32_t elementCount(const std::vector<SafeArray::Bound>& bounds)
{
    uint64_t n = bounds.empty() ? 0 : 1;
    for (const auto& b : bounds) {
        n *= b.count;
        if (n > std::numeric_limits<uint32_t>::max())
            throw Error(E_OUTOFMEMORY, QStringLiteral("Out of memory"));
    }
    return static_cast<uint32_t>(n);
}

void checkBounds(const std::vector<SafeArray::Bound>& bounds)
{
    if (bounds.empty()) throw Error(E_INVALIDARG, QStringLiteral("An array needs at least one dimension"));
    for (const auto& b : bounds)
        if (qint64(b.lower) + qint64(b.count) - 1 > std::numeric_limits<int32_t>::max())
            throw Error(DISP_E_OVERFLOW, QStringLiteral("Overflow"));
}

std::vector<Variant> makeElements(VARTYPE t, uint32_t n)
{
    try {
        return std::vector<Variant>(n, initialElement(t));
    } catch (const std::bad_alloc&) {
        throw Error(E_OUTOFMEMORY, QStringLiteral("Out of memory"));
    } catch (const std::length_error&) {
        throw Error(E_OUTOFMEMORY, QStringLiteral("Out of memory"));
    }
}

}  // namespace

SafeArray::SafeArray(VARTYPE elementType, std::vector<Bound> bounds)
    : m_vt(elementType), m_bounds(std::move(bounds))
{
    checkBounds(m_bounds);
    m_data = makeElements(m_vt, elementCount(m_bounds));
}

std::shared_ptr<SafeArray> SafeArray::vector(VARTYPE elementType, int32_t lower, uint32_t count)
{
    return std::make_shared<SafeArray>(elementType, std::vector<Bound>{{lower, count}});
}

int32_t SafeArray::lbound(uint32_t dim) const
{
    if (dim < 1 || dim > dims()) throw Error(DISP_E_BADINDEX, QStringLiteral("Subscript out of range"));
    return m_bounds[dim - 1].lower;
}

int32_t SafeArray::ubound(uint32_t dim) const
{
    if (dim < 1 || dim > dims()) throw Error(DISP_E_BADINDEX, QStringLiteral("Subscript out of range"));
    return static_cast<int32_t>(qint64(m_bounds[dim - 1].lower) + m_bounds[dim - 1].count - 1);
}

const Variant& SafeArray::at(const std::vector<int32_t>& indices) const
{
    if (indices.size() != m_bounds.size())
        throw Error(DISP_E_BADINDEX, QStringLiteral("Subscript out of range"));
    uint64_t flat = 0, stride = 1;
    for (size_t i = 0; i < indices.size(); ++i) {
        int64_t off = int64_t(indices[i]) - m_bounds[i].lower;
        if (off < 0 || off >= int64_t(m_bounds[i].count))
            throw Error(DISP_E_BADINDEX, QStringLiteral("Subscript out of range"));
        flat += uint64_t(off) * stride;
        stride *= m_bounds[i].count;
    }
    return m_data[flat];
}

Variant& SafeArray::at(const std::vector<int32_t>& indices)
{
    return const_cast<Variant&>(static_cast<const SafeArray&>(*this).at(indices));
}

void SafeArray::redim(std::vector<Bound> bounds, bool preserve)
{
    checkBounds(bounds);
    uint32_t n = elementCount(bounds);
    if (!preserve) {
        std::vector<Variant> fresh = makeElements(m_vt, n);
        m_bounds = std::move(bounds);
        m_data = std::move(fresh);
        return;
    }
    // In column-major order the elements of all dimensions but the last stay
    // where they are when only the last dimension changes, so the old
    // elements are the prefix of the new ones.
    if (bounds.size() != m_bounds.size())
        throw Error(DISP_E_BADINDEX, QStringLiteral("Subscript out of range"));
    for (size_t i = 0; i + 1 < bounds.size(); ++i)
        if (bounds[i].lower != m_bounds[i].lower || bounds[i].count != m_bounds[i].count)
            throw Error(DISP_E_BADINDEX, QStringLiteral("Subscript out of range"));
    try {
        if (n < m_data.size())
            m_data.erase(m_data.begin() + n, m_data.end());
        else
            m_data.resize(n, initialElement(m_vt));
    } catch (const std::bad_alloc&) {
        throw Error(E_OUTOFMEMORY, QStringLiteral("Out of memory"));
    } catch (const std::length_error&) {
        throw Error(E_OUTOFMEMORY, QStringLiteral("Out of memory"));
    }
    m_bounds = std::move(bounds);
}

}  // namespace com
