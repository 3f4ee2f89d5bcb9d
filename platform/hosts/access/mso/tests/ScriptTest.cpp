// The command bars driven from VBScript through the Script Control, as the
// test libraries drive Access: the extreme builder in its own words, and a
// member that a control's kind lacks failing with 438.
#include "MsoFixture.h"
#include "script/ScriptControl.h"

using namespace com;
using namespace Qt::StringLiterals;

namespace {

// CreateCommandBars passes 1 as the fourth argument (Before) of each bar.Controls.Add, so a new
// popup goes in front of the earlier ones and the last one made comes first. The list holds 79
// ids: i = 0 to 49 fill the first built-in menu, and at i = 50 counter reaches 51, which opens a
// menu captioned Int(50 / 50 + 1) = 2 for the other 29. On Error Resume Next hides an id that
// can't be added, so a refused id shows up only as a lower count from Shape.
const char* const kBuilder = R"(
Sub CreateCommandBars(bars)
    Dim bar, popup, current, control, ids, i, counter
    Set bar = bars.Add("DedudivToolBar")
    Set popup = bar.Controls.Add(10, , , 1)
    popup.Caption = "DedudivToolBar Menu1"
    For i = 1 To 4
        Set control = popup.CommandBar.Controls.Add(1)
        control.Caption = "DedudivToolBar mItem " & CStr(i)
        control.FaceId = 1837
        control.Parameter = "frmDedudiv"
    Next
    Set current = bar.Controls.Add(10, , , 1)
    current.Caption = "DedudivBuilt-In Menu1"
    ids = Split("1,2,3,4,5,6,7,11,12,14,15,19,21,22,23,25,42,51,106,108,109,113,114,115,120,121,122,124,127,128,129,130,131,132,133,141,154,155,156,157,164,165,166,167,177,182,188,194,210,211,212,219,220,221,222,227,229,247,253,258,262,263,265,266,267,269,282,293,294,296,297,302,313,446,448,467,469,473,1736", ",")
    counter = 0
    For i = 0 To UBound(ids)
        counter = counter + 1
        If counter > 50 Then
            counter = 0
            Set current = bar.Controls.Add(10, , , 1)
            current.Caption = "DedudivBuilt-In Menu" & CStr(Int(i / 50 + 1))
        End If
        On Error Resume Next
        Set control = current.CommandBar.Controls.Add(, CLng(ids(i)))
        control.Caption = "Dedudiv" & ids(i)
        On Error GoTo 0
    Next
End Sub

Function Shape(bars)
    Dim controls, i, text
    Set controls = bars("DedudivToolBar").Controls
    For i = 1 To controls.Count
        text = text & controls(i).Caption & "=" & controls(i).CommandBar.Controls.Count & ";"
    Next
    Shape = text
End Function

Function Walk(bars)
    Dim bar, control, text
    For Each bar In bars
        If Not bar.BuiltIn Then
            text = text & bar.Name & ":"
            For Each control In bar.Controls
                text = text & control.Caption & ","
            Next
        End If
    Next
    Walk = text
End Function

Function LackingMember(bars)
    On Error Resume Next
    Dim n
    n = bars("DedudivToolBar").Controls(3).CommandBar.Controls(1).ListCount
    LackingMember = Err.Number
End Function
)";

// A suite name of its own lets this file choose its formats apart from other suites on the
// fixture.
class ScriptTest : public mso::test::MsoTest {};

TEST_P(ScriptTest, TheExtremeBuilderRunsFromVbScript)
{
    auto control = com::make<script::ScriptControl>();
    control->SetLanguage(u"VBScript"_s);
    control->AddCode(QString::fromLatin1(kBuilder));
    // The fixture's m_bars also holds the object, so it outlives the temporary pointer.
    const Variant bars(static_cast<IDispatch*>(reopen().get()));
    control->Run(u"CreateCommandBars"_s, {bars});
    // The file is opened a second time and gives a new CommandBars, so the checks below read what
    // was stored, not the object the builder worked on.
    const Variant again(static_cast<IDispatch*>(reopen().get()));
    EXPECT_EQ(control->Run(u"Shape"_s, {again}).bstrVal(),
              u"DedudivBuilt-In Menu2=29;DedudivBuilt-In Menu1=50;DedudivToolBar Menu1=4;"_s);
    // For Each walks bars and controls.
    EXPECT_EQ(control->Run(u"Walk"_s, {again}).bstrVal(),
              u"DedudivToolBar:DedudivBuilt-In Menu2,DedudivBuilt-In Menu1,DedudivToolBar Menu1,"_s);
    // A button has no list: VB's "Object doesn't support this property or method".
    EXPECT_EQ(control->Run(u"LackingMember"_s, {again}).i4Val(), 438);
}

// With Jet4 alone, SetUp makes bars.mdb, reopen takes its Dao36 branch and the test's name ends in
// "Jet4".
INSTANTIATE_TEST_SUITE_P(Files, ScriptTest, ::testing::Values(jet::Format::Jet4), mso::test::formatName);

}  // namespace
