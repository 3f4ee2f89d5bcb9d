#pragma once
// TSQLStatement: one T-SQL text read as a list of tokens (a lexer, not a
// parser): comments, keywords (the server's 199 reserved words), identifiers
// bare, bracketed or (with quoted identifiers on) double-quoted, literals,
// numbers and operators, each with its text as written, its value and its
// 1-based offset. The driver reads the heads of stored objects' sources with
// it and renames identifiers inside filter and check texts without touching
// literals or comments (ReplaceIdentifier).
//
// Failures: Initialize reports a text that ends inside a string, a Unicode
// string, a double-quoted token or a bracketed identifier by returning
// false; the tokens before the unfinished one stay readable. Readers of an
// index outside the tokens answer class 17, "", "" and offset 0.
// ReplaceIdentifier of a token that is no identifier (or an index at or past
// the count) raises -32767 "Token is not an identifier."; a negative index
// raises 9. The statement is unchanged whenever it raises.
// Concurrency: one object serves one caller on the driver's thread.

#include <QString>

#include <cstdint>
#include <vector>

namespace kxsq70 {

enum TokenClassConstants : int32_t {
    tokComment = 0,
    tokKeyword = 1,
    tokIdent = 2,
    tokLiteral = 3,
    tokNumber = 4,
    tokUnaryOp = 5,
    tokAddOp = 6,
    tokMultOp = 7,
    tokRelOp = 8,
    tokBitOp = 9,
    tokComma = 10,
    tokLParen = 11,
    tokPeriod = 12,
    tokRParen = 13,
    tokColon = 14,
    tokSemicolon = 15,
    tokOther = 16,
    tokNone = 17,  // answered for an index that names no token
};

class TSQLStatement {
public:
    // Reads Text afresh (the tokens of an earlier text are dropped).
    bool Initialize(const QString& text, bool quotedIdentifiers);

    QString Text() const { return m_text; }
    bool QuotedIdentifiers() const { return m_quotedIdentifiers; }
    int32_t TokenCount() const { return int32_t(m_tokens.size()); }
    int32_t TokenClass(int32_t index) const;
    QString TokenClassName(int32_t index) const;
    QString TokenText(int32_t index) const;
    QString TokenValue(int32_t index) const;
    int32_t TokenOffset(int32_t index) const;

    // Puts QuoteName(newName) in place of the identifier token at Index; the
    // token's value becomes newName (its class stays identifier, even for a
    // reserved word) and every later token's offset moves by the change in
    // length.
    void ReplaceIdentifier(int32_t index, const QString& newName);

    // Drops the comment tokens (line and block comments), so that a reader
    // of a text's head sees its code as the server does; the other tokens
    // keep their texts and offsets, the text stays as it is.
    void DropComments();

private:
    struct Token {
        int32_t tokenClass = tokOther;
        QString text;
        QString value;
        int32_t offset = 0;  // from 1
    };
    bool tokenize();
    void add(int32_t tokenClass, qsizetype start, qsizetype end, QString value);
    const Token* at(int32_t index) const;

    QString m_text;
    bool m_quotedIdentifiers = false;
    std::vector<Token> m_tokens;
    int32_t m_lastClass = 0;
};

}  // namespace kxsq70
