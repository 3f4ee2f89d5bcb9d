// Built-in functions of the string, conversion, test and array families,
// the engine's identity functions and the vb... constants.

#include "Builtins.h"
#include "Operators.h"

#include <com/VbText.h>

#include <QHash>

namespace script {

using com::Variant;

namespace builtins {

bool isNull(const Variant& v) { return v.deref().isNull(); }

QString str(Interpreter& in, const Variant& v)
{
    Variant tmp;
    return ops::toStr(in.valueRef(v, tmp));
}

int32_t lng(Interpreter& in, const Variant& v)
{
    Variant tmp;
    const Variant& x = in.valueRef(v, tmp);
    if (x.isNull()) raise(errInvalidNull);
    return ops::toLong(x);
}

Variant makeArray(const std::vector<Variant>& items)
{
    auto arr = com::SafeArray::vector(com::VT_VARIANT, 0, static_cast<uint32_t>(items.size()));
    for (uint32_t k = 0; k < items.size(); ++k) arr->element(k) = items[k];
    return Variant::array(arr);
}

Qt::CaseSensitivity compareMode(Interpreter& in, const Args& a, size_t index)
{
    if (!a.has(index)) return Qt::CaseSensitive;
    int32_t mode = lng(in, a[index]);
    if (mode < 0 || mode > 2) raise(errIllegalCall);
    return mode == 0 ? Qt::CaseSensitive : Qt::CaseInsensitive;
}

}  // namespace builtins

using namespace builtins;

namespace {

// ---- strings ------------------------------------------------------------

Variant fLen(Interpreter& in, const Args& a)
{
    Variant tmp;
    const Variant& v = in.valueRef(a[0], tmp);
    // A byte string's odd last byte is no character.
    if (v.vt() == com::VT_BSTR)
        return Variant::i4(static_cast<int32_t>(v.bstrVal().size() - (ops::endsWithHalf(v.bstrVal()) ? 1 : 0)));
    if (v.isNull()) return Variant::null();
    return Variant::i4(static_cast<int32_t>(ops::toStr(v).size()));
}

Variant fLeft(Interpreter& in, const Args& a)
{
    Variant v = in.valueOf(a[0]);
    int32_t n = lng(in, a[1]);
    if (n < 0) raise(errIllegalCall);
    if (v.isNull()) return Variant::null();
    return Variant(ops::toStr(v).left(n));
}

Variant fRight(Interpreter& in, const Args& a)
{
    Variant v = in.valueOf(a[0]);
    int32_t n = lng(in, a[1]);
    if (n < 0) raise(errIllegalCall);
    if (v.isNull()) return Variant::null();
    return Variant(ops::toStr(v).right(n));
}

Variant fMid(Interpreter& in, const Args& a)
{
    Variant v = in.valueOf(a[0]);
    // A Null position or length is refused before either is converted.
    if (isNull(a[1]) || (a.has(2) && isNull(a[2]))) raise(errInvalidNull);
    int32_t start = lng(in, a[1]);
    int32_t len = a.has(2) ? lng(in, a[2]) : -1;
    if (start < 1 || (a.has(2) && len < 0)) raise(errIllegalCall);
    if (v.isNull()) return Variant::null();
    QString s = ops::toStr(v);
    return Variant(s.mid(start - 1, a.has(2) ? len : -1));
}

Variant fInStr(Interpreter& in, const Args& a)
{
    size_t base = 0;
    int32_t start = 1;
    if (a.size() >= 3) {
        if (isNull(a[0])) raise(errInvalidNull);
        start = lng(in, a[0]);
        base = 1;
        if (start < 1) raise(errIllegalCall);
    }
    Variant v1 = in.valueOf(a[base]), v2 = in.valueOf(a[base + 1]);
    Qt::CaseSensitivity cs = compareMode(in, a, base + 2);
    if (v1.isNull() || v2.isNull()) return Variant::null();
    QString s1 = ops::toStr(v1), s2 = ops::toStr(v2);
    if (start > s1.size()) return Variant::i4(s2.isEmpty() && start == s1.size() + 1 && s1.isEmpty() ? 0 : 0);
    if (s2.isEmpty()) return Variant::i4(start);
    return Variant::i4(static_cast<int32_t>(s1.indexOf(s2, start - 1, cs) + 1));
}

Variant fInStrRev(Interpreter& in, const Args& a)
{
    Variant v1 = in.valueOf(a[0]), v2 = in.valueOf(a[1]);
    if (v1.isNull() || v2.isNull()) raise(errInvalidNull);
    int32_t start = a.has(2) ? lng(in, a[2]) : -1;
    if (start == 0 || start < -1) raise(errIllegalCall);
    Qt::CaseSensitivity cs = compareMode(in, a, 3);
    if (v1.isNull() || v2.isNull()) return Variant::null();
    QString s1 = ops::toStr(v1), s2 = ops::toStr(v2);
    if (start == -1) start = static_cast<int32_t>(s1.size());
    if (start > s1.size()) return Variant::i4(0);
    if (s2.isEmpty()) return Variant::i4(start);
    // The match must end at or before position `start`.
    int32_t from = start - static_cast<int32_t>(s2.size());
    if (from < 0) return Variant::i4(0);
    return Variant::i4(static_cast<int32_t>(s1.lastIndexOf(s2, from, cs) + 1));
}

Variant fReplace(Interpreter& in, const Args& a)
{
    for (size_t k = 0; k < 3; ++k)
        if (isNull(a[k])) raise(errInvalidNull);
    QString s = str(in, a[0]), find = str(in, a[1]), with = str(in, a[2]);
    int32_t start = a.has(3) ? lng(in, a[3]) : 1;
    int32_t count = a.has(4) ? lng(in, a[4]) : -1;
    if (start < 1 || count < -1) raise(errIllegalCall);
    Qt::CaseSensitivity cs = compareMode(in, a, 5);
    // The result begins at `start`, as VBScript returns it.
    s = s.mid(start - 1);
    if (find.isEmpty() || count == 0) return Variant(s);
    QString out;
    int pos = 0, done = 0;
    for (;;) {
        if (count >= 0 && done >= count) break;
        int hit = s.indexOf(find, pos, cs);
        if (hit < 0) break;
        out += s.mid(pos, hit - pos);
        out += with;
        pos = hit + static_cast<int>(find.size());
        ++done;
    }
    out += s.mid(pos);
    return Variant(out);
}

Variant fSplit(Interpreter& in, const Args& a)
{
    if (isNull(a[0])) raise(errInvalidNull);
    QString s = str(in, a[0]);
    QString delim = a.has(1) ? str(in, a[1]) : QStringLiteral(" ");
    int32_t count = a.has(2) ? lng(in, a[2]) : -1;
    if (count < -1) raise(errIllegalCall);
    // Split knows only binary and text comparison.
    if (a.has(3) && lng(in, a[3]) == 2) raise(errIllegalCall);
    Qt::CaseSensitivity cs = compareMode(in, a, 3);
    std::vector<Variant> parts;
    if (s.isEmpty() || count == 0) return makeArray(parts);
    if (delim.isEmpty()) return makeArray({Variant(s)});
    int pos = 0;
    for (;;) {
        if (count > 0 && static_cast<int32_t>(parts.size()) == count - 1) break;
        int hit = s.indexOf(delim, pos, cs);
        if (hit < 0) break;
        parts.emplace_back(s.mid(pos, hit - pos));
        pos = hit + static_cast<int>(delim.size());
    }
    parts.emplace_back(s.mid(pos));
    return makeArray(parts);
}

Variant fJoin(Interpreter& in, const Args& a)
{
    // An object gives its default value (none: error 438).
    const Variant v = isObjectValue(a[0]) ? in.valueOf(a[0]) : a[0];
    if (v.isNull() || (a.has(1) && isNull(a[1]))) raise(errInvalidNull);
    if (!v.isArray()) raise(errTypeMismatch);
    auto arr = v.arrayVal();
    if (!arr) raise(errSubscript);
    if (arr->dims() != 1) raise(errTypeMismatch);
    QString delim = a.has(1) ? str(in, a[1]) : QStringLiteral(" ");
    QStringList parts;
    for (uint32_t k = 0; k < arr->count(); ++k) {
        const Variant& e = arr->element(k).deref();
        // A Null element is no text.
        if (e.isNull()) raise(errTypeMismatch);
        parts << str(in, e);
    }
    return Variant(parts.join(delim));
}

Variant fFilter(Interpreter& in, const Args& a)
{
    const Variant& v = a[0];
    if (v.isNull() || isNull(a[1])) raise(errInvalidNull);
    if (!v.isArray()) raise(errTypeMismatch);
    auto arr = v.arrayVal();
    if (!arr) raise(errSubscript);
    if (arr->dims() != 1) raise(errTypeMismatch);
    QString value = str(in, a[1]);
    bool include = a.has(2) ? ops::truth(in.valueOf(a[2])) : true;
    Qt::CaseSensitivity cs = compareMode(in, a, 3);
    std::vector<Variant> out;
    for (uint32_t k = 0; k < arr->count(); ++k) {
        QString e = str(in, arr->element(k));
        if (e.contains(value, cs) == include) out.emplace_back(e);
    }
    return makeArray(out);
}

template <QString (QString::*Fn)() const &>
Variant caseFn(Interpreter& in, const Args& a)
{
    Variant v = in.valueOf(a[0]);
    if (v.isNull()) return Variant::null();
    return Variant((ops::toStr(v).*Fn)());
}

Variant trimImpl(Interpreter& in, const Args& a, bool left, bool right)
{
    Variant v = in.valueOf(a[0]);
    if (v.isNull()) return Variant::null();
    QString s = ops::toStr(v);
    int b = 0, e = static_cast<int>(s.size());
    if (left) while (b < e && s[b] == QLatin1Char(' ')) ++b;
    if (right) while (e > b && s[e - 1] == QLatin1Char(' ')) --e;
    return Variant(s.mid(b, e - b));
}
Variant fTrim(Interpreter& in, const Args& a) { return trimImpl(in, a, true, true); }
Variant fLTrim(Interpreter& in, const Args& a) { return trimImpl(in, a, true, false); }
Variant fRTrim(Interpreter& in, const Args& a) { return trimImpl(in, a, false, true); }

Variant fSpace(Interpreter& in, const Args& a)
{
    int32_t n = lng(in, a[0]);
    if (n < 0) raise(errIllegalCall);
    return Variant(QString(n, QLatin1Char(' ')));
}

Variant fString(Interpreter& in, const Args& a)
{
    int32_t n = lng(in, a[0]);
    if (n < 0) raise(errIllegalCall);
    Variant c = in.valueOf(a[1]);
    if (c.isNull()) return Variant::null();
    QChar ch;
    if (c.vt() == com::VT_BSTR) {
        if (c.bstrVal().isEmpty()) raise(errIllegalCall);
        ch = c.bstrVal()[0];
    } else {
        ch = QChar(static_cast<char16_t>(ops::toLong(c) & 0xFF));
    }
    return Variant(QString(n, ch));
}

Variant fStrComp(Interpreter& in, const Args& a)
{
    Variant v1 = in.valueOf(a[0]), v2 = in.valueOf(a[1]);
    Qt::CaseSensitivity cs = compareMode(in, a, 2);
    if (v1.isNull() || v2.isNull()) return Variant::null();
    int c = ops::toStr(v1).compare(ops::toStr(v2), cs);
    return Variant::i2(static_cast<int16_t>(c < 0 ? -1 : (c > 0 ? 1 : 0)));
}

Variant fStrReverse(Interpreter& in, const Args& a)
{
    QString s = str(in, a[0]);
    std::reverse(s.begin(), s.end());
    return Variant(s);
}

Variant fChr(Interpreter& in, const Args& a)
{
    int32_t n = lng(in, a[0]);
    if (n < 0 || n > 255) raise(errIllegalCall);
    return Variant(QString(QChar(static_cast<char16_t>(n))));
}

Variant fChrW(Interpreter& in, const Args& a)
{
    int32_t n = lng(in, a[0]);
    if (n < -32768 || n > 65535) raise(errIllegalCall);
    return Variant(QString(QChar(static_cast<char16_t>(n & 0xFFFF))));
}

Variant fAsc(Interpreter& in, const Args& a)
{
    QString s = str(in, a[0]);
    if (s.isEmpty()) raise(errIllegalCall);
    return Variant::i2(static_cast<int16_t>(s[0].unicode()));
}

// ---- conversions --------------------------------------------------------

Variant fCStr(Interpreter& in, const Args& a)
{
    Variant v = in.valueOf(a[0]);
    if (v.isNull()) raise(errInvalidNull);
    return Variant(ops::toStr(v));
}

Variant checkedConversionArg(Interpreter& in, const Variant& raw)
{
    Variant v = in.valueOf(raw);
    if (v.isArray()) raise(errTypeMismatch);
    return v;
}

Variant fCLng(Interpreter& in, const Args& a) { return Variant::i4(com::vb::CLng(checkedConversionArg(in, a[0]))); }
Variant fCInt(Interpreter& in, const Args& a) { return Variant::i2(com::vb::CInt(checkedConversionArg(in, a[0]))); }
Variant fCByte(Interpreter& in, const Args& a)
{
    Variant v = checkedConversionArg(in, a[0]);
    // True is all bits set: 255 as a Byte.
    if (v.vt() == com::VT_BOOL) return Variant(static_cast<unsigned char>(v.boolVal() ? 255 : 0));
    return Variant(static_cast<unsigned char>(com::vb::CByte(v)));
}
Variant fCDbl(Interpreter& in, const Args& a) { return Variant(com::vb::CDbl(checkedConversionArg(in, a[0]))); }
Variant fCSng(Interpreter& in, const Args& a) { return Variant(com::vb::CSng(checkedConversionArg(in, a[0]))); }
Variant fCBool(Interpreter& in, const Args& a)
{
    Variant v = checkedConversionArg(in, a[0]);
    if (v.vt() == com::VT_BSTR) {
        if (v.bstrVal().compare(QLatin1String("#TRUE#"), Qt::CaseInsensitive) == 0) return Variant(true);
        if (v.bstrVal().compare(QLatin1String("#FALSE#"), Qt::CaseInsensitive) == 0) return Variant(false);
    }
    return Variant(com::vb::CBool(v));
}
Variant fCCur(Interpreter& in, const Args& a) { return Variant::currency(com::vb::CCur(checkedConversionArg(in, a[0]))); }

Variant fCDate(Interpreter& in, const Args& a)
{
    Variant v = checkedConversionArg(in, a[0]);
    if (v.isNull()) raise(errInvalidNull);
    return Variant::date(toDate(in, v));
}

Variant radix(Interpreter& in, const Args& a, int base)
{
    Variant v = in.valueOf(a[0]);
    if (v.isNull()) return Variant::null();
    if (v.isEmpty()) return Variant(QStringLiteral("0"));
    int32_t n = ops::toLong(v);
    com::VARTYPE t = v.vt();
    bool narrow = t == com::VT_I2 || t == com::VT_UI1 || t == com::VT_BOOL;
    uint32_t u = narrow && n < 0 ? static_cast<uint32_t>(n) & 0xFFFFu : static_cast<uint32_t>(n);
    return Variant(QString::number(u, base).toUpper());
}
Variant fHex(Interpreter& in, const Args& a) { return radix(in, a, 16); }
Variant fOct(Interpreter& in, const Args& a) { return radix(in, a, 8); }

// ---- tests --------------------------------------------------------------

Variant fIsNull(Interpreter&, const Args& a) { return Variant(a[0].isNull()); }
Variant fIsEmpty(Interpreter&, const Args& a) { return Variant(a[0].isEmpty()); }
Variant fIsObject(Interpreter&, const Args& a) { return Variant(isObjectValue(a[0])); }
Variant fIsArray(Interpreter&, const Args& a) { return Variant(a[0].isArray()); }

Variant fIsNumeric(Interpreter& in, const Args& a)
{
    if (a[0].isArray()) return Variant(false);
    Variant v;
    try {
        v = in.valueOf(a[0]);
    } catch (const com::Error&) {
        return Variant(false);
    }
    switch (v.vt()) {
    case com::VT_EMPTY: case com::VT_BOOL: case com::VT_UI1: case com::VT_I2: case com::VT_I4:
    case com::VT_R4: case com::VT_R8: case com::VT_CY: case com::VT_DECIMAL:
        return Variant(true);
    case com::VT_BSTR:
        return Variant(com::text::isNumeric(v.bstrVal()));
    default:
        return Variant(false);
    }
}

Variant fIsDate(Interpreter& in, const Args& a)
{
    if (a[0].isArray()) return Variant(false);
    Variant v;
    try {
        v = in.valueOf(a[0]);
    } catch (const com::Error&) {
        return Variant(false);
    }
    if (v.vt() == com::VT_DATE) return Variant(true);
    if (v.vt() != com::VT_BSTR) return Variant(false);
    com::DATE d;
    return Variant(parseDateText(v.bstrVal(), &d));
}

QString typeNameOf(com::VARTYPE t)
{
    switch (t & com::VT_TYPEMASK) {
    case com::VT_EMPTY: return QStringLiteral("Empty");
    case com::VT_NULL: return QStringLiteral("Null");
    case com::VT_I2: return QStringLiteral("Integer");
    case com::VT_I4: return QStringLiteral("Long");
    case com::VT_R4: return QStringLiteral("Single");
    case com::VT_R8: return QStringLiteral("Double");
    case com::VT_CY: return QStringLiteral("Currency");
    case com::VT_DATE: return QStringLiteral("Date");
    case com::VT_BSTR: return QStringLiteral("String");
    case com::VT_DISPATCH: return QStringLiteral("Object");
    case com::VT_ERROR: return QStringLiteral("Error");
    case com::VT_BOOL: return QStringLiteral("Boolean");
    case com::VT_VARIANT: return QStringLiteral("Variant");
    case com::VT_UNKNOWN: return QStringLiteral("Unknown");
    case com::VT_DECIMAL: return QStringLiteral("Decimal");
    case com::VT_UI1: return QStringLiteral("Byte");
    default: return QStringLiteral("Unknown");
    }
}

Variant fTypeName(Interpreter&, const Args& a)
{
    const Variant& v = a[0];
    if (v.isArray()) return Variant(typeNameOf(v.vt() & com::VT_TYPEMASK) + QStringLiteral("()"));
    if (v.vt() == com::VT_DISPATCH) {
        if (!v.dispatchVal()) return Variant(QStringLiteral("Nothing"));
        return Variant(objectTypeName(v.dispatchVal()));
    }
    return Variant(typeNameOf(v.vt()));
}

Variant fVarType(Interpreter& in, const Args& a)
{
    const Variant& v = a[0];
    if (v.isArray()) return Variant::i2(static_cast<int16_t>(v.vt() & ~com::VT_BYREF));
    if (isObjectValue(v)) {
        // An object reports the type of its default value, when it has one.
        try {
            Variant d = in.valueOf(v);
            return Variant::i2(static_cast<int16_t>(d.vt() & ~com::VT_BYREF));
        } catch (const com::Error&) {
            return Variant::i2(com::VT_DISPATCH);
        }
    }
    return Variant::i2(static_cast<int16_t>(v.vt() & ~com::VT_BYREF));
}

// ---- arrays -------------------------------------------------------------

Variant fArray(Interpreter&, const Args& a)
{
    std::vector<Variant> items;
    for (size_t k = 0; k < a.size(); ++k) items.push_back(a[k]);
    return makeArray(items);
}

Variant bound(Interpreter& in, const Args& a, bool upper)
{
    const Variant& v = a[0];
    if (!v.isArray()) raise(errTypeMismatch);
    auto arr = v.arrayVal();
    if (!arr) raise(errSubscript);
    int32_t dim = a.has(1) ? lng(in, a[1]) : 1;
    if (dim < 1 || static_cast<uint32_t>(dim) > arr->dims()) raise(errSubscript);
    return Variant::i4(upper ? arr->ubound(static_cast<uint32_t>(dim)) : arr->lbound(static_cast<uint32_t>(dim)));
}
Variant fUBound(Interpreter& in, const Args& a) { return bound(in, a, true); }
Variant fLBound(Interpreter& in, const Args& a) { return bound(in, a, false); }

// ---- the engine ---------------------------------------------------------

Variant fScriptEngine(Interpreter&, const Args&) { return Variant(QStringLiteral("VBScript")); }
Variant fMajor(Interpreter&, const Args&) { return Variant::i4(kEngineMajor); }
Variant fMinor(Interpreter&, const Args&) { return Variant::i4(kEngineMinor); }
Variant fBuild(Interpreter&, const Args&) { return Variant::i4(kEngineBuild); }
Variant fErr(Interpreter& in, const Args&) { return Variant(in.errObject()); }

const QHash<QString, Builtin>& table()
{
    static const QHash<QString, Builtin> t = [] {
        QHash<QString, Builtin> h = {
            {QStringLiteral("len"), {fLen, 1, 1}},
            {QStringLiteral("left"), {fLeft, 2, 2}},
            {QStringLiteral("right"), {fRight, 2, 2}},
            {QStringLiteral("mid"), {fMid, 2, 3}},
            {QStringLiteral("instr"), {fInStr, 2, 4}},
            {QStringLiteral("instrrev"), {fInStrRev, 2, 4}},
            {QStringLiteral("replace"), {fReplace, 3, 6}},
            {QStringLiteral("split"), {fSplit, 1, 4}},
            {QStringLiteral("join"), {fJoin, 1, 2}},
            {QStringLiteral("filter"), {fFilter, 2, 4}},
            {QStringLiteral("ucase"), {caseFn<&QString::toUpper>, 1, 1}},
            {QStringLiteral("lcase"), {caseFn<&QString::toLower>, 1, 1}},
            {QStringLiteral("trim"), {fTrim, 1, 1}},
            {QStringLiteral("ltrim"), {fLTrim, 1, 1}},
            {QStringLiteral("rtrim"), {fRTrim, 1, 1}},
            {QStringLiteral("space"), {fSpace, 1, 1}},
            {QStringLiteral("string"), {fString, 2, 2}},
            {QStringLiteral("strcomp"), {fStrComp, 2, 3}},
            {QStringLiteral("strreverse"), {fStrReverse, 1, 1}},
            {QStringLiteral("chr"), {fChr, 1, 1}},
            {QStringLiteral("chrw"), {fChrW, 1, 1}},
            {QStringLiteral("asc"), {fAsc, 1, 1}},
            {QStringLiteral("ascw"), {fAsc, 1, 1}},
            {QStringLiteral("cstr"), {fCStr, 1, 1}},
            {QStringLiteral("clng"), {fCLng, 1, 1}},
            {QStringLiteral("cint"), {fCInt, 1, 1}},
            {QStringLiteral("cbyte"), {fCByte, 1, 1}},
            {QStringLiteral("cdbl"), {fCDbl, 1, 1}},
            {QStringLiteral("csng"), {fCSng, 1, 1}},
            {QStringLiteral("cbool"), {fCBool, 1, 1}},
            {QStringLiteral("ccur"), {fCCur, 1, 1}},
            {QStringLiteral("cdate"), {fCDate, 1, 1}},
            {QStringLiteral("hex"), {fHex, 1, 1}},
            {QStringLiteral("oct"), {fOct, 1, 1}},
            {QStringLiteral("isnull"), {fIsNull, 1, 1}},
            {QStringLiteral("isempty"), {fIsEmpty, 1, 1}},
            {QStringLiteral("isobject"), {fIsObject, 1, 1}},
            {QStringLiteral("isnumeric"), {fIsNumeric, 1, 1}},
            {QStringLiteral("isarray"), {fIsArray, 1, 1}},
            {QStringLiteral("isdate"), {fIsDate, 1, 1}},
            {QStringLiteral("typename"), {fTypeName, 1, 1}},
            {QStringLiteral("vartype"), {fVarType, 1, 1}},
            {QStringLiteral("array"), {fArray, 0, 1 << 16}},
            {QStringLiteral("ubound"), {fUBound, 1, 2}},
            {QStringLiteral("lbound"), {fLBound, 1, 2}},
            {QStringLiteral("scriptengine"), {fScriptEngine, 0, 0}},
            {QStringLiteral("scriptenginemajorversion"), {fMajor, 0, 0}},
            {QStringLiteral("scriptengineminorversion"), {fMinor, 0, 0}},
            {QStringLiteral("scriptenginebuildversion"), {fBuild, 0, 0}},
            {QStringLiteral("err"), {fErr, 0, 0}},
        };
        addMathAndDateBuiltins(h);
        addTextBuiltins(h);
        return h;
    }();
    return t;
}

const QHash<QString, Variant>& constants()
{
    static const QHash<QString, Variant> c = [] {
        QHash<QString, Variant> h;
        auto i4 = [&](const char* n, int32_t v) { h.insert(QString::fromLatin1(n).toLower(), Variant::i4(v)); };
        auto s = [&](const char* n, const QString& v) { h.insert(QString::fromLatin1(n).toLower(), Variant(v)); };
        // Most constants are Integers; colours, vbObjectError and the
        // vbMsgBox flags beyond an Integer's range are Longs.
        auto i2 = [&](const char* n, int16_t v) { h.insert(QString::fromLatin1(n).toLower(), Variant::i2(v)); };
        s("vbCrLf", QStringLiteral("\r\n"));
        s("vbNewLine", QStringLiteral("\r\n"));
        s("vbCr", QStringLiteral("\r"));
        s("vbLf", QStringLiteral("\n"));
        s("vbTab", QStringLiteral("\t"));
        s("vbFormFeed", QStringLiteral("\f"));
        s("vbVerticalTab", QStringLiteral("\v"));
        s("vbNullChar", QString(QChar(0)));
        s("vbNullString", QString());
        i2("vbTrue", -1); i2("vbFalse", 0); i2("vbUseDefault", -2);
        i2("vbBinaryCompare", 0); i2("vbTextCompare", 1); i2("vbDatabaseCompare", 2);
        i2("vbEmpty", 0); i2("vbNull", 1); i2("vbInteger", 2); i2("vbLong", 3); i2("vbSingle", 4);
        i2("vbDouble", 5); i2("vbCurrency", 6); i2("vbDate", 7); i2("vbString", 8); i2("vbObject", 9);
        i2("vbError", 10); i2("vbBoolean", 11); i2("vbVariant", 12); i2("vbDataObject", 13);
        i2("vbDecimal", 14); i2("vbByte", 17); i2("vbArray", 8192);
        i2("vbUseSystemDayOfWeek", 0); i2("vbSunday", 1); i2("vbMonday", 2); i2("vbTuesday", 3);
        i2("vbWednesday", 4); i2("vbThursday", 5); i2("vbFriday", 6); i2("vbSaturday", 7);
        i2("vbUseSystem", 0); i2("vbFirstJan1", 1); i2("vbFirstFourDays", 2); i2("vbFirstFullWeek", 3);
        i2("vbGeneralDate", 0); i2("vbLongDate", 1); i2("vbShortDate", 2); i2("vbLongTime", 3); i2("vbShortTime", 4);
        i4("vbObjectError", static_cast<int32_t>(0x80040000u));
        i4("vbBlack", 0); i4("vbRed", 0xFF); i4("vbGreen", 0xFF00); i4("vbYellow", 0xFFFF);
        i4("vbBlue", 0xFF0000); i4("vbMagenta", 0xFF00FF); i4("vbCyan", 0xFFFF00); i4("vbWhite", 0xFFFFFF);
        i2("vbOKOnly", 0); i2("vbOKCancel", 1); i2("vbAbortRetryIgnore", 2); i2("vbYesNoCancel", 3);
        i2("vbYesNo", 4); i2("vbRetryCancel", 5); i2("vbCritical", 16); i2("vbQuestion", 32);
        i2("vbExclamation", 48); i2("vbInformation", 64); i2("vbDefaultButton1", 0);
        i2("vbDefaultButton2", 256); i2("vbDefaultButton3", 512); i2("vbDefaultButton4", 768);
        i2("vbApplicationModal", 0); i2("vbSystemModal", 4096);
        i2("vbOK", 1); i2("vbCancel", 2); i2("vbAbort", 3); i2("vbRetry", 4); i2("vbIgnore", 5);
        i2("vbYes", 6); i2("vbNo", 7);
        i4("vbMsgBoxHelpButton", 16384); i4("vbMsgBoxSetForeground", 65536); i4("vbMsgBoxRight", 524288);
        i4("vbMsgBoxRtlReading", 1048576);
        return h;
    }();
    return c;
}

}  // namespace

const Builtin* findBuiltin(const QString& lname)
{
    auto it = table().constFind(lname);
    return it == table().constEnd() ? nullptr : &*it;
}

bool findConstant(const QString& lname, Variant* value)
{
    auto it = constants().constFind(lname);
    if (it == constants().constEnd()) return false;
    *value = *it;
    return true;
}

}  // namespace script
