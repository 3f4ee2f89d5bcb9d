#include "frmSearch.h"
#include "../document/WindowHold.h"
#include "../document/DocumentWindow.h"

#include "SearchWindowTexts.h"

#include <ui/DialogUnits.h>

#include "../../basics/UserGuide.h"
#include "../../basics/UtilitySearchNames.h"
#include "../../basics/ValueText.h"
#include "../../basics/WorkspaceServices.h"
#include "../../controls/CommandButton.h"
#include "../../controls/Frame.h"
#include "../../controls/Label.h"
#include "../../controls/ProblemIndicator.h"
#include "../../controls/RecordIndex.h"
#include "../../controls/StatusBar.h"
#include "../../controls/TextHighlighter.h"
#include "../../documents/UtilitySheet.h"
#include "../../documents/GlobalObjectInterface.h"
#include "../../documents/ObjectTypes.h"
#include "../../documents/Options.h"
#include "../../documents/UtilityFonts.h"
#include "../../errors/Utility.h"
#include "../../interfaces/SchemaInterfaces.h"
#include "../../resources/LibraryPicture.h"
#include "../../search/Searches.h"
#include "../../documents/PropertyCacheInterface.h"
#include "../../documents/Singletons.h"
#include "../filesaveas/frmFile_SaveAs.h"

#include <MousePtr.h>
#include <ui/RichTextBox.h>
#include <ui/Cursor.h>
#include <ui/MessageBox.h>
#include <ui/Metrics.h>
#include <ui/TabControl.h>
#include <ui/Toolkit.h>
#include <ui/UnboundGrid.h>
#include <ui/ModalBroker.h>
#include <ui/Window.h>
#include <zkhandler.h>

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDateTime>
#include <QFrame>
#include <QHeaderView>
#include <QMenuBar>
#include <QScrollBar>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QSignalBlocker>
#include <QTabBar>
#include <QToolBar>

#include <cmath>

namespace kxlib {

namespace {

constexpr int32_t kTopicSearchCriteriaOverview = 20;
constexpr int32_t kTopicUnexpectedSearchResults = 55;
constexpr uint32_t kYieldEvery = 250;
const QString kLeader = QString(QStringLiteral(". ")).repeated(56) + QLatin1Char('.');

int px(double twips) { return int(std::lround(twips / ui::TwipsPerPixelX())); }
int py(double twips) { return int(std::lround(twips / ui::TwipsPerPixelY())); }
QRect tw(int l, int t, int w, int h) { return QRect(px(l), py(t), px(w), py(h)); }
// The criteria block is laid out in design twips, scaled to its font
// (ui::dialogScale), so that its texts fit whatever font it is given.
ui::DialogScale g_block;
int bx(double twips) { return px(twips * g_block.x); }
int by(double twips) { return py(twips * g_block.y); }
QRect bw(int l, int t, int w, int h)
{
    // Edges are scaled, so neighbours stay neighbours.
    const int left = bx(l), top = by(t);
    return QRect(left, top, bx(l + w) - left, by(t + h) - top);
}

QString generalDate(const com::Date& date)
{
    const QDateTime base(QDate(1899, 12, 30), QTime(0, 0));
    const QDateTime when = base.addMSecs(qint64(std::llround(date.value * 86400000.0)));
    return QLocale().toString(when, QLocale::ShortFormat);
}

QString grouped(int64_t value) { return QLocale().toString(qlonglong(value)); }

com::ComPtr<_Options> options() { return Utility::CurrentOptions(); }

void refreshCache()
{
    if (auto cache = Utility::SingletonAs<_PropertyCache>(Utility::Singleton::PropertyCache)) cache->Refresh(true);
}

template <class W>
void setEnabledIfDiffers(W* w, bool enabled)
{
    if (w && w->isEnabled() != enabled) w->setEnabled(enabled);
}

QColor system(int index)
{
    switch (index) {
    case 5: return QApplication::palette().color(QPalette::Base);
    case 13: return QApplication::palette().color(QPalette::Highlight);
    case 14: return QApplication::palette().color(QPalette::HighlightedText);
    case 15: return QApplication::palette().color(QPalette::Button);
    case 16: return QApplication::palette().color(QPalette::Mid);
    default: return QColor();
    }
}

// The back colour of the focused grid's current row: a tint of the
// selection colour, so that only selected records are drawn selected.
QColor currentRowBack()
{
    const QColor h = system(13), base = system(5);
    return QColor((h.red() + 3 * base.red()) / 4, (h.green() + 3 * base.green()) / 4, (h.blue() + 3 * base.blue()) / 4);
}

void setBackground(QWidget* w, int systemColor)
{
    QPalette p = w->palette();
    const QColor c = system(systemColor);
    if (p.color(QPalette::Base) == c) return;
    p.setColor(QPalette::Base, c);
    w->setPalette(p);
}

// The search's hold on its window.
class SearchWindowHold : public ISearchWindow, private WindowHold<frmSearch> {
public:
    SearchWindowHold() : WindowHold<frmSearch>(new frmSearch()) {}
    void Interact(_Search* search, bool isNewObject, int32_t hWndParent) override
    {
        window()->Interact(search, isNewObject, hWndParent);
    }
    void UpdateForm() override
    {
        if (window()) window()->UpdateForm();
    }
    bool CommitChanges() override { return !window() || window()->CommitChanges(); }
    bool UnloadForm(int32_t save) override { return !window() || window()->UnloadForm(save); }
    bool IsMinimized() override { return window() && window()->IsMinimized(); }
    void Restore() override
    {
        if (window()) window()->Restore();
    }
    void SetFocus() override
    {
        if (window()) window()->SetFocus();
    }
};

// The library's search windows are installed when the library loads.
[[maybe_unused]] const bool kInstalled =
    (WorkspaceServices::StateProduct<Search::WindowSlot>([] { return std::make_unique<SearchWindowHold>(); }), true);

}  // namespace

void FigureLabel::setText(const QString& text)
{
    if (text == m_text) return;
    m_text = text;
    update();
}

void FigureLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(rect(), Qt::AlignRight | Qt::AlignVCenter, m_text);
}

void DropDownCombo::showPopup()
{
    emit DropDown();
    QComboBox::showPopup();
}

frmSearch::frmSearch() : QMainWindow(ui::requireWindows())
{
    setObjectName(QStringLiteral("frmSearch"));
    setAttribute(Qt::WA_DeleteOnClose, false);
    setWindowFlag(Qt::Tool, false);
    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("fraMain"));
    setCentralWidget(central);
    m_toolkit = new ui::Toolkit(this);
    m_toolkit->setObjectName(QStringLiteral("Toolkit"));
    m_tabs = new ui::TabControl(central);
    m_tabs->setObjectName(QStringLiteral("TabCtrl"));
    QWidget* criteria = m_tabs->AddTab(QStringLiteral("Criteria"), QStringLiteral("&Criteria"));
    criteria->setObjectName(QStringLiteral("fraCriteriaPanel"));
    m_resultsPage = m_tabs->AddTab(QStringLiteral("Results"), QStringLiteral("&Results"));
    m_resultsPage->setObjectName(QStringLiteral("fraResultsPanel"));
    m_noteStrip = new QFrame(central);
    m_noteStrip->setObjectName(QStringLiteral("fraNote"));
    m_note = new QLabel(m_noteStrip);
    m_note->setObjectName(QStringLiteral("lblNote"));
    m_note->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_pencil = new QLabel(m_noteStrip);
    m_pencil->setObjectName(QStringLiteral("imgNote"));
    m_pencil->hide();
    buildCriteria(criteria);
    buildResults(m_resultsPage);
    connect(m_tabs, &ui::TabControl::TabClick, this,
            [this](int index) { handle(QStringLiteral("TabCtrl_TabClick"), [&] { TabClick(index); }); });
    connect(m_toolkit, &ui::Toolkit::ToolClick, this, [this](ui::Tool* t) { ToolClick(t->ID()); });
    connect(m_toolkit, &ui::Toolkit::ToolDropDown, this, [this](ui::Tool*) {
        handle(QStringLiteral("Toolkit_ToolDropDown"), [&] {
            QStringList keys;
            for (const char16_t* key : {u"ViewReadOnly", u"ViewUnmodified", u"ViewPending", u"ViewCompleted", u"ViewAll"})
                keys << QString::fromUtf16(key);
            showPopup(keys, QCursor::pos());
        });
    });
    m_sink = com::ComPtr<_IStatusIndicator>(
        com::make<SearchWindowTexts::ForwardingSink>(
            [this](const QString& site, float percent, bool& cancel) { progress(site, percent, cancel); })
            .get());
    installEventFilter(this);
}

frmSearch::~frmSearch()
{
    if (auto* sink = dynamic_cast<SearchWindowTexts::ForwardingSink*>(m_sink.get())) sink->Detach();
}

_IStatusIndicator* frmSearch::statusIndicator() const { return m_sink.get(); }

void frmSearch::handle(const QString& name, const std::function<void()>& body)
{
    auto context = zkhandler::CreateContext(QString::fromUtf16(kProjectName), QStringLiteral("frmSearch"), name, true, true);
    zkhandler::guard(u"frmSearch", name, body);
}

void frmSearch::buildCriteria(QWidget* page)
{
    m_criteriaBlock = new QWidget(page);
    m_criteriaBlock->setObjectName(QStringLiteral("fraCriteria"));
    // The block is laid out in twips for the dialog font of its design.
    QFont dialogFont = m_criteriaBlock->font();
    dialogFont.setPointSizeF(std::min<qreal>(dialogFont.pointSizeF() > 0 ? dialogFont.pointSizeF() : 8, 8));
    m_criteriaBlock->setFont(dialogFont);
    g_block = ui::dialogScale(dialogFont);
    auto frame = [&](const QString& name, int top, int height) {
        auto* f = new QFrame(m_criteriaBlock);
        f->setObjectName(name);
        f->setFrameShape(QFrame::StyledPanel);
        f->setGeometry(bw(15, top, 6312, height));
        return f;
    };
    QFrame* search = frame(QStringLiteral("fraSearch"), 15, 1596);
    QFrame* words = frame(QStringLiteral("fraWordElements"), 15 + 1596, 516);
    QFrame* filters = frame(QStringLiteral("fraFilters"), 15 + 1596 + 516, 876);
    auto label = [&](QWidget* parent, const QString& name, const QString& caption, int l, int t, int w = 1272) {
        auto* lbl = new Label(parent);
        lbl->setObjectName(name);
        lbl->setCaption(caption);
        lbl->setGeometry(bw(l, t, w, 264));
        m_labels[name] = lbl;
        return lbl;
    };
    label(search, QStringLiteral("lblOperation"), QStringLiteral("Oper&ation:"), 144, 144);
    label(search, QStringLiteral("lblFindWhat"), QStringLiteral("Fi&nd What:"), 144, 504);
    label(search, QStringLiteral("lblReplaceWith"), QStringLiteral("Replace &With:"), 144, 864);
    label(search, QStringLiteral("lblMethod"), QStringLiteral("Te&xt Matching:"), 144, 1224);
    m_operation = new QComboBox(search);
    m_operation->setObjectName(QStringLiteral("cboOperation"));
    m_operation->setGeometry(bw(1440, 108, 2208, 288));
    m_method = new QComboBox(search);
    m_method->setObjectName(QStringLiteral("cboMethod"));
    m_method->setGeometry(bw(1440, 1188, 2208, 288));
    const char16_t* comboNames[] = {u"cboFindWhat", u"cboReplaceWith", u"cboObjectFilter", u"cboPropertyFilter"};
    const QRect comboPlaces[] = {bw(1440, 468, 4728, 288), bw(1440, 828, 4728, 288), bw(1440, 108, 4368, 288),
                                 bw(1440, 468, 4368, 288)};
    for (int i = 0; i < 4; ++i) {
        auto* combo = new DropDownCombo(i < 2 ? static_cast<QWidget*>(search) : filters);
        combo->setObjectName(QString::fromUtf16(comboNames[i]));
        combo->setEditable(true);
        combo->setInsertPolicy(QComboBox::NoInsert);
        combo->setGeometry(comboPlaces[i]);
        m_combos[i] = combo;
        const QString name = combo->objectName();
        connect(combo, &QComboBox::editTextChanged, this, [this, i, name] {
            handle(name + QStringLiteral("_Change"), [&] { comboChanged(i, false); });
        });
        connect(combo, &QComboBox::activated, this, [this, i, name] {
            handle(name + QStringLiteral("_Click"), [&] { comboChanged(i, true); });
        });
        connect(combo, &DropDownCombo::DropDown, this, [this, i, name] {
            handle(name + QStringLiteral("_DropDown"), [&] {
                kxshared::MousePtr pointer(ui::vbHourglass);
                requeryCombo(i);
            });
        });
    }
    // Tab goes down the criteria as they stand: the operation, the find and
    // replace texts, then the text matching.
    QWidget::setTabOrder(m_operation, m_combos[0]);
    QWidget::setTabOrder(m_combos[0], m_combos[1]);
    QWidget::setTabOrder(m_combos[1], m_method);
    const struct {
        const char16_t* name;
        const char16_t* caption;
        QWidget* parent;
        QRect place;
    } checks[] = {
        {u"chkIncludeReadonlyValues", u"Incl&ude Read-Only Properties", search, bw(3816, 108, 2424, 300)},
        {u"chkMatchCase", u"&Match Case", search, bw(3816, 1188, 1812, 300)},
        {u"chkWordLetters", u"&Letters", words, bw(1440, 144, 876, 220)},
        {u"chkWordDigits", u"&Digits", words, bw(2376, 144, 732, 220)},
    };
    for (int i = 0; i < 4; ++i) {
        auto* box = new QCheckBox(QString::fromUtf16(checks[i].caption), checks[i].parent);
        box->setObjectName(QString::fromUtf16(checks[i].name));
        box->setGeometry(checks[i].place);
        m_checks[i] = box;
        connect(box, &QCheckBox::stateChanged, this, [this, i, name = box->objectName()] {
            handle(name + QStringLiteral("_Click"), [&] { criteriaChanged(2 + i); });
        });
    }
    label(words, QStringLiteral("lblWordElements"), QStringLiteral("Word Elements:"), 144, 144);
    label(words, QStringLiteral("lblWordChars"), QStringLiteral("Other:"), 3276, 144, 516);
    m_wordChars = new QLineEdit(words);
    m_wordChars->setObjectName(QStringLiteral("txtWordChars"));
    m_wordChars->setGeometry(bw(3816, 108, 2352, 288));
    connect(m_wordChars, &QLineEdit::textChanged, this,
            [this] { handle(QStringLiteral("txtWordChars_Change"), [&] { criteriaChanged(6); }); });
    connect(m_operation, &QComboBox::currentIndexChanged, this,
            [this] { handle(QStringLiteral("cboOperation_Click"), [&] { criteriaChanged(0); }); });
    connect(m_method, &QComboBox::currentIndexChanged, this,
            [this] { handle(QStringLiteral("cboMethod_Click"), [&] { criteriaChanged(1); }); });
    label(filters, QStringLiteral("lblObjectFilter"), QStringLiteral("&Object Filter:"), 144, 144);
    label(filters, QStringLiteral("lblPropertyFilter"), QStringLiteral("&Property Filter:"), 144, 504);
    for (int i = 0; i < 2; ++i) {
        auto* b = new CommandButton(filters);
        b->setObjectName(i == 0 ? QStringLiteral("cmdObjectFilter") : QStringLiteral("cmdPropertyFilter"));
        b->setCaption(QStringLiteral("..."));
        b->setToolTip(i == 0 ? QStringLiteral("Build Object Filter") : QStringLiteral("Build Property Filter"));
        b->setGeometry(bw(5868, i == 0 ? 108 : 468, 300, 264));
        m_builders[i] = b;
        connect(b, &CommandButton::Click, this,
                [this, i, name = b->objectName()] { handle(name + QStringLiteral("_Click"), [&] { builderClick(i); }); });
    }
    // The statistics: a caption and, over it, a right-aligned value.
    const char16_t* captions[] = {u"Started",      u"Objects Inspected", u"Properties Inspected", u"References Found",
                                  u"Elapsed Time", u"Objects/min.",      u"Properties/sec.",      u"Cache Hit Rate"};
    const char16_t* values[] = {u"txtStartingTime", u"txtObjectCount", u"txtPropertyCount", u"txtReferenceCount",
                                u"txtElapsedTime",  u"txtObjectRate",  u"txtPropertyRate",  u"txtCacheHitRate"};
    const int progressTop = 15 + 1596 + 516 + 876;
    for (int half = 0; half < 2; ++half) {
        auto* f = new QFrame(m_criteriaBlock);
        f->setObjectName(half == 0 ? QStringLiteral("fraProgress") : QStringLiteral("fraPerformance"));
        f->setFrameShape(QFrame::StyledPanel);
        f->setGeometry(bw(15 + half * 3156, progressTop, 3156, 1200));
        for (int r = 0; r < 4; ++r) {
            const int i = half * 4 + r;
            m_statCaptions[i] = new QLabel(QString::fromUtf16(captions[i]), f);
            m_statCaptions[i]->setGeometry(bw(144, 108 + 252 * r, 2856, 228));
            m_statValues[i] = new FigureLabel(f);
            m_statValues[i]->setText(QStringLiteral("0"));
            m_statValues[i]->setObjectName(QString::fromUtf16(values[i]));
            m_statValues[i]->setGeometry(bw(144, 108 + 252 * r, 2856, 228));
        }
    }
    m_bar1 = new StatusBar(m_criteriaBlock);
    m_bar1->setObjectName(QStringLiteral("StatusBar1"));
    m_bar1->setGeometry(bw(15, progressTop + 1200, 6312, 360));
    auto barButton = [&](StatusBar* bar, const QString& name, const QString& tip, int left, int picture,
                         const QString& fallback) {
        auto* b = new CommandButton(bar);
        b->setObjectName(name);
        b->setToolTip(tip);
        b->setRaisedBorder(false);
        b->setMaskColor(0xFF00FF);
        b->setUseMaskColor(true);
        b->setGeometry(bw(left, 36, 288, 288));
        try {
            b->setPicture(LoadLibraryPicture(picture));
        } catch (const com::Error&) {
            b->setCaption(fallback);
        }
        return b;
    };
    m_help1 = barButton(m_bar1, QStringLiteral("cmdHelp1"), QStringLiteral("Help"), 36, kBitmapHelp, QStringLiteral("?"));
    m_indicator1 = new ProblemIndicator(m_bar1);
    m_indicator1->setObjectName(QStringLiteral("ProblemIndicator1"));
    m_indicator1->setToolTip(QStringLiteral("Problem Log"));
    m_indicator1->setGeometry(bw(324, 36, 264, 288));
    m_refresh1 = barButton(m_bar1, QStringLiteral("cmdRefresh1"), QStringLiteral("Refresh Cache"), 588, 57, QStringLiteral("R"));
    m_start = barButton(m_bar1, QStringLiteral("cmdStart"), QStringLiteral("Start"), 5376, kBitmapStart, QStringLiteral(">"));
    m_pause = barButton(m_bar1, QStringLiteral("cmdPause"), QStringLiteral("Pause"), 5664, kBitmapPause, QStringLiteral("||"));
    m_stop = barButton(m_bar1, QStringLiteral("cmdStop"), QStringLiteral("Stop"), 5952, kBitmapStop, QStringLiteral("[]"));
    m_pause->setEnabledFlag(false);
    m_stop->setEnabledFlag(false);
    connect(m_help1, &CommandButton::Click, this, [this] {
        handle(QStringLiteral("cmdHelp1_Click"), [] { make<UserGuide>()->Interact(kTopicSearchCriteriaOverview); });
    });
    connect(m_start, &CommandButton::Click, this, [this] {
        auto context =
            zkhandler::CreateContext(QString::fromUtf16(kProjectName), QStringLiteral("frmSearch"), QStringLiteral("cmdStart_Click"), true, true);
        zkhandler::guard(u"frmSearch", u"cmdStart_Click", [&] { StartSearch(context.get()); });
    });
    connect(m_pause, &CommandButton::Click, this, [this] {
        handle(QStringLiteral("cmdPause_Click"), [this] {
            if (ui::Tool* t = tool(QStringLiteral("Pause"))) t->setChecked(!t->checked());
            PauseSearch();
        });
    });
    connect(m_stop, &CommandButton::Click, this, [this] { handle(QStringLiteral("cmdStop_Click"), [this] { StopSearch(); }); });
    connect(m_refresh1, &CommandButton::Click, this,
            [this] { handle(QStringLiteral("cmdRefresh1_Click"), [] { refreshCache(); }); });
}

void frmSearch::buildResults(QWidget* page)
{
    m_cellEditor = new TextHighlighter(page);
    m_cellEditor->setObjectName(QStringLiteral("txtCellEditor"));
    m_gridBorder = new QFrame(page);
    m_gridBorder->setObjectName(QStringLiteral("imgGridBorder"));
    m_gridBorder->setFrameShape(QFrame::Box);
    m_grid = new ui::UnboundGrid(page);
    m_grid->setObjectName(QStringLiteral("lstReferences"));
    // A current cell without a selection; headings move and select columns.
    m_grid->setSelectionMode(QAbstractItemView::NoSelection);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectItems);
    m_grid->horizontalHeader()->setSectionsMovable(true);
    m_grid->horizontalHeader()->setHighlightSections(true);
    m_grid->verticalHeader()->setFixedWidth(14);
    m_grid->setFrameShape(QFrame::NoFrame);
    m_bar2 = new StatusBar(page);
    m_bar2->setObjectName(QStringLiteral("StatusBar2"));
    auto* help = new CommandButton(m_bar2);
    help->setObjectName(QStringLiteral("cmdHelp2"));
    help->setToolTip(QStringLiteral("Help"));
    help->setRaisedBorder(false);
    help->setMaskColor(0xFF00FF);
    help->setUseMaskColor(true);
    help->setGeometry(tw(36, 36, 288, 288));
    try {
        help->setPicture(LoadLibraryPicture(kBitmapHelp));
    } catch (const com::Error&) {
        help->setCaption(QStringLiteral("?"));
    }
    m_help2 = help;
    connect(help, &CommandButton::Click, this, [this] {
        handle(QStringLiteral("cmdHelp2_Click"), [] { make<UserGuide>()->Interact(kTopicSearchCriteriaOverview); });
    });
    m_indicator2 = new ProblemIndicator(m_bar2);
    m_indicator2->setObjectName(QStringLiteral("ProblemIndicator2"));
    m_indicator2->setToolTip(QStringLiteral("Problem Log"));
    m_indicator2->setGeometry(tw(324, 36, 264, 288));
    m_refresh2 = new CommandButton(m_bar2);
    m_refresh2->setObjectName(QStringLiteral("cmdRefresh2"));
    m_refresh2->setToolTip(QStringLiteral("Refresh Cache"));
    m_refresh2->setCaption(QStringLiteral("R"));
    m_refresh2->setRaisedBorder(false);
    m_refresh2->setGeometry(tw(588, 36, 288, 288));
    connect(m_refresh2, &CommandButton::Click, this,
            [this] { handle(QStringLiteral("cmdRefresh2_Click"), [] { refreshCache(); }); });
    m_recordIndex = new RecordIndex(m_bar2);
    m_recordIndex->setObjectName(QStringLiteral("RecordIndex"));
    m_recordIndex->setGeometry(tw(876, 36, 3216, 288));
    connect(m_recordIndex, &RecordIndex::MoveEvent, this, [this](int32_t itemNo, bool*) {
        handle(QStringLiteral("RecordIndex_Move"), [&] {
            SetBookmark(com::Variant::i4(itemNo - 1));
            m_grid->setFocus();
        });
    });
    page->installEventFilter(this);
    // The grid's events.
    m_grid->setReadHandler([this](ui::GridRowBuffer& b, const QVariant& start, int offset, int& approx) {
        gridRead(b, start, offset, approx);
    });
    m_grid->setWriteHandler([this](ui::GridRowBuffer& b, const QVariant& location) {
        gridWrite(b, com::Variant::i4(location.toInt()));
    });
    m_grid->setRowStyleHandler([this](int row, ui::GridCellStyle& look) {
        if (!m_refs || row >= m_refs->Count()) return;
        if (m_refs->IsSelected(row)) {
            look.backColor = system(13);
            look.foreColor = system(14);
        } else if (m_refs->IsExcluded(row)) {
            look.backColor = system(15);
            look.foreColor = system(16);
        }
    });
    // The Status column shows a pending replacement in bold.
    m_grid->setStyleHandler([this](int row, int column, ui::GridCellStyle& look) {
        if (column != 4 || !m_refs || row >= m_refs->Count()) return;
        if (!m_refs->IsExcluded(row) && m_refs->Status(row) == kxReferenceStatusPending) look.bold = true;
    });
    m_grid->setTipHandler([this](int32_t column, int32_t rowOffset) -> QString {
        QString tip;
        handle(QStringLiteral("lstReferences_FetchCellTips"), [&] {
            const com::Variant first = m_grid->FirstRow();
            if (first.isNull() || !m_refs) return;
            const int32_t row = first.converted(com::VT_I4).i4Val() + rowOffset;
            if (row < 0 || row >= m_refs->Count()) return;
            com::ComPtr<_Property> p = m_refs->Property(row);
            auto definition = p ? p.as<_PropertyDefinition>() : nullptr;
            if (!definition) return;
            if (column == 0) {
                com::ComPtr<_Class> cls = definition->Parent();
                auto* classDefinition = cls ? dynamic_cast<_ClassDefinition*>(cls.get()) : nullptr;
                com::ComPtr<_Interface> owner = classDefinition ? classDefinition->Parent() : nullptr;
                if (cls && owner) tip = QStringLiteral("Class=") + owner->Name() + QLatin1Char('.') + cls->Name();
            } else if (column == 1) {
                tip = QStringLiteral("Type=") + definition->TypeName();
            }
        });
        return tip;
    });
    connect(m_grid, &ui::UnboundGrid::RowColChange, this,
            [this](int last) { handle(QStringLiteral("lstReferences_RowColChange"), [&] { gridRowColChange(last); }); });
    connect(m_grid, &ui::UnboundGrid::Change, this, [this] { handle(QStringLiteral("lstReferences_Change"), [&] { gridChange(); }); });
    connect(m_grid, &ui::UnboundGrid::ComboSelect, this,
            [this] { handle(QStringLiteral("lstReferences_ComboSelect"), [&] { gridComboSelect(); }); });
    connect(m_grid, &ui::UnboundGrid::BeforeColEdit, this, [this](int column, int keyAscii, bool* cancel) {
        handle(QStringLiteral("lstReferences_BeforeColEdit"), [&] {
            if (keyAscii == 0 && m_grid->ValueList(column).isEmpty()) *cancel = true;
        });
    });
    connect(m_grid, &ui::UnboundGrid::KeyDown, this,
            [this](int* k, int* s) { handle(QStringLiteral("lstReferences_KeyDown"), [&] { gridKeyDown(k, s); }); });
    connect(m_grid, &ui::UnboundGrid::MouseDown, this, [this](int* b, int s, int x, int y) {
        handle(QStringLiteral("lstReferences_MouseDown"), [&] { gridMouseDown(b, s, x, y); });
    });
    connect(m_grid, &ui::UnboundGrid::MouseMove, this, [this](int b, int s, int x, int y) {
        if (m_mouseMoveBusy) return;
        m_mouseMoveBusy = true;
        handle(QStringLiteral("lstReferences_MouseMove"), [&] { gridMouseMove(b, s, x, y); });
        m_mouseMoveBusy = false;
    });
    connect(m_grid, &ui::UnboundGrid::MouseUp, this, [this](int* b, int s, int x, int y) {
        handle(QStringLiteral("lstReferences_MouseUp"), [&] { gridMouseUp(b, s, x, y); });
    });
    connect(m_grid, &ui::UnboundGrid::DblClick, this, [this] { handle(QStringLiteral("lstReferences_DblClick"), [&] { gridDblClick(); }); });
    connect(m_grid, &ui::UnboundGrid::GotFocus, this, [this] {
        handle(QStringLiteral("lstReferences_GotFocus"), [&] {
            UpdateRowBuffer(false);
            m_grid->setHighlightRowBack(currentRowBack());
        });
    });
    connect(m_grid, &ui::UnboundGrid::LostFocus, this,
            [this] { handle(QStringLiteral("lstReferences_LostFocus"), [&] { m_grid->setHighlightRowBack(system(16)); }); });
    connect(m_grid, &ui::UnboundGrid::SelChange, this, [this] {
        handle(QStringLiteral("lstReferences_SelChange"), [&] {
            if (m_grid->SelStartCol() >= 0) m_grid->setCol(m_grid->ColumnAtDisplayPosition(m_grid->SelStartCol()));
            UpdateForm();
            UpdateStatusBar();
        });
    });
    connect(m_grid, &ui::UnboundGrid::ColResize, this, [this](int column) {
        handle(QStringLiteral("lstReferences_ColResize"), [&] {
            if (column >= 0 && column < 5) m_columnWidths[column] = int32_t(std::lround(m_grid->columnWidth(column) * ui::TwipsPerPixelX()));
            UpdateForm();
            UpdateStatusBar();
        });
    });
    connect(m_grid, &ui::UnboundGrid::FirstRowChange, this, [this] {
        handle(QStringLiteral("lstReferences_FirstRowChange"), [&] {
            UpdateForm();
            UpdateStatusBar();
        });
    });
    connect(m_grid, &ui::UnboundGrid::LeftColChange, this,
            [this] { handle(QStringLiteral("lstReferences_LeftColChange"), [&] { UpdateColumnAttributes(); }); });
    connect(m_cellEditor, &TextHighlighter::Change, this,
            [this] { handle(QStringLiteral("txtCellEditor_Change"), [&] { cellEditorChange(); }); });
    connect(m_cellEditor, &TextHighlighter::KeyDown, this,
            [this](int* k, int* s) { handle(QStringLiteral("txtCellEditor_KeyDown"), [&] { cellEditorKeyDown(k, s); }); });
}

void frmSearch::SetFocus()
{
    activateWindow();
    raise();
}

void frmSearch::Interact(_Search* search, bool, int32_t hWndParent)
{
    zkhandler::guard(u"frmSearch", u"Interact", [&] {
        kxshared::MousePtr pointer(ui::vbHourglass);
        m_searchObjectType = Utility::ObjectTypeOf(kxObjectTypeSearch);
        m_search = com::ComPtr<Search>(dynamic_cast<Search*>(search));
        if (!m_search) zkhandler::RaiseInvalidArgument(QStringLiteral("Search"), com::Variant(static_cast<com::IDispatch*>(search)));
        m_refs = m_search->dispReferences();
        m_selectionAnchor = -1;
        setWindowTitle(QStringLiteral("Search: ") + m_search->Name());
        try {
            setWindowIcon(QIcon(QPixmap::fromImage(LoadLibraryPicture(kIconSearch, ui::vbResIcon))));
        } catch (const com::Error&) {
        }
        InitializeTools();
        com::ComPtr<SearchSpec> criteria = m_search->GetCriteria();
        {
            // Filling the lists is no choice of the user's.
            const QSignalBlocker blockOperation(m_operation), blockMethod(m_method);
            for (int i = 0; i <= kxOperation_Max; ++i) m_operation->addItem(Utility::GetOperationName(i), i);
            for (int i = 0; i <= kxMatchType_Max; ++i) m_method->addItem(Utility::GetMethodName(i), i);
        }
        m_operation->setCurrentIndex(criteria->Operation());
        m_method->setCurrentIndex(criteria->TextMatching());
        m_note->setStyleSheet(QStringLiteral("color: %1;").arg(system(13).name()));
        copyCriteriaToControls();
        m_shownStart = -1;
        m_shownCounts = {-1, -1, -1, -1};
        m_shownRates = {-1, -1, -1};
        UpdateStats();
        // The least size: the criteria block with the tabs and the frame.
        m_minWidth = bx(6327) + 18 + 8;
        m_minHeight = by(15 + 1596 + 516 + 876 + 1200 + 360) + 20 + 8 + m_tabs->tabBar()->sizeHint().height() +
                      (menuBar() ? menuBar()->sizeHint().height() : 0) + standardBarHeight();
        setMinimumSize(m_minWidth, m_minHeight);
        resize(m_minWidth, m_minHeight);
        const QFont editorFont(Utility::FindFont(options()->CellEditorFontName(), QStringLiteral("Arial")),
                               options()->CellEditorFontSize());
        m_windowFont = editorFont;
        m_cellEditorHeight = int32_t(3 * QFontMetrics(editorFont).height() * ui::TwipsPerPixelY()) + 16;
        if (m_grid->ColumnCount() == 0)
            for (const QString& caption : {QStringLiteral("Site"), QStringLiteral("Property"), QStringLiteral("Value"),
                                           QStringLiteral("New Value"), QStringLiteral("Status")})
                m_grid->AddColumn(caption);
        m_grid->setEditableColumn(3);
        m_grid->setHighlightRowBack(system(15));
        UpdateColumnAttributes();
        putView(m_refs->View());
        putShowExcludedRecords(m_refs->ShowExcluded());
        Resize();
        UpdateForm();
        UpdateStatusBar();
        show();
        Resize();
        if (QWidget* owner = ui::widgetOf(ui::HWND(hWndParent))) Q_UNUSED(owner);
        if (criteria->Operation() == kxOperationEnumerate) m_operation->setFocus();
        else m_combos[0]->setFocus();
        UpdateNote();
    });
}

void frmSearch::copyCriteriaToControls()
{
    com::ComPtr<SearchSpec> c = m_search->GetCriteria();
    m_combos[0]->setEditText(c->FindWhat());
    m_combos[1]->setEditText(c->ReplaceWith());
    m_checks[0]->setChecked(c->IncludeReadOnlyValues());
    m_checks[1]->setChecked(c->MatchCase());
    m_checks[2]->setChecked(c->WordLetters());
    m_checks[3]->setChecked(c->WordDigits());
    m_wordChars->setText(c->WordChars());
    m_combos[2]->setEditText(c->ObjectFilter());
    m_combos[3]->setEditText(c->PropertyFilter());
}

bool frmSearch::CommitChanges()
{
    return zkhandler::guard(u"frmSearch", u"CommitChanges", [&] {
        try {
            commitPendingEdit();
            return true;
        } catch (const com::Error&) {
            return false;
        }
    });
}

bool frmSearch::Save()
{
    return zkhandler::guard(u"frmSearch", u"Save", [&] {
        try {
            commitPendingEdit();
        } catch (const com::Error&) {
            return false;
        }
        if (!DocumentWindow::saveDocument(*m_search, m_searchObjectType.get())) return false;
        UpdateForm();
        UpdateStatusBar();
        return true;
    });
}

bool frmSearch::UnloadForm(int32_t saveMode)
{
    return zkhandler::guard(u"frmSearch", u"UnloadForm", [&] {
        if (m_isUnloading) return true;
        DocumentWindow::UnloadingFlag unloading(m_isUnloading);
        const bool goesOn = DocumentWindow::confirmUnload(
            *m_search, m_searchObjectType.get(), saveMode, [&] { return Save(); },
            [&] {
                if (auto searches = Searches::Global()) searches->Remove(com::Variant(m_search->Name()), false);
            });
        if (!goesOn) return false;
        if (auto sheet = Utility::PropertySheet()) sheet->Release(int32_t(ui::handleOf(this)));
        unloading.keep();
        hide();
        m_search = nullptr;
        m_refs = nullptr;
        m_searchObjectType = nullptr;
        return true;
    });
}

void frmSearch::closeEvent(QCloseEvent* event)
{
    // A close that does not complete, also through an error, is given up:
    // the window stays with what it shows. The search may drop (and so
    // delete) its window when the unload completes, so nothing of the window
    // is touched after the handler.
    bool closes = false;
    handle(QStringLiteral("Form_QueryUnload"), [&] {
        if (m_isSearching) {
            QApplication::beep();
            Utility::MessageBox(QStringLiteral("Can't close search window while search is paused or executing."),
                                ui::vbOKOnly | ui::vbInformation);
            return;
        }
        if (!m_search || m_isUnloading) {
            closes = true;
            return;
        }
        closes = m_search->Unload(kxUnloadSavePrompt);
    });
    if (closes) event->accept();
    else event->ignore();
}

void frmSearch::SetToNothing()
{
    m_grid->setCellText(QString());
    m_rowBufferText.clear();
    m_rowBufferMask.clear();
    m_rowBufferSetToNothing = true;
    UpdateCellEditor();
    m_grid->Update();
}

// ---- running -----------------------------------------------------------

void frmSearch::StartSearch(IEventContext* context)
{
    auto suppressor = zkhandler::SuppressAlerts();
    if (options()->ConfirmOverwritingResults() && m_search->StartingTime().value != 0 && m_refs->Count() > 0 &&
        Utility::MessageBox(QStringLiteral("The previous search results will now be cleared."),
                            ui::vbOKCancel | ui::vbExclamation) != ui::vbOK)
        return;
    const uint32_t started = ui::GetTickCount();
    m_stopRequested = false;
    m_isSearching = true;
    m_isPaused = false;
    UpdateStatusBar();
    try {
        m_grid->CancelEdit();
        SetBookmark(com::Variant::null());
        m_search->ClearResults();
        RequeryReferences();
        UpdateStats();
        UpdateForm();
        update();
        m_search->ExecuteWith(m_sink.get());
        m_isSearching = false;
        putView(kxReferenceViewAll);
        UpdateForm();
        UpdateStats();
        UpdateStatusBar();
        update();
        if (m_search->WasCompleted() && m_refs->Count() > 0 && options()->ViewSearchResults()) {
            {
                const QSignalBlocker quiet(m_tabs);  // the click follows
                m_tabs->setCurrentIndex(1);
            }
            TabClick(2);
            RequeryReferences();
            if (options()->MaximizeSearchResults()) showMaximized();
            SizeColumnsToFit();
        }
    } catch (const com::Error&) {
        m_isSearching = false;
        try {
            UpdateForm();
            UpdateStatusBar();
        } catch (const com::Error&) {
        }
        throw;
    }
    suppressor = nullptr;
    bool shown = false;
    // The problems first: when objects failed, they are why nothing was
    // found, before the advice to check the criteria and the cache.
    if (context && context->ProblemCount() > 0) {
        if (Utility::MessageBox(QStringLiteral("One or more problems were encountered while conducting the search."
                                               "\r\n\r\nWould you like to review the problem log?"),
                                ui::vbYesNo | ui::vbExclamation | ui::vbDefaultButton2) == ui::vbYes)
            Utility::ProblemLog()->Interact();
        shown = true;
    }
    if (m_search->ReferenceCount() == 0) {
        QString help;
        if (auto guide = Utility::SingletonInstance(Utility::Singleton::UserGuide).as<_UserGuide>()) help = guide->Path();
        else help = make<UserGuide>()->Path();
        Utility::MessageBox(QStringLiteral("The search was completed, but no references were found.\r\n\r\n"
                                           "Surprised? Double-check your search criteria, refresh the property "
                                           "cache, and try again.\r\n\r\nFor more information, click Help."),
                            ui::vbOKOnly | ui::vbInformation | ui::vbMsgBoxHelpButton, QStringLiteral("No References Found"),
                            help, kTopicUnexpectedSearchResults);
        shown = true;
    }
    if (!shown) Utility::GlobalObject()->NotifyOfTaskCompletion(SearchWindowTexts::ElapsedSeconds(started, ui::GetTickCount()));
}

void frmSearch::progress(const QString& siteName, float percent, bool& cancel)
{
    // The figures follow every object; they are formatted when they are
    // next shown or read (formatting eight figures on every call would cost
    // a large search more than its scanning).
    if (!m_figuresStale) {
        m_figuresStale = true;
        QMetaObject::invokeMethod(
            this, [this] { if (m_figuresStale) UpdateStats(); }, Qt::QueuedConnection);
    }
    const uint32_t now = ui::GetTickCount();
    if (now - m_lastYieldTick >= kYieldEvery || m_lastYieldTick == 0) {
        ++m_yields;
        QCoreApplication::processEvents();
        while (m_isPaused && !m_stopRequested) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        if (m_stopRequested) cancel = true;
        m_lastYieldTick = now;
    }
    m_bar1->UpdateLater(QStringLiteral("Inspecting ") + siteName, percent);
}

void frmSearch::PauseSearch()
{
    m_isPaused = !m_isPaused;
    UpdateForm();
    UpdateStatusBar();
}

void frmSearch::StopSearch()
{
    if (!m_isSearching) return;
    if (m_isPaused)
        if (ui::Tool* t = tool(QStringLiteral("Pause")); t && t->checked()) t->setChecked(false);
    m_isPaused = false;
    m_stopRequested = true;
}

void frmSearch::ClearResults()
{
    if (Utility::MessageBox(QStringLiteral("The previous search results will now be cleared."),
                            ui::vbOKCancel | ui::vbExclamation) != ui::vbOK)
        return;
    m_grid->CancelEdit();
    SetBookmark(com::Variant::null());
    m_search->ClearResults();
    RequeryReferences();
    UpdateStats();
    UpdateForm();
    update();
    UpdateNote();
    UpdateStatusBar();
}

QString frmSearch::Leader(double labelWidth, double valueWidth, double leaderWidth)
{
    if (leaderWidth <= 0) return QString();
    const double n = (labelWidth - valueWidth) / std::round(leaderWidth) * 113.0 - 10.0;
    const qsizetype count = std::max<qsizetype>(0, qsizetype(std::lround(n)));
    return count >= kLeader.size() ? kLeader : kLeader.right(count);
}

QString frmSearch::statisticText(int row)
{
    if (m_figuresStale) UpdateStats();
    return m_statValues[row]->text();
}

void frmSearch::drawStatistic(int row, const QString& value)
{
    const QString t = QStringLiteral("  ") + value;
    FigureLabel* label = m_statValues[row];
    const double tpp = ui::TwipsPerPixelX();
    if (m_leaderWidth <= 0) m_leaderWidth = QFontMetrics(label->font()).horizontalAdvance(kLeader) * tpp;
    // Digits share one width in the fonts of the figures: a text is measured
    // once per shape (its digits as 0), not on every call of a run.
    QString shape = t;
    for (QChar& c : shape)
        if (c.isDigit()) c = QLatin1Char('0');
    auto it = m_textWidths.find(shape);
    if (it == m_textWidths.end()) {
        if (m_textWidths.size() > 256) m_textWidths.clear();
        it = m_textWidths.emplace(shape, QFontMetrics(label->font()).horizontalAdvance(t)).first;
    }
    label->setText(Leader(label->width() * tpp, it->second * tpp, m_leaderWidth) + t);
}

void frmSearch::UpdateStats()
{
    m_figuresStale = false;
    if (!m_search) return;
    const double start = m_search->StartingTime().value;
    const int64_t counts[4] = {m_search->ObjectCount(), m_search->PropertyCount(), m_search->ReferenceCount(),
                               m_search->ElapsedTime()};
    const float elapsed = float(counts[3]);
    const float rates[3] = {elapsed == 0 ? 0.0f : float(counts[0]) / (elapsed / 60000.0f),
                            elapsed == 0 ? 0.0f : float(counts[1]) / (elapsed / 1000.0f),
                            counts[1] == 0 ? 0.0f : float(m_search->CachedPropertyCount()) * 100.0f / float(counts[1])};
    if (start != m_shownStart) {
        drawStatistic(0, start == 0 ? QStringLiteral("~") : generalDate(m_search->StartingTime()));
        m_shownStart = start;
    }
    for (int i = 0; i < 3; ++i)
        if (counts[i] != m_shownCounts[i]) {
            drawStatistic(1 + i, grouped(counts[i]));
            m_shownCounts[i] = counts[i];
        }
    if (counts[3] != m_shownCounts[3]) {
        drawStatistic(4, Utility::FormatElapsedTime(int32_t(counts[3])));
        m_shownCounts[3] = counts[3];
    }
    for (int i = 0; i < 3; ++i)
        if (double(rates[i]) != m_shownRates[i]) {
            drawStatistic(5 + i, i < 2 ? grouped(std::llround(rates[i]))
                                       : QString::number(std::llround(rates[i])) + QLatin1Char('%'));
            m_shownRates[i] = rates[i];
        }
}

void frmSearch::UpdateStatusBar()
{
    if (!m_search) return;
    switch (SelectedTab()) {
    case 1: {
        QString text;
        float percent = 0;
        int32_t alignment = kxAlignmentLeft;
        bool keepPercent = false;
        if (m_isPaused) {
            text = QStringLiteral("Search suspended...");
            keepPercent = true;
        } else if (m_isSearching) {
            text = QStringLiteral("Initializing...");
        } else if (m_search->StartingTime().value != 0 && m_search->WasCompleted()) {
            text = QStringLiteral("Search completed ") + generalDate(m_search->EndingTime());
        } else if (m_search->StartingTime().value != 0) {
            text = QStringLiteral("Search aborted ") + generalDate(m_search->EndingTime());
        } else {
            text = QStringLiteral("Click here to begin searching --> ");
            alignment = kxAlignmentRight;
        }
        if (m_bar1->Text() != text) m_bar1->setText(text);
        if (!keepPercent && m_bar1->PercentComplete() != percent) m_bar1->setPercentComplete(percent);
        if (m_bar1->Alignment() != alignment) m_bar1->setAlignment(alignment);
        break;
    }
    case 2: {
        const int32_t n = m_refs->Count();
        m_recordIndex->setItemCount(n);
        m_recordIndex->setEnabledFlag(n > 0);
        const int32_t selected = m_refs->SelCount(), excluded = m_refs->ExCount();
        QString text = selected == 1 ? QStringLiteral("1 record selected")
                                     : QString::number(selected) + QStringLiteral(" records selected");
        if (excluded == 1) text += QStringLiteral(", 1 record excluded");
        else if (excluded > 1) text += QStringLiteral(", ") + QString::number(excluded) + QStringLiteral(" records excluded");
        if (m_bar2->Text() != text) m_bar2->setText(text);
        break;
    }
    default:
        zkhandler::RaiseInvalidCaseSelector(com::Variant::i4(SelectedTab()));
    }
}

// ---- form update -------------------------------------------------------

QString frmSearch::installedFont(const QString& preferred)
{
    // The installed fonts are asked once per name: the form update runs
    // after every movement in the grid.
    auto it = m_installedFonts.find(preferred);
    if (it == m_installedFonts.end())
        it = m_installedFonts.emplace(preferred, Utility::FindFont(preferred, QStringLiteral("Arial"))).first;
    return it->second;
}

int frmSearch::SelectedTab() const { return m_tabs->currentIndex() + 1; }

void frmSearch::UpdateForm()
{
    zkhandler::guard(u"frmSearch", u"UpdateForm", [&] {
        if (!m_search || !m_refs) return;
        const int tab = SelectedTab();
        const bool onCriteria = tab == 1, onResults = tab == 2;
        const bool idle = !m_isSearching, available = idle || m_isPaused;
        QString name;
        bool updatable = false;
        int32_t found = 0;
        int32_t counts[4] = {0, 0, 0, 0};
        int32_t rowsCount = 0;
        int32_t operation = 0, method = 0;
        if (onCriteria || onResults) {
            name = m_search->Name();
            found = m_search->ReferenceCount();
            updatable = m_search->IsUpdatable();
        }
        com::ComPtr<SearchSpec> criteria = m_search->GetCriteria();
        if (onCriteria) {
            operation = criteria->Operation();
            method = criteria->TextMatching();
        }
        if (onResults) {
            for (int s = 0; s < 4; ++s) counts[s] = m_refs->StatusCount(static_cast<ReferenceStatusConstants>(s));
            rowsCount = m_refs->Count();
        }
        const bool rows = rowsCount > 0;
        // 4. Caption.
        const QString caption = m_searchObjectType->SingularName() + QStringLiteral(": ") + name;
        if (windowTitle() != caption) setWindowTitle(caption);
        // 5. The current reference.
        bool excluded = false, hasCurrent = false, isString = false;
        int32_t current = -1;
        if (onResults) {
            const com::Variant b = m_grid->Bookmark();
            if (rows && !b.isNull()) {
                current = b.converted(com::VT_I4).i4Val();
                if (current < rowsCount) {
                    hasCurrent = true;
                    excluded = m_refs->IsExcluded(current);
                    const ReferenceStatusConstants status = m_refs->Status(current);
                    com::ComPtr<_Property> p = m_refs->Property(current);
                    auto definition = p ? p.as<_PropertyDefinition>() : nullptr;
                    isString = definition && definition->VarType() == com::VT_BSTR;
                    const bool mayTake =
                        (status == kxReferenceStatusUnmodified || status == kxReferenceStatusPending) && updatable;
                    m_isCellEditable = m_grid->Col() == 3 && mayTake;
                }
            }
            if (!hasCurrent) m_isCellEditable = false;
            if (m_grid->Col() != 3) m_isCellEditable = false;
        }
        // 6. Criteria controls.
        if (onCriteria) {
            setEnabledIfDiffers(m_tabs->tabBar(), true);
            if (m_tabs->isTabEnabled(1) != (available && found > 0)) m_tabs->setTabEnabled(1, available && found > 0);
            if (m_operation->currentIndex() != operation) m_operation->setCurrentIndex(operation);
            if (m_method->currentIndex() != method) m_method->setCurrentIndex(method);
            const QString texts[4] = {criteria->FindWhat(), criteria->ReplaceWith(), criteria->ObjectFilter(),
                                      criteria->PropertyFilter()};
            for (int i = 0; i < 4; ++i)
                if (m_combos[i]->currentText() != texts[i]) m_combos[i]->setEditText(texts[i]);
            const bool flags[4] = {criteria->IncludeReadOnlyValues(), criteria->MatchCase(), criteria->WordLetters(),
                                   criteria->WordDigits()};
            for (int i = 0; i < 4; ++i)
                if (m_checks[i]->isChecked() != flags[i]) m_checks[i]->setChecked(flags[i]);
            if (m_wordChars->text() != criteria->WordChars()) m_wordChars->setText(criteria->WordChars());
            const bool base = idle && updatable;
            const bool enumerate = operation == kxOperationEnumerate;
            const bool replace = operation == kxOperationReplace || operation == kxOperationMultipleReplace;
            const bool wordMethod = method == kxMatchTypeWholeWord || method == kxMatchTypeStartOfWord ||
                                    method == kxMatchTypeEndOfWord;
            auto enable = [&](QWidget* w, bool on, bool colour) {
                if (auto* lbl = dynamic_cast<Label*>(w)) {
                    if (lbl->Enabled() != on) lbl->setEnabledLook(on);
                    return;
                }
                if (auto* b = dynamic_cast<CommandButton*>(w)) {
                    if (b->Enabled() != on) b->setEnabledFlag(on);
                    return;
                }
                setEnabledIfDiffers(w, on);
                if (colour) setBackground(w, on ? 5 : 15);
            };
            enable(m_labels[QStringLiteral("lblOperation")], base, false);
            enable(m_operation, base, true);
            enable(m_checks[0], base && !replace, false);
            enable(m_labels[QStringLiteral("lblFindWhat")], base && !enumerate, false);
            enable(m_combos[0], base && !enumerate, true);
            enable(m_labels[QStringLiteral("lblReplaceWith")], base && operation == kxOperationReplace, false);
            enable(m_combos[1], base && operation == kxOperationReplace, true);
            for (QWidget* w : {m_labels[QStringLiteral("lblMethod")], static_cast<QWidget*>(m_method),
                               static_cast<QWidget*>(m_checks[1])})
                enable(w, base && !enumerate, w == m_method);
            for (QWidget* w : {m_labels[QStringLiteral("lblWordElements")], static_cast<QWidget*>(m_checks[2]),
                               static_cast<QWidget*>(m_checks[3]), m_labels[QStringLiteral("lblWordChars")],
                               static_cast<QWidget*>(m_wordChars)})
                enable(w, base && !enumerate && wordMethod, w == m_wordChars);
            for (QWidget* w : {m_labels[QStringLiteral("lblObjectFilter")], static_cast<QWidget*>(m_combos[2]),
                               static_cast<QWidget*>(m_builders[0]), m_labels[QStringLiteral("lblPropertyFilter")],
                               static_cast<QWidget*>(m_combos[3]), static_cast<QWidget*>(m_builders[1])})
                enable(w, base, w == m_combos[2] || w == m_combos[3]);
            auto* findLabel = static_cast<Label*>(m_labels[QStringLiteral("lblFindWhat")]);
            const QString findCaption = operation == kxOperationMultipleFind || operation == kxOperationMultipleReplace
                                            ? QStringLiteral("&Substitution List:")
                                            : QStringLiteral("Fi&nd What:");
            if (findLabel->Caption() != findCaption) findLabel->setCaption(findCaption);
            if (m_help1->Enabled() != available) m_help1->setEnabledFlag(available);
            if (m_indicator1->Enabled() != available) m_indicator1->setEnabledFlag(available);
        }
        // 7.-8. The grid.
        if (onResults) {
            m_grid->setFocusPolicy(Qt::StrongFocus);
            setBackground(m_grid, updatable ? 5 : 15);
            if (!m_isDraggingSplitter) {
                com::ComPtr<_Options> o = options();
                QFont cells(installedFont(o->GridFontName()), o->GridFontSize());
                if (m_grid->font() != cells) m_grid->setGridFont(cells);
                const int divider[] = {0, 6, 2, 1};
                const int h = o->HorizontalGridlines(), v = o->VerticalGridlines();
                const int rowStyle = h >= 0 && h <= 3 ? divider[h] : 0;
                const int colStyle = v >= 0 && v <= 3 ? divider[v] : 0;
                if (m_grid->rowDividerStyle() != rowStyle) m_grid->setRowDividerStyle(rowStyle);
                if (m_grid->columnDividerStyle() != colStyle) m_grid->setColumnDividerStyle(colStyle);
                m_grid->setHeadFont(QFont(o->GridFontName(), o->GridFontSize()));
                const bool allow = m_grid->Col() == 3;
                if (m_grid->AllowUpdate() != allow) m_grid->setAllowUpdate(allow);
                const QString editorFont = o->CellEditorFontName();
                if (m_cellEditor->FontName() != editorFont)
                    m_cellEditor->setFontName(installedFont(editorFont));
                if (m_cellEditor->FontSize() != o->CellEditorFontSize()) m_cellEditor->setFontSize(o->CellEditorFontSize());
                if (m_cellEditor->HighlightBold() != o->CellEditorHighlightBold())
                    m_cellEditor->setHighlightBold(o->CellEditorHighlightBold());
                if (m_cellEditor->HighlightColor() != uint32_t(o->CellEditorHighlightColor()))
                    m_cellEditor->setHighlightColor(uint32_t(o->CellEditorHighlightColor()));
                if (m_cellEditor->HighlightItalic() != o->CellEditorHighlightItalic())
                    m_cellEditor->setHighlightItalic(o->CellEditorHighlightItalic());
                if (m_cellEditor->HighlightUnderline() != o->CellEditorHighlightUnderline())
                    m_cellEditor->setHighlightUnderline(o->CellEditorHighlightUnderline());
                if (m_cellEditor->TextColor() != uint32_t(o->CellEditorTextColor()))
                    m_cellEditor->setTextColor(uint32_t(o->CellEditorTextColor()));
                if (m_cellEditor->WrapText() != o->CellEditorWrapText()) m_cellEditor->setWrapText(o->CellEditorWrapText());
            }
            // 9. The view drop-down shows the current view.
            const char16_t* viewKeys[] = {u"ViewReadOnly", u"ViewUnmodified", u"ViewPending", u"ViewCompleted", u"ViewAll"};
            const int view = m_refs->View();
            if (ui::Tool* shown = tool(QString::fromUtf16(viewKeys[std::clamp(view, 0, 4)])))
                if (ui::Tool* drop = tool(QStringLiteral("ViewDropDown")); drop && m_dropDownView != view) {
                    drop->setCaption(shown->caption());
                    drop->setPicture(shown->picture());
                    for (ui::ToolEntry* entry : drop->entries()) entry->setCaption(shown->caption());
                    m_dropDownView = view;
                }
        }
        // 10. Tools and run buttons.
        const bool canEdit = onResults && idle && updatable && rows && m_isCellEditable;
        const std::pair<const char16_t*, bool> rules[] = {
            {u"Save", available},
            {u"RefreshCache", onCriteria && idle},
            {u"Start", onCriteria && idle},
            {u"Pause", m_isSearching},
            {u"Stop", m_isSearching},
            {u"ExportResults", available && rows},
            {u"ClearResults", idle && updatable && found > 0},
            {u"SaveReplacements", idle && updatable && counts[kxReferenceStatusPending] > 0},
            {u"UndoReplacements", idle && updatable && counts[kxReferenceStatusCompleted] > 0},
            {u"Print", available},
            {u"Close", idle},
            {u"Cut", canEdit},
            {u"Paste", canEdit},
            {u"Delete", canEdit},
            {u"Copy", onResults && available && rows},
            {u"SetToNothing", canEdit && isString},
            {u"Include", onResults && available && excluded},
            {u"Exclude", onResults && available && !excluded},
            {u"SelectRecord", onResults && available && rows},
            {u"SelectAllRecords", onResults && available && rows},
            {u"ViewReadOnly", onResults && available && counts[0] > 0},
            {u"ViewUnmodified", onResults && available && counts[1] > 0},
            {u"ViewPending", onResults && available && counts[2] > 0},
            {u"ViewCompleted", onResults && available && counts[3] > 0},
            {u"ViewAll", onResults && available},
            {u"ViewDropDown", onResults && available},
            {u"RefreshView", onResults},
            {u"ShowExcluded", onResults && available && rows},
            {u"SortAscending", onResults && available && rows},
            {u"SortDescending", onResults && available && rows},
            {u"GroupLikeValues", onResults && available && rows},
            {u"SizeColumnsToFit", onResults && available && rows},
            {u"Options", idle},
            {u"MakeObjectFilter", available && rows},
            {u"MakePropertyFilter", available && rows},
            {u"MakeSubstitutionList", available && rows},
            {u"UsersGuide", available},
            {u"About", available},
        };
        for (const auto& [key, on] : rules)
            if (ui::Tool* t = tool(QString::fromUtf16(key)); t && t->enabled() != on) t->setEnabled(on);
        if (m_refresh1->Enabled() != (onCriteria && idle)) m_refresh1->setEnabledFlag(onCriteria && idle);
        if (m_start->Enabled() != (onCriteria && idle)) m_start->setEnabledFlag(onCriteria && idle);
        if (m_pause->Enabled() != m_isSearching) m_pause->setEnabledFlag(m_isSearching);
        if (m_stop->Enabled() != m_isSearching) m_stop->setEnabledFlag(m_isSearching);
    });
}

void frmSearch::criteriaChanged(int which)
{
    // Each control writes its own criterion, and only a real change.
    if (!m_search) return;
    com::ComPtr<SearchSpec> c = m_search->GetCriteria();
    switch (which) {
    case 0: {
        const int operation = m_operation->currentIndex();
        if (operation < 0 || operation == c->Operation()) return;
        c->putOperation(static_cast<OperationConstants>(operation));
        break;
    }
    case 1: {
        const int method = m_method->currentIndex();
        if (method < 0 || method == c->TextMatching()) return;
        c->putTextMatching(static_cast<MatchTypeConstants>(method));
        break;
    }
    case 2:
    case 3:
    case 4:
    case 5: {
        // The four check boxes and the flags they stand for.
        static constexpr std::pair<bool (SearchSpec::*)(), void (SearchSpec::*)(bool)> flags[] = {
            {&SearchSpec::IncludeReadOnlyValues, &SearchSpec::putIncludeReadOnlyValues},
            {&SearchSpec::MatchCase, &SearchSpec::putMatchCase},
            {&SearchSpec::WordLetters, &SearchSpec::putWordLetters},
            {&SearchSpec::WordDigits, &SearchSpec::putWordDigits},
        };
        const auto [get, put] = flags[which - 2];
        const bool checked = m_checks[which - 2]->isChecked();
        if (checked == ((*c).*get)()) return;
        ((*c).*put)(checked);
        break;
    }
    default:
        if (m_wordChars->text() == c->WordChars()) return;
        c->putWordChars(m_wordChars->text());
        break;
    }
    UpdateForm();
    UpdateNote();
    UpdateStatusBar();
    if (which == 0 && m_combos[0]->isEnabled()) m_combos[0]->setFocus();
}

void frmSearch::UpdateNote()
{
    zkhandler::guard(u"frmSearch", u"UpdateNote", [&] {
        if (!m_search) return;
        QString note;
        bool pencil = false;
        if (SelectedTab() == 1) {
            com::ComPtr<SearchSpec> orig = m_search->GetOrigCriteria();
            if (orig && m_search->StartingTime().value != 0) {
                com::ComPtr<_SearchSpec> reference(orig.get());
                if (!m_search->GetCriteria()->Identical(reference)) {
                    note = QStringLiteral("The criteria were modified after the search was executed.");
                    pencil = true;
                }
            }
        }
        if (m_note->text() != note) m_note->setText(note);
        m_pencilShown = pencil;
        if (pencil && m_pencil->pixmap().isNull())
            m_pencil->setPixmap(QPixmap::fromImage(SearchWindowTexts::TransparentPicture(kBitmapPencil)));
        m_pencil->setVisible(pencil);
    });
}

// ---- layout ------------------------------------------------------------

void frmSearch::Resize()
{
    zkhandler::guard(u"frmSearch", u"Resize", [&] {
        if (!m_search) return;
        QWidget* central = centralWidget();
        const int W = central->width(), H = central->height();
        m_tabs->setGeometry(4, 4, std::max(0, W - 8), std::max(0, H - 8));
        m_noteStrip->setGeometry(4 + m_tabs->width() / 2, 4, std::max(0, m_tabs->width() / 2), 22);
        m_note->setGeometry(2, 2, std::max(0, m_noteStrip->width() - 22), 18);
        m_pencil->setGeometry(std::max(0, m_noteStrip->width() - 18), 3, 16, 16);
        m_noteStrip->raise();
        // The tab control's client area: below its tabs, inside its frame.
        const int CW = std::max(0, m_tabs->width() - 4);
        const int CH = std::max(0, m_tabs->height() - m_tabs->tabBar()->sizeHint().height() - 4);
        const int w = bx(6327) + 2, A = by(15 + 1596 + 516 + 876 + 1200 + 360) + 2;
        m_criteriaBlock->setGeometry((CW - w) / 2 - 1, (CH - A) / 2 - 1, w + 2, A + 2);
        // Results panel.
        const int J = std::max(0, CW - 6);
        const int least = QFontMetrics(m_windowFont).height() + 14;
        const int wanted = py(m_cellEditorHeight);
        const int E = wanted < least ? least : std::min(wanted, std::max(0, H - 100));
        m_cellEditor->setGeometry(3, 3, J, E);
        const int G = E > 0 ? 3 + E + 4 : 3;
        const int barHeight = m_bar2->height() > 0 ? m_bar2->height() : py(360);
        const int N = std::max(0, CH - G - barHeight);
        m_gridBorder->setGeometry(3, G, J, N);
        if (!m_isDraggingSplitter) m_grid->setGeometry(5, G + 2, std::max(0, J - 4), std::max(0, N - 4));
        m_bar2->setGeometry(0, G + N, CW, barHeight);
        m_bar2->Refresh();
        UpdateNote();
    });
}

void frmSearch::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    handle(QStringLiteral("Form_Resize"), [&] {
        const double tpp = ui::TwipsPerPixelX();
        const auto usable = [&] {
            const int sum = m_grid->width() - m_grid->verticalHeader()->width() - m_grid->verticalScrollBar()->sizeHint().width();
            return double(sum) * tpp;
        };
        const double old = usable();
        Resize();
        if (SelectedTab() == 2 && !isMinimized() && old > 0 && m_grid->ColumnCount() == 5) {
            const double ratio = usable() / old;
            for (int c = 0; c < 5; ++c) {
                const int width = int(std::lround(m_grid->columnWidth(c) * ratio));
                m_grid->setColumnWidth(c, width);
                m_columnWidths[c] = int32_t(std::lround(width * tpp));
            }
        }
    });
}

void frmSearch::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && m_search)
        handle(QStringLiteral("IWindowProc_WindowProc"), [&] {
            if (auto sheet = Utility::PropertySheet())
                sheet->Capture(int32_t(ui::handleOf(this)), com::ComPtr<IPropertySheet>(static_cast<IPropertySheet*>(m_search.get())));
        });
}

bool frmSearch::eventFilter(QObject* watched, QEvent* event)
{
    // The splitter band between the cell editor and the grid.
    if (watched == m_resultsPage && m_search) {
        auto* mouse = dynamic_cast<QMouseEvent*>(event);
        if (mouse) {
            const int band = m_cellEditor->geometry().bottom() + 1;
            const QPoint p = mouse->position().toPoint();
            const bool inBand = p.y() >= band && p.y() < band + 4 && p.x() >= m_cellEditor->x() &&
                                p.x() < m_cellEditor->x() + m_cellEditor->width();
            auto cursor = [&] {
                try {
                    QPixmap shape = QPixmap::fromImage(LoadLibraryCursorPicture(kCursorSplitter));
                    shape.setMask(shape.createMaskFromColor(Qt::white));
                    m_resultsPage->setCursor(QCursor(shape, 15, 14));
                } catch (const com::Error&) {
                    m_resultsPage->setCursor(Qt::SplitVCursor);
                }
            };
            const int editorTop = m_cellEditor->y();
            if (event->type() == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton && inBand) {
                handle(QStringLiteral("TabCtrl_MouseDown"), [&] {
                    cursor();
                    m_recordIndex->SetFocus();
                    m_grid->hide();
                    m_isDraggingSplitter = true;
                });
                return true;
            }
            if (event->type() == QEvent::MouseMove) {
                handle(QStringLiteral("TabCtrl_MouseMove"), [&] {
                    if (m_isDraggingSplitter) {
                        cursor();
                        m_cellEditorHeight = int32_t(std::lround((p.y() - 2 - editorTop) * ui::TwipsPerPixelY()));
                        Resize();
                    } else if (inBand) {
                        cursor();
                    } else {
                        m_resultsPage->unsetCursor();
                    }
                });
            }
            if (event->type() == QEvent::MouseButtonRelease && m_isDraggingSplitter) {
                handle(QStringLiteral("TabCtrl_MouseUp"), [&] {
                    m_cellEditorHeight = int32_t(std::lround((p.y() - 2 - editorTop) * ui::TwipsPerPixelY()));
                    m_isDraggingSplitter = false;
                    Resize();
                    m_grid->show();
                });
                return true;
            }
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void frmSearch::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1) {
        const Qt::KeyboardModifiers m = event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
        handle(QStringLiteral("Form_KeyDown"), [&] {
            if (m == Qt::NoModifier) make<UserGuide>()->Interact(kTopicSearchCriteriaOverview);
            else if (m == Qt::ShiftModifier) Utility::ProblemLog()->Interact();
        });
    }
    QMainWindow::keyPressEvent(event);
}

}  // namespace kxlib
