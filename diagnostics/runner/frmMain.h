#pragma once
// frmMain: the runner's one window, "Kestrix Diagnostics". The suite panel
// lists every suite of every test library that can be created (check
// boxes, "Select All", "Execute"); the options panel says how far each test
// runs and whether its objects are kept; the results panel shows a row per
// test run (lstResults), "Show Failures Only", the status line, the elapsed
// time and "Save As Html". The window is the tests' progress sink.
//
// A run (cmdExecute_Click) runs every test of the checked suites, each in a
// fresh object-library Workspace whose data store is the test's own folder
// under the work folder, and keeps a TestRecord per test. While it runs,
// Execute, Select All, the suite list, both tools and closing are refused.
// A test whose folder would not lie inside the work folder (a name with "/"
// or "\", a key "." or "..", an empty or relative work folder) fails with
// -32767 before anything is deleted.
//
// Every dialog goes through the modal broker. Failure behaviour: the event
// handlers show their errors as run-time errors (the error module); the
// other procedures promote with "frmMain" and their name. UI thread only.

#include "TestRecord.h"

#include <common/StatusSink.h>
#include <framework/StopWatch.h>

#include <QDateTime>
#include <QMainWindow>

#include <functional>
#include <map>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QRadioButton;

namespace kxlib {
class Frame;
}
namespace ui {
class Tool;
class Toolkit;
}

namespace kxdiag {

class ListView;

// The ProgIDs the runner tries, in order, with the setting that must be set
// (empty: always).
struct LibraryRow {
    QString progId;
    QString setting;
};
const std::vector<LibraryRow>& libraryTable();

class frmMain : public QMainWindow {
    Q_OBJECT
public:
    frmMain();
    ~frmMain() override;

    // The program's one window (made on first use).
    static frmMain* instance();
    static void releaseInstance();

    // What the runner asks of its surroundings, replaceable by tests.
    struct Hooks {
        std::function<com::ComPtr<com::IDispatch>(const QString& progId)> createObject;
        std::function<com::ComPtr<kxcomd::_StopWatch>()> stopWatch;
        std::function<int64_t()> tickCount;  // milliseconds
        std::function<QDateTime()> now;
    };
    static Hooks& hooks();

    void Interact();

    // The window's event handlers and its procedures, named after the
    // control and event they answer (public for the tests and the program).
    void Form_Activate();
    void Form_Resize();
    void RequerySuites();
    void AddLibrary(const QString& progId);
    void UpdateForm();
    void lstSuites_ItemCheck(QListWidgetItem* item);
    void InitializeTools();
    void Toolkit_ToolClick(ui::Tool* tool);
    bool txtFinalStage_Validate();  // answers Cancel
    void cmdExecute_Click();
    void IStatusIndicator_Update(const QString& siteName, float percentComplete, bool& cancel);
    void RequeryResults();
    void lstResults_ColumnClick(int32_t columnIndex);
    void lstResults_DblClick();
    void chkComplete_Click();
    void chkPartial_Click();
    void chkShowFailuresOnly_Click();
    void cmdSelectAll_Click();
    void cmdSaveAsHtml_Click();
    static QString QuoteHTML(const QString& text);
    // One line of the report as its file holds it: the text in the ANSI
    // code page, a character the code page lacks as its numeric character
    // reference (an unpaired surrogate as the replacement character's),
    // then CR LF.
    static QByteArray ReportLine(const QString& text);
    // Writes the report of the records to `path`; the work of cmdSaveAsHtml.
    void WriteReport(const QString& path, const QString& version);
    QString lastReportPath() const { return m_lastReport; }

    const std::vector<TestRecord>& records() const { return m_records; }
    QStringList suiteKeys() const;
    bool running() const { return m_running; }
    int32_t lastButtonWidth() const { return m_lastButtonWidth; }

    // The controls, each named by its kind (lst, cmd, chk, txt) and its use.
    QListWidget* lstSuites = nullptr;
    QPushButton* cmdSelectAll = nullptr;
    QPushButton* cmdExecute = nullptr;
    QRadioButton* chkComplete = nullptr;
    QRadioButton* chkPartial = nullptr;
    QLineEdit* txtFinalStage = nullptr;
    QCheckBox* chkPreserveObjects = nullptr;
    QCheckBox* chkShowFailuresOnly = nullptr;
    ListView* lstResults = nullptr;
    QLabel* lblStatus = nullptr;
    QLabel* lblElapsedTime = nullptr;
    QPushButton* cmdSaveAsHtml = nullptr;
    kxlib::Frame* fraSuites = nullptr;
    kxlib::Frame* fraOptions = nullptr;
    kxlib::Frame* fraResults = nullptr;
    ui::Toolkit* Toolkit = nullptr;

protected:
    bool event(QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void runOne(const QString& libraryName, const QString& suiteKey, com::ComPtr<kxcomd::ITestSuite> suite,
                int32_t index, const QString& workFolder, int32_t finalStage, bool preserve,
                kxcomd::_StopWatch* watch, int64_t start);
    void setRunning(bool on);
    QStringList rowTexts(const TestRecord& r) const;
    void showElapsed(int64_t start);

    // Suites by key, ordered by the key without regard to case.
    bool m_haveSuites = false;
    std::map<QString, std::pair<QString, com::ComPtr<kxcomd::ITestSuite>>> m_suites;
    std::vector<TestRecord> m_records;
    std::map<QString, com::ComPtr<kxcomd::ITest>> m_tests;
    int32_t m_sortColumn = 0;
    bool m_running = false;
    bool m_firstLayout = true;
    int32_t m_lastButtonWidth = 0;
    QString m_lastReport;
    ui::Tool* m_exitTool = nullptr;
    ui::Tool* m_optionsTool = nullptr;
    com::ComPtr<diag::StatusSink> m_sink;
};

}  // namespace kxdiag
