#pragma once
// UnboundGrid: a grid whose rows live with its owner, over QTableView. The
// grid asks the read handler for blocks of rows as they come on screen and
// keeps only the rows on screen (and the last block read).
//  - A read gets a row buffer whose RowCount is its capacity (bufferRows,
//    10 unless set, at least the rows on screen, at most the rows left),
//    the start bookmark (null: before the first row), the offset from it
//    (1 = the row after the start) and the approximate position to set.
//    The handler fills rows 0..n-1 (a bookmark and a value per column
//    each) and sets RowCount to n; fewer rows than asked end the data there.
//  - Bookmarks are row positions (0-based integers); the row count shown is
//    the approximate count given (setApproximateCount).
//  - A text cell shows its first line (" ..." marks the rest); the
//    EditRole holds the whole value.
//  - Record selectors are the vertical header.
//  - Looks: the row style handler, then the cell style handler (fore and
//    back colour, bold, italic); the current row takes the highlight colour
//    (HighlightRow) where the handlers set no back colour.
//  - Row and column dividers: 0 none, 1 black, 2 dark grey, 6 light grey.
//  - Row height in twips; 0 fits the font. setGridFont sets the cells' and
//    the headings' font, setHeadFont the headings' alone.
//  - Display-only: no current cell, no selection, no editing.
//  - The current row and column (Bookmark, Col); the first visible row
//    (FirstRow, read and set); the visible rows and their bookmarks; the
//    row under a vertical position and the row and column under a point;
//    ReBind re-reads every row keeping the column layout and the column.
//  - Editing: only the current row's pending edit of the editable column
//    lives in the grid (setCellText). Update runs the write handler with it;
//    the handler refuses by setting the buffer's RowCount to 0, and the
//    edit is then kept. CancelEdit drops it.
//  - Merge: equal adjacent text cells of a merged column at display
//    position 0 show once (painted blank below the first; no spans).
//  - Cell tips: the tip handler's text for the cell under the pointer,
//    shown once the pointer rests tipDelay() (1000) ms.
//  - Columns are selected by their headings (Shift extends the run), as
//    display positions (-1 = none); headings move (display positions).
//  - A value list on the editable column gives it a combo (at most 10
//    entries shown) opened by a click in the cell.
//  - Key and mouse handlers (KeyDown, MouseDown, MouseUp) withhold a key or
//    button from the grid by zeroing its code; a KeyDown handler that
//    changes an Enter into an arrow key moves the current cell as that
//    arrow would. Presses on the record selectors reach MouseDown with x
//    below 0 (pixels); with twipsMouse the positions of every mouse event
//    are twips from the grid's top left, the record selectors (18 pixels
//    wide then) and the headings included.
//  - Editing every column (setEditAllColumns): the current row's pending
//    edit holds a text per changed column; the write handler gets the row
//    with the unchanged columns empty (invalid). The current cell's text
//    box (opened by typing, by a click on the current cell, or by setting
//    SelStart, SelLength or SelText) shows the edit; leaving the row runs
//    Update.
//  - The add-new row (AllowAddNew): one row below the rows, without a
//    bookmark; the first change typed into it raises OnAddNew, and Update
//    hands its row to the add handler (the unchanged columns empty), which
//    gives back the new row's bookmark; the count grows by one.
//  - The selected bookmarks: a list kept in the order the rows were added
//    to it, drawn in the highlight colour; the grid never changes it itself.
//  - TabAction 2: Tab moves to the next cell and on to the next row
//    (Shift+Tab back); WrapCellPointer: Right past the last column goes on
//    to the first column of the next row (Left back likewise). Past the
//    last column of the add-new row, a row typed into it is added (Update)
//    and the new add-new row becomes current.
// Failure: a read handler's exception ends that read: the rows asked show
// blank and the exception is logged (qWarning), never raised into the
// paint. setBookmark raises com::Error 6149 for a bookmark outside the rows
// (setFirstRow ignores one); the write handler's errors pass to the caller
// of Update.
// Concurrency: user-interface thread only.

#include "UiGlobal.h"

#include <com/Variant.h>

#include <QColor>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QStringList>
#include <QTableView>
#include <QVariant>

#include <functional>
#include <map>
#include <optional>
#include <vector>

class QTimer;

namespace ui {

class UnboundGridModel;

struct KXUI_API GridRowBuffer {
    int RowCount = 0;     // capacity on entry; rows filled on return
    int ColumnCount = 0;
    std::vector<QVariant> bookmarks;
    std::vector<std::vector<QVariant>> values;

    void setBookmark(int row, const QVariant& bookmark);
    QVariant Bookmark(int row) const;
    void setValue(int row, int column, const QVariant& value);
    QVariant Value(int row, int column) const;
};

struct GridCellStyle {
    QColor foreColor;
    QColor backColor;
    bool bold = false;
    bool italic = false;
};

using GridReadHandler = std::function<void(GridRowBuffer& buffer, const QVariant& startLocation, int offset,
                                           int& approximatePosition)>;
// The row of the pending edit (RowCount 1; its bookmark and values, the
// edited column holding the edit) and the bookmark it goes to.
using GridWriteHandler = std::function<void(GridRowBuffer& buffer, const QVariant& writeLocation)>;
using GridRowStyleHandler = std::function<void(int bookmark, GridCellStyle& style)>;
using GridStyleHandler = std::function<void(int bookmark, int column, GridCellStyle& style)>;
// The tip of a cell: its column and its row counted from the first visible.
using GridTipHandler = std::function<QString(int column, int visibleRow)>;

class KXUI_API UnboundGrid : public QTableView {
    Q_OBJECT
public:
    explicit UnboundGrid(QWidget* parent = nullptr);
    ~UnboundGrid() override;

    // Columns.
    void AddColumn(const QString& caption, double widthTwips = 1440);
    int ColumnCount() const;
    double ColumnWidth(int index) const;  // from 0
    void SetColumnWidth(int index, double widthTwips);
    int DisplayPosition(int column) const;
    int ColumnAtDisplayPosition(int position) const;
    void setMerge(int column, bool merge);
    bool Merge(int column) const;
    int LeftColumn() const;
    void setLeftColumn(int column);
    // The run of columns selected by their headings (display positions).
    int SelStartCol() const;
    int SelEndCol() const;
    void ClearSelCols();

    // Handlers.
    void setReadHandler(GridReadHandler handler);
    void setWriteHandler(GridWriteHandler handler);
    void setRowStyleHandler(GridRowStyleHandler handler);
    void setStyleHandler(GridStyleHandler handler);
    void setTipHandler(GridTipHandler handler);

    // Rows.
    void setApproximateCount(int rows);
    int approximateCount() const;
    void setBufferRows(int rows);
    int bufferRows() const;
    // Forgets every row read and asks again for the rows on screen; the
    // current row stays.
    void Refresh();
    // Re-reads every row keeping the column layout and the current column.
    void ReBind();
    // Reads one row again.
    void RefetchRow(int bookmark);
    // The current row (null: none, or the add-new row) and column.
    com::Variant Bookmark() const;
    void setBookmark(const com::Variant& bookmark);
    int Col() const;
    void setCol(int column);
    com::Variant FirstRow() const;
    void setFirstRow(const com::Variant& bookmark);
    int VisibleRows() const;
    com::Variant RowBookmark(int visibleRow) const;  // null outside the rows
    // The visible row under a vertical position in pixels, -1 for none.
    int RowContaining(int y) const;
    int ColContaining(int x) const;

    // Editing.
    void setEditableColumn(int column);
    int editableColumn() const { return m_editableColumn; }
    void setAllowUpdate(bool allow) { m_allowUpdate = allow; }
    bool AllowUpdate() const { return m_allowUpdate; }
    QString CellText() const;  // the current cell as it stands (with the edit)
    void setCellText(const QString& text);
    bool DataChanged() const { return !m_edits.empty(); }
    // Runs the write handler with the edit (or the add handler for the
    // add-new row); false when it refused.
    bool Update();
    void CancelEdit();
    // Every column editable, the edit held per column (above).
    void setEditAllColumns(bool on);
    bool editAllColumns() const { return m_editAll; }
    // The current cell's text selection (0 and 0 while its text box is
    // closed); setting one opens the box on an editable current cell.
    int SelStart() const;
    void setSelStart(int start);
    int SelLength() const;
    void setSelLength(int length);
    QString SelText() const;
    // Replaces the selected text (inserts at the caret) of the current cell.
    void setSelText(const QString& text);
    // The open text box of the current cell (null: none).
    class QLineEdit* cellEditor() const;

    // The add-new row.
    void setAllowAddNew(bool allow);
    bool AllowAddNew() const { return m_allowAddNew; }
    void setAddHandler(std::function<void(GridRowBuffer& buffer, QVariant& newBookmark)> handler);
    bool isAddNewRowCurrent() const;
    void setAddNewRowCurrent();
    // Kept for the owner: the grid deletes no row by itself.
    void setAllowDelete(bool allow) { m_allowDelete = allow; }
    bool AllowDelete() const { return m_allowDelete; }
    void setTabAction(int action) { m_tabAction = action; }
    int TabAction() const { return m_tabAction; }
    void setWrapCellPointer(bool wrap) { m_wrapCellPointer = wrap; }
    bool WrapCellPointer() const { return m_wrapCellPointer; }

    // The selected bookmarks, in the order they were added.
    const std::vector<int>& SelBookmarks() const { return m_selected; }
    void AddSelBookmark(int bookmark);
    void RemoveSelBookmark(int bookmark);
    void ClearSelBookmarks();
    bool IsSelBookmark(int bookmark) const;

    // Mouse positions in twips from the grid's top left (above).
    void setTwipsMouse(bool on);
    bool twipsMouse() const { return m_twipsMouse; }
    // The visible row at a vertical position in twips from the grid's top
    // (the headings included), -1 for none.
    int RowAtTwips(int y) const;
    void setValueList(int column, const QStringList& names);
    QStringList ValueList(int column) const;
    int ValueListVisibleRows() const;

    // Looks.
    int rowDividerStyle() const { return m_rowDivider; }
    void setRowDividerStyle(int style);
    int columnDividerStyle() const { return m_columnDivider; }
    void setColumnDividerStyle(int style);
    static QColor dividerColor(int style);  // invalid for 0 (none)
    void setHighlightRowBack(const QColor& color);
    QColor HighlightRowBack() const { return m_highlight; }

    bool recordSelectors() const;
    void setRecordSelectors(bool shown);
    bool displayOnly() const { return m_displayOnly; }
    void setDisplayOnly(bool on);
    double rowHeightTwips() const { return m_rowHeight; }
    void setRowHeightTwips(double twips);
    void setGridFont(const QFont& font);
    void setHeadFont(const QFont& font);

    // Tips.
    static constexpr int tipDelay() { return 1000; }
    // The tip of the cell at a point of the viewport (empty: none).
    QString tipAt(const QPoint& point) const;

    // The text shown in a cell (row and column from 0), reading it when it
    // is not held; for tests and reports.
    QString cellText(int row, int column);
    // The rows held now.
    int heldRows() const;
    // Rows delivered by the read handler since the grid was made.
    qint64 RowsRead() const;

signals:
    void KeyDown(int* KeyCode, int* Shift);
    void MouseDown(int* Button, int Shift, int X, int Y);
    void MouseMove(int Button, int Shift, int X, int Y);
    void MouseUp(int* Button, int Shift, int X, int Y);
    void DblClick();
    void RowColChange(int lastColumn);
    void Change();       // the user typed into a cell
    void ComboSelect();  // the user chose from the value list
    void OnAddNew();     // the first change typed into the add-new row
    void BeforeColEdit(int column, int keyAscii, bool* cancel);
    void SelChange();
    void ColResize(int column);
    void FirstRowChange();
    void LeftColChange();
    void GotFocus();
    void LostFocus();

protected:
    void scrollContentsBy(int dx, int dy) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    bool viewportEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class UnboundGridModel;
    void applyRowHeight();
    void dropHidden();
    void showTip();
    bool isColumnEditable(int column) const;
    int rowCount() const;
    // Stores an edit of the current cell (raising OnAddNew on the add-new
    // row's first one).
    void storeEdit(const QString& text);
    // Opens the current cell's text box (false: not editable).
    bool ensureEditor();
    void closeEditor();
    // Moves the current cell by one column (wrapping to the next or the
    // previous row when `wrap`) or by one row.
    void moveCell(int columns, bool wrap);
    void moveRow(int rows);
    // A key through KeyDown: true when it was dealt with.
    bool gridKey(QKeyEvent* event, bool fromEditor);
    QPoint mousePosition(QPoint widgetPoint, bool selectors) const;

    UnboundGridModel* m_model;
    GridTipHandler m_tip;
    GridWriteHandler m_write;
    int m_rowDivider = 6;
    int m_columnDivider = 6;
    bool m_displayOnly = false;
    double m_rowHeight = 0;
    std::vector<double> m_widths;
    std::vector<bool> m_merge;
    std::map<int, QString> m_edits;  // the pending edit of m_editRow, per column
    int m_editRow = -1;
    bool m_editAll = false;
    bool m_allowAddNew = false;
    bool m_allowDelete = false;
    bool m_addNewStarted = false;
    int m_tabAction = 0;
    bool m_wrapCellPointer = false;
    bool m_twipsMouse = false;
    std::vector<int> m_selected;
    std::function<void(GridRowBuffer&, QVariant&)> m_add;
    QPointer<class QLineEdit> m_editor;
    QPersistentModelIndex m_editorIndex;
    int m_editableColumn = -1;
    bool m_allowUpdate = false;
    std::map<int, QStringList> m_valueLists;
    QColor m_highlight;
    int m_lastFirstRow = -1;
    int m_lastLeftColumn = -1;
    int m_headerPressed = -1;
    int m_colSelStart = -1;
    int m_colSelEnd = -1;
    int m_lastCol = 0;
    QTimer* m_tipTimer;
    QPoint m_tipPoint;
};

}  // namespace ui
