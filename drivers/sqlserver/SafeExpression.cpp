#include "SafeExpression.h"

#include "TSQLStatement.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace kxsq70::SafeExpression {

namespace {

QString tokenRefusal(const QString& text, bool quotedIdentifiers, bool condition)
{
    TSQLStatement statement;
    if (!statement.Initialize(text, quotedIdentifiers))
        return u"a string, quoted name or bracketed name is not closed"_s;
    int depth = 0;
    const int32_t count = statement.TokenCount();
    for (int32_t i = 0; i < count; ++i) {
        switch (statement.TokenClass(i)) {
        case tokSemicolon:
            return u"it holds a semicolon"_s;
        case tokComment: {
            const QString comment = statement.TokenText(i);
            if (comment.startsWith(u"--"_s)) return u"it holds a line comment"_s;
            if (comment.size() < 4 || !comment.endsWith(u"*/"_s)) return u"a comment is not closed"_s;
            if (comment.mid(2, comment.size() - 4).contains(u"/*"_s)) return u"a comment opens inside a comment"_s;
            break;
        }
        case tokLParen:
            ++depth;
            break;
        case tokRParen:
            if (--depth < 0) return u"its parentheses do not balance"_s;
            if (condition && depth == 0 && i != count - 1) return u"text follows the condition"_s;
            break;
        default:
            break;
        }
        if (condition && i == 0 && statement.TokenClass(0) != tokLParen)
            return u"it does not start with an opening parenthesis"_s;
    }
    if (depth != 0) return u"its parentheses do not balance"_s;
    if (condition && count == 0) return u"it is empty"_s;
    return {};
}

}  // namespace

QString refusal(const QString& text, bool condition)
{
    static const QRegularExpression lineBreak(u"\\r\\n|\\r|\\n"_s);
    for (const QString& line : text.split(lineBreak))
        if (line.trimmed().compare(u"GO"_s, Qt::CaseInsensitive) == 0) return u"it holds a GO line"_s;
    for (const bool quoted : {false, true}) {
        const QString why = tokenRefusal(text, quoted, condition);
        if (!why.isEmpty()) return why;
    }
    return {};
}

}  // namespace kxsq70::SafeExpression
