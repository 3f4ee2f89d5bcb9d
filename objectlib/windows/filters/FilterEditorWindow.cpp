#include "FilterEditorWindow.h"
#include "../document/DocumentWindow.h"

#include "FilterText.h"

#include "../../basics/ProductInfo.h"
#include "../../basics/UserGuide.h"
#include "../../basics/WorkspaceServices.h"
#include "../../basics/WizardContracts.h"
#include "../../controls/CommandButton.h"
#include "../../controls/Frame.h"
#include "../../controls/IWindowProc.h"
#include "../../controls/ProblemIndicator.h"
#include "../../controls/StatusBar.h"
#include "../../controls/zkhook.h"
#include "../../documents/UtilityFonts.h"
#include "../../documents/UtilitySheet.h"
#include "../../errors/Utility.h"
#include "../../resources/LibraryPicture.h"
#include "../filesaveas/frmFile_SaveAs.h"
#include "../main/MainForms.h"
#include "../main/frmWorkspace.h"

#include <MousePtr.h>
#include <com/LateBound.h>
#include <support/GlobalUtility.h>
#include <ui/Cursor.h>
#include <ui/Forms.h>
#include <ui/Keyboard.h>
#include <ui/MessageBox.h>
#include <ui/ModalBroker.h>
#include <ui/Toolkit.h>
#include <ui/UserControl.h>
#include <ui/Window.h>
#include <ui/WindowProc.h>
#include <zkhandler.h>

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextCursor>

#include <algorithm>

namespace kxlib {

using namespace Qt::StringLiterals;
using Utility::Singleton;

namespace {

constexpr int kMinWidth = 250, kMinHeight = 200;
constexpr int kStatusHeight = 24;  // 360 twips
constexpr int kBitmapBuild = 111;
constexpr int kBitmapVerify = 75;

QString latin(const char* text) { return QString::fromLatin1(text); }

using MainForms::MenuRow;
using MainForms::Picture;
using MainForms::ToolRow;

// The tools in the order they are made (the About tool's caption is set in
// code).
constexpr ToolRow kTools[] = {
    {"Save", "&Save", "Ctrl+S", kBitmapSaveAs},
    {"Print", "&Print...", "Ctrl+P", kBitmapPrint},
    {"Close", "&Close", "", 0},
    {"Cut", "Cu&t", "Ctrl+X", kBitmapCut},
    {"Copy", "&Copy", "Ctrl+C", kBitmapCopy},
    {"Paste", "&Paste", "Ctrl+V", kBitmapPaste},
    {"Delete", "&Delete", "Del", 0},
    {"Build", "&Build", "", kBitmapBuild},
    {"Verify", "&Verify", "", kBitmapVerify},
    {"Properties", "&Properties", "", kBitmapProperties},
    {"Options", "&Options", "", 0},
    {"UsersGuide", "&User's Guide", "F1", kBitmapHelp},
    {"About", nullptr, "", 0},
};

// The menus of the menu bar; "|" is a separator after the entry before it.
const MenuRow kMenus[] = {
    {"File", "&File", {"Save", "|", "Print", "|", "Close"}},
    {"Edit", "&Edit", {"Cut", "Copy", "Paste", "Delete", "|", "Build", "Verify"}},
    {"View", "&View", {"Properties", "|", "Options"}},
    {"Help", "&Help", {"UsersGuide", "|", "About"}},
};
const std::vector<const char*> kStandard = {"Save", "Print",      "|", "Cut", "Copy",  "Paste",
                                            "|",    "Properties", "|", "Build", "|", "Verify"};

using FilterText::ToBox;
using FilterText::ToDocument;


}  // namespace

FilterEditorWindow::FilterEditorWindow(const FilterEditorKind& kind) : EditorWindow(kind.className), m_kind(kind) {}

QString FilterEditorWindow::caption() const
{
    return m_objectType->SingularName() + u": "_s + m_filter->Name();
}

QString FilterEditorWindow::boxText() const { return ToDocument(m_text->toPlainText()); }

void FilterEditorWindow::setBoxText(const QString& text, int caret)
{
    m_text->setPlainText(ToBox(text));
    if (caret >= 0) {
        QTextCursor cursor = m_text->textCursor();
        cursor.setPosition(std::min(caret, int(m_text->document()->characterCount()) - 1));
        m_text->setTextCursor(cursor);
    }
}

// ---- Opening ---------------------------------------------------------------

void FilterEditorWindow::build()
{
    auto* central = new QWidget(this);
    setCentralWidget(central);
    m_frame = new Frame(central);
    m_frame->setObjectName(u"fraMain"_s);
    m_frame->setBorderStyle(2);
    m_frame->setCaption(QString());
    m_text = new QPlainTextEdit(m_frame);
    m_text->setObjectName(u"txtMain"_s);
    m_text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_text->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    QFont font(u"Courier New"_s);
    font.setStyleHint(QFont::Monospace);
    font.setPointSize(9);
    m_text->setFont(font);
    m_status = new StatusBar(central);
    m_status->setObjectName(u"StatusBar"_s);
    m_cmdHelp = new CommandButton(m_status);
    m_cmdHelp->setObjectName(u"cmdHelp"_s);
    m_cmdHelp->setRaisedBorder(false);
    m_cmdHelp->setPicture(Picture(kBitmapHelp));
    m_cmdHelp->setMaskColor(0xFF00FF);
    m_cmdHelp->setUseMaskColor(true);
    m_cmdHelp->setToolTip(u"Help"_s);
    m_cmdHelp->setGeometry(2, 2, 19, 19);
    connect(m_cmdHelp, &CommandButton::Click, this, [this] {
        handle(u"cmdHelp_Click", [this] { Utility::SingletonAs<_UserGuide>(Singleton::UserGuide)->Interact(m_kind.topic); });
    });
    m_indicator = new ProblemIndicator(m_status);
    m_indicator->setObjectName(u"ProblemIndicator"_s);
    m_indicator->setToolTip(u"Problem Log"_s);
    m_indicator->setGeometry(22, 2, 18, 19);
    m_toolkit = new ui::Toolkit(this);
    connect(m_toolkit, &ui::Toolkit::ToolClick, this, [this](ui::Tool* tool) { Toolkit_ToolClick(tool->ID()); });
    connect(m_text, &QPlainTextEdit::textChanged, this, [this] { txtMain_Change(); });
    m_text->installEventFilter(this);
    m_text->viewport()->installEventFilter(this);
    qApp->installEventFilter(this);
}

void FilterEditorWindow::Interact(com::IDispatch* filter, int32_t hWndParent)
{
    zkhandler::guard(m_kind.className, u"Interact", [&] {
        auto* document = dynamic_cast<_FilterDocument*>(filter);
        if (!document) zkhandler::RaiseInvalidArgument(u"Filter"_s, com::Variant::nothing());
        m_objectType = Utility::ObjectTypeOf(m_kind.type);
        kxshared::MousePtr pointer(ui::vbHourglass);
        m_filter = com::ComPtr<_FilterDocument>(document);
        m_sheetObject = com::ComPtr<com::IUnknown>(filter).as<IPropertySheet>();
        const QImage icon = Picture(m_kind.icon, ui::vbResIcon);
        if (!icon.isNull()) setWindowIcon(QIcon(QPixmap::fromImage(icon)));
        build();
        setWindowTitle(caption());
        InitializeTools();
        m_built = true;
        // The change handler hands the same text back; the filter ignores it.
        setBoxText(m_filter->Text());
        Utility::InitWindowPos(ui::handleOf(this), 400, 300, kMinWidth, kMinHeight);
        const QPointer<FilterEditorWindow> self(this);
        hookWindowProc(
            kMinWidth, kMinHeight,
            [self]() -> com::ComPtr<IPropertySheet> {
                if (!self || !self->document()) return nullptr;
                return com::ComPtr<com::IUnknown>(self->document()).as<IPropertySheet>();
            },
            [self] { return self ? self->toolkit() : nullptr; });
        show();
        ui::SetWindowOwner(ui::handleOf(this), ui::HWND(uint32_t(hWndParent)));
        Form_Resize();
        UpdateForm();
    });
}

void FilterEditorWindow::InitializeTools()
{
    zkhandler::guard(m_kind.className, u"InitializeTools", [&] {
        MainForms::AddButtonTools(m_toolkit, kTools, [](const char*) {
            return u"&About "_s + Utility::ProductInfo()->Name() + u"..."_s;
        });
        MainForms::AddMenuBar(m_toolkit, u"Menu"_s, kMenus);
        ui::ToolBar* standard = m_toolkit->addBar(u"Standard"_s, ui::BarType::ToolBar);
        MainForms::FillToolEntries(standard->entries(), kStandard);
        for (const char* id : {"Build", "Verify"}) {
            ui::ToolEntry* entry = standard->entries()->Item(latin(id));
            entry->setCaption(latin(id));
            entry->setStyle(ui::EntryStyle::PictureAndCaption);
        }
    });
}

// ---- State of the commands ------------------------------------------------------

void FilterEditorWindow::setEnabled(const char* id, bool enabled)
{
    ui::Tool* tool = m_toolkit->Item(latin(id));
    if (tool->enabled() != enabled) tool->setEnabled(enabled);
}

void FilterEditorWindow::UpdateForm()
{
    zkhandler::guard(m_kind.className, u"UpdateForm", [&] {
        if (!m_built) return;
        Utility::UpdateToolbars(m_toolkit->toolBars());
        if (!m_filter) return;
        // The caption follows a rename made anywhere.
        const QString title = caption();
        if (windowTitle() != title) setWindowTitle(title);
        // A change made elsewhere (the property sheet) reaches the box; an
        // equal text leaves its caret and selection alone.
        const QString text = m_filter->Text();
        if (ToBox(text) != m_text->toPlainText()) setBoxText(text);
        const bool selected = m_text->textCursor().hasSelection();
        setEnabled("Cut", selected);
        setEnabled("Copy", selected);
        setEnabled("Delete", selected);
        setEnabled("Paste", !QGuiApplication::clipboard()->text().isEmpty());
    });
}

// ---- Commands ----------------------------------------------------------------

bool FilterEditorWindow::CommitChanges()
{
    // The text box hands every change to the filter at once: there is no
    // pending edit to validate.
    return zkhandler::guard(m_kind.className, u"CommitChanges", [&] { return true; });
}

bool FilterEditorWindow::Save()
{
    return zkhandler::guard(m_kind.className, u"Save", [&] {
        if (!CommitChanges()) return false;
        if (!DocumentWindow::saveDocument(*m_filter, m_objectType.get())) return false;
        UpdateForm();
        return true;
    });
}

bool FilterEditorWindow::UnloadForm(int32_t saveMode)
{
    return zkhandler::guard(m_kind.className, u"UnloadForm", [&] {
        if (m_unloading) return true;  // the nested close of the window's own unloading
        DocumentWindow::UnloadingFlag unloading(m_unloading);
        const bool goesOn = DocumentWindow::confirmUnload(
            *m_filter, m_objectType.get(), saveMode, [&] { return Save(); },
            [&] {
                // The new filter's file (written when it was made) goes,
                // without the recycle bin.
                const QString name = m_filter->Name();
                com::call(Utility::SingletonInstance(m_kind.collection).get(), u"Remove"_s, name, false);
            });
        if (!goesOn) return false;
        if (auto sheet = Utility::PropertySheet()) sheet->Release(ownHandle());
        unloading.keep();
        // The close request this raises unloads the filter again; the
        // filter and this flag answer that nested call at once.
        close();
        m_filter = nullptr;
        m_sheetObject = nullptr;
        m_objectType = nullptr;
        return true;
    });
}

void FilterEditorWindow::PrintFile()
{
    zkhandler::guard(m_kind.className, u"PrintFile", [&] {
        PrintDocumentReport(m_filter->CreateReport().get());
    });
}

void FilterEditorWindow::Copy()
{
    zkhandler::guard(m_kind.className, u"Copy", [&] {
        QClipboard* clipboard = QGuiApplication::clipboard();
        clipboard->clear();
        clipboard->setText(m_text->textCursor().selectedText().replace(QChar::ParagraphSeparator, u'\n'));
    });
}

void FilterEditorWindow::Cut()
{
    zkhandler::guard(m_kind.className, u"Cut", [&] {
        Copy();
        Delete();
    });
}

void FilterEditorWindow::Delete()
{
    zkhandler::guard(m_kind.className, u"Delete", [&] {
        const QTextCursor cursor = m_text->textCursor();
        const int s = cursor.selectionStart(), e = cursor.selectionEnd();
        const QString text = m_text->toPlainText();
        setBoxText(ToDocument(text.left(s) + text.mid(e)), s);
    });
}

void FilterEditorWindow::Paste()
{
    zkhandler::guard(m_kind.className, u"Paste", [&] {
        const QTextCursor cursor = m_text->textCursor();
        const int s = cursor.selectionStart(), e = cursor.selectionEnd();
        const QString text = m_text->toPlainText();
        const QString inserted = ToBox(QGuiApplication::clipboard()->text());
        setBoxText(ToDocument(text.left(s) + inserted + text.mid(e)), s + int(inserted.size()));
    });
}

void FilterEditorWindow::Build()
{
    zkhandler::guard(m_kind.className, u"Build", [&] {
        com::ComPtr<com::IDispatch> builder = Utility::SingletonInstance(m_kind.builder);
        if (!builder) zkhandler::RaiseInvalidState();
        com::Variant name{m_filter->Name()};
        com::Variant text{boxText()};
        const com::Variant accepted =
            com::call(builder.get(), u"Interact"_s, com::Variant::byRef(&name), com::Variant::byRef(&text));
        if (accepted.converted(com::VT_BOOL).boolVal()) setBoxText(text.deref().converted(com::VT_BSTR).bstrVal());
    });
}

void FilterEditorWindow::Verify()
{
    zkhandler::guard(m_kind.className, u"Verify", [&] {
        auto context = zkhandler::CreateContext(u"kxlib"_s, m_kind.className, u"Verify"_s, true, true);
        // A syntax error is told by the compile problem the filter logs.
        if (m_filter->Compile())
            Utility::MessageBox(u"Verification completed. No syntax errors were found."_s,
                                ui::vbOKOnly | ui::vbInformation);
    });
}

// ---- Events ----------------------------------------------------------------

void FilterEditorWindow::txtMain_Change()
{
    if (!m_built || !m_filter) return;
    handle(u"txtMain_Change", [&] {
        // The box's own line ends stand for the filter's: a text the box
        // shows unchanged is not handed back.
        if (ToBox(m_filter->Text()) != m_text->toPlainText()) m_filter->putText(boxText());
        UpdateForm();
    });
}

void FilterEditorWindow::Toolkit_ToolClick(const QString& id)
{
    handle(u"Toolkit_ToolClick", [&] {
        if (id == u"Save") (void)Save();
        else if (id == u"Print") PrintFile();
        else if (id == u"Close") close();
        else if (id == u"Cut") Cut();
        else if (id == u"Copy") Copy();
        else if (id == u"Paste") Paste();
        else if (id == u"Delete") Delete();
        else if (id == u"Build") Build();
        else if (id == u"Verify") Verify();
        else (void)sharedCommand(id, m_sheetObject, m_kind.topic);
    });
}

// ---- Layout, keys, closing -----------------------------------------------------

QRect FilterEditorWindow::TextBoxRect(QSize inner, int statusHeight)
{
    const int frameHeight = std::max(0, inner.height() - statusHeight);
    return {3, 3, std::max(0, inner.width() - 8) + 2, std::max(0, frameHeight - 8) + 2};
}

void FilterEditorWindow::Form_Resize()
{
    handle(u"Form_Resize", [&] {
        if (!m_built || !m_filter) return;
        QWidget* inner = centralWidget();
        const int W = inner->width();
        const int H = std::max(0, inner->height() - kStatusHeight);
        m_frame->setGeometry(0, 0, W, H);
        m_status->setGeometry(0, H, W, kStatusHeight);
        m_text->setGeometry(TextBoxRect(inner->size(), kStatusHeight));
    });
}

void FilterEditorWindow::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    Form_Resize();
}

void FilterEditorWindow::Form_KeyDown(int keyCode, int shift)
{
    handle(u"Form_KeyDown", [&] {
        (void)helpKey(keyCode, shift, m_kind.topic);
    });
}

bool FilterEditorWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (m_text && (watched == m_text || watched == m_text->viewport()) &&
        (event->type() == QEvent::KeyRelease || event->type() == QEvent::MouseButtonRelease)) {
        // txtMain_KeyUp and txtMain_MouseUp: the tools follow the selection
        // and the clipboard.
        handle(event->type() == QEvent::KeyRelease ? u"txtMain_KeyUp" : u"txtMain_MouseUp", [&] { UpdateForm(); });
    }
    // Key preview: the window sees each key before the focused control.
    m_keys.filter(this, watched, event, [this](QKeyEvent* key) {
        Form_KeyDown(ui::vbKeyCode(key), ui::UserControl::vbShift(key->modifiers()));
        return false;
    });
    return QMainWindow::eventFilter(watched, event);
}

void FilterEditorWindow::closeEvent(QCloseEvent* event)
{
    // Every close request goes through the filter; the nested one of
    // UnloadForm's own close is answered at once by the filter. The window
    // keeps the filter alive while its Unload runs.
    const com::ComPtr<_FilterDocument> filter = m_filter;
    queryUnload(event, !filter, [&] { return filter->Unload(kxUnloadSavePrompt); });
}

}  // namespace kxlib
