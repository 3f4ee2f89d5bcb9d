// The popups of Access in both versions, late-bound and in C++: the rename
// question, the source-control notice and read-only objects, the compile
// check of Run and of the module members, and the beeps of the user's
// sound scheme.

#include "AppFixture.h"

#include "CodeCheck.h"
#include "DesignStore.h"
#include "com/LateBound.h"
#include "registry/Registry.h"
#include "ui/MessageBox.h"
#include "ui/ModalBroker.h"
#include "ui/Sound.h"

#include <QFile>

using namespace acctest;

namespace {

// The event name and "\.Current" are appended to form the key, so the question sound is looked up
// under a path ending in .Default\SystemQuestion\.Current.
const QString kSchemes = u"HKEY_CURRENT_USER\\AppEvents\\Schemes\\Apps\\.Default\\"_s;

// What the broker saw of one popup, copied so that a test can examine it after the question has
// been answered.
struct Asked {
    QString title;
    QString text;
    int style = 0;
    int defaultResult = 0;
};

// Popups go to a broker and sounds to a recording player, so no test waits for a click. The tests
// set answer before a call and read asked and played after it; both lists keep growing until a
// test clears them.
class Popups : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        // SetSoundPlayer returns the player that was in place, which TearDown puts back. The
        // lambda captures this and must not stay installed beyond the fixture.
        m_player = ui::SetSoundPlayer([this](const QString& file, bool) {
            played << file;
            return true;
        });
        // The question is recorded before it is answered. The button results start at 1, so 0 is
        // free to mean the default of the question.
        m_broker = std::make_unique<ui::ModalBroker::Scoped>([this](const ui::ModalQuestion& q) {
            asked.push_back({q.title, q.text, q.style, q.defaultResult});
            return ui::ModalAnswer{answer ? answer : q.defaultResult, {}, 0};
        });
    }
    void TearDown() override
    {
        // Both hooks refer to members of this object, so they are removed before the base class
        // takes the rest down.
        m_broker.reset();
        ui::SetSoundPlayer(m_player);
        AppFixture::TearDown();
    }
    // A stored form, named as Access names it.
    QString storedForm()
    {
        // The application picks the name, and the form cannot be asked for it once it is closed,
        // so the script keeps it in n.
        run(u"Set f = Application.CreateForm()\nn = f.Name\nApplication.DoCmd.Close 2, n, 1"_s);
        return eval(u"n"_s);
    }
    void storedModule(const QString& name, const QByteArray& code)
    {
        const QString path = folder.path(name + u".bas"_s);
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(code);
        // Closed by hand because the script reads the file in the next statement, while bytes may
        // still sit in the buffer of f. The file stays in the folder afterwards, and one test
        // loads it a second time.
        f.close();
        run(u"Application.LoadFromText 5, \"%1\", \"%2\""_s.arg(name, path));
    }
    void setDatabaseProperty(const QString& name, const QString& value)
    {
        // This appends a property and does not replace one, so the tests call it once per name.
        state->file->appendProperty(state->file->objectId(u"MSysDb"_s), {}, {name, 10, value});
    }
    // The document's "SccStatus", written through DAO as a driver writes it.
    void setSccStatus(const QString& container, const QString& name, int status)
    {
        // On a document without the property the assignment fails, and the last line then creates
        // it with the same value; on one that has it, Err stays 0 and nothing is appended. The
        // first arg call fills the container and the document, the second puts the status in both
        // places of %3.
        run(u"Set d = Application.CurrentDb.Containers(\"%1\").Documents(\"%2\")\n"
            "On Error Resume Next\n"
            "d.Properties(\"SccStatus\").Value = %3\n"
            "If Err.Number <> 0 Then Err.Clear : d.Properties.Append d.CreateProperty(\"SccStatus\", 4, %3)"_s
                .arg(container, name)
                .arg(status));
    }
    // An existing file as the event's sound.
    QString sound(const QString& event)
    {
        // An empty file is enough: it only has to exist, since the recording player stores its
        // path and does not read it.
        const QString file = folder.path(event + u".wav"_s);
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        reg::writeString(kSchemes + event + u"\\.Current"_s, {}, file);
        return file;
    }

    std::vector<Asked> asked;
    int answer = 0;  // 0: each question's default
    QStringList played;

private:
    ui::SoundPlayer m_player;
    std::unique_ptr<ui::ModalBroker::Scoped> m_broker;
};

const QByteArray kGoodModule = "Option Compare Database\r\n"
                               "Sub Main()\r\n"
                               "End Sub\r\n";
const QByteArray kBrokenModule = "Option Compare Database\r\n"
                                 "Sub Main()\r\n"
                                 "    Beep\r\n";

}  // namespace

TEST_P(Popups, RenamingOntoATakenNameAsksAndReplacesOnlyOnYes)
{
    const QString first = storedForm();
    const QString second = storedForm();
    // The two stored forms are Form1 and Form2, so this one becomes Form3. It is open and not yet
    // saved, which makes it a target that must not be replaced.
    run(u"Application.CreateForm().Caption = \"open one\""_s);  // Form3, open in design
    const QStringList before = dump();
    struct Case {
        const char* what;
        QString target;
        int answer;
        int error;
    };
    // In both cases the first form is renamed onto the target. The second case answers Yes and is
    // refused all the same, so the refusal does not depend on the answer.
    const Case cases[] = {
        {"No keeps both", second, ui::vbNo, 2501},
        {"an open object is never replaced", u"Form3"_s, ui::vbYes, 2501},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        asked.clear();
        answer = c.answer;
        EXPECT_EQ(error(u"Application.DoCmd.Rename \"%1\", 2, \"%2\""_s.arg(c.target, first)), c.error);
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].title, u"Microsoft Access"_s);
        // The second button, No, is the default, so pressing Enter at the question does not
        // replace an object.
        EXPECT_EQ(asked[0].style, ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton2);
        EXPECT_EQ(asked[0].defaultResult, ui::vbNo);
        EXPECT_EQ(dump(), before);
    }
    answer = ui::vbYes;
    run(u"Application.DoCmd.Rename \"%1\", 2, \"%2\""_s.arg(second, first));
    // After Yes the first form carries the second one's name: the old name is unknown, the taken
    // one opens, and one stored form is left of two.
    EXPECT_EQ(error(u"Application.DoCmd.OpenForm \"%1\", 1"_s.arg(first)), 2102);
    EXPECT_EQ(error(u"Application.DoCmd.OpenForm \"%1\", 1"_s.arg(second)), 0);
    EXPECT_EQ(state->file->documents(u"Forms"_s).size(), 1);
    // The open, never saved Form3 takes the name: the stored form goes at once.
    run(u"Application.DoCmd.Close 2, \"%1\", 2"_s.arg(second));
    run(u"Application.DoCmd.Rename \"%1\", 2, \"Form3\""_s.arg(second));
    // The form opened above was closed first, as an open object is not replaced. Now Form3 is the
    // one open form and bears the name of the stored one.
    EXPECT_EQ(eval(u"Application.Forms(0).Name"_s), second);
    run(u"Application.DoCmd.Close 2, \"%1\", 2"_s.arg(second));
    // The stored form was removed by the rename itself, and closing Form3 without saving adds
    // nothing in its place.
    EXPECT_TRUE(state->file->documents(u"Forms"_s).isEmpty());
}

TEST_P(Popups, AnObjectNotCheckedOutOpensReadOnlyAfterTheNotice)
{
    const QString form = storedForm();
    storedModule(u"Code"_s, kGoodModule);
    struct Case {
        const char* what;
        bool sccPath;
        int status;  // -1: no SccStatus property
        bool readOnly;
    };
    // With a source-control path set, a status other than 0 makes the object read-only when the
    // bit of value 2 is missing. 4107 is 4096 + 8 + 2 + 1 and 4099 is 4096 + 2 + 1, so both are
    // writable; 1 and 0x1001, which is 4096 + 1, lack it and are read-only.
    const Case cases[] = {
        {"no source control", false, 1, false},   {"no status", true, -1, false},
        {"status 0", true, 0, false},             {"not checked out", true, 1, true},
        {"checked out (4107)", true, 4107, false}, {"checked out (4099)", true, 4099, false},
        {"bit 2 alone", true, 2, false},          {"other bits without 2", true, 0x1001, true},
    };
    bool pathSet = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The path is set once, before the first case that wants it, and stays for the rest. A
        // case without it therefore has to stand at the head of the table.
        if (c.sccPath && !pathSet) setDatabaseProperty(u"SccPath"_s, u"\\\\scc\\projects\\Design"_s);
        pathSet = pathSet || c.sccPath;
        if (c.status >= 0) {
            setSccStatus(u"Forms"_s, form, c.status);
            setSccStatus(u"Modules"_s, u"Code"_s, c.status);
        }
        asked.clear();
        const QStringList before = dump();
        run(u"Application.DoCmd.OpenForm \"%1\", 1\nApplication.DoCmd.OpenModule \"Code\""_s.arg(form));
        // One expected result for four kinds of change: a property of the form, a property of a
        // section, a line of the module and a new control.
        const int refused = c.readOnly ? 2135 : 0;
        EXPECT_EQ(error(u"Application.Forms(0).Caption = \"changed\""_s), refused);
        EXPECT_EQ(error(u"Application.Forms(0).Section(0).Height = 999"_s), refused);
        EXPECT_EQ(error(u"Application.Modules(\"Code\").InsertLines 1, \"' changed\""_s), refused);
        EXPECT_EQ(error(u"Application.CreateControl \"%1\", 109"_s.arg(form)), refused);
        // Closed with saving even when read-only, to show that nothing gets through to the store.
        run(u"Application.DoCmd.Close 2, \"%1\", 1\nApplication.DoCmd.Close 5, \"Code\", 1"_s.arg(form));
        if (c.readOnly) {
            EXPECT_EQ(dump(), before);  // nothing saved
            ASSERT_EQ(asked.size(), 2u);  // one notice per object
            EXPECT_TRUE(asked[0].text.contains(form)) << asked[0].text.toStdString();
            EXPECT_TRUE(asked[1].text.contains(u"Code"_s));
            EXPECT_EQ(asked[0].style, ui::vbOKOnly | ui::vbInformation);
        } else {
            // From the second writable case on, caption and height are set to what they already
            // are. The inserted line and the new control add up with every round, so the stored
            // objects still differ.
            EXPECT_NE(dump(), before);
            EXPECT_TRUE(asked.empty());
        }
        // Back to 0, which counts as writable, so that one case does not colour the next.
        if (c.status >= 0) {  // undo this case's status
            setSccStatus(u"Forms"_s, form, 0);
            setSccStatus(u"Modules"_s, u"Code"_s, 0);
        }
    }
}

TEST_P(Popups, AForcedStatusIsAPlainPropertyWriteReadAtOpening)
{
    // A driver forces the status to "checked out" around the opening and
    // puts the old one back: the object opens writable, the status stays the
    // caller's.
    setDatabaseProperty(u"SccPath"_s, u"\\\\scc\\projects\\Design"_s);
    const QString form = storedForm();
    setSccStatus(u"Forms"_s, form, 1);
    // Overwrites the 1 just set, since the value at the moment of opening is the one that counts.
    setSccStatus(u"Forms"_s, form, 4107);
    run(u"Application.DoCmd.OpenForm \"%1\", 1"_s.arg(form));
    setSccStatus(u"Forms"_s, form, 1);
    // The status is 1 again by now, but the form was opened under 4107 and stays writable, and the
    // Close that follows still saves the change.
    EXPECT_EQ(error(u"Application.Forms(0).Caption = \"changed\""_s), 0);
    run(u"Application.DoCmd.Close 2, \"%1\", 1"_s.arg(form));
    EXPECT_TRUE(asked.empty());
    // The next opening reads the status again: read-only now, the change saved.
    run(u"Application.DoCmd.OpenForm \"%1\", 1"_s.arg(form));
    // The list was not cleared after the first opening, so one entry in all means that only this
    // second opening gave a notice.
    EXPECT_EQ(asked.size(), 1u);
    EXPECT_EQ(eval(u"Application.Forms(0).Caption"_s), u"changed"_s);
    EXPECT_EQ(error(u"Application.Forms(0).Caption = \"again\""_s), 2135);
    // Neither the saving nor the two openings changed the property that the caller put back.
    EXPECT_EQ(eval(u"Application.CurrentDb.Containers(\"Forms\").Documents(\"%1\").Properties(\"SccStatus\")"_s
                       .arg(form)),
              u"1"_s);
}

TEST_P(Popups, ATextLoadsOverAnObjectOnlyWhenItIsCheckedOut)
{
    // As a driver reloads a macro: the status is taken off the document for
    // the load and put back after it.
    const QString macro = folder.path(u"Macro.txt"_s);
    {
        // The inner block closes the file before the script loads it.
        QFile f(macro);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("Version =196611\r\nBegin\r\n    Action =\"Beep\"\r\nEnd\r\n");
    }
    // Both objects are first loaded without a source-control path, since a load over an existing
    // object is what is tested afterwards.
    storedModule(u"Code"_s, kGoodModule);
    run(u"Application.LoadFromText 4, \"Steps\", \"%1\""_s.arg(macro));
    setDatabaseProperty(u"SccPath"_s, u"\\\\scc\\projects\\Design"_s);
    const QString module = folder.path(u"Code.bas"_s);  // the module's own text again
    struct Case {
        QString container, name, statement;
    };
    const Case cases[] = {
        {u"Scripts"_s, u"Steps"_s, u"Application.LoadFromText 4, \"Steps\", \"%1\""_s.arg(macro)},
        {u"Modules"_s, u"Code"_s, u"Application.LoadFromText 5, \"Code\", \"%1\""_s.arg(module)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        setSccStatus(c.container, c.name, 1);
        asked.clear();
        const QStringList before = dump();
        // The load is refused with the number used for edits of a read-only object, after one
        // notice, and the stored text is unchanged.
        EXPECT_EQ(error(c.statement), 2135);
        EXPECT_EQ(dump(), before);
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_TRUE(asked[0].text.contains(c.name));
        run(u"Application.CurrentDb.Containers(\"%1\").Documents(\"%2\").Properties.Delete \"SccStatus\""_s.arg(
            c.container, c.name));
        // Without the property the same statement goes through. Putting the status back then takes
        // the second way in setSccStatus, which creates the property again.
        EXPECT_EQ(error(c.statement), 0);
        setSccStatus(c.container, c.name, 1);
    }
}

// Needs no application and no database, so it is a plain test that runs once and not per version.
TEST(CodeCheck, ProceduresMustBeClosedByTheirOwnEnd)
{
    struct Case {
        const char* what;
        QByteArray code;
        bool reads;
    };
    // What is checked is the pairing of procedure headings with Ends of the same kind. "Exit Sub"
    // is no End, an End in a comment does not count, and a heading split with "_" is one heading.
    // In "Sub A, Sub B, End Sub" the first procedure is still open when the second begins, so the
    // text does not read as code.
    const Case cases[] = {
        {"empty", "", true},
        {"declarations only", "Option Explicit\r\nDim x\r\n", true},
        {"closed procedures", "Sub A()\r\n  Exit Sub\r\nEnd Sub\r\nProperty Get B()\r\nEnd Property\r\n", true},
        {"a heading continued", "Private Function _\r\n  F(x)\r\nEnd Function\r\n", true},
        {"End in a comment", "Sub A()\r\n' End Sub\r\nEnd Sub\r\n", true},
        {"missing End at the end", "Sub A()\r\n  Beep\r\n", false},
        {"missing End before a heading", "Sub A()\r\nSub B()\r\nEnd Sub\r\n", false},
        {"End of another kind", "Sub A()\r\nEnd Function\r\n", false},
        {"an End outside procedures", "Option Explicit\r\nEnd Sub\r\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        hostcode::CodeText code;
        // The bytes go through the line model first, because the check works on lines as a module
        // holds them.
        code.load(hostcode::CodeText::split(c.code));
        EXPECT_EQ(acc::readsAsCode(code), c.reads);
    }
}

TEST_P(Popups, UnknownProceduresOfAModuleThatDoesNotReadAsCodeRaise17)
{
    storedModule(u"Good"_s, kGoodModule);
    storedModule(u"Broken"_s, kBrokenModule);
    // Application.Modules answers for open modules, so both have to be opened first.
    run(u"Application.DoCmd.OpenModule \"Good\"\nApplication.DoCmd.OpenModule \"Broken\""_s);
    struct Case {
        QString expression;
        int error;
    };
    // 35 says that a sound module has no such procedure, while 17 says that the module could not
    // be read as code. The last case shows that the check matters for unknown names alone.
    const Case cases[] = {
        {u"Application.Modules(\"Good\").ProcCountLines(\"kx_NoSuchName\", 0)"_s, 35},
        {u"Application.Modules(\"Good\").ProcStartLine(\"kx_NoSuchName\", 0)"_s, 35},
        {u"Application.Modules(\"Broken\").ProcCountLines(\"kx_NoSuchName\", 0)"_s, 17},
        {u"Application.Modules(\"Broken\").ProcStartLine(\"kx_NoSuchName\", 0)"_s, 17},
        {u"Application.Modules(\"Broken\").ProcBodyLine(\"kx_NoSuchName\", 0)"_s, 17},
        {u"Application.Modules(\"Broken\").ProcStartLine(\"Main\", 0)"_s, 0},  // known names still answer
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expression.toStdString());
        EXPECT_EQ(errorOf([&] { script->Eval(c.expression); }), c.error);
    }
    // Mended by an edit, the module answers 35 again.
    run(u"Application.Modules(\"Broken\").InsertLines 4, \"End Sub\""_s);
    // The same expression gave 17 before the edit, so the module's text is looked at again and not
    // judged once at opening. The edit has not been saved.
    EXPECT_EQ(errorOf([&] { script->Eval(cases[2].expression); }), 35);
}

TEST_P(Popups, RunShowsTheCompileErrorAndRaises2001)
{
    storedModule(u"Good"_s, kGoodModule);
    // The same call by two routes, as a script statement and as a late-bound call from C++; both
    // must show the popup and carry the same number. std::function gives the two lambdas one type
    // for the loop.
    const auto runLateBound = [&] { return error(u"Application.Run \"kx_Anything\""_s); };
    const auto runInCpp = [&] {
        return errorOf([&] { com::call(application.get(), u"Run"_s, u"kx_Anything"_s); });
    };
    for (const auto& call : {std::function<int()>(runLateBound), std::function<int()>(runInCpp)}) {
        asked.clear();
        // The procedure exists nowhere, so 2517 is the sign that the compile check was passed and
        // the search for the name began.
        EXPECT_EQ(call(), 2517);  // compiles: the procedure is looked for
        EXPECT_TRUE(asked.empty());
    }
    storedModule(u"Broken"_s, kBrokenModule);
    for (const auto& call : {std::function<int()>(runLateBound), std::function<int()>(runInCpp)}) {
        asked.clear();
        EXPECT_EQ(call(), 2001);
        // One popup per call: the second route shows it again although the first has already
        // failed on the same code.
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].text, u"Compile error in module 'Broken'."_s);
        EXPECT_EQ(asked[0].style, ui::vbOKOnly | ui::vbExclamation);
    }
    // An open module counts as it is now: mended there, the code compiles.
    run(u"Application.DoCmd.OpenModule \"Broken\"\nApplication.Modules(\"Broken\").InsertLines 4, \"End Sub\""_s);
    // The module is mended in its open window but not saved, while the stored text is still
    // broken.
    EXPECT_EQ(runLateBound(), 2517);
}

TEST_P(Popups, RunCompilesAgainOnceAnotherUserChangedTheCode)
{
    storedModule(u"Good"_s, kGoodModule);
    // Run twice so that the second call follows a successful check. Whatever is remembered from it
    // must not hide the change made next.
    for (int i = 0; i < 2; ++i) EXPECT_EQ(error(u"Application.Run \"kx_Anything\""_s), 2517);
    // Another user of the file stores a module that does not compile.
    {
        // A second opening of the same file, with the engine that belongs to the version. The
        // block ends its life before Run is called again.
        auto other = jet::JetFile::open(state->fullName, GetParam() == 9 ? jet::Engine::Dao36 : jet::Engine::Dao35,
                                        false);
        // Saved straight into the store, so the running application is not told about the change
        // by any call.
        acc::DesignStore(*other).save(u"Module"_s, u"Broken"_s, QString::fromLatin1(kBrokenModule));
    }
    asked.clear();
    EXPECT_EQ(error(u"Application.Run \"kx_Anything\""_s), 2001);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].text, u"Compile error in module 'Broken'."_s);
    // Mended by that user again, it compiles.
    {
        auto other = jet::JetFile::open(state->fullName, GetParam() == 9 ? jet::Engine::Dao36 : jet::Engine::Dao35,
                                        false);
        acc::DesignStore(*other).save(u"Module"_s, u"Broken"_s, QString::fromLatin1(kGoodModule));
    }
    // Cleared because the popup for the broken module is still in the list.
    asked.clear();
    EXPECT_EQ(error(u"Application.Run \"kx_Anything\""_s), 2517);
    EXPECT_TRUE(asked.empty());
}

TEST_P(Popups, RunCompilesTheModulesOfFormsAndReportsToo)
{
    // With a module that compiles in place, the error below can come only from the form's module.
    storedModule(u"Good"_s, kGoodModule);
    // A form whose module lost its End Sub, stored and closed.
    run(u"Set f = Application.CreateForm()\nSet m = f.Module\nm.InsertLines 1, \"Sub Form_Load()\"\n"
        u"n = f.Name\nApplication.DoCmd.Close 2, n, 1"_s);
    asked.clear();
    EXPECT_EQ(error(u"Application.Run \"kx_Anything\""_s), 2001);
    ASSERT_EQ(asked.size(), 1u);
    // The module of a form is named after it, "Form_" before the form's name, and that of a report
    // gets "Report_".
    EXPECT_EQ(asked[0].text, u"Compile error in module 'Form_Form1'."_s);
    // Mended in its open module, the code compiles as it is now.
    run(u"Application.DoCmd.OpenForm \"Form1\", 1\nApplication.Forms(0).Module.InsertLines 2, \"End Sub\""_s);
    // The form is still open and its change unsaved, so the check has to prefer the open module to
    // the stored one.
    asked.clear();
    EXPECT_EQ(error(u"Application.Run \"kx_Anything\""_s), 2517);
    EXPECT_TRUE(asked.empty());
    // A report's module the same way.
    run(u"Set r = Application.CreateReport()\nSet m = r.Module\nm.InsertLines 1, \"Function Total()\"\n"
        u"n = r.Name\nApplication.DoCmd.Close 3, n, 1"_s);
    // The form remains open and mended, so the report's module is the one left that does not
    // compile.
    asked.clear();
    EXPECT_EQ(error(u"Application.Run \"kx_Anything\""_s), 2001);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].text, u"Compile error in module 'Report_Report1'."_s);
}

TEST_P(Popups, EachPopupBeepsWithItsEventsSoundWhenTheSchemeHasOne)
{
    const QString first = storedForm();
    const QString second = storedForm();
    storedModule(u"Broken"_s, kBrokenModule);
    setDatabaseProperty(u"SccPath"_s, u"\\\\scc\\projects\\Design"_s);
    // Makes the first form read-only, so that opening it brings up the notice.
    setSccStatus(u"Forms"_s, first, 1);
    struct Case {
        QString event;
        QString statement;
    };
    // Each statement brings up one popup with a different icon. The rename is answered with its
    // default, No, so the two forms keep their names and the statements can be repeated.
    const Case cases[] = {
        {u"SystemQuestion"_s, u"Application.DoCmd.Rename \"%1\", 2, \"%2\""_s.arg(second, first)},
        {u"SystemAsterisk"_s, u"Application.DoCmd.OpenForm \"%1\", 1"_s.arg(first)},
        {u"SystemExclamation"_s, u"Application.Run \"kx_Anything\""_s},
    };
    // Silent schemes first: no value, then empty values.
    for (const Case& c : cases) {
        // The error number does not matter here, just the popup and its sound. The form is closed
        // after each statement, because the notice comes with an opening and the next round needs
        // a new one.
        error(c.statement);
        run(u"Application.DoCmd.Close 2, \"%1\", 2"_s.arg(first));
    }
    for (const Case& c : cases) reg::writeString(kSchemes + c.event + u"\\.Current"_s, {}, QString());
    for (const Case& c : cases) {
        error(c.statement);
        run(u"Application.DoCmd.Close 2, \"%1\", 2"_s.arg(first));
    }
    EXPECT_TRUE(played.isEmpty()) << played.join(u", "_s).toStdString();
    // Three statements in two rounds, without clearing the list in between, make 6.
    EXPECT_EQ(asked.size(), 6u);  // the popups were shown all the same
    for (const Case& c : cases) {
        SCOPED_TRACE(c.event.toStdString());
        // One event at a time has a sound, so exactly this file must be played, and once. Its
        // entry is emptied again after the check to keep the next case apart.
        const QString file = sound(c.event);
        played.clear();
        error(c.statement);
        run(u"Application.DoCmd.Close 2, \"%1\", 2"_s.arg(first));
        EXPECT_EQ(played, QStringList{file});
        reg::writeString(kSchemes + c.event + u"\\.Current"_s, {}, QString());
    }
}

INSTANTIATE_TEST_SUITE_P(Versions, Popups, ::testing::Values(9, 8),
                         [](const auto& info) { return u"Access%1"_s.arg(info.param).toStdString(); });
