/*
 * Shows the formatted pages of a report one at a time, drawn as a picture on a scrollable desk,
 * with tools to page, scale, print and set up again. Interact borrows the report for the length of
 * the modal run, and the handlers reach it through m_report. Lengths are reckoned in twips and
 * turned into pixels where widgets are placed. Layout and drawing are tied together: Form_Resize
 * ends in putSizeToFit, which sizes the sheet, draws the page and lays the window out once more,
 * with m_refreshing stopping the circle. m_initialized holds resizing and drawing back until
 * Form_Load has run.
 */
#include "frmPrintPreview.h"

#include "PrintTwips.h"

#include "frmPrintProgress.h"
#include "frmPrintSetup.h"

#include "../../Object.h"
#include "../../basics/UserGuide.h"
#include "../../controls/Frame.h"
#include "../../errors/Utility.h"
#include "../../resources/LibraryPicture.h"

#include <MousePtr.h>
#include <com/Variant.h>
#include <ui/Cursor.h>
#include <ui/Forms.h>
#include <ui/Metrics.h>
#include <ui/ModalBroker.h>
#include <ui/Toolkit.h>
#include <zkhandler.h>

#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMenuBar>
#include <QScreen>
#include <QScrollBar>
#include <QToolBar>

#include <algorithm>
#include <cmath>

namespace kxlib {

using namespace Qt::StringLiterals;

namespace {

constexpr int32_t kTopicKestrix = 1;
constexpr double kSheetOffset = 360;   // the sheet's place on the desk
constexpr double kShadowOffset = 20;   // the shadow right of and below it
constexpr double kDeskMargin = 720;    // room around the sheet

// The fit mode carries over from one preview to the next.
bool g_sizeToFit = false;

struct ToolRow {
    const char16_t* id;
    ui::ToolType kind;
    const char16_t* caption;
    const char16_t* tip;
    int bitmap;
};

// The ids are the keys for everything else here: the bar and menu lists, the box readers and the
// branches of Toolkit_ToolClick name the tools by them, so an id changed in one place must be
// changed in all.
constexpr ToolRow kTools[] = {
    {u"PrintSetup", ui::ToolType::Button, u"Print Set&up", u"Print Setup", 51},
    {u"SizeToFit", ui::ToolType::StateButton, u"&Size to Fit", u"Size to Fit", 84},
    {u"FirstPage", ui::ToolType::Button, u"&First Page", u"First Page", 34},
    {u"PreviousPage", ui::ToolType::Button, u"&Previous Page", u"Previous Page", 40},
    {u"PageNo", ui::ToolType::TextBox, u"Page Number", u"Page Number", 0},
    {u"NextPage", ui::ToolType::Button, u"&Next Page", u"Next Page", 38},
    {u"LastPage", ui::ToolType::Button, u"&Last Page", u"Last Page", 36},
    {u"Print", ui::ToolType::Button, u"&Print", u"Print", 47},
    {u"PrintPage", ui::ToolType::Button, u"Pri&nt Page", u"Print Page", 48},
    {u"PrintRange", ui::ToolType::Button, u"Print &Range", u"Print Range", 50},
    {u"SetStartingPage", ui::ToolType::Button, u"Fro&m", u"Set Starting Page", 0},
    {u"StartingPage", ui::ToolType::TextBox, u"&Starting Page", u"Starting Page", 0},
    {u"SetEndingPage", ui::ToolType::Button, u"&To", u"Set Ending Page", 0},
    {u"EndingPage", ui::ToolType::TextBox, u"&Ending Page", u"Ending Page", 0},
    {u"Close", ui::ToolType::Button, u"&Close", u"Close", 0},
};

constexpr int kBoxWidth = 32;

using printtwips::perPixelX;
using printtwips::perPixelY;
using printtwips::toPixelsX;
using printtwips::toPixelsY;

// Places a widget by twips within its parent.
void place(QWidget* w, double left, double top, double width, double height)
{
    // Place and size are rounded separately, and a negative size becomes 0. At 15 twips per pixel
    // a sheet of 12240 x 15840 at 360 becomes 816 x 1056 pixels at 24.
    w->setGeometry(toPixelsX(left), toPixelsY(top), std::max(0, toPixelsX(width)), std::max(0, toPixelsY(height)));
}

int32_t roundToInt(double value)
{
    return int32_t(std::nearbyint(value));  // halves to even
}

}  // namespace

frmPrintPreview::frmPrintPreview() : QDialog(ui::requireWindows())
{
    setObjectName(u"frmPrintPreview"_s);
    setWindowTitle(u"Print Preview"_s);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint |
                   Qt::CustomizeWindowHint);
    ui::Forms::join(this);
    try {
        setWindowIcon(QIcon(QPixmap::fromImage(LoadLibraryPicture(kIconAuthor, ui::vbResIcon))));
    } catch (const com::Error&) {
    }
    m_toolkit = new ui::Toolkit(this);
    m_toolkit->setObjectName(u"Toolkit"_s);
    m_frame = new Frame(this);
    m_frame->setObjectName(u"fraMain"_s);
    m_frame->setCaption(QString());
    m_frame->setBorderStyle(2);
    m_border = new QFrame(m_frame);
    m_border->setObjectName(u"pbxBorder"_s);
    m_border->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    m_viewport = new QWidget(m_border);
    m_viewport->setObjectName(u"pbxViewport"_s);
    m_viewport->setAutoFillBackground(true);
    QPalette desk = m_viewport->palette();
    desk.setColor(QPalette::Window, ui::sysColor(ui::COLOR_BTNSHADOW));
    m_viewport->setPalette(desk);
    // Made before the sheet, so that the sheet, its later sibling, is stacked above it and only
    // the offset edges of the shadow show.
    m_shadow = new QWidget(m_viewport);
    m_shadow->setObjectName(u"shpShadow"_s);
    m_shadow->setAutoFillBackground(true);
    QPalette black = m_shadow->palette();
    black.setColor(QPalette::Window, Qt::black);
    m_shadow->setPalette(black);
    m_sheet = new QLabel(m_viewport);
    m_sheet->setObjectName(u"pbxWindow"_s);
    m_sheet->setScaledContents(false);
    m_sheet->setAutoFillBackground(true);
    m_vscroll = new QScrollBar(Qt::Vertical, m_border);
    m_vscroll->setObjectName(u"VScroll"_s);
    m_hscroll = new QScrollBar(Qt::Horizontal, m_border);
    m_hscroll->setObjectName(u"HScroll"_s);
    connect(m_vscroll, &QScrollBar::valueChanged, this, [this] { handle(u"VScroll_Change"_s, [&] { scrolled(); }); });
    connect(m_hscroll, &QScrollBar::valueChanged, this, [this] { handle(u"HScroll_Change"_s, [&] { scrolled(); }); });
    connect(m_toolkit, &ui::Toolkit::ToolClick, this, [this](ui::Tool* tool) { Toolkit_ToolClick(tool->ID()); });
    connect(m_toolkit, &ui::Toolkit::ToolKeyPress, this, [this](ui::Tool*, int& keyAscii) {
        handle(u"Toolkit_ToolKeyPress"_s, [&] {
            if (keyAscii < '0' || keyAscii > '9') keyAscii = 0;
        });
    });
    connect(m_toolkit, &ui::Toolkit::ToolLostFocus, this,
            [this](ui::Tool* tool) { Toolkit_ToolLostFocus(tool->ID()); });
}

frmPrintPreview::~frmPrintPreview() = default;

void frmPrintPreview::handle(const QString& handlerName, const std::function<void()>& body)
{
    auto context =
        zkhandler::CreateContext(QString::fromUtf16(kProjectName), u"frmPrintPreview"_s, handlerName, true, true);
    zkhandler::guard(u"frmPrintPreview", handlerName, body);
}

int32_t frmPrintPreview::pageCount() const
{
    // Without a report one page is assumed, which gives the clamps on page numbers a usable upper
    // end outside of Interact.
    return m_report ? m_report->PageCount() : 1;
}

void frmPrintPreview::Interact(PrintedReport& report)
{
    zkhandler::guard(u"frmPrintPreview", u"Interact", [&] {
        // Set before Form_Load, which already needs the page count for the ending page box. The
        // report is borrowed and must stay alive until this returns.
        m_report = &report;
        handle(u"Form_Load"_s, [&] { Form_Load(); });
        // The sheet: the paper's size, on the desk.
        const QSizeF paper = report.PaperTwips();
        // Form_Resize takes the scroll ranges from this size, so it has to be set before the first
        // layout.
        m_sheetTwips = paper;
        place(m_sheet, kSheetOffset, kSheetOffset, paper.width(), paper.height());
        place(m_shadow, kSheetOffset + kShadowOffset, kSheetOffset + kShadowOffset, paper.width(), paper.height());
        // Assigned directly and not through putPageNo, which would draw the page at once; the
        // layout below draws it.
        m_pageNo = 1;
        m_toolkit->Item(u"PageNo"_s)->setText(u"1"_s);
        kxshared::MousePtr pointer(ui::vbDefault);
        // Showing lays the window out and draws page 1; so does this first
        // layout, for a window that is answered without being shown.
        handle(u"Form_Resize"_s, [&] { Form_Resize(); });
        ui::execModal(this);
        // Unloading.
        m_initialized = false;
        // From here pageCount answers 1, and with m_initialized already off a late resize or draw
        // returns before it reaches the report.
        m_report = nullptr;
    });
}

void frmPrintPreview::Form_Load()
{
    QRect screen(0, 0, 1024, 768);
    if (QScreen* primary = QGuiApplication::primaryScreen()) screen = primary->geometry();
    // The size the window returns to when it is no longer maximized: 85 percent of the screen,
    // centred. A 1920 x 1080 screen gives 1632 x 918 at 144, 81.
    setGeometry(screen.left() + int(screen.width() * 0.075), screen.top() + int(screen.height() * 0.075),
                int(screen.width() * 0.85), int(screen.height() * 0.85));
    setWindowState(Qt::WindowMaximized);
    InitializeTools();
    InitializeToolbar();
    InitializeMenubar();
    putStartingPage(1);
    putEndingPage(pageCount());
    // Set last, so that resizes caused while the window is still being filled are ignored by
    // resizeEvent.
    m_initialized = true;
}

void frmPrintPreview::InitializeTools()
{
    m_toolkit->setShowTips(true);
    // Bars and tools are emptied first, so that a second Interact of the same window builds them
    // again without doubled entries.
    for (const char16_t* bar : {u"Menu", u"Standard"})
        if (ui::ToolBar* b = m_toolkit->bar(QString::fromUtf16(bar))) b->entries()->clear();
    for (const QString& id : m_toolkit->toolIds()) m_toolkit->remove(id);
    for (const ToolRow& row : kTools) {
        ui::Tool* tool = m_toolkit->add(QString::fromUtf16(row.id), row.kind);
        tool->setCaption(QString::fromUtf16(row.caption));
        tool->setToolTip(QString::fromUtf16(row.tip));
        if (row.kind == ui::ToolType::TextBox) tool->setWidth(kBoxWidth);
        if (row.bitmap) {
            try {
                tool->setPicture(LoadLibraryPicture(row.bitmap));
            } catch (const com::Error&) {
            }
        }
    }
    m_toolkit->add(u"File"_s, ui::ToolType::Menu)->setCaption(u"&File"_s);
    m_toolkit->add(u"View"_s, ui::ToolType::Menu)->setCaption(u"&View"_s);
}

void frmPrintPreview::InitializeToolbar()
{
    ui::ToolBar* bar = m_toolkit->bar(u"Standard"_s);
    if (!bar) bar = m_toolkit->addBar(u"Standard"_s, ui::BarType::ToolBar);
    ui::ToolEntries* entries = bar->entries();
    // A separator follows the tool named before it.
    for (const char16_t* id :
         {u"PrintSetup", u"SizeToFit", u"|", u"FirstPage", u"PreviousPage", u"PageNo", u"NextPage", u"LastPage", u"|",
          u"Print", u"|", u"PrintPage", u"|", u"PrintRange", u"SetStartingPage", u"StartingPage", u"SetEndingPage",
          u"EndingPage", u"|", u"Close"}) {
        const QString tool = QString::fromUtf16(id);
        entries->add(tool == u"|"_s ? u"separator"_s : tool);
    }
    // The text tools show their captions: the boxes' neighbours say what
    // they are.
    for (const char16_t* id : {u"SetStartingPage", u"SetEndingPage", u"Close"})
        if (ui::ToolEntry* e = entries->find(QString::fromUtf16(id))) e->setStyle(ui::EntryStyle::CaptionOnly);
}

void frmPrintPreview::InitializeMenubar()
{
    ui::ToolBar* bar = m_toolkit->bar(u"Menu"_s);
    if (!bar) bar = m_toolkit->addBar(u"Menu"_s, ui::BarType::MenuBar);
    bar->entries()->add(u"File"_s);
    bar->entries()->add(u"View"_s);
    ui::ToolEntries* file = m_toolkit->Item(u"File"_s)->menu();
    for (const char16_t* id : {u"Print", u"PrintPage", u"PrintRange", u"separator", u"Close"})
        file->add(QString::fromUtf16(id));
    ui::ToolEntries* view = m_toolkit->Item(u"View"_s)->menu();
    for (const char16_t* id : {u"PrintSetup", u"SizeToFit", u"separator", u"FirstPage", u"PreviousPage", u"NextPage",
                               u"LastPage"})
        view->add(QString::fromUtf16(id));
}

void frmPrintPreview::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    if (m_initialized) handle(u"Form_Resize"_s, [&] { Form_Resize(); });
}

void frmPrintPreview::Form_Resize()
{
    // The bars at the top, the main frame below them.
    int top = 0;
    if (ui::ToolBar* menu = m_toolkit->bar(u"Menu"_s))
        if (QWidget* w = menu->widget()) {
            w->setGeometry(0, top, width(), w->sizeHint().height());
            top += w->height();
        }
    if (ui::ToolBar* tools = m_toolkit->bar(u"Standard"_s))
        if (QWidget* w = tools->widget()) {
            w->setGeometry(0, top, width(), w->sizeHint().height());
            top += w->height();
        }
    m_frame->setGeometry(0, top, width(), std::max(0, height() - top));
    const int inset = 3;
    m_border->setGeometry(inset, inset, std::max(0, m_frame->width() - 2 * inset),
                          std::max(0, m_frame->height() - 2 * inset));
    const QRect inner = m_border->contentsRect();
    const double BW = inner.width() * perPixelX();
    const double BH = inner.height() * perPixelY();
    const double vw = m_vscroll->sizeHint().width() * perPixelX();
    const double hh = m_hscroll->sizeHint().height() * perPixelY();
    const double VW = std::max(0.0, BW - vw);
    const double VH = std::max(0.0, BH - hh);
    m_viewport->setGeometry(inner.left(), inner.top(), toPixelsX(VW), toPixelsY(VH));
    m_vscroll->setGeometry(inner.left() + toPixelsX(std::max(0.0, BW - vw)), inner.top(), toPixelsX(vw), toPixelsY(VH));
    m_hscroll->setGeometry(inner.left(), inner.top() + toPixelsY(std::max(0.0, BH - hh)), toPixelsX(VW), toPixelsY(hh));
    const double SH = m_sheetTwips.height();
    const double SW = m_sheetTwips.width();
    // New limits can move a bar's value and so call scrolled in the middle of the layout; the bars
    // are kept quiet and placeSheet runs once when both are set.
    const QSignalBlocker quietV(m_vscroll);
    const QSignalBlocker quietH(m_hscroll);
    m_vscroll->setMinimum(0);
    // The range is what the sheet and its margin exceed the border by, in twips. With a sheet of
    // 15840, 9000 of height inside the border and a bar 255 high, VH is 8745 and the maximum 15840
    // - 8745 - 255 + 720 = 7560. A sheet that fits with its margin leaves a maximum of 1, less
    // than a pixel at 15 twips.
    m_vscroll->setMaximum(std::max(1, roundToInt(SH - VH - hh + kDeskMargin)));
    m_vscroll->setPageStep(std::max(1, roundToInt(SH * 0.9)));
    m_vscroll->setSingleStep(std::max(1, m_vscroll->pageStep() / 10));
    m_hscroll->setMinimum(0);
    m_hscroll->setMaximum(std::max(1, roundToInt(SW - VW - vw + kDeskMargin)));
    m_hscroll->setPageStep(std::max(1, roundToInt(SW * 0.9)));
    m_hscroll->setSingleStep(std::max(1, m_hscroll->pageStep() / 10));
    placeSheet();
    // Passes the present mode back in to have the sheet sized and drawn for the new window size.
    // putSizeToFit calls this method again; that inner call gets no further than this line,
    // because m_refreshing is set, having laid out with the sheet's new size.
    putSizeToFit(SizeToFit());
}

void frmPrintPreview::placeSheet()
{
    // The scroll values are twips too: scrolled by 600, the sheet starts at 360 - 600 = -240,
    // which is -16 pixels at 15 twips, and the viewport cuts off what lies outside.
    const double left = kSheetOffset - m_hscroll->value();
    const double top = kSheetOffset - m_vscroll->value();
    m_sheet->move(toPixelsX(left), toPixelsY(top));
    m_shadow->move(toPixelsX(left + kShadowOffset), toPixelsY(top + kShadowOffset));
}

void frmPrintPreview::scrolled()
{
    placeSheet();
}

void frmPrintPreview::UpdateForm()
{
    if (!m_initialized) return;
    const QSizeF paper = m_report->PaperTwips();
    double w = paper.width();
    double h = paper.height();
    if (SizeToFit()) {
        const QRect inner = m_border->contentsRect();
        const double BW = inner.width() * perPixelX();
        const double BH = inner.height() * perPixelY();
        const double AW = std::max(0.0, BW - kDeskMargin - m_vscroll->sizeHint().width() * perPixelX());
        const double AH = std::max(0.0, BH - kDeskMargin - m_hscroll->sizeHint().height() * perPixelY());
        // The smaller of the two ratios is taken so that the whole sheet fits. With Letter paper
        // and 12240 x 7920 of room they are 1 and 0.5, and the sheet becomes 6120 x 7920. Nothing
        // holds the scale at 1, so small paper is enlarged.
        float s = float(AW / paper.width());
        if (!(s < float(AH / paper.height()))) s = float(AH / paper.height());
        w = paper.width() * s;
        h = paper.height() * s;
    }
    m_sheetTwips = QSizeF(w, h);
    m_sheet->resize(std::max(0, toPixelsX(w)), std::max(0, toPixelsY(h)));
    m_shadow->resize(m_sheet->size());
    RenderPage();
}

void frmPrintPreview::RenderPage()
{
    if (!m_initialized) return;
    // A sheet rounded down to nothing still gets one pixel, as an image without size is null and
    // cannot be drawn on.
    QImage picture(m_sheet->size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    picture.fill(ui::sysColor(ui::COLOR_WINDOW));
    // Pages count from 1 in the window and from 0 in the report. The time in the footer is that of
    // this drawing.
    m_report->RenderPage(m_pageNo - 1, picture, QDateTime::currentDateTime());
    m_sheet->setPixmap(QPixmap::fromImage(picture));
    ++m_draws;
}

bool frmPrintPreview::SizeToFit() const
{
    return g_sizeToFit;
}

void frmPrintPreview::putSizeToFit(bool value)
{
    if (!m_initialized || m_refreshing) return;
    m_refreshing = true;
    try {
        g_sizeToFit = value;
        UpdateForm();
        Form_Resize();
        m_toolkit->Item(u"SizeToFit"_s)->setChecked(value);
    } catch (...) {
        // Without this an error would leave the flag set, and each later call would return at the
        // top without doing a thing.
        m_refreshing = false;
        throw;
    }
    m_refreshing = false;
}

void frmPrintPreview::putPageNo(int32_t value)
{
    // The lower limit is applied last, so the result is at least 1 even when the page count is 0.
    // Of 5 pages, 9 becomes 5 and 0 becomes 1.
    m_pageNo = std::max(1, std::min(value, pageCount()));
    m_toolkit->Item(u"PageNo"_s)->setText(QString::number(m_pageNo));
    RenderPage();
}

int32_t frmPrintPreview::boxValue(const QString& id, int32_t empty) const
{
    const QString text = m_toolkit->Item(id)->text().trimmed();
    const int32_t n = pageCount();
    if (text.isEmpty()) return empty;
    bool ok = false;
    // The user's number format is tried first, then the plain one with a decimal point; text that
    // neither can read counts as an empty box.
    double value = QLocale().toDouble(text, &ok);
    if (!ok) value = QLocale::c().toDouble(text, &ok);
    if (!ok || !std::isfinite(value)) return empty;
    // Rounded (halves to even), then clamped to the pages.
    const double whole = std::nearbyint(value);
    // Clamped while still a double, so a huge number cannot overflow the integer. With 10 pages
    // 2.5 gives 2, 3.5 gives 4, 99 gives 10 and 0 gives 1.
    return int32_t(std::max(1.0, std::min(whole, double(n))));
}

int32_t frmPrintPreview::StartingPage() const
{
    return boxValue(u"StartingPage"_s, 1);
}

int32_t frmPrintPreview::EndingPage() const
{
    return boxValue(u"EndingPage"_s, pageCount());
}

void frmPrintPreview::putStartingPage(int32_t value)
{
    const int32_t v = std::max(1, std::min(value, pageCount()));
    m_toolkit->Item(u"StartingPage"_s)->setText(QString::number(v));
    // Pushes the ending page along so that the range does not run backwards. With 2 to 4 in the
    // boxes, a start of 6 writes 6 and then calls putEndingPage(6), which finds 6 not below 6 and
    // stops. The box is written before the comparison because the other method reads it back.
    if (EndingPage() < v) putEndingPage(v);
}

void frmPrintPreview::putEndingPage(int32_t value)
{
    const int32_t v = std::max(1, std::min(value, pageCount()));
    m_toolkit->Item(u"EndingPage"_s)->setText(QString::number(v));
    if (v < StartingPage()) putStartingPage(v);
}

void frmPrintPreview::PrintPages(int32_t StartingPage, int32_t EndingPage)
{
    frmPrintProgress progress;
    progress.Interact(*m_report, false, false, StartingPage, EndingPage);
}

void frmPrintPreview::PrintSetup()
{
    bool preview = false;
    {
        frmPrintSetup setup;
        // The preview choice has to be taken from the dialog but is not used: this window stays
        // the preview either way.
        if (!setup.Interact(*m_report, false, preview)) return;
    }
    frmPrintProgress progress;
    if (progress.Interact(*m_report, true, true, 1, 0)) {
        // The new run may have made fewer pages, so the view goes back to the first before
        // UpdateForm sizes the sheet for the new paper.
        putPageNo(1);
        UpdateForm();
    }
}

void frmPrintPreview::Toolkit_ToolClick(const QString& id)
{
    handle(u"Toolkit_ToolClick"_s, [&] {
        const int32_t n = pageCount();
        // Toolbar and menu entries share the ids and so end in the same branch; the ids of the
        // boxes have none and do nothing.
        if (id == u"PrintSetup"_s) PrintSetup();
        else if (id == u"SizeToFit"_s) putSizeToFit(!SizeToFit());
        else if (id == u"FirstPage"_s) putPageNo(1);
        else if (id == u"PreviousPage"_s) putPageNo(std::max(1, m_pageNo - 1));
        else if (id == u"NextPage"_s) putPageNo(std::min(m_pageNo + 1, n));
        else if (id == u"LastPage"_s) putPageNo(n);
        else if (id == u"Print"_s) PrintPages(1, n);
        else if (id == u"PrintPage"_s) PrintPages(m_pageNo, m_pageNo);
        else if (id == u"PrintRange"_s) PrintPages(StartingPage(), EndingPage());
        else if (id == u"SetStartingPage"_s) putStartingPage(m_pageNo);
        else if (id == u"SetEndingPage"_s) putEndingPage(m_pageNo);
        else if (id == u"Close"_s) accept();
    });
}

void frmPrintPreview::Toolkit_ToolLostFocus(const QString& id)
{
    handle(u"Toolkit_ToolLostFocus"_s, [&] {
        if (id != u"PageNo"_s && id != u"StartingPage"_s && id != u"EndingPage"_s) return;
        // The platform's conversion: an empty box or a number beyond 32
        // bits is an error (logged; the window stays as it was).
        const int32_t value = com::vb::CLng(com::Variant(m_toolkit->Item(id)->text()));
        if (id == u"PageNo"_s) {
            if (value != m_pageNo) putPageNo(value);
        } else if (id == u"StartingPage"_s) {
            putStartingPage(value);
        } else {
            putEndingPage(value);
        }
    });
}

void frmPrintPreview::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1) {
        // Other modifiers, such as the keypad's, are masked off before the comparison. F1 with
        // Ctrl or Alt opens nothing, yet it is still kept from QDialog by the return below.
        const Qt::KeyboardModifiers shift = event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
        handle(u"Form_KeyDown"_s, [&] {
            if (shift == Qt::NoModifier) make<UserGuide>()->Interact(kTopicKestrix);
            else if (shift == Qt::ShiftModifier) Utility::ProblemLog()->Interact();
        });
        return;
    }
    if (event->key() == Qt::Key_Escape) return;  // closed by Close or the close box only
    QDialog::keyPressEvent(event);
}

}  // namespace kxlib
