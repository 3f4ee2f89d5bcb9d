#include "frmSubstitutionList.h"
#include "../document/DocumentWindow.h"

#include "../../basics/DelimitedText.h"
#include "../../basics/ProductInfo.h"
#include "../../basics/UserGuide.h"
#include "../../basics/WorkspaceServices.h"
#include "../../controls/CommandButton.h"
#include "../../controls/Frame.h"
#include "../../controls/IWindowProc.h"
#include "../../controls/ProblemIndicator.h"
#include "../../controls/StatusBar.h"
#include "../../controls/ZoomBox.h"
#include "../../controls/zkhook.h"
#include "../../documents/ObjectTypes.h"
#include "../../documents/Singletons.h"
#include "../../documents/UtilityFonts.h"
#include "../../documents/UtilitySheet.h"
#include "../../errors/Utility.h"
#include "../../resources/LibraryPicture.h"
#include "../../substitution/SubstitutionLists.h"
#include "../filesaveas/frmFile_SaveAs.h"
#include "../main/MainForms.h"
#include "../main/frmWorkspace.h"

#include <MousePtr.h>
#include <com/LateBound.h>
#include <com/VbErrors.h>
#include <support/GlobalUtility.h>
#include <ui/Cursor.h>
#include <ui/Forms.h>
#include <ui/Keyboard.h>
#include <ui/Metrics.h>
#include <ui/MessageBox.h>
#include <ui/ModalBroker.h>
#include <ui/Toolkit.h>
#include <ui/UnboundGrid.h>
#include <ui/UserControl.h>
#include <ui/Window.h>
#include <ui/WindowProc.h>
#include <zkhandler.h>

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QIcon>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>

#include <algorithm>
#include <cmath>

namespace kxlib {

using Utility::Singleton;

namespace {

constexpr auto kClass = u"frmSubstitutionList";
constexpr int32_t kTopicUsingSubstitutionLists = 37;
constexpr int kMinWidth = 250, kMinHeight = 200;
constexpr int kStatusHeight = 24;  // 360 twips
constexpr int kSelectorPixels = 18;
constexpr int kIconSubstitutionList = 12;
constexpr int32_t kBadBookmark = 6149;

// Key codes and modifier masks of the handlers.
constexpr int vbKeyReturn = 13, vbKeyEnd = 35, vbKeyHome = 36, vbKeyRight = 39;
constexpr int vbKeyF2 = 113, vbKeyH = 72, vbKeyJ = 74, vbKeyApostrophe = 222;
constexpr int kShift = 1, kCtrl = 2;
constexpr int kLeftButton = 1;

QString latin(const char* text) { return QString::fromLatin1(text); }

// The tools in the order they are made: id, caption (null: set in code),
// shortcut, bitmap (0 none).
struct ToolRow {
    const char* id;
    const char* caption;
    const char* shortcut;
    int bitmap;
};
constexpr ToolRow kTools[] = {
    {"Save", "&Save", "Ctrl+S", kBitmapSaveAs},
    {"Print", "&Print...", "Ctrl+P", kBitmapPrint},
    {"Close", "&Close", "", 0},
    {"Cut", "Cu&t", "Ctrl+X", kBitmapCut},
    {"Copy", "&Copy", "Ctrl+C", kBitmapCopy},
    {"Paste", "&Paste", "Ctrl+V", kBitmapPaste},
    {"Delete", "&Delete", "Del", 0},
    {"SelectAll", "Select &All Records", "Ctrl+A", 0},
    {"Properties", "&Properties", "", kBitmapProperties},
    {"Options", "&Options", "", 0},
    {"UsersGuide", "&User's Guide", "F1", kBitmapHelp},
    {"About", nullptr, "", 0},
};

// The menus of the menu bar; "|" is a separator after the entry before it.
struct MenuRow {
    const char* id;
    const char* caption;
    std::vector<const char*> entries;
};
const MenuRow kMenus[] = {
    {"File", "&File", {"Save", "|", "Print", "|", "Close"}},
    {"Edit", "&Edit", {"Cut", "Copy", "Paste", "Delete", "|", "SelectAll"}},
    {"View", "&View", {"Properties", "|", "Options"}},
    {"Help", "&Help", {"UsersGuide", "|", "About"}},
};
const std::vector<const char*> kStandard = {"Save", "Print", "|", "Cut", "Copy", "Paste", "|", "Properties"};

com::Variant longArray(const std::vector<int32_t>& values)
{
    auto a = com::SafeArray::vector(com::VT_I4, 0, static_cast<uint32_t>(values.size()));
    for (size_t i = 0; i < values.size(); ++i) a->element(static_cast<uint32_t>(i)) = com::Variant(static_cast<int>(values[i]));
    return com::Variant::array(a);
}

QString clipboardText()
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    return clipboard ? clipboard->text() : QString();
}

void putOnClipboard(const QString& text)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard) return;
    clipboard->clear();
    clipboard->setText(text);
}

}  // namespace

frmSubstitutionList::frmSubstitutionList() : EditorWindow(QString::fromUtf16(kClass))
{
    setWindowTitle(QStringLiteral("Substitution List"));
}

// ---- Opening ---------------------------------------------------------------

void frmSubstitutionList::build()
{
    auto* central = new QWidget(this);
    setCentralWidget(central);
    m_frame = new Frame(central);
    m_frame->setObjectName(QStringLiteral("fraValues"));
    m_frame->setCaption(QString());
    m_frame->setBorderStyle(2);
    m_grid = new ui::UnboundGrid(m_frame);
    m_grid->setObjectName(QStringLiteral("Grid"));
    m_status = new StatusBar(central);
    m_status->setObjectName(QStringLiteral("StatusBar"));
    MainForms::AddHelpAndIndicator(m_status, m_cmdHelp, m_indicator);
    connect(m_cmdHelp, &CommandButton::Click, this, [this] {
        handle(u"cmdHelp_Click", [] {
            Utility::SingletonAs<_UserGuide>(Singleton::UserGuide)->Interact(kTopicUsingSubstitutionLists);
        });
    });
    m_toolkit = new ui::Toolkit(this);
    connect(m_toolkit, &ui::Toolkit::ToolClick, this, [this](ui::Tool* tool) { Toolkit_ToolClick(tool->ID()); });

    ui::UnboundGrid* g = m_grid;
    g->setReadHandler([this](ui::GridRowBuffer& b, const QVariant& start, int offset, int& position) {
        Grid_ReadData(b, start, offset, position);
    });
    g->setWriteHandler([this](ui::GridRowBuffer& b, const QVariant& at) { Grid_WriteData(b, at); });
    g->setAddHandler([this](ui::GridRowBuffer& b, QVariant& added) { Grid_AddData(b, added); });
    connect(g, &ui::UnboundGrid::KeyDown, this, [this](int* k, int* s) { Grid_KeyDown(k, s); });
    connect(g, &ui::UnboundGrid::MouseDown, this, [this](int* b, int s, int x, int y) { Grid_MouseDown(b, s, x, y); });
    connect(g, &ui::UnboundGrid::MouseMove, this, [this](int b, int s, int x, int y) { Grid_MouseMove(b, s, x, y); });
    connect(g, &ui::UnboundGrid::MouseUp, this, [this](int* b, int s, int x, int y) { Grid_MouseUp(b, s, x, y); });
    // Every change of the cell, the row or the keys brings the tools up to date.
    const auto refresh = [this](const char16_t* name) { handle(name, [this] { UpdateForm(); }); };
    connect(g, &ui::UnboundGrid::Change, this, [refresh] { refresh(u"Grid_Change"); });
    connect(g, &ui::UnboundGrid::OnAddNew, this, [refresh] { refresh(u"Grid_OnAddNew"); });
    connect(g, &ui::UnboundGrid::RowColChange, this, [refresh](int) { refresh(u"Grid_RowColChange"); });
    qApp->installEventFilter(this);
}

void frmSubstitutionList::Interact(_SubstitutionList* list, int32_t hWndParent)
{
    zkhandler::guard(kClass, u"Interact", [&] {
        if (!list) zkhandler::RaiseInvalidArgument(QStringLiteral("List"), com::Variant::nothing());
        m_objectType = Utility::ObjectTypeOf(kxObjectTypeSubstitutionList);
        kxshared::MousePtr pointer(ui::vbHourglass);
        m_list = com::ComPtr<_SubstitutionList>(list);
        const QImage icon = MainForms::Picture(kIconSubstitutionList, ui::vbResIcon);
        if (!icon.isNull()) setWindowIcon(QIcon(QPixmap::fromImage(icon)));
        setWindowTitle(m_objectType->SingularName() + QStringLiteral(": ") + m_list->Name());
        build();
        InitializeTools();
        // Exactly two columns, the settings the exchange relies on, then the rows.
        m_grid->AddColumn(QStringLiteral("Find What"));
        m_grid->AddColumn(QStringLiteral("Replace With"));
        m_grid->setAllowUpdate(true);
        m_grid->setEditAllColumns(true);
        m_grid->setAllowAddNew(true);
        m_grid->setAllowDelete(false);
        m_grid->setTabAction(2);
        m_grid->setWrapCellPointer(true);
        m_grid->setRecordSelectors(true);
        m_grid->setTwipsMouse(true);
        m_grid->horizontalHeader()->setSectionsMovable(false);
        m_grid->setApproximateCount(m_list->Count());
        m_anchor = 0;
        m_extent = 0;
        Utility::InitWindowPos(ui::handleOf(this), 400, 300, kMinWidth, kMinHeight);
        m_built = true;
        // The shared property sheet shows the list of the window in front.
        const QPointer<frmSubstitutionList> self(this);
        hookWindowProc(
            kMinWidth, kMinHeight,
            [self]() -> com::ComPtr<IPropertySheet> {
                return self && self->m_list ? self->m_list.as<IPropertySheet>() : nullptr;
            },
            [self]() -> ui::Toolkit* { return self ? self->m_toolkit : nullptr; });
        show();
        ui::SetWindowOwner(ui::handleOf(this), ui::HWND(uint32_t(hWndParent)));
        Form_Resize();
        UpdateForm();
    });
}

void frmSubstitutionList::InitializeTools()
{
    zkhandler::guard(kClass, u"InitializeTools", [&] {
        for (const ToolRow& row : kTools) {
            ui::Tool* tool = m_toolkit->add(latin(row.id), ui::ToolType::Button);
            tool->setCaption(row.caption ? latin(row.caption)
                                         : QStringLiteral("&About ") + Utility::ProductInfo()->Name() + QStringLiteral("..."));
            if (*row.shortcut) tool->setShortcut(QKeySequence(latin(row.shortcut)));
            if (row.bitmap) tool->setPicture(MainForms::Picture(row.bitmap));
        }
        ui::ToolBar* menuBar = m_toolkit->addBar(QStringLiteral("Menu"), ui::BarType::MenuBar);
        for (const MenuRow& menu : kMenus) {
            ui::Tool* tool = m_toolkit->add(latin(menu.id), ui::ToolType::Menu);
            tool->setCaption(latin(menu.caption));
            menuBar->entries()->add(latin(menu.id));
            MainForms::FillToolEntries(tool->menu(), menu.entries);
        }
        ui::ToolBar* standard = m_toolkit->addBar(QStringLiteral("Standard"), ui::BarType::ToolBar);
        MainForms::FillToolEntries(standard->entries(), kStandard);
    });
}

// ---- State of the commands ---------------------------------------------------

void frmSubstitutionList::setEnabled(const char* id, bool enabled)
{
    ui::Tool* tool = m_toolkit->Item(latin(id));
    if (tool->enabled() != enabled) tool->setEnabled(enabled);
}

void frmSubstitutionList::UpdateForm()
{
    zkhandler::guard(kClass, u"UpdateForm", [&] {
        if (!m_built) return;
        Utility::UpdateToolbars(m_toolkit->toolBars());
        if (!m_list) return;
        // The caption follows a rename of the list.
        const QString caption = m_objectType->SingularName() + QStringLiteral(": ") + m_list->Name();
        if (windowTitle() != caption) setWindowTitle(caption);
        const int32_t count = m_list->Count();
        if (m_grid->approximateCount() != count) m_grid->setApproximateCount(count);
        const bool selection = !m_grid->SelBookmarks().empty() || m_grid->SelLength() > 0;
        setEnabled("Cut", selection);
        setEnabled("Copy", selection);
        setEnabled("Delete", selection);
        setEnabled("Paste", !clipboardText().isEmpty());
        setEnabled("SelectAll", count > 0);
    });
}

// ---- The grid's exchange with the list ----------------------------------------

void frmSubstitutionList::Grid_ReadData(ui::GridRowBuffer& buffer, const QVariant& start, int offset,
                                        int& approximatePosition)
{
    handle(u"Grid_UnboundReadDataEx", [&] {
        if (!m_list) return;
        const int32_t n = m_list->Count();
        const int32_t first = !start.isValid() || start.isNull() ? (offset <= 0 ? offset + n : offset - 1)
                                                                  : start.toInt() + offset;
        approximatePosition = first + 1;
        if (first < 0) {
            buffer.RowCount = 0;
            return;
        }
        const int32_t k = std::max(0, std::min(buffer.RowCount, n - first));
        buffer.RowCount = k;
        for (int32_t r = 0; r < k; ++r) {
            buffer.setBookmark(r, first + r);
            for (int c = 0; c < buffer.ColumnCount; ++c)
                buffer.setValue(r, c, c == 0 ? m_list->FindWhat(first + r) : m_list->ReplaceWith(first + r));
        }
    });
}

void frmSubstitutionList::Grid_WriteData(ui::GridRowBuffer& buffer, const QVariant& bookmark)
{
    handle(u"Grid_UnboundWriteData", [&] {
        if (!m_list || !bookmark.isValid() || bookmark.isNull()) return;
        const int32_t at = bookmark.toInt();
        // A changed cell holds its text; the others are left as they are.
        if (const QVariant v = buffer.Value(0, 0); v.isValid()) {
            QString text = v.toString();
            m_list->putFindWhat(at, text);
        }
        if (const QVariant v = buffer.Value(0, 1); v.isValid()) {
            QString text = v.toString();
            m_list->putReplaceWith(at, text);
        }
        UpdateForm();
    });
}

void frmSubstitutionList::Grid_AddData(ui::GridRowBuffer& buffer, QVariant& newBookmark)
{
    handle(u"Grid_UnboundAddData", [&] {
        if (!m_list) return;
        // A pair holds no line break: each becomes a blank.
        QString findWhat = buffer.Value(0, 0).toString().replace(QStringLiteral("\r\n"), QStringLiteral(" "));
        QString replaceWith = buffer.Value(0, 1).toString().replace(QStringLiteral("\r\n"), QStringLiteral(" "));
        m_list->Add(findWhat, replaceWith);
        newBookmark = m_list->Count() - 1;
    });
}

// ---- Keys ------------------------------------------------------------------------

void frmSubstitutionList::Grid_KeyDown(int* keyCode, int* shift)
{
    handle(u"Grid_KeyDown", [&] {
        const int key = *keyCode;
        const int mods = *shift;
        if (key == vbKeyReturn && mods == 0) {
            *keyCode = vbKeyRight;
        } else if (key == vbKeyApostrophe && mods == kCtrl) {
            *keyCode = 0;
            const std::optional<int32_t> row = currentPair();
            // On the add-new row the row above is the last pair.
            if (!row || *row == 0) {
                QApplication::beep();
                ++m_beeps;
                return;
            }
            const int col = m_grid->Col();
            QString text;
            switch (col) {
            case 0: text = m_list->FindWhat(*row - 1); break;
            case 1: text = m_list->ReplaceWith(*row - 1); break;
            default: zkhandler::RaiseInvalidCaseSelector(col);
            }
            m_grid->setCellText(text);
            UpdateForm();
        } else if (key == vbKeyHome && mods == kCtrl) {
            *keyCode = 0;
            MoveFirst();
        } else if (key == vbKeyEnd && mods == kCtrl) {
            *keyCode = 0;
            MoveLast();
        } else if (key == vbKeyF2 && mods == 0) {
            *keyCode = 0;
            const int length = int(m_grid->CellText().size());
            if (m_grid->SelLength() == 0) {
                m_grid->setSelStart(0);
                m_grid->setSelLength(length);
            } else {
                m_grid->setSelStart(length);
                m_grid->setSelLength(0);
            }
            UpdateForm();
        } else if (key == vbKeyF2 && mods == kShift) {
            *keyCode = 0;
            const int col = m_grid->Col();
            QString caption;
            switch (col) {
            case 0: caption = QStringLiteral("Find What"); break;
            case 1: caption = QStringLiteral("Replace With"); break;
            default: zkhandler::RaiseInvalidCaseSelector(col);
            }
            QString text = m_grid->CellText();
            com::ComPtr<_ZoomBox> zoom = Utility::SingletonAs<_ZoomBox>(Singleton::ZoomBox);
            if (!zoom) zoom = make<ZoomBox>();
            if (zoom->Interact(caption, false, text)) {
                // The box's text breaks its lines at LF; a pair's line break
                // is CR LF (a new pair takes a blank for it).
                text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
                text.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
                m_grid->setCellText(text);
            }
            UpdateForm();
        } else if (key == vbKeyF2) {
            *keyCode = 0;
        }
    });
}

void frmSubstitutionList::Form_KeyDown(int& keyCode, int shift)
{
    handle(u"Form_KeyDown", [&] {
        if (helpKey(keyCode, shift, kTopicUsingSubstitutionLists)) return;
        // Ctrl+H and Ctrl+J are swallowed: a text box would take them as a
        // backspace and a line feed.
        if ((keyCode == vbKeyH || keyCode == vbKeyJ) && shift == kCtrl) keyCode = 0;
    });
}

bool frmSubstitutionList::eventFilter(QObject* watched, QEvent* event)
{
    // Key preview: the window sees each key before the focused control.
    const bool swallowed = m_keys.filter(this, watched, event, [this](QKeyEvent* key) {
        int code = ui::vbKeyCode(key);
        Form_KeyDown(code, ui::UserControl::vbShift(key->modifiers()));
        return code == 0;
    });
    return swallowed || QMainWindow::eventFilter(watched, event);
}

// ---- Mouse and row selection ---------------------------------------------------

bool frmSubstitutionList::inSelectorZone(int x) const { return x <= kSelectorPixels * ui::TwipsPerPixelX(); }

std::optional<int32_t> frmSubstitutionList::currentPair() const
{
    if (m_grid->isAddNewRowCurrent()) return m_list ? m_list->Count() : 0;
    const com::Variant b = m_grid->Bookmark();
    if (b.isNull() || b.isEmpty()) return std::nullopt;
    return b.converted(com::VT_I4).i4Val();
}

void frmSubstitutionList::Grid_MouseDown(int* button, int shift, int x, int y)
{
    handle(u"Grid_MouseDown", [&] {
        if (!m_grid->hasFocus() && !(m_grid->cellEditor() && m_grid->cellEditor()->hasFocus())) m_grid->setFocus();
        const int row = m_grid->RowAtTwips(y);
        if (inSelectorZone(x) && row != -1) {
            const com::Variant b = m_grid->RowBookmark(row);
            if (b.isNull() || b.isEmpty()) return;  // the add-new row's selector
            const int32_t bookmark = b.converted(com::VT_I4).i4Val();
            if (shift == 0) {
                AnchorSelection(bookmark);
            } else if (shift == kShift) {
                // Without a live anchor the selection starts at the current row.
                if (m_anchor == -1) {
                    const std::optional<int32_t> current = currentPair();
                    AnchorSelection(current && *current < m_list->Count() ? *current : bookmark);
                }
                ExtendSelection(bookmark);
            }
            *button = 0;
            return;
        }
        ConcludeSelection();
    });
}

void frmSubstitutionList::Grid_MouseMove(int button, int, int, int y)
{
    if (m_tracking) return;
    m_tracking = true;
    handle(u"Grid_MouseMove", [&] {
        if (button != kLeftButton || m_anchor == -1) return;
        const int row = m_grid->RowAtTwips(y);
        if (row == -1) return;
        const com::Variant b = m_grid->RowBookmark(row);
        if (b.isNull() || b.isEmpty()) return;
        ExtendSelection(b.converted(com::VT_I4).i4Val());
    });
    m_tracking = false;
}

void frmSubstitutionList::Grid_MouseUp(int* button, int, int x, int y)
{
    handle(u"Grid_MouseUp", [&] {
        const int row = m_grid->RowAtTwips(y);
        if (m_anchor == -1) {
            if (inSelectorZone(x) && row != -1) *button = 0;
        } else {
            if (row != -1) {
                const com::Variant b = m_grid->RowBookmark(row);
                if (!b.isNull() && !b.isEmpty()) ConcludeSelection();
            }
            *button = 0;
        }
        UpdateForm();
    });
}

void frmSubstitutionList::AnchorSelection(int32_t bookmark)
{
    zkhandler::guard(kClass, u"AnchorSelection", [&] {
        m_anchor = m_extent = bookmark;
        if (m_grid->cellEditor()) m_grid->setSelLength(0);
        SetBookmark(com::Variant(static_cast<int>(bookmark)));
        m_grid->ClearSelBookmarks();
        m_grid->AddSelBookmark(bookmark);
        UpdateForm();
    });
}

bool frmSubstitutionList::ExtendSelection(int32_t n)
{
    return zkhandler::guard(kClass, u"ExtendSelection", [&] {
        const int32_t a = m_anchor, e = m_extent;
        if (n == e) return false;
        int32_t from, to;
        if (a <= e && e < n) from = e + 1, to = n;
        else if (a <= n && n < e) from = e, to = n + 1;
        else if (n < e && e <= a) from = e - 1, to = n;
        else if (e < n && n <= a) from = e, to = n - 1;
        else from = e, to = n;
        const int32_t step = from <= to ? 1 : -1;
        for (int32_t r = from;; r += step) {
            if (r != a) {
                if (m_grid->IsSelBookmark(r)) m_grid->RemoveSelBookmark(r);
                else m_grid->AddSelBookmark(r);
            }
            if (r == to) break;
        }
        m_extent = n;
        UpdateForm();
        return true;
    });
}

void frmSubstitutionList::ConcludeSelection(std::optional<int32_t> bookmark)
{
    zkhandler::guard(kClass, u"ConcludeSelection", [&] {
        if (!bookmark) {
            m_anchor = -1;
            return;
        }
        m_anchor = m_extent = *bookmark;
        SetBookmark(com::Variant(static_cast<int>(*bookmark)));
        UpdateForm();
    });
}

void frmSubstitutionList::SelectAll()
{
    zkhandler::guard(kClass, u"SelectAll", [&] {
        AnchorSelection(0);
        ExtendSelection(m_list->Count() - 1);
    });
}

void frmSubstitutionList::MoveFirst()
{
    zkhandler::guard(kClass, u"MoveFirst", [&] { SetBookmark(com::Variant(0)); });
}

void frmSubstitutionList::MoveLast()
{
    zkhandler::guard(kClass, u"MoveLast", [&] {
        const int32_t n = m_list->Count();
        SetBookmark(n > 0 ? com::Variant(static_cast<int>(n - 1)) : com::Variant());
    });
}

void frmSubstitutionList::SetBookmark(const com::Variant& bookmark)
{
    zkhandler::guard(kClass, u"SetBookmark", [&] {
        try {
            if (bookmark.isEmpty() || bookmark.isNull()) return;  // no pair to make current
            m_grid->setBookmark(bookmark);
        } catch (const com::Error& e) {
            if (e.number() == com::vbErrorHResult(kBadBookmark)) return;
            throw com::Error(e.number(), e.description());
        }
    });
}

// ---- The clipboard commands --------------------------------------------------------

void frmSubstitutionList::endCellEdit()
{
    if (m_grid->DataChanged()) m_grid->Update();
}

std::vector<int32_t> frmSubstitutionList::sortedSelection() const
{
    std::vector<int32_t> rows(m_grid->SelBookmarks().begin(), m_grid->SelBookmarks().end());
    std::sort(rows.begin(), rows.end());
    return rows;
}

void frmSubstitutionList::Copy()
{
    zkhandler::guard(kClass, u"Copy", [&] {
        endCellEdit();
        const std::vector<int32_t> rows = sortedSelection();
        if (!rows.empty()) putOnClipboard(m_list->Copy(longArray(rows), int32_t(rows.size())));
        else putOnClipboard(m_grid->SelText());
        UpdateForm();
    });
}

void frmSubstitutionList::Cut()
{
    zkhandler::guard(kClass, u"Cut", [&] {
        endCellEdit();
        if (!m_grid->SelBookmarks().empty()) {
            RemoveRows(true);
        } else {
            putOnClipboard(m_grid->SelText());
            m_grid->setSelText(QString());
        }
        UpdateForm();
    });
}

void frmSubstitutionList::Delete()
{
    zkhandler::guard(kClass, u"Delete", [&] {
        // A pending edit goes to its row before the rows shift.
        endCellEdit();
        if (!m_grid->SelBookmarks().empty()) RemoveRows(false);
        else if (m_grid->SelLength() > 0) m_grid->setSelText(QString());
        UpdateForm();
    });
}

void frmSubstitutionList::RemoveRows(bool copyToClipboard)
{
    zkhandler::guard(kClass, u"RemoveRows", [&] {
        const std::vector<int32_t> rows = sortedSelection();
        if (rows.empty()) return;
        const int32_t first = rows.front();
        const com::Variant top = m_grid->FirstRow();
        m_grid->ClearSelBookmarks();
        const QString text = m_list->Cut(longArray(rows), int32_t(rows.size()));
        if (copyToClipboard) putOnClipboard(text);
        const int32_t count = m_list->Count();
        m_grid->ReBind();
        m_grid->setApproximateCount(count);
        const bool keepTop = !top.isNull() && !top.isEmpty() && top.converted(com::VT_I4).i4Val() < first;
        if (count > 0) m_grid->setFirstRow(keepTop ? top : com::Variant(static_cast<int>(std::min(first, count - 1))));
        // An emptied list leaves the add-new row current.
        if (count == 0) m_grid->setAddNewRowCurrent();
        else SetBookmark(com::Variant(static_cast<int>(first < count ? first : count - 1)));
    });
}

void frmSubstitutionList::Paste()
{
    zkhandler::guard(kClass, u"Paste", [&] {
        endCellEdit();
        const QString text = clipboardText();
        const Utility::DelimitedText parsed = Utility::ParseDelimitedText(text);
        const int32_t valueCount = int32_t(parsed.fields.size());
        if (valueCount == 0) return;
        if (valueCount == 1) {
            // The one field as read from the clipboard (a spreadsheet's cell
            // comes with its line end) replaces the cell's selected text.
            if (m_grid->SelBookmarks().empty() && !m_grid->isAddNewRowCurrent() && currentPair())
                m_grid->setSelText(parsed.fields.front());
            UpdateForm();
            return;
        }
        const std::optional<int32_t> current = currentPair();
        const int32_t at = !current ? m_list->Count() : *current;
        m_grid->ClearSelBookmarks();
        const com::Variant top = m_grid->FirstRow();
        auto values = com::SafeArray::vector(com::VT_BSTR, 0, static_cast<uint32_t>(valueCount));
        for (int32_t i = 0; i < valueCount; ++i)
            values->element(static_cast<uint32_t>(i)) = com::Variant(parsed.fields[i]);
        const int32_t rowCount = int32_t(parsed.rowStarts.size());
        m_list->Paste(at, com::Variant::array(values), valueCount, longArray(parsed.rowStarts), rowCount);
        m_grid->ReBind();
        m_grid->setApproximateCount(m_list->Count());
        for (int32_t r = at; r < at + rowCount; ++r) m_grid->AddSelBookmark(r);
        const bool keepTop = !top.isNull() && !top.isEmpty() && top.converted(com::VT_I4).i4Val() < at;
        m_grid->setFirstRow(keepTop ? top : com::Variant(static_cast<int>(at)));
        SetBookmark(com::Variant(static_cast<int>(at)));
        UpdateForm();
    });
}

// ---- Commands of the window ------------------------------------------------------------

void frmSubstitutionList::Toolkit_ToolClick(const QString& id)
{
    handle(u"Toolkit_ToolClick", [&] {
        if (id == u"Save") (void)Save();
        else if (id == u"Print") PrintFile();
        else if (id == u"Close") close();
        else if (id == u"Cut") Cut();
        else if (id == u"Copy") Copy();
        else if (id == u"Paste") Paste();
        else if (id == u"Delete") Delete();
        else if (id == u"SelectAll") SelectAll();
        else (void)sharedCommand(id, m_list.as<IPropertySheet>(), kTopicUsingSubstitutionLists);
    });
}

bool frmSubstitutionList::CommitChanges()
{
    return zkhandler::guard(kClass, u"CommitChanges", [&] {
        try {
            return !m_grid || !m_grid->DataChanged() || m_grid->Update();
        } catch (const std::exception&) {
            return false;
        }
    });
}

bool frmSubstitutionList::Save()
{
    return zkhandler::guard(kClass, u"Save", [&] {
        // A refused edit saves nothing and says nothing.
        if (!CommitChanges()) return false;
        if (!DocumentWindow::saveDocument(*m_list, m_objectType.get())) return false;
        UpdateForm();
        return true;
    });
}

void frmSubstitutionList::PrintFile()
{
    zkhandler::guard(kClass, u"PrintFile", [&] {
        PrintDocumentReport(m_list->CreateReport().get());
    });
}

bool frmSubstitutionList::UnloadForm(int32_t saveMode)
{
    return zkhandler::guard(kClass, u"UnloadForm", [&] {
        if (m_unloading) return true;  // the nested close of the window's own unloading
        DocumentWindow::UnloadingFlag unloading(m_unloading);
        const bool goesOn = DocumentWindow::confirmUnload(
            *m_list, m_objectType.get(), saveMode, [&] { return Save(); },
            [&] {
                auto lists = Utility::SingletonAs<_SubstitutionLists>(Singleton::SubstitutionLists);
                if (lists) lists->Remove(com::Variant(m_list->Name()), false);
            });
        if (!goesOn) return false;
        if (auto sheet = Utility::PropertySheet()) sheet->Release(ownHandle());
        unloading.keep();
        // The list goes before the window closes: the close then lets the
        // window go without unloading the list a second time.
        m_grid->CancelEdit();
        m_list = nullptr;
        m_objectType = nullptr;
        close();
        return true;
    });
}

// ---- Layout and closing ------------------------------------------------------------------

void frmSubstitutionList::Form_Resize()
{
    handle(u"Form_Resize", [&] {
        if (!m_built) return;
        QWidget* inner = centralWidget();
        const int W = inner->width();
        const int H = std::max(0, inner->height() - kStatusHeight);
        m_status->setGeometry(0, H, W, kStatusHeight);
        m_frame->setGeometry(0, 0, W, H);
        const int gridWidth = std::max(0, W - 8) + 2;
        m_grid->setGeometry(3, 3, gridWidth, std::max(0, H - 8) + 2);
        // "Find What" takes half of what the selectors leave; "Replace
        // With" stretches over the rest.
        const int selectors = m_grid->recordSelectors() ? m_grid->verticalHeader()->width() : 0;
        const int frameWidth = m_grid->frameWidth() * 2;
        const int column0 = std::max(0, (gridWidth - frameWidth - selectors) / 2);
        m_grid->SetColumnWidth(0, column0 * ui::TwipsPerPixelX());
        m_grid->horizontalHeader()->setStretchLastSection(true);
    });
}

void frmSubstitutionList::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    Form_Resize();
}

void frmSubstitutionList::closeEvent(QCloseEvent* event)
{
    // Unloaded, or closing through UnloadForm: the window goes. Else the
    // close goes through the list, which outlives its own Unload (that lets
    // this window drop it).
    const com::ComPtr<_SubstitutionList> list = m_list;
    queryUnload(event, !list || m_unloading, [&] { return list->Unload(kxUnloadSavePrompt); });
}

// ---- The list's hold on its window -------------------------------------------------------

namespace {

using SubstitutionListEditorWindow = EditorHold<frmSubstitutionList, ISubstitutionListEditor, _SubstitutionList>;

}  // namespace

std::unique_ptr<ISubstitutionListEditor> MakeSubstitutionListEditor()
{
    return std::make_unique<SubstitutionListEditorWindow>(new frmSubstitutionList());
}

}  // namespace kxlib
