/*
 * Edits one script body between a fixed header and footer and lets it go only once it compiles.
 * Interact loads the texts and runs the modal loop; OK and Cancel both end in done(), which runs
 * ClosingCheckRefuses before it lets the window close. The check stores the edited text in
 * m_script, done() sets m_result, and Interact copies m_script to the caller only when m_result is
 * true. The editor holds line breaks as "\n", while the engine and the caller get "\r\n".
 */
#include "frmScript.h"

#include "../../controls/CommandButton.h"
#include "../../controls/Frame.h"
#include "../../controls/MinimumSizeSink.h"
#include "../../controls/zkhook.h"
#include "../../documents/GlobalObjectInterface.h"
#include "../../documents/UtilityFonts.h"
#include "../../errors/Utility.h"
#include "../../interfaces/SchemaServices.h"

#include <ui/MessageBox.h>
#include <ui/Window.h>
#include <zkhandler.h>

#include <QFontDatabase>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTextBlock>

using namespace Qt::StringLiterals;

namespace kxlib {

namespace {

constexpr int32_t kTopicKestrix = 1;
// Pixels, handed to the MinimumSizeSink that limits how small the frame can be dragged.
constexpr int kMinWidth = 400, kMinHeight = 200;
const QString kPlacement = u"Script Editor"_s;

QFont scriptFont()
{
    // The system's fixed-width family goes along as the second argument, so that a monospaced name
    // is at hand besides Courier New.
    const QString fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
    QFont font(Utility::FindFont(u"Courier New"_s, fixed));
    font.setPointSizeF(9);
    return font;
}

int screenWidth()
{
    QScreen* screen = QGuiApplication::primaryScreen();
    // Without a primary screen a width of 1024 is assumed. The value only sizes the header and
    // footer labels.
    return screen ? screen->geometry().width() : 1024;
}

}  // namespace

frmScript::frmScript() : WorkspaceDialog(u"frmScript"_s, QString(), kTopicKestrix)
{
    makeResizable();
    Frame* frame = mainFrame();
    frame->setBorderStyle(2);
    const QFont font = scriptFont();
    m_header = new QLabel(frame);
    m_header->setObjectName(u"lblHeader"_s);
    m_header->setFont(font);
    m_text = new QPlainTextEdit(frame);
    m_text->setObjectName(u"txtScript"_s);
    m_text->setFont(font);
    m_text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab moves on to the buttons instead of putting a tab character into the script.
    m_text->setTabChangesFocus(true);
    m_footer = new QLabel(frame);
    m_footer->setObjectName(u"lblFooter"_s);
    m_footer->setFont(font);
    m_ok = addButton(u"cmdOK"_s, u"OK"_s, u"Continue"_s, [this] {
        // The flag is true only while done() runs, which is how done() tells OK from the other
        // ways to close. It is cleared after a refused close too, so a later Cancel is not taken
        // for OK.
        m_okPressed = true;
        done(QDialog::Accepted);
        m_okPressed = false;
    });
    m_cancel = addButton(u"cmdCancel"_s, u"Cancel"_s, u"Cancel"_s, [this] { done(QDialog::Rejected); });
    setDefaultButton(m_ok);
    setCancelButton(m_cancel);
}

frmScript::~frmScript() = default;

frmScript::Texts frmScript::TextsFor(int32_t scriptType, const QString& interfaceName, const QString& className,
                                     const QString& propertyName, bool arrayKind)
{
    // For interface Shop, class Gizmo and array property Size, a read script gets the caption
    // "Read Script for Shop.Gizmo.Size" and the header "Function Size(Gizmo As Object, Index As
    // Long) As Variant". The write header puts the new value before the index. The count header
    // ignores arrayKind, since it has no index.
    const QString site = interfaceName + u'.' + className + u'.' + propertyName;
    switch (scriptType) {
    case kxScriptTypeRead:
        return {u"Read Script for "_s + site,
                u"Function "_s + propertyName + u"("_s + className +
                    (arrayKind ? u" As Object, Index As Long) As Variant"_s : u" As Object) As Variant"_s),
                u"End Function"_s};
    case kxScriptTypeWrite:
        return {u"Write Script for "_s + site,
                u"Sub SetValue("_s + className + u" As Object, "_s + propertyName +
                    (arrayKind ? u" As Variant, Index As Long)"_s : u" As Variant)"_s),
                u"End Sub"_s};
    case kxScriptTypeCount:
        return {u"Count Script for "_s + site,
                u"Function "_s + propertyName + u"Count("_s + className + u" As Object) As Long"_s, u"End Function"_s};
    default:
        zkhandler::RaiseInvalidArgument(u"ScriptType"_s, com::Variant::i4(scriptType));
    }
}

int frmScript::ErrorStart(const QString& body, int32_t line, const QString& sourceText)
{
    // From the start of the error's line: one line break passed for each
    // line before it; a line the body does not have starts the search at
    // the beginning.
    qsizetype from = 0;
    for (int32_t i = 1; i < line; ++i) {
        const qsizetype found = body.indexOf(u'\n', from);
        if (found < 0) {
            from = 0;
            break;
        }
        from = found + 1;
    }
    // An error without source text points at the start of its line.
    const qsizetype at = sourceText.isEmpty() ? from : body.indexOf(sourceText, from, Qt::CaseInsensitive);
    return at < 0 ? 0 : int(at);
}

bool frmScript::Interact(_PropertyDefinition* Property, int32_t ScriptType, bool ReadOnly, QString& Script)
{
    return zkhandler::guard(u"frmScript", u"Interact", [&] {
        if (!Property) zkhandler::RaiseInvalidArgument(u"Property"_s, com::Variant());
        m_scriptType = ScriptType;
        m_script = Script;
        com::ComPtr<_Class> cls = Property->Parent();
        // The names come from the chain property, class, interface. A missing parent gives an
        // empty name in the texts, not an error.
        com::ComPtr<_Interface> owner = cls ? cls.as<_ClassDefinition>()->Parent() : nullptr;
        const int32_t kind = Property->Kind();
        const Texts texts = TextsFor(ScriptType, owner ? owner->Name() : QString(), cls ? cls->Name() : QString(),
                                     Property->Name(),
                                     kind == kxPropertyKindArray || kind == kxPropertyKindObjectArray);
        setWindowTitle(texts.caption);
        m_header->setText(texts.header);
        m_footer->setText(texts.footer);
        QString shown = Script;
        // ClosingCheckRefuses makes the opposite conversion, so the caller's line breaks return as
        // "\r\n".
        shown.replace(u"\r\n"_s, u"\n"_s);
        m_text->setPlainText(shown);
        m_readOnly = ReadOnly;
        m_text->setReadOnly(ReadOnly);
        m_ok->setEnabledFlag(!ReadOnly);
        m_result = false;
        m_saved = false;
        const ui::HWND self = ui::handleOf(this);
        Utility::RestoreAppWindow(kPlacement, 300, 500, self);
        auto sink = com::make<MinimumSizeSink>();
        sink->setMinimum(kMinWidth, kMinHeight);
        // The hook is in place for the modal loop only. The local sink pointer keeps the object
        // alive until after the hook is removed.
        zkhook::EnableWindowProc(self, com::ComPtr<_IWindowProc>(sink.get()));
        layOutControls();
        execModally(m_text);
        zkhook::DisableWindowProc(self);
        // m_script was filled by the closing check that let the window close, so it is the text as
        // edited last.
        if (m_result) Script = m_script;
        return m_result;
    });
}

void frmScript::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    layOutControls();
}

void frmScript::layOutControls()
{
    // The frame's size is read after layOut, so that the controls follow the new window size and
    // not the previous one.
    layOut(size());
    const int width = mainFrame()->width();
    const int height = mainFrame()->height();
    m_header->setGeometry(8, 8, screenWidth(), 24);
    // In a frame 200 high the text box gets 136 and ends at 168, just above the footer at 171. The
    // lower bound of 0 keeps a very small frame from giving negative sizes.
    m_text->setGeometry(8, 32, std::max(0, width - 16), std::max(0, height - 64));
    m_footer->setGeometry(8, std::max(0, height - 29), screenWidth(), 24);
}

// True when the body does not compile: the offending text is selected and
// the engine's message shown.
bool frmScript::ClosingCheckRefuses()
{
    bool refused = false;
    handle(u"Form_QueryUnload"_s, [&] {
        QString body = m_text->toPlainText();
        // Two copies are needed: positions in the editor count one character per line break, so
        // the error is located in this one. In the "\r\n" copy each earlier line would shift the
        // offset by one.
        const QString shown = body;
        body.replace(u"\n"_s, u"\r\n"_s);
        // Stored before validation, so that the edited text is there for Interact even if the
        // check itself raises an error.
        m_script = body;
        SchemaServices::ScriptError error;
        if (SchemaServices::ValidateScript(m_scriptType, body, error)) return;
        // Set before the selecting and the message, so that an error in either still keeps the
        // window open.
        refused = true;
        const int start = ErrorStart(shown, error.line, error.text);
        QTextCursor cursor(m_text->document());
        cursor.setPosition(start);
        // The end is capped at the text's length. If a 12-character error text is not found in a
        // 10-character body, start is 0 and the selection ends at 10, a position the document has.
        cursor.setPosition(std::min<int>(start + int(error.text.size()), int(shown.size())), QTextCursor::KeepAnchor);
        m_text->setTextCursor(cursor);
        com::ComPtr<_GlobalObject> global = Utility::GlobalObject();
        const QString version = global ? global->ScriptEngineVersion() : QString();
        Utility::MessageBox(error.message, ui::vbOKOnly | ui::vbExclamation,
                            u"VBScript "_s + version + u" Compilation Error"_s);
    });
    return refused;
}

void frmScript::done(int r)
{
    // A read-only body cannot be changed, so it closes unchecked.
    if (!m_readOnly && ClosingCheckRefuses()) return;
    // Reached only when the window may close. Closing by any way but OK gives false, even though
    // the body compiled.
    m_result = m_okPressed && !m_readOnly;
    if (!m_saved) {
        // Set before the save, so the placement is written at most once per Interact and a failed
        // save is not tried again. The save has its own handler, so its failure does not stop the
        // close below.
        m_saved = true;
        handle(u"Form_Unload"_s, [&] { Utility::SaveAppWindow(kPlacement, ui::handleOf(this)); });
    }
    WorkspaceDialog::done(r);
}

}  // namespace kxlib
