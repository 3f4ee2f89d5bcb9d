// The T-SQL tokenizer: token classes, values and offsets of the texts the
// driver meets, unfinished texts, and the renaming of one identifier.
#include "BuildCases.h"

#include <TSQLStatement.h>

#include <com/Error.h>
#include <com/VbErrors.h>
#include <zkhandler.h>

#include <QStringList>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using kxsq70::TSQLStatement;

namespace {

QStringList classesOf(const TSQLStatement& s)
{
    QStringList out;
    for (int32_t i = 0; i < s.TokenCount(); ++i) out << s.TokenClassName(i);
    return out;
}

QStringList textsOf(const TSQLStatement& s)
{
    QStringList out;
    for (int32_t i = 0; i < s.TokenCount(); ++i) out << s.TokenText(i);
    return out;
}

struct Case {
    const char16_t* text;
    bool quoted;
    bool complete;
    const char* classes;  // class names joined by blanks
    const char16_t* texts;  // token texts joined by "|"; null: not checked
};

// Each text with the classes of its tokens in order.
const Case kCases[] = {
    {u"", false, true, "", nullptr},
    {u"x = -1", false, true, "ident relop unaryop number", u"x|=|-|1"},
    {u"a-1", false, true, "ident addop number", nullptr},
    {u"2 - 1", false, true, "number addop number", nullptr},
    {u"1-2", false, true, "number addop number", nullptr},
    {u"(a) - 1", false, true, "lparen ident rparen unaryop number", nullptr},
    {u"a + -b", false, true, "ident addop unaryop ident", nullptr},
    {u"~a", false, true, "unaryop ident", nullptr},
    {u"1.5E-3", false, true, "number", nullptr},
    {u"1e+5", false, true, "number", nullptr},
    {u"0x1F 0XaB", false, true, "number number", u"0x1F|0XaB"},
    {u"1.2.3", false, true, "number period number", u"1.2|.|3"},
    {u".5", false, true, "period number", nullptr},
    {u"1else", false, true, "number keyword", u"1|else"},
    {u"select", false, true, "keyword", nullptr},
    {u"[select]", false, true, "ident", nullptr},
    {u"\"select\"", true, true, "ident", nullptr},
    {u"\"select\"", false, true, "literal", nullptr},
    {u"'it''s'", false, true, "literal", nullptr},
    {u"N'it''s'", false, true, "literal", u"N'it''s'"},
    {u"n'x'", false, true, "ident literal", u"n|'x'"},
    {u"[a]]b]", false, true, "ident", nullptr},
    {u"x [a", false, false, "ident", nullptr},
    {u"x 'abc", false, false, "ident", nullptr},
    {u"N'abc", false, false, "", nullptr},
    {u"\"abc", true, false, "", nullptr},
    {u"-- note\r\nx", false, true, "comment ident", u"-- note|x"},
    // A line comment ends at LF as well, as the server ends it.
    {u"-- note\nx\r\ny", false, true, "comment ident ident", u"-- note|x|y"},
    {u"/* a */ x", false, true, "comment ident", nullptr},
    {u"/* a", false, true, "comment", nullptr},
    {u"/* a */ */", false, true, "comment multop multop", nullptr},
    {u"a/b", false, true, "ident multop ident", nullptr},
    {u"a!=b a!<b a!>b", false, true, "ident relop ident ident relop ident ident relop ident", nullptr},
    {u"a!b", false, true, "ident other ident", nullptr},
    {u"a<>b<=c>=d<e>f=g", false, true, "ident relop ident relop ident relop ident relop ident relop ident relop ident",
     u"a|<>|b|<=|c|>=|d|<|e|>|f|=|g"},
    {u"a&b|c^d%e*f", false, true, "ident bitop ident bitop ident bitop ident multop ident multop ident", nullptr},
    {u"x:y;z,(w)", false, true, "ident colon ident semicolon ident comma lparen ident rparen", nullptr},
    {u"@@ROWCOUNT #tmp $x", false, true, "ident ident other ident", u"@@ROWCOUNT|#tmp|$|x"},
    {u"_a @b a1$#_@", false, true, "ident ident ident", nullptr},
    {u"\u00dcberweisung \u00e9t\u00e9", false, true, "ident ident", nullptr},
    {u"a ? b", false, true, "ident other ident", nullptr},
};

}  // namespace

TEST(TSQLStatement, TokenClassesOfEachText)
{
    for (const Case& c : kCases) {
        const QString text = QString::fromUtf16(c.text);
        TSQLStatement s;
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(s.Initialize(text, c.quoted), c.complete);
        const QString expected = QString::fromLatin1(c.classes);
        EXPECT_EQ(classesOf(s).join(u' '), expected);
        if (c.texts) {
            EXPECT_EQ(textsOf(s).join(u'|'), QString::fromUtf16(c.texts));
        }
    }
}

// A NUL in the text ends it: between tokens the read succeeds, inside a
// string it is unfinished.
TEST(TSQLStatement, ANulEndsTheText)
{
    TSQLStatement s;
    EXPECT_TRUE(s.Initialize(QString::fromUtf16(u"a b\0c d", 7), false));
    EXPECT_EQ(textsOf(s), (QStringList{u"a"_s, u"b"_s}));
    EXPECT_FALSE(s.Initialize(QString::fromUtf16(u"x 'a\0b'", 7), false));
    EXPECT_EQ(textsOf(s), QStringList{u"x"_s});
    EXPECT_TRUE(s.Initialize(QString::fromUtf16(u"x -- a\0b\r\ny", 11), false));
    EXPECT_EQ(classesOf(s), (QStringList{u"ident"_s, u"comment"_s}));
}

TEST(TSQLStatement, ValuesAndOffsets)
{
    TSQLStatement s;
    ASSERT_TRUE(s.Initialize(u"select [a]]b], N'it''s' -- tail\r\n/*blk*/ \"q\"\"x\" Encryption"_s, false));
    const struct {
        int32_t cls;
        QString text, value;
        int32_t offset;
    } expected[] = {
        {1, u"select"_s, u"SELECT"_s, 1},     {2, u"[a]]b]"_s, u"a]b"_s, 8},
        {10, u","_s, u","_s, 14},              {3, u"N'it''s'"_s, u"it's"_s, 16},
        {0, u"-- tail"_s, u" tail"_s, 25},     {0, u"/*blk*/"_s, u"blk"_s, 34},
        {3, u"\"q\"\"x\""_s, u"q\"x"_s, 42},   {2, u"Encryption"_s, u"Encryption"_s, 49},
    };
    ASSERT_EQ(s.TokenCount(), int32_t(std::size(expected)));
    for (int32_t i = 0; i < s.TokenCount(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(s.TokenClass(i), expected[i].cls);
        EXPECT_EQ(s.TokenText(i), expected[i].text);
        EXPECT_EQ(s.TokenValue(i), expected[i].value);
        EXPECT_EQ(s.TokenOffset(i), expected[i].offset);
        EXPECT_EQ(s.Text().mid(s.TokenOffset(i) - 1, s.TokenText(i).size()), s.TokenText(i));
    }
    for (int32_t outside : {-1, s.TokenCount(), 1000}) {
        EXPECT_EQ(s.TokenClass(outside), 17);
        EXPECT_EQ(s.TokenClassName(outside), QString());
        EXPECT_EQ(s.TokenText(outside), QString());
        EXPECT_EQ(s.TokenValue(outside), QString());
        EXPECT_EQ(s.TokenOffset(outside), 0);
    }
    EXPECT_FALSE(s.QuotedIdentifiers());
}

// Every reserved word of the server reads as a keyword, in any case; words
// that texts often hold but the server does not reserve stay identifiers.
TEST(TSQLStatement, TheServersReservedWordsAreKeywords)
{
    const QString words = u"ADD ALL ALTER AND ANY AS ASC AUTHORIZATION AVG BACKUP BEGIN BETWEEN BREAK BROWSE BULK BY "
                          "CASCADE CASE CHECK CHECKPOINT CLOSE CLUSTERED COALESCE COLUMN COMMIT COMMITTED COMPUTE "
                          "CONFIRM CONSTRAINT CONTAINS CONTAINSTABLE CONTINUE CONTROLROW CONVERT COUNT CREATE CROSS "
                          "CURRENT CURRENT_DATE CURRENT_TIME CURRENT_TIMESTAMP CURRENT_USER CURSOR DATABASE DBCC "
                          "DEALLOCATE DECLARE DEFAULT DELETE DENY DESC DISK DISTINCT DISTRIBUTED DOUBLE DROP DUMMY "
                          "DUMP ELSE END ERRLVL ERROREXIT ESCAPE EXCEPT EXEC EXECUTE EXISTS EXIT FETCH FILE "
                          "FILLFACTOR FLOPPY FOR FOREIGN FREETEXT FREETEXTTABLE FROM FULL GOTO GRANT GROUP HAVING "
                          "HOLDLOCK IDENTITY IDENTITY_INSERT IDENTITYCOL IF IN INDEX INNER INSERT INTERSECT INTO IS "
                          "ISOLATION JOIN KEY KILL LEFT LEVEL LIKE LINENO LOAD MAX MIN MIRROREXIT NATIONAL NOCHECK "
                          "NONCLUSTERED NOT NULL NULLIF OF OFF OFFSETS ON ONCE ONLY OPEN OPENDATASOURCE OPENQUERY "
                          "OPENROWSET OPTION OR ORDER OUTER OVER PERCENT PERM PERMANENT PIPE PLAN PRECISION PREPARE "
                          "PRIMARY PRINT PRIVILEGES PROC PROCEDURE PROCESSEXIT PUBLIC RAISERROR READ READTEXT "
                          "RECONFIGURE REFERENCES REPEATABLE REPLICATION RESTORE RESTRICT RETURN REVOKE RIGHT "
                          "ROLLBACK ROWCOUNT ROWGUIDCOL RULE SAVE SCHEMA SELECT SERIALIZABLE SESSION_USER SET SETUSER "
                          "SHUTDOWN SOME STATISTICS SUM SYSTEM_USER TABLE TAPE TEMP TEMPORARY TEXTSIZE THEN TO TOP "
                          "TRAN TRANSACTION TRIGGER TRUNCATE TSEQUAL UNCOMMITTED UNION UNIQUE UPDATE UPDATETEXT USE "
                          "USER VALUES VARYING VIEW WAITFOR WHEN WHERE WHILE WITH WORK WRITETEXT"_s;
    ASSERT_EQ(words.split(u' ').size(), 199);
    // SQL Server 6.5 reserves 169: not these 32 of 7, but two of its own.
    const QStringList only7 =
        u"AUTHORIZATION BACKUP CASCADE COLUMN CONTAINS CONTAINSTABLE CROSS DENY DISTRIBUTED ESCAPE FILE FREETEXT "
        "FREETEXTTABLE FULL INNER JOIN LEFT NATIONAL OPENDATASOURCE OPENQUERY OPENROWSET OUTER PERCENT PRIVILEGES "
        "READTEXT RESTORE RESTRICT RIGHT ROWGUIDCOL SCHEMA TOP WORK"_s.split(u' ');
    const QStringList only65{u"INSENSITIVE"_s, u"SCROLL"_s};
    ASSERT_EQ(only7.size(), 32);
    QStringList keywords = words.split(u' ');
    if (kxsq70::k65) {
        for (const QString& w : only7) keywords.removeAll(w);
        keywords << only65;
    }
    ASSERT_EQ(keywords.size(), kxsq70::k65 ? 169 : 199);
    TSQLStatement s;
    ASSERT_TRUE(s.Initialize(keywords.join(u' ').toLower(), false));
    ASSERT_EQ(s.TokenCount(), keywords.size());
    for (int32_t i = 0; i < s.TokenCount(); ++i) {
        EXPECT_EQ(s.TokenClass(i), 1) << s.TokenText(i).toStdString();
        EXPECT_EQ(s.TokenValue(i), s.TokenText(i).toUpper());
    }
    // The other build's own words are identifiers here.
    ASSERT_TRUE(s.Initialize((kxsq70::k65 ? only7 : only65).join(u' ').toLower(), false));
    for (int32_t i = 0; i < s.TokenCount(); ++i) EXPECT_EQ(s.TokenClass(i), 2) << s.TokenText(i).toStdString();
    ASSERT_TRUE(s.Initialize(u"ENCRYPTION recompile GO ADDS SELECTED"_s, false));
    for (int32_t i = 0; i < s.TokenCount(); ++i) {
        EXPECT_EQ(s.TokenClass(i), 2) << s.TokenText(i).toStdString();
        EXPECT_EQ(s.TokenValue(i), s.TokenText(i)) << "the value keeps the case it was written in";
    }
}

TEST(TSQLStatement, ReplaceIdentifierQuotesTheNameAndMovesLaterOffsets)
{
    TSQLStatement s;
    ASSERT_TRUE(s.Initialize(u"dbo.Orders.Qty"_s, false));
    ASSERT_EQ(s.TokenValue(2), u"Orders"_s);
    const int32_t period = s.TokenOffset(3), qty = s.TokenOffset(4);
    s.ReplaceIdentifier(2, u"Order Details"_s);
    // The build's delimiters: brackets, or double quotes in the 6.5 build.
    const QString details = kxsq70test::delimited(u"Order Details"_s);
    EXPECT_EQ(s.Text(), u"dbo."_s + details + u".Qty"_s);
    EXPECT_EQ(s.TokenText(2), details);
    EXPECT_EQ(s.TokenValue(2), u"Order Details"_s);
    EXPECT_EQ(s.TokenOffset(3), period + 9);
    EXPECT_EQ(s.TokenOffset(4), qty + 9);
    EXPECT_EQ(s.TokenOffset(0), 1);
    // A reserved word given as the new name stays an identifier.
    s.ReplaceIdentifier(4, u"Select"_s);
    EXPECT_EQ(s.Text(), u"dbo."_s + details + u".Select"_s);
    EXPECT_EQ(s.TokenClass(4), 2);
    // A shorter name moves later tokens back.
    ASSERT_TRUE(s.Initialize(u"[Order Details].Qty = 1"_s, false));
    s.ReplaceIdentifier(0, u"OD"_s);
    EXPECT_EQ(s.Text(), u"OD.Qty = 1"_s);
    EXPECT_EQ(s.TokenOffset(2), 4);
    EXPECT_EQ(s.Text().mid(s.TokenOffset(4) - 1), u"1"_s);
}

TEST(TSQLStatement, ReplaceIdentifierRefusesAnythingButAnIdentifier)
{
    const struct {
        int32_t index;
        int32_t number;
    } cases[] = {{0, -32767}, {1, -32767}, {3, -32767}, {99, -32767}, {-1, com::vbErrorHResult(9)}};
    for (const auto& c : cases) {
        TSQLStatement s;
        ASSERT_TRUE(s.Initialize(u"select 'x' x"_s, false));
        try {
            s.ReplaceIdentifier(c.index, u"y"_s);
            ADD_FAILURE() << "no error for index " << c.index;
        } catch (const com::Error& e) {
            EXPECT_EQ(e.number(), c.number) << c.index;
            if (c.number == -32767) {
                EXPECT_EQ(zkhandler::StripProgramContext(e.description()), u"Token is not an identifier."_s);
            }
            EXPECT_TRUE(e.description().contains(u"TSQLStatement.ReplaceIdentifier"_s))
                << e.description().toStdString();
        }
        EXPECT_EQ(s.Text(), u"select 'x' x"_s) << "the statement is unchanged";
        EXPECT_EQ(s.TokenText(2), u"x"_s);
    }
}

// Initialize on a used object starts afresh, also with the other flag.
TEST(TSQLStatement, InitializeAgainStartsAfresh)
{
    TSQLStatement s;
    ASSERT_TRUE(s.Initialize(u"a b c d"_s, false));
    ASSERT_TRUE(s.Initialize(u"\"x\" - 1"_s, true));
    EXPECT_TRUE(s.QuotedIdentifiers());
    EXPECT_EQ(classesOf(s), (QStringList{u"ident"_s, u"addop"_s, u"number"_s}));
    // Many tokens: the storage grows and keeps what it held.
    QString longText;
    for (int i = 0; i < 5000; ++i) longText += u"a"_s + QString::number(i) + u',';
    ASSERT_TRUE(s.Initialize(longText, false));
    ASSERT_EQ(s.TokenCount(), 10000);
    EXPECT_EQ(s.TokenText(9998), u"a4999"_s);
    EXPECT_EQ(s.TokenOffset(9998), int32_t(longText.size()) - 5);
}
