#include "PropertyTable.h"

#include "AccessError.h"

#include <QHash>
#include <QStringList>
#include <utility>

using namespace Qt::StringLiterals;

namespace acc {

extern const char* const kDesignPropertiesText;

namespace {

com::Variant typedDefault(PropType type, const QString& text)
{
    switch (type) {
    case PropType::String: return com::Variant(text);
    case PropType::Boolean: return com::Variant(text == u"True"_s);
    case PropType::Integer: return com::Variant::i2(int16_t(text.toInt()));
    case PropType::Byte: return com::Variant(static_cast<unsigned char>(text.toUInt()));
    default: return com::Variant::i4(text.toInt());
    }
}

struct Table {
    QList<PropertyDef> rows;
    QHash<QString, QList<int>> byKey;  // "kind/name" lower case -> rows (a control property has one row)

    Table()
    {
        for (const QString& line : QString::fromUtf8(kDesignPropertiesText).split(u'\n')) {
            if (line.isEmpty() || line.startsWith(u'#')) continue;
            QStringList f = line.split(u'\t');
            if (f.size() < 7) continue;
            while (f.size() < 9) f << QString();  // no control types, either way in a group
            PropertyDef d;
            d.kind = f[0];
            d.name = f[1];
            const QString type = f[2];
            if (type.startsWith(u"Enum:"_s)) {
                d.type = PropType::Enum;
                for (const QString& v : type.mid(5).split(u',')) d.values << v.toInt();
            } else {
                static const QHash<QString, PropType> types = {
                    {u"String"_s, PropType::String}, {u"Boolean"_s, PropType::Boolean},
                    {u"Integer"_s, PropType::Integer}, {u"Long"_s, PropType::Long},
                    {u"Byte"_s, PropType::Byte}, {u"Colour"_s, PropType::Colour}};
                d.type = types.value(type, PropType::String);
            }
            d.readOnly = f[3] == u"ro"_s;
            d.since = f[4].toInt();
            d.inForms = f[5].contains(u'F');
            d.inReports = f[5].contains(u'R');
            d.defaultValue = typedDefault(d.type, f[6]);
            for (const QString& r : f[7].split(u' ', Qt::SkipEmptyParts)) {
                if (r == u"*"_s) continue;
                const QStringList ends = r.split(u'-');
                d.controlTypes.append({ends.first().toInt(), ends.last().toInt()});
            }
            if (f[8] == u"in"_s) d.grouping = Grouping::InOptionGroup;
            else if (f[8] == u"out"_s) d.grouping = Grouping::Alone;
            byKey[(d.kind + u'/' + d.name).toLower()] << int(rows.size());
            rows << d;
        }
    }
};

const Table& table()
{
    static const Table t;
    return t;
}

}  // namespace

bool isOptionControl(int controlType)
{
    return controlType == 105 || controlType == 106 || controlType == 122;
}

bool PropertyDef::appliesTo(int controlType, Grouping where) const
{
    if (where != Grouping::Any && grouping != Grouping::Any && isOptionControl(controlType) && where != grouping)
        return false;
    if (controlTypes.isEmpty()) return true;
    for (const auto& [low, high] : controlTypes)
        if (controlType >= low && controlType <= high) return true;
    return false;
}

bool PropertyDef::appliesIn(Owner owner) const
{
    return owner == Owner::Any || (owner == Owner::Form ? inForms : inReports);
}

Owner ownerOf(const QString& kindName)
{
    return kindName == u"Report"_s ? Owner::Report : Owner::Form;
}

const PropertyDef* findProperty(const QString& kind, const QString& name, int major, int controlType, Owner owner,
                                Grouping where)
{
    const Table& t = table();
    for (int i : t.byKey.value((kind + u'/' + name).toLower())) {
        const PropertyDef& d = t.rows[i];
        if (d.since <= major && d.appliesIn(owner) && (controlType < 0 || d.appliesTo(controlType, where))) return &d;
    }
    return nullptr;
}

QList<const PropertyDef*> propertiesOf(const QString& kind, int major, int controlType, Owner owner, Grouping where)
{
    QList<const PropertyDef*> out;
    for (const PropertyDef& d : table().rows)
        if (d.kind == kind && d.since <= major && d.appliesIn(owner)
            && (controlType < 0 || d.appliesTo(controlType, where)))
            out << &d;
    return out;
}

com::Variant convertValue(const PropertyDef& def, const com::Variant& value)
{
    const com::Variant& v = value.deref();
    com::Variant out;
    com::VARTYPE target = com::VT_I4;
    switch (def.type) {
    case PropType::String: target = com::VT_BSTR; break;
    case PropType::Boolean: target = com::VT_BOOL; break;
    case PropType::Integer: target = com::VT_I2; break;
    case PropType::Byte: target = com::VT_UI1; break;
    default: break;
    }
    if (v.vt() == com::VT_NULL || v.vt() == com::VT_DISPATCH || v.vt() == com::VT_UNKNOWN
        || com::FAILED(v.changeType(out, target)))
        throw accessError(2101);
    if (def.type == PropType::Enum && !def.values.contains(out.i4Val())) throw accessError(2101);
    return out;
}

namespace {

QString quotedRun(QString run) { return u'"' + run.replace(u'"', u"\"\""_s) + u'"'; }

// The strict reading of what quotedText writes; nothing when `written` is not so.
std::optional<QString> readQuotedText(const QString& written)
{
    QString out;
    const qsizetype n = written.size();
    qsizetype i = 0;
    for (;;) {
        if (i < n && written[i] == u'"') {
            for (++i;; ++i) {
                if (i >= n) return std::nullopt;
                if (written[i] != u'"') {
                    out += written[i];
                } else if (i + 1 < n && written[i + 1] == u'"') {
                    out += u'"';
                    ++i;
                } else {
                    ++i;
                    break;
                }
            }
        } else if (QStringView(written).sliced(i).startsWith(u"Chr("_s)) {
            const qsizetype close = written.indexOf(u')', i + 4);
            bool ok = false;
            const uint code = close < 0 ? 0 : written.mid(i + 4, close - i - 4).toUInt(&ok);
            if (!ok || code > 0xFFFF) return std::nullopt;
            out += QChar(char16_t(code));
            i = close + 1;
        } else {
            return std::nullopt;
        }
        if (i == n) return out;
        if (!QStringView(written).sliced(i).startsWith(u" & "_s)) return std::nullopt;
        i += 3;
    }
}

}  // namespace

QString quotedText(const QString& text)
{
    QStringList parts;
    QString run;
    for (const QChar c : text) {
        if (c.unicode() >= 0x20) {
            run += c;
            continue;
        }
        if (!run.isEmpty()) parts << quotedRun(std::exchange(run, QString()));
        parts << u"Chr(%1)"_s.arg(c.unicode());
    }
    if (!run.isEmpty() || parts.isEmpty()) parts << quotedRun(run);
    return parts.join(u" & "_s);
}

QString unquotedText(const QString& written)
{
    if (const auto text = readQuotedText(written)) return *text;
    // An earlier writer's quoted string, read as that writer's reader did.
    if (written.size() < 2 || !written.startsWith(u'"') || !written.endsWith(u'"')) throw accessError(2101);
    QString inner = written.mid(1, written.size() - 2);
    return inner.replace(u"\"\""_s, u"\""_s);
}

QString valueText(const PropertyDef& def, const com::Variant& value)
{
    switch (def.type) {
    case PropType::String: return quotedText(value.bstrVal());
    case PropType::Boolean: return value.boolVal() ? u"True"_s : u"False"_s;
    case PropType::Integer: return QString::number(value.i2Val());
    case PropType::Byte: return QString::number(value.ui1Val());
    default: return QString::number(value.i4Val());
    }
}

com::Variant parseValueText(const PropertyDef& def, const QString& text)
{
    if (def.type == PropType::String) return com::Variant(unquotedText(text));
    if (def.type == PropType::Boolean) {
        if (text != u"True"_s && text != u"False"_s) throw accessError(2101);
        return com::Variant(text == u"True"_s);
    }
    bool ok = false;
    const int n = text.toInt(&ok);
    if (!ok) throw accessError(2101);
    return convertValue(def, com::Variant::i4(n));
}

}  // namespace acc
