// What a replacement writes into a VB file that was not replaced: the
// attribute lines VB writes, each line's own terminator, and text the code
// page cannot hold (refused, nothing written). The edits are made as the
// driver makes them: a range's lines read, deleted and inserted again with
// their leading blank lines kept.
#include <vbide/SourceFile.h>
#include "com/Error.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace vbide;

namespace {

QByteArray fixtureBytes(const QString& rel)
{
    QFile f(QStringLiteral(KX_VBIDE_FIXTURES) + u'/' + rel);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << qPrintable(rel);
    return f.readAll();
}

// The file as VB writes it (CR LF) and as a repository holding it with LF
// only gives it back.
struct Variant {
    const char* name;
    QByteArray eol;
};
const Variant kVariants[] = {{"CR LF", "\r\n"}, {"LF only", "\n"}};

QByteArray withLineEnd(QByteArray crlf, const QByteArray& eol)
{
    if (eol != "\r\n") crlf.replace("\r\n", eol);
    return crlf;
}

// The text of a code range and its replacement, as the driver writes it.
QString rangeText(const SourceFile& f, int start, int count) { return f.code().lines(start, count); }

void writeRange(SourceFile& f, int start, int count, const QString& text)
{
    QStringList leading;
    for (const QString& l : rangeText(f, start, count).split(u"\r\n"_s)) {
        if (!l.trimmed().isEmpty() || leading.size() >= count) break;
        leading << l;
    }
    f.deleteCodeLines(start, count);
    f.insertCodeLines(start, (leading + QStringList{text}).join(u"\r\n"_s));
}

QString skipBlank(const QString& text)
{
    QStringList lines = text.split(u"\r\n"_s);
    while (!lines.isEmpty() && lines.front().trimmed().isEmpty()) lines.removeFirst();
    return lines.join(u"\r\n"_s);
}

}  // namespace

// A replacement in the declarations of a user control (an event with its
// id and description, a WithEvents variable with its help id) and in a
// property with its default-member attribute; then the undo.
TEST(ReplaceKeepsFile, AttributeLinesAndLineEndsSurviveAReplacementAndItsUndo)
{
    for (const Variant& v : kVariants) {
        SCOPED_TRACE(v.name);
        const QByteArray original = withLineEnd(fixtureBytes(u"real/App/Shape.ctl"_s), v.eol);
        SourceFile f = SourceFile::parse(u"Shape.ctl"_s, original);
        const int declarations = f.code().countOfDeclarationLines();
        const QString oldDeclarations = skipBlank(rangeText(f, 1, declarations));
        ASSERT_TRUE(oldDeclarations.contains(u"Public Event Click()"_s));
        QString newDeclarations = oldDeclarations;
        newDeclarations.replace(u"Shape"_s, u"Circle"_s);
        writeRange(f, 1, declarations, newDeclarations);

        const int start = f.code().procStartLine(u"Value"_s, ProcKindGet);
        const int count = f.code().procCountLines(u"Value"_s, ProcKindGet);
        const QString oldValue = skipBlank(rangeText(f, start, count));
        QString newValue = oldValue;
        newValue.replace(u"m_Value"_s, u"m_Content"_s);
        writeRange(f, start, count, newValue);

        QByteArray expected = original;
        expected.replace("Const m_def_Value = \"Shape\"", "Const m_def_Value = \"Circle\"");
        const qsizetype get = expected.indexOf("Public Property Get Value");
        const qsizetype let = expected.indexOf("Public Property Let Value");
        expected = expected.left(get) + expected.mid(get, let - get).replace("m_Value", "m_Content") + expected.mid(let);
        EXPECT_EQ(f.bytes(), expected);

        // Undo: the old texts written back give the file's bytes again.
        writeRange(f, 1, f.code().countOfDeclarationLines(), oldDeclarations);
        const int s2 = f.code().procStartLine(u"Value"_s, ProcKindGet);
        writeRange(f, s2, f.code().procCountLines(u"Value"_s, ProcKindGet), oldValue);
        EXPECT_EQ(f.bytes(), original);
        EXPECT_FALSE(f.isDirty());
    }
}

// New lines take the terminator of the file: a header property added to an
// LF file, code lines added to it.
TEST(ReplaceKeepsFile, NewLinesTakeTheFilesLineEnd)
{
    for (const Variant& v : kVariants) {
        SCOPED_TRACE(v.name);
        SourceFile f = SourceFile::parse(u"Shape.ctl"_s, withLineEnd(fixtureBytes(u"real/App/Shape.ctl"_s), v.eol));
        f.setToken(*f.root(), u"BackColor"_s, "&H00C0C0C0&");
        const int n = f.code().countOfLines();
        f.insertCodeLines(n + 1, u"' one\r\n' two"_s);
        const QByteArray out = f.bytes();
        EXPECT_TRUE(out.contains("   BackColor       =   &H00C0C0C0&" + v.eol + "   ClientHeight")) << out.constData();
        EXPECT_TRUE(out.endsWith("End Property" + v.eol + "' one" + v.eol + "' two" + v.eol)) << out.constData();
        if (v.eol == "\n") {
            EXPECT_FALSE(out.contains('\r'));
        }
    }
}

// Mixed line ends stay as they are, line by line.
TEST(ReplaceKeepsFile, MixedLineEndsStayLineByLine)
{
    const QByteArray original = "Attribute VB_Name = \"M\"\nOption Explicit\r\nDim a As String\nDim b As String\r\n";
    SourceFile f = SourceFile::parse(u"M.bas"_s, original);
    writeRange(f, 1, f.code().countOfDeclarationLines(), u"Option Explicit\r\nDim x As String\r\nDim b As String"_s);
    EXPECT_EQ(f.bytes(), "Attribute VB_Name = \"M\"\nOption Explicit\r\nDim x As String\nDim b As String\r\n");
}

// A character outside Windows-1252 is refused with its name; nothing changes.
TEST(ReplaceKeepsFile, TextOutsideTheCodePageIsRefused)
{
    const QByteArray original = fixtureBytes(u"real/App/Shape.ctl"_s);
    SourceFile f = SourceFile::parse(u"Shape.ctl"_s, original);
    const int n = f.code().countOfLines();
    try {
        f.insertCodeLines(n + 1, QString::fromUtf16(u"' \u03A9 and \u20AC"));
        ADD_FAILURE() << "no error";
    } catch (const com::Error& e) {
        EXPECT_EQ(uint32_t(e.number()) & 0xFFFF, 5u);
        EXPECT_TRUE(e.description().contains(QString::fromUtf16(u"\"\u03A9\" (U+03A9)"))) << qPrintable(e.description());
    }
    EXPECT_EQ(f.bytes(), original);
    EXPECT_FALSE(f.isDirty());
    // The euro sign is in the code page.
    f.insertCodeLines(n + 1, QString::fromUtf16(u"' \u20AC"));
    EXPECT_TRUE(f.bytes().endsWith("' \x80\r\n"));
}
