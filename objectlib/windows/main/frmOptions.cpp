#include "frmOptions.h"

#include <ui/DialogUnits.h>

#include "../../basics/UserGuide.h"
#include "../../basics/UtilitySearchNames.h"
#include "../../controls/CommandButton.h"
#include "../../controls/FolderNameDialog.h"
#include "../../controls/ProblemIndicator.h"
#include "../../controls/StatusBar.h"
#include "../../controls/TextHighlighter.h"
#include "../../documents/Options.h"
#include "../../documents/PropertyCacheInterface.h"
#include "../../documents/Singletons.h"
#include "../../documents/UtilityFonts.h"
#include "../../errors/Utility.h"
#include "../../resources/LibraryPicture.h"
#include "../../basics/WizardContracts.h"

#include <MousePtr.h>
#include <com/LateBound.h>
#include <com/VbText.h>
#include <ui/Forms.h>
#include <ui/ImageCombo.h>
#include <ui/ImageList.h>
#include <ui/Keyboard.h>
#include <ui/MessageBox.h>
#include <ui/Metrics.h>
#include <ui/ModalBroker.h>
#include <ui/Sound.h>
#include <ui/TabControl.h>
#include <ui/UserControl.h>
#include <ui/Window.h>
#include <zkhandler.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHeaderView>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPointer>
#include <QRegularExpression>
#include <QScreen>
#include <QVBoxLayout>

#include <cmath>
#include <cstring>
#include <limits>

namespace kxlib {

using Utility::Singleton;

namespace {

constexpr auto kClass = u"frmOptions";
constexpr int vbKeyF1 = 112;

struct Colour {
    const char* name;
    int32_t value;
    int bitmap;
};
const Colour kColours[] = {
    {"Black", 0, 95},          {"Maroon", 127, 96},       {"Green", 32512, 97},       {"Olive", 32639, 98},
    {"Navy", 8323072, 99},     {"Purple", 8323199, 100},  {"Teal", 8355584, 101},     {"Gray", 8355711, 102},
    {"Silver", 12632256, 103}, {"Red", 255, 104},         {"Lime", 65280, 105},       {"Yellow", 65535, 106},
    {"Blue", 16711680, 107},   {"Fuchsia", 16711935, 108}, {"Aqua", 16776960, 109},   {"White", 16777215, 110},
};

const char* const kGridlines[] = {"None", "Light Gray", "Dark Gray", "Black"};
// The grid's divider style of each gridline choice.
constexpr int kDividerStyles[] = {0, 6, 2, 1};

struct SampleRow {
    const char* first;
    const char* second;
};
constexpr SampleRow kSampleRows[] = {
    {"Apples", "Peaches"}, {"Oranges", "Cherries"}, {"Pears", "Bananas"}, {"Nectarines", "Grapes"}};

QString latin(const char* text) { return QString::fromLatin1(text); }

QImage picture(int id)
{
    try {
        return LoadLibraryPicture(id);
    } catch (const com::Error&) {
        return {};
    }
}

// The decimal number a completion time must be: optionally signed, with a
// decimal point or an exponent, blanks around it.
bool readsAsNumber(const QString& text, double* value)
{
    static const QRegularExpression number(
        QStringLiteral("^\\s*[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?\\s*$"));
    if (!number.match(text).hasMatch()) return false;
    bool ok = false;
    *value = text.trimmed().toDouble(&ok);
    return ok && std::isfinite(*value);
}

QCheckBox* newCheck(QWidget* parent, const char* name, const char* caption)
{
    auto* box = new QCheckBox(latin(caption), parent);
    box->setObjectName(latin(name));
    return box;
}

QComboBox* newCombo(QWidget* parent, const char* name, bool editable)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(latin(name));
    box->setEditable(editable);
    if (editable) box->setInsertPolicy(QComboBox::NoInsert);
    return box;
}

QLineEdit* newEdit(QWidget* parent, const char* name)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(latin(name));
    return edit;
}

QLabel* newLabel(QWidget* parent, const char* caption, QWidget* buddy = nullptr)
{
    auto* label = new QLabel(latin(caption), parent);
    if (buddy) label->setBuddy(buddy);
    // Captions stay on one line; the long explanations wrap.
    label->setWordWrap(std::strlen(caption) > 60);
    return label;
}

CommandButton* newButton(QWidget* parent, const char* name, const char* caption, int bitmap)
{
    auto* b = new CommandButton(parent);
    b->setObjectName(latin(name));
    b->setCaption(latin(caption));
    if (!*caption) b->setFixedSize(28, 22);  // a small picture button
    if (bitmap) {
        b->setPicture(picture(bitmap));
        b->setMaskColor(0xFF00FF);
        b->setUseMaskColor(true);
    }
    return b;
}

// The font-name list and the size box of a "Text" group, the size below
// the name or beside it.
void fontBoxes(QGroupBox* group, const char* fontName, const char* sizeName, bool stacked)
{
    auto* layout = static_cast<QGridLayout*>(group->layout());
    QComboBox* font = newCombo(group, fontName, false);
    font->setMinimumWidth(140);
    QComboBox* size = newCombo(group, sizeName, true);
    layout->addWidget(newLabel(group, "&Font:", font), 0, 0);
    layout->addWidget(font, 0, 1);
    layout->addWidget(newLabel(group, "&Size:", size), stacked ? 1 : 0, stacked ? 0 : 2);
    layout->addWidget(size, stacked ? 1 : 0, stacked ? 1 : 3);
}

// Adds the items of a sorted list and keeps them in order.
void sortItems(QComboBox* box)
{
    box->model()->sort(0);
}

}  // namespace

frmOptions* frmOptions::instance()
{
    static QPointer<frmOptions> window;
    if (!window) window = new frmOptions();
    return window;
}

frmOptions::frmOptions() : QDialog(ui::requireWindows())
{
    setObjectName(QStringLiteral("frmOptions"));
    setWindowTitle(QStringLiteral("Options"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowFlag(Qt::WindowMinMaxButtonsHint, false);
    ui::Forms::join(this);
    build();
}

com::ComPtr<_Options> frmOptions::options() const
{
    if (!m_options) zkhandler::RaiseInvalidState();
    return m_options;
}

void frmOptions::handle(QStringView procedure, const std::function<void()>& body)
{
    auto context = zkhandler::CreateContext(QStringLiteral("kxlib"), QStringLiteral("frmOptions"),
                                            procedure.toString(), true, true);
    zkhandler::guard(kClass, procedure, body);
}

QCheckBox* frmOptions::check(const QString& name) const { return findChild<QCheckBox*>(name); }
QComboBox* frmOptions::combo(const QString& name) const { return findChild<QComboBox*>(name); }
QLineEdit* frmOptions::edit(const QString& name) const { return findChild<QLineEdit*>(name); }
CommandButton* frmOptions::button(const QString& name) const { return findChild<CommandButton*>(name); }

void frmOptions::build()
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    m_tabs = new ui::TabControl(this);
    outer->addWidget(m_tabs, 1);
    m_status = new StatusBar(this);
    m_status->setTextAreaOnlyWhenUsed(true);
    m_status->setFixedHeight(24);
    outer->addWidget(m_status);
    m_images = new ui::ImageList(this);

    // The check boxes that write their option as they change.
    auto bind = [this](QCheckBox* box, void (_Options::*put)(bool), bool refresh) {
        connect(box, &QCheckBox::toggled, this, [this, box, put, refresh](bool on) {
            handle(QString(box->objectName() + QStringLiteral("_Click")), [&] {
                (options().get()->*put)(on);
                if (refresh) UpdateForm();
            });
        });
    };
    auto page = [this](const char* key) { return m_tabs->AddTab(latin(key), latin(key)); };
    auto group = [](QWidget* parent, const char* caption) {
        auto* g = new QGroupBox(latin(caption), parent);
        new QGridLayout(g);
        return g;
    };
    auto grid = [](QGroupBox* g) { return static_cast<QGridLayout*>(g->layout()); };

    // General.
    {
        QWidget* p = page("General");
        auto* l = new QGridLayout(p);
        QGroupBox* show = group(p, "Show");
        grid(show)->addWidget(newCheck(show, "chkShowStartupDialog", "&Startup Dialog"), 0, 0);
        grid(show)->addWidget(newCheck(show, "chkShowToolbars", "Tool&Bars"), 1, 0);
        grid(show)->addWidget(newCheck(show, "chkShowTooltips", "&ToolTips"), 2, 0);
        QGroupBox* confirm = group(p, "Confirm");
        grid(confirm)->addWidget(newCheck(confirm, "chkConfirmObjectDeletions", "Object &Deletions"), 0, 0);
        QGroupBox* notify = group(p, "Notify");
        QComboBox* time = newCombo(notify, "cboCompletionTime", true);
        grid(notify)->addWidget(newLabel(notify, "If &a task requires more than:", time), 0, 0, 1, 2);
        grid(notify)->addWidget(time, 1, 0);
        grid(notify)->addWidget(newLabel(notify, "seconds"), 1, 1);
        QComboBox* sound = newCombo(notify, "cboCompletionSound", false);
        grid(notify)->addWidget(newLabel(notify, "&Play this sound when completed:", sound), 2, 0, 1, 2);
        grid(notify)->addWidget(sound, 3, 0, 1, 2);
        grid(notify)->addWidget(newButton(notify, "cmdPlay", "&Listen", 0), 4, 0);
        l->addWidget(show, 0, 0);
        l->addWidget(confirm, 1, 0);
        l->addWidget(notify, 0, 1, 2, 1);
    }
    // Search.
    {
        QWidget* p = page("Search");
        auto* l = new QGridLayout(p);
        QGroupBox* criteria = group(p, "Default Criteria");
        QComboBox* operation = newCombo(criteria, "cboOperation", false);
        operation->setMaximumWidth(150);
        grid(criteria)->addWidget(newLabel(criteria, "Oper&ation:", operation), 0, 0);
        grid(criteria)->addWidget(operation, 0, 1, 1, 2);
        grid(criteria)->addWidget(newCheck(criteria, "chkIncludeReadonlyValues", "Incl&ude Read-Only Properties"), 0, 3, 1, 2);
        QComboBox* method = newCombo(criteria, "cboMethod", false);
        method->setMaximumWidth(150);
        grid(criteria)->addWidget(newLabel(criteria, "Te&xt Matching:", method), 1, 0);
        grid(criteria)->addWidget(method, 1, 1, 1, 2);
        grid(criteria)->addWidget(newCheck(criteria, "chkMatchCase", "&Match Case"), 1, 3, 1, 2);
        grid(criteria)->addWidget(newLabel(criteria, "Word Elements:"), 2, 0);
        grid(criteria)->addWidget(newCheck(criteria, "chkWordLetters", "&Letters"), 2, 1);
        grid(criteria)->addWidget(newCheck(criteria, "chkWordDigits", "&Digits"), 2, 2);
        QLineEdit* chars = newEdit(criteria, "txtWordChars");
        grid(criteria)->addWidget(newLabel(criteria, "Other:", chars), 2, 3);
        grid(criteria)->addWidget(chars, 2, 4);
        QComboBox* objects = newCombo(criteria, "cboObjectFilter", true);
        grid(criteria)->addWidget(newLabel(criteria, "&Object Filter:", objects), 3, 0);
        grid(criteria)->addWidget(objects, 3, 1, 1, 3);
        grid(criteria)->addWidget(newButton(criteria, "cmdObjectFilter", "", kBitmapObjectFilter), 3, 4);
        QComboBox* properties = newCombo(criteria, "cboPropertyFilter", true);
        grid(criteria)->addWidget(newLabel(criteria, "&Property Filter:", properties), 4, 0);
        grid(criteria)->addWidget(properties, 4, 1, 1, 3);
        grid(criteria)->addWidget(newButton(criteria, "cmdPropertyFilter", "", kBitmapPropertyFilter), 4, 4);
        QGroupBox* before = group(p, "Before Searching");
        QCheckBox* overwrite = newCheck(before, "chkConfirmOverwritingResults", "&Confirm Overwriting Of Previous Results");
        grid(before)->addWidget(overwrite, 0, 0);
        QGroupBox* after = group(p, "After Searching");
        grid(after)->addWidget(newCheck(after, "chkViewSearchResults", "&View Results"), 0, 0);
        grid(after)->addWidget(newCheck(after, "chkMaximizeSearchResults", "Maximi&ze Window"), 1, 0);
        l->addWidget(criteria, 0, 0, 1, 2);
        l->addWidget(before, 1, 0);
        l->addWidget(after, 1, 1);
        l->setColumnStretch(0, 3);
        l->setColumnStretch(1, 1);
    }
    // Grid.
    {
        QWidget* p = page("Grid");
        auto* l = new QGridLayout(p);
        QGroupBox* text = group(p, "Text");
        fontBoxes(text, "GridFontName", "GridFontSize", true);
        QGroupBox* lines = group(p, "Grid Lines");
        QComboBox* h = newCombo(lines, "HorizontalGridlines", false);
        QComboBox* v = newCombo(lines, "VerticalGridlines", false);
        grid(lines)->addWidget(newLabel(lines, "&Horizontal:", h), 0, 0);
        grid(lines)->addWidget(h, 0, 1);
        grid(lines)->addWidget(newLabel(lines, "&Vertical:", v), 1, 0);
        grid(lines)->addWidget(v, 1, 1);
        QGroupBox* sample = group(p, "Sample");
        m_grid = new ui::UnboundGrid(sample);
        m_grid->setObjectName(QStringLiteral("GridSample"));
        m_grid->setMinimumSize(int(6060 / 15), int(1884 / 15) - 20);
        grid(sample)->addWidget(m_grid, 0, 0);
        l->addWidget(text, 0, 0);
        l->addWidget(lines, 0, 1);
        l->addWidget(sample, 1, 0, 1, 2);
        l->setRowStretch(1, 1);
    }
    // Editor.
    {
        QWidget* p = page("Editor");
        auto* l = new QGridLayout(p);
        QGroupBox* text = group(p, "Text");
        fontBoxes(text, "CellEditorFontName", "CellEditorFontSize", false);
        m_textColor = new ui::ImageCombo(text);
        m_textColor->setObjectName(QStringLiteral("cboTextColor"));
        grid(text)->addWidget(newLabel(text, "&Color:", m_textColor), 1, 0);
        grid(text)->addWidget(m_textColor, 1, 1);
        grid(text)->addWidget(newCheck(text, "chkCellEditorWrapText", "&Wrap Text"), 1, 2, 1, 2);
        QGroupBox* highlight = group(p, "Text Highlighting");
        m_highlightColor = new ui::ImageCombo(highlight);
        m_highlightColor->setObjectName(QStringLiteral("cboHighlightColor"));
        grid(highlight)->addWidget(newLabel(highlight, "C&olor:", m_highlightColor), 0, 0);
        grid(highlight)->addWidget(m_highlightColor, 0, 1);
        grid(highlight)->addWidget(newCheck(highlight, "chkCellEditorHighlightBold", "&Bold"), 0, 2);
        grid(highlight)->addWidget(newCheck(highlight, "chkCellEditorHighlightItalic", "It&alic"), 0, 3);
        grid(highlight)->addWidget(newCheck(highlight, "chkCellEditorHighlightUnderline", "&Underline"), 0, 4);
        QGroupBox* sample = group(p, "Sample");
        m_sample = new TextHighlighter(sample);
        m_sample->setObjectName(QStringLiteral("CellEditorSample"));
        m_sample->setMinimumHeight(60);
        grid(sample)->addWidget(m_sample, 0, 0);
        l->addWidget(text, 0, 0);
        l->addWidget(highlight, 1, 0);
        l->addWidget(sample, 2, 0);
        l->setRowStretch(2, 1);
    }
    // Maintenance.
    {
        QWidget* p = page("Maintenance");
        auto* l = new QGridLayout(p);
        QGroupBox* store = group(p, "Data Store");
        QLineEdit* current = newEdit(store, "txtDataStore");
        grid(store)->addWidget(newLabel(store, "&Your searches and other objects are currently stored in this folder:", current), 0, 0, 1, 2);
        grid(store)->addWidget(current, 1, 0, 1, 2);
        QLineEdit* next = newEdit(store, "txtNewDataStore");
        grid(store)->addWidget(newLabel(store, "&After restarting, Kestrix will use this folder instead:", next), 2, 0, 1, 2);
        grid(store)->addWidget(next, 3, 0);
        grid(store)->addWidget(newButton(store, "cmdSelectDataStore", "", kBitmapOpen), 3, 1);
        QGroupBox* cache = group(p, "Property Cache");
        grid(cache)->addWidget(newLabel(cache, "The properties of the objects you search are stored in a property cache to "
                                               "streamline future searches. The property cache is automatically updated "
                                               "each time an object is modified. You can clear the property cache to "
                                               "recover disk space."),
                               0, 0, 1, 2);
        m_cacheSize = newLabel(cache, "Cache Size:");
        m_cacheSize->setObjectName(QStringLiteral("lblCacheSize"));
        grid(cache)->addWidget(m_cacheSize, 1, 0);
        grid(cache)->addWidget(newButton(cache, "cmdClearCache", "&Clear", 0), 1, 1);
        l->addWidget(store, 0, 0);
        l->addWidget(cache, 1, 0);
    }
    // Diagnostics.
    {
        QWidget* p = page("Diagnostics");
        auto* l = new QGridLayout(p);
        QGroupBox* g = group(p, "Options");
        grid(g)->addWidget(newCheck(g, "chkEnableDiagnosticMode", "Enable &Diagnostic Mode"), 0, 0);
        grid(g)->addWidget(newLabel(g, "If you contact Dravonix to request technical support, we may ask you to run Kestrix "
                                       "in diagnostic mode.  In this mode, all problem descriptions and inspection errors "
                                       "will include additional information that may help us to assist you."),
                           1, 0);
        grid(g)->addWidget(newCheck(g, "chkEnableProfiling", "Enable &Profiling"), 2, 0);
        // The summary's file as this platform names it (the profiler's own).
        QLabel* profiling = newLabel(g, "This option is useful for troubleshooting performance issues. Selecting this option "
                                        "causes Kestrix to measure the execution times of most internal Kestrix functions. "
                                        "Profiling begins when the next Kestrix session is started. At the conclusion of that "
                                        "session, Kestrix writes a summary of execution times to %1 so that "
                                        "you can submit the results to Dravonix for analysis.");
        profiling->setText(profiling->text().arg(Utility::Profiler()->OutputPath()));
        grid(g)->addWidget(profiling, 3, 0);
        l->addWidget(g, 0, 0);
    }
    // The status bar's buttons.
    CommandButton* help = newButton(m_status, "cmdHelp", "", kBitmapHelp);
    help->setToolTip(QStringLiteral("Help"));
    help->setGeometry(2, 2, 19, 19);
    auto* indicator = new ProblemIndicator(m_status);
    indicator->setToolTip(QStringLiteral("Problem Log"));
    indicator->setGeometry(22, 2, 18, 19);
    CommandButton* ok = newButton(m_status, "cmdOK", "OK", 0);
    ok->setToolTip(QStringLiteral("Continue"));
    CommandButton* cancel = newButton(m_status, "cmdCancel", "Cancel", 0);
    cancel->setToolTip(QStringLiteral("Cancel"));
    CommandButton* apply = newButton(m_status, "cmdApply", "&Apply", 0);
    for (CommandButton* b : {help, ok, cancel, apply}) b->setRaisedBorder(false);

    // The handlers.
    bind(check(QStringLiteral("chkShowStartupDialog")), &_Options::putShowStartupDialog, false);
    bind(check(QStringLiteral("chkShowToolbars")), &_Options::putShowToolBars, false);
    bind(check(QStringLiteral("chkShowTooltips")), &_Options::putShowToolTips, false);
    bind(check(QStringLiteral("chkConfirmObjectDeletions")), &_Options::putConfirmObjectDeletions, false);
    bind(check(QStringLiteral("chkIncludeReadonlyValues")), &_Options::putIncludeReadOnlyValues, false);
    bind(check(QStringLiteral("chkMatchCase")), &_Options::putMatchCase, false);
    bind(check(QStringLiteral("chkWordLetters")), &_Options::putWordLetters, false);
    bind(check(QStringLiteral("chkWordDigits")), &_Options::putWordDigits, false);
    bind(check(QStringLiteral("chkConfirmOverwritingResults")), &_Options::putConfirmOverwritingResults, false);
    bind(check(QStringLiteral("chkViewSearchResults")), &_Options::putViewSearchResults, true);
    bind(check(QStringLiteral("chkMaximizeSearchResults")), &_Options::putMaximizeSearchResults, false);
    bind(check(QStringLiteral("chkCellEditorWrapText")), &_Options::putCellEditorWrapText, true);
    bind(check(QStringLiteral("chkCellEditorHighlightBold")), &_Options::putCellEditorHighlightBold, true);
    bind(check(QStringLiteral("chkCellEditorHighlightItalic")), &_Options::putCellEditorHighlightItalic, true);
    bind(check(QStringLiteral("chkCellEditorHighlightUnderline")), &_Options::putCellEditorHighlightUnderline, true);
    connect(check(QStringLiteral("chkEnableDiagnosticMode")), &QCheckBox::toggled, this, [this](bool on) {
        handle(u"chkEnableDiagnosticMode_Click", [&] { options()->putEnableDiagnosticMode(on); });
    });
    connect(check(QStringLiteral("chkEnableProfiling")), &QCheckBox::toggled, this, [this](bool on) {
        handle(u"chkEnableProfiling_Click", [&] {
            if (!m_loading) Utility::Profiler()->putIsEnabled(on);
        });
    });
    connect(combo(QStringLiteral("cboCompletionSound")), &QComboBox::currentIndexChanged, this, [this](int index) {
        handle(u"cboCompletionSound_Click", [&] {
            if (index < 0) return;
            const QString text = combo(QStringLiteral("cboCompletionSound"))->itemText(index);
            options()->putCompletionSound(text.compare(QStringLiteral("<none>"), Qt::CaseInsensitive) == 0 ? QString() : text);
            UpdateForm();
        });
    });
    connect(combo(QStringLiteral("cboOperation")), &QComboBox::currentIndexChanged, this, [this](int index) {
        handle(u"cboOperation_Click", [&] {
            if (index >= 0) options()->putOperation(combo(QStringLiteral("cboOperation"))->itemData(index).toInt());
        });
    });
    connect(combo(QStringLiteral("cboMethod")), &QComboBox::currentIndexChanged, this, [this](int index) {
        handle(u"cboMethod_Click", [&] {
            if (index >= 0) options()->putTextMatching(combo(QStringLiteral("cboMethod"))->itemData(index).toInt());
        });
    });
    connect(combo(QStringLiteral("cboObjectFilter")), &QComboBox::editTextChanged, this, [this](const QString& text) {
        handle(u"cboObjectFilter_Change", [&] { if (m_options) m_options->putObjectFilter(text); });
    });
    connect(combo(QStringLiteral("cboPropertyFilter")), &QComboBox::editTextChanged, this, [this](const QString& text) {
        handle(u"cboPropertyFilter_Change", [&] { if (m_options) m_options->putPropertyFilter(text); });
    });
    connect(combo(QStringLiteral("HorizontalGridlines")), &QComboBox::currentIndexChanged, this, [this](int index) {
        handle(u"HorizontalGridlines_Click", [&] {
            if (index < 0) return;
            options()->putHorizontalGridlines(static_cast<GridlineConstants>(index));
            UpdateForm();
        });
    });
    connect(combo(QStringLiteral("VerticalGridlines")), &QComboBox::currentIndexChanged, this, [this](int index) {
        handle(u"VerticalGridlines_Click", [&] {
            if (index < 0) return;
            options()->putVerticalGridlines(static_cast<GridlineConstants>(index));
            UpdateForm();
        });
    });
    connect(combo(QStringLiteral("GridFontName")), &QComboBox::currentIndexChanged, this,
            [this](int index) { if (index >= 0) handle(u"GridFontName_Click", [&] { fontNameChanged(true); }); });
    connect(combo(QStringLiteral("CellEditorFontName")), &QComboBox::currentIndexChanged, this,
            [this](int index) { if (index >= 0) handle(u"CellEditorFontName_Click", [&] { fontNameChanged(false); }); });
    connect(combo(QStringLiteral("GridFontSize")), &QComboBox::activated, this,
            [this] { handle(u"GridFontSize_Click", [&] { FontSizeCheck(true); }); });
    connect(combo(QStringLiteral("CellEditorFontSize")), &QComboBox::activated, this,
            [this] { handle(u"CellEditorFontSize_Click", [&] { FontSizeCheck(false); }); });
    for (ui::ImageCombo* box : {m_textColor, m_highlightColor}) {
        connect(box, &ui::ImageCombo::Click, this, [this, box] {
            handle(box == m_textColor ? u"cboTextColor_Click" : u"cboHighlightColor_Click", [&] {
                const QString key = box->SelectedKey();
                if (key.isEmpty()) return;
                const int32_t value = key.mid(1).toInt();
                if (box == m_textColor) options()->putCellEditorTextColor(value);
                else options()->putCellEditorHighlightColor(value);
                UpdateForm();
            });
        });
    }
    connect(button(QStringLiteral("cmdPlay")), &CommandButton::Click, this, [this] { handle(u"cmdPlay_Click", [&] { cmdPlay_Click(); }); });
    connect(button(QStringLiteral("cmdObjectFilter")), &CommandButton::Click, this,
            [this] { handle(u"cmdObjectFilter_Click", [&] { cmdObjectFilter_Click(); }); });
    connect(button(QStringLiteral("cmdPropertyFilter")), &CommandButton::Click, this,
            [this] { handle(u"cmdPropertyFilter_Click", [&] { cmdPropertyFilter_Click(); }); });
    connect(button(QStringLiteral("cmdSelectDataStore")), &CommandButton::Click, this,
            [this] { handle(u"cmdSelectDataStore_Click", [&] { cmdSelectDataStore_Click(); }); });
    connect(button(QStringLiteral("cmdClearCache")), &CommandButton::Click, this,
            [this] { handle(u"cmdClearCache_Click", [&] { cmdClearCache_Click(); }); });
    connect(ok, &CommandButton::Click, this, [this] { cmdOK_Click(); });
    connect(cancel, &CommandButton::Click, this, [this] { cmdCancel_Click(); });
    connect(apply, &CommandButton::Click, this, [this] { cmdApply_Click(); });
    connect(help, &CommandButton::Click, this, [this] {
        handle(u"cmdHelp_Click", [] { Utility::SingletonAs<_UserGuide>(Singleton::UserGuide)->Interact(1); });
    });
    connect(m_tabs, &ui::TabControl::TabClick, this, [this] {
        handle(u"TabCtrl_TabClick", [&] {
            if (m_tabs->SelectedKey() == u"Maintenance") UpdateCacheSize();
        });
    });
    // Typed texts are taken when they are validated: on leaving the box, or
    // by OK and Apply.
    for (const char* name : {"txtWordChars", "txtNewDataStore"}) {
        QLineEdit* e = edit(latin(name));
        connect(e, &QLineEdit::textEdited, this, [this, e] { m_pending = e; });
        e->installEventFilter(this);
    }
    for (const char* name : {"cboCompletionTime", "GridFontSize", "CellEditorFontSize"}) {
        QComboBox* c = combo(latin(name));
        connect(c->lineEdit(), &QLineEdit::textEdited, this, [this, c] { m_pending = c; });
        c->lineEdit()->installEventFilter(this);
    }

    m_grid->AddColumn(QStringLiteral("Fruit"), 1440);
    m_grid->AddColumn(QStringLiteral("Fruit"), 1440);
    m_grid->setReadHandler(&frmOptions::GridSample_UnboundReadDataEx);
    m_grid->setStyleHandler([](int, int, ui::GridCellStyle& style) {
        style.foreColor = ui::sysColor(8);  // window text
        style.backColor = ui::sysColor(5);  // window background
    });
    m_grid->setApproximateCount(4);
    m_grid->setDisplayOnly(true);
    m_grid->setRecordSelectors(false);
    m_grid->horizontalHeader()->hide();

    // The design's size in its font's measure, and never less than the
    // pages' own layouts need, so that no text of any page is cut.
    const ui::DialogScale scale = ui::dialogScale(font());
    QSize client(int(std::lround(6888 / 15.0 * scale.x)), int(std::lround(4332 / 15.0 * scale.y)) + 24);
    client = client.expandedTo(layout()->totalMinimumSize());
    setFixedSize(client);
    int right = client.width() - 4;
    for (CommandButton* b : {apply, cancel, ok}) {
        b->setGeometry(right - 53, 2, 53, 19);
        right -= 55;
    }
}

// ---- Loading ------------------------------------------------------------

void frmOptions::Interact()
{
    zkhandler::guard(kClass, u"Interact", [&] {
        try {
            if (QScreen* screen = QGuiApplication::primaryScreen()) {
                const QRect area = screen->geometry();
                move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
            }
            try {
                setWindowIcon(QIcon(QPixmap::fromImage(LoadLibraryPicture(kIconAuthor, ui::vbResIcon))));
            } catch (const com::Error&) {
            }
            m_options = Utility::SingletonAs<_Options>(Singleton::Options);
            if (!m_options) zkhandler::RaiseInvalidState();
            load();
            kxshared::MousePtr pointer(0);
            ui::execModal(this);
        } catch (...) {
            m_options = nullptr;
            m_loading = false;
            throw;
        }
        m_options = nullptr;
    });
}

void frmOptions::load()
{
    m_loading = true;
    m_pending = nullptr;
    m_tabs->SelectTab(1);
    auto o = options();
    QComboBox* time = combo(QStringLiteral("cboCompletionTime"));
    time->clear();
    for (const char* t : {"5", "10", "15", "30", "45", "60", "90"}) time->addItem(latin(t));
    QComboBox* sound = combo(QStringLiteral("cboCompletionSound"));
    {
        const QSignalBlocker quiet(sound);
        sound->clear();
        sound->addItem(QStringLiteral("<none>"));
        const QDir folder = QFileInfo(LibraryFile()).absoluteDir();
        for (const QString& file : folder.entryList({QStringLiteral("*.wav")}, QDir::Files))
            sound->addItem(file.left(file.size() - 4));
        sortItems(sound);
        sound->setCurrentIndex(-1);
    }
    QLineEdit* store = edit(QStringLiteral("txtDataStore"));
    store->setReadOnly(true);
    QPalette p = store->palette();
    p.setColor(QPalette::Base, ui::sysColor(15));
    store->setPalette(p);
    for (auto [name, which] : {std::pair{"cboObjectFilter", Singleton::ObjectFilters},
                               std::pair{"cboPropertyFilter", Singleton::PropertyFilters}}) {
        QComboBox* box = combo(latin(name));
        const QSignalBlocker quiet(box);
        box->clear();
        box->addItem(QStringLiteral("*.*.*"));
        if (com::ComPtr<com::IDispatch> filters = Utility::SingletonInstance(which)) {
            const int32_t count = com::vb::CLng(com::getProperty(filters.get(), QStringLiteral("Count")));
            for (int32_t i = 0; i < count; ++i) {
                const com::Variant item = com::getProperty(filters.get(), QStringLiteral("Item"), i);
                if (item.deref().isObject() && item.deref().dispatchVal())
                    box->addItem(com::vb::CStr(com::getProperty(item.deref().dispatchVal(), QStringLiteral("Name"))));
            }
        }
    }
    m_images->setMaskColor(0x010101);
    m_images->setUseMaskColor(true);
    m_images->clear();
    for (const Colour& c : kColours) m_images->add(latin(c.name), picture(c.bitmap));
    for (ui::ImageCombo* box : {m_textColor, m_highlightColor}) {
        box->setImageList(m_images);
        box->setIconSize(QSize(24, 15));
        const QSignalBlocker quiet(box);
        box->ClearItems();
        for (const Colour& c : kColours)
            box->AddItem(QStringLiteral("K") + QString::number(c.value), latin(c.name), latin(c.name));
    }
    // A colour none of the sixteen leaves its box without a selection.
    m_textColor->setSelectedKey(QStringLiteral("K") + QString::number(o->CellEditorTextColor()));
    m_highlightColor->setSelectedKey(QStringLiteral("K") + QString::number(o->CellEditorHighlightColor()));
    QComboBox* operation = combo(QStringLiteral("cboOperation"));
    operation->clear();
    for (int32_t v = 0; v <= 4; ++v) operation->addItem(Utility::GetOperationName(v), v);
    operation->setCurrentIndex(operation->findData(o->Operation()));
    QComboBox* method = combo(QStringLiteral("cboMethod"));
    method->clear();
    for (int32_t v = 0; v <= 7; ++v) method->addItem(Utility::GetMethodName(v), v);
    method->setCurrentIndex(method->findData(o->TextMatching()));
    m_sample->setLocked(true);
    for (const char* name : {"GridFontName", "CellEditorFontName"}) {
        QComboBox* box = combo(latin(name));
        const QSignalBlocker quiet(box);
        box->clear();
        const int32_t fonts = Utility::GetFontCount();
        for (int32_t i = 0; i < fonts; ++i) box->addItem(Utility::GetFontName(i));
        sortItems(box);
        box->setCurrentIndex(-1);
    }
    combo(QStringLiteral("GridFontName"))
        ->setCurrentIndex(combo(QStringLiteral("GridFontName"))->findText(Utility::FindFont(o->GridFontName(), QStringLiteral("Arial"))));
    combo(QStringLiteral("CellEditorFontName"))
        ->setCurrentIndex(combo(QStringLiteral("CellEditorFontName"))
                              ->findText(Utility::FindFont(o->CellEditorFontName(), QStringLiteral("Arial"))));
    // The sample is 6060 twips wide; its first column takes half.
    m_grid->SetColumnWidth(0, std::floor((6060.0 - 18) / 2));
    m_grid->SetColumnWidth(1, std::floor((6060.0 - 18) / 2));
    for (auto [name, value] : {std::pair{"HorizontalGridlines", o->HorizontalGridlines()},
                               std::pair{"VerticalGridlines", o->VerticalGridlines()}}) {
        QComboBox* box = combo(latin(name));
        const QSignalBlocker quiet(box);
        box->clear();
        for (const char* item : kGridlines) box->addItem(latin(item));
        box->setCurrentIndex(value);
    }
    store->setText(o->DataStore());
    edit(QStringLiteral("txtNewDataStore"))->setText(o->NewDataStore());
    auto setCheck = [this](const char* name, bool on) {
        QCheckBox* box = check(latin(name));
        if (box->isChecked() == on) emit box->toggled(on);  // the handler runs as on a change
        else box->setChecked(on);
    };
    setCheck("chkConfirmObjectDeletions", o->ConfirmObjectDeletions());
    setCheck("chkShowStartupDialog", o->ShowStartupDialog());
    setCheck("chkShowToolbars", o->ShowToolBars());
    setCheck("chkShowTooltips", o->ShowToolTips());
    time->setEditText(QLocale().toString(o->CompletionTime()));
    const QString wanted = o->CompletionSound().isEmpty() ? QStringLiteral("<none>") : o->CompletionSound();
    int found = -1;
    for (int i = 0; i < sound->count() && found < 0; ++i)
        if (sound->itemText(i).compare(wanted, Qt::CaseInsensitive) == 0) found = i;
    sound->setCurrentIndex(found);
    setCheck("chkIncludeReadonlyValues", o->IncludeReadOnlyValues());
    setCheck("chkMatchCase", o->MatchCase());
    setCheck("chkWordLetters", o->WordLetters());
    setCheck("chkWordDigits", o->WordDigits());
    edit(QStringLiteral("txtWordChars"))->setText(o->WordChars());
    combo(QStringLiteral("cboObjectFilter"))->setEditText(o->ObjectFilter());
    combo(QStringLiteral("cboPropertyFilter"))->setEditText(o->PropertyFilter());
    setCheck("chkConfirmOverwritingResults", o->ConfirmOverwritingResults());
    setCheck("chkViewSearchResults", o->ViewSearchResults());
    setCheck("chkMaximizeSearchResults", o->MaximizeSearchResults());
    setCheck("chkCellEditorHighlightBold", o->CellEditorHighlightBold());
    setCheck("chkCellEditorHighlightItalic", o->CellEditorHighlightItalic());
    setCheck("chkCellEditorHighlightUnderline", o->CellEditorHighlightUnderline());
    setCheck("chkCellEditorWrapText", o->CellEditorWrapText());
    setCheck("chkEnableDiagnosticMode", o->EnableDiagnosticMode());
    setCheck("chkEnableProfiling", Utility::Profiler()->IsEnabled());
    button(QStringLiteral("cmdClearCache"))->setEnabledFlag(true);
    m_pending = nullptr;
    m_loading = false;
    UpdateForm();
    UpdateCacheSize();
}

// ---- Refresh ------------------------------------------------------------

void frmOptions::UpdateForm()
{
    zkhandler::guard(kClass, u"UpdateForm", [&] {
        if (!m_options) return;
        CommandButton* play = button(QStringLiteral("cmdPlay"));
        const bool sound = !m_options->CompletionSound().isEmpty();
        if (play->Enabled() != sound) play->setEnabledFlag(sound);
        QCheckBox* maximize = check(QStringLiteral("chkMaximizeSearchResults"));
        const bool view = check(QStringLiteral("chkViewSearchResults"))->isChecked();
        if (maximize->isEnabled() != view) maximize->setEnabled(view);
        applySamples();
    });
}

void frmOptions::applySamples()
{
    auto dividers = [](QComboBox* box) {
        const int i = box->currentIndex();
        return i >= 0 && i < 4 ? kDividerStyles[i] : 0;
    };
    m_grid->setRowDividerStyle(dividers(combo(QStringLiteral("HorizontalGridlines"))));
    m_grid->setColumnDividerStyle(dividers(combo(QStringLiteral("VerticalGridlines"))));
    QFont font = m_grid->font();
    const QString name = combo(QStringLiteral("GridFontName"))->currentText();
    const QString size = combo(QStringLiteral("GridFontSize"))->currentText();
    if (!name.isEmpty()) font.setFamily(name);
    if (!size.isEmpty() && com::text::val(size) > 0) font.setPointSizeF(com::text::val(size));
    font.setBold(false);
    font.setItalic(false);
    m_grid->setGridFont(font);
    m_grid->setRowHeightTwips(0);
    m_grid->viewport()->update();

    auto o = m_options;
    m_sample->setFontName(Utility::FindFont(o->CellEditorFontName(), QStringLiteral("Arial")));
    m_sample->setFontSize(o->CellEditorFontSize());
    m_sample->setHighlightBold(o->CellEditorHighlightBold());
    m_sample->setHighlightColor(uint32_t(o->CellEditorHighlightColor()));
    m_sample->setHighlightItalic(o->CellEditorHighlightItalic());
    m_sample->setHighlightUnderline(o->CellEditorHighlightUnderline());
    m_sample->setTextColor(uint32_t(o->CellEditorTextColor()));
    m_sample->setWrapText(o->CellEditorWrapText());
    m_sample->Load(SampleText(), SampleMask(), true, false);
}

void frmOptions::fontNameChanged(bool grid)
{
    QComboBox* names = combo(grid ? QStringLiteral("GridFontName") : QStringLiteral("CellEditorFontName"));
    QComboBox* sizes = combo(grid ? QStringLiteral("GridFontSize") : QStringLiteral("CellEditorFontSize"));
    auto o = options();
    if (grid) o->putGridFontName(names->currentText());
    else o->putCellEditorFontName(names->currentText());
    UpdateForm();
    sizes->clear();
    for (int16_t s : Utility::ListFontSizes(grid ? o->GridFontName() : o->CellEditorFontName(), 6, 14))
        sizes->addItem(QString::number(s));
    sizes->setEditText(QString::number(grid ? o->GridFontSize() : o->CellEditorFontSize()));
}

void frmOptions::FontSizeCheck(bool grid)
{
    QComboBox* sizes = combo(grid ? QStringLiteral("GridFontSize") : QStringLiteral("CellEditorFontSize"));
    if (m_pending == sizes) m_pending = nullptr;
    const double read = com::text::val(sizes->currentText());
    // Beyond the options' own range of 1 to 24 the size is refused here,
    // with the beep, rather than by an error alert.
    if (!(std::fabs(read) < 32768.0) || ui::roundHalfEven(read) < 1 || ui::roundHalfEven(read) > 24) {
        ++m_beeps;
        QApplication::beep();
        return;
    }
    const int32_t size = ui::roundHalfEven(read);
    if (grid) options()->putGridFontSize(size);
    else options()->putCellEditorFontSize(size);
    UpdateForm();
}

bool frmOptions::cboCompletionTime_Validate()
{
    bool accepted = false;
    handle(u"cboCompletionTime_Validate", [&] {
        QComboBox* box = combo(QStringLiteral("cboCompletionTime"));
        if (m_pending == box) m_pending = nullptr;
        double value = 0;
        if (readsAsNumber(box->currentText(), &value)) {
            const double rounded = std::nearbyint(value);  // to the even neighbour at a half
            if (rounded >= 0 && rounded <= 999) {
                options()->putCompletionTime(int32_t(rounded));
                box->setEditText(QLocale().toString(options()->CompletionTime()));
                accepted = true;
                return;
            }
        }
        Utility::MessageBox(QStringLiteral("Please enter a number of seconds between 0 and 999."),
                            ui::vbOKOnly | ui::vbExclamation);
        m_pending = box;
    });
    return accepted;
}

bool frmOptions::txtNewDataStore_Validate()
{
    bool accepted = false;
    handle(u"txtNewDataStore_Validate", [&] {
        QLineEdit* box = edit(QStringLiteral("txtNewDataStore"));
        if (m_pending == box) m_pending = nullptr;
        const QString path = box->text();
        // An empty text withdraws a folder chosen before.
        if (path.isEmpty() || QFileInfo(path).isDir()) {
            options()->putNewDataStore(path);
            accepted = true;
            return;
        }
        Utility::MessageBox(QStringLiteral("Please enter the path of an existing folder, or press Ctrl-Z (to undo your "
                                           "typing) and then click the browse button (...) to select a folder."),
                            ui::vbOKOnly);
        m_pending = box;
    });
    return accepted;
}

bool frmOptions::validatePending()
{
    QWidget* pending = m_pending;
    if (!pending) return true;
    if (pending == combo(QStringLiteral("cboCompletionTime"))) return cboCompletionTime_Validate();
    if (pending == edit(QStringLiteral("txtNewDataStore"))) return txtNewDataStore_Validate();
    m_pending = nullptr;
    if (pending == edit(QStringLiteral("txtWordChars"))) {
        options()->putWordChars(edit(QStringLiteral("txtWordChars"))->text());
    } else if (pending == combo(QStringLiteral("GridFontSize"))) {
        FontSizeCheck(true);
    } else if (pending == combo(QStringLiteral("CellEditorFontSize"))) {
        FontSizeCheck(false);
    }
    return true;
}

bool frmOptions::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut && m_pending && !m_loading) {
        QWidget* owner = qobject_cast<QWidget*>(watched);
        if (owner && owner->parentWidget() && qobject_cast<QComboBox*>(owner->parentWidget())) owner = owner->parentWidget();
        if (owner == m_pending) {
            bool ok = true;
            handle(u"Validate", [&] { ok = validatePending(); });
            if (!ok) {
                QPointer<QWidget> back = owner;
                QMetaObject::invokeMethod(this, [back] { if (back) back->setFocus(); }, Qt::QueuedConnection);
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

// ---- Pages' own actions -------------------------------------------------

void frmOptions::UpdateCacheSize()
{
    zkhandler::guard(kClass, u"UpdateCacheSize", [&] {
        int64_t bytes = 0;
        if (com::ComPtr<com::IDispatch> projects = Utility::SingletonInstance(Singleton::Projects)) {
            const int32_t count = com::vb::CLng(com::getProperty(projects.get(), QStringLiteral("Count")));
            for (int32_t i = 0; i < count; ++i) {
                const com::Variant item = com::getProperty(projects.get(), QStringLiteral("Item"), i);
                if (item.deref().isObject() && item.deref().dispatchVal())
                    bytes += com::vb::CLng(com::getProperty(item.deref().dispatchVal(), QStringLiteral("Size")));
            }
        }
        m_cacheSize->setText(QStringLiteral("Cache Size:  ") + QLocale().toString(qlonglong(bytes / 1024)) +
                             QStringLiteral(" KB"));
    });
}

void frmOptions::cmdClearCache_Click()
{
    auto cache = Utility::SingletonAs<_PropertyCache>(Singleton::PropertyCache);
    if (!cache) zkhandler::RaiseInvalidState();
    const int32_t before = cache->Size();
    cache->Clear();
    const int32_t after = cache->Size();
    UpdateCacheSize();
    button(QStringLiteral("cmdClearCache"))->setEnabledFlag(false);
    const QLocale locale;
    Utility::MessageBox(QStringLiteral("The property cache now occupies ") + locale.toString(after / 1024) +
                            QStringLiteral(" KB of disk space.\r\n") + locale.toString(before / 1024 - after / 1024) +
                            QStringLiteral(" KB of space was recovered."),
                        ui::vbOKOnly | ui::vbInformation);
}

void frmOptions::cmdPlay_Click()
{
    const QString path = QFileInfo(LibraryFile()).absolutePath() + QLatin1Char('/') +
                         combo(QStringLiteral("cboCompletionSound"))->currentText() + QStringLiteral(".wav");
    if (QFileInfo(path).isFile()) ui::PlaySound(path, ui::SND_FILENAME | ui::SND_ASYNC);
    else ui::PlaySound(QStringLiteral("SystemAsterisk"), ui::SND_ALIAS | ui::SND_ASYNC);
}

void frmOptions::cmdSelectDataStore_Click()
{
    FolderNameDialog dialog;
    dialog.sethWndOwner(ui::handleOf(this));
    dialog.setTitle(QStringLiteral("Where is the new Kestrix data store?"));
    QString path;
    if (!dialog.Interact(path)) return;
    edit(QStringLiteral("txtNewDataStore"))->setText(path);
    if (m_pending == edit(QStringLiteral("txtNewDataStore"))) m_pending = nullptr;
    options()->putNewDataStore(path);
}

void frmOptions::cmdObjectFilter_Click()
{
    auto builder = Utility::SingletonAs<_ObjectFilterBuilder>(Singleton::ObjectFilterBuilder);
    if (!builder) zkhandler::RaiseInvalidState();
    QString text = combo(QStringLiteral("cboObjectFilter"))->currentText();
    if (builder->Interact(QString(), text)) combo(QStringLiteral("cboObjectFilter"))->setEditText(text);
}

void frmOptions::cmdPropertyFilter_Click()
{
    auto builder = Utility::SingletonAs<_PropertyFilterBuilder>(Singleton::PropertyFilterBuilder);
    if (!builder) zkhandler::RaiseInvalidState();
    QString text = combo(QStringLiteral("cboPropertyFilter"))->currentText();
    if (builder->Interact(QString(), text)) combo(QStringLiteral("cboPropertyFilter"))->setEditText(text);
}

// ---- Commands -----------------------------------------------------------

void frmOptions::Apply()
{
    zkhandler::guard(kClass, u"Apply", [&] {
        for (QWidget* form : ui::Forms::all()) {
            if (form == this || !form->isVisible()) continue;
            try {
                if (!QMetaObject::invokeMethod(form, "UpdateForm", Qt::DirectConnection))
                    throw com::vbError(438);  // the window offers no UpdateForm
            } catch (const com::Error& e) {
                zkhandler::LogRuntimeError(e.number(), e.description(), QString(), 0, QStringLiteral("kxlib"),
                                           QStringLiteral("frmOptions"), QStringLiteral("Apply"), 0);
            }
        }
    });
}

void frmOptions::cmdOK_Click()
{
    handle(u"cmdOK_Click", [&] {
        if (!validatePending()) return;
        options()->Save();
        Apply();
        accept();
    });
}

void frmOptions::cmdApply_Click()
{
    handle(u"cmdApply_Click", [&] {
        if (!validatePending()) return;
        Apply();
    });
}

void frmOptions::cmdCancel_Click()
{
    handle(u"cmdCancel_Click", [&] {
        m_pending = nullptr;
        options()->Reload();
        reject();
    });
}

void frmOptions::Form_KeyDown(int keyCode, int shift)
{
    handle(u"Form_KeyDown", [&] {
        if (keyCode == vbKeyF1 && shift == 0) Utility::SingletonAs<_UserGuide>(Singleton::UserGuide)->Interact(1);
        else if (keyCode == vbKeyF1 && shift == 1) Utility::ProblemLog()->Interact();
    });
}

void frmOptions::keyPressEvent(QKeyEvent* event)
{
    Form_KeyDown(ui::vbKeyCode(event), ui::UserControl::vbShift(event->modifiers()));
    QDialog::keyPressEvent(event);
}

// ---- Samples ------------------------------------------------------------

void frmOptions::GridSample_UnboundReadDataEx(ui::GridRowBuffer& buffer, const QVariant& startLocation, int offset,
                                             int&)
{
    constexpr int kRows = 4;
    int row = 0;
    if (startLocation.isNull() || !startLocation.isValid()) row = offset > 0 ? offset - 1 : kRows + offset;
    else row = startLocation.toInt() + offset;
    int filled = 0;
    while (filled < buffer.RowCount && row >= 0 && row < kRows) {
        buffer.setBookmark(filled, row);
        buffer.setValue(filled, 0, latin(kSampleRows[row].first));
        buffer.setValue(filled, 1, latin(kSampleRows[row].second));
        ++filled;
        ++row;
    }
    buffer.RowCount = filled;
}

const QString& frmOptions::SampleText()
{
    static const QString text = QStringLiteral(
        "Come, night; come Romeo. Come, thou day in night; for thou wilt lie upon the wings of night whiter than new "
        "snow on a raven's back. Come, gentle night, come, loving, black-brow'd night. Give me my Romeo and, when he "
        "shall die, take him and cut him out in little stars and he will make the face of heaven so fine that all the "
        "world will be in love with night and pay no worship to the garish sun.");
    return text;
}

const QString& frmOptions::SampleMask()
{
    static const QString mask = [] {
        QString m(SampleText().size(), QLatin1Char(' '));
        for (int at : {6, 43, 86, 145, 179, 352}) m.replace(at, 5, QStringLiteral("*****"));
        return m;
    }();
    return mask;
}

}  // namespace kxlib
