// The GUID of Types.h: creation, its text form and parsing.
#include "Error.h"
#include "Types.h"
#include <QUuid>

namespace com {

namespace {
int hexValue(QChar c)
{
    ushort u = c.unicode();
    if (u >= '0' && u <= '9') return u - '0';
    if (u >= 'a' && u <= 'f') return u - 'a' + 10;
    if (u >= 'A' && u <= 'F') return u - 'A' + 10;
    return -1;
}
}  // namespace

bool GUID::parse(const QString& text, GUID& out)
{
    QString t = text.trimmed();
    if (t.size() == 38) {
        if (t.front() != QLatin1Char('{') || t.back() != QLatin1Char('}')) return false;
        t = t.mid(1, 36);
    }
    if (t.size() != 36) return false;
    static const int dashes[] = {8, 13, 18, 23};
    for (int d : dashes)
        if (t[d] != QLatin1Char('-')) return false;
    QString hex = t;
    hex.remove(QLatin1Char('-'));
    if (hex.size() != 32) return false;
    uint8_t bytes[16];
    for (int i = 0; i < 16; ++i) {
        int hi = hexValue(hex[2 * i]), lo = hexValue(hex[2 * i + 1]);
        if (hi < 0 || lo < 0) return false;
        bytes[i] = static_cast<uint8_t>(hi * 16 + lo);
    }
    GUID g;
    g.Data1 = (uint32_t(bytes[0]) << 24) | (uint32_t(bytes[1]) << 16) | (uint32_t(bytes[2]) << 8) | bytes[3];
    g.Data2 = static_cast<uint16_t>((bytes[4] << 8) | bytes[5]);
    g.Data3 = static_cast<uint16_t>((bytes[6] << 8) | bytes[7]);
    for (int i = 0; i < 8; ++i) g.Data4[i] = bytes[8 + i];
    out = g;
    return true;
}

GUID GUID::fromString(const QString& text)
{
    GUID g;
    if (!parse(text, g)) throw Error(CO_E_CLASSSTRING, QStringLiteral("Invalid class string"));
    return g;
}

GUID GUID::create()
{
    QUuid u = QUuid::createUuid();
    GUID g;
    g.Data1 = u.data1;
    g.Data2 = u.data2;
    g.Data3 = u.data3;
    for (int i = 0; i < 8; ++i) g.Data4[i] = u.data4[i];
    return g;
}

QString GUID::toString() const
{
    // "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}": 38 code units written in
    // place, capital hexadecimal digits (class ids are compared and looked
    // up by this text, so it is made once per object without formatting).
    static constexpr char16_t digits[] = u"0123456789ABCDEF";
    QString s(38, Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(s.data());
    const auto put = [&out](uint32_t value, int nibbles) {
        for (int shift = (nibbles - 1) * 4; shift >= 0; shift -= 4) *out++ = digits[(value >> shift) & 0xF];
    };
    *out++ = u'{';
    put(Data1, 8);
    *out++ = u'-';
    put(Data2, 4);
    *out++ = u'-';
    put(Data3, 4);
    *out++ = u'-';
    for (int i = 0; i < 8; ++i) {
        if (i == 2) *out++ = u'-';
        put(Data4[i], 2);
    }
    *out++ = u'}';
    return s;
}

bool GUID::isNull() const { return *this == GUID{}; }

}  // namespace com
