#pragma once
// frmSearch: the window of one search document. Two tabs: "&Criteria" (the
// criteria controls, Start, Pause and Stop, the statistics of the run) and
// "&Results" (the references in an unbound grid under a cell editor that
// shows the current cell with its matched text highlighted), a menu bar
// and a tool bar whose tools run the window's commands by key.
//
// The search drives it through ISearchWindow: Interact opens it (modeless),
// UpdateForm brings every control and tool into line with the search,
// CommitChanges and UnloadForm close it (with the save prompt). It runs the
// search inside the Start click as the search's progress sink: the status
// text is set at every call and the figures follow every call (formatted
// when next painted or read), both painted with update(); the message loop
// runs at most every 250 ms (and waits for events while the run is
// paused); Stop answers Cancel at the next yield.
//
// The grid holds no copy of the results; only the current row's new value
// is kept outside the result list, in the row buffer, until the grid
// commits the row. Every forced reload (saving replacements, a view change,
// sorting, refreshing) and closing commit a typed edit first; only Esc
// discards it.
//
// The filter builders are the workspace's (their rows answer Cancel until
// they are built); the print sequence is reached through the service root
// (PrintDialogSlot, none: -32750), the search's report from
// Search.CreateReport, torn down after it (PrintDocumentReport).
//
// Failure: every event handler opens a problem-log context and logs its
// error; the window stays as the failing step left it. Other procedures
// promote their errors.
// Concurrency: user-interface thread only; re-entry only through the
// message loop of the progress callback, where closing is refused.
// Lifetime: owned by its search (Search::Interact makes it through the
// factory); it releases the search when it unloads.

#include <Kxlib.h>
#include <search/Search.h>
#include <search/References.h>
#include <search/SearchSpec.h>

#include <com/Variant.h>

#include <QComboBox>
#include <QMainWindow>

#include <array>
#include <functional>
#include <map>

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;

namespace ui {
class TabControl;
class Tool;
class Toolkit;
class UnboundGrid;
struct GridRowBuffer;
}  // namespace ui

namespace kxlib {

class CommandButton;
class Label;
class ProblemIndicator;
class RecordIndex;
class StatusBar;
class TextHighlighter;
struct IEventContext;

// A combo box that tells when its list is about to open.
class KXLIB_API DropDownCombo : public QComboBox {
    Q_OBJECT
public:
    using QComboBox::QComboBox;
    void showPopup() override;
signals:
    void DropDown();
};

// The value of a statistic: right-aligned text that a run sets on every
// object and that is drawn when the window next paints.
class KXLIB_API FigureLabel : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    QString text() const { return m_text; }
    void setText(const QString& text);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
};

class KXLIB_API frmSearch : public QMainWindow, public ISearchWindow {
    Q_OBJECT
public:
    frmSearch();
    ~frmSearch() override;

    // ISearchWindow
    void Interact(_Search* search, bool isNewObject, int32_t hWndParent) override;
    void UpdateForm() override;
    bool CommitChanges() override;
    bool UnloadForm(int32_t Save) override;
    bool IsMinimized() override { return isMinimized(); }
    void Restore() override { showNormal(); }
    void SetFocus() override;

    bool Save();
    void SetToNothing();
    void UpdateNote();
    void UpdateStats();
    void UpdateStatusBar();
    void StartSearch(IEventContext* context);
    void PauseSearch();
    void StopSearch();
    void ClearResults();
    ReferenceViewConstants View();
    void putView(int32_t value);
    bool ShowExcludedRecords();
    void putShowExcludedRecords(bool value);
    void AdvanceView();
    void PrintFile();
    void Edit();
    void ExportResults();
    void Replace(bool undo);
    void Copy();
    void Cut();
    void Paste();
    void Delete();
    void Include();
    void Exclude();
    void SelectRecord();
    void SelectAllRecords();
    void ClearSelection();
    void MoveNext();
    void MovePrevious();
    void MakeObjectFilter();
    void MakePropertyFilter();
    void MakeSubstitutionList();
    void RequeryReferences();
    void Sort(bool descending);
    void SizeColumnsToFit();
    void Resize();
    int standardBarHeight() const;

    // A click of the tool of that key, as the menus and the tool bar give it.
    void ToolClick(const QString& key);
    ui::Tool* tool(const QString& key) const;
    ui::Toolkit* toolkit() const { return m_toolkit; }
    // The tab (1 Criteria, 2 Results), chosen as a click chooses it.
    int SelectedTab() const;
    void TabClick(int newTab);

    // Controls by their names, for tests.
    ui::UnboundGrid* grid() const { return m_grid; }
    TextHighlighter* cellEditor() const { return m_cellEditor; }
    StatusBar* criteriaBar() const { return m_bar1; }
    StatusBar* resultsBar() const { return m_bar2; }
    RecordIndex* recordIndex() const { return m_recordIndex; }
    QLabel* noteLabel() const { return m_note; }
    bool notePencilShown() const { return m_pencilShown; }
    // The text of a figure as it stands now.
    QString statisticText(int row);
    bool isSearching() const { return m_isSearching; }
    bool isPaused() const { return m_isPaused; }
    bool isCellEditable() const { return m_isCellEditable; }
    int32_t selectionAnchor() const { return m_selectionAnchor; }
    ui::TabControl* tabs() const { return m_tabs; }
    // How often the progress callback let the message loop run.
    int yieldCount() const { return m_yields; }
    // The progress sink handed to the run.
    _IStatusIndicator* statusIndicator() const;

    // The leader before a statistic: the last n characters of 56 ". "
    // and a "." for a value label `labelWidth` wide, the value `valueWidth`
    // wide and the whole leader `leaderWidth` wide (twips).
    static QString Leader(double labelWidth, double valueWidth, double leaderWidth);

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend struct frmSearchBuilder;
    void handle(const QString& name, const std::function<void()>& body);
    void InitializeTools();
    void buildCriteria(QWidget* page);
    void buildResults(QWidget* page);
    void copyCriteriaToControls();
    void progress(const QString& siteName, float percent, bool& cancel);
    void criteriaChanged(int which);
    void comboChanged(int which, bool fromList);
    void requeryCombo(int which);
    QStringList constantNames();
    void builderClick(int which);
    void setGridRequery(bool keepPlace);
    void UpdateRowBuffer(bool force);
    void UpdateCellEditor();
    void SetBookmark(const com::Variant& bookmark);
    void MoveFirst();
    void MoveLast();
    void AnchorSelection(int32_t position);
    void CtrlExtendSelection(int32_t position);
    void ShiftExtendSelection(int32_t position);
    void repaintVisibleRows();
    void commitPendingEdit();
    void UpdateColumnAttributes();
    com::Variant currentRow() const;
    QString cellText(int32_t row, int column, bool diagnostic);
    void gridRead(ui::GridRowBuffer& buffer, const QVariant& start, int offset, int& approximate);
    void gridWrite(ui::GridRowBuffer& buffer, const com::Variant& location);
    void gridRowColChange(int lastColumn);
    void gridChange();
    void gridComboSelect();
    void takeGridEdit(bool typed);
    void gridKeyDown(int* keyCode, int* shift);
    void gridMouseDown(int* button, int shift, int x, int y);
    void gridMouseMove(int button, int shift, int x, int y);
    void gridMouseUp(int* button, int shift, int x, int y);
    void gridDblClick();
    void cellEditorChange();
    void cellEditorKeyDown(int* keyCode, int* shift);
    void showPopup(const QStringList& keys, const QPoint& at);
    void drawStatistic(int row, const QString& text);
    QString installedFont(const QString& preferred);

    com::ComPtr<Search> m_search;
    com::ComPtr<_References> m_refs;
    com::ComPtr<_ObjectType> m_searchObjectType;
    com::ComPtr<_IStatusIndicator> m_sink;
    bool m_isSearching = false;
    bool m_isPaused = false;
    bool m_stopRequested = false;
    bool m_isUnloading = false;
    bool m_isCellEditable = false;
    bool m_isDraggingSplitter = false;
    bool m_pressedInRecordSelector = false;
    bool m_mouseMoveBusy = false;
    bool m_pencilShown = false;
    int32_t m_selectionAnchor = -1;
    int32_t m_selectionEnd = -1;
    QString m_rowBufferText, m_rowBufferMask;
    bool m_rowBufferSetToNothing = false;
    com::Variant m_rowBufferBookmark = com::Variant::null();
    std::array<int32_t, 5> m_columnWidths{};
    int32_t m_cellEditorHeight = 0;
    QFont m_windowFont;  // the font the window measures texts in
    double m_leaderWidth = 0;
    std::map<QString, int> m_textWidths;
    std::map<QString, QString> m_installedFonts;
    int32_t m_minWidth = 0, m_minHeight = 0;
    uint32_t m_lastYieldTick = 0;
    int m_yields = 0;
    // The figures last shown: started, four counts, three rates.
    double m_shownStart = -1;
    std::array<int64_t, 4> m_shownCounts{-1, -1, -1, -1};
    std::array<double, 3> m_shownRates{-1, -1, -1};
    bool m_figuresStale = false;  // the run moved on since they were formatted

    QFrame* m_noteStrip = nullptr;
    QLabel* m_note = nullptr;
    QLabel* m_pencil = nullptr;
    ui::TabControl* m_tabs = nullptr;
    QWidget* m_criteriaBlock = nullptr;
    QComboBox* m_operation = nullptr;
    QComboBox* m_method = nullptr;
    std::array<DropDownCombo*, 4> m_combos{};  // find, replace, object filter, property filter
    std::array<QCheckBox*, 4> m_checks{};      // include read-only, match case, letters, digits
    QLineEdit* m_wordChars = nullptr;
    std::map<QString, QWidget*> m_labels;
    std::array<CommandButton*, 2> m_builders{};
    std::array<QLabel*, 8> m_statCaptions{};
    std::array<FigureLabel*, 8> m_statValues{};
    StatusBar* m_bar1 = nullptr;
    StatusBar* m_bar2 = nullptr;
    CommandButton* m_start = nullptr;
    CommandButton* m_pause = nullptr;
    CommandButton* m_stop = nullptr;
    CommandButton* m_refresh1 = nullptr;
    CommandButton* m_refresh2 = nullptr;
    CommandButton* m_help1 = nullptr;
    CommandButton* m_help2 = nullptr;
    ProblemIndicator* m_indicator1 = nullptr;
    ProblemIndicator* m_indicator2 = nullptr;
    TextHighlighter* m_cellEditor = nullptr;
    ui::UnboundGrid* m_grid = nullptr;
    QFrame* m_gridBorder = nullptr;
    RecordIndex* m_recordIndex = nullptr;
    QWidget* m_resultsPage = nullptr;
    ui::Toolkit* m_toolkit = nullptr;
    int m_dropDownView = -1;  // the view the drop-down tool shows
};

}  // namespace kxlib
