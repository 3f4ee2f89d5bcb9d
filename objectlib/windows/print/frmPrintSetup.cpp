#include "frmPrintSetup.h"

#include "PrintTwips.h"

#include "../../controls/CommandButton.h"
#include "../../controls/Frame.h"
#include "../../controls/IWindowProc.h"
#include "../../controls/zkhook.h"
#include "../../controls/zklistview.h"
#include "../../documents/UtilityFonts.h"
#include "../../errors/Utility.h"
#include "../../resources/LibraryPicture.h"

#include <MousePtr.h>
#include <support/SysInfo.h>
#include <ui/Cursor.h>
#include <ui/ImageList.h>
#include <ui/ListView.h>
#include <ui/MessageBox.h>
#include <ui/Metrics.h>
#include <ui/TabControl.h>
#include <ui/Window.h>
#include <ui/WindowProc.h>
#include <zkhandler.h>

#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QRadioButton>

#include <cmath>
#include <limits>
#include <optional>

namespace kxlib {

using namespace Qt::StringLiterals;

namespace {

constexpr int32_t kTopicKestrix = 1;
constexpr int kBitmapGreyTick = 9;
// Wider and taller than the window was once drawn (5160 x 3828): the
// captions of the status bar's buttons and the margin texts need the room
// in the fonts here.
constexpr double kFrameWidth = 6240;
constexpr double kFrameHeight = 4200;
// The press on a row's picture: the left button alone.
constexpr intptr_t kLeftButtonOnly = intptr_t(ui::MK_LBUTTON);
constexpr int kBoxWidth = 17;            // pixels from the list's left edge

const QString kNone = u"1"_s;     // picture keys of the image list
const QString kAll = u"2"_s;
const QString kSome = u"3"_s;

const int32_t kHeadingSizes[] = {10, 11, 12, 14, 16, 18, 20, 24};
const int32_t kFontSizes[] = {6, 7, 8, 9, 10, 11, 12, 14};

const char16_t* const kMarginTitles[] = {u"Top Margin", u"Bottom Margin", u"Left Margin", u"Right Margin"};
const char16_t* const kMarginNames[] = {u"txtTopMargin", u"txtBottomMargin", u"txtLeftMargin", u"txtRightMargin"};

// Single-precision factors, as the measurements have always been taken.
constexpr float kTwipsPerCm = 566.92f;
constexpr float kTwipsPerBareMetric = 566.93f;
constexpr float kTwipsPerInch = 1440.0f;

using printtwips::toPixelsX;
using printtwips::toPixelsY;

// The locale's number format without digit grouping, in both directions.
QLocale marginLocale()
{
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator | QLocale::RejectGroupSeparator);
    return locale;
}

// The sink zkhook hands the lists' messages to.
class ListSink : public com::DispatchObject<ListSink, _IWindowProc> {
public:
    static const com::InterfaceDescription& dispatchTable() { return IWindowProc::dispatchTable(); }
    ListSink(frmPrintSetup* dialog, ui::ListView* list) : m_dialog(dialog), m_list(list) {}
    int32_t WindowProc(int32_t, int32_t iMsg, int32_t wParam, int32_t& lParam, bool&) override
    {
        if (m_dialog) m_dialog->ListMessage(m_list, uint32_t(iMsg), wParam, lParam);
        return 0;
    }
    void detach() { m_dialog = nullptr; }

private:
    frmPrintSetup* m_dialog;
    ui::ListView* m_list;
};

QComboBox* combo(QWidget* parent, const QString& name, QRect at)
{
    auto* c = new QComboBox(parent);
    c->setObjectName(name);
    c->setEditable(false);
    c->setGeometry(at);
    return c;
}

QLabel* label(QWidget* parent, const QString& text, QRect at, QWidget* buddy = nullptr)
{
    auto* l = new QLabel(text, parent);
    l->setGeometry(at);
    if (buddy) l->setBuddy(buddy);
    return l;
}

// Selects the entry by program with its click handler running; -1 selects
// none.
void select(QComboBox* c, int index)
{
    if (c->currentIndex() == index && index >= 0) {
        emit c->currentIndexChanged(index);
        return;
    }
    c->setCurrentIndex(index);
}

// Replaces the entries without selecting any (a combo selects its first
// entry by itself when filled).
void refill(QComboBox* c, const std::function<void()>& add)
{
    {
        const QSignalBlocker quiet(c);
        c->clear();
        add();
        c->setCurrentIndex(-1);
    }
}

}  // namespace

frmPrintSetup::frmPrintSetup() : WorkspaceDialog(u"frmPrintSetup"_s, u"Print Setup"_s, kTopicKestrix)
{
    Frame* frame = mainFrame();
    frame->resize(toPixelsX(kFrameWidth), toPixelsY(kFrameHeight));
    m_tabs = new ui::TabControl(frame);
    m_tabs->setObjectName(u"TabCtrl"_s);
    m_tabs->setGeometry(4, 4, frame->width() - 8, frame->height() - 8);
    QWidget* content = m_tabs->AddTab(u"Content"_s, u"Content"_s);
    content->setObjectName(u"SSActiveTabPanel2"_s);
    QWidget* format = m_tabs->AddTab(u"Format"_s, u"Format"_s);
    format->setObjectName(u"SSActiveTabPanel3"_s);
    QWidget* rendering = m_tabs->AddTab(u"Rendering"_s, u"Rendering"_s);
    rendering->setObjectName(u"SSActiveTabPanel1"_s);
    const int pw = m_tabs->width() - 8;  // the panels' usable width

    // Content.
    m_images = new ui::ImageList(this);
    const int listWidth = (pw - 16) / 2;
    m_sections = new ui::ListView(content);
    m_sections->setObjectName(u"lstSections"_s);
    m_sections->setGeometry(8, 24, listWidth, 150);
    label(content, u"&Section"_s, QRect(8, 6, listWidth, 16), m_sections);
    m_columns = new ui::ListView(content);
    m_columns->setObjectName(u"lstColumns"_s);
    m_columns->setGeometry(16 + listWidth, 24, listWidth, 150);
    label(content, u"&Columns"_s, QRect(16 + listWidth, 6, listWidth, 16), m_columns);
    for (ui::ListView* list : {m_sections, m_columns}) {
        list->AddColumn(u"Name"_s, 1440);
        list->setHideColumnHeaders(true);
        list->setImageList(m_images);
        list->setRootIsDecorated(false);
    }
    m_sections->setHideSelection(false);
    m_columns->setHideSelection(true);
    m_records = new QGroupBox(u"Records"_s, content);
    m_records->setObjectName(u"grpRecords"_s);
    m_records->setGeometry(8, 182, pw - 8, 48);
    m_allRecords = new QRadioButton(u"&All"_s, m_records);
    m_allRecords->setObjectName(u"optSelectedRecordsOnly0"_s);
    m_allRecords->setGeometry(10, 20, 120, 20);
    m_selectedRecords = new QRadioButton(u"Selected &Only"_s, m_records);
    m_selectedRecords->setObjectName(u"optSelectedRecordsOnly1"_s);
    m_selectedRecords->setGeometry(140, 20, 150, 20);

    // Format.
    const int cw = pw - 110;
    auto* headings = new QGroupBox(u"&Section Headings"_s, format);
    headings->setObjectName(u"grpSectionHeadings"_s);
    headings->setGeometry(8, 4, pw - 8, 70);
    m_headingFont = combo(headings, u"cboSectionHeadingFontName"_s, QRect(90, 18, cw, 22));
    label(headings, u"&Font:"_s, QRect(10, 20, 78, 18), m_headingFont);
    m_headingSize = combo(headings, u"cboSectionHeadingFontSize"_s, QRect(90, 44, 80, 22));
    label(headings, u"Si&ze:"_s, QRect(10, 46, 78, 18), m_headingSize);
    auto* columnHeadings = new QGroupBox(u"&Column Headings"_s, format);
    columnHeadings->setObjectName(u"grpColumnHeadings"_s);
    columnHeadings->setGeometry(8, 78, pw - 8, 46);
    m_headingStyle = combo(columnHeadings, u"cboColumnHeadingStyle"_s, QRect(90, 18, cw, 22));
    label(columnHeadings, u"Style:"_s, QRect(10, 20, 78, 18), m_headingStyle);
    auto* rows = new QGroupBox(u"&Data Rows"_s, format);
    rows->setObjectName(u"grpDataRows"_s);
    rows->setGeometry(8, 128, pw - 8, 96);
    m_font = combo(rows, u"cboFontName"_s, QRect(90, 18, cw, 22));
    label(rows, u"Font:"_s, QRect(10, 20, 78, 18), m_font);
    m_fontSize = combo(rows, u"cboFontSize"_s, QRect(90, 44, 80, 22));
    label(rows, u"Size:"_s, QRect(10, 46, 78, 18), m_fontSize);
    m_padding = combo(rows, u"cboCellPadding"_s, QRect(90, 70, 80, 22));
    label(rows, u"Cell &Padding:"_s, QRect(10, 72, 79, 18), m_padding);

    // Rendering.
    auto* printer = new QGroupBox(u"Printer"_s, rendering);
    printer->setObjectName(u"grpPrinter"_s);
    printer->setGeometry(8, 4, pw - 8, 46);
    m_printer = combo(printer, u"cboPrinterName"_s, QRect(70, 18, pw - 88, 22));
    label(printer, u"&Name:"_s, QRect(10, 20, 58, 18), m_printer);
    auto* paper = new QGroupBox(u"Paper"_s, rendering);
    paper->setObjectName(u"grpPaper"_s);
    paper->setGeometry(8, 54, pw - 8, 72);
    m_paperSize = combo(paper, u"cboPaperSize"_s, QRect(70, 18, pw - 88, 22));
    label(paper, u"Si&ze:"_s, QRect(10, 20, 58, 18), m_paperSize);
    m_paperSource = combo(paper, u"cboPaperSource"_s, QRect(70, 44, pw - 88, 22));
    label(paper, u"&Source:"_s, QRect(10, 46, 58, 18), m_paperSource);
    auto* orientation = new QGroupBox(u"Orientation"_s, rendering);
    orientation->setObjectName(u"grpOrientation"_s);
    orientation->setGeometry(8, 130, pw - 8, 40);
    m_portrait = new QRadioButton(u"&Portrait"_s, orientation);
    m_portrait->setObjectName(u"optOrientation0"_s);
    m_portrait->setGeometry(10, 16, 120, 20);
    m_landscape = new QRadioButton(u"&Landscape"_s, orientation);
    m_landscape->setObjectName(u"optOrientation1"_s);
    m_landscape->setGeometry(140, 16, 120, 20);
    m_margins = new QGroupBox(rendering);
    m_margins->setObjectName(u"grpMargins"_s);
    m_margins->setGeometry(8, 174, pw - 8, 62);
    const char16_t* const captions[] = {u"&Top:", u"&Bottom:", u"L&eft:", u"&Right:"};
    const int slot = (pw - 8) / 4;
    for (int i = 0; i < 4; ++i) {
        auto* box = new QLineEdit(m_margins);
        box->setObjectName(QString::fromUtf16(kMarginNames[i]));
        box->setGeometry(i * slot + 8, 34, slot - 12, 22);
        box->installEventFilter(this);
        label(m_margins, QString::fromUtf16(captions[i]), QRect(i * slot + 8, 16, slot - 12, 18), box);
        m_marginBoxes[i] = box;
    }

    // The buttons, left to right after the help button and the indicator.
    addButton(u"cmdSetAsDefault"_s, u"Set As &Default"_s, u"Set As Default"_s, [this] { m_report->SaveSetup(); });
    m_ok = addButton(u"cmdOK"_s, u"&Print"_s, u"Print"_s, [this] { finish(false); });
    m_previewButton = addButton(u"cmdPreview"_s, u"P&review"_s, u"Preview"_s, [this] { finish(true); });
    m_cancel = addButton(u"cmdCancel"_s, u"Cancel"_s, u"Cancel"_s, [this] { reject(); });
    setDefaultButton(m_previewButton);
    setCancelButton(m_cancel);

    // The change handlers.
    connect(m_printer, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (i >= 0) handle(u"cboPrinterName_Click"_s, [&] { cboPrinterName_Click(i); });
    });
    connect(m_paperSize, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (i < 0 || !m_filled) return;
        handle(u"cboPaperSize_Click"_s, [&] { m_report->putPaperSize(m_paperSize->itemData(i).toInt()); });
    });
    connect(m_paperSource, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (i < 0 || !m_filled) return;
        handle(u"cboPaperSource_Click"_s, [&] { m_report->putPaperBin(m_paperSource->itemData(i).toInt()); });
    });
    for (int index = 0; index < 2; ++index) {
        QRadioButton* option = index == 0 ? m_portrait : m_landscape;
        connect(option, &QRadioButton::toggled, this, [this, index](bool on) {
            if (!on || !m_filled) return;
            handle(u"optOrientation_Click"_s, [&] { m_report->putOrientation(index == 0 ? 1 : 2); });
        });
    }
    connect(m_headingFont, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (i >= 0)
            handle(u"cboSectionHeadingFontName_Click"_s,
                   [&] { m_report->putSectionHeadingFontName(m_headingFont->itemText(i)); });
    });
    connect(m_headingSize, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (i >= 0)
            handle(u"cboSectionHeadingFontSize_Click"_s,
                   [&] { m_report->putSectionHeadingFontSize(m_headingSize->itemData(i).toInt()); });
    });
    connect(m_headingStyle, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (i >= 0)
            handle(u"cboColumnHeadingStyle_Click"_s,
                   [&] { m_report->putColumnHeadingStyle(m_headingStyle->itemData(i).toInt()); });
    });
    connect(m_font, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (i >= 0) handle(u"cboFontName_Click"_s, [&] { m_report->putFontName(m_font->itemText(i)); });
    });
    connect(m_fontSize, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (i >= 0) handle(u"cboFontSize_Click"_s, [&] { m_report->putFontSize(m_fontSize->itemData(i).toInt()); });
    });
    connect(m_padding, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (i >= 0) handle(u"cboCellPadding_Click"_s, [&] { m_report->putCellPadding(i); });
    });
    connect(m_sections, &QTreeWidget::currentItemChanged, this, [this] {
        if (m_report) handle(u"lstSections_Click"_s, [&] { RequeryColumns(); });
    });
    for (int index = 0; index < 2; ++index) {
        QRadioButton* option = index == 0 ? m_allRecords : m_selectedRecords;
        connect(option, &QRadioButton::clicked, this, [this, index] {
            handle(u"optSelectedRecordsOnly_Click"_s, [&] {
                const int32_t s = selectedSection();
                if (s >= 0) m_report->putSelectedRecordsOnly(s, index == 1);
            });
        });
    }
}

frmPrintSetup::~frmPrintSetup() = default;

QString frmPrintSetup::FormatMargin(int32_t twips, int32_t measurementSystem)
{
    const QLocale locale = marginLocale();
    switch (measurementSystem) {
    case zkcom::zkMeasurementSystemMetric:
        return locale.toString(double(twips) / double(kTwipsPerCm), 'f', 2) + u" cm"_s;
    case zkcom::zkMeasurementSystemUS:
        return locale.toString(double(twips) / double(kTwipsPerInch), 'f', 2) + u"\""_s;
    default:
        zkhandler::RaiseInvalidCaseSelector(com::Variant::i4(measurementSystem));
    }
}

bool frmPrintSetup::ParseMargin(const QString& text, int32_t measurementSystem, int32_t& twips)
{
    QString t = text.trimmed().toLower();
    float factor;
    if (t.endsWith(u"cm"_s)) {
        factor = kTwipsPerCm;
        t.chop(2);
    } else if (t.endsWith(u'"')) {
        factor = kTwipsPerInch;
        t.chop(1);
    } else if (t.endsWith(u"in"_s)) {
        factor = kTwipsPerInch;
        t.chop(2);
    } else {
        factor = measurementSystem == zkcom::zkMeasurementSystemMetric ? kTwipsPerBareMetric : kTwipsPerInch;
    }
    bool ok = false;
    const double number = marginLocale().toDouble(t.trimmed(), &ok);
    if (!ok || !std::isfinite(number)) return false;
    // Halves to the even neighbour (the default rounding mode).
    double rounded = std::nearbyint(number * double(factor));
    if (rounded < 0) rounded = 0;
    // Twips beyond 32 bits are no measurement either.
    if (rounded > double(std::numeric_limits<int32_t>::max())) return false;
    twips = int32_t(rounded);
    return true;
}

bool frmPrintSetup::ValidateMargin(PrintedReport::Margin which)
{
    bool taken = true;
    handle(QString::fromUtf16(kMarginNames[which]) + u"_Validate"_s, [&] {
        QLineEdit* box = m_marginBoxes[which];
        int32_t twips = 0;
        if (ParseMargin(box->text(), m_system, twips)) {
            m_report->putMargin(which, twips);
            box->setText(FormatMargin(m_report->MarginOf(which), m_system));
            return;
        }
        taken = false;
        Utility::MessageBox(u"Invalid measurement"_s, ui::vbInformation | ui::vbOKOnly,
                            QString::fromUtf16(kMarginTitles[which]));
    });
    return taken;
}

bool frmPrintSetup::eventFilter(QObject* watched, QEvent* event)
{
    // Validation runs when the focus moves to another control of the
    // dialog, not when another window or a pop-up takes it.
    const auto reason = event->type() == QEvent::FocusOut ? static_cast<QFocusEvent*>(event)->reason()
                                                          : Qt::OtherFocusReason;
    if (event->type() == QEvent::FocusOut && m_report && !m_validating && reason != Qt::ActiveWindowFocusReason &&
        reason != Qt::PopupFocusReason) {
        for (int i = 0; i < 4; ++i) {
            if (watched != m_marginBoxes[i]) continue;
            // The message box takes the focus too; its own focus change is
            // no second validation.
            m_validating = true;
            const bool taken = ValidateMargin(PrintedReport::Margin(i));
            if (!taken) m_marginBoxes[i]->setFocus();
            m_validating = false;
        }
    }
    return WorkspaceDialog::eventFilter(watched, event);
}

bool frmPrintSetup::takeFocusedMargin()
{
    for (int i = 0; i < 4; ++i)
        if (focusWidget() == m_marginBoxes[i]) {
            m_validating = true;
            const bool taken = ValidateMargin(PrintedReport::Margin(i));
            m_validating = false;
            return taken;
        }
    return true;
}

void frmPrintSetup::finish(bool preview)
{
    if (!takeFocusedMargin()) return;
    m_goOn = true;
    m_preview = preview;
    accept();
}

bool frmPrintSetup::Interact(PrintedReport& report, bool AllowPreview, bool& Preview)
{
    return zkhandler::guard(u"frmPrintSetup", u"Interact", [&] {
        std::optional<kxshared::MousePtr> pointer(std::in_place, ui::vbHourglass);
        m_report = &report;
        m_system = com::make<zkcom::SysInfo>()->MeasurementSystem();
        m_goOn = false;
        m_preview = false;
        m_filled = false;
        setWindowTitle(u"Print Setup - "_s + report.Heading());
        m_ok->setVisible(AllowPreview);

        // Printers, then their papers.
        refill(m_printer, [&] { m_printer->addItems(report.PrinterNames()); });
        const QString device = report.DeviceName();
        for (int i = 0; i < m_printer->count(); ++i)
            if (m_printer->itemText(i) == device) select(m_printer, i);
        RequeryPrinter();

        switch (report.Orientation()) {
        case 1: m_portrait->setChecked(true); break;
        case 2: m_landscape->setChecked(true); break;
        default: zkhandler::RaiseInvalidCaseSelector(com::Variant::i4(report.Orientation()));
        }
        switch (m_system) {
        case zkcom::zkMeasurementSystemMetric: m_margins->setTitle(u"Margins (centimeters)"_s); break;
        case zkcom::zkMeasurementSystemUS: m_margins->setTitle(u"Margins (inches)"_s); break;
        default: zkhandler::RaiseInvalidCaseSelector(com::Variant::i4(m_system));
        }
        for (int i = 0; i < 4; ++i)
            m_marginBoxes[i]->setText(FormatMargin(report.MarginOf(PrintedReport::Margin(i)), m_system));

        m_images->setMaskColor(0xFF00FF);
        m_images->setUseMaskColor(true);
        m_images->clear();
        m_images->add(kNone, LoadLibraryPicture(kBitmapUnchecked));
        m_images->add(kAll, LoadLibraryPicture(kBitmapChecked));
        m_images->add(kSome, LoadLibraryPicture(kBitmapGreyTick));

        {
            const QSignalBlocker quiet(m_sections);
            m_sections->ClearItems();
            for (int32_t s = 0, n = report.SectionCount(); s < n; ++s) {
                const int32_t selected = report.SelectedCount(s);
                const QString picture = selected == 0 ? kNone : selected == report.ColumnCount(s) ? kAll : kSome;
                m_sections->AddItem(zklistview::lvwEncodeKey(report.SectionName(s)), {report.SectionHeading(s)}, picture);
            }
            zklistview::lvwFitColumns(m_sections, 0);
            if (m_sections->ItemCount() > 0) m_sections->SetSelectedItem(m_sections->topLevelItem(0));
        }
        RequeryColumns();

        // The layout lists write their selection back into the report.
        refill(m_headingFont, [&] {
            for (int32_t i = 0, n = Utility::GetFontCount(); i < n; ++i) m_headingFont->addItem(Utility::GetFontName(i));
            m_headingFont->model()->sort(0);
        });
        // A font the desktop lacks shows as the one it prints with.
        select(m_headingFont, m_headingFont->findText(Utility::FindFont(report.SectionHeadingFontName(), QString()),
                                                      Qt::MatchExactly | Qt::MatchCaseSensitive));
        refill(m_headingSize, [&] {
            for (int32_t size : kHeadingSizes) m_headingSize->addItem(u"%1 pt"_s.arg(size), size);
        });
        select(m_headingSize, m_headingSize->findData(report.SectionHeadingFontSize()));
        refill(m_headingStyle, [&] {
            m_headingStyle->addItem(u"Black on Gray"_s, 0);
            m_headingStyle->addItem(u"Black on White"_s, 1);
            m_headingStyle->addItem(u"White on Black"_s, 2);
        });
        select(m_headingStyle, m_headingStyle->findData(report.ColumnHeadingStyle()));
        refill(m_padding, [&] {
            m_padding->addItem(u"None"_s);
            for (int i = 1; i <= 10; ++i) m_padding->addItem(u"%1 pt"_s.arg(i));
        });
        const int32_t padding = report.CellPadding();
        if (padding <= 10) select(m_padding, padding);
        refill(m_font, [&] {
            for (int32_t i = 0, n = Utility::GetFontCount(); i < n; ++i) m_font->addItem(Utility::GetFontName(i));
            m_font->model()->sort(0);
        });
        select(m_font, m_font->findText(Utility::FindFont(report.FontName(), QString()),
                                        Qt::MatchExactly | Qt::MatchCaseSensitive));
        refill(m_fontSize, [&] {
            for (int32_t size : kFontSizes) m_fontSize->addItem(u"%1 pt"_s.arg(size), size);
        });
        select(m_fontSize, m_fontSize->findData(report.FontSize()));
        m_filled = true;

        // The lists' messages come to the dialog.
        auto sectionSink = com::make<ListSink>(this, m_sections);
        auto columnSink = com::make<ListSink>(this, m_columns);
        const ui::HWND sectionsHandle = ui::handleOf(m_sections->viewport());
        const ui::HWND columnsHandle = ui::handleOf(m_columns->viewport());
        zkhook::EnableWindowProc(sectionsHandle, com::ComPtr<_IWindowProc>(sectionSink.get()));
        zkhook::EnableWindowProc(columnsHandle, com::ComPtr<_IWindowProc>(columnSink.get()));
        pointer.reset();
        showModally();
        sectionSink->detach();
        columnSink->detach();
        zkhook::DisableWindowProc(sectionsHandle);
        zkhook::DisableWindowProc(columnsHandle);
        Preview = m_preview;
        m_report = nullptr;
        return m_goOn;
    });
}

void frmPrintSetup::RequeryPrinter()
{
    zkhandler::guard(u"frmPrintSetup", u"RequeryPrinter", [&] {
        const QString device = m_report->DeviceName();
        const QString port = m_report->Port();
        auto fill = [&](QComboBox* list, const std::vector<PrinterOption>& options, int32_t current, bool size) {
            int matched = -1;
            refill(list, [&] {
                for (const PrinterOption& o : options) {
                    list->addItem(o.name, o.id);
                    if (o.id == current) matched = list->count() - 1;  // the last match wins
                }
            });
            if (matched >= 0) {
                select(list, matched);
            } else if (list->count() > 0) {
                select(list, 0);
                const int32_t first = list->itemData(0).toInt();
                if (size) m_report->putPaperSize(first);
                else m_report->putPaperBin(first);
            }
        };
        fill(m_paperSize, m_report->PaperSizes(device, port), m_report->PaperSize(), true);
        fill(m_paperSource, m_report->PaperSources(device, port), m_report->PaperBin(), false);
    });
}

void frmPrintSetup::cboPrinterName_Click(int index)
{
    if (!m_filled) return;
    const PrinterChoice chosen = m_report->ChoosePrinter(index);
    m_report->putDeviceName(chosen.deviceName);
    m_report->putPort(chosen.port);
    m_report->putPaperBin(chosen.paperBin);
    m_report->putPaperSize(chosen.paperSize);
    RequeryPrinter();
}

int32_t frmPrintSetup::selectedSection() const
{
    QTreeWidgetItem* item = m_sections->SelectedItem();
    return item ? m_sections->IndexOf(item) - 1 : -1;
}

void frmPrintSetup::RequeryColumns()
{
    zkhandler::guard(u"frmPrintSetup", u"RequeryColumns", [&] {
        m_columns->ClearItems();
        const int32_t s = selectedSection();
        bool supports = false;
        bool selectedOnly = false;
        if (s >= 0) {
            for (int32_t c = 0, n = m_report->ColumnCount(s); c < n; ++c) {
                const QString name = m_report->ColumnName(s, c);
                m_columns->AddItem(zklistview::lvwEncodeKey(name), {m_report->ColumnHeading(s, c)},
                                   m_report->IsSelected(s, name) ? kAll : kNone);
            }
            supports = m_report->SupportsRecordSelection(s);
            selectedOnly = supports && m_report->SelectedRecordsOnly(s);
        }
        m_records->setEnabled(supports);
        // A disabled choice says why.
        m_records->setToolTip(supports ? QString()
                                       : u"This section prints all its records: no records of it were selected "
                                         u"when the report was made."_s);
        m_allRecords->setEnabled(supports);
        m_selectedRecords->setEnabled(supports);
        (selectedOnly ? m_selectedRecords : m_allRecords)->setChecked(true);
        zklistview::lvwFitColumns(m_columns, 0);
    });
}

void frmPrintSetup::ListMessage(ui::ListView* list, uint32_t message, intptr_t wParam, intptr_t lParam)
{
    if (message != ui::WM_LBUTTONDOWN && message != ui::WM_LBUTTONDBLCLK) return;
    if (!m_report) return;
    const int x = int(lParam & 0xFFFF);
    const int y = int((lParam >> 16) & 0xFFFF);
    QTreeWidgetItem* item = list->HitTest(float(x * ui::TwipsPerPixelX()), float(y * ui::TwipsPerPixelY()));
    if (!item || wParam != kLeftButtonOnly || x > kBoxWidth) return;
    handle(u"IWindowProc_WindowProc"_s, [&] {
        if (list == m_sections) toggleSection(item);
        else toggleColumn(item);
    });
}

void frmPrintSetup::toggleSection(QTreeWidgetItem* item)
{
    const int32_t s = m_sections->IndexOf(item) - 1;
    if (m_report->SelectedCount(s) < m_report->ColumnCount(s)) {
        m_sections->SetSmallIcon(item, kAll);
        for (int32_t c = 0, n = m_report->ColumnCount(s); c < n; ++c) m_report->SelectColumn(s, c);
    } else {
        m_sections->SetSmallIcon(item, kNone);
        while (m_report->SelectedCount(s) > 0) m_report->DeselectFirst(s);
    }
    RequeryColumns();
}

void frmPrintSetup::toggleColumn(QTreeWidgetItem* item)
{
    const int32_t s = selectedSection();
    if (s < 0) return;
    QTreeWidgetItem* sectionItem = m_sections->SelectedItem();
    const int32_t c = m_columns->IndexOf(item) - 1;
    const QString name = m_report->ColumnName(s, c);
    if (!m_report->IsSelected(s, name)) {
        m_columns->SetSmallIcon(item, kAll);
        m_report->SelectColumn(s, c);
    } else {
        m_columns->SetSmallIcon(item, kNone);
        m_report->DeselectColumn(s, name);
    }
    const int32_t selected = m_report->SelectedCount(s);
    m_sections->SetSmallIcon(sectionItem, selected == 0 ? kNone : selected == m_report->ColumnCount(s) ? kAll : kSome);
}

}  // namespace kxlib
