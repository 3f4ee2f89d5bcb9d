#pragma once
// A live font (IFontDisp ids) over the Font group of a designer or control.
// Used on the IDE instance's thread; members raise 462 once the instance
// has ended.

#include "ObjectSupport.h"
#include "PropertyValues.h"
#include "DynamicDispatch.h"

namespace vbide {

// What a font reads where its Font group lacks a key (and what a new group holds).
inline constexpr const char* kFontDefaults[][2] = {{"Name", "\"MS Sans Serif\""}, {"Size", "8.25"}, {"Charset", "0"},
                                                   {"Weight", "400"}, {"Underline", "0   'False"},
                                                   {"Italic", "0   'False"}, {"Strikethrough", "0   'False"}};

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

}  // namespace vbide
