// Behaviour a script written for VBScript relies on, category by category:
// each case leaves its result in r (shown as its Variant type and value) or
// fails with VBScript's run-time error number.

#include <script/Engine.h>
#include <script/ScriptControl.h>
#include <ui/MessageBox.h>
#include <ui/ModalBroker.h>

#include <gtest/gtest.h>

using com::Variant;
using script::Engine;
using script::ScriptError;

namespace {

struct Case {
    const char* name;
    const char* code;
    const char* expected;  // debug text of r, or "error N"
};

QString outcome(const char* code, bool dynamicCode = false)
{
    Engine e;
    e.setDynamicCode(dynamicCode);
    try {
        e.execute(QString::fromUtf8(code));
        return e.eval(QStringLiteral("r")).debugString();
    } catch (const ScriptError& err) {
        return QStringLiteral("error %1").arg(script::errNumberOf(err.number()));
    }
}

class Fidelity : public ::testing::TestWithParam<Case> {};

TEST_P(Fidelity, MatchesVBScript)
{
    const Case& c = GetParam();
    EXPECT_EQ(outcome(c.code).toStdString(), std::string(c.expected)) << c.code;
}

std::string caseName(const ::testing::TestParamInfo<Case>& info) { return info.param.name; }

// Comparisons by VB's Variant rules, result types, precedence and the errors
// VBScript raises.
const Case kSemantics[] = {
    {"StringVsBoolean", "r = (\"1\" = True)", "VT_BOOL:False"},
    {"StringAboveBoolean", "r = (\"True\" > False)", "VT_BOOL:True"},
    {"EmptyStringVsTrue", "r = (\"\" = True)", "VT_BOOL:False"},
    {"TextVsNegativeLiteral", "r = (\"abc\" = -5)", "VT_BOOL:False"},
    {"NumericTextVsLiteral", "r = (\"10\" = 10)", "VT_BOOL:True"},
    {"VariablesNumberBelowString", "a = \"5\" : b = 7 : r = (b < a)", "VT_BOOL:True"},
    {"BooleanLiteralText", "If \"#TRUE#\" Then r = CBool(\"#FALSE#\") Else r = 1", "VT_BOOL:False"},
    {"SelectNumberAgainstText", "Select Case 3\nCase \"test\": r = 1\nCase 3: r = 2\nEnd Select", "VT_I2:2"},
    {"EmptyAndEmptyIsLong", "r = Empty And Empty", "VT_I4:0"},
    {"NotEmptyIsLong", "r = Not Empty", "VT_I4:-1"},
    {"UnaryPlusEmpty", "r = +Empty", "VT_EMPTY"},
    {"UnaryPlusObject", "Set o = New RegExp\nr = (+o Is o)", "VT_BOOL:True"},
    {"RoundBoolean", "r = Round(True)", "VT_BOOL:True"},
    {"CByteTrue", "r = CByte(True)", "VT_UI1:255"},
    {"ByteImpNull", "r = CByte(170) Imp Null", "VT_UI1:85"},
    {"NullImpNumber", "r = Null Imp 6", "VT_I2:6"},
    {"ConstantTypes", "r = TypeName(vbSunday) & TypeName(vbOKOnly) & TypeName(vbString) & TypeName(vbRed)",
     "VT_BSTR:\"IntegerIntegerIntegerLong\""},
    {"HexWithSuffixSmall", "r = &h10&", "VT_I2:16"},
    {"HexSignBit", "r = &H8000", "VT_I2:-32768"},
    {"HexSignBitLong", "r = &H8000&", "VT_I4:32768"},
    {"HexFFFF", "r = &HFFFF", "VT_I2:-1"},
    {"Hex8001", "r = &H8001", "VT_I2:-32767"},
    {"HexLongFittingAnInteger", "r = &hFFFFFFFF&", "VT_I2:-1"},
    {"HexLongBeyondAnInteger", "r = &hFFFF&", "VT_I4:65535"},
    {"HexBeyondSixteenBits", "r = &H18000", "VT_I4:98304"},
    {"NegationBeforePower", "r = -3^2", "VT_R8:9"},
    {"NotAfterComparison", "r = (1 <> Not 0 = 0)", "VT_BOOL:True"},
    {"ErasedDynamicArray", "Dim a()\nReDim a(2)\nErase a\nr = a(0)", "error 9"},
    {"CallOnScalar", "x = 1\nr = x()", "error 13"},
    {"BareVariableStatement", "x = 1\nx", "error 13"},
    {"WithNumber", "With 42\nEnd With", "error 424"},
    {"CallConversion", "Call CInt(1)", "error 458"},
    {"ConversionStatement", "CStr 1", "error 458"},
    {"AssignToArrayCall", "Array(1) = Null", "error 13"},
    {"InStrRevNull", "r = InStrRev(Null, \"a\")", "error 94"},
    {"JoinNull", "r = Join(Null)", "error 94"},
    {"JoinNullElement", "r = Join(Array(1, Null))", "error 13"},
    {"JoinObjectWithoutDefault", "Class K\nEnd Class\nr = Join(New K)", "error 438"},
    {"MidNullLengthBeforeBadStart", "r = Mid(\"test\", \"a\", Null)", "error 94"},
    {"FilterNull", "r = Filter(Null, \"a\")", "error 94"},
    {"DateDiffNullInterval", "r = DateDiff(Null, #1/1/2000#, #1/2/2000#)", "error 94"},
    {"WeekdayNull", "r = Weekday(Null)", "VT_NULL"},
    {"WeekdayNullFirstDay", "r = Weekday(Date, Null)", "error 94"},
    {"WeekdayFirstDayCheckedFirst", "r = Weekday(Null, 8)", "error 5"},
    {"MonthNameNull", "r = MonthName(Null)", "error 94"},
    {"SplitDatabaseCompare", "r = Split(\"a,b\", \",\", -1, 2)", "error 5"},
    {"ForBoundFailsUnderResumeNext", "On Error Resume Next\nFor i = 1 To \"x\"\nNext\nr = Err.Number", "VT_I4:92"},
    {"RaiseKeepsEarlierTexts",
     "On Error Resume Next\nErr.Raise 1000, \"Src\", \"Desc\"\nErr.Raise 1001\nr = Err.Number & \"|\" & Err.Source & \"|\" & Err.Description",
     "VT_BSTR:\"1001|Src|Desc\""},
    {"RaiseAfterRunTimeErrorTakesItsOwnText",
     "On Error Resume Next\nx = 1 / 0\nErr.Raise 6\nr = Err.Number & \"|\" & Err.Description",
     "VT_BSTR:\"6|Overflow\""},
    {"RaiseAfterClearForgetsTexts",
     "On Error Resume Next\nErr.Raise 1000, \"Src\", \"Desc\"\nErr.Clear\nErr.Raise 6\nr = Err.Source & \"|\" & Err.Description",
     "VT_BSTR:\"Microsoft VBScript runtime error|Overflow\""},
    {"RaiseKeepsEarlierNumbersText",
     "On Error Resume Next\nErr.Raise 1, \"test\"\nErr.Raise &H8007000E&\nr = Err.Number & \"|\" & Err.Source & \"|\" & Err.Description",
     "VT_BSTR:\"7|test|Unknown runtime error\""},
    {"RaiseFacilityNumber", "On Error Resume Next\nErr.Raise &h10000&\nr = Err.Number", "VT_I4:5"},
    {"RaiseOutOfMemoryHResult", "On Error Resume Next\nErr.Raise &H8007000E&\nr = Err.Number & \" \" & Err.Description",
     "VT_BSTR:\"7 Out of memory\""},
    {"ForEachOverEmpty", "For Each x In Empty\nNext", "error 451"},
    {"ForEachOverEmptyUnderResumeNext",
     "On Error Resume Next\nFor Each x In Empty\nr = r & \"body \"\nNext\nr = r & \"after \" & Err.Number", "VT_BSTR:\"body after 451\""},
    {"ForEachOverUndimensioned", "Dim a()\nr = 0\nFor Each x In a\nr = 1\nNext", "VT_I2:0"},
    {"ModuleArrayEmptyUntilDim", "r = IsEmpty(a)\nDim a(3)", "VT_BOOL:True"},
    {"RndZeroFirst", "r = Rnd(0)", "VT_R4:0.01953125"},
    {"RndZeroAfterRnd", "x = Rnd()\nr = (Rnd(0) = x)", "VT_BOOL:True"},
    {"CallConversionConvertsFirst", "Call CByte(\"\")", "error 13"},
    {"CallConversionOfNull", "CStr(Null)", "error 94"},
    {"CallConversionOverflow", "Call CInt(32767.5)", "error 6"},
    {"EmptyAndFalseIsLong", "r = Empty And False", "VT_I4:0"},
    {"EmptyAndNullIsLong", "r = Empty And Null", "VT_I4:0"},
    {"EmptyOrInteger", "r = Empty Or CInt(5)", "VT_I4:5"},
    {"EmptyImpNull", "r = Empty Imp Null", "VT_I4:-1"},
    {"IntegerImpEmpty", "r = CInt(5) Imp Empty", "VT_I4:-6"},
    {"NotBooleanText", "r = Not \"#FALSE#\"", "VT_BOOL:True"},
    {"TextVsNumberLiteral", "r = (\"abc\" = 5)", "error 13"},
    {"EmptyTextVsZeroLiteral", "r = (\"\" > 0)", "error 13"},
    {"NumericTextVsLiteralRelational", "r = (\"10\" > 9)", "VT_BOOL:True"},
    {"TextVsComputedNumber", "n = 10\nr = (\"010\" = n)", "VT_BOOL:False"},
    {"TextVsConstant", "Const five = 5\nr = (\"abc\" = five)", "VT_BOOL:False"},
    {"TextVsBooleanAsText", "r = (\"True\" = True) & (\"true\" = True) & (True = \"True\")", "VT_BSTR:\"TrueFalseTrue\""},
    {"SelectValueIsComputed", "Select Case 0\nCase \"0x\": r = 1\nCase Else: r = 2\nEnd Select", "VT_I2:2"},
    {"ArrayVsNull", "r = (Array(1) = Null)", "error 13"},
    {"SingleVsDouble", "r = (CSng(0.1) = 0.1) & (CSng(0.001 * 0.001) = 0.000001) & (CSng(0.1) < 0.1000001)", "VT_BSTR:\"TrueTrueTrue\""},
    {"NullVsArray", "r = (Null <> Array(1))", "error 13"},
    {"ReDimFixedLocal", "Sub s()\nDim a(4)\nReDim a(3)\nEnd Sub\ns", "error 10"},
    {"ReDimFixedBeforeBounds", "Dim a(4)\nReDim a(\"abc\")", "error 10"},
    {"ReDimPreserveFixedAfterBounds", "Dim a(4)\nReDim Preserve a(\"abc\")", "error 13"},
    {"ReDimPreserveFixed", "Dim a(4)\nReDim Preserve a(5)", "error 10"},
    {"ReDimFixedLocalUnderResumeNext", "Sub s()\nOn Error Resume Next\nDim a(4)\nReDim a(3)\nr = Err.Number & \" \" & UBound(a)\nEnd Sub\nDim r\ns",
     "VT_BSTR:\"10 4\""},
    {"ReDimFixedField", "Class K\nDim a(3)\nSub Grow(): ReDim a(5): End Sub\nEnd Class\nSet k = New K\nk.Grow", "error 10"},
    {"ReDimDynamicField", "Class K\nDim a()\nSub Grow(): ReDim a(5): End Sub\nFunction N(): N = UBound(a): End Function\nEnd Class\nSet k = New K\nk.Grow\nr = k.N()",
     "VT_I4:5"},
    {"DottedDayFirstDate", "r = CDate(\"31.12.2000\")", "error 13"},
    {"DottedDayFirstIsNoDate", "r = IsDate(\"31.12.2000\")", "VT_BOOL:False"},
    {"SlashedDayFirstDate", "r = Month(CDate(\"31/12/2000\"))", "VT_I2:12"},
    {"RunTimeErrorSource", "On Error Resume Next\nx = 1 + \"a\"\nr = Err.Number & \"|\" & Err.Source", "VT_BSTR:\"13|Microsoft VBScript runtime error\""},
};
INSTANTIATE_TEST_SUITE_P(Semantics, Fidelity, ::testing::ValuesIn(kSemantics), caseName);

// The RegExp object and the built-in functions.
const Case kBuiltins[] = {
    {"Test", "Set re = New RegExp\nre.Pattern = \"^a.c$\"\nr = re.Test(\"abc\") & re.Test(\"abcd\")", "VT_BSTR:\"TrueFalse\""},
    {"IgnoreCase", "Set re = New RegExp\nre.Pattern = \"ABC\"\nre.IgnoreCase = True\nr = re.Test(\"xabcx\")", "VT_BOOL:True"},
    {"ExecuteFirstOnly", "Set re = New RegExp\nre.Pattern = \"\\d+\"\nSet m = re.Execute(\"a12b345\")\nr = m.Count & \" \" & m(0).Value & \" \" & m(0).FirstIndex & \" \" & m(0).Length",
     "VT_BSTR:\"1 12 1 2\""},
    {"ExecuteGlobal", "Set re = New RegExp\nre.Pattern = \"\\d+\"\nre.Global = True\nFor Each x In re.Execute(\"a12b345c6\")\nr = r & x & \"@\" & x.FirstIndex & \";\"\nNext",
     "VT_BSTR:\"12@1;345@4;6@8;\""},
    {"SubMatches", "Set re = New RegExp\nre.Pattern = \"(\\w+)@(\\w+)(x)?\"\nSet m = re.Execute(\"me@host\")(0)\nr = m.SubMatches.Count & m.SubMatches(0) & m.SubMatches(1) & IsEmpty(m.SubMatches(2))",
     "VT_BSTR:\"3mehostTrue\""},
    {"ReplaceGroups", "Set re = New RegExp\nre.Pattern = \"(\\w+) (\\w+)\"\nr = re.Replace(\"hello world\", \"$2 $1 [$&] $$\")", "VT_BSTR:\"world hello [hello world] $\""},
    {"ReplaceBeforeAfter", "Set re = New RegExp\nre.Pattern = \"b\"\nr = re.Replace(\"abc\", \"<$`|$'>\")", "VT_BSTR:\"a<a|c>c\""},
    {"ReplaceGlobal", "Set re = New RegExp\nre.Pattern = \"o\"\nre.Global = True\nr = re.Replace(\"foo boo\", \"0\")", "VT_BSTR:\"f00 b00\""},
    {"DotStopsAtLineBreaks", "Set re = New RegExp\nre.Pattern = \"a.b\"\nr = re.Test(\"a\" & vbCr & \"b\")", "VT_BOOL:False"},
    {"DollarAtEndOnly", "Set re = New RegExp\nre.Pattern = \"a$\"\nr = re.Test(\"a\" & vbLf)", "VT_BOOL:False"},
    {"MultilineAnchors", "Set re = New RegExp\nre.Pattern = \"^b$\"\nre.Multiline = True\nr = re.Test(\"a\" & vbCrLf & \"b\" & vbCrLf & \"c\")", "VT_BOOL:True"},
    {"UnicodeEscape", "Set re = New RegExp\nre.Pattern = \"\\u0041\"\nr = re.Test(\"xAx\")", "VT_BOOL:True"},
    {"EmptyMatchesAdvance", "Set re = New RegExp\nre.Pattern = \"x*\"\nre.Global = True\nr = re.Execute(\"ab\").Count", "VT_I4:3"},
    {"BadPattern", "Set re = New RegExp\nre.Pattern = \"(a\"\nr = re.Test(\"a\")", "error 5017"},
    {"UnknownClass", "Set x = New Thing", "error 506"},
    {"NotACollection", "Set re = New RegExp\nFor Each x In re\nNext", "error 451"},
    {"RegExpTypeName", "Set re = New RegExp\nr = TypeName(re)", "VT_BSTR:\"IRegExp2\""},
    {"RGB", "r = RGB(255, 128, 300)", "VT_I4:16744703"},
    {"RGBNegative", "r = RGB(-1, 0, 0)", "error 5"},
    {"Escape", "r = Escape(\"a b+/\" & ChrW(252) & ChrW(8364))", "VT_BSTR:\"a%20b+/%FC%u20AC\""},
    {"Unescape", "r = (Unescape(\"a%20b%FC%u20AC%zz\") = \"a b\" & ChrW(252) & ChrW(8364) & \"%zz\")", "VT_BOOL:True"},
    {"ByteStrings", "r = LenB(\"abc\") & \" \" & AscB(\"A\") & \" \" & LeftB(\"abcd\", 4) & \" \" & RightB(\"abcd\", 2) & \" \" & MidB(\"abcd\", 3, 2) & \" \" & InStrB(\"abcd\", \"c\")",
     "VT_BSTR:\"6 65 ab d b 5\""},
    {"ByteStringsOfOddLength",
     "r = LenB(LeftB(\"abc\", 3)) & \" \" & LenB(ChrB(65)) & \" \" & Len(ChrB(65)) & \" \" & (ChrB(65) & ChrB(0) = \"A\") & \" \" & AscB(RightB(\"abc\", 3)) & \" \" & LenB(MidB(\"abc\", 2))",
     "VT_BSTR:\"3 1 0 True 0 5\""},
    {"ByteStringSearch", "r = InStrB(LeftB(\"abc\", 3), ChrB(98)) & \" \" & InStrB(2, \"abc\", ChrB(0))", "VT_BSTR:\"3 2\""},
    {"Locale", "a = GetLocale()\nb = SetLocale(1031)\nr = a & \" \" & b & \" \" & GetLocale()", "VT_BSTR:\"1033 1033 1031\""},
    {"FormatCurrency", "r = FormatCurrency(1234.567) & \" \" & FormatCurrency(-5) & \" \" & FormatCurrency(-5, 0, , False)",
     "VT_BSTR:\"$1,234.57 ($5.00) -$5\""},
    {"FormatPercent", "r = FormatPercent(0.256) & \" \" & FormatPercent(1, 0)", "VT_BSTR:\"25.60% 100%\""},
    {"FormatNumberOfNull", "r = FormatNumber(Null)", "error 13"},
    {"FormatCurrencyNullDigits", "r = FormatCurrency(1000, Null)", "error 94"},
    {"FormatDateTime", "d = #1/2/2000 13:04:05#\nr = FormatDateTime(d, 1) & \"|\" & FormatDateTime(d, 2) & \"|\" & FormatDateTime(d, 3) & \"|\" & FormatDateTime(d, 4) & \"|\" & FormatDateTime(d)",
     "VT_BSTR:\"Sunday, January 2, 2000|1/2/2000|1:04:05 PM|13:04|1/2/2000 1:04:05 PM\""},
    {"IsNumericCurrency", "r = IsNumeric(\"$1,000.50\") & IsNumeric(\" -$5 \") & IsNumeric(\"1e400\") & IsNumeric(\"&H1F\") & IsNumeric(\"5$\")",
     "VT_BSTR:\"TrueTrueFalseTrueFalse\""},
    {"GetRef", "Function f(x)\nf = x * 2\nEnd Function\nSet g = GetRef(\"f\")\nr = g(21)", "VT_I2:42"},
    {"GetRefUnknown", "Set g = GetRef(\"nothere\")", "error 5"},
    {"Stop", "Stop\nr = 1", "VT_I2:1"},
    {"MsgBoxConstants", "r = vbMsgBoxHelpButton + vbMsgBoxSetForeground + vbMsgBoxRight + vbMsgBoxRtlReading", "VT_I4:1654784"},
    {"MatchIndexOutOfRange", "Set re = New RegExp\nre.Pattern = \"a\"\nr = re.Execute(\"b\")(0)", "error 5"},
};
INSTANTIATE_TEST_SUITE_P(Builtins, Fidelity, ::testing::ValuesIn(kBuiltins), caseName);

// Classes: fields, methods, properties, the default member, Me, and the
// instance's life.
const char* const kCounter =
    "Class Counter\n"
    "  Private m_n\n"
    "  Public Name, Items(2)\n"
    "  Private Sub Class_Initialize(): m_n = 10: End Sub\n"
    "  Public Property Get Count(): Count = m_n: End Property\n"
    "  Public Property Let Count(v)\n"
    "    If v < 0 Then Exit Property\n"
    "    m_n = v\n"
    "  End Property\n"
    "  Public Default Function Add(k): m_n = m_n + k: Add = Me.Count: End Function\n"
    "  Function Twice(): Twice = Add(0) * 2: End Function\n"
    "  Private Function Secret(): Secret = 1: End Function\n"
    "End Class\n"
    "Set c = New Counter\n";

const std::string counter(const char* rest) { return std::string(kCounter) + rest; }

const std::string kClassCode[][3] = {
    {"FieldsPropertiesDefault", counter("c.Count = 5\nc.Count = -1\nc.Name = \"x\"\nr = c.Add(2) & c(3) & c.Name & c.Twice() & TypeName(c)"),
     "VT_BSTR:\"710x20Counter\""},
    {"InitializeRuns", counter("r = c.Count"), "VT_I2:10"},
    {"ArrayField", counter("c.Items(1) = 5\nr = c.Items(1) + UBound(c.Items)"), "VT_I4:7"},
    {"PrivateMemberHidden", counter("r = c.Secret()"), "error 438"},
    {"NotACollection", counter("For Each x In c\nNext"), "error 451"},
    {"SameObject", counter("Set d = c\nd.Name = \"y\"\nr = (d Is c) & c.Name"), "VT_BSTR:\"Truey\""},
    {"NothingAfterSet", counter("Set c = Nothing\nr = IsObject(c) & (c Is Nothing)"), "VT_BSTR:\"TrueTrue\""},
    {"PropertySet",
     "Class Box\nPrivate m_o\nPublic Property Set Item(o): Set m_o = o: End Property\n"
     "Public Property Get Item(): Set Item = m_o: End Property\nEnd Class\n"
     "Set b = New Box\nSet re = New RegExp\nSet b.Item = re\nr = b.Item Is re",
     "VT_BOOL:True"},
    {"TerminateOncePerInstance",
     "Dim log\nClass T\nSub Class_Terminate(): log = log & \"T\": End Sub\nEnd Class\n"
     "Set a = New T\nSet b = a\nSet a = Nothing\nlog = log & \"1\"\nSet b = Nothing\nlog = log & \"2\"\n"
     "Sub s()\nDim x\nSet x = New T\nEnd Sub\ns\nr = log",
     "VT_BSTR:\"1T2T\""},
    {"ClassHoldingRegExp",
     "Class Cleaner\nPrivate re\nSub Class_Initialize()\nSet re = New RegExp\nre.Pattern = \"\\s+\"\nre.Global = True\nEnd Sub\n"
     "Function Clean(s): Clean = re.Replace(Trim(s), \" \"): End Function\nEnd Class\n"
     "Set c = New Cleaner\nr = c.Clean(\"  a   b  c \")",
     "VT_BSTR:\"a b c\""},
    {"UndefinedClass", "Set x = New Nothere", "error 506"},
    {"PropertyLetTakesAnObject",
     "Class Thing\nPublic v\nEnd Class\nClass Holder\nPublic got\nPublic Property Let Item(o): got = TypeName(o): End Property\nEnd Class\n"
     "Set h = New Holder\nh.Item = New Thing\nr = h.got",
     "VT_BSTR:\"Thing\""},
    {"FieldLetTakesTheDefaultValue",
     "Class Thing\nPublic Default Property Get V(): V = 7: End Property\nEnd Class\nClass Holder\nPublic f\nEnd Class\n"
     "Set h = New Holder\nh.f = New Thing\nr = h.f",
     "VT_I2:7"},
    {"ClassNamedRegExp", "Class RegExp\nPublic Property Get Global(): Global = \"mine\": End Property\nEnd Class\nSet x = New RegExp\nr = x.Global",
     "VT_BOOL:False"},
    {"ByRefArgumentOfMethod",
     "Class K\nSub Bump(ByRef n): n = n + 1: End Sub\nSub Keep(ByVal n): n = n + 1: End Sub\nSub Twice(n): Bump n: Bump n: End Sub\nEnd Class\n"
     "Set k = New K\nx = 1\nk.Bump x\nk.Keep x\nk.Twice x\nr = x",
     "VT_I2:4"},
    {"MethodArgumentCount", "Class K\nSub S(a): End Sub\nEnd Class\nSet k = New K\nk.S 1, 2", "error 450"},
};

class Classes : public ::testing::TestWithParam<size_t> {};

TEST_P(Classes, MatchesVBScript)
{
    const auto& c = kClassCode[GetParam()];
    EXPECT_EQ(outcome(c[1].c_str()).toStdString(), c[2]) << c[0];
}
INSTANTIATE_TEST_SUITE_P(Table, Classes, ::testing::Range<size_t>(0, std::size(kClassCode)),
                         [](const auto& info) { return kClassCode[info.param][0]; });

TEST(ClassInstances, AreLateBoundObjectsToTheHost)
{
    Engine e;
    e.execute(QString::fromStdString(counter("c.Name = \"host\"")));
    Variant v = e.eval(QStringLiteral("c"));
    ASSERT_EQ(v.vt(), com::VT_DISPATCH);
    com::IDispatch* d = v.dispatchVal();
    QString name = QStringLiteral("Name");
    com::DISPID id = 0;
    ASSERT_EQ(d->GetIDsOfNames(com::GUID_NULL, &name, 1, 0, &id), com::S_OK);
    QString again = QStringLiteral("NAME");
    com::DISPID same = 0;
    d->GetIDsOfNames(com::GUID_NULL, &again, 1, 0, &same);
    EXPECT_EQ(id, same);
    com::DISPPARAMS none;
    Variant result;
    com::EXCEPINFO ei;
    ASSERT_EQ(d->Invoke(id, com::GUID_NULL, 0, com::DISPATCH_PROPERTYGET, &none, &result, &ei, nullptr), com::S_OK);
    EXPECT_EQ(result.bstrVal(), QStringLiteral("host"));
}

// Statements and syntax VBScript accepts.
const Case kSyntax[] = {
    {"StatementOnHeadingLine", "Dim x\nSub s() x = 1\nEnd Sub\ns\nr = x", "VT_I2:1"},
    {"EndIfClosingTheLine", "If False Then\nr = 1\nElse r = 3 End If", "VT_I2:3"},
    {"ProcedureInsideIf", "If False Then\nFunction f()\nf = 2\nEnd Function\nEnd If\nr = f()", "VT_I2:2"},
    {"LastDefinitionWins", "Function f()\nf = 1\nEnd Function\nFunction f()\nf = 2\nEnd Function\nr = f()", "VT_I2:2"},
    {"ConcatBeforeNameStartingWithH", "hi = \"y\"\nr = \"x\" &hi", "VT_BSTR:\"xy\""},
    {"HexBeforeOr", "r = &h01or&h02", "VT_I2:3"},
    {"NumberUnderflowsToZero", "r = 1E-400", "VT_R8:0"},
    {"NestedArrayElement", "a = Array(Array(1, 2), 3)\na(0)(1) = 5\nr = a(0)(1) & a(0)(0)", "VT_BSTR:\"51\""},
    {"NestedArrayOutOfRange", "a = Array(Array(1, 2))\na(0)(2) = 5", "error 9"},
    {"CallOfParenthesisedName", "Sub f(x)\nr = x * 2\nEnd Sub\nDim r\nCall (((f))) (3)", "VT_I2:6"},
    {"ParenthesisedCallee", "Function f(x)\nf = x + 1\nEnd Function\nr = (f)(4)", "VT_I2:5"},
    {"OctalDigitEight", "r = &O8", "error 1002"},
    {"OctalThenDecimalDigit", "r = &19", "error 1002"},
    {"PointNumberAfterSubName", "Sub NpS(a): r = a: End Sub\nDim r\nNpS.5", "VT_R8:0.5"},
    {"PointNumbersAfterSubName", "Sub NpT(a, b): r = a & \"|\" & b: End Sub\nDim r\nNpT.5,.25", "VT_BSTR:\"0.5|0.25\""},
    {"PointNumberAfterMethod", "Class K\nSub Check(a): r = a * 4: End Sub\nEnd Class\nDim r\nSet k = New K\nk.Check.5", "VT_R8:2"},
    {"RemAsMemberName", "If False Then x = o.rem + 1\nr = 1", "VT_I2:1"},
    {"EndClassClosingTheLine", "Class K\nPublic x End Class\nSet k = New K\nk.x = 4\nr = k.x", "VT_I2:4"},
    {"EndClassAfterEndFunction", "Class K\nFunction F(): F = 2 End Function End Class\nSet k = New K\nr = k.F()", "VT_I2:2"},
    {"ConstInClass",
     "Class K\nPrivate Const N = 3\nPublic Const M = -2, S = \"s\"\nFunction F(): F = N * 10 + M: End Function\nEnd Class\nSet k = New K\nr = k.F() & k.M & k.S",
     "VT_BSTR:\"28-2s\""},
    {"ConstInClassPrivateHidden", "Class K\nConst N = 3\nPrivate Const P = 1\nEnd Class\nSet k = New K\nr = k.N\nr = k.P", "error 438"},
    {"ConstInClassAssignedInMethod", "Class K\nConst N = 3\nSub S(): N = 4: End Sub\nEnd Class\nSet k = New K\nk.S", "error 501"},
    {"ConstInClassAssignedFromOutside", "Class K\nPublic Const N = 3\nEnd Class\nSet k = New K\nk.N = 4", "error 501"},
    {"WithMemberAsArgument",
     "Dim r\nSub show(x)\nr = x\nEnd Sub\nSet re = New RegExp\nre.Pattern = \"a\"\nre.Global = True\nWith re.Execute(\"aaa\")\nshow .Count\nEnd With",
     "VT_I4:3"},
};
INSTANTIATE_TEST_SUITE_P(Syntax, Fidelity, ::testing::ValuesIn(kSyntax), caseName);

// Text run as code, where the host allows it (the command-line host does).
const Case kDynamicCode[] = {
    {"Eval", "r = Eval(\"1 + 2\")", "VT_I2:3"},
    {"EvalEqualsCompares", "x = 1\nr = Eval(\"x = 1\")", "VT_BOOL:True"},
    {"EvalSeesLocals", "Function f(x)\nf = Eval(\"x * 2\")\nEnd Function\nr = f(4)", "VT_I2:8"},
    {"ExecuteInProcedureScope", "Dim r\nSub s()\nDim y\nExecute \"y = 5\"\nr = y\nEnd Sub\ns", "VT_I2:5"},
    {"ExecuteMakesLocals", "Sub s()\nExecute \"z = 3\"\nEnd Sub\ns\nr = IsEmpty(z)", "VT_BOOL:True"},
    {"ExecuteGlobalFromProcedure", "Sub s()\nExecuteGlobal \"z = 3\"\nEnd Sub\ns\nr = z", "VT_I2:3"},
    {"ExecuteGlobalDefinesProcedure", "ExecuteGlobal \"Function g()\" & vbCrLf & \"g = 7\" & vbCrLf & \"End Function\"\nr = g()",
     "VT_I2:7"},
    {"ExecuteCompileError", "On Error Resume Next\nExecute \"x = \"\nr = Err.Number", "VT_I4:1023"},
    {"ExecuteRunTimeError", "On Error Resume Next\nExecute \"x = 1 / 0\"\nr = Err.Number", "VT_I4:11"},
    {"EvalTypeMismatchSource", "On Error Resume Next\nx = Eval(\"1 + \"\"a\"\"\")\nr = Err.Number & \"|\" & Err.Source",
     "VT_BSTR:\"13|Microsoft VBScript runtime error\""},
    {"EvalOctalDigitEight", "On Error Resume Next\nx = Eval(\"&O8\")\nr = Err.Number", "VT_I4:1002"},
};

class DynamicCode : public ::testing::TestWithParam<Case> {};

TEST_P(DynamicCode, MatchesVBScript)
{
    const Case& c = GetParam();
    EXPECT_EQ(outcome(c.code, true).toStdString(), std::string(c.expected)) << c.code;
}
INSTANTIATE_TEST_SUITE_P(Allowed, DynamicCode, ::testing::ValuesIn(kDynamicCode), caseName);

TEST(DynamicCodeOff, NamesAreUnknownByDefault)
{
    for (const char* code : {"r = Eval(\"1\")", "Execute \"x = 1\"", "ExecuteGlobal \"x = 1\""})
        EXPECT_EQ(outcome(code).toStdString(), "error 13") << code;
    // Unknown names, so they can be variables.
    EXPECT_EQ(outcome("eval = 2\nr = eval").toStdString(), "VT_I2:2");
}

// MsgBox and InputBox ask through the modal broker.
TEST(UserInterface, MsgBoxAndInputBoxGoThroughTheBroker)
{
    std::vector<ui::ModalQuestion> asked;
    ui::ModalBroker::Scoped answer([&](const ui::ModalQuestion& q) {
        asked.push_back(q);
        ui::ModalAnswer a;
        a.result = q.kind == ui::ModalKind::MessageBox ? ui::vbNo : ui::vbOK;
        a.text = QStringLiteral("typed");
        return a;
    });
    Engine e;
    e.execute(QStringLiteral("r = MsgBox(\"Go on?\", vbYesNo + vbQuestion, \"Title\") & InputBox(\"Name\", \"Ask\", \"def\")"));
    EXPECT_EQ(e.eval(QStringLiteral("r")).bstrVal(), QStringLiteral("7typed"));
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].text, QStringLiteral("Go on?"));
    EXPECT_EQ(asked[0].title, QStringLiteral("Title"));
    EXPECT_EQ(asked[0].style, ui::vbYesNo + ui::vbQuestion);
    EXPECT_EQ(asked[1].kind, ui::ModalKind::InputBox);
    EXPECT_EQ(asked[1].defaultText, QStringLiteral("def"));
}

TEST(UserInterface, ScriptControlWithoutUIRefusesWithPermissionDenied)
{
    bool asked = false;
    ui::ModalBroker::Scoped answer([&](const ui::ModalQuestion&) {
        asked = true;
        return ui::ModalAnswer{};
    });
    auto sc = com::make<script::ScriptControl>();
    sc->SetLanguage(QStringLiteral("VBScript"));
    sc->SetAllowUI(false);
    EXPECT_THROW(sc->ExecuteStatement(QStringLiteral("MsgBox \"hi\"")), com::Error);
    EXPECT_EQ(sc->Error()->Number(), 70);
    EXPECT_EQ(sc->Error()->Description(), QStringLiteral("Permission denied"));
    EXPECT_THROW(sc->Eval(QStringLiteral("InputBox(\"x\")")), com::Error);
    EXPECT_FALSE(asked);
}

}  // namespace
