#include "RegExp.h"
#include "Operators.h"

#include <com/DispatchObject.h>

namespace script {

using com::Variant;

namespace {

constexpr int kRegExpSyntax = 5017;

[[noreturn]] void syntaxError()
{
    throw com::Error(vbHResult(kRegExpSyntax), QStringLiteral("Syntax error in regular expression"),
                     ScriptError::runtimeSource());
}

bool boolOf(const Variant& v) { return ops::truth(v); }

QString textOf(const Variant& v)
{
    const Variant& d = v.deref();
    if (d.isNull()) raise(errInvalidNull);
    return ops::toStr(d);
}

// A read-only list with a default Item, Count and _NewEnum.
class ItemList : public AutoObject {
public:
    explicit ItemList(std::vector<Variant> items) : m_items(std::move(items))
    {
        member(QStringLiteral("Item"), 0, [this](auto& args, uint16_t, const Variant* put) -> Variant {
            if (put) raise(errIllegalAssignment);
            argCount(args, 1, 1);
            int32_t k = ops::toLong(args[0]);
            if (k < 0 || k >= static_cast<int32_t>(m_items.size())) raise(errIllegalCall);
            return m_items[static_cast<size_t>(k)];
        });
        member(QStringLiteral("Count"), 1, [this](auto& args, uint16_t, const Variant* put) -> Variant {
            if (put) raise(errIllegalAssignment);
            argCount(args, 0, 0);
            return Variant::i4(static_cast<int32_t>(m_items.size()));
        });
        member(QStringLiteral("_NewEnum"), com::DISPID_NEWENUM, [this](auto&, uint16_t, const Variant*) -> Variant {
            auto en = com::makeVariantEnumerator(m_items);
            return Variant(static_cast<com::IUnknown*>(en.get()));
        });
    }

private:
    std::vector<Variant> m_items;
};

class Match : public AutoObject {
public:
    explicit Match(const QRegularExpressionMatch& m)
        : m_value(m.captured(0)), m_index(static_cast<int32_t>(m.capturedStart(0))),
          m_length(static_cast<int32_t>(m.capturedLength(0)))
    {
        std::vector<Variant> subs;
        for (int k = 1; k <= m.lastCapturedIndex() || k <= m.regularExpression().captureCount(); ++k) {
            if (k > m.regularExpression().captureCount()) break;
            // A group that took no part in the match is Empty.
            subs.push_back(m.capturedStart(k) < 0 ? Variant() : Variant(m.captured(k)));
        }
        m_subMatches = com::make<ItemList>(std::move(subs));
        auto readOnly = [](Variant value) {
            return [value](auto& args, uint16_t, const Variant* put) -> Variant {
                if (put) raise(errIllegalAssignment);
                argCount(args, 0, 0);
                return value;
            };
        };
        member(QStringLiteral("Value"), 0, readOnly(Variant(m_value)));
        member(QStringLiteral("FirstIndex"), 10001, readOnly(Variant::i4(m_index)));
        member(QStringLiteral("Length"), 10002, readOnly(Variant::i4(m_length)));
        member(QStringLiteral("SubMatches"), 10003, readOnly(Variant(m_subMatches.get())));
    }

private:
    QString m_value;
    int32_t m_index, m_length;
    com::ComPtr<com::IDispatch> m_subMatches;
};

}  // namespace

RegExp::RegExp()
{
    auto flag = [this](bool RegExp::*field) {
        return [this, field](auto& args, uint16_t, const Variant* put) -> Variant {
            argCount(args, 0, 0);
            if (put) { this->*field = boolOf(*put); return Variant(); }
            return Variant(this->*field);
        };
    };
    member(QStringLiteral("Pattern"), 10001, [this](auto& args, uint16_t, const Variant* put) -> Variant {
        argCount(args, 0, 0);
        if (put) { m_pattern = textOf(*put); return Variant(); }
        return Variant(m_pattern.isNull() ? QStringLiteral("") : m_pattern);
    });
    member(QStringLiteral("IgnoreCase"), 10002, flag(&RegExp::m_ignoreCase));
    member(QStringLiteral("Global"), 10003, flag(&RegExp::m_global));
    member(QStringLiteral("Multiline"), 10004, flag(&RegExp::m_multiline));
    member(QStringLiteral("Execute"), 10005, [this](auto& args, uint16_t, const Variant*) -> Variant {
        argCount(args, 1, 1);
        std::vector<Variant> items;
        for (const QRegularExpressionMatch& m : matches(textOf(args[0])))
            items.emplace_back(com::make<Match>(m));
        return Variant(com::make<ItemList>(std::move(items)));
    });
    member(QStringLiteral("Test"), 10006, [this](auto& args, uint16_t, const Variant*) -> Variant {
        argCount(args, 1, 1);
        return Variant(compiled().match(textOf(args[0])).hasMatch());
    });
    member(QStringLiteral("Replace"), 10007, [this](auto& args, uint16_t, const Variant*) -> Variant {
        argCount(args, 2, 2);
        return Variant(replace(textOf(args[0]), textOf(args[1])));
    });
}

QString RegExp::translatePattern(const QString& p, bool multiline)
{
    static const QString kLineBreaks = QStringLiteral("\\n\\r\\x{2028}\\x{2029}");
    QString out;
    bool inClass = false;
    for (qsizetype i = 0; i < p.size(); ++i) {
        QChar c = p[i];
        if (c == QLatin1Char('\\') && i + 1 < p.size()) {
            QChar n = p[i + 1];
            if (n == QLatin1Char('u') && i + 5 < p.size()) {
                bool ok = false;
                uint code = p.mid(i + 2, 4).toUInt(&ok, 16);
                if (ok) {
                    out += QStringLiteral("\\x{%1}").arg(code, 0, 16);
                    i += 5;
                    continue;
                }
            }
            out += c;
            out += n;
            ++i;
            continue;
        }
        if (inClass) {
            if (c == QLatin1Char(']')) inClass = false;
            out += c;
            continue;
        }
        if (c == QLatin1Char('[')) {
            inClass = true;
            out += c;
            // A ']' first in the class is a literal, as in the class "[]a]".
            if (i + 1 < p.size() && p[i + 1] == QLatin1Char('^')) out += p[++i];
            continue;
        }
        if (c == QLatin1Char('.')) {
            out += QStringLiteral("[^") + kLineBreaks + QLatin1Char(']');
        } else if (c == QLatin1Char('$')) {
            out += multiline ? QStringLiteral("(?=[") + kLineBreaks + QStringLiteral("]|\\z)") : QStringLiteral("\\z");
        } else if (c == QLatin1Char('^')) {
            out += multiline ? QStringLiteral("(?:\\A|(?<=[") + kLineBreaks + QStringLiteral("]))") : QStringLiteral("\\A");
        } else {
            out += c;
        }
    }
    return out;
}

QRegularExpression RegExp::compiled() const
{
    QRegularExpression::PatternOptions options = QRegularExpression::NoPatternOption;
    if (m_ignoreCase) options |= QRegularExpression::CaseInsensitiveOption;
    QRegularExpression re(translatePattern(m_pattern, m_multiline), options);
    if (!re.isValid()) syntaxError();
    return re;
}

std::vector<QRegularExpressionMatch> RegExp::matches(const QString& text) const
{
    QRegularExpression re = compiled();
    std::vector<QRegularExpressionMatch> out;
    qsizetype from = 0;
    while (from <= text.size()) {
        QRegularExpressionMatch m = re.match(text, from);
        if (!m.hasMatch()) break;
        out.push_back(m);
        if (!m_global) break;
        // An empty match moves on by one character, so the search ends.
        from = m.capturedEnd(0) > m.capturedStart(0) ? m.capturedEnd(0) : m.capturedEnd(0) + 1;
    }
    return out;
}

QString RegExp::replace(const QString& text, const QString& with) const
{
    QString out;
    qsizetype done = 0;
    for (const QRegularExpressionMatch& m : matches(text)) {
        out += text.mid(done, m.capturedStart(0) - done);
        // $1..$99, $& (the match), $` (before it), $' (after it), $$ ($).
        for (qsizetype i = 0; i < with.size(); ++i) {
            QChar c = with[i];
            if (c != QLatin1Char('$') || i + 1 >= with.size()) {
                out += c;
                continue;
            }
            QChar n = with[i + 1];
            if (n == QLatin1Char('$')) { out += QLatin1Char('$'); ++i; }
            else if (n == QLatin1Char('&')) { out += m.captured(0); ++i; }
            else if (n == QLatin1Char('`')) { out += text.left(m.capturedStart(0)); ++i; }
            else if (n == QLatin1Char('\'')) { out += text.mid(m.capturedEnd(0)); ++i; }
            else if (n.isDigit() && n != QLatin1Char('0')) {
                int group = n.digitValue();
                qsizetype used = 1;
                if (i + 2 < with.size() && with[i + 2].isDigit()) {
                    int two = group * 10 + with[i + 2].digitValue();
                    if (two <= m.regularExpression().captureCount()) { group = two; used = 2; }
                }
                if (group <= m.regularExpression().captureCount()) {
                    out += m.captured(group);
                    i += used;
                } else {
                    out += c;
                }
            } else {
                out += c;
            }
        }
        done = m.capturedEnd(0);
    }
    out += text.mid(done);
    return out;
}

}  // namespace script
