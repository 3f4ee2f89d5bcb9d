#include <vbide/SourceFile.h>
#include "com/Error.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace vbide;

namespace {

SourceFile fixture(const QString& rel)
{
    QFile f(QStringLiteral(KX_VBIDE_FIXTURES) + u'/' + rel);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return SourceFile::parse(rel, f.readAll());
}

int vbNumber(const com::Error& e) { return int(uint32_t(e.number()) & 0xFFFF); }

}  // namespace

// Module1: declarations (4 lines),, Sub Main, Property Get Caption, Property Let Caption and a
// blank line that ends the module.
TEST(CodeText, ProcedureRangesKindsAndTexts)
{
    const SourceFile f = fixture(u"vb6/Module1.bas"_s);
    const CodeText& c = f.code();
    EXPECT_EQ(c.countOfLines(), 18);
    EXPECT_EQ(c.countOfDeclarationLines(), 4);
    struct Row {
        QString name;
        ProcKind kind;
        int start, count, body;
    } rows[] = {
        {u"Main"_s, ProcKindProc, 5, 4, 6},
        {u"Caption"_s, ProcKindGet, 9, 5, 11},
        {u"caption"_s, ProcKindLet, 14, 5, 15},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(c.procStartLine(r.name, r.kind), r.start) << qPrintable(r.name);
        EXPECT_EQ(c.procCountLines(r.name, r.kind), r.count) << qPrintable(r.name);
        EXPECT_EQ(c.procBodyLine(r.name, r.kind), r.body) << qPrintable(r.name);
        ProcKind kind = ProcKindSet;
        EXPECT_EQ(c.procOfLine(r.start + r.count - 1, &kind).toLower(), r.name.toLower());
        EXPECT_EQ(kind, r.kind);
    }
    // The walk a caller makes from the declarations to the end.
    QStringList walk;
    for (int line = c.countOfDeclarationLines() + 1; line <= c.countOfLines();) {
        ProcKind kind;
        const QString name = c.procOfLine(line, &kind);
        walk << name + u'.' + QString::number(kind);
        line += c.procCountLines(name, kind);
    }
    EXPECT_EQ(walk, (QStringList{u"Main.0"_s, u"Caption.3"_s, u"Caption.1"_s}));
    EXPECT_EQ(c.lines(10, 3), u"' Caption of the module\r\nPublic Property Get Caption() As String\r\n    Caption = \"Module\""_s);
}

TEST(CodeText, ErrorsAndUnknownProcedures)
{
    SourceFile f = fixture(u"vb6/Module1.bas"_s);
    const QByteArray before = f.bytes();
    auto expectError = [&](int number, const std::function<void()>& fn) {
        try {
            fn();
            ADD_FAILURE() << "no error " << number;
        } catch (const com::Error& e) {
            EXPECT_EQ(vbNumber(e), number);
        }
    };
    expectError(35, [&] { f.code().procStartLine(u"Nothing"_s, ProcKindProc); });
    expectError(35, [&] { f.code().procStartLine(u"Main"_s, ProcKindGet); });
    expectError(5, [&] { f.code().lines(0, 1); });
    expectError(5, [&] { f.code().lines(18, 2); });
    expectError(5, [&] { f.deleteCodeLines(17, 3); });
    expectError(5, [&] { f.insertCodeLines(20, u"x"_s); });
    EXPECT_FALSE(f.isDirty());
    EXPECT_EQ(f.bytes(), before);
}

TEST(CodeText, MissingEndSwallowsTheNextProcedure)
{
    const SourceFile f = SourceFile::parse(
        u"M.bas"_s, "Attribute VB_Name = \"M\"\r\nSub A()\r\n\r\nSub B()\r\nEnd Sub\r\nFunction C() _\r\n  As Long\r\n");
    const auto& procs = f.code().procedures();
    ASSERT_EQ(procs.size(), 2u);
    EXPECT_EQ(procs[0].name, u"A"_s);
    EXPECT_EQ(procs[0].end, 3);
    EXPECT_EQ(procs[1].name, u"C"_s);
    EXPECT_EQ(procs[1].headingEnd, 5);
    EXPECT_EQ(f.code().countOfDeclarationLines(), 0);
}

TEST(CodeText, ReplacingAProcedureKeepsItsHiddenAttribute)
{
    SourceFile f = fixture(u"vb6/Class1.cls"_s);
    const CodeText& c = f.code();
    const int start = c.procStartLine(u"Value"_s, ProcKindGet);
    const int count = c.procCountLines(u"Value"_s, ProcKindGet);
    EXPECT_FALSE(c.lines(start, count).contains(u"Attribute"_s));
    f.deleteCodeLines(start, count);
    f.insertCodeLines(start, u"\r\nPublic Property Get Value() As String\r\n    Value = UCase$(mValue)\r\nEnd Property"_s);
    const QByteArray out = f.bytes();
    EXPECT_TRUE(out.contains("Public Property Get Value() As String\r\nAttribute Value.VB_UserMemId = 0\r\n    Value = UCase$(mValue)\r\n"))
        << out.constData();
    // The continued heading keeps its attribute after its last line.
    EXPECT_TRUE(out.contains("ByVal b As Long) As Long\r\nAttribute Twice.VB_Description = \"Adds twice\"\r\n"));
    EXPECT_TRUE(f.isDirty());
}

// A well-formed class whose member attributes follow a comment below the
// heading: every procedure's text written back with a word replaced keeps
// each attribute line where it stood, byte for byte, CR LF or LF only.
TEST(CodeText, AnAttributeAfterACommentBelowTheHeadingStaysWhereItStood)
{
    QFile file(QStringLiteral(KX_VBIDE_FIXTURES) + u"/described/clsTarifa.cls"_s);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray crlf = file.readAll();
    for (const QByteArray& original : {crlf, QByteArray(crlf).replace("\r\n", "\n")}) {
        const bool lf = !original.contains('\r');
        SourceFile f = SourceFile::parse(u"clsTarifa.cls"_s, original);
        for (const auto& [name, kind] : {std::pair{u"Preco"_s, ProcKindGet}, std::pair{u"Desconto"_s, ProcKindProc}}) {
            const int start = f.code().procStartLine(name, kind);
            const int count = f.code().procCountLines(name, kind);
            const QString text = f.code().lines(start, count).replace(u"desconto"_s, u"abatimento"_s);
            f.deleteCodeLines(start, count);
            f.insertCodeLines(start, text);
        }
        // What the replacement changes in the visible lines, and nothing else.
        QByteArray expected;
        for (const QByteArray& line : original.split('\n')) {
            QByteArray l = line;
            if (!l.startsWith("Attribute ")) l.replace("desconto", "abatimento");
            expected += l + '\n';
        }
        expected.chop(1);
        EXPECT_EQ(f.bytes(), expected) << (lf ? "LF" : "CR LF") << "\n" << f.bytes().constData();
        EXPECT_TRUE(f.bytes().contains(lf ? "' (em porcentagem)\nAttribute Desconto.VB_Description"
                                          : "' (em porcentagem)\r\nAttribute Desconto.VB_Description"));
    }
}

TEST(CodeText, InsertSplitsAtEveryLineBreakAndWritesCrLf)
{
    SourceFile f = fixture(u"vb5/Module5.bas"_s);
    f.insertCodeLines(1, QString::fromUtf16(u"' a\rb\nc\r\n' \u00E9"));
    EXPECT_EQ(f.code().countOfLines(), 6);
    EXPECT_TRUE(f.bytes().startsWith("Attribute VB_Name = \"Module5\"\r\n' a\r\nb\r\nc\r\n' \xE9\r\nPublic Sub Hello()"));
}

// A replacement taken back: its lines deleted and the range's own text put
// in again where it stood. Every line gets its own terminator and its own
// hidden attributes back, a lone CR or a missing last terminator included,
// so the file is as it was.
TEST(CodeText, AReplacementTakenBackLeavesTheBytesAsTheyWere)
{
    const QByteArray original = "Attribute VB_Name = \"p\"\n"
                                "Public gPrice As Currency\r\n"
                                "Attribute gPrice.VB_VarHelpID = -2\r\n"
                                "Sub r\r Stop\r\n"
                                "Attribute r.VB_Description = \"R\"\r\n"
                                "End Sub\n"
                                "Sub s\n"
                                "End Sub\r";
    for (const bool declarations : {false, true}) {
        for (const QString& replacement : {QString(), u"Sub r2\r\nEnd Sub"_s, u"' one line"_s}) {
            SCOPED_TRACE((declarations ? "declarations, " : "Sub r, ") + replacement.toStdString());
            SourceFile f = SourceFile::parse(u"p.bas"_s, original);
            const int start = declarations ? 1 : f.code().procStartLine(u"r"_s, ProcKindProc);
            const int count = declarations ? f.code().countOfDeclarationLines() : f.code().procCountLines(u"r"_s, ProcKindProc);
            ASSERT_GT(count, 0);
            const QString old = f.code().lines(start, count);
            const int before = f.code().countOfLines();
            f.deleteCodeLines(start, count);
            const int after = f.code().countOfLines();
            f.insertCodeLines(start, replacement);
            const int inserted = f.code().countOfLines() - after;
            if (inserted > 0) f.deleteCodeLines(start, inserted);
            f.insertCodeLines(start, old);
            EXPECT_EQ(f.code().countOfLines(), before);
            EXPECT_EQ(f.bytes(), original);
        }
    }
}
