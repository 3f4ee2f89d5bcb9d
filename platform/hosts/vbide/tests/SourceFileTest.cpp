#include <vbide/SourceFile.h>
#include "com/Error.h"
#include "com/VbErrors.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <algorithm>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace vbide;

namespace {

QByteArray readFixture(const QString& rel)
{
    QFile f(QStringLiteral(KX_VBIDE_FIXTURES) + u'/' + rel);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << qPrintable(rel);
    return f.readAll();
}

int vbNumber(const com::Error& e) { return int(uint32_t(e.number()) & 0xFFFF); }

}  // namespace

TEST(SourceFile, EveryFixtureLoadsAndRoundTrips)
{
    const QDir root(QStringLiteral(KX_VBIDE_FIXTURES));
    int seen = 0;
    for (const QString& sub : {u"vb6"_s, u"vb5"_s, u"second"_s, u"ptbr"_s}) {
        for (const QString& name : QDir(root.filePath(sub)).entryList(
                 {u"*.frm"_s, u"*.bas"_s, u"*.cls"_s, u"*.ctl"_s, u"*.pag"_s, u"*.dob"_s, u"*.dsr"_s}, QDir::Files)) {
            const QString path = root.filePath(sub + u'/' + name);
            const QByteArray bytes = readFixture(sub + u'/' + name);
            SourceFile f = SourceFile::parse(path, bytes);
            EXPECT_FALSE(f.isDirty()) << qPrintable(name);
            EXPECT_EQ(f.bytes(), bytes) << qPrintable(name);
            if (sub != u"ptbr"_s) {  // the Portuguese files have ASCII names
                EXPECT_EQ(f.name() + u'.' + QFileInfo(name).suffix(), name);
            }
            ++seen;
        }
    }
    EXPECT_GT(seen, 0);
}

TEST(SourceFile, DesignerStructure)
{
    const SourceFile f = SourceFile::parse(u"Form1.frm"_s, readFixture(u"vb6/Form1.frm"_s));
    ASSERT_TRUE(f.root());
    EXPECT_EQ(f.root()->type, u"VB.Form"_s);
    EXPECT_EQ(f.value(*f.root(), u"Caption"_s).bstrVal(), QString::fromUtf16(u"\u20AC\u2019"));
    EXPECT_EQ(f.root()->groups.size(), 1u);
    const SourceFile::Block* t1 = f.findControl(u"text1"_s, 2);
    ASSERT_TRUE(t1);
    EXPECT_EQ(f.lines()[size_t(t1->begin)].bytes, QByteArray("      Begin VB.TextBox Text1 "));
    EXPECT_FALSE(f.findControl(u"Text1"_s, -1));
    EXPECT_TRUE(f.findControl(u"mnuRecent1"_s, -1));
    EXPECT_EQ(f.value(*f.findControl(u"List1"_s, -1), u"Height"_s).i4Val(), 645);
}

// Each edit of Form1.frm and exactly the lines it changes.
TEST(SourceFile, EditsChangeOnlyTheirLines)
{
    struct Case {
        const char* what;
        std::function<void(SourceFile&)> edit;
        QList<QByteArray> removed, added;
    };
    const Case cases[] = {
        {"caption",
         [](SourceFile& f) { f.setToken(*f.root(), u"Caption"_s, quoteString(u"New \"one\""_s)); },
         {"   Caption         =   \"\x80\x92\""},
         {"   Caption         =   \"New \"\"one\"\"\""}},
        {"boolean drops the old comment",
         [](SourceFile& f) { f.setToken(*f.findControl(u"Text2"_s, -1), u"MultiLine"_s, booleanToken(false)); },
         {"      MultiLine       =   -1  'True"},
         {"      MultiLine       =   0   'False"}},
        {"control rename",
         [](SourceFile& f) {
             f.renameControl(*f.findControl(u"Text1"_s, 1), u"Text9"_s);
             f.setToken(*f.findControl(u"Text9"_s, 1), u"Index"_s, "4");
         },
         {"      Begin VB.TextBox Text1 ", "         Index           =   1"},
         {"      Begin VB.TextBox Text9 ", "         Index           =   4"}},
        {"index -1 removes the line",
         [](SourceFile& f) {
             f.renameControl(*f.findControl(u"Text1"_s, 1), u"Solo"_s);
             f.setToken(*f.findControl(u"Solo"_s, 1), u"Index"_s, {});
         },
         {"      Begin VB.TextBox Text1 ", "         Index           =   1"},
         {"      Begin VB.TextBox Solo "}},
        {"new property at its place",
         [](SourceFile& f) { f.setToken(*f.findControl(u"Frame1"_s, -1), u"Enabled"_s, booleanToken(false)); },
         {},
         {"      Enabled         =   0   'False"}},
        {"component rename",
         [](SourceFile& f) { f.renameComponent(u"Main"_s); },
         {"Begin VB.Form Form1 ", "Attribute VB_Name = \"Form1\""},
         {"Begin VB.Form Main ", "Attribute VB_Name = \"Main\""}},
    };
    const QByteArray before = readFixture(u"vb6/Form1.frm"_s);
    for (const Case& c : cases) {
        SourceFile f = SourceFile::parse(u"Form1.frm"_s, before);
        c.edit(f);
        EXPECT_TRUE(f.isDirty()) << c.what;
        QList<QByteArray> a = before.split('\n'), b = f.bytes().split('\n');
        // Lines counted as a multiset: what only one side has.
        QMap<QByteArray, int> count;
        for (const QByteArray& l : a) ++count[l];
        for (const QByteArray& l : b) --count[l];
        QList<QByteArray> removed, added;
        for (auto it = count.begin(); it != count.end(); ++it)
            for (int k = 0; k < qAbs(it.value()); ++k)
                (it.value() > 0 ? removed : added) << it.key().chopped(it.key().endsWith('\r') ? 1 : 0);
        QList<QByteArray> wantRemoved = c.removed, wantAdded = c.added;
        std::sort(wantRemoved.begin(), wantRemoved.end());
        std::sort(wantAdded.begin(), wantAdded.end());
        EXPECT_EQ(removed, wantRemoved) << c.what;
        EXPECT_EQ(added, wantAdded) << c.what;
        EXPECT_EQ(b.size() - a.size(), c.added.size() - c.removed.size()) << c.what;
        EXPECT_TRUE(f.bytes().endsWith("End Sub\r\n")) << c.what;
    }
}

TEST(SourceFile, EqualValueLeavesTheFileClean)
{
    const QByteArray before = readFixture(u"vb6/Form1.frm"_s);
    SourceFile f = SourceFile::parse(u"Form1.frm"_s, before);
    f.setToken(*f.root(), u"ClientHeight"_s, "3195");
    EXPECT_FALSE(f.isDirty());
    EXPECT_EQ(f.bytes(), before);
}

TEST(SourceFile, BadNamesRaise380AndChangeNothing)
{
    const QByteArray before = readFixture(u"vb6/Form1.frm"_s);
    SourceFile f = SourceFile::parse(u"Form1.frm"_s, before);
    for (const QString& bad : {u"1abc"_s, u"a b"_s, QString(41, u'a'), u"Frame1"_s}) {
        try {
            f.renameControl(*f.findControl(u"Text2"_s, -1), bad);
            ADD_FAILURE() << qPrintable(bad);
        } catch (const com::Error& e) {
            EXPECT_EQ(vbNumber(e), 380) << qPrintable(bad);
        }
    }
    EXPECT_FALSE(f.isDirty());
}

TEST(SourceFile, MalformedInputFailsWithFileAndLine)
{
    struct Case {
        const char* text;
        const char* name;
        int line;
        const char* reason;
    } cases[] = {
        {"VERSION 5.00\nBegin VB.Form F\n   Caption = \"x\"\nAttribute VB_Name = \"F\"\n", "F.frm", 4, "line without \"=\""},
        {"VERSION 5.00\nBegin VB.Form F\n   Caption = \"x\"\n", "F.frm", 2, "Begin without End"},
        {"VERSION 5.00\nBegin VB.Form F\n   BeginProperty Font\n   End\nEnd\nAttribute VB_Name = \"F\"\n", "F.frm", 4, "BeginProperty without EndProperty"},
        {"VERSION 5.00\nBegin VB.Form F\n   Caption\nEnd\nAttribute VB_Name = \"F\"\n", "F.frm", 3, "line without \"=\""},
        {"VERSION 5.00\nBegin VB.Form F\n   Caption = \"x\nEnd\nAttribute VB_Name = \"F\"\n", "F.frm", 3, "unterminated string"},
        {"VERSION 5.00\nBegin VB.Form F\n   Height = 12a\nEnd\nAttribute VB_Name = \"F\"\n", "F.frm", 3, "bad number"},
        {"VERSION 5.00\nBegin VB.Form F\n   BackColor = &HXYZ&\nEnd\nAttribute VB_Name = \"F\"\n", "F.frm", 3, "bad colour"},
        {"VERSION 5.00\nBegin VB.Form F\n   Icon = \"F.frx\":zz\nEnd\nAttribute VB_Name = \"F\"\n", "F.frm", 3, "bad offset"},
        {"VERSION 5.00\nBegin VB.Form F\n   Icon = \"..\\F.frx\":0000\nEnd\nAttribute VB_Name = \"F\"\n", "F.frm", 3, "bad side file reference"},
        {"VERSION 5.00\nBegin VB.Form F\n   Icon = \"F.txt\":0000\nEnd\nAttribute VB_Name = \"F\"\n", "F.frm", 3, "bad side file reference"},
        {"Begin VB.Form F\nEnd\nAttribute VB_Name = \"F\"\n", "F.frm", 1, "missing VERSION"},
        {"Option Explicit\n", "M.bas", 1, "missing VB_Name"},
        {"VERSION 5.00\nBegin VB.Form F\n   Begin VB.Label A\n   End\n   Begin VB.Label a\n   End\nEnd\nAttribute VB_Name = \"F\"\n", "F.frm", 5, "duplicate name"},
        {"Attribute VB_Name = \"M\"\nDim a\0\n", "M.bas", 2, "NUL character"},
    };
    for (const Case& c : cases) {
        const QByteArray bytes(c.text, qsizetype(strlen(c.text) + (QByteArrayView(c.reason) == "NUL character" ? 3 : 0)));
        try {
            SourceFile::parse(QString::fromUtf8(c.name), bytes);
            ADD_FAILURE() << c.reason;
        } catch (const LoadError& e) {
            EXPECT_EQ(e.text(), u"%1(%2): %3"_s.arg(QString::fromUtf8(c.name)).arg(c.line).arg(QString::fromUtf8(c.reason)));
        }
    }
}
