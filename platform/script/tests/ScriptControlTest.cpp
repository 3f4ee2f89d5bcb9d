// The Script Control facade: creation by ProgID, compile and run-time errors
// in its Error object, the frames the system builds around property scripts,
// late binding on a sample component, and what a script may not do.

#include "SampleComponent.h"

#include <com/ClassFactory.h>
#include <com/LateBound.h>
#include <script/ScriptControl.h>

#include <QTemporaryDir>
#include <gtest/gtest.h>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

using com::Variant;
using script::ScriptControl;

namespace {

const QString kCrLf = QStringLiteral("\r\n");

QString readFrame(const QString& body)
{
    return QStringList{QStringLiteral("Function Value(p())"), QStringLiteral("Set Object=p(0)"),
                       QStringLiteral("Index=p(1)"), body, QStringLiteral("End Function")}
        .join(kCrLf);
}

QString writeFrame(const QString& body)
{
    return QStringList{QStringLiteral("Sub SetValue(p())"), QStringLiteral("Set Object = p(0)"),
                       QStringLiteral("Index=p(1)"), QStringLiteral("Value=p(2)"), body, QStringLiteral("End Sub")}
        .join(kCrLf);
}

Variant arrayOf(std::vector<Variant> items)
{
    auto arr = com::SafeArray::vector(com::VT_VARIANT, 0, static_cast<uint32_t>(items.size()));
    for (uint32_t k = 0; k < items.size(); ++k) arr->element(k) = items[k];
    return Variant::array(arr);
}

class ScriptControlTest : public ::testing::Test {
protected:
    com::ComPtr<ScriptControl> sc = com::make<ScriptControl>();

    void SetUp() override { sc->SetLanguage(QStringLiteral("VBScript")); }

    // The error AddCode raised, as the Error object describes it.
    struct Reported {
        int number, line, column;
        QString description, text, source;
    };
    Reported compileFailure(const QString& code)
    {
        EXPECT_THROW(sc->AddCode(code), com::Error) << code.toStdString();
        auto e = sc->Error();
        return {e->Number(), e->Line(), e->Column(), e->Description(), e->Text(), e->Source()};
    }
};

TEST_F(ScriptControlTest, ReadFrameErrorOnFirstScriptLineIsLineFourOfTheFramedText)
{
    Reported r = compileFailure(readFrame(QStringLiteral("Value = Object.Name +")));
    EXPECT_EQ(r.number, 1023);
    EXPECT_EQ(r.description, QStringLiteral("Expected expression"));
    EXPECT_EQ(r.line, 4);  // ValidateScript subtracts the frame's 3 lines: line 1
    EXPECT_EQ(r.column, 21);
    EXPECT_EQ(r.text, QStringLiteral("Value = Object.Name +"));
    EXPECT_EQ(r.source, QStringLiteral("Microsoft VBScript compilation error"));
}

TEST_F(ScriptControlTest, WriteFrameErrorOnFirstScriptLineIsLineFive)
{
    Reported r = compileFailure(writeFrame(QStringLiteral("Object.Caption = = Value")));
    EXPECT_EQ(r.number, 1023);
    EXPECT_EQ(r.line, 5);
    EXPECT_EQ(r.column, 17);
}

TEST_F(ScriptControlTest, MissingEndIfInFrameIsReportedOnTheFrameFooter)
{
    Reported r = compileFailure(readFrame(QStringLiteral("If Index > 0 Then\r\nValue = 1")));
    EXPECT_EQ(r.number, 1012);
    EXPECT_EQ(r.description, QStringLiteral("Expected 'If'"));
    EXPECT_EQ(r.line, 6);
    EXPECT_EQ(r.text, QStringLiteral("End Function"));
}

TEST_F(ScriptControlTest, FramesOfValidScriptsCompile)
{
    EXPECT_NO_THROW(sc->AddCode(readFrame(QStringLiteral("Value = Object.Name & Index"))));
    sc->Reset();
    EXPECT_NO_THROW(sc->AddCode(writeFrame(QString())));
    sc->Reset();
    EXPECT_NO_THROW(sc->AddCode(QStringLiteral("Function Count(p())\r\nSet Object=p(0)\r\n\r\nEnd Function")));
    EXPECT_EQ(sc->Error()->Number(), 0);
}

struct CompileCase {
    const char* code;
    int number;
    int line;
    int column;
};

class CompileErrors : public ::testing::TestWithParam<CompileCase> {};

TEST_P(CompileErrors, NameFirstErrorWithPosition)
{
    const CompileCase& c = GetParam();
    auto sc = com::make<ScriptControl>();
    try {
        sc->AddCode(QString::fromUtf8(c.code));
        ADD_FAILURE() << "compiled: " << c.code;
    } catch (const com::Error& e) {
        EXPECT_EQ(e.number(), script::vbHResult(c.number)) << c.code;
    }
    auto err = sc->Error();
    EXPECT_EQ(err->Number(), c.number) << c.code;
    EXPECT_EQ(err->Description(), script::errorText(c.number)) << c.code;
    EXPECT_EQ(err->Line(), c.line) << c.code;
    EXPECT_EQ(err->Column(), c.column) << c.code;
}

const CompileCase kCompileCases[] = {
    {"x = 1 2", 1025, 1, 6},
    {"x = 1\ny = ", 1023, 2, 4},
    {"x = \"abc", 1033, 1, 8},
    {"x = 1 $ 2", 1032, 1, 6},
    {"x = (1 + 2", 1006, 1, 10},
    {"For i = 1\nNext", 1013, 1, 9},
    {"For i = 1 To 2\nx = 1", 1020, 2, 5},
    {"Do\nx = 1", 1019, 2, 5},
    {"While x\nx = 1", 1018, 2, 5},
    {"Dim 5", 1010, 1, 4},
    {"Function (a)\nEnd Function", 1010, 1, 9},
    {"If x Then\ny = 1", 1014, 2, 5},
    {"If x\ny = 1\nEnd If", 1017, 1, 4},
    {"Sub s()\nx = 1\nEnd Function", 1016, 3, 4},
    {"Loop", 1038, 1, 0},
    {"Next", 1055, 1, 0},
    {"Exit Do", 1039, 1, 5},
    {"Sub s()\n  Report(1, 2)\nEnd Sub", 1044, 2, 8},
    {"Const k = x", 1045, 1, 10},
    {"x = &HZZ", 1031, 1, 4},
    {"Set x 5", 1011, 1, 6},
    {"Select Case x\nx = 1\nEnd Select", 1021, 2, 0},
    {"With x\ny = 1\nEnd Sub", 1029, 3, 4},
    {"5 * 4", 1024, 1, 0},
};
INSTANTIATE_TEST_SUITE_P(Table, CompileErrors, ::testing::ValuesIn(kCompileCases));

TEST_F(ScriptControlTest, AddCodeDefinesButDoesNotRunStatements)
{
    auto list = sample::makeList({});
    sc->AddObject(QStringLiteral("List"), list.get(), false);
    int32_t before = list->Calls();
    sc->AddCode(QStringLiteral("Dim g\ng = 5\nList.Title = \"ran\"\nConst k = 7\nFunction Get()\n Get = k\nEnd Function"));
    EXPECT_EQ(list->Calls(), before);
    EXPECT_TRUE(sc->Eval(QStringLiteral("IsEmpty(g)")).boolVal());
    EXPECT_EQ(sc->Run(QStringLiteral("Get"), {}).debugString(), QStringLiteral("VT_I2:7"));
    sc->ExecuteStatement(QStringLiteral("g = 5"));
    EXPECT_EQ(sc->Eval(QStringLiteral("g")).debugString(), QStringLiteral("VT_I2:5"));
}

TEST_F(ScriptControlTest, NoObjectCreationFilesOrCodeFromText)
{
    sc->AddCode(QStringLiteral("Function Make()\n Set Make = CreateObject(\"MSScriptControl.ScriptControl\")\nEnd Function\n"
                               "Function Obj()\n Set Obj = GetObject(\"x\")\nEnd Function\n"
                               "Function Ev()\n Ev = Eval(\"1 + 1\")\nEnd Function\n"
                               "Sub Ex()\n Execute \"x = 1\"\nEnd Sub\n"
                               "Sub ExG()\n ExecuteGlobal \"x = 1\"\nEnd Sub"));
    for (const char* name : {"Make", "Obj", "Ev", "Ex", "ExG"}) {
        EXPECT_THROW(sc->Run(QString::fromLatin1(name), {}), com::Error) << name;
        EXPECT_EQ(sc->Error()->Number(), 13) << name;
        EXPECT_EQ(sc->Error()->Source(), QStringLiteral("Microsoft VBScript runtime error"));
    }
}

TEST_F(ScriptControlTest, RunTimeErrorFillsErrorWithItsLine)
{
    sc->AddCode(QStringLiteral("Function f(a)\n  x = 1\n  f = a / 0\nEnd Function"));
    try {
        sc->Run(QStringLiteral("f"), {Variant::i4(1)});
        FAIL() << "no error";
    } catch (const com::Error& e) {
        EXPECT_EQ(e.number(), script::vbHResult(11));
    }
    EXPECT_EQ(sc->Error()->Number(), 11);
    EXPECT_EQ(sc->Error()->Description(), QStringLiteral("Division by zero"));
    EXPECT_EQ(sc->Error()->Line(), 3);
    EXPECT_EQ(sc->Error()->Column(), 2);
    sc->Error()->Clear();
    EXPECT_EQ(sc->Error()->Number(), 0);
}

TEST_F(ScriptControlTest, ScannerStyleReadScriptRunsWithParameterArray)
{
    auto list = sample::makeList({QStringLiteral("alpha"), QStringLiteral("beta")});
    sc->AddCode(QStringLiteral("Function Items(p())\r\nSet List=p(0)\r\nIndex=p(1)\r\nItems = List(Index).Name & \"/\" & List.Count\r\nEnd Function"));
    Variant r = sc->Run(QStringLiteral("Items"), {arrayOf({Variant(static_cast<com::IDispatch*>(list.get())), Variant::i4(2), Variant()})});
    EXPECT_EQ(r.debugString(), QStringLiteral("VT_BSTR:\"beta/2\""));

    // An object-valued read script hands back the object.
    sc->Reset();
    sc->AddCode(QStringLiteral("Function First(p())\r\nSet List=p(0)\r\nSet First = List.Item(1)\r\nEnd Function"));
    Variant o = sc->Run(QStringLiteral("First"), {arrayOf({Variant(static_cast<com::IDispatch*>(list.get()))})});
    ASSERT_EQ(o.vt(), com::VT_DISPATCH);
    EXPECT_EQ(com::getProperty(o.dispatchVal(), QStringLiteral("Name")).bstrVal(), QStringLiteral("alpha"));
}

TEST_F(ScriptControlTest, WriteScriptChangesTheComponent)
{
    auto list = sample::makeList({});
    sc->AddCode(QStringLiteral("Sub SetValue(p())\r\nSet List=p(0)\r\nTitle=p(1)\r\nList.Title = UCase(Title)\r\nEnd Sub"));
    sc->Run(QStringLiteral("SetValue"), {arrayOf({Variant(static_cast<com::IDispatch*>(list.get())), Variant("new")})});
    EXPECT_EQ(list->Title(), QStringLiteral("NEW"));
}

TEST_F(ScriptControlTest, LateBoundCallsOnSampleComponent)
{
    auto list = sample::makeList({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    sc->AddObject(QStringLiteral("List"), list.get(), false);
    sc->AddCode(QStringLiteral(
        "Function Names()\n For Each it In List\n  Names = Names & it.Name\n Next\nEnd Function\n"
        "Function ByDefault()\n ByDefault = List(2) & List(\"c\").Name\nEnd Function\n"
        "Sub Rename()\n List.Item(1).Name = \"z\"\n With List\n  .Title = \"T\"\n  .Add \"d\"\n End With\nEnd Sub\n"
        "Function Same()\n Same = (List(1) Is List(1)) And Not (List(1) Is List(2))\nEnd Function\n"
        "Function Doubled()\n n = 21\n List.Twice n\n Doubled = n\nEnd Function\n"
        "Function Caught()\n On Error Resume Next\n List.Fail\n Caught = Hex(Err.Number) & \" \" & Err.Description & \" \" & Err.Source\nEnd Function\n"
        "Function Missing()\n On Error Resume Next\n List.NoSuchMember\n Missing = Err.Number & \" \" & Err.Description\nEnd Function\n"
        "Function OutOfRange()\n On Error Resume Next\n Set x = List(99)\n OutOfRange = Err.Number\nEnd Function\n"
        "Function NotACollection()\n On Error Resume Next\n For Each x In List(1)\n  NotACollection = \"entered\"\n Next\n"
        " NotACollection = NotACollection & Err.Number & \" \" & Err.Description\nEnd Function"));
    EXPECT_EQ(sc->Run(QStringLiteral("Names"), {}).bstrVal(), QStringLiteral("abc"));
    EXPECT_EQ(sc->Eval(QStringLiteral("TypeName(List) & \" \" & TypeName(List(1))")).bstrVal(),
              QStringLiteral("IList IItem"));
    EXPECT_EQ(sc->Eval(QStringLiteral("List(1) & \"!\"")).bstrVal(), QStringLiteral("a!"));  // default value
    EXPECT_EQ(sc->Run(QStringLiteral("ByDefault"), {}).bstrVal(), QStringLiteral("bc"));
    sc->Run(QStringLiteral("Rename"), {});
    EXPECT_EQ(list->Title(), QStringLiteral("T"));
    EXPECT_EQ(list->Count(), 4);
    EXPECT_EQ(sc->Run(QStringLiteral("Names"), {}).bstrVal(), QStringLiteral("zbcd"));
    EXPECT_EQ(sc->Run(QStringLiteral("Doubled"), {}).debugString(), QStringLiteral("VT_I4:42"));
    EXPECT_EQ(sc->Run(QStringLiteral("Same"), {}).debugString(), QStringLiteral("VT_BOOL:True"));
    EXPECT_EQ(sc->Run(QStringLiteral("Caught"), {}).bstrVal(), QStringLiteral("80040201 The list refused. Sample.List"));
    EXPECT_EQ(sc->Run(QStringLiteral("Missing"), {}).bstrVal(),
              QStringLiteral("438 Object doesn't support this property or method"));
    // The component's own error code (DISP_E_BADINDEX) comes through as it is.
    EXPECT_EQ(sc->Run(QStringLiteral("OutOfRange"), {}).debugString(), QStringLiteral("VT_I4:-2147352565"));
    // For Each over an object without _NewEnum: under On Error Resume Next
    // the body runs once, as VBScript goes on with the next statement.
    EXPECT_EQ(sc->Run(QStringLiteral("NotACollection"), {}).bstrVal(), QStringLiteral("entered451 Object not a collection"));
}

TEST_F(ScriptControlTest, ComponentErrorReachesTheHostWithItsNumber)
{
    auto list = sample::makeList({});
    sc->AddObject(QStringLiteral("List"), list.get(), false);
    sc->AddCode(QStringLiteral("Sub s()\n List.Fail\nEnd Sub"));
    try {
        sc->Run(QStringLiteral("s"), {});
        FAIL() << "no error";
    } catch (const com::Error& e) {
        EXPECT_EQ(e.number(), sample::kFailNumber);
        EXPECT_EQ(e.description(), QStringLiteral("The list refused."));
    }
    EXPECT_EQ(sc->Error()->Number(), sample::kFailNumber);
    EXPECT_EQ(sc->Error()->Line(), 2);
}

TEST_F(ScriptControlTest, AddMembersMakesMembersCallableUnqualified)
{
    auto list = sample::makeList({QStringLiteral("a")});
    sc->AddObject(QStringLiteral("List"), list.get(), true);
    sc->ExecuteStatement(QStringLiteral("Title = \"via member\"\nAdd \"b\""));
    EXPECT_EQ(list->Title(), QStringLiteral("via member"));
    EXPECT_EQ(sc->Eval(QStringLiteral("Count")).debugString(), QStringLiteral("VT_I4:2"));
    EXPECT_EQ(sc->Eval(QStringLiteral("Item(2).Name")).bstrVal(), QStringLiteral("b"));
}

TEST_F(ScriptControlTest, ResetForgetsCodeVariablesAndObjects)
{
    auto list = sample::makeList({});
    sc->AddObject(QStringLiteral("List"), list.get(), false);
    sc->AddCode(QStringLiteral("Dim g\nFunction f()\n f = 1\nEnd Function"));
    sc->ExecuteStatement(QStringLiteral("g = 2"));
    sc->Reset();
    EXPECT_THROW(sc->Run(QStringLiteral("f"), {}), com::Error);
    EXPECT_TRUE(sc->Eval(QStringLiteral("IsEmpty(g)")).boolVal());
    EXPECT_THROW(sc->Eval(QStringLiteral("List.Count")), com::Error);
    // The same name can be added again after a reset.
    EXPECT_NO_THROW(sc->AddObject(QStringLiteral("List"), list.get(), false));
}

TEST_F(ScriptControlTest, OnlyVBScriptIsAccepted)
{
    EXPECT_THROW(sc->SetLanguage(QStringLiteral("JScript")), com::Error);
    EXPECT_NO_THROW(sc->SetLanguage(QStringLiteral("vbscript")));
    EXPECT_EQ(sc->Language(), QStringLiteral("VBScript"));
}

TEST_F(ScriptControlTest, EngineVersionByEval)
{
    QStringList parts;
    for (const char* e : {"ScriptEngineMajorVersion", "ScriptEngineMinorVersion", "ScriptEngineBuildVersion"})
        parts << QString::number(com::vb::CLng(sc->Eval(QString::fromLatin1(e))));
    EXPECT_EQ(parts.join(QLatin1Char('.')), QStringLiteral("5.8.16384"));
}

TEST_F(ScriptControlTest, RunawayRecursionIsAnErrorNotACrash)
{
    sc->AddCode(QStringLiteral("Function f(n)\n f = f(n + 1) + 1\nEnd Function"));
    EXPECT_THROW(sc->Run(QStringLiteral("f"), {Variant::i4(0)}), com::Error);
    EXPECT_EQ(sc->Error()->Number(), 28);
    EXPECT_EQ(sc->Error()->Description(), QStringLiteral("Out of stack space"));
    // The control stays usable.
    EXPECT_EQ(sc->Eval(QStringLiteral("1 + 1")).debugString(), QStringLiteral("VT_I2:2"));
}

TEST_F(ScriptControlTest, DeeplyNestedExpressionIsRefusedNotACrash)
{
    QString deep = QString(5000, QLatin1Char('(')) + QStringLiteral("1") + QString(5000, QLatin1Char(')'));
    EXPECT_THROW(sc->AddCode(QStringLiteral("x = ") + deep), com::Error);
    EXPECT_EQ(sc->Error()->Number(), 28);
}

TEST_F(ScriptControlTest, VeryLongOperatorAndMemberChainsAreRefusedNotACrash)
{
    QStringList terms;
    for (int k = 0; k < 100000; ++k) terms << QStringLiteral("1");
    for (const QString& expr : {terms.join(QLatin1Char('+')), terms.join(QStringLiteral(" & ")),
                                QStringLiteral("x") + QStringLiteral(".y").repeated(100000),
                                QStringLiteral("x") + QStringLiteral("(1)").repeated(100000)}) {
        EXPECT_THROW(sc->AddCode(QStringLiteral("Function f()\r\nf = ") + expr + QStringLiteral("\r\nEnd Function")),
                     com::Error);
        EXPECT_EQ(sc->Error()->Number(), 28);
        EXPECT_EQ(sc->Error()->Line(), 2);
    }
    // A chain of ordinary length still compiles and runs.
    sc->AddCode(QStringLiteral("Function f()\r\nf = ") + terms.mid(0, 500).join(QLatin1Char('+')) +
                QStringLiteral("\r\nEnd Function"));
    EXPECT_EQ(sc->Run(QStringLiteral("f"), {}).debugString(), QStringLiteral("VT_I2:500"));
}

TEST(ScriptControlCreation, CreatedByProgIdAndUsedLateBound)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    qputenv("KESTRIX_REGISTRY", dir.path().toUtf8());
    ASSERT_EQ(script::registerScriptControl(), com::S_OK);

    com::ComPtr<com::IDispatch> sc = com::createObject(QStringLiteral("MSScriptControl.ScriptControl"));
    ASSERT_TRUE(sc);
    EXPECT_TRUE(sc.as<script::IScriptControl>());
    com::putProperty(sc.get(), QStringLiteral("Language"), Variant("VBScript"));
    com::call(sc.get(), QStringLiteral("AddCode"), Variant("Function Add(a, b)\nAdd = a + b\nEnd Function"));
    EXPECT_EQ(com::call(sc.get(), QStringLiteral("Run"), Variant("Add"), Variant::i4(2), Variant::i4(3)).debugString(),
              QStringLiteral("VT_I4:5"));
    EXPECT_EQ(com::call(sc.get(), QStringLiteral("Eval"), Variant("2 * 4")).debugString(), QStringLiteral("VT_I2:8"));

    try {
        com::call(sc.get(), QStringLiteral("AddCode"), Variant("x = = 1"));
        FAIL() << "compiled";
    } catch (const com::Error& e) {
        EXPECT_EQ(e.number(), script::vbHResult(1023));
        EXPECT_EQ(e.source(), QStringLiteral("Microsoft VBScript compilation error"));
    }
    Variant err = com::getProperty(sc.get(), QStringLiteral("Error"));
    ASSERT_EQ(err.vt(), com::VT_DISPATCH);
    EXPECT_EQ(com::getProperty(err.dispatchVal(), QStringLiteral("Line")).debugString(), QStringLiteral("VT_I4:1"));
    EXPECT_EQ(com::getProperty(err.dispatchVal(), QStringLiteral("Text")).bstrVal(), QStringLiteral("x = = 1"));
    com::call(err.dispatchVal(), QStringLiteral("Clear"));
    EXPECT_EQ(com::getProperty(err.dispatchVal(), QStringLiteral("Number")).debugString(), QStringLiteral("VT_I4:0"));
}

// A script that runs past Timeout is stopped (On Error Resume Next does not
// hold it back); the control stays usable, and NoTimeout (-1) lets a long
// run finish.
TEST_F(ScriptControlTest, TimeoutStopsARunawayScript)
{
    sc->SetAllowUI(false);
    sc->SetTimeout(50);
    for (const char* code : {"Do\nLoop", "On Error Resume Next\nDo\nx = 1 / 0\nLoop"}) {
        try {
            sc->ExecuteStatement(QString::fromUtf8(code));
            FAIL() << "finished: " << code;
        } catch (const com::Error& e) {
            EXPECT_EQ(e.number(), com::E_ABORT) << code;
        }
    }
    sc->AddCode(QStringLiteral("Function Spin()\nDo: Loop\nEnd Function"));
    EXPECT_THROW(sc->Run(QStringLiteral("Spin"), {}), com::Error);
    EXPECT_EQ(sc->Eval(QStringLiteral("1 + 1")).debugString(), QStringLiteral("VT_I2:2"));

    sc->SetTimeout(-1);
    sc->ExecuteStatement(QStringLiteral("For i = 1 To 200000: x = x + 1: Next"));
    EXPECT_EQ(sc->Eval(QStringLiteral("x")).debugString(), QStringLiteral("VT_I4:200000"));
}

}  // namespace
