// Built-in functions of VBScript beyond the core set: RGB, Escape and
// Unescape, the byte-string functions, the locale, Stop and GetRef.

#include "AutoObject.h"
#include "Builtins.h"
#include "Operators.h"

#include <ui/MessageBox.h>

namespace script {

using com::Variant;
using namespace builtins;

namespace {

Variant fRGB(Interpreter& in, const Args& a)
{
    int32_t c[3];
    for (size_t k = 0; k < 3; ++k) {
        int32_t v = lng(in, a[k]);
        if (v < 0) raise(errIllegalCall);
        c[k] = v > 255 ? 255 : v;
    }
    return Variant::i4(c[0] + c[1] * 256 + c[2] * 65536);
}

// escape/unescape of the web: letters, digits and @*_+-./ stay; other
// characters below 256 become %XX, the rest %uXXXX.
Variant fEscape(Interpreter& in, const Args& a)
{
    if (isNull(a[0])) raise(errInvalidNull);
    static const QString kPlain = QStringLiteral("@*_+-./");
    QString out;
    for (QChar c : str(in, a[0])) {
        char16_t u = c.unicode();
        if ((u < 128 && (c.isLetterOrNumber())) || kPlain.contains(c)) out += c;
        else if (u < 256) out += QLatin1Char('%') + QStringLiteral("%1").arg(u, 2, 16, QLatin1Char('0')).toUpper();
        else out += QStringLiteral("%u") + QStringLiteral("%1").arg(u, 4, 16, QLatin1Char('0')).toUpper();
    }
    return Variant(out);
}

Variant fUnescape(Interpreter& in, const Args& a)
{
    if (isNull(a[0])) raise(errInvalidNull);
    QString s = str(in, a[0]), out;
    for (qsizetype i = 0; i < s.size(); ++i) {
        bool ok = false;
        if (s[i] == QLatin1Char('%') && i + 5 < s.size() && s[i + 1] == QLatin1Char('u')) {
            uint code = s.mid(i + 2, 4).toUInt(&ok, 16);
            if (ok && s.mid(i + 2, 4).size() == 4) {
                out += QChar(static_cast<char16_t>(code));
                i += 5;
                continue;
            }
        }
        if (s[i] == QLatin1Char('%') && i + 2 < s.size()) {
            uint code = s.mid(i + 1, 2).toUInt(&ok, 16);
            if (ok) {
                out += QChar(static_cast<char16_t>(code));
                i += 2;
                continue;
            }
        }
        out += s[i];
    }
    return Variant(out);
}

// Byte-string functions: a text is its bytes, two per character, low byte
// first; an odd count of bytes keeps its last byte as half a character.
Variant fLenB(Interpreter& in, const Args& a)
{
    if (isNull(a[0])) return Variant::null();
    return Variant::i4(static_cast<int32_t>(ops::bytesOf(str(in, a[0])).size()));
}

Variant fAscB(Interpreter& in, const Args& a)
{
    QByteArray b = ops::bytesOf(str(in, a[0]));
    if (b.isEmpty()) raise(errIllegalCall);
    return Variant(static_cast<unsigned char>(b[0]));
}

Variant fChrB(Interpreter& in, const Args& a)
{
    int32_t n = lng(in, a[0]);
    if (n < 0 || n > 255) raise(errIllegalCall);
    return Variant(ops::fromBytes(QByteArray(1, static_cast<char>(n))));
}

int32_t byteCount(Interpreter& in, const Variant& v)
{
    int32_t n = lng(in, v);
    if (n < 0) raise(errIllegalCall);
    return n;
}

Variant fLeftB(Interpreter& in, const Args& a)
{
    if (isNull(a[0])) return Variant::null();
    return Variant(ops::fromBytes(ops::bytesOf(str(in, a[0])).left(byteCount(in, a[1]))));
}

Variant fRightB(Interpreter& in, const Args& a)
{
    if (isNull(a[0])) return Variant::null();
    return Variant(ops::fromBytes(ops::bytesOf(str(in, a[0])).right(byteCount(in, a[1]))));
}

Variant fMidB(Interpreter& in, const Args& a)
{
    if (isNull(a[0])) return Variant::null();
    QByteArray b = ops::bytesOf(str(in, a[0]));
    int32_t start = lng(in, a[1]);
    if (start < 1) raise(errIllegalCall);
    if (!a.has(2)) return Variant(ops::fromBytes(b.mid(start - 1)));
    return Variant(ops::fromBytes(b.mid(start - 1, byteCount(in, a[2]))));
}

Variant fInStrB(Interpreter& in, const Args& a)
{
    size_t base = 0;
    int32_t start = 1;
    if (a.size() >= 3) {
        start = lng(in, a[0]);
        base = 1;
        if (start < 1) raise(errIllegalCall);
    }
    if (isNull(a[base]) || isNull(a[base + 1])) return Variant::null();
    QString s1 = str(in, a[base]), s2 = str(in, a[base + 1]);
    Qt::CaseSensitivity cs = compareMode(in, a, base + 2);
    // Text comparison compares the bytes of letters as the letters.
    if (cs == Qt::CaseInsensitive) { s1 = s1.toLower(); s2 = s2.toLower(); }
    QByteArray b1 = ops::bytesOf(s1), b2 = ops::bytesOf(s2);
    if (start > b1.size() + 1) return Variant::i4(0);
    if (b2.isEmpty()) return Variant::i4(start);
    qsizetype hit = b1.indexOf(b2, start - 1);
    return Variant::i4(hit < 0 ? 0 : static_cast<int32_t>(hit + 1));
}

// The locale: 1033 until a script sets another. Formats stay invariant.
Variant fGetLocale(Interpreter& in, const Args&) { return Variant::i4(in.locale); }

Variant fSetLocale(Interpreter& in, const Args& a)
{
    int32_t before = in.locale;
    if (a.has(0)) {
        Variant v = in.valueOf(a[0]);
        if (v.vt() == com::VT_BSTR) {
            // A locale name: en-us and the empty name (the system's) are
            // known; others are refused as the engine knows no other.
            QString name = v.bstrVal().toLower();
            if (!name.isEmpty() && name != QLatin1String("en-us")) raise(errIllegalCall);
            in.locale = 1033;
        } else {
            int32_t id = ops::toLong(v);
            if (id < 0) raise(errIllegalCall);
            in.locale = id == 0 ? 1033 : id;
        }
    }
    return Variant::i4(before);
}

Variant fStop(Interpreter&, const Args&) { return Variant(); }

// GetRef: an object whose default member calls the procedure.
class ProcedureRef : public AutoObject {
public:
    ProcedureRef(std::shared_ptr<Interpreter*> owner, QString name) : m_owner(std::move(owner)), m_name(std::move(name))
    {
        member(QStringLiteral("Call"), 0, [this](auto& args, uint16_t, const Variant* put) -> Variant {
            if (put) raise(errIllegalAssignment);
            if (!*m_owner) raise(errObjectNotSet);
            return (*m_owner)->callByName(m_name, args);
        });
    }

private:
    std::shared_ptr<Interpreter*> m_owner;
    QString m_name;
};

Variant fGetRef(Interpreter& in, const Args& a)
{
    QString name = str(in, a[0]);
    if (!in.hasProcedure(name)) raise(errIllegalCall);
    return Variant(com::ComPtr<com::IDispatch>(com::make<ProcedureRef>(in.selfRef(), name)));
}

Variant fEval(Interpreter& in, const Args& a) { return in.evalText(str(in, a[0])); }

Variant fExecute(Interpreter& in, const Args& a)
{
    in.executeText(str(in, a[0]), false);
    return Variant();
}

Variant fExecuteGlobal(Interpreter& in, const Args& a)
{
    in.executeText(str(in, a[0]), true);
    return Variant();
}

QString optionalText(Interpreter& in, const Args& a, size_t k)
{
    return a.has(k) && !isNull(a[k]) ? str(in, a[k]) : QString();
}

// MsgBox and InputBox ask through the modal broker when the host lets the
// script talk to the user.
Variant fMsgBox(Interpreter& in, const Args& a)
{
    if (!in.userInterface) raise(errPermissionDenied);
    QString prompt = isNull(a[0]) ? QString() : str(in, a[0]);
    int32_t buttons = a.has(1) ? lng(in, a[1]) : 0;
    QString helpFile = optionalText(in, a, 3);
    int32_t context = a.has(4) ? lng(in, a[4]) : 0;
    return Variant::i2(static_cast<int16_t>(ui::MsgBox(prompt, buttons, optionalText(in, a, 2), helpFile, context)));
}

Variant fInputBox(Interpreter& in, const Args& a)
{
    if (!in.userInterface) raise(errPermissionDenied);
    QString prompt = isNull(a[0]) ? QString() : str(in, a[0]);
    return Variant(ui::InputBox(prompt, optionalText(in, a, 1), optionalText(in, a, 2)));
}

}  // namespace

void addTextBuiltins(QHash<QString, Builtin>& h)
{
    h.insert(QStringLiteral("rgb"), {fRGB, 3, 3});
    h.insert(QStringLiteral("escape"), {fEscape, 1, 1});
    h.insert(QStringLiteral("unescape"), {fUnescape, 1, 1});
    h.insert(QStringLiteral("lenb"), {fLenB, 1, 1});
    h.insert(QStringLiteral("ascb"), {fAscB, 1, 1});
    h.insert(QStringLiteral("chrb"), {fChrB, 1, 1});
    h.insert(QStringLiteral("leftb"), {fLeftB, 2, 2});
    h.insert(QStringLiteral("rightb"), {fRightB, 2, 2});
    h.insert(QStringLiteral("midb"), {fMidB, 2, 3});
    h.insert(QStringLiteral("instrb"), {fInStrB, 2, 4});
    h.insert(QStringLiteral("getlocale"), {fGetLocale, 0, 0});
    h.insert(QStringLiteral("setlocale"), {fSetLocale, 0, 1});
    h.insert(QStringLiteral("stop"), {fStop, 0, 0});
    h.insert(QStringLiteral("getref"), {fGetRef, 1, 1});
    h.insert(QStringLiteral("eval"), {fEval, 1, 1});
    h.insert(QStringLiteral("execute"), {fExecute, 1, 1});
    h.insert(QStringLiteral("executeglobal"), {fExecuteGlobal, 1, 1});
    h.insert(QStringLiteral("msgbox"), {fMsgBox, 1, 5});
    h.insert(QStringLiteral("inputbox"), {fInputBox, 1, 7});
}

}  // namespace script
