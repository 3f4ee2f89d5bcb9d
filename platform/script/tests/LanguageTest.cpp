// The language: statements, operators, conversions and built-in functions,
// as a table of scripts and the value they leave in the variable r.

#include <script/Engine.h>

#include <com/ErrorInfo.h>
#include <com/LateBound.h>

#include "SampleComponent.h"

#include <gtest/gtest.h>

using com::Variant;
using script::Engine;
using script::ScriptError;

namespace {

struct Case {
    const char* name;
    const char* code;
    const char* expected;  // debug text of r
};

QString runFor(const QString& code)
{
    Engine e;
    e.execute(code);
    return e.eval(QStringLiteral("r")).debugString();
}

class Scripts : public ::testing::TestWithParam<Case> {};

TEST_P(Scripts, LeaveExpectedValue)
{
    const Case& c = GetParam();
    QString got;
    try {
        got = runFor(QString::fromUtf8(c.code));
    } catch (const ScriptError& e) {
        got = QStringLiteral("error %1 (%2) at %3,%4")
                  .arg(script::errNumberOf(e.number()))
                  .arg(e.description())
                  .arg(e.line())
                  .arg(e.column());
    }
    EXPECT_EQ(got.toStdString(), std::string(c.expected)) << c.code;
}

const Case kStatements[] = {
    {"IfBlock", "x = 5\nIf x > 3 Then\n r = \"big\"\nElseIf x > 1 Then\n r = \"mid\"\nElse\n r = \"small\"\nEnd If",
     "VT_BSTR:\"big\""},
    {"ElseIfTaken", "x = 2\nIf x > 3 Then\n r = 1\nElseIf x > 1 Then\n r = 2\nElse\n r = 3\nEnd If", "VT_I2:2"},
    {"SingleLineIf", "x = 0 : If x Then r = 1 Else r = 2", "VT_I2:2"},
    {"SingleLineIfSeveral", "If True Then a = 1: r = a + 1", "VT_I2:2"},
    {"SelectCase",
     "Function f(v)\nSelect Case v\nCase 1, 2: f = \"low\"\nCase 3 To 5\n f = \"mid\"\nCase Is > 5\n f = \"high\"\n"
     "Case Else\n f = \"none\"\nEnd Select\nEnd Function\nr = f(2) & f(4) & f(9) & f(0)",
     "VT_BSTR:\"lowmidhighnone\""},
    {"SelectStrings", "Select Case \"b\"\nCase \"a\": r = 1\nCase \"b\": r = 2\nEnd Select", "VT_I2:2"},
    {"ForStep", "For i = 10 To 1 Step -3\n r = r & i & \",\"\nNext", "VT_BSTR:\"10,7,4,1,\""},
    {"ForCounterAfterLoop", "For i = 1 To 3\nNext\nr = i", "VT_I2:4"},
    {"ForFractionalStep", "For x = 0 To 1 Step 0.5\n n = n + 1\nNext\nr = n", "VT_I2:3"},
    {"ForEachArray", "For Each v In Array(1, 2, 3)\n r = r + v\nNext", "VT_I2:6"},
    {"ExitFor", "For i = 1 To 10\n If i = 4 Then Exit For\nNext\nr = i", "VT_I2:4"},
    {"DoWhile", "Do While i < 5\n i = i + 1\nLoop\nr = i", "VT_I2:5"},
    {"DoUntilAtEnd", "Do\n i = i + 2\nLoop Until i >= 7\nr = i", "VT_I2:8"},
    {"DoLoopExit", "Do\n i = i + 1\n If i = 3 Then Exit Do\nLoop\nr = i", "VT_I2:3"},
    {"WhileWend", "While i < 3\n i = i + 1\nWend\nr = i", "VT_I2:3"},
    {"NestedExitDoLeavesFor", "For i = 1 To 2\n Do\n  n = n + 1\n  Exit Do\n Loop\nNext\nr = n", "VT_I2:2"},
    {"ByRefDefault", "Sub inc(x)\n x = x + 1\nEnd Sub\nn = 1\ninc n\nr = n", "VT_I2:2"},
    {"ByVal", "Sub inc(ByVal x)\n x = x + 1\nEnd Sub\nn = 1\ninc n\nr = n", "VT_I2:1"},
    {"ParenthesesPassByValue", "Sub inc(x)\n x = x + 1\nEnd Sub\nn = 1\ninc (n)\nr = n", "VT_I2:1"},
    {"CallStatement", "Sub inc(x, y)\n x = x + y\nEnd Sub\nn = 1\nCall inc(n, 5)\nr = n", "VT_I2:6"},
    {"ByRefImplicitVariable", "Sub inc(x)\n x = x + 1\nEnd Sub\ninc fresh\nr = fresh", "VT_I2:1"},
    {"ByRefArrayElement", "Sub setIt(x)\n x = 9\nEnd Sub\nDim a(2)\nsetIt a(1)\nr = a(1)", "VT_I2:9"},
    {"ArrayParameter", "Function first(p())\n first = p(0)\nEnd Function\nr = first(Array(\"a\", \"b\"))",
     "VT_BSTR:\"a\""},
    {"ArrayByRefModified", "Sub fill(a)\n a(0) = 7\nEnd Sub\nDim b(1)\nfill b\nr = b(0)", "VT_I2:7"},
    {"FunctionResult", "Function twice(x)\n twice = x * 2\nEnd Function\nr = twice(21)", "VT_I2:42"},
    {"Recursion", "Function fact(n)\n If n <= 1 Then\n  fact = 1\n Else\n  fact = n * fact(n - 1)\n End If\nEnd Function\nr = fact(10)",
     "VT_I4:3628800"},
    {"ExitFunction", "Function f()\n f = 1\n Exit Function\n f = 2\nEnd Function\nr = f()", "VT_I2:1"},
    {"ExitSub", "Sub s()\n n = 1\n Exit Sub\nEnd Sub\ns\nr = IsEmpty(n)", "VT_BOOL:True"},
    {"DimmedLocalShadowsGlobal", "Sub s()\n Dim x\n x = 5\nEnd Sub\nx = 1\ns\nr = x", "VT_I2:1"},
    {"UndeclaredNameUsesGlobal", "Sub s()\n x = 5\nEnd Sub\nx = 1\ns\nr = x", "VT_I2:5"},
    {"ImplicitLocalStaysLocal", "Sub s()\n y = 5\nEnd Sub\ns\nr = IsEmpty(y)", "VT_BOOL:True"},
    {"GlobalsVisibleInProcedures", "Dim g\nSub s()\n g = 5\nEnd Sub\ns\nr = g", "VT_I2:5"},
    {"DimArrayAndUBound", "Dim a(4)\nr = UBound(a)", "VT_I4:4"},
    {"ReDimPreserve", "ReDim a(1)\na(0) = \"x\"\nReDim Preserve a(3)\nr = a(0) & UBound(a)", "VT_BSTR:\"x3\""},
    {"ReDimClears", "ReDim a(1)\na(0) = 1\nReDim a(2)\nr = IsEmpty(a(0))", "VT_BOOL:True"},
    {"TwoDimensions", "Dim m(2, 3)\nm(1, 2) = 5\nr = m(1, 2) + UBound(m, 2)", "VT_I4:8"},
    {"Const", "Const k = 10, s = \"t\"\nr = k & s", "VT_BSTR:\"10t\""},
    {"NegativeConst", "Const k = -2\nr = k", "VT_I2:-2"},
    {"With", "Dim d\nWith Nothing\nEnd With\nr = 1", "VT_I2:1"},
    {"LineContinuation", "r = 1 + _\n    2", "VT_I2:3"},
    {"CommentsAndRem", "' a comment\nr = 1 ' trailing\nRem another\nr = r + 1: Rem also", "VT_I2:2"},
    {"ColonSeparators", "a = 1: b = 2: r = a + b", "VT_I2:3"},
    {"Erase", "Dim a(1)\na(0) = 3\nErase a\nr = IsEmpty(a(0))", "VT_BOOL:True"},
    {"SetNothing", "Set o = Nothing\nr = o Is Nothing", "VT_BOOL:True"},
    {"CaseInsensitiveNames", "MyVar = 3\nr = myvar + MYVAR", "VT_I2:6"},
};
INSTANTIATE_TEST_SUITE_P(Statements, Scripts, ::testing::ValuesIn(kStatements),
                         [](const auto& info) { return std::string(info.param.name); });

const Case kOperators[] = {
    {"NegationBeforePower", "r = -2 ^ 2", "VT_R8:4"},
    {"PowerLeftAssociative", "r = 2 ^ 3 ^ 2", "VT_R8:64"},
    {"NegativeExponent", "r = 2 ^ -1", "VT_R8:0.5"},
    {"MulBeforeAdd", "r = 2 + 3 * 4", "VT_I2:14"},
    {"IntDivBelowMul", "r = 7 \\ 2 * 2", "VT_I2:1"},
    {"ModBelowIntDiv", "r = 10 Mod 4 \\ 2", "VT_I2:0"},
    {"ModSignOfDividend", "r = -7 Mod 3", "VT_I2:-1"},
    {"AddBelowMod", "r = 1 + 7 Mod 4", "VT_I2:4"},
    {"ConcatBelowAdd", "r = 1 + 2 & 3", "VT_BSTR:\"33\""},
    {"CompareBelowConcat", "r = \"a\" & \"b\" = \"ab\"", "VT_BOOL:True"},
    {"NotBelowCompare", "r = Not 1 = 2", "VT_BOOL:True"},
    {"AndBelowNot", "r = Not False And False", "VT_BOOL:False"},
    {"OrBelowAnd", "r = True Or False And False", "VT_BOOL:True"},
    {"XorEqvImp", "r = (True Xor True) & (True Eqv False) & (False Imp False)", "VT_BSTR:\"FalseFalseTrue\""},
    {"BitwiseAnd", "r = 12 And 10", "VT_I2:8"},
    {"BitwiseOrLong", "r = &H10000 Or 1", "VT_I4:65537"},
    {"IntegerOverflowPromotes", "r = 32767 + 1", "VT_I4:32768"},
    {"LongOverflowPromotes", "r = 2147483647 + 1", "VT_R8:2147483648"},
    {"DivisionIsDouble", "r = 7 / 2", "VT_R8:3.5"},
    {"HexLiteral", "r = &HFF + &O10", "VT_I2:263"},
    {"HexLiteralWraps", "r = &HFFFF", "VT_I2:-1"},
    {"StringPlusString", "r = \"1\" + \"2\"", "VT_BSTR:\"12\""},
    {"StringPlusNumber", "r = \"1\" + 2", "VT_R8:3"},
    {"EmptyPlusString", "r = Empty + \"x\"", "VT_BSTR:\"x\""},
    {"NullPropagates", "r = IsNull(Null + 1) And IsNull(Null & Null) And IsNull(1 = Null)", "VT_BOOL:True"},
    {"NullConcatenates", "r = \"a\" & Null", "VT_BSTR:\"a\""},
    {"NullAndFalse", "r = Null And False", "VT_BOOL:False"},
    {"NullOrTrue", "r = Null Or True", "VT_BOOL:True"},
    {"StringLiteralNumberCompare", "s = \"10\"\nr = (s = 10)", "VT_BOOL:True"},
    {"StringVariableNumberCompare", "s = \"10\": n = 10\nr = (s = n)", "VT_BOOL:False"},
    {"NumberLessThanString", "s = \"1\": n = 5\nr = n < s", "VT_BOOL:True"},
    {"StringLiteralAgainstComputedNumber", "n = 10\nr = (n = \"10\") & (\"9\" < n) & (n > \"9\")", "VT_BSTR:\"TrueFalseFalse\""},
    {"StringAndNumberLiteralsCompareAsNumbers", "r = (\"9\" < 10) & (\"10\" = 10)", "VT_BSTR:\"TrueTrue\""},
    {"IntDivAndModRoundOperandsToEven", "r = (7.5 \\ 2) & \" \" & (6.5 \\ 2) & \" \" & (5.5 Mod 2) & \" \" & (-7.5 \\ 2) & \" \" & (-7 \\ 2)",
     "VT_BSTR:\"4 3 0 -4 -3\""},
    {"EqvImpOnIntegers", "r = (5 Imp 3) & \" \" & (1 Eqv 1) & \" \" & (12 Xor 10)", "VT_BSTR:\"-5 -1 6\""},
    {"NullInLogicalOperators", "r = IsNull(Null Eqv True) And IsNull(Not Null) And IsNull(Null Xor False) And (Null Imp True) And IsNull(True Imp Null) And (False Imp Null)",
     "VT_BOOL:True"},
    {"UnaryMinusAbovePowerAndMul", "r = -3 ^ 2 * 2 & \" \" & 2 * -3 ^ 2", "VT_BSTR:\"18 18\""},
    {"StringCompareBinary", "r = \"a\" < \"B\"", "VT_BOOL:False"},
    {"EmptyEqualsZeroAndEmptyString", "r = (Empty = 0) And (Empty = \"\")", "VT_BOOL:True"},
    {"DateLiteral", "r = Year(#12/31/1999#) & \"-\" & Month(#1999-07-04#)", "VT_BSTR:\"1999-7\""},
    {"DateArithmetic", "r = #1/2/2000# - #1/1/2000#", "VT_R8:1"},
    {"DoubledQuotes", "r = \"say \"\"hi\"\"\"", "VT_BSTR:\"say \"hi\"\""},
    {"TrueIsMinusOne", "r = True + 0", "VT_I2:-1"},
};
INSTANTIATE_TEST_SUITE_P(Operators, Scripts, ::testing::ValuesIn(kOperators),
                         [](const auto& info) { return std::string(info.param.name); });

const Case kFunctions[] = {
    {"CLngRoundsHalfToEven", "r = CLng(2.5) & CLng(3.5) & CLng(-2.5)", "VT_BSTR:\"24-2\""},
    {"CIntFromString", "r = CInt(\"12\")", "VT_I2:12"},
    {"CDbl", "r = CDbl(\"1.5\")", "VT_R8:1.5"},
    {"CBool", "r = CBool(1) & CBool(0) & CBool(\"True\")", "VT_BSTR:\"TrueFalseTrue\""},
    {"CStrOfBoolean", "r = CStr(True)", "VT_BSTR:\"True\""},
    {"CByteOverflow", "On Error Resume Next\nx = CByte(300)\nr = Err.Number", "VT_I4:6"},
    {"LenLeftRightMid", "s = \"abcdef\"\nr = Len(s) & Left(s, 2) & Right(s, 2) & Mid(s, 3, 2) & Mid(s, 5)",
     "VT_BSTR:\"6abefcdef\""},
    {"LenOfNull", "r = IsNull(Len(Null))", "VT_BOOL:True"},
    {"InStr", "r = InStr(\"hello\", \"l\") & InStr(4, \"hello\", \"l\") & InStr(\"a\", \"z\") & InStr(1, \"ABC\", \"b\", 1)",
     "VT_BSTR:\"3402\""},
    {"InStrRev", "r = InStrRev(\"a.b.c\", \".\")", "VT_I4:4"},
    {"Replace", "r = Replace(\"a-b-c\", \"-\", \"+\") & Replace(\"aXbx\", \"x\", \"_\", 1, -1, 1)",
     "VT_BSTR:\"a+b+ca_b_\""},
    {"ReplaceCount", "r = Replace(\"aaa\", \"a\", \"b\", 1, 2)", "VT_BSTR:\"bba\""},
    {"SplitJoin", "a = Split(\"x,y,z\", \",\")\nr = UBound(a) & Join(a, \"|\")", "VT_BSTR:\"2x|y|z\""},
    {"SplitEmpty", "r = UBound(Split(\"\"))", "VT_I4:-1"},
    {"SplitCount", "a = Split(\"a b c\", \" \", 2)\nr = a(1)", "VT_BSTR:\"b c\""},
    {"CaseAndTrim", "r = UCase(\"ab\") & LCase(\"CD\") & \"[\" & Trim(\"  x  \") & LTrim(\" y\") & RTrim(\"z \") & \"]\"",
     "VT_BSTR:\"ABcd[xyz]\""},
    {"SpaceString", "r = Space(2) & String(3, \"*\") & String(2, 65)", "VT_BSTR:\"  ***AA\""},
    {"StrComp", "r = StrComp(\"a\", \"b\") & StrComp(\"A\", \"a\", 1)", "VT_BSTR:\"-10\""},
    {"StrReverseChrAsc", "r = StrReverse(\"abc\") & Chr(65) & Asc(\"a\") & ChrW(946)", "VT_BSTR:\"cbaA97\u03b2\""},
    {"Filter", "r = Join(Filter(Array(\"ab\", \"cd\", \"abc\"), \"ab\"), \",\")", "VT_BSTR:\"ab,abc\""},
    {"FilterExclude", "r = Join(Filter(Array(\"ab\", \"cd\"), \"ab\", False), \",\")", "VT_BSTR:\"cd\""},
    {"HexOct", "r = Hex(255) & \" \" & Hex(-1) & \" \" & Oct(8)", "VT_BSTR:\"FF FFFF 10\""},
    {"TypeName", "Dim a(1)\nr = TypeName(1) & TypeName(100000) & TypeName(\"s\") & TypeName(Empty) & TypeName(Nothing) & TypeName(a) & TypeName(1.5)",
     "VT_BSTR:\"IntegerLongStringEmptyNothingVariant()Double\""},
    {"VarType", "r = VarType(\"s\") & VarType(Array()) & VarType(Null)", "VT_BSTR:\"882041\""},
    {"Tests", "r = IsNumeric(\"12\") & IsNumeric(\"x\") & IsArray(Array()) & IsDate(\"1/1/2000\") & IsEmpty(Empty) & IsObject(Nothing)",
     "VT_BSTR:\"TrueFalseTrueTrueTrueTrue\""},
    {"AbsIntFix", "r = Abs(-3) & Int(-2.5) & Fix(-2.5)", "VT_BSTR:\"3-3-2\""},
    {"IntFixNegativeKeepType", "r = TypeName(Int(-2.5)) & Int(-7) & Fix(-0.5) & TypeName(Fix(-3))", "VT_BSTR:\"Double-70Integer\""},
    {"RoundHalvesToEven", "r = Round(-2.5) & \" \" & Round(0.5) & \" \" & Round(1.5) & \" \" & Round(2.25, 1)", "VT_BSTR:\"-2 0 2 2.2\""},
    {"HexOfNegatives", "r = Hex(CLng(-1)) & \" \" & Hex(-32769) & \" \" & Hex(True) & \" \" & Hex(-2147483648)",
     "VT_BSTR:\"FFFFFFFF FFFF7FFF FFFF 80000000\""},
    {"StringFunctionsPassNull", "r = IsNull(Left(Null, 1)) And IsNull(Mid(Null, 2)) And IsNull(UCase(Null)) And IsNull(Trim(Null)) And IsNull(InStr(Null, \"a\")) And IsNull(StrComp(\"a\", Null)) And IsNull(Hex(Null))",
     "VT_BOOL:True"},
    {"ReplaceOfNullRaises", "r = Replace(Null, \"a\", \"b\")", "error 94 (Invalid use of Null) at 1,0"},
    {"DatePart", "d = #2/3/2004 10:11:12#\nr = DatePart(\"yyyy\", d) & \" \" & DatePart(\"q\", d) & \" \" & DatePart(\"y\", d) & \" \" & DatePart(\"w\", d) & \" \" & DatePart(\"h\", d) & DatePart(\"n\", d) & DatePart(\"s\", d)",
     "VT_BSTR:\"2004 1 34 3 101112\""},
    {"DatePartWeekOfYear",
     "r = DatePart(\"ww\", #1/1/2005#) & \" \" & DatePart(\"ww\", #1/2/2005#) & \" \" & DatePart(\"ww\", #1/1/2005#, vbMonday, vbFirstFourDays) & \" \" & DatePart(\"ww\", #1/3/2005#, vbMonday, vbFirstFourDays) & \" \" & DatePart(\"ww\", #1/2/2005#, vbSunday, vbFirstFullWeek)",
     "VT_BSTR:\"1 2 53 1 1\""},
    {"DatePartOfNull", "r = IsNull(DatePart(\"d\", Null))", "VT_BOOL:True"},
    {"Round", "r = Round(2.5) & Round(3.5) & Round(1.2345, 2)", "VT_BSTR:\"241.23\""},
    {"SgnSqr", "r = Sgn(-4) & Sqr(16)", "VT_BSTR:\"-14\""},
    {"LBoundUBound", "a = Array(1, 2, 3)\nr = LBound(a) & UBound(a)", "VT_BSTR:\"02\""},
    {"DateParts", "d = DateSerial(2001, 2, 3) + TimeSerial(4, 5, 6)\nr = Year(d) & Month(d) & Day(d) & Hour(d) & Minute(d) & Second(d)",
     "VT_BSTR:\"200123456\""},
    {"DateSerialRollsOver", "r = Month(DateSerial(2000, 13, 1)) & Year(DateSerial(2000, 13, 1))", "VT_BSTR:\"12001\""},
    {"Weekday", "r = Weekday(#1/1/2000#)", "VT_I2:7"},
    {"DateAddMonthEnd", "r = Day(DateAdd(\"m\", 1, #1/31/2000#))", "VT_I2:29"},
    {"DateDiff", "r = DateDiff(\"d\", #1/1/2000#, #3/1/2000#) & DateDiff(\"yyyy\", #12/31/1999#, #1/1/2000#)",
     "VT_BSTR:\"601\""},
    {"FormatNumber", "r = FormatNumber(1234.567) & \" \" & FormatNumber(-1234.5, 1, , , False)", "VT_BSTR:\"1,234.57 -1234.5\""},
    {"ScriptEngine", "r = ScriptEngine & ScriptEngineMajorVersion", "VT_BSTR:\"VBScript5\""},
    {"Constants", "r = Len(vbCrLf) & vbString & Asc(vbTab)", "VT_BSTR:\"289\""},
};
INSTANTIATE_TEST_SUITE_P(Functions, Scripts, ::testing::ValuesIn(kFunctions),
                         [](const auto& info) { return std::string(info.param.name); });

// Dates read and shown by the script agree with the runtime's conversions.
const Case kDates[] = {
    {"DayFirstWhenItCanOnlyBeSo", "r = IsDate(\"13/1/2000\") & \" \" & Day(CDate(\"13/1/2000\")) & \" \" & Month(#13/1/2000#)",
     "VT_BSTR:\"True 13 1\""},
    {"WeekdayNamePrefix", "r = IsDate(\"Sunday, January 2, 2000\") & \" \" & CLng(CDate(\"Sunday, January 2, 2000\"))",
     "VT_BSTR:\"True 36527\""},
    {"ScriptAndRuntimeReadAlike", "d = \"2000-01-02 3:04:05 PM\"\nr = (CDate(d) = DateValue(d) + TimeValue(d)) And (CDate(d) = #1/2/2000 15:04:05#)",
     "VT_BOOL:True"},
    {"NoDate", "r = IsDate(\"hello\") & IsDate(\"1/2/3/4\") & IsDate(\"\")", "VT_BSTR:\"FalseFalseFalse\""},
    {"NegativeTimeRoundingUpKeepsTheDate", "r = CStr(CDate(-1.99999999)) & \" \" & CStr(CDate(-0.999999999))",
     "VT_BSTR:\"12/28/1899 12/29/1899\""},
    {"NegativeDateSplits", "d = CDate(-1.25)\nr = Year(d) & \"/\" & Month(d) & \"/\" & Day(d) & \" \" & Hour(d)",
     "VT_BSTR:\"1899/12/29 6\""},
    {"NumberTextIsASerialDate", "r = Year(CDate(\"36527.5\")) & \" \" & Hour(CDate(\"36527.5\"))", "VT_BSTR:\"2000 12\""},
    {"NumberTextOutOfRangeOverflows", "r = CDate(\"1e10\")", "error 6 (Overflow) at 1,0"},
    {"NumberTextBelowRangeOverflows", "r = Year(\"-700000\")", "error 6 (Overflow) at 1,0"},
    // Large counts are computed in 64 bits: only a result outside the date
    // range is an error.
    {"DateAddSecondsPastInt32", "r = CStr(DateAdd(\"s\", 3000000000, #1/1/2000#))", "VT_BSTR:\"1/24/2095 5:20:00 AM\""},
    {"DateAddNegativeSecondsPastInt32", "r = CStr(DateAdd(\"s\", -3000000000, #1/1/2000#))",
     "VT_BSTR:\"12/7/1904 6:40:00 PM\""},
    {"DateAddYearsPastInt32", "r = DateAdd(\"yyyy\", 2147483647, #1/1/2000#)", "error 5 (Invalid procedure call or argument) at 1,0"},
    {"DateAddMonthsWrapNoMore", "r = DateAdd(\"m\", 2147483647, #1/1/2000#)", "error 5 (Invalid procedure call or argument) at 1,0"},
    {"DateAddHugeCount", "r = DateAdd(\"d\", 1E+300, #1/1/2000#)", "error 5 (Invalid procedure call or argument) at 1,0"},
    {"DateAddDaysToTheLastDay", "r = CStr(DateAdd(\"d\", 2000000, #1/1/2000#))", "VT_BSTR:\"10/25/7475\""},
    {"DateSerialMinimumDay", "r = DateSerial(2000, 1, -2147483648)", "error 5 (Invalid procedure call or argument) at 1,0"},
    {"DateSerialMaximumDay", "r = DateSerial(2000, 1, 2147483647)", "error 5 (Invalid procedure call or argument) at 1,0"},
    {"DateSerialMinimumMonth", "r = DateSerial(2000, -2147483648, 1)", "error 5 (Invalid procedure call or argument) at 1,0"},
    {"DateSerialDaysBringMonthBackInRange", "r = CStr(DateSerial(10000, 1, -400))", "VT_BSTR:\"11/26/9998\""},
    {"DateSerialManyDaysInRange", "r = CStr(DateSerial(2000, 1, 2000000))", "VT_BSTR:\"10/24/7475\""},
};
INSTANTIATE_TEST_SUITE_P(Dates, Scripts, ::testing::ValuesIn(kDates),
                         [](const auto& info) { return std::string(info.param.name); });

const Case kErrors[] = {
    {"ResumeNextSetsErr", "On Error Resume Next\nx = 1 / 0\nr = Err.Number & \" \" & Err.Description",
     "VT_BSTR:\"11 Division by zero\""},
    {"ResumeNextContinues", "On Error Resume Next\nx = 1 / 0\nr = \"after\"", "VT_BSTR:\"after\""},
    {"ErrClear", "On Error Resume Next\nx = 1 / 0\nErr.Clear\nr = Err.Number", "VT_I4:0"},
    {"ErrRaise", "On Error Resume Next\nErr.Raise 1000, \"src\", \"custom\"\nr = Err.Number & Err.Source & Err.Description",
     "VT_BSTR:\"1000srccustom\""},
    {"ErrRaiseKnownText", "On Error Resume Next\nErr.Raise 9\nr = Err.Description", "VT_BSTR:\"Subscript out of range\""},
    {"ErrRaiseHResultKept", "On Error Resume Next\nErr.Raise vbObjectError + 1\nr = Err.Number", "VT_I4:-2147221503"},
    {"GotoZeroClears", "On Error Resume Next\nx = 1 / 0\nOn Error GoTo 0\nr = Err.Number", "VT_I4:0"},
    {"ErrorInCalledProcedure", "Sub bad()\n x = CLng(\"z\")\n r = \"not here\"\nEnd Sub\nOn Error Resume Next\nbad\nr = r & Err.Number",
     "VT_BSTR:\"13\""},
    {"ResumeNextEntersIfBodyOnConditionError",
     "On Error Resume Next\nIf 1 / 0 = 3 Then\n r = \"then\"\nElse\n r = \"else\"\nEnd If\nr = r & Err.Number", "VT_BSTR:\"then11\""},
    {"ResumeNextEntersElseIfBodyOnConditionError",
     "On Error Resume Next\nIf False Then\n r = 1\nElseIf CLng(\"x\") Then\n r = \"elseif\"\nElse\n r = \"else\"\nEnd If\nr = r & Err.Number",
     "VT_BSTR:\"elseif13\""},
    {"ResumeNextEntersSingleLineIfOnConditionError", "On Error Resume Next\nIf x.Foo Then r = 1 Else r = 2\nr = r & Err.Number",
     "VT_BSTR:\"1424\""},
    {"ElseIfConditionErrorReportsItsLine", "x = 0\nIf x = 1 Then\n r = 1\nElseIf 1 / x Then\n r = 2\nEnd If",
     "error 11 (Division by zero) at 4,0"},
    {"ImplicitByRefUnderOptionExplicit", "Option Explicit\nSub s(x)\nEnd Sub\ns fresh", "error 500 (Variable is undefined) at 4,0"},
    {"SubscriptOutOfRange", "Dim a(1)\nr = a(5)", "error 9 (Subscript out of range) at 2,0"},
    {"TypeMismatch", "r = \"a\" * 2", "error 13 (Type mismatch) at 1,0"},
    {"DivisionByZero", "x = 1\nr = x \\ 0", "error 11 (Division by zero) at 2,0"},
    {"InvalidUseOfNull", "r = CLng(Null)", "error 94 (Invalid use of Null) at 1,0"},
    {"ObjectRequired", "x = 5\nr = x.Name", "error 424 (Object required) at 2,0"},
    {"SetNeedsObject", "Set r = 5", "error 424 (Object required) at 1,0"},
    {"OptionExplicit", "Option Explicit\nDim a\na = 1\nb = 2", "error 500 (Variable is undefined) at 4,0"},
    {"UnknownFunction", "r = NoSuch(1)", "error 13 (Type mismatch) at 1,0"},
    {"UnknownFunctionExplicit", "Option Explicit\nDim r\nr = NoSuch(1)", "error 500 (Variable is undefined) at 3,0"},
    {"WrongArgumentCount", "Function f(a)\nEnd Function\nr = f(1, 2)", "error 450 (Wrong number of arguments or invalid property assignment) at 3,0"},
    {"ConstIsReadOnly", "Const k = 1\nk = 2", "error 501 (Illegal assignment) at 2,0"},
    {"ErrorLineInsideProcedure", "Sub s()\n  x = 1\n  y = 1 / 0\nEnd Sub\ns", "error 11 (Division by zero) at 3,2"},
    {"RunawayRecursion", "Function f(n)\n f = f(n + 1)\nEnd Function\nr = f(1)", "error 28 (Out of stack space) at 2,1"},
    {"NoCreateObjectInEngine", "Set r = CreateObject(\"x.y\")", "error 13 (Type mismatch) at 1,0"},
    {"NoEval", "Option Explicit\nDim r\nr = Eval(\"1\")", "error 500 (Variable is undefined) at 3,0"},
    {"NoExecute", "Execute \"r = 1\"", "error 13 (Type mismatch) at 1,0"},
};
INSTANTIATE_TEST_SUITE_P(Errors, Scripts, ::testing::ValuesIn(kErrors),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

TEST(ErrObject, OutlivingItsEngineAnswersWithAnErrorInsteadOfTouchingIt)
{
    com::ComPtr<com::IDispatch> err;
    {
        Engine e;
        e.execute(QStringLiteral("On Error Resume Next\nx = 1 / 0"));
        Variant v = e.eval(QStringLiteral("Err"));
        ASSERT_EQ(v.vt(), com::VT_DISPATCH);
        err = com::ComPtr<com::IDispatch>(v.dispatchVal());
        EXPECT_EQ(com::getProperty(err.get(), QStringLiteral("Number")).debugString(), QStringLiteral("VT_I4:11"));
    }
    try {
        com::getProperty(err.get(), QStringLiteral("Number"));
        FAIL() << "answered after its engine was gone";
    } catch (const com::Error& e) {
        EXPECT_EQ(e.number(), script::vbHResult(91));
    }
}

}  // namespace

namespace {

TEST(LateBoundErrors, ComponentErrorLeavesNoStaleThreadErrorInfo)
{
    auto list = sample::makeList({});
    Engine e;
    e.addObject(QStringLiteral("List"), list.get(), false);
    e.execute(QStringLiteral("On Error Resume Next\nList.Fail\nr = Err.Number & \" \" & Err.Description"));
    EXPECT_EQ(e.eval(QStringLiteral("r")).bstrVal(),
              QStringLiteral("%1 The list refused.").arg(sample::kFailNumber));
    // The script consumed the error; an unrelated failure later must not
    // pick up its description.
    com::ComPtr<com::IErrorInfo> stale;
    EXPECT_EQ(com::GetErrorInfo(0, stale.put()), com::S_FALSE);
    EXPECT_FALSE(stale);
    EXPECT_NE(com::errorFromHResult(com::E_FAIL).description(), QStringLiteral("The list refused."));
}

// A script's "" is an empty string, never a null one, wherever it comes from.
TEST(LateBoundStrings, EmptyTextReachesComponentAsEmptyNotNull)
{
    const char* scripts[] = {
        "List.Key(\"a\") = \"\"",
        "List.Key(\"\") = \"v\"",
        "x = \"\"\nList.Key(x) = x",
        "x = \"ab\"\nList.Key(Left(x, 0)) = Mid(x, 3) & \"\"",
        "Dim y\nList.Key(y & y) = Trim(\"  \")",
        "Dim a(1)\nList.Key(\"a\") = a(0) & Replace(\"x\", \"x\", \"\")",
        "Sub s(v)\nList.Key(v) = LCase(v)\nEnd Sub\ns \"\"",
        "r = List.Key(Space(0))",
    };
    for (const char* code : scripts) {
        auto list = sample::makeList({});
        Engine e;
        e.addObject(QStringLiteral("List"), list.get(), false);
        try {
            e.execute(QString::fromUtf8(code));
        } catch (const ScriptError& err) {
            ADD_FAILURE() << code << ": " << err.description().toStdString();
        }
    }
    Engine e;
    e.execute(QStringLiteral("Function f()\nf = \"\"\nEnd Function"));
    EXPECT_FALSE(e.eval(QStringLiteral("\"\"")).bstrVal().isNull());
    EXPECT_FALSE(e.run(QStringLiteral("f"), {}).bstrVal().isNull());
}

TEST(LateBoundErrors, FailureCodesWithoutExceptionShowStandardTexts)
{
    // Item with a number out of range fails with DISP_E_BADINDEX and no text.
    auto list = sample::makeList({QStringLiteral("a")});
    Engine e;
    e.addObject(QStringLiteral("List"), list.get(), false);
    e.execute(QStringLiteral("On Error Resume Next\nSet x = List.Item(5)\nr = Err.Number & \" \" & Err.Description"));
    EXPECT_EQ(e.eval(QStringLiteral("r")).bstrVal(),
              QStringLiteral("%1 %2").arg(com::DISP_E_BADINDEX).arg(com::describeHResult(com::DISP_E_BADINDEX)));
}

}  // namespace
