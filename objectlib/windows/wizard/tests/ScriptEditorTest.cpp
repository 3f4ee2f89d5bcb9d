// The script editor: its texts per script type and kind, the compile check
// on every close, read-only use, the placement and the minimum size.

#include "WizardFixture.h"

#include <windows/wizard/frmScript.h>

#include <controls/CommandButton.h>
#include <errors/Utility.h>
#include <interfaces/SchemaServices.h>

#include <support/RegistryKey.h>
#include <ui/Window.h>
#include <ui/WindowProc.h>

#include <QLabel>
#include <QPlainTextEdit>

using namespace kxlib;
using namespace kxtest;
using namespace kxtest::wizard;

namespace {

class ScriptEditorTest : public WizardWindowTest {
protected:
    com::ComPtr<_PropertyDefinition> definition(const QString& name)
    {
        com::ComPtr<_Class> c = kxtestInterface->Classes()->Item(com::Variant(u"TestObject"_s));
        auto props = c->Properties().as<_PropertiesCollection>();
        com::ComPtr<_Property> p = props->Item(com::Variant(name));
        if (!p) p = props->Add(name);
        return p.as<_PropertyDefinition>();
    }
    // Through the product's editor, as the sheet's script builders open it.
    bool edit(int32_t type, bool readOnly, QString& script, const QString& property = u"Scripted"_s)
    {
        return ScriptEditor::Create()->Interact(definition(property).get(), type, readOnly, script);
    }
    static QString placement(const QString& value) { return setting(u"Script Editor"_s, value); }
};

TEST_F(ScriptEditorTest, TheTextsNameWhatTheBodyWorksWith)
{
    struct Case {
        int32_t type;
        bool array;
        const char* caption;
        const char* header;
        const char* footer;
    };
    const Case cases[] = {
        {kxScriptTypeRead, false, "Read Script for I.Label.Caption", "Function Caption(Label As Object) As Variant",
         "End Function"},
        {kxScriptTypeRead, true, "Read Script for I.Label.Caption",
         "Function Caption(Label As Object, Index As Long) As Variant", "End Function"},
        {kxScriptTypeWrite, false, "Write Script for I.Label.Caption",
         "Sub SetValue(Label As Object, Caption As Variant)", "End Sub"},
        {kxScriptTypeWrite, true, "Write Script for I.Label.Caption",
         "Sub SetValue(Label As Object, Caption As Variant, Index As Long)", "End Sub"},
        {kxScriptTypeCount, false, "Count Script for I.Label.Caption", "Function CaptionCount(Label As Object) As Long",
         "End Function"},
        {kxScriptTypeCount, true, "Count Script for I.Label.Caption", "Function CaptionCount(Label As Object) As Long",
         "End Function"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.header);
        const auto t = frmScript::TextsFor(c.type, u"I"_s, u"Label"_s, u"Caption"_s, c.array);
        EXPECT_EQ(t.caption, QString::fromLatin1(c.caption));
        EXPECT_EQ(t.header, QString::fromLatin1(c.header));
        EXPECT_EQ(t.footer, QString::fromLatin1(c.footer));
    }
}

TEST_F(ScriptEditorTest, TheErrorIsSearchedFromItsLine)
{
    const QString body = u"x = 1\ny = x +\nz = y"_s;
    const struct {
        int32_t line;
        const char* text;
        int start;
    } cases[] = {
        {1, "x", 0},   // the first line: from the start
        {2, "x", 10},  // from the second line's start, not the first x
        {9, "y", 6},   // after the last line: from the start
        {2, "q", 0},   // not found: the first character
    };
    for (const auto& c : cases)
        EXPECT_EQ(frmScript::ErrorStart(body, c.line, QString::fromLatin1(c.text)), c.start) << c.line << c.text;
}

TEST_F(ScriptEditorTest, ABodyThatDoesNotCompileKeepsTheWindowOpenWithTheErrorSelected)
{
    QString header, footer, caption, selected, title;
    bool openAfterOk = false;
    act = [&](QDialog* d) {
        auto* w = qobject_cast<frmScript*>(d);
        ASSERT_TRUE(w);
        header = w->header()->text();
        footer = w->footer()->text();
        caption = w->windowTitle();
        click(w->okButton());
        openAfterOk = w->result() != QDialog::Accepted;
        selected = w->textBox()->textCursor().selectedText();
        shot(w->grab().toImage(), u"script-editor-error"_s);
        w->textBox()->setPlainText(u"Scripted = 2"_s);
        click(w->okButton());
    };
    QString script = u"x = 1\r\nIf x Then Then"_s;
    EXPECT_TRUE(edit(kxScriptTypeRead, false, script));
    EXPECT_EQ(script, u"Scripted = 2"_s);
    EXPECT_EQ(caption, u"Read Script for kxtest.TestObject.Scripted"_s);
    EXPECT_EQ(header, u"Function Scripted(TestObject As Object) As Variant"_s);
    EXPECT_EQ(footer, u"End Function"_s);
    EXPECT_TRUE(openAfterOk);
    EXPECT_FALSE(selected.isEmpty());
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked[0].startsWith(u"VBScript 5.8.16384 Compilation Error: "_s)) << asked[0].toStdString();
}

TEST_F(ScriptEditorTest, CancelAfterACorrectionReturnsFalseAndKeepsTheScript)
{
    act = [&](QDialog* d) {
        auto* w = qobject_cast<frmScript*>(d);
        click(w->okButton());
        w->textBox()->setPlainText(u"Scripted = 3"_s);
        click(w->cancelButton());
    };
    QString script = u"If If"_s;
    EXPECT_FALSE(edit(kxScriptTypeWrite, false, script));
    EXPECT_EQ(script, u"If If"_s);
    EXPECT_EQ(asked.size(), 1);
    EXPECT_NE(placement(u"WindowWidth"_s), u"<none>"_s) << "the placement is saved on Cancel";
}

TEST_F(ScriptEditorTest, AReadOnlyEditorClosesUncheckedAndReturnsFalse)
{
    bool okEnabled = true, readOnly = false;
    act = [&](QDialog* d) {
        auto* w = qobject_cast<frmScript*>(d);
        okEnabled = w->okButton()->Enabled();
        readOnly = w->textBox()->isReadOnly();
        click(w->okButton());
        w->close();
    };
    QString script = u"If If"_s;
    EXPECT_FALSE(edit(kxScriptTypeRead, true, script));
    EXPECT_FALSE(okEnabled);
    EXPECT_TRUE(readOnly);
    EXPECT_EQ(script, u"If If"_s);
    EXPECT_TRUE(asked.isEmpty()) << "no compile check";
}

TEST_F(ScriptEditorTest, TheFrameStopsAt400By200AndTheFirstSizeIs300By500)
{
    QSize first, dragged;
    act = [&](QDialog* d) {
        auto* w = qobject_cast<frmScript*>(d);
        first = w->size();
        QRect small(100, 100, 120, 80);
        bool processed = false;
        ui::LPARAM token = ui::makeSizingRect(&small);
        ui::SendMessage(ui::handleOf(w), ui::WM_SIZING, 8, token, &processed);
        ui::releaseSizingRect(token);
        dragged = small.size();
        click(w->cancelButton());
    };
    QString script;
    edit(kxScriptTypeCount, false, script, u"Counted"_s);
    EXPECT_EQ(first, QSize(300, 500));
    EXPECT_EQ(dragged, QSize(400, 200));
}

}  // namespace
