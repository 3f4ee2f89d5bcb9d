// VB's Like: the wildcard rules, case-blind matching and the invalid-pattern
// error raised when matching, never when preparing.

#include <com/Like.h>
#include <com/VbErrors.h>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using com::text::Like;
using com::text::LikePattern;

namespace {
struct Case {
    QString text;
    QString pattern;
    bool expected;
};
}  // namespace

TEST(Like, Table)
{
    const Case cases[] = {
        {u""_s, u""_s, true},
        {u"a"_s, u""_s, false},
        {u""_s, u"*"_s, true},
        {u"frmOrders"_s, u"frm*"_s, true},
        {u"xfrm"_s, u"frm*"_s, false},
        {u"abc"_s, u"a*c"_s, true},
        {u"abcbc"_s, u"a*bc"_s, true},
        {u"abcb"_s, u"a*bc"_s, false},
        {u"ab"_s, u"a**b"_s, true},
        {u"ab"_s, u"??"_s, true},
        {u"ab"_s, u"?"_s, false},
        {u"a1"_s, u"a#"_s, true},
        {u"ax"_s, u"a#"_s, false},
        {u"#"_s, u"#"_s, false},
        {u"b"_s, u"[abc]"_s, true},
        {u"B"_s, u"[abc]"_s, true},
        {u"d"_s, u"[abc]"_s, false},
        {u"d"_s, u"[!abc]"_s, true},
        {u"A"_s, u"[!abc]"_s, false},
        {u"q"_s, u"[A-Z]"_s, true},
        {u"Q"_s, u"[a-z]"_s, true},
        {u"5"_s, u"[a-z]"_s, false},
        {u"5"_s, u"[!a-z]"_s, true},
        {u"-"_s, u"[a-]"_s, true},
        {u"-"_s, u"[-a]"_s, true},
        {u"*"_s, u"[*]"_s, true},
        {u"x"_s, u"[*]"_s, false},
        {u"?"_s, u"[?]"_s, true},
        {u"#"_s, u"[#]"_s, true},
        {u"%"_s, u"%"_s, true},
        {u"a"_s, u"%"_s, false},
        {u"!"_s, u"!"_s, true},
        {u"]"_s, u"]"_s, true},
        {u"ab"_s, u"a[]b"_s, true},
        {u"Sales"_s, u"sALES"_s, true},
        {u"ÉTÉ"_s, u"été"_s, true},
        {u"ß"_s, u"ß"_s, true},
        {u"Ÿ"_s, u"ÿ"_s, true},
        {u"é"_s, u"[À-Þ]"_s, true},
        {u"Order Details"_s, u"Order Details"_s, true},
        {u"Order Details"_s, u"Order Details "_s, false},
        {u"𝐀b"_s, u"?b"_s, true},  // a character outside the basic plane is one character
    };
    for (const Case& c : cases)
        EXPECT_EQ(Like(c.text, c.pattern), c.expected) << c.text.toStdString() << " Like " << c.pattern.toStdString();
}

TEST(Like, UnclosedListRaises93WhenMatchedNotWhenPrepared)
{
    for (const QString& p : {u"["_s, u"a[bc"_s, u"*[!"_s, u"[z-a]"_s}) {
        LikePattern pattern(p);  // preparing never raises
        EXPECT_FALSE(pattern.isValid()) << p.toStdString();
        try {
            (void)pattern.matches(u"abc"_s);
            ADD_FAILURE() << "no error for " << p.toStdString();
        } catch (const com::Error& e) {
            EXPECT_EQ(e.number(), com::vbErrorHResult(93));
            EXPECT_EQ(e.description(), u"Invalid pattern string"_s);
        }
    }
}

TEST(Like, PreparedPatternIsReusable)
{
    const LikePattern p(u"frm*"_s);
    EXPECT_TRUE(p.isValid());
    EXPECT_TRUE(p.matches(u"FRMA"_s));
    EXPECT_FALSE(p.matches(u"tbl"_s));
    EXPECT_TRUE(p.matches(u"frm"_s));
    EXPECT_EQ(p.pattern(), u"frm*"_s);
}
