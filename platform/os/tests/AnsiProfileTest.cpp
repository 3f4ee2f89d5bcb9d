#include "os/Ansi.h"
#include "os/ProfileString.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace os;

TEST(Ansi, EveryByteRoundTrips)
{
    QByteArray all;
    for (int b = 0; b < 256; ++b) all.append(char(b));
    EXPECT_EQ(unicodeToAnsi(ansiToUnicode(all)), all);
}

TEST(Ansi, KnownCharacters)
{
    struct Case {
        QByteArray bytes;
        QString text;
    } cases[] = {
        {"\x80\x92", QString::fromUtf16(u"\u20AC\u2019")},
        {"\x9F\xE9", QString::fromUtf16(u"\u0178\u00E9")},
        {"\x81\x8D\x8F\x90\x9D", QString::fromUtf16(u"\u0081\u008D\u008F\u0090\u009D")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ansiToUnicode(c.bytes), c.text);
        EXPECT_EQ(unicodeToAnsi(c.text), c.bytes);
    }
}

TEST(Ansi, UnmappableCharactersWriteQuestionMarks)
{
    EXPECT_EQ(unicodeToAnsi(QString::fromUtf16(u"a\u03A9b")), QByteArray("a?b"));
    EXPECT_EQ(unicodeToAnsi(QString::fromUtf16(u"\U0001F600")), QByteArray("?"));
    EXPECT_FALSE(isAnsiRepresentable(QString::fromUtf16(u"\u03A9")));
    EXPECT_TRUE(isAnsiRepresentable(QString::fromUtf16(u"\u20AC")));
}

class ProfileTest : public ::testing::Test {
protected:
    void SetUp() override { qputenv("KESTRIX_WINDIR", dir.path().toLocal8Bit()); }
    void TearDown() override { qunsetenv("KESTRIX_WINDIR"); }
    QByteArray bytes(const QString& name)
    {
        QFile f(dir.path() + u'/' + name);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    void put(const QString& name, const QByteArray& b)
    {
        QFile f(dir.path() + u'/' + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(b);
    }
    QTemporaryDir dir;
};

TEST_F(ProfileTest, BareNameReadsTheWindowsFolderCaseBlind)
{
    put(u"vbaddin.ini"_qs, "[Add-Ins32]\r\nKx.Connect=3\r\nOther.Addin = 0\r\n");
    EXPECT_EQ(GetPrivateProfileString(u"add-ins32"_qs, u"kx.connect"_qs, u"x"_qs, u"vbaddin.ini"_qs), u"3"_qs);
    EXPECT_EQ(GetPrivateProfileString(u"Add-Ins32"_qs, u"Other.Addin"_qs, u"x"_qs, u"vbaddin.ini"_qs), u"0"_qs);
    EXPECT_EQ(GetPrivateProfileString(u"Add-Ins32"_qs, u"Missing"_qs, u"x"_qs, u"vbaddin.ini"_qs), u"x"_qs);
    EXPECT_EQ(GetPrivateProfileString(u"Add-Ins32"_qs, u"a"_qs, u"d"_qs, u"nofile.ini"_qs), u"d"_qs);
}

TEST_F(ProfileTest, WritesKeepOtherLinesAndReplaceCaseBlind)
{
    put(u"a.ini"_qs, "; comment\r\n[One]\r\nA=1\r\n\r\n[Two]\r\nB=2\r\n");
    ASSERT_TRUE(WritePrivateProfileString(u"one"_qs, u"a"_qs, u"9"_qs, u"a.ini"_qs));
    ASSERT_TRUE(WritePrivateProfileString(u"One"_qs, u"C"_qs, u"3"_qs, u"a.ini"_qs));
    ASSERT_TRUE(WritePrivateProfileString(u"Three"_qs, u"D"_qs, QString::fromUtf16(u"\u20AC"), u"a.ini"_qs));
    ASSERT_TRUE(WritePrivateProfileString(u"Two"_qs, u"B"_qs, QString(), u"a.ini"_qs));
    EXPECT_EQ(bytes(u"a.ini"_qs), QByteArray("; comment\r\n[One]\r\na=9\r\nC=3\r\n\r\n[Two]\r\n[Three]\r\nD=\x80\r\n"));
    ASSERT_TRUE(WritePrivateProfileString(u"two"_qs, QString(), QString(), u"a.ini"_qs));
    EXPECT_EQ(bytes(u"a.ini"_qs), QByteArray("; comment\r\n[One]\r\na=9\r\nC=3\r\n\r\n[Three]\r\nD=\x80\r\n"));
}

TEST_F(ProfileTest, NewFileAndFolderAreCreated)
{
    const QString path = dir.path() + u"/sub/new.ini"_qs;
    ASSERT_TRUE(WritePrivateProfileString(u"S"_qs, u"K"_qs, u"V"_qs, path));
    EXPECT_EQ(GetPrivateProfileString(u"S"_qs, u"K"_qs, {}, path), u"V"_qs);
}
