// Design-time objects: the properties of designers and controls, the
// controls collection, control objects, fonts, data formats, hyperlinks and
// the designers themselves.

#include "DynamicDispatch.h"
#include "IdeState.h"
#include "PropertyTable.h"
#include "SideFile.h"

#include "com/VbErrors.h"
#include "os/Ansi.h"

#include <QFileInfo>
#include <cmath>

using namespace Qt::StringLiterals;

namespace vbide {

com::ComPtr<com::ITypeLib> vbideLibrary(uint16_t major);

namespace {

com::ComPtr<com::ITypeLib> library6() { return vbideLibrary(6); }

template <class I>
com::InterfaceTable<I> table(const QString& name)
{
    return std::move(com::InterfaceTable<I>(name).library(&library6).version(6, 0));
}

bool same(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

bool isForm(const QString& type) { return same(type, u"VB.Form"_s) || same(type, u"VB.MDIForm"_s); }

// The outer size and place of a form, from its client values.
struct Outer {
    const char* name;
    const char* client;
    double delta;
};
const Outer kOuter[] = {{"Left", "ClientLeft", -60}, {"Top", "ClientTop", -345},
                        {"Width", "ClientWidth", 120}, {"Height", "ClientHeight", 405}};

const Outer* outerOf(const Target& t, const QString& name)
{
    if (!t.isRoot() || !isForm(t.type())) return nullptr;
    for (const Outer& o : kOuter)
        if (same(name, QLatin1StringView(o.name))) return &o;
    return nullptr;
}

// The number a token starts with ("-1  'True" gives -1).
int64_t leadingNumber(const QByteArray& token)
{
    const QByteArray t = token.trimmed();
    qsizetype end = 0;
    while (end < t.size() && (std::isdigit(static_cast<unsigned char>(t[end])) || (end == 0 && t[end] == '-'))) ++end;
    return t.left(end).toLongLong();
}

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
    case PropType::String: as(com::VT_BSTR); return quoteString(c.bstrVal());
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

SourceFile& sourceOf(const Target& t) { return *t.component->source; }

const SourceFile::Group* groupOf(const SourceFile::Block& b, const QString& name)
{
    for (const auto& g : b.groups)
        if (same(g.name, name)) return &g;
    return nullptr;
}

// A property the target's type does not list: a custom control's own line.
const PropInfo* infoFor(const Target& t, const QString& name, PropInfo* scratch)
{
    if (const PropInfo* p = PropertyTable::find(t.type(), name)) return p;
    bool known = false;
    PropertyTable::of(t.type(), &known);
    if (!known && sourceOf(t).hasProperty(t.block(), name)) {
        *scratch = PropInfo{name, PropType::String, {}, Storage::Line};
        const QByteArray token = sourceOf(t).token(t.block(), name);
        if (!token.startsWith('"')) scratch->type = token.contains('.') ? PropType::Single : PropType::Long;
        if (token.startsWith("&H")) scratch->type = PropType::Colour;
        return scratch;
    }
    return nullptr;
}

// ------------------------------------------------------------------- Font

const char* kFontDefaults[][2] = {{"Name", "\"MS Sans Serif\""}, {"Size", "8.25"}, {"Charset", "0"},
                                  {"Weight", "400"}, {"Underline", "0   'False"}, {"Italic", "0   'False"},
                                  {"Strikethrough", "0   'False"}};

class FontObject : public DynamicDispatch {
public:
    FontObject(std::shared_ptr<IdeState> s, Target t) : m_state(std::move(s)), m_t(t) {}

protected:
    std::vector<Member> members() override
    {
        return {{u"Name"_s, 0}, {u"Size"_s, 2}, {u"Bold"_s, 3}, {u"Italic"_s, 4}, {u"Underline"_s, 5},
                {u"Strikethrough"_s, 6}, {u"Weight"_s, 7}, {u"Charset"_s, 8}};
    }
    com::Variant get(com::DISPID id, const std::vector<com::Variant>&) override
    {
        switch (id) {
        case 0: return decode(token(u"Name"_s), PropType::String);
        case 2: return com::Variant::currency(std::llround(token(u"Size"_s).toDouble() * 10000));
        case 3: return com::Variant(token(u"Weight"_s).toInt() >= 700);
        case 4: return decode(token(u"Italic"_s), PropType::Boolean);
        case 5: return decode(token(u"Underline"_s), PropType::Boolean);
        case 6: return decode(token(u"Strikethrough"_s), PropType::Boolean);
        case 7: return com::Variant::i2(int16_t(token(u"Weight"_s).toInt()));
        default: return com::Variant::i2(int16_t(token(u"Charset"_s).toInt()));
        }
    }
    void put(com::DISPID id, const std::vector<com::Variant>&, const com::Variant& value) override
    {
        switch (id) {
        case 0: set(u"Name"_s, encode(value, PropType::String)); break;
        case 2: {
            com::Variant c;
            if (com::FAILED(value.changeType(c, com::VT_R4)) || c.r4Val() <= 0 || c.r4Val() > 2160) throw com::vbError(380);
            set(u"Size"_s, singleToken(c.r4Val()));
            break;
        }
        case 3: {
            com::Variant c;
            if (com::FAILED(value.changeType(c, com::VT_BOOL))) throw com::vbError(380);
            set(u"Weight"_s, c.boolVal() ? "700" : "400");
            break;
        }
        case 4: set(u"Italic"_s, encode(value, PropType::Boolean)); break;
        case 5: set(u"Underline"_s, encode(value, PropType::Boolean)); break;
        case 6: set(u"Strikethrough"_s, encode(value, PropType::Boolean)); break;
        case 7: set(u"Weight"_s, encode(value, PropType::Integer)); break;
        default: set(u"Charset"_s, encode(value, PropType::Integer)); break;
        }
    }

private:
    QByteArray token(const QString& key)
    {
        m_state->check(m_t.component->project);
        const SourceFile::Group* g = groupOf(m_t.block(), u"Font"_s);
        const QByteArray t = g ? sourceOf(m_t).groupToken(*g, key) : QByteArray();
        if (!t.isEmpty()) return t;
        for (const auto& d : kFontDefaults)
            if (key == QLatin1StringView(d[0])) return d[1];
        return {};
    }
    void set(const QString& key, const QByteArray& newToken)
    {
        m_state->check(m_t.component->project);
        if (token(key) == newToken) return;
        SourceFile& f = sourceOf(m_t);
        if (!groupOf(m_t.block(), u"Font"_s)) {
            // A new Font group with the defaults, at its place.
            const QByteArray indent = f.childIndent(m_t.block());
            std::vector<QByteArray> lines{indent + "BeginProperty Font "};
            for (const auto& d : kFontDefaults)
                lines.push_back(indent + "   " + QByteArray(d[0]).leftJustified(16, ' ') + "=   " + d[1]);
            lines.push_back(indent + "EndProperty");
            f.insertHeaderLines(f.insertionLine(m_t.block(), u"Font"_s), lines);
        }
        f.setGroupToken(*groupOf(m_t.block(), u"Font"_s), key, newToken);
    }

    std::shared_ptr<IdeState> m_state;
    Target m_t;
};

// A read-only view of a group's values (DataFormat).
class DataFormatObject : public DynamicDispatch {
public:
    DataFormatObject(std::shared_ptr<IdeState> s, Target t) : DynamicDispatch(&dataFormatIid()), m_state(std::move(s)), m_t(t) {}

protected:
    std::vector<Member> members() override
    {
        m_state->check(m_t.component->project);
        std::vector<Member> out;
        if (const auto* g = groupOf(m_t.block(), u"DataFormat"_s))
            for (const auto& p : g->properties) out.push_back({p.key, com::DISPID(out.size() + 1)});
        return out;
    }
    com::Variant get(com::DISPID id, const std::vector<com::Variant>&) override
    {
        const auto* g = groupOf(m_t.block(), u"DataFormat"_s);
        const auto& p = g->properties[size_t(id - 1)];
        const QByteArray t = sourceOf(m_t).groupToken(*g, p.key);
        return t.startsWith('"') ? decode(t, PropType::String) : decode(t, t.contains('.') ? PropType::Single : PropType::Long);
    }
    void put(com::DISPID, const std::vector<com::Variant>&, const com::Variant&) override { throw com::vbError(383); }

private:
    std::shared_ptr<IdeState> m_state;
    Target m_t;
};

// The hyperlink of a user document: at design time it navigates nowhere.
class HyperlinkObject : public DynamicDispatch {
public:
    HyperlinkObject() : DynamicDispatch(&hyperlinkIid()) {}

protected:
    std::vector<Member> members() override { return {{u"NavigateTo"_s, 1}, {u"GoBack"_s, 2}, {u"GoForward"_s, 3}}; }
    bool isMethod(com::DISPID) override { return true; }
    com::Variant get(com::DISPID, const std::vector<com::Variant>&) override { throw com::vbError(5); }
    void put(com::DISPID, const std::vector<com::Variant>&, const com::Variant&) override { throw com::vbError(5); }
};

com::ComPtr<com::IDispatch> objectOf(const std::shared_ptr<IdeState>& s, const Target& t, const QString& name)
{
    if (same(name, u"Font"_s)) return com::ComPtr<com::IDispatch>(new FontObject(s, t));
    if (same(name, u"DataFormat"_s)) return com::ComPtr<com::IDispatch>(new DataFormatObject(s, t));
    if (same(name, u"Hyperlink"_s)) return com::ComPtr<com::IDispatch>(new HyperlinkObject());
    return nullptr;
}

// --------------------------------------------------------------- Property

class PropertyObject : public com::DispatchObject<PropertyObject, Property> {
public:
    PropertyObject(std::shared_ptr<IdeState> s, Target t, QString name) : m_state(std::move(s)), m_t(t), m_name(std::move(name)) {}
    static const com::InterfaceTable<Property>& dispatchTable()
    {
        static const auto t = table<Property>(u"Property"_s)
                                  .propget(u"Value"_s, 0, &Property::Value)
                                  .propput(u"Value"_s, 0, &Property::SetValue)
                                  .propget(u"Name"_s, 1, &Property::Name)
                                  .propget(u"Object"_s, 2, &Property::Object);
        return t;
    }
    QString Name() override
    {
        m_state->check(m_t.component->project);
        return m_name;
    }
    com::Variant Value() override { return readProperty(m_state, m_t, m_name); }
    void SetValue(const com::Variant& value) override { writeProperty(m_state, m_t, m_name, value); }
    com::ComPtr<com::IDispatch> Object() override
    {
        m_state->check(m_t.component->project);
        return objectOf(m_state, m_t, m_name);
    }

private:
    std::shared_ptr<IdeState> m_state;
    Target m_t;
    QString m_name;
};

class PropertiesObject : public com::DispatchObject<PropertiesObject, Properties> {
public:
    PropertiesObject(std::shared_ptr<IdeState> s, Target t) : m_state(std::move(s)), m_t(t) {}
    static const com::InterfaceTable<Properties>& dispatchTable()
    {
        static const auto t = table<Properties>(u"Properties"_s)
                                  .method(u"Item"_s, 0, &Properties::Item, {u"Index"_s})
                                  .propget(u"Count"_s, 1, &Properties::Count)
                                  .propget(u"_NewEnum"_s, com::DISPID_NEWENUM, &Properties::NewEnum);
        return t;
    }
    com::ComPtr<Property> Item(const com::Variant& index) override
    {
        const QStringList names = live();
        const com::Variant& v = index.deref();
        if (v.vt() == com::VT_BSTR) {
            for (const QString& n : names)
                if (same(n, v.bstrVal())) return com::make<PropertyObject>(m_state, m_t, n);
            throw com::vbError(5);
        }
        com::Variant n;
        if (com::FAILED(v.changeType(n, com::VT_I4))) throw com::vbError(13);
        if (n.i4Val() < 1 || n.i4Val() > names.size()) throw com::vbError(9);
        return com::make<PropertyObject>(m_state, m_t, names[n.i4Val() - 1]);
    }
    int32_t Count() override { return int32_t(live().size()); }
    com::ComPtr<com::IUnknown> NewEnum() override
    {
        std::vector<com::Variant> items;
        for (const QString& n : live())
            items.emplace_back(com::ComPtr<com::IDispatch>(com::make<PropertyObject>(m_state, m_t, n).get()));
        return com::ComPtr<com::IUnknown>(com::makeVariantEnumerator(std::move(items)).get());
    }

private:
    QStringList live()
    {
        m_state->check(m_t.component->project);
        return propertyNames(m_t);
    }
    std::shared_ptr<IdeState> m_state;
    Target m_t;
};

// ---------------------------------------------------------- Control object

// The control as its own object: its type's properties by name, and for
// list controls the list members.
class ControlObjectImpl : public DynamicDispatch {
public:
    ControlObjectImpl(std::shared_ptr<IdeState> s, Target t) : DynamicDispatch(&controlObjectIid()), m_state(std::move(s)), m_t(t) {}

protected:
    enum : com::DISPID { ListCountId = 1001, ListId = 1002, ClearId = 1003, AddItemId = 1004, ItemDataId = 1005 };

    bool isList() { return same(m_t.type(), u"VB.ListBox"_s) || same(m_t.type(), u"VB.ComboBox"_s); }

    std::vector<Member> members() override
    {
        m_state->check(m_t.component->project);
        std::vector<Member> out;
        const QStringList names = propertyNames(m_t);
        for (qsizetype i = 0; i < names.size(); ++i)
            if (!same(names[i], u"List"_s) && !same(names[i], u"ItemData"_s)) out.push_back({names[i], com::DISPID(i + 1)});
        const bool lists = isList() || same(m_t.type(), u"VB.DirListBox"_s) || same(m_t.type(), u"VB.DriveListBox"_s)
            || same(m_t.type(), u"VB.FileListBox"_s);
        if (lists) {
            out.push_back({u"ListCount"_s, ListCountId});
            out.push_back({u"List"_s, ListId});
        }
        if (isList()) {
            out.push_back({u"Clear"_s, ClearId});
            out.push_back({u"AddItem"_s, AddItemId});
            out.push_back({u"ItemData"_s, ItemDataId});
        }
        return out;
    }
    bool isMethod(com::DISPID id) override { return id == ClearId || id == AddItemId; }

    SideLists lists()
    {
        if (!isList()) return {};
        return readLists(*m_t.component, m_t);
    }

    com::Variant get(com::DISPID id, const std::vector<com::Variant>& args) override
    {
        switch (id) {
        case ListCountId: return com::Variant::i4(int32_t(lists().items.size()));
        case ListId:
        case ItemDataId: {
            const SideLists l = lists();
            if (args.size() != 1) throw com::vbError(450);
            com::Variant n;
            if (com::FAILED(args[0].changeType(n, com::VT_I4))) throw com::vbError(13);
            const int32_t i = n.i4Val();
            if (i < 0 || i >= int32_t(l.items.size())) {
                if (id == ListId && i >= 0) return com::Variant(QString());
                throw com::vbError(381);
            }
            return id == ListId ? com::Variant(l.items[size_t(i)]) : com::Variant::i4(l.data[size_t(i)]);
        }
        default: return readProperty(m_state, m_t, propertyNames(m_t)[id - 1]);
        }
    }
    com::Variant call(com::DISPID id, const std::vector<com::Variant>& args) override
    {
        SideLists l = lists();
        if (id == ClearId) {
            if (l.items.empty()) return {};
            l.items.clear();
            l.data.clear();
        } else {
            if (args.empty() || args.size() > 2) throw com::vbError(450);
            com::Variant text, at;
            if (com::FAILED(args[0].changeType(text, com::VT_BSTR))) throw com::vbError(13);
            int32_t index = int32_t(l.items.size());
            if (args.size() == 2 && !args[1].isEmpty()) {
                if (com::FAILED(args[1].changeType(at, com::VT_I4))) throw com::vbError(13);
                index = at.i4Val();
                if (index < 0 || index > int32_t(l.items.size())) throw com::vbError(5);
            }
            l.items.insert(l.items.begin() + index, text.bstrVal());
            l.data.insert(l.data.begin() + index, 0);  // ItemData keeps in step
        }
        writeLists(*m_t.component, m_t, l);
        return {};
    }
    void put(com::DISPID id, const std::vector<com::Variant>& args, const com::Variant& value) override
    {
        if (id == ListId || id == ItemDataId) {
            SideLists l = lists();
            com::Variant n;
            if (args.size() != 1 || com::FAILED(args[0].changeType(n, com::VT_I4))) throw com::vbError(450);
            const int32_t i = n.i4Val();
            if (i < 0 || i >= int32_t(l.items.size())) throw com::vbError(381);
            com::Variant c;
            if (id == ListId) {
                if (com::FAILED(value.changeType(c, com::VT_BSTR))) throw com::vbError(13);
                if (l.items[size_t(i)] == c.bstrVal()) return;
                l.items[size_t(i)] = c.bstrVal();
            } else {
                if (com::FAILED(value.changeType(c, com::VT_I4))) throw com::vbError(13);
                if (l.data[size_t(i)] == c.i4Val()) return;
                l.data[size_t(i)] = c.i4Val();
            }
            writeLists(*m_t.component, m_t, l);
            return;
        }
        if (id == ListCountId) throw com::vbError(383);
        writeProperty(m_state, m_t, propertyNames(m_t)[id - 1], value);
    }

private:
    std::shared_ptr<IdeState> m_state;
    Target m_t;
};

// ------------------------------------------------------------- Controls

class VBControlObject : public com::DispatchObject<VBControlObject, VBControl> {
public:
    VBControlObject(std::shared_ptr<IdeState> s, Target t) : m_state(std::move(s)), m_t(t) {}
    static const com::InterfaceTable<VBControl>& dispatchTable()
    {
        static const auto t = table<VBControl>(u"VBControl"_s)
                                  .propget(u"Properties"_s, 1, &VBControl::GetProperties)
                                  .propget(u"ControlObject"_s, 2, &VBControl::ControlObject)
                                  .propget(u"ProgID"_s, 3, &VBControl::ProgID);
        return t;
    }
    com::ComPtr<Properties> GetProperties() override
    {
        m_state->check(m_t.component->project);
        return makeProperties(m_state, m_t);
    }
    com::ComPtr<com::IDispatch> ControlObject() override
    {
        m_state->check(m_t.component->project);
        return makeControlObject(m_state, m_t);
    }
    QString ProgID() override
    {
        m_state->check(m_t.component->project);
        return m_t.type();
    }

private:
    std::shared_ptr<IdeState> m_state;
    Target m_t;
};

class ControlsObject : public com::DispatchObject<ControlsObject, VBControls> {
public:
    ControlsObject(std::shared_ptr<IdeState> s, Component* c) : m_state(std::move(s)), m_c(c) {}
    static const com::InterfaceTable<VBControls>& dispatchTable()
    {
        static const auto t = table<VBControls>(u"VBControls"_s)
                                  .method(u"Item"_s, 0, &VBControls::Item, {u"Index"_s})
                                  .propget(u"Count"_s, 1, &VBControls::Count)
                                  .propget(u"_NewEnum"_s, com::DISPID_NEWENUM, &VBControls::NewEnum);
        return t;
    }
    com::ComPtr<VBControl> Item(const com::Variant& index) override
    {
        const auto all = blocks();
        const com::Variant& v = index.deref();
        if (v.vt() == com::VT_BSTR) {
            for (size_t i = 1; i < all.size(); ++i)
                if (same(all[i]->name, v.bstrVal())) return com::make<VBControlObject>(m_state, Target{m_c, int(i)});
            throw com::vbError(9);
        }
        com::Variant n;
        if (com::FAILED(v.changeType(n, com::VT_I4))) throw com::vbError(13);
        if (n.i4Val() < 1 || n.i4Val() >= int32_t(all.size())) throw com::vbError(9);
        return com::make<VBControlObject>(m_state, Target{m_c, n.i4Val()});
    }
    int32_t Count() override { return int32_t(blocks().size()) - 1; }
    com::ComPtr<com::IUnknown> NewEnum() override
    {
        std::vector<com::Variant> items;
        const auto all = blocks();
        for (size_t i = 1; i < all.size(); ++i)
            items.emplace_back(com::ComPtr<com::IDispatch>(com::make<VBControlObject>(m_state, Target{m_c, int(i)}).get()));
        return com::ComPtr<com::IUnknown>(com::makeVariantEnumerator(std::move(items)).get());
    }

private:
    std::vector<const SourceFile::Block*> blocks()
    {
        m_state->check(m_c->project);
        return m_c->source->blocks();
    }
    std::shared_ptr<IdeState> m_state;
    Component* m_c;
};

// --------------------------------------------------------------- Designers

struct IDesigner : com::IDispatch {
    static const com::IID& iid()
    {
        static const com::IID id = com::GUID::fromString(u"{A0855885-B35F-45A4-A6F7-8CF0EE0CEDB8}"_s);
        return id;
    }
    virtual com::ComPtr<VBControls> GetVBControls() = 0;
};

class DesignerObject : public com::DispatchObject<DesignerObject, IDesigner> {
public:
    DesignerObject(std::shared_ptr<IdeState> s, Component* c) : m_state(std::move(s)), m_c(c) {}
    static const com::InterfaceTable<IDesigner>& dispatchTable()
    {
        static const auto t = table<IDesigner>(u"Designer"_s).propget(u"VBControls"_s, 1, &IDesigner::GetVBControls);
        return t;
    }
    com::ComPtr<VBControls> GetVBControls() override
    {
        m_state->check(m_c->project);
        return com::make<ControlsObject>(m_state, m_c);
    }

private:
    std::shared_ptr<IdeState> m_state;
    Component* m_c;
};

class PageDesignerObject : public com::DispatchObject<PageDesignerObject, DHTMLPageDesigner> {
public:
    PageDesignerObject(std::shared_ptr<IdeState> s, Component* c) : m_state(std::move(s)), m_c(c) {}
    static const com::InterfaceTable<DHTMLPageDesigner>& dispatchTable()
    {
        static const auto t = table<DHTMLPageDesigner>(u"DHTMLPageDesigner"_s)
                                  .propget(u"DesignerName"_s, 1, &DHTMLPageDesigner::DesignerName)
                                  .propget(u"SourceFileSetting"_s, 2, &DHTMLPageDesigner::SourceFileSetting)
                                  .propget(u"PagePath"_s, 3, &DHTMLPageDesigner::PagePath);
        return t;
    }
    QString DesignerName() override
    {
        m_state->check(m_c->project);
        return m_c->name();
    }
    QString SourceFileSetting() override
    {
        m_state->check(m_c->project);
        return m_c->source->value(*m_c->source->root(), u"SourceFile"_s).deref().vt() == com::VT_BSTR
            ? m_c->source->value(*m_c->source->root(), u"SourceFile"_s).bstrVal()
            : QString();
    }
    QString PagePath() override
    {
        QString setting = SourceFileSetting();
        if (setting.isEmpty()) return {};
        setting.replace(u'\\', u'/');
        const QString resolved = resolveReference(QFileInfo(m_c->path).absolutePath(), setting);
        const QString suffix = QFileInfo(resolved).suffix().toLower();
        if (resolved.isEmpty() || (suffix != u"htm"_s && suffix != u"html"_s)) return {};
        return resolved;
    }

private:
    std::shared_ptr<IdeState> m_state;
    Component* m_c;
};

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
    QStringList names;
    bool known = false;
    for (const PropInfo& p : PropertyTable::of(t.type(), &known)) {
        if (t.isRoot() && same(p.name, u"Index"_s)) continue;
        names << p.name;
    }
    if (!known) {
        for (const auto& p : t.block().properties)
            if (!names.contains(p.key, Qt::CaseInsensitive)) names << p.key;
    }
    return names;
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
    PropInfo scratch;
    const PropInfo* info = infoFor(t, name, &scratch);
    if (!info) throw com::vbError(5);
    switch (info->type) {
    case PropType::Font:
    case PropType::Object: return com::Variant(objectOf(state, t, info->name));
    case PropType::Picture: return com::Variant::nothing();
    case PropType::List: return com::Variant();
    default: break;
    }
    if (!f.hasProperty(b, info->name)) return decode(info->defaultValue.toLatin1(), info->type);
    const QByteArray token = f.token(b, info->name);
    if (info->type == PropType::String && isSideReference(token)) return com::Variant(readSideString(*t.component, token));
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
            if (same(s.bstrVal(), t.component->name())) throw com::vbError(380);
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
    PropInfo scratch;
    const PropInfo* info = infoFor(t, name, &scratch);
    if (!info) throw com::vbError(5);
    if (info->storage == Storage::Derived || info->storage == Storage::Group || info->type == PropType::Picture
        || info->type == PropType::List)
        throw com::vbError(383);
    const QByteArray newToken = encode(value, info->type);
    const com::Variant wanted = decode(newToken, info->type);
    if (equalValues(readProperty(state, t, info->name), wanted)) return;
    if (info->type == PropType::String) {
        const QString text = wanted.bstrVal();
        const QByteArray old = f.hasProperty(b, info->name) ? f.token(b, info->name) : QByteArray();
        // Text with a line break lives in the side file; other text stays
        // where it was (a side-file value stays there).
        if (text.contains(u'\r') || text.contains(u'\n') || isSideReference(old)) {
            writeSideString(*t.component, t, info->name, text);
            return;
        }
    }
    f.setToken(b, info->name, newToken);
}

com::ComPtr<Properties> makeProperties(const std::shared_ptr<IdeState>& state, const Target& target)
{
    return com::make<PropertiesObject>(state, target);
}

com::ComPtr<com::IDispatch> makeControlObject(const std::shared_ptr<IdeState>& state, const Target& target)
{
    return com::ComPtr<com::IDispatch>(new ControlObjectImpl(state, target));
}

com::ComPtr<com::IDispatch> makeDesigner(const std::shared_ptr<IdeState>& state, Component* component)
{
    if (component->designerId().startsWith(u"DHTMLPageDesigner."_s, Qt::CaseInsensitive))
        return com::ComPtr<com::IDispatch>(static_cast<DHTMLPageDesigner*>(com::make<PageDesignerObject>(state, component).get()));
    return com::ComPtr<com::IDispatch>(static_cast<IDesigner*>(com::make<DesignerObject>(state, component).get()));
}

void addDesignInterfaces(com::TypeLibBuilder& b)
{
    b.addDual(PropertyObject::dispatchTable());
    b.addDual(PropertiesObject::dispatchTable());
    b.addDual(VBControlObject::dispatchTable());
    b.addDual(ControlsObject::dispatchTable());
    b.addDual(DesignerObject::dispatchTable());
    b.addDual(PageDesignerObject::dispatchTable());
}

}  // namespace vbide
