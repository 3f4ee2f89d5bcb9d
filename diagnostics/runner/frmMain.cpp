#include "frmMain.h"

#include "ListView.h"
#include "Utility.h"
#include "frmTestDetail.h"

#include <common/ErrorModule.h>
#include <framework/Kxcomd.h>
#include <framework/Options.h>

#include <controls/Frame.h>

#include <MousePtr.h>
#include <com/ClassFactory.h>
#include <com/LateBound.h>
#include <com/VbErrors.h>
#include <com/VbText.h>
#include <ui/Cursor.h>
#include <ui/ListView.h>
#include <ui/MessageBox.h>
#include <ui/ModalBroker.h>
#include <ui/Metrics.h>
#include <ui/Toolkit.h>
#include <zkhandler.h>

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>

#include <cmath>

using namespace Qt::StringLiterals;

namespace kxdiag {

namespace {

frmMain*& theWindow()
{
    static frmMain* w = nullptr;
    return w;
}

double tpx() { return std::round(ui::TwipsPerPixelX()); }
double tpy() { return std::round(ui::TwipsPerPixelY()); }

// Places a widget by twips.
void place(QWidget* w, double left, double top, double width, double height)
{
    w->setGeometry(int(std::lround(left / tpx())), int(std::lround(top / tpy())),
                   int(std::lround(width / tpx())), int(std::lround(height / tpy())));
}
double widthTwips(const QWidget* w) { return std::round(w->width() * tpx()); }
double clamp0(double v) { return v < 0 ? 0 : v; }

com::ComPtr<com::IDispatch> objectOf(const com::Variant& v)
{
    return com::ComPtr<com::IDispatch>(v.deref().dispatchVal());
}

// A test key is used as a folder name under the work folder: it must stay
// one folder inside it.
QString unsafeFolderReason(const QString& workFolder, const QString& library, const QString& suite,
                           const QString& test, const QString& key)
{
    if (workFolder.isEmpty() || QDir::isRelativePath(workFolder))
        return u"The work folder '"_s + workFolder + u"' is not an absolute folder path."_s;
    for (const QString& name : {library, suite, test})
        if (name.contains(u'/') || name.contains(u'\\'))
            return u"The name '"_s + name + u"' holds a path separator."_s;
    if (key == u"."_s || key == u".."_s) return u"The test key '"_s + key + u"' names no folder of its own."_s;
    return {};
}

}  // namespace

const std::vector<LibraryRow>& libraryTable()
{
    static const std::vector<LibraryRow> rows = {
        {u"kxlibd.Library"_s, {}},
        {u"kxac80d.Library"_s, u"AC80WorkgroupPath"_s},
        {u"kxac90d.Library"_s, u"AC90WorkgroupPath"_s},
        {u"kxacA0d.Library"_s, u"AC90WorkgroupPath"_s},
        {u"kxsq65d.Library"_s, u"SQ65ServerName"_s},
        {u"kxsq70d.Library"_s, u"SQ70ServerName"_s},
        {u"kxvb50d.Library"_s, u"VB50ExePath"_s},
        {u"kxvb60d.Library"_s, u"VB60ExePath"_s},
        {u"zkcomd.Library"_s, {}},
    };
    return rows;
}

frmMain::Hooks& frmMain::hooks()
{
    static Hooks h;
    return h;
}

frmMain* frmMain::instance()
{
    if (!theWindow()) theWindow() = new frmMain;
    return theWindow();
}

void frmMain::releaseInstance()
{
    delete theWindow();
    theWindow() = nullptr;
}

frmMain::frmMain() : QMainWindow(ui::requireWindows(nullptr))
{
    setObjectName(u"frmMain"_s);
    setWindowTitle(u"Kestrix Diagnostics"_s);
    setAttribute(Qt::WA_DeleteOnClose, false);
    // The design sizes are those of an 8-point sans serif; the system's
    // sans serif is wider, so the window takes one point less.
    QFont small = font();
    small.setPointSizeF(small.pointSizeF() > 8 ? small.pointSizeF() - 2 : small.pointSizeF());
    setFont(small);
    auto* central = new QWidget(this);
    central->setObjectName(u"client"_s);
    setCentralWidget(central);
    const auto frame = [&](const QString& name) {
        auto* f = new kxlib::Frame(central);
        f->setObjectName(name);
        f->InitNew();
        f->setBorderStyle(2);
        f->setCaption(QString());
        return f;
    };
    fraSuites = frame(u"fraSuites"_s);
    place(fraSuites, 0, 720, 2820, 4440);
    auto* label1 = new QLabel(u"Test Suites:"_s, fraSuites);
    label1->setObjectName(u"Label1"_s);
    place(label1, 72, 108, 1560, 228);
    lstSuites = new QListWidget(fraSuites);
    lstSuites->setObjectName(u"lstSuites"_s);
    place(lstSuites, 72, 360, 2676, 3576);
    cmdSelectAll = new QPushButton(u"Select All"_s, fraSuites);
    cmdSelectAll->setObjectName(u"cmdSelectAll"_s);
    place(cmdSelectAll, 72, 3996, 1308, 336);
    cmdExecute = new QPushButton(u"Execute"_s, fraSuites);
    cmdExecute->setObjectName(u"cmdExecute"_s);
    place(cmdExecute, 1440, 3996, 1308, 336);

    fraOptions = frame(u"fraOptions"_s);
    place(fraOptions, 0, 5184, 2820, 1632);
    auto* frame1 = new QGroupBox(u"Partial Execution"_s, fraOptions);
    frame1->setObjectName(u"Frame1"_s);
    place(frame1, 108, 108, 2604, 1020);
    chkComplete = new QRadioButton(u"Run tests to completion"_s, frame1);
    chkComplete->setObjectName(u"chkComplete"_s);
    place(chkComplete, 144, 288, 2316, 228);
    chkComplete->setChecked(true);
    chkPartial = new QRadioButton(u"Stop after test stage:"_s, frame1);
    chkPartial->setObjectName(u"chkPartial"_s);
    place(chkPartial, 144, 612, 1848, 228);
    txtFinalStage = new QLineEdit(u"1"_s, frame1);
    txtFinalStage->setObjectName(u"txtFinalStage"_s);
    place(txtFinalStage, 2016, 576, 444, 288);
    chkPreserveObjects = new QCheckBox(u"Preserve Objects"_s, fraOptions);
    chkPreserveObjects->setObjectName(u"chkPreserveObjects"_s);
    place(chkPreserveObjects, 144, 1260, 1920, 228);

    fraResults = frame(u"fraResults"_s);
    place(fraResults, 2844, 720, 8256, 6096);
    auto* label2 = new QLabel(u"Test Results:"_s, fraResults);
    label2->setObjectName(u"Label2"_s);
    place(label2, 72, 108, 1380, 228);
    chkShowFailuresOnly = new QCheckBox(u"Show Failures Only"_s, fraResults);
    chkShowFailuresOnly->setObjectName(u"chkShowFailuresOnly"_s);
    place(chkShowFailuresOnly, 6480, 108, 1704, 192);
    lstResults = new ListView(fraResults);
    lstResults->setObjectName(u"lstResults"_s);
    lstResults->InitNew();
    place(lstResults, 72, 360, 8112, 5268);
    lblStatus = new QLabel(u"Ready"_s, fraResults);
    lblStatus->setObjectName(u"lblStatus"_s);
    QFont bold = lblStatus->font();
    bold.setBold(true);
    lblStatus->setFont(bold);
    place(lblStatus, 108, 5724, 5736, 228);
    lblElapsedTime = new QLabel(u"00:00:00"_s, fraResults);
    lblElapsedTime->setObjectName(u"lblElapsedTime"_s);
    lblElapsedTime->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    place(lblElapsedTime, 5760, 5760, 912, 228);
    cmdSaveAsHtml = new QPushButton(u"Save As Html"_s, fraResults);
    cmdSaveAsHtml->setObjectName(u"cmdSaveAsHtml"_s);
    place(cmdSaveAsHtml, 6840, 5688, 1344, 336);

    Toolkit = new ui::Toolkit(this);
    Toolkit->setObjectName(u"Toolkit"_s);

    // The keyboard order.
    QWidget* order[] = {cmdExecute, lstSuites, cmdSelectAll, cmdSaveAsHtml, lstResults->list(),
                        chkShowFailuresOnly, chkComplete, chkPartial, txtFinalStage, chkPreserveObjects};
    for (size_t i = 1; i < std::size(order); ++i) QWidget::setTabOrder(order[i - 1], order[i]);

    m_sink = com::make<diag::StatusSink>();
    m_sink->onUpdate = [this](const QString& site, float percent) {
        bool cancel = false;
        IStatusIndicator_Update(site, percent, cancel);
    };

    connect(lstSuites, &QListWidget::itemChanged, this, &frmMain::lstSuites_ItemCheck);
    connect(cmdSelectAll, &QPushButton::clicked, this, &frmMain::cmdSelectAll_Click);
    connect(cmdExecute, &QPushButton::clicked, this, &frmMain::cmdExecute_Click);
    connect(chkComplete, &QRadioButton::clicked, this, &frmMain::chkComplete_Click);
    connect(chkPartial, &QRadioButton::clicked, this, &frmMain::chkPartial_Click);
    connect(chkShowFailuresOnly, &QCheckBox::clicked, this, &frmMain::chkShowFailuresOnly_Click);
    connect(cmdSaveAsHtml, &QPushButton::clicked, this, &frmMain::cmdSaveAsHtml_Click);
    connect(lstResults, &ListView::ColumnClick, this, &frmMain::lstResults_ColumnClick);
    connect(lstResults, &ListView::DblClick, this, &frmMain::lstResults_DblClick);
    connect(Toolkit, &ui::Toolkit::ToolClick, this, &frmMain::Toolkit_ToolClick);
    txtFinalStage->installEventFilter(this);

    resize(int(std::lround(11352 / tpx())), int(std::lround(7476 / tpy())) + menuBar()->sizeHint().height());
}

frmMain::~frmMain()
{
    if (theWindow() == this) theWindow() = nullptr;
}

void frmMain::Interact()
{
    zkhandler::CapturedError captured;
    try {
        if (QScreen* screen = QGuiApplication::primaryScreen()) {
            const QRect s = screen->geometry();
            move((s.width() - width()) / 2, (s.height() - height()) / 2);
        }
        lstResults->AddColumn(u"Test"_s, 2000);
        lstResults->AddColumn(u"Outcome"_s, 700);
        lstResults->AddColumn(u"Time"_s, 750);
        lstResults->AddColumn(u"Description"_s, 2000);
        lstResults->AddColumn(u"Key"_s, 0);
        InitializeTools();
        UpdateForm();
        show();
        Form_Activate();  // the first activation lists the suites
        auto options = kxcomd::NewOptions();
        if (options->WorkFolder().isEmpty()) {
            if (!options->Interact()) close();
        }
    } catch (const com::Error& e) {
        zkhandler::CaptureError(e, captured, u"frmMain", u"Interact", 1);
        zkhandler::PromoteCaptured(captured);
    }
}

bool frmMain::event(QEvent* e)
{
    if (e->type() == QEvent::WindowActivate) Form_Activate();
    return QMainWindow::event(e);
}

void frmMain::resizeEvent(QResizeEvent* e)
{
    QMainWindow::resizeEvent(e);
    Form_Resize();
}

void frmMain::closeEvent(QCloseEvent* e)
{
    // A run holds the window until it ends.
    if (m_running) {
        e->ignore();
        return;
    }
    QMainWindow::closeEvent(e);
}

bool frmMain::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == txtFinalStage && e->type() == QEvent::FocusOut && txtFinalStage->isEnabled()) {
        if (txtFinalStage_Validate()) QMetaObject::invokeMethod(txtFinalStage, [this] { txtFinalStage->setFocus(); },
                                                                Qt::QueuedConnection);
    }
    return QMainWindow::eventFilter(watched, e);
}

void frmMain::Form_Activate()
{
    zkhandler::guard(u"frmMain", u"Form_Activate", [&] {
        if (!m_haveSuites) RequerySuites();
    });
}

void frmMain::Form_Resize()
{
    zkhandler::guard(u"frmMain", u"Form_Resize", [&] {
        QWidget* client = centralWidget();
        const double px = tpx(), py = tpy();
        const double clientW = std::round(client->width() * px);
        const double clientH = std::round(client->height() * py);
        const double bw = std::trunc(std::trunc((widthTwips(lstSuites) - 4 * px) / 2) / px) * px;
        m_lastButtonWidth = int32_t(bw);
        const double sw = 2820;
        const double sh = clamp0(clientH - 1632);
        place(fraSuites, 0, 0, sw, sh);
        place(lstSuites, 6 * px, 30 * py, clamp0(sw - 2 * 6 * px), clamp0(sh - 6 * py - 28 * py - 6 * py - 30 * py));
        const double bt = clamp0(sh - 6 * py - 28 * py);
        place(cmdSelectAll, 6 * px, bt, bw, 28 * py);
        place(cmdExecute, 6 * px + bw + 4 * px, bt, bw, 28 * py);
        place(fraOptions, 0, sh, sw, 1632);
        const double rw = clamp0(clientW - sw);
        const double H = clientH;
        place(fraResults, sw, 0, rw, H);
        place(chkShowFailuresOnly, clamp0(rw - 6 * px - 1704), 108, 1704, 192);
        place(lstResults, 6 * px, 30 * py, clamp0(rw - 2 * 6 * px), clamp0(H - 6 * py - 28 * py - 6 * py - 30 * py));
        const double sl = clamp0(rw - 6 * px - bw);
        place(cmdSaveAsHtml, sl, clamp0(H - 6 * py - 28 * py), bw, 28 * py);
        const double lt = clamp0(H - 28 * py);
        const double elapsedLeft = clamp0(sl - 6 * px - 912);
        place(lblElapsedTime, elapsedLeft, lt, 912, 22 * py);
        place(lblStatus, 6 * px, lt, clamp0(elapsedLeft - 6 * px - 6 * px), 22 * py);
    });
}

void frmMain::RequerySuites()
{
    zkhandler::guard(u"frmMain", u"RequerySuites", [&] {
        kxshared::MousePtr pointer(11);
        QCoreApplication::processEvents();
        m_suites.clear();
        m_haveSuites = true;
        AddLibrary(u"kxlibd.Library"_s);
        auto options = com::ComPtr<com::IDispatch>(kxcomd::NewOptions().get());
        for (size_t i = 1; i + 1 < libraryTable().size(); ++i) {
            const LibraryRow& row = libraryTable()[i];
            if (!com::vb::CStr(com::getProperty(options.get(), row.setting)).isEmpty()) AddLibrary(row.progId);
        }
        options = nullptr;
        AddLibrary(u"zkcomd.Library"_s);
        const QSignalBlocker block(lstSuites);
        lstSuites->clear();
        for (const auto& [folded, entry] : m_suites) {
            auto* item = new QListWidgetItem(entry.first, lstSuites);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Unchecked);
        }
    });
}

void frmMain::AddLibrary(const QString& progId)
{
    zkhandler::guard(u"frmMain", u"AddLibrary", [&] {
        com::ComPtr<kxcomd::ITestLibrary> library;
        try {
            auto object = hooks().createObject ? hooks().createObject(progId) : com::createObject(progId);
            library = com::ComPtr<com::IUnknown>(object.get()).as<kxcomd::ITestLibrary>();
        } catch (const com::Error&) {
            return;  // not registered, not loadable: skipped
        }
        if (!library) return;
        const QString name = library->Name();
        for (int32_t i = 0; i < library->SuiteCount(); ++i) {
            com::ComPtr<kxcomd::ITestSuite> suite = library->GetSuite(i);
            const QString key = name + u'.' + suite->Name();
            const QString folded = key.toCaseFolded();
            if (m_suites.count(folded))
                throw com::Error(com::vbErrorHResult(457), u"Key already associated with an element of this collection."_s);
            m_suites[folded] = {key, suite};
        }
    });
}

QStringList frmMain::suiteKeys() const
{
    QStringList keys;
    for (int i = 0; i < lstSuites->count(); ++i) keys << lstSuites->item(i)->text();
    return keys;
}

void frmMain::UpdateForm()
{
    zkhandler::guard(u"frmMain", u"UpdateForm", [&] {
        txtFinalStage->setEnabled(chkPartial->isChecked());
        bool any = false;
        for (int i = 0; i < lstSuites->count() && !any; ++i) any = lstSuites->item(i)->checkState() != Qt::Unchecked;
        cmdExecute->setEnabled(any && !m_running);
        const bool rows = lstResults->ItemCount() >= 1;
        chkShowFailuresOnly->setEnabled(rows);
        cmdSaveAsHtml->setEnabled(rows);
    });
}

void frmMain::lstSuites_ItemCheck(QListWidgetItem*)
{
    zkhandler::guard(u"frmMain", u"lstSuites_ItemCheck", [&] { UpdateForm(); });
}

void frmMain::InitializeTools()
{
    zkhandler::guard(u"frmMain", u"InitializeTools", [&] {
        m_exitTool = Toolkit->add(u"Exit"_s, 0);
        m_exitTool->setCaption(u"E&xit"_s);
        m_optionsTool = Toolkit->add(u"Options"_s, 0);
        m_optionsTool->setCaption(u"&Options..."_s);
        ui::ToolBar* band = Toolkit->addBar(u"Menu"_s, ui::BarType(1));
        ui::Tool* file = Toolkit->add(u"File"_s, 7);
        file->setCaption(u"&File"_s);
        file->menu()->add(u"Exit"_s);
        ui::Tool* view = Toolkit->add(u"View"_s, 7);
        view->setCaption(u"&View"_s);
        view->menu()->add(u"Options"_s);
        band->entries()->add(u"File"_s);
        band->entries()->add(u"View"_s);
    });
}

void frmMain::Toolkit_ToolClick(ui::Tool* tool)
{
    zkhandler::guard(u"frmMain", u"Toolkit_ToolClick", [&] {
        if (m_running) return;  // refused until the run ends
        if (tool == m_exitTool) {
            close();
        } else if (tool == m_optionsTool) {
            auto options = kxcomd::NewOptions();
            options->Interact();
            options = nullptr;
            RequerySuites();
        }
    });
}

bool frmMain::txtFinalStage_Validate()
{
    bool cancel = false;
    zkhandler::guard(u"frmMain", u"txtFinalStage_Validate", [&] {
        const QString text = txtFinalStage->text();
        if (!com::text::isNumeric(text) || com::vb::CLng(com::Variant(text)) < 1) {
            ui::MsgBox(u"Please enter a number greater than zero."_s, ui::vbOKOnly);
            cancel = true;
        }
    });
    return cancel;
}

void frmMain::setRunning(bool on)
{
    m_running = on;
    cmdSelectAll->setEnabled(!on);
    lstSuites->setEnabled(!on);
    if (m_exitTool) m_exitTool->setEnabled(!on);
    if (m_optionsTool) m_optionsTool->setEnabled(!on);
    if (on) cmdExecute->setEnabled(false);
}

void frmMain::showElapsed(int64_t start)
{
    const int64_t now = hooks().tickCount ? hooks().tickCount() : QDateTime::currentMSecsSinceEpoch();
    lblElapsedTime->setText(Utility::ElapsedText(now - start));
    lblElapsedTime->repaint();
}

QStringList frmMain::rowTexts(const TestRecord& r) const
{
    const QString key = r.testKey();
    QString sortKey;
    switch (m_sortColumn) {
    case 0: sortKey = key; break;
    case 1: sortKey = (r.Failed ? u"F"_s : u"P"_s) + key; break;
    case 2: {
        QString t = QString::number(r.ElapsedTime, 'f', 6).rightJustified(13, u'0');
        sortKey = t + key;
        break;
    }
    case 3: sortKey = r.Test->Description().leftJustified(64, u' ', true) + key; break;
    default: break;
    }
    return {key, r.Failed ? u"Failed"_s : u"Passed"_s, Utility::TimeText(r.ElapsedTime), r.Test->Description(), sortKey};
}

void frmMain::cmdExecute_Click()
{
    if (m_running) return;  // a second run waits for the first to end
    zkhandler::guard(u"frmMain", u"cmdExecute_Click", [&] {
        const int64_t start = hooks().tickCount ? hooks().tickCount() : QDateTime::currentMSecsSinceEpoch();
        kxshared::MousePtr pointer(11);
        setRunning(true);
        struct Release {
            frmMain* w;
            ~Release() { w->setRunning(false); }
        } release{this};
        QString workFolder = kxcomd::NewOptions()->WorkFolder();
        const int32_t finalStage =
            chkComplete->isChecked() ? 99999 : com::vb::CLng(com::Variant(txtFinalStage->text()));
        const bool preserve = chkPreserveObjects->checkState() != Qt::Unchecked;
        m_records.clear();
        m_tests.clear();
        lstResults->Clear();
        lstResults->setSortKey(0);
        chkShowFailuresOnly->setChecked(false);
        chkShowFailuresOnly_Click();
        com::ComPtr<kxcomd::_StopWatch> watch = hooks().stopWatch ? hooks().stopWatch() : kxcomd::NewStopWatch();
        for (int row = 0; row < lstSuites->count(); ++row) {
            if (lstSuites->item(row)->checkState() == Qt::Unchecked) continue;
            const QString suiteKey = lstSuites->item(row)->text();
            const auto found = m_suites.find(suiteKey.toCaseFolded());
            if (found == m_suites.end()) throw com::vbError(5);
            com::ComPtr<kxcomd::ITestSuite> suite = found->second.second;
            const QString libraryName = suiteKey.left(suiteKey.indexOf(u'.'));
            const int32_t count = suite->TestCount();
            m_records.reserve(m_records.size() + size_t(count));
            for (int32_t i = 0; i < count; ++i)
                runOne(libraryName, suiteKey, suite, i, workFolder, finalStage, preserve, watch.get(), start);
        }
        lblStatus->setText(u"Completed."_s);
        lblStatus->repaint();
        showElapsed(start);
        m_running = false;
        UpdateForm();
    });
    UpdateForm();
}

void frmMain::runOne(const QString& libraryName, const QString& suiteKey, com::ComPtr<kxcomd::ITestSuite> suite,
                     int32_t index, const QString& workFolder, int32_t finalStage, bool preserve,
                     kxcomd::_StopWatch* watch, int64_t start)
{
    com::ComPtr<kxcomd::ITest> test = suite->GetTest(index);
    const QString testName = test->Name();
    const QString suiteName = suite->Name();
    const QString testKey = libraryName + u'.' + suiteName + u'.' + testName;
    lblStatus->setText(u"Executing test:  "_s + testKey);
    lblStatus->repaint();
    showElapsed(start);
    TestRecord record;
    record.SuiteKey = suiteKey;
    record.Test = test;
    com::ComPtr<kxcomd::IDataset> dataset = test->Dataset();
    const QString folder = workFolder + u'/' + testKey;
    const QString unsafe = unsafeFolderReason(workFolder, libraryName, suiteName, testName, testKey);
    const auto fail = [&](const com::Error& e) {
        record.Failed = true;
        record.ErrorNumber = e.number();
        record.ErrorDescription = e.description();
    };
    com::ComPtr<com::IDispatch> workspace;
    if (!unsafe.isEmpty()) {
        fail(com::Error(diag::kErrDiagnostics, unsafe));
    } else {
        if (dataset) {
            try {
                dataset->Delete(libraryName, suiteName, testName);
            } catch (const com::Error& e) {
                fail(e);
            }
        }
        if (QFileInfo::exists(folder)) diag::DeleteFolder(folder);
        workspace = hooks().createObject ? hooks().createObject(u"kxlib.Workspace"_s)
                                         : com::createObject(u"kxlib.Workspace"_s);
        com::putProperty(workspace.get(), u"AlternateDataStore"_s, folder);
        auto log = objectOf(com::getProperty(workspace.get(), u"ProblemLog"_s));
        com::call(log.get(), u"PushContext"_s, u"kxdiag"_s, u"frmMain"_s, u"cmdExecute_Click"_s, false, true);
        auto libOptions = objectOf(com::getProperty(workspace.get(), u"Options"_s));
        com::putProperty(libOptions.get(), u"EnableDiagnosticMode"_s, true);
        if (dataset && !record.Failed) {
            try {
                dataset->Create(libraryName, suiteName, testName, workspace);
            } catch (const com::Error& e) {
                fail(e);
            }
        }
        if (!record.Failed) {
            watch->Reset();
            watch->Start();
            bool raised = false;
            try {
                test->Execute(workspace, finalStage, com::ComPtr<com::IDispatch>(m_sink.get()));
            } catch (const com::Error& e) {
                raised = true;
                watch->Stopp();
                fail(e);
            }
            if (!raised) watch->Stopp();
            record.ElapsedTime = watch->ElapsedTime();
            if (!raised) {
                auto results = test->Results();
                const int32_t n = results ? results->Count() : 0;
                for (int32_t i = 0; i < n; ++i) {
                    auto r = results->Item(com::Variant(i));
                    if (r->ExpectedValue() != r->ActualValue()) {
                        record.Failed = true;
                        break;
                    }
                }
            }
        }
    }
    lstResults->AddItem(testKey, rowTexts(record));
    lstResults->Refresh();
    const QString folded = testKey.toCaseFolded();
    if (m_tests.count(folded))
        throw com::Error(com::vbErrorHResult(457), u"Key already associated with an element of this collection."_s);
    m_tests[folded] = test;
    m_records.push_back(record);
    if (!unsafe.isEmpty()) return;
    if (preserve) {
        if (dataset) dataset->Save(libraryName, suiteName, testName, workspace);
        Utility::SaveAllObjects(workspace.get());
    }
    workspace = nullptr;
    if (!preserve) {
        if (dataset) dataset->Delete(libraryName, suiteName, testName);
        dataset = nullptr;
        test = nullptr;
        if (QFileInfo::exists(folder)) diag::DeleteFolder(folder);
    }
}

void frmMain::IStatusIndicator_Update(const QString& siteName, float, bool&)
{
    zkhandler::guard(u"frmMain", u"IStatusIndicator_Update", [&] {
        lblStatus->setText(siteName);
        lblStatus->repaint();
        QCoreApplication::processEvents();
    });
}

void frmMain::RequeryResults()
{
    zkhandler::guard(u"frmMain", u"RequeryResults", [&] {
        lstResults->Clear();
        lstResults->setSortKey(4);
        for (const TestRecord& r : m_records)
            if (!chkShowFailuresOnly->isChecked() || r.Failed) lstResults->AddItem(r.testKey(), rowTexts(r));
    });
}

void frmMain::lstResults_ColumnClick(int32_t columnIndex)
{
    zkhandler::guard(u"frmMain", u"lstResults_ColumnClick", [&] {
        m_sortColumn = columnIndex;
        RequeryResults();
    });
}

void frmMain::lstResults_DblClick()
{
    zkhandler::guard(u"frmMain", u"lstResults_DblClick", [&] {
        if (lstResults->SelectedItemCount() == 0) return;  // no row chosen: nothing to show
        const QString key = lstResults->SelectedItemKey(0);
        const auto found = m_tests.find(key.toCaseFolded());
        if (found == m_tests.end()) return;
        int32_t number = 0;
        QString description;
        for (const TestRecord& r : m_records) {
            if (r.testKey() == key) {
                number = r.ErrorNumber;
                description = r.ErrorDescription;
                break;
            }
        }
        frmTestDetail detail(this);
        detail.Interact(key, found->second, number, description);
    });
}

void frmMain::chkComplete_Click()
{
    zkhandler::guard(u"frmMain", u"chkComplete_Click", [&] { UpdateForm(); });
}

void frmMain::chkPartial_Click()
{
    zkhandler::guard(u"frmMain", u"chkPartial_Click", [&] { UpdateForm(); });
}

void frmMain::chkShowFailuresOnly_Click()
{
    zkhandler::guard(u"frmMain", u"chkShowFailuresOnly_Click", [&] { RequeryResults(); });
}

void frmMain::cmdSelectAll_Click()
{
    zkhandler::guard(u"frmMain", u"cmdSelectAll_Click", [&] {
        if (m_running) return;
        const int current = lstSuites->currentRow();
        for (int i = 0; i < lstSuites->count(); ++i) lstSuites->item(i)->setCheckState(Qt::Checked);
        lstSuites->setCurrentRow(current);
    });
}

}  // namespace kxdiag
