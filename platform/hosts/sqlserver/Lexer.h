#pragma once
// Splits a batch into tokens by the server's rules for a version and the
// session's QUOTED_IDENTIFIER setting: regular identifiers, [delimited] ones
// (7.00 only), "delimited" ones (QUOTED_IDENTIFIER ON; otherwise strings),
// 'strings' and N'strings', numbers, 0x hex, @variables, @@functions,
// keywords by the version's reserved words,
// operators. Comments and blanks are skipped. Errors: 105 (unclosed quote),
// 113 (unclosed comment), 103 (identifier too long). Not thread-bound.
#include "Catalog.h"

#include <QList>
#include <QString>

namespace sqlsrv {

enum class Tok { Ident, Keyword, String, Number, Hex, Variable, SysVariable, Symbol, End };

struct Token {
    Tok kind = Tok::End;
    QString value;          // identifier name, keyword in capitals, string content, symbol
    bool delimited = false; // identifier written in [ ] or " "
    bool national = false;  // N'…'
    int line = 1;
    qsizetype begin = 0;    // offsets into the batch text
    qsizetype end = 0;

    bool is(Tok k, const char* v) const { return kind == k && value.compare(QLatin1String(v), Qt::CaseInsensitive) == 0; }
    bool isKeyword(const char* v) const { return is(Tok::Keyword, v); }
    bool isSymbol(const char* v) const { return is(Tok::Symbol, v); }
    // An identifier, or a keyword, as the name it spells (for error texts).
    QString spelling(const QString& batch) const { return batch.mid(begin, end - begin); }
};

class Lexer {
public:
    static QList<Token> tokenize(const QString& batch, Version version, bool quotedIdentifier);
    static bool isReserved(const QString& word, Version version = Version::V70);
};

}  // namespace sqlsrv
