// The object and property filter editors over the test platform: typing
// into the filter, saving a new filter under its chosen name, the closing
// questions (asked once: the window's own close is the nested unload), the
// compile errors of Verify, the tools, menus and keys, the window's minimum
// size and layout, and a change of the text made in the property sheet.

#include "FilterWindowsFixture.h"

#include <com/LateBound.h>
#include <ui/Metrics.h>
#include <ui/Window.h>
#include <ui/WindowProc.h>

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QTextCursor>

using namespace kxtest::filterwin;
using namespace Qt::StringLiterals;

namespace {

class FilterEditorTest : public FilterWindowsTest {
protected:
    com::ComPtr<kxlib::_ObjectFilter> newObjectFilter() { return objectFilters()->Add(QString()); }
    // A saved filter (not new) with the given text.
    template <class Filters>
    auto saved(const com::ComPtr<Filters>& filters, const QString& name, const QString& text)
    {
        auto f = filters->Add(name);
        f->putText(text);
        f->Save();
        EXPECT_FALSE(f->IsNew());
        return f;
    }
    static QString fileOf(kxlib::ObjectTypeConstants type, const QString& name)
    {
        auto t = kxlib::Utility::ObjectTypeOf(type);
        return t->FileFolder() + u'/' + name + u'.' + t->FileExtension();
    }
    static void select(QPlainTextEdit* box, int start, int end)
    {
        QTextCursor c = box->textCursor();
        c.setPosition(start);
        c.setPosition(end, QTextCursor::KeepAnchor);
        box->setTextCursor(c);
    }
};

TEST_F(FilterEditorTest, TypingSetsTheTextAtEachKeyAndSaveAsRenamesTheNewFilter)
{
    auto filter = newObjectFilter();
    ASSERT_EQ(filter->Name(), u"ObjectFilter1"_s);
    kxlib::FilterEditorWindow* w = open(filter);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), u"Object Filter: ObjectFilter1"_s);
    EXPECT_FALSE(filter->IsDirty()) << "showing the text hands back the same text";
    const QString typed = u"{Shop.Forms.frm*}"_s;
    for (int i = 0; i < typed.size(); ++i) {
        QTest::keyClick(w->textBox(), typed[i].toLatin1());
        ASSERT_EQ(filter->Text(), typed.left(i + 1));
    }
    EXPECT_TRUE(filter->IsDirty());
    shot(w, u"object-filter-with-text"_s);

    answer = [](const ui::ModalQuestion& q) {
        if (q.kind != ui::ModalKind::Window) return ui::ModalAnswer{q.defaultResult, {}, 0};
        auto* dialog = static_cast<kxlib::frmFile_SaveAs*>(q.dialog);
        dialog->nameBox()->setText(u"Customers"_s);
        emit dialog->button(u"cmdSave"_s)->Click();
        return ui::ModalAnswer{dialog->result(), {}, 0};
    };
    w->Toolkit_ToolClick(u"Save"_s);
    EXPECT_FALSE(filter->IsNew());
    EXPECT_FALSE(filter->IsDirty());
    EXPECT_TRUE(QFile::exists(fileOf(kxlib::kxObjectTypeObjectFilter, u"Customers"_s)));
    EXPECT_FALSE(QFile::exists(fileOf(kxlib::kxObjectTypeObjectFilter, u"ObjectFilter1"_s)));
    EXPECT_EQ(w->windowTitle(), u"Object Filter: Customers"_s);

    // A new workspace's collection reads the same text from the file.
    auto fresh = kxlib::make<kxlib::ObjectFilters>();
    ASSERT_TRUE(fresh->Item(com::Variant(u"Customers"_s)));
    EXPECT_EQ(fresh->Item(com::Variant(u"Customers"_s))->Text(), typed);
}

// The closing questions: the state of the filter, the answers given in
// turn (the second answers the Save As dialog: Cancel), and what remains
// (%1 in a question: the filter's name).
TEST_F(FilterEditorTest, ClosingAsksOnceAsTheFilterStateSays)
{
    enum State { Unchanged, Changed, New };
    struct Case {
        bool property;
        State state;
        std::vector<int> answers;
        QString question;  // empty: none asked
        bool staysOpen, kept;
    };
    const Case cases[] = {
        {false, Unchanged, {}, {}, false, true},
        {false, New, {ui::vbNo}, u"Do you wish to save the new object filter '%1'?"_s, false, false},
        {false, New, {ui::vbCancel}, u"Do you wish to save the new object filter '%1'?"_s, true, true},
        {false, New, {ui::vbYes, int(QDialog::Rejected)}, u"Do you wish to save the new object filter '%1'?"_s,
         true, true},
        {false, Changed, {ui::vbNo}, u"Do you wish to save your changes to object filter 'Widgets'?"_s, false, true},
        {true, Changed, {ui::vbNo}, u"Do you wish to save your changes to property filter 'Widgets'?"_s, false, true},
        {true, New, {ui::vbNo}, u"Do you wish to save the new property filter '%1'?"_s, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.question.toStdString() + (c.property ? " property" : " object"));
        com::ComPtr<kxlib::_FilterDocument> filter;
        if (c.property)
            filter = c.state == New ? com::ComPtr<kxlib::_FilterDocument>(propertyFilters()->Add(QString()).get())
                                    : com::ComPtr<kxlib::_FilterDocument>(saved(propertyFilters(), u"Widgets"_s, u"{*.*.Caption}"_s).get());
        else
            filter = c.state == New ? com::ComPtr<kxlib::_FilterDocument>(newObjectFilter().get())
                                    : com::ComPtr<kxlib::_FilterDocument>(saved(objectFilters(), u"Widgets"_s, u"{Shop.*.*}"_s).get());
        const auto type = c.property ? kxlib::kxObjectTypePropertyFilter : kxlib::kxObjectTypeObjectFilter;
        const QString name = filter->Name();
        const QString storedText = filter->Text();
        kxlib::FilterEditorWindow* w = open(filter);
        ASSERT_TRUE(w);
        QPointer<kxlib::FilterEditorWindow> alive(w);
        if (c.state == Changed) QTest::keyClicks(w->textBox(), u" + X"_s);
        const QString edited = filter->Text();
        asked.clear();
        size_t next = 0;
        answer = [&](const ui::ModalQuestion& q) {
            const int a = next < c.answers.size() ? c.answers[next++] : q.defaultResult;
            return ui::ModalAnswer{a, {}, 0};
        };
        w->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(messages(), c.question.isEmpty() ? QStringList() : QStringList{QString(c.question).replace(u"%1"_s, name)});
        if (!c.question.isEmpty()) {
            EXPECT_EQ(asked[0].style, ui::vbYesNoCancel | ui::vbExclamation);
        }
        EXPECT_EQ(bool(alive), c.staysOpen) << "a closed window is deleted";
        if (c.staysOpen) {
            EXPECT_TRUE(alive->isVisible());
            EXPECT_FALSE(alive->isUnloading());
            EXPECT_EQ(filter->Text(), edited);
            EXPECT_TRUE(filter->IsNew());
        }
        const com::ComPtr<com::IDispatch> held = c.property
            ? com::ComPtr<com::IDispatch>(propertyFilters()->Item(com::Variant(name)).get())
            : com::ComPtr<com::IDispatch>(objectFilters()->Item(com::Variant(name)).get());
        EXPECT_EQ(bool(held), c.kept);
        EXPECT_EQ(QFile::exists(fileOf(type, name)), c.kept);
        if (c.state == Changed) {
            // No keeps the file as it was.
            auto reread = c.property ? com::ComPtr<kxlib::_FilterDocument>(kxlib::make<kxlib::PropertyFilters>()->Item(com::Variant(name)).get())
                                     : com::ComPtr<kxlib::_FilterDocument>(kxlib::make<kxlib::ObjectFilters>()->Item(com::Variant(name)).get());
            EXPECT_EQ(reread->Text(), storedText);
        }
        if (alive) filter->Unload(kxlib::kxUnloadSaveNo);
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (c.kept) {
            if (c.property) propertyFilters()->Remove(com::Variant(name), false);
            else objectFilters()->Remove(com::Variant(name), false);
        }
    }
}

// The filter's own Unload closes the window as its close box does: one
// question, the window gone, the filter without editor.
TEST_F(FilterEditorTest, UnloadFromTheWorkspaceClosesTheWindowWithOneQuestion)
{
    auto filter = saved(objectFilters(), u"Widgets"_s, u"{Shop.*.*}"_s);
    kxlib::FilterEditorWindow* w = open(filter);
    ASSERT_TRUE(w);
    QPointer<kxlib::FilterEditorWindow> alive(w);
    w->textBox()->moveCursor(QTextCursor::End);
    QTest::keyClicks(w->textBox(), u" + Y"_s);
    answer = [](const ui::ModalQuestion&) { return ui::ModalAnswer{ui::vbYes, {}, 0}; };
    asked.clear();
    EXPECT_TRUE(filter->Unload(kxlib::kxUnloadSavePrompt));
    EXPECT_EQ(messages(), QStringList{u"Do you wish to save your changes to object filter 'Widgets'?"_s});
    EXPECT_FALSE(filter->IsVisible());
    EXPECT_FALSE(filter->IsDirty());
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(alive);
    EXPECT_EQ(kxlib::make<kxlib::ObjectFilters>()->Item(com::Variant(u"Widgets"_s))->Text(), u"{Shop.*.*} + Y"_s);
}

// Verify: no box of the window's own for an error; the alert of the
// compile problem tells the message and where.
TEST_F(FilterEditorTest, VerifyReportsSyntaxErrorsOnlyThroughTheCompileProblem)
{
    struct Case {
        bool property;
        QString text;
        int offset;
        QString message;
    };
    const Case cases[] = {
        {false, u"{a .b.c}"_s, 3, {}},
        {false, u"{a.b.}"_s, 6, {}},
        {false, u"{a.b.c}\n+ {x.y.z"_s, 17, u"Expecting }."_s},  // the line break counts as one blank
        {true, u"{1x.*.*}"_s, 2, u"Expecting interface name."_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        auto filter = c.property ? com::ComPtr<kxlib::_FilterDocument>(propertyFilters()->Add(QString()).get())
                                 : com::ComPtr<kxlib::_FilterDocument>(newObjectFilter().get());
        kxlib::FilterEditorWindow* w = open(filter);
        ASSERT_TRUE(w);
        w->textBox()->setPlainText(c.text);
        asked.clear();
        alerts.clear();
        w->Toolkit_ToolClick(u"Verify"_s);
        EXPECT_TRUE(messages().isEmpty()) << messages().join(u'|').toStdString();
        ASSERT_EQ(alerts.size(), 1);
        EXPECT_TRUE(alerts[0].contains(u"The problem was detected at character offset "_s + QString::number(c.offset) + u'.'))
            << alerts[0].toStdString();
        if (!c.message.isEmpty()) {
            EXPECT_TRUE(alerts[0].contains(c.message)) << alerts[0].toStdString();
        }
        filter->Unload(kxlib::kxUnloadSaveNo);
    }
    auto filter = newObjectFilter();
    kxlib::FilterEditorWindow* w = open(filter);
    ASSERT_TRUE(w);
    w->textBox()->setPlainText(u"{Shop.*.*} - {*.Tables.tbl*}"_s);
    asked.clear();
    alerts.clear();
    w->Toolkit_ToolClick(u"Verify"_s);
    EXPECT_EQ(messages(), QStringList{u"Verification completed. No syntax errors were found."_s});
    EXPECT_EQ(asked[0].style, ui::vbOKOnly | ui::vbInformation);
    EXPECT_TRUE(alerts.isEmpty());
}

TEST_F(FilterEditorTest, ToolsMenusAndTheStandardBarAreLaidOutByIds)
{
    kxlib::FilterEditorWindow* w = open(newObjectFilter());
    ASSERT_TRUE(w);
    shot(w, u"object-filter-new"_s);
    ui::Toolkit* kit = w->toolkit();
    const QString bar = u"separator"_s;
    auto menu = [&](const char* id) { return kit->Item(QString::fromLatin1(id))->menu()->ids(); };
    EXPECT_EQ(kit->bar(u"Menu"_s)->entries()->ids(), (QStringList{u"File"_s, u"Edit"_s, u"View"_s, u"Help"_s}));
    EXPECT_EQ(menu("File"), (QStringList{u"Save"_s, bar, u"Print"_s, bar, u"Close"_s}));
    EXPECT_EQ(menu("Edit"), (QStringList{u"Cut"_s, u"Copy"_s, u"Paste"_s, u"Delete"_s, bar, u"Build"_s, u"Verify"_s}));
    EXPECT_EQ(menu("View"), (QStringList{u"Properties"_s, bar, u"Options"_s}));
    EXPECT_EQ(menu("Help"), (QStringList{u"UsersGuide"_s, bar, u"About"_s}));
    ui::ToolBar* standard = kit->bar(u"Standard"_s);
    ASSERT_TRUE(standard);
    EXPECT_EQ(standard->entries()->ids(), (QStringList{u"Save"_s, u"Print"_s, bar, u"Cut"_s, u"Copy"_s, u"Paste"_s, bar,
                                                       u"Properties"_s, bar, u"Build"_s, bar, u"Verify"_s}));
    for (const QString& id : {u"Build"_s, u"Verify"_s}) {
        EXPECT_EQ(standard->entries()->Item(id)->caption(), id);
        EXPECT_EQ(standard->entries()->Item(id)->style(), ui::EntryStyle::PictureAndCaption);
        EXPECT_FALSE(kit->Item(id)->picture().isNull()) << id.toStdString();
    }
    EXPECT_EQ(standard->entries()->Item(u"Save"_s)->style(), ui::EntryStyle::PictureOnly);
    EXPECT_EQ(kit->Item(u"About"_s)->caption(), u"&About Kestrix..."_s);
    EXPECT_EQ(kit->Item(u"Cut"_s)->caption(), u"Cu&t"_s);
    EXPECT_EQ(kit->Item(u"UsersGuide"_s)->shortcut(), QKeySequence(u"F1"_s));
    EXPECT_EQ(kit->Item(u"Delete"_s)->shortcut(), QKeySequence(u"Del"_s));
    EXPECT_FALSE(w->windowIcon().isNull());
    const QFont font = w->textBox()->font();
    EXPECT_EQ(font.family(), u"Courier New"_s);
    EXPECT_EQ(font.pointSize(), 9);
    EXPECT_EQ(font.styleHint(), QFont::Monospace);
}

// Cut, Copy and Delete follow the selection, Paste the clipboard; each
// command rewrites the text at the selection.
TEST_F(FilterEditorTest, TextCommandsFollowTheSelectionAndTheClipboard)
{
    auto filter = newObjectFilter();
    kxlib::FilterEditorWindow* w = open(filter);
    ASSERT_TRUE(w);
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    w->textBox()->setPlainText(u"{Shop.*.*} + {Stock.*.*}"_s);
    w->UpdateForm();
    const QStringList selectionTools = {u"Cut"_s, u"Copy"_s, u"Delete"_s};
    for (const QString& id : selectionTools) EXPECT_FALSE(enabled(w, id)) << id.toStdString();
    EXPECT_FALSE(enabled(w, u"Paste"_s));
    // A key release in the box brings the tools in step.
    select(w->textBox(), 0, 10);
    QTest::keyRelease(w->textBox(), Qt::Key_Shift);
    for (const QString& id : selectionTools) EXPECT_TRUE(enabled(w, id)) << id.toStdString();

    struct Case {
        const char* tool;
        int start, end;
        QString clipboardBefore, text, clipboardAfter;
        int caret;
        bool selectionKept;  // Copy rewrites nothing
    };
    const Case cases[] = {
        {"Copy", 0, 10, u"old"_s, u"{Shop.*.*} + {Stock.*.*}"_s, u"{Shop.*.*}"_s, 10, true},
        {"Cut", 0, 13, u"old"_s, u"{Stock.*.*}"_s, u"{Shop.*.*} + "_s, 0, false},
        {"Delete", 0, 13, u"old"_s, u"{Stock.*.*}"_s, u"old"_s, 0, false},
        {"Paste", 13, 24, u"{Fresh.*.*}"_s, u"{Shop.*.*} + {Fresh.*.*}"_s, u"{Fresh.*.*}"_s, 24, false},
        {"Paste", 10, 10, QString(), u"{Shop.*.*} + {Stock.*.*}"_s, QString(), 10, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tool);
        w->textBox()->setPlainText(u"{Shop.*.*} + {Stock.*.*}"_s);
        clipboard->setText(c.clipboardBefore);
        select(w->textBox(), c.start, c.end);
        w->Toolkit_ToolClick(QString::fromLatin1(c.tool));
        EXPECT_EQ(filter->Text(), c.text);
        EXPECT_EQ(clipboard->text(), c.clipboardAfter);
        EXPECT_EQ(w->textBox()->textCursor().position(), c.caret);
        EXPECT_EQ(w->textBox()->textCursor().hasSelection(), c.selectionKept);
    }
    clipboard->setText(u"x"_s);
    w->UpdateForm();
    EXPECT_TRUE(enabled(w, u"Paste"_s));
    clipboard->clear();
}

// Lines typed into the box reach the filter as CR LF, as the stored files
// hold them; the filter's CR LF shows as one line break.
TEST_F(FilterEditorTest, LineBreaksReachTheFilterAsCrLf)
{
    auto filter = newObjectFilter();
    kxlib::FilterEditorWindow* w = open(filter);
    ASSERT_TRUE(w);
    QTest::keyClicks(w->textBox(), u"{a.b.c}"_s);
    QTest::keyClick(w->textBox(), Qt::Key_Return);
    QTest::keyClicks(w->textBox(), u"+ {x.y.z}"_s);
    EXPECT_EQ(filter->Text(), u"{a.b.c}\r\n+ {x.y.z}"_s);
    filter->putText(u"{p.*.*}\r\n- {q.*.*}"_s);
    EXPECT_EQ(w->textBox()->toPlainText(), u"{p.*.*}\n- {q.*.*}"_s);
}

TEST_F(FilterEditorTest, F1AndHelpOpenTheKindsTopicOnceAndShiftF1TheLog)
{
    struct Case {
        bool property;
        QString topic;
    };
    for (const Case& c : {Case{false, u"topic25.html"_s}, Case{true, u"topic31.html"_s}}) {
        auto filter = c.property ? com::ComPtr<kxlib::_FilterDocument>(propertyFilters()->Add(QString()).get())
                                 : com::ComPtr<kxlib::_FilterDocument>(newObjectFilter().get());
        kxlib::FilterEditorWindow* w = open(filter);
        ASSERT_TRUE(w);
        if (c.property) shot(w, u"property-filter-new"_s);
        const struct {
            Qt::KeyboardModifiers modifiers;
            int guides, logs;
        } keys[] = {{Qt::NoModifier, 1, 0}, {Qt::ShiftModifier, 0, 1}, {Qt::ControlModifier, 0, 0}, {Qt::AltModifier, 0, 0}};
        for (const auto& k : keys) {
            urls.clear();
            problemLogs = 0;
            QTest::keyClick(w->textBox(), Qt::Key_F1, k.modifiers);
            EXPECT_EQ(urls.size(), k.guides) << int(k.modifiers);
            if (k.guides) {
                EXPECT_TRUE(urls.value(0).endsWith(c.topic)) << urls.value(0).toStdString();
            }
            EXPECT_EQ(problemLogs, k.logs) << int(k.modifiers);
        }
        urls.clear();
        kxtest::click(w->findChild<kxlib::CommandButton*>(u"cmdHelp"_s));
        ASSERT_EQ(urls.size(), 1);
        EXPECT_TRUE(urls[0].endsWith(c.topic));
        filter->Unload(kxlib::kxUnloadSaveNo);
    }
}

TEST_F(FilterEditorTest, TheWindowKeepsItsMinimumSizeAndTheTextBoxItsMargins)
{
    kxlib::FilterEditorWindow* w = open(newObjectFilter());
    ASSERT_TRUE(w);
    struct Case {
        int edge;
        QRect dragged, kept;
    };
    const Case cases[] = {
        {ui::WMSZ_BOTTOMRIGHT, QRect(100, 100, 100, 80), QRect(100, 100, 250, 200)},
        {ui::WMSZ_LEFT, QRect(400, 100, 100, 300), QRect(250, 100, 250, 300)},
        {ui::WMSZ_TOP, QRect(100, 400, 400, 150), QRect(100, 350, 400, 200)},
        {ui::WMSZ_BOTTOMRIGHT, QRect(100, 100, 900, 700), QRect(100, 100, 900, 700)},
    };
    for (const Case& c : cases) EXPECT_EQ(kxtest::sizedTo(w, c.edge, c.dragged), c.kept) << c.edge;
    // 3 pixels of margin while the frame is 8 pixels or more; 2 pixels of
    // text box below that, never less.
    struct Layout {
        QSize inner;
        QRect box;
    };
    const Layout layouts[] = {
        {QSize(400, 300), QRect(3, 3, 394, 270)},
        {QSize(5, 5), QRect(3, 3, 2, 2)},
        {QSize(8, 32), QRect(3, 3, 2, 2)},
        {QSize(9, 33), QRect(3, 3, 3, 3)},
    };
    for (const Layout& l : layouts) EXPECT_EQ(kxlib::FilterEditorWindow::TextBoxRect(l.inner, 24), l.box) << l.inner.width();
    // The window lays its own text box out so.
    const QSize inner = w->centralWidget()->size();
    EXPECT_EQ(w->textBox()->geometry(), kxlib::FilterEditorWindow::TextBoxRect(inner, 24));
}

// A change of the text made in the property sheet reaches the box; an
// equal text leaves caret and selection alone.
TEST_F(FilterEditorTest, TheSheetsTextRowReachesTheBoxAndAnEqualTextKeepsTheSelection)
{
    auto filter = saved(propertyFilters(), u"Widgets"_s, u"{*.*.Caption}"_s);
    kxlib::FilterEditorWindow* w = open(filter);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), u"Property Filter: Widgets"_s);
    auto sheet = com::ComPtr<com::IUnknown>(filter.get()).as<kxlib::IPropertySheet>();
    ASSERT_TRUE(sheet);
    QString error;
    sheet->SetValue(u"Text"_s, com::Variant(u"{*.Widget.*}"_s), error);
    EXPECT_EQ(w->textBox()->toPlainText(), u"{*.Widget.*}"_s);
    select(w->textBox(), 3, 9);
    filter->putText(u"{*.Widget.*}"_s);
    w->UpdateForm();
    EXPECT_EQ(w->textBox()->textCursor().selectionStart(), 3);
    EXPECT_EQ(w->textBox()->textCursor().selectionEnd(), 9);
    // A rename reaches the caption.
    filter->putName(u"Gadgets"_s);
    EXPECT_EQ(w->windowTitle(), u"Property Filter: Gadgets"_s);
    shot(w, u"property-filter-with-text"_s);
}

// Printing hands the filter's report to the print sequence and then tears
// the report down: the pages the sequence formatted (which hold the report,
// as it holds them) are released. The window stays, and nothing is logged.
TEST_F(FilterEditorTest, PrintHandsTheFiltersReportToThePrintSequence)
{
    const auto pageCount = [](com::IDispatch* report) {
        const com::Variant pages = com::getProperty(report, u"Pages"_s);
        return com::vb::CLng(com::getProperty(pages.deref().dispatchVal(), u"Count"_s));
    };
    std::vector<com::ComPtr<com::IDispatch>> printed;
    int32_t formatted = 0;
    root().set<kxlib::PrintDialogSlot>([&](com::IDispatch* report) {
        printed.emplace_back(report);
        com::call(report, u"Format"_s, com::Variant::nothing());
        formatted = pageCount(report);
    });
    auto filter = saved(objectFilters(), u"Widgets"_s, u"{Shop.*.*}"_s);
    kxlib::FilterEditorWindow* w = open(filter);
    ASSERT_TRUE(w);
    const qsizetype before = logged().size();
    w->Toolkit_ToolClick(u"Print"_s);
    EXPECT_EQ(logged().size(), before);
    ASSERT_EQ(printed.size(), 1u);
    ASSERT_TRUE(printed[0]);
    EXPECT_GT(formatted, 0);
    EXPECT_EQ(pageCount(printed[0].get()), 0);
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(filter->IsVisible());
}

TEST_F(FilterEditorTest, ActivationAndThePropertiesToolHandTheSheetToTheFilter)
{
    auto objects = saved(objectFilters(), u"Widgets"_s, u"{Shop.*.*}"_s);
    auto properties = saved(propertyFilters(), u"Widgets"_s, u"{*.*.Caption}"_s);
    kxlib::FilterEditorWindow* a = open(objects);
    kxlib::FilterEditorWindow* b = open(properties);
    ASSERT_TRUE(a && b);
    auto sheet = kxlib::Utility::PropertySheet();
    ASSERT_TRUE(sheet);
    auto title = [&] { return sheet->Title(); };
    for (const auto& [window, expected] : {std::pair{a, u"Object Filter: Widgets"_s}, std::pair{b, u"Property Filter: Widgets"_s}}) {
        ui::SendMessage(ui::handleOf(window), ui::WM_ACTIVATE, 1, 0);
        EXPECT_EQ(title(), expected);
    }
    ui::SendMessage(ui::handleOf(a), ui::WM_ACTIVATE, 1, 0);
    EXPECT_FALSE(sheet->Visible());
    a->Toolkit_ToolClick(u"Properties"_s);
    EXPECT_EQ(title(), u"Object Filter: Widgets"_s);
    EXPECT_TRUE(sheet->Visible());
}

}  // namespace
