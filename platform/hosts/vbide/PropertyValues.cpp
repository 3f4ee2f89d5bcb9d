#include "PropertyValues.h"

#include <QSet>

#include "DataFormatObject.h"
#include "FontObject.h"
#include "HyperlinkObject.h"

#include "com/LateBound.h"

#include <optional>

namespace vbide {

namespace {

bool isForm(const QString& type) { return same(type, u"VB.Form"_s) || same(type, u"VB.MDIForm"_s); }

// The outer size and place of a form, from its client values.
struct Outer {
    const char* name;
    const char* client;
    double delta;
};
const Outer kOuter[] = {{"Left", "ClientLeft", -60}, {"Top", "ClientTop", -345},
                        {"Width", "ClientWidth", 120}, {"Height", "ClientHeight", 405}};

// The size of a user control, user document or property page: its client size.
const Outer kClientSize[] = {{"Width", "ClientWidth", 0}, {"Height", "ClientHeight", 0}};

bool hasClientSize(const QString& type)
{
    return same(type, u"VB.UserControl"_s) || same(type, u"VB.UserDocument"_s) || same(type, u"VB.PropertyPage"_s);
}

const Outer* outerOf(const Target& t, const QString& name)
{
    if (!t.isRoot()) return nullptr;
    if (isForm(t.type())) {
        for (const Outer& o : kOuter)
            if (same(name, QLatin1StringView(o.name))) return &o;
    } else if (hasClientSize(t.type())) {
        for (const Outer& o : kClientSize)
            if (same(name, QLatin1StringView(o.name))) return &o;
    }
    return nullptr;
}

// The font members a control offers besides its Font (FontBold ...), as
// ids of the font object.
const std::pair<const char*, com::DISPID> kFontMembers[] = {{"FontName", 0}, {"FontSize", 2}, {"FontBold", 3},
                                                            {"FontItalic", 4}, {"FontUnderline", 5},
                                                            {"FontStrikethru", 6}};

std::optional<com::DISPID> fontMemberOf(const Target& t, const QString& name)
{
    if (t.isRoot()) return std::nullopt;
    for (const auto& [member, id] : kFontMembers) {
        if (!same(name, QLatin1StringView(member))) continue;
        for (const PropInfo& p : tableOf(t))
            if (p.type == PropType::Font) return id;
    }
    return std::nullopt;
}

// The number a token starts with ("-1  'True" gives -1).
int64_t leadingNumber(const QByteArray& token)
{
    const QByteArray t = token.trimmed();
    qsizetype end = 0;
    while (end < t.size() && (std::isdigit(static_cast<unsigned char>(t[end])) || (end == 0 && t[end] == '-'))) ++end;
    return t.left(end).toLongLong();
}

}  // namespace

bool same(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

com::Variant decode(const QByteArray& token, PropType type)
{
    switch (type) {
    case PropType::Boolean: return com::Variant(leadingNumber(token) != 0);
    case PropType::Integer: return com::Variant::i2(int16_t(leadingNumber(token)));
    case PropType::Long: return com::Variant::i4(int32_t(leadingNumber(token)));
    case PropType::Colour: {
        QByteArray h = token.startsWith("&H") ? token.mid(2) : token;
        if (h.endsWith('&')) h.chop(1);
        return com::Variant::i4(int32_t(h.toUInt(nullptr, token.startsWith("&H") ? 16 : 10)));
    }
    case PropType::Single: return com::Variant(token.toFloat());
    default: {
        bool ok = false;
        const QString s = unquoteString(token, &ok);
        return com::Variant(ok ? s : os::ansiToUnicode(token));
    }
    }
}

QByteArray encode(const com::Variant& value, PropType type)
{
    com::Variant c;
    auto as = [&](com::VARTYPE vt) {
        if (com::FAILED(value.deref().changeType(c, vt))) throw com::vbError(380);
    };
    switch (type) {
    case PropType::Boolean: as(com::VT_BOOL); return booleanToken(c.boolVal() != 0);
    case PropType::Integer: as(com::VT_I2); return QByteArray::number(c.i2Val());
    case PropType::Long: as(com::VT_I4); return QByteArray::number(c.i4Val());
    case PropType::Colour: as(com::VT_I4); return colourToken(uint32_t(c.i4Val()));
    case PropType::Single:
        as(com::VT_R4);
        if (!std::isfinite(c.r4Val())) throw com::vbError(380);
        return singleToken(c.r4Val());
    case PropType::String:
    case PropType::Text:
        as(com::VT_BSTR);
        // A NUL would end the line for whoever reads the file next.
        if (c.bstrVal().contains(QChar(0))) throw com::vbError(380);
        return quoteString(c.bstrVal());
    default: throw com::vbError(380);
    }
}

bool equalValues(const com::Variant& a, const com::Variant& b)
{
    if (a.vt() == com::VT_BSTR || b.vt() == com::VT_BSTR) {
        com::Variant x, y;
        if (com::FAILED(a.changeType(x, com::VT_BSTR)) || com::FAILED(b.changeType(y, com::VT_BSTR))) return false;
        return x.bstrVal() == y.bstrVal();
    }
    com::Variant x, y;
    if (com::FAILED(a.changeType(x, com::VT_R8)) || com::FAILED(b.changeType(y, com::VT_R8))) return false;
    return x.r8Val() == y.r8Val();
}

const SourceFile::Group* groupOf(const SourceFile::Block& b, const QString& name)
{
    for (const auto& g : b.groups)
        if (same(g.name, name)) return &g;
    return nullptr;
}

// The table of a target: its type's; for an ActiveX designer the table of
// its designer id (the name alone when the table does not know it).
const std::vector<PropInfo>& tableOf(const Target& t)
{
    if (t.isRoot() && t.component->type == vbext_ct_ActiveXDesigner) {
        bool known = false;
        const auto& table = PropertyTable::of(t.component->designerId(), &known);
        static const std::vector<PropInfo> nameOnly{{u"Name"_s, PropType::String, {}, Storage::Derived}};
        return known ? table : nameOnly;
    }
    return PropertyTable::of(t.type());
}

// A property the table does not list is one of the block's own lines (a
// custom control's or designer's setting). A side-file reference is text
// when written with "$", else binary. Other lines of a custom control are
// kept as their text; those of a type the tables know are typed by their
// token.
const PropInfo* infoFor(const Target& t, const QString& name, PropInfo* scratch)
{
    for (const PropInfo& p : tableOf(t))
        if (same(p.name, name)) return &p;
    if (sourceOf(t).hasProperty(t.block(), name)) {
        *scratch = PropInfo{name, PropType::String, {}, Storage::Line};
        const QByteArray token = sourceOf(t).token(t.block(), name);
        bool known = t.isRoot();
        if (!known) PropertyTable::of(t.type(), &known);
        if (isSideReference(token)) scratch->type = isTextReference(token) ? PropType::String : PropType::Binary;
        else if (!known) scratch->type = PropType::Text;
        else if (token.startsWith("&H")) scratch->type = PropType::Colour;
        else if (!token.startsWith('"')) scratch->type = token.contains('.') ? PropType::Single : PropType::Long;
        return scratch;
    }
    return nullptr;
}

com::ComPtr<com::IDispatch> objectOf(const std::shared_ptr<IdeState>& s, const Target& t, const QString& name)
{
    if (same(name, u"Font"_s)) return com::make<FontObject>(s, t);
    if (same(name, u"DataFormat"_s)) return com::make<DataFormatObject>(s, t);
    if (same(name, u"Hyperlink"_s)) return com::make<HyperlinkObject>();
    return nullptr;
}

namespace {

// Writes a property back as it was at load when `wanted` is the value it
// had then: its token, or its side-file record in its old place; a property
// absent then leaves again when `wanted` is its default. False when the
// value differs (nothing changed).
bool restoreLoaded(const Target& t, const PropInfo& info, const com::Variant& wanted)
{
    Component& c = *t.component;
    if (!c.loadedSource) return false;
    const auto blocks = c.loadedSource->blocks();
    if (size_t(t.ordinal) >= blocks.size() || !same(blocks[size_t(t.ordinal)]->type, t.type())) return false;
    const SourceFile::Block& was = *blocks[size_t(t.ordinal)];
    if (!c.loadedSource->hasProperty(was, info.name)) {
        if (!equalValues(decode(info.defaultValue.toLatin1(), info.type), wanted)) return false;
        setPlainToken(c, t, info.name, {});
        return true;
    }
    const QByteArray token = c.loadedSource->token(was, info.name);
    if (!isSideReference(token)) {
        if (!equalValues(decode(token, info.type), wanted)) return false;
        setPlainToken(c, t, info.name, c.loadedSource->valueText(was, info.name));
        return true;
    }
    QByteArray data;
    const QByteArray record = sideRecordAt(*c.loadedSource, c.loadedSide, t.ordinal, info.name, &data);
    if (record.isEmpty() || !equalValues(com::Variant(os::ansiToUnicode(data)), wanted)) return false;
    // The record is the loaded file's own, bounded by its neighbours there;
    // where it cannot lie in the file as it is now without reading
    // otherwise (the rebuild refuses that: 380, nothing changed), the value
    // is written as a new record instead.
    try {
        writeSideRecord(c, t, info.name, record, isTextReference(token));
    } catch (const com::Error& e) {
        if (e.number() == com::vbErrorHResult(380)) return false;
        throw;
    }
    return true;
}

}  // namespace

// ------------------------------------------------------------------ Target

const SourceFile::Block& Target::block() const
{
    const auto all = component->source->blocks();
    if (ordinal < 0 || size_t(ordinal) >= all.size()) throw com::vbError(462);
    return *all[size_t(ordinal)];
}

QString Target::type() const { return block().type; }

QStringList propertyNames(const Target& t)
{
    const auto& table = tableOf(t);
    QStringList names;
    names.reserve(qsizetype(table.size()) + 16);
    QSet<QString> seen;
    bool font = false;
    for (const PropInfo& p : table) {
        font = font || p.type == PropType::Font;
        if (t.isRoot() && same(p.name, u"Index"_s)) continue;
        names << p.name;
        seen.insert(p.name.toLower());
    }
    // A control's font members, as fontMemberOf answers them; then the
    // block's own lines. So a type's names have the same places (ids) on
    // every block of it, whatever lines of its own a block has.
    if (font && !t.isRoot())
        for (const auto& [member, id] : kFontMembers) {
            names << QString::fromLatin1(member);
            seen.insert(QString::fromLatin1(member).toLower());
        }
    for (const auto& p : t.block().properties)
        if (!seen.contains(p.key.toLower())) {
            names << p.key;
            seen.insert(p.key.toLower());
        }
    return names;
}

QString propertyNamed(const Target& t, const QString& name)
{
    bool font = false;
    for (const PropInfo& p : tableOf(t)) {
        font = font || p.type == PropType::Font;
        if (same(p.name, name)) return t.isRoot() && same(p.name, u"Index"_s) ? QString() : p.name;
    }
    for (const auto& p : t.block().properties)
        if (same(p.key, name)) return p.key;
    if (font && !t.isRoot())
        for (const auto& [member, id] : kFontMembers)
            if (same(name, QLatin1StringView(member))) return QString::fromLatin1(member);
    return {};
}

com::Variant readProperty(const std::shared_ptr<IdeState>& state, const Target& t, const QString& name)
{
    state->check(t.component->project);
    const SourceFile& f = sourceOf(t);
    const SourceFile::Block& b = t.block();
    if (same(name, u"Name"_s)) return com::Variant(t.isRoot() ? t.component->name() : b.name);
    if (same(name, u"Index"_s) && !t.isRoot()) return com::Variant::i2(int16_t(SourceFile::indexOf(f, b)));
    if (const Outer* o = outerOf(t, name)) {
        const PropInfo* client = PropertyTable::find(t.type(), QLatin1StringView(o->client));
        const QByteArray token = f.hasProperty(b, client->name) ? f.token(b, client->name) : client->defaultValue.toLatin1();
        return com::Variant(float(token.toDouble() + o->delta));
    }
    if (const auto id = fontMemberOf(t, name)) {
        const com::Variant v = com::getProperty(objectOf(state, t, u"Font"_s).get(), *id);
        return *id == 2 ? v.converted(com::VT_R4) : v;
    }
    PropInfo scratch;
    const PropInfo* info = infoFor(t, name, &scratch);
    if (!info) throw com::vbError(5);
    switch (info->type) {
    case PropType::Font:
    case PropType::Object: return com::Variant(objectOf(state, t, info->name));
    case PropType::Picture: return com::Variant::nothing();
    case PropType::List: return com::Variant();
    case PropType::Binary: {
        const QByteArray data = readSideData(*t.component, t, info->name);
        auto bytes = com::SafeArray::vector(com::VT_UI1, 0, uint32_t(data.size()));
        for (qsizetype i = 0; i < data.size(); ++i) bytes->element(uint32_t(i)) = com::Variant(static_cast<unsigned char>(data[i]));
        return com::Variant::array(bytes);
    }
    default: break;
    }
    if (!f.hasProperty(b, info->name)) return decode(info->defaultValue.toLatin1(), info->type);
    const QByteArray token = f.token(b, info->name);
    if (isSideReference(token)) return com::Variant(readSideString(*t.component, t, info->name));
    return decode(token, info->type);
}

void writeProperty(const std::shared_ptr<IdeState>& state, const Target& t, const QString& name, const com::Variant& value)
{
    state->check(t.component->project);
    SourceFile& f = sourceOf(t);
    const SourceFile::Block& b = t.block();
    if (same(name, u"Name"_s)) {
        com::Variant s;
        if (com::FAILED(value.deref().changeType(s, com::VT_BSTR))) throw com::vbError(380);
        if (t.isRoot()) {
            t.component->rename(s.bstrVal());
        } else if (s.bstrVal() != b.name) {
            // A form's name is an identifier of its own code (its predeclared
            // instance), so no control may take it; a user control, property
            // page or user document calls itself UserControl, PropertyPage or
            // UserDocument there, and VB lets a constituent share its name
            // ("Shape" inside "Shape").
            const bool form = t.component->type == vbext_ct_VBForm || t.component->type == vbext_ct_VBMDIForm;
            if (form && same(s.bstrVal(), t.component->name())) throw com::vbError(380);
            f.renameControl(b, s.bstrVal());
        }
        return;
    }
    if (same(name, u"Index"_s) && !t.isRoot()) {
        com::Variant n;
        if (com::FAILED(value.deref().changeType(n, com::VT_I4)) || n.i4Val() < -1 || n.i4Val() > 32767)
            throw com::vbError(380);
        if (n.i4Val() == SourceFile::indexOf(f, b)) return;
        f.setToken(b, u"Index"_s, n.i4Val() < 0 ? QByteArray() : QByteArray::number(n.i4Val()));
        return;
    }
    if (const Outer* o = outerOf(t, name)) {
        com::Variant n;
        if (com::FAILED(value.deref().changeType(n, com::VT_R8))) throw com::vbError(380);
        writeProperty(state, t, QLatin1StringView(o->client), com::Variant(float(n.r8Val() - o->delta)));
        return;
    }
    if (const auto id = fontMemberOf(t, name)) {
        com::putProperty(objectOf(state, t, u"Font"_s).get(), *id, value.deref());
        return;
    }
    PropInfo scratch;
    const PropInfo* info = infoFor(t, name, &scratch);
    if (!info) throw com::vbError(5);
    if (info->storage == Storage::Derived || info->storage == Storage::Group || info->type == PropType::Picture
        || info->type == PropType::Binary || info->type == PropType::List)
        throw com::vbError(383);
    if (value.deref().vt() == com::VT_BSTR) requireAnsi(value.deref().bstrVal(), 380);
    QByteArray newToken = encode(value, info->type);
    const com::Variant wanted = decode(newToken, info->type);
    if (equalValues(readProperty(state, t, info->name), wanted)) return;
    if (restoreLoaded(t, *info, wanted)) return;
    const QByteArray old = f.hasProperty(b, info->name) ? f.token(b, info->name) : QByteArray();
    if (info->type == PropType::String || info->type == PropType::Text) {
        const QString text = wanted.bstrVal();
        // Text with a line break lives in the side file. Other text stays
        // where it was (a binary text record stays there), except that a
        // "$" text record of one line goes back inline, as VB writes it:
        // so a caption given a line break and then its old text again, in
        // a later session, reads as it did before.
        const bool lineBreak = text.contains(u'\r') || text.contains(u'\n');
        const bool inlineAgain = isTextReference(old) && quoteString(text).size() <= 1000;
        if (lineBreak || (isSideReference(old) && !inlineAgain)) {
            writeSideString(*t.component, t, info->name, text);
            return;
        }
        // A custom control's unquoted value stays unquoted while the text
        // reads back the same that way.
        if (info->type == PropType::Text && !old.isEmpty() && !old.startsWith('"') && !text.isEmpty()
            && text.trimmed() == text && !text.contains(u'\'') && !text.startsWith(u'"') && !text.startsWith(u'$'))
            newToken = os::unicodeToAnsi(text);
    }
    setPlainToken(*t.component, t, info->name, newToken);
}

}  // namespace vbide
