#include "SqlText.h"

#include "JetError.h"

namespace jet {

namespace {

enum class Kind { Word, Name, String, Number, Symbol };

struct Token {
    Kind kind;
    QString text;  // a word as written, a name without brackets, a string without quotes
    bool is(const char* word) const
    {
        return kind == Kind::Word && text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
    }
    bool symbol(const char* s) const { return kind == Kind::Symbol && text == QLatin1String(s); }
    bool isName() const { return kind == Kind::Word || kind == Kind::Name; }
};

// Splits a text into tokens; false when a quote or bracket does not close.
bool tokenize(const QString& s, QList<Token>* out)
{
    qsizetype i = 0;
    const qsizetype n = s.size();
    while (i < n) {
        const QChar c = s[i];
        if (c.isSpace()) {
            ++i;
        } else if (c == u'[') {
            const qsizetype end = s.indexOf(u']', i + 1);
            if (end < 0) return false;
            out->append({Kind::Name, s.mid(i + 1, end - i - 1)});
            i = end + 1;
        } else if (c == u'\'' || c == u'"') {
            QString text;
            qsizetype j = i + 1;
            for (;;) {
                if (j >= n) return false;
                if (s[j] == c) {
                    if (j + 1 < n && s[j + 1] == c) {
                        text += c;
                        j += 2;
                        continue;
                    }
                    break;
                }
                text += s[j++];
            }
            out->append({Kind::String, text});
            i = j + 1;
        } else if (c == u'#') {
            const qsizetype end = s.indexOf(u'#', i + 1);
            if (end < 0) return false;
            out->append({Kind::Symbol, s.mid(i, end - i + 1)});
            i = end + 1;
        } else if (c.isDigit()) {
            qsizetype j = i;
            while (j < n && (s[j].isDigit() || s[j] == u'.')) ++j;
            out->append({Kind::Number, s.mid(i, j - i)});
            i = j;
        } else if (c.isLetter() || c == u'_') {
            qsizetype j = i;
            while (j < n && (s[j].isLetterOrNumber() || s[j] == u'_')) ++j;
            out->append({Kind::Word, s.mid(i, j - i)});
            i = j;
        } else {
            const QString two = s.mid(i, 2);
            if (two == u"<>" || two == u"<=" || two == u">=") {
                out->append({Kind::Symbol, two});
                i += 2;
            } else {
                out->append({Kind::Symbol, QString(c)});
                ++i;
            }
        }
    }
    return true;
}

// A reader over the tokens of one SELECT; every misstep is 3251.
class Reader {
public:
    explicit Reader(QList<Token> tokens) : m_t(std::move(tokens)) {}
    bool atEnd() const { return m_i >= m_t.size(); }
    const Token& peek() const
    {
        if (atEnd()) fail();
        return m_t[m_i];
    }
    Token next()
    {
        const Token t = peek();
        ++m_i;
        return t;
    }
    bool accept(const char* word)
    {
        if (!atEnd() && m_t[m_i].is(word)) return ++m_i, true;
        return false;
    }
    bool acceptSymbol(const char* s)
    {
        if (!atEnd() && m_t[m_i].symbol(s)) return ++m_i, true;
        return false;
    }
    void expect(const char* word)
    {
        if (!accept(word)) fail();
    }
    QString name()
    {
        const Token t = next();
        if (!t.isName() || isReserved(t)) fail();
        return t.text;
    }
    // A column, possibly qualified; the qualifier is kept for a later check.
    QString column(QStringList* qualifiers)
    {
        QString first = name();
        if (acceptSymbol(".")) {
            *qualifiers << first;
            return name();
        }
        return first;
    }
    [[noreturn]] static void fail() { throw JetError(3251); }

private:
    static bool isReserved(const Token& t)
    {
        if (t.kind != Kind::Word) return false;
        for (const char* w : {"SELECT", "FROM", "WHERE", "AND", "OR", "ORDER", "BY", "NOT", "NULL", "IS", "AS"})
            if (t.is(w)) return true;
        return false;
    }
    QList<Token> m_t;
    qsizetype m_i = 0;
};

QVariant literal(Reader& r)
{
    bool negative = r.acceptSymbol("-");
    const Token t = r.next();
    if (t.kind == Kind::Number) {
        bool ok = false;
        if (!t.text.contains(u'.')) {
            const qlonglong v = t.text.toLongLong(&ok);
            if (ok) return negative ? -v : v;
        }
        const double d = t.text.toDouble(&ok);
        if (!ok) Reader::fail();
        return negative ? -d : d;
    }
    if (negative) Reader::fail();
    if (t.kind == Kind::String) return t.text;
    if (t.is("TRUE")) return -1;
    if (t.is("FALSE")) return 0;
    Reader::fail();
}

}  // namespace

SelectStatement SqlText::parseSelect(const QString& text)
{
    QList<Token> tokens;
    if (!tokenize(text, &tokens)) throw JetError(3251);
    if (!tokens.isEmpty() && tokens.last().symbol(";")) tokens.removeLast();
    Reader r(tokens);
    SelectStatement s;
    QStringList qualifiers;
    r.expect("SELECT");
    if (!r.acceptSymbol("*")) {
        do s.columns << r.column(&qualifiers);
        while (r.acceptSymbol(","));
    }
    r.expect("FROM");
    s.table = r.name();
    if (r.accept("WHERE")) {
        do {
            Comparison c;
            c.column = r.column(&qualifiers);
            const Token op = r.next();
            static const QStringList ops = {QStringLiteral("="), QStringLiteral("<>"), QStringLiteral("<"),
                                            QStringLiteral(">"), QStringLiteral("<="), QStringLiteral(">=")};
            if (op.kind != Kind::Symbol || !ops.contains(op.text)) Reader::fail();
            c.op = op.text;
            c.value = literal(r);
            s.where << c;
        } while (r.accept("AND"));
    }
    if (r.accept("ORDER")) {
        r.expect("BY");
        do {
            OrderKey k;
            k.column = r.column(&qualifiers);
            if (r.accept("DESC")) k.descending = true;
            else r.accept("ASC");
            s.orderBy << k;
        } while (r.acceptSymbol(","));
    }
    if (!r.atEnd()) Reader::fail();
    for (const QString& q : qualifiers)
        if (q.compare(s.table, Qt::CaseInsensitive) != 0) Reader::fail();
    return s;
}

namespace {

// The tokens at bracket depth 0 (their positions), after an optional
// PARAMETERS clause and leading opening brackets.
struct TopLevel {
    QList<Token> tokens;
    QList<int> depth;
};

TopLevel topLevel(const QString& text, int errorNumber)
{
    QList<Token> tokens;
    if (!tokenize(text, &tokens)) throw JetError(errorNumber);
    qsizetype start = 0;
    if (!tokens.isEmpty() && tokens[0].is("PARAMETERS")) {
        while (start < tokens.size() && !tokens[start].symbol(";")) ++start;
        ++start;
    }
    TopLevel t;
    int depth = 0;
    for (qsizetype i = start; i < tokens.size(); ++i) {
        if (tokens[i].symbol(")")) --depth;
        if (depth < 0) throw JetError(errorNumber);
        t.tokens << tokens[i];
        t.depth << depth;
        if (tokens[i].symbol("(")) ++depth;
    }
    if (depth != 0) throw JetError(errorNumber);
    return t;
}

}  // namespace

int SqlText::queryType(const QString& text, const QString& connect)
{
    if (connect.trimmed().startsWith(QLatin1String("ODBC;"), Qt::CaseInsensitive)) return 112;
    const TopLevel t = topLevel(text, 3129);
    qsizetype first = 0;
    while (first < t.tokens.size() && t.tokens[first].symbol("(")) ++first;
    if (first >= t.tokens.size()) throw JetError(3129);
    const Token& head = t.tokens[first];
    if (head.is("TRANSFORM")) return 16;
    if (head.is("DELETE")) return 32;
    if (head.is("UPDATE")) return 48;
    if (head.is("INSERT")) return 64;
    if (head.is("CREATE") || head.is("ALTER") || head.is("DROP")) return 96;
    if (!head.is("SELECT")) throw JetError(3129);
    bool into = false, from = false;
    for (qsizetype i = first; i < t.tokens.size(); ++i) {
        if (t.tokens[i].is("UNION")) return 128;
        if (t.depth[i] != 0) continue;
        if (t.tokens[i].is("FROM")) from = true;
        if (t.tokens[i].is("INTO") && !from) into = true;
    }
    return into ? 80 : 0;
}

QList<OutputColumn> SqlText::selectList(const QString& text, QStringList* fromTables)
{
    QList<OutputColumn> out;
    TopLevel t;
    try {
        t = topLevel(text, 3129);
    } catch (const JetError&) {
        return out;
    }
    qsizetype i = 0;
    while (i < t.tokens.size() && !(t.tokens[i].is("SELECT") && t.depth[i] == 0)) ++i;
    if (i >= t.tokens.size()) return out;
    ++i;
    while (i < t.tokens.size() && (t.tokens[i].is("DISTINCT") || t.tokens[i].is("DISTINCTROW") || t.tokens[i].is("ALL")))
        ++i;
    if (i < t.tokens.size() && t.tokens[i].is("TOP")) i += 2;
    // The items up to FROM or INTO, split at the commas of depth 0.
    QList<QList<Token>> items(1);
    for (; i < t.tokens.size(); ++i) {
        const Token& tok = t.tokens[i];
        if (t.depth[i] == 0 && (tok.is("FROM") || tok.is("INTO"))) break;
        if (t.depth[i] == 0 && tok.symbol(",")) items.append(QList<Token>());
        else items.last() << tok;
    }
    // The tables after FROM: the names after FROM, a comma or JOIN.
    for (qsizetype j = i; j < t.tokens.size(); ++j) {
        if (t.depth[j] != 0 || !t.tokens[j].is("FROM")) continue;
        for (qsizetype k = j; k + 1 < t.tokens.size(); ++k) {
            const Token& tok = t.tokens[k];
            if (t.depth[k] == 0 && (tok.is("WHERE") || tok.is("GROUP") || tok.is("ORDER") || tok.is("HAVING")
                                    || tok.is("UNION") || tok.is("PIVOT") || tok.symbol(";")))
                break;
            if ((tok.is("FROM") || tok.symbol(",") || tok.is("JOIN")) && t.tokens[k + 1].isName())
                *fromTables << t.tokens[k + 1].text;
        }
        break;
    }
    int expressions = 0;
    for (QList<Token> item : items) {
        if (item.isEmpty()) continue;
        OutputColumn c;
        if (item.size() >= 3 && item[item.size() - 2].is("AS") && item.last().isName()) {
            c.name = item.last().text;
            item.resize(item.size() - 2);
        }
        if (item.size() == 1 && item[0].symbol("*")) {
            c.sourceField = QStringLiteral("*");
        } else if (item.size() == 3 && item[0].isName() && item[1].symbol(".") && item[2].symbol("*")) {
            c.sourceTable = item[0].text;
            c.sourceField = QStringLiteral("*");
        } else if (item.size() == 1 && item[0].isName()) {
            c.sourceField = item[0].text;
        } else if (item.size() == 3 && item[0].isName() && item[1].symbol(".") && item[2].isName()) {
            c.sourceTable = item[0].text;
            c.sourceField = item[2].text;
        }
        if (c.name.isEmpty()) c.name = c.sourceField.isEmpty() ? QStringLiteral("Expr%1").arg(1000 + expressions++) : c.sourceField;
        out << c;
    }
    return out;
}

}  // namespace jet
