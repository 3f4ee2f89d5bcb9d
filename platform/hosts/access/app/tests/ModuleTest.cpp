// Modules through the Application in both versions: a module loaded from
// its text file byte for byte, the code members of the shared line model,
// a form's module saved with its form, the code windows and their errors.

#include "AppFixture.h"

#include <QFile>

using namespace acctest;

namespace {

// A module file as an editor may leave it: LF and CR LF lines, a
// Windows-1252 character, no break after the last line.
const QByteArray kModule = "Option Compare Database\r\n"
                           "Option Explicit\r\n"
                           "Private Const Greeting = \"Gr\xFC\xDF Gott\"\n"
                           "\r\n"
                           "Public Function Hello(Name)\r\n"
                           "    Hello = Greeting & \", \" & Name\r\n"
                           "End Function\r\n"
                           "\r\n"
                           "Property Get Size()\r\n"
                           "    Size = 3\r\n"
                           "End Property";

// The tests work on modules through the script, while storedModule looks past the application into
// the design table. That lets them tell what has been saved from what an open module shows.
class Modules : public AppFixture {
protected:
    QString file(const QString& name, const QByteArray& bytes)
    {
        const QString path = folder.path(name);
        QFile f(path);
        // In Qt, WriteOnly without ReadOnly or Append also empties a file that is already there.
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    QByteArray storedModule(const QString& name) const
    {
        return jet::Statement::single(state->file->handle(),
                                      u"SELECT Data FROM MSysKxDesign WHERE Kind = 'Module' AND Name = ?"_s, {name})
            .toByteArray();
    }
};

TEST_P(Modules, ATextFileLoadsByteForByteAndAnswersTheCodeMembers)
{
    run(u"Application.LoadFromText 5, \"Module1\", \"%1\""_s.arg(file(u"Module1.bas"_s, kModule)));
    EXPECT_EQ(QString::fromUtf8(storedModule(u"Module1"_s)).toLatin1(), kModule);
    // The script keeps m between statements, and the expressions below rely on it.
    run(u"Application.DoCmd.OpenModule \"Module1\"\nSet m = Application.Modules(\"module1\")"_s);
    struct Case {
        QString expression;
        QString expected;
    };
    const Case cases[] = {
        {u"m.Name"_s, u"Module1"_s},
        {u"m.Application.Name"_s, u"Microsoft Access"_s},
        {u"m.CountOfLines"_s, u"11"_s},
        {u"m.CountOfDeclarationLines"_s, u"3"_s},
        {u"m.Lines(3, 1)"_s, u"Private Const Greeting = \"Grüß Gott\""_s},
        {u"m.ProcStartLine(\"Hello\", 0)"_s, u"4"_s},
        {u"m.ProcCountLines(\"Hello\", 0)"_s, u"4"_s},
        {u"m.ProcBodyLine(\"Size\", 3)"_s, u"9"_s},
        {u"m.ProcOfLine(6, k)"_s, u"Hello"_s},
        {u"m.ProcOfLine(10, k) & k"_s, u"Size3"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expression.toStdString());
        EXPECT_EQ(eval(c.expression), c.expected);
    }
    // An unknown procedure gives 35, a line outside 1 to 11 gives 5, tried one past the end with
    // 12 and one before the start with 0, and an unknown module gives 2516.
    EXPECT_EQ(error(u"x = m.ProcStartLine(\"Missing\", 0)"_s), 35);
    EXPECT_EQ(error(u"x = m.Lines(12, 1)"_s), 5);
    EXPECT_EQ(error(u"m.DeleteLines 0, 1"_s), 5);
    EXPECT_EQ(error(u"x = Application.Modules(\"Nope\").Name"_s), 2516);
    EXPECT_EQ(error(u"Application.DoCmd.OpenModule \"Nope\""_s), 2516);
    EXPECT_EQ(error(u"Application.DoCmd.OpenModule \"Module1\", \"Missing\""_s), 35);

    // Changes are kept until the module is closed with saving.
    run(u"m.InsertLines 11, \"    Size = 4\"\nm.DeleteLines 10"_s);
    EXPECT_EQ(eval(u"m.Lines(10, 1)"_s), u"    Size = 4"_s);
    // Closing with 2 drops the edit and with 1, further down, stores it. The table must therefore
    // still hold the loaded text here.
    run(u"Application.DoCmd.Close 5, \"Module1\", 2"_s);
    EXPECT_EQ(QString::fromUtf8(storedModule(u"Module1"_s)).toLatin1(), kModule);
    // The script still holds m, but its module is closed, so the object answers with an error.
    EXPECT_EQ(error(u"x = m.CountOfLines"_s), 2467);
    run(u"Application.DoCmd.OpenModule \"Module1\"\nSet m = Application.Modules(0)\n"
        u"m.InsertLines 11, \"    Size = 4\"\nm.DeleteLines 10\nApplication.DoCmd.Close 5, \"Module1\", 1"_s);
    // Apart from the edited line the saved bytes must equal the loaded ones, including the mixed
    // line breaks and the missing break after the last line.
    QByteArray changed = kModule;
    changed.replace("    Size = 3", "    Size = 4");
    EXPECT_EQ(QString::fromUtf8(storedModule(u"Module1"_s)).toLatin1(), changed);
}

TEST_P(Modules, AFormsModuleIsSavedWithItsForm)
{
    const QString lines = file(u"Events.txt"_s, "Private Sub Form_Load()\r\n    Me.Caption = \"x\"\r\nEnd Sub\r\n");
    run(u"Set f = Application.CreateForm()\nSet m = f.Module\nm.InsertLines 1, \"Option Compare Database\"\n"
        u"m.AddFromFile \"%1\"\nApplication.DoCmd.Close 2, f.Name, 1"_s.arg(lines));
    const QStringList before = dump();
    run(u"Application.DoCmd.OpenForm \"Form1\", 1\nSet m = Application.Forms(0).Module"_s);
    EXPECT_EQ(eval(u"m.Name"_s), u"Form_Form1"_s);
    EXPECT_EQ(eval(u"m.CountOfLines"_s), u"4"_s);
    EXPECT_EQ(eval(u"m.ProcStartLine(\"Form_Load\", 0)"_s), u"2"_s);
    EXPECT_EQ(eval(u"Application.Forms(0).HasModule"_s), u"True"_s);
    // A changed procedure line is one changed line of the stored form.
    run(u"m.DeleteLines 3\nm.InsertLines 3, \"    Me.Caption = \"\"y\"\"\"\nApplication.DoCmd.Close 2, \"Form1\", 1"_s);
    EXPECT_EQ(changedLines(before, dump()), 1);
    // The doubled quotes in the script statement stand for single ones in the module, and the
    // stored form doubles them again when it writes the line as a quoted value.
    EXPECT_TRUE(dump().contains(u"Form/Form1:         Line = \"    Me.Caption = \"\"y\"\"\""_s)) << dump().join(u'\n').toStdString();
}

TEST_P(Modules, OpenModulesHaveCodeWindows)
{
    run(u"Application.LoadFromText 5, \"Module1\", \"%1\""_s.arg(file(u"Module1.bas"_s, kModule)));
    run(u"Application.DoCmd.OpenModule \"Module1\""_s);
    // Version 9 shows code windows in a separate editor window reached through Application.VBE.
    // Version 8 has no such object, hence 438, and shows them among the children of its own client
    // window.
    if (GetParam() == 9) {
        EXPECT_EQ(eval(u"Application.VBE.Windows.Count"_s), u"1"_s);
        EXPECT_EQ(eval(u"Application.VBE.Windows(1).Type"_s), u"0"_s);
        EXPECT_EQ(eval(u"Application.VBE.Windows(1).Caption"_s), u"Design - Module1 (Code)"_s);
        EXPECT_EQ(eval(u"Application.VBE.MainWindow.hWnd"_s), QString::number(state->vbeWindow));
        // The handle is taken before the window is closed, so that IsWindow can tell afterwards
        // that it was destroyed.
        const ui::HWND code = ui::GetWindow(ui::HWND(state->vbeClient), ui::GW_CHILD);
        EXPECT_EQ(ui::GetClassName(code), u"VbaWindow"_s);
        run(u"Application.VBE.Windows(1).Close"_s);
        // Closing the code window closes the module as well. The windows count from 1, while the
        // Modules collection counts from 0.
        EXPECT_EQ(eval(u"Application.Modules.Count"_s), u"0"_s);
        EXPECT_FALSE(ui::IsWindow(code));
    } else {
        EXPECT_EQ(error(u"x = Application.VBE.Windows.Count"_s), 438);
        const ui::HWND code = ui::GetWindow(ui::HWND(state->mdiClient), ui::GW_CHILD);
        EXPECT_EQ(ui::GetClassName(code), u"OModule"_s);
        EXPECT_EQ(ui::GetWindowText(code), u"Module1 : Module"_s);
    }
}

INSTANTIATE_TEST_SUITE_P(Versions, Modules, ::testing::Values(9, 8),
                         [](const auto& info) { return u"Access%1"_s.arg(info.param).toStdString(); });

}  // namespace
