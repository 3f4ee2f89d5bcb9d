#pragma once
// ResultsGrid: the unbound grid of the search window. It holds no copy of
// the rows: its model asks the read handler for the rows it is about to
// draw (a row buffer, a start bookmark or none, an offset) and keeps only
// those, dropping them at every re-read. Bookmarks are row positions. Only
// the current row's pending edit lives in the grid; committing it runs the
// write handler, which refuses by setting the buffer's row count to 0
// (the edit is then kept).
//
// It offers what the window needs of an unbound grid: the current bookmark
// (Null = none) and column; the first visible row (read and set); the
// visible row count and the bookmark of a visible row; the row under a
// vertical position and the row and column under a point; a re-read that
// keeps the column layout; commit and cancel of the pending edit; per-row
// and per-cell looks from the style handlers; merging equal adjacent cells
// of the column at display position 0 (painted, no spans); cell tips from
// the tip handler after 1000 ms; column selection by headings (display
// positions, -1 = none); a value-list combo (at most 10 entries shown); a
// bookmark outside the rows raises com::Error 6149. Key and mouse handlers
// withhold a key or button from the grid by zeroing its code.
//
// Failure: handler errors pass to the caller of the grid's operation.
// Concurrency: user-interface thread only.

#include "../../Kxlib.h"

#include <com/Variant.h>

#include <QColor>
#include <QFont>
#include <QStringList>
#include <QTableView>

#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace kxlib {

class ResultsGridModel;

class KXLIB_API ResultsGrid : public QTableView {
    Q_OBJECT
public:
    // The block the grid asks for: Rows rows wanted of Columns columns;
    // the handler fills bookmarks and texts and sets Rows to what it gave.
    struct RowBuffer {
        int Rows = 0;
        int Columns = 0;
        std::vector<int32_t> bookmarks;
        std::vector<QStringList> texts;
    };
    using ReadHandler = std::function<void(RowBuffer& buffer, const com::Variant& start, int32_t offset,
                                           int32_t& approximatePosition)>;
    using WriteHandler = std::function<void(RowBuffer& buffer, const com::Variant& location)>;
    struct Look {
        std::optional<QColor> back, fore;
        bool bold = false;
    };
    using RowStyleHandler = std::function<void(int32_t bookmark, Look& look)>;
    using CellStyleHandler = std::function<void(int32_t column, int32_t bookmark, Look& look)>;
    using TipHandler = std::function<QString(int32_t column, int32_t rowOffset)>;

    explicit ResultsGrid(QWidget* parent = nullptr);
    ~ResultsGrid() override;

    void setReadHandler(ReadHandler h) { m_read = std::move(h); }
    void setWriteHandler(WriteHandler h) { m_write = std::move(h); }
    void setRowStyleHandler(RowStyleHandler h) { m_rowStyle = std::move(h); }
    void setCellStyleHandler(CellStyleHandler h) { m_cellStyle = std::move(h); }
    void setTipHandler(TipHandler h) { m_tip = std::move(h); }

    // Columns.
    void setColumns(const QStringList& captions);
    int ColumnCount() const;
    int DisplayPosition(int column) const;
    int ColumnAtDisplayPosition(int position) const;
    bool ColumnVisible(int column) const { return !isColumnHidden(column); }
    void setMerge(int column, bool merge);
    bool Merge(int column) const;
    void setCellStyleColumn(int column) { m_cellStyleColumn = column; }
    void setEditableColumn(int column) { m_editableColumn = column; }
    void setAllowUpdate(bool allow) { m_allowUpdate = allow; }
    bool AllowUpdate() const { return m_allowUpdate; }
    void setValueList(int column, const QStringList& names);
    QStringList ValueList(int column) const;
    int ValueListVisibleRows() const;
    int LeftColumn() const;
    void setLeftColumn(int column);
    // The contiguous column selection (display positions; -1 none).
    int SelStartCol() const;
    int SelEndCol() const;
    void ClearSelCols();

    // Rows.
    void setApproxCount(int32_t count);
    int32_t ApproxCount() const { return m_count; }
    com::Variant Bookmark() const;
    // Null clears the current row; a bookmark outside the rows raises 6149.
    void setBookmark(const com::Variant& bookmark);
    int Col() const;
    void setCol(int column);
    com::Variant FirstRow() const;
    void setFirstRow(const com::Variant& bookmark);
    int VisibleRows() const;
    com::Variant RowBookmark(int visibleRow) const;
    // The visible row under a vertical position in pixels, -1 for none.
    int RowContaining(int y) const;
    int ColContaining(int x) const;
    // Re-reads every row keeping the column layout and the current column.
    void ReBind();
    void Refresh();
    void RefetchRow(int32_t bookmark);

    // The pending edit of the current row.
    QString CellText() const;  // the current cell as shown (with the edit)
    void setCellText(const QString& text);
    bool DataChanged() const { return m_edit.has_value(); }
    // Runs the write handler with the edit; false when it refused.
    bool Update();
    void CancelEdit();

    // Looks.
    void setHighlightRowBack(const QColor& color);
    QColor HighlightRowBack() const { return m_highlight; }
    void setRowDividerStyle(int style);
    int RowDividerStyle() const { return m_rowDivider; }
    void setColumnDividerStyle(int style);
    int ColumnDividerStyle() const { return m_colDivider; }
    void setGridFont(const QFont& font);
    void setHeadFont(const QFont& font);

    // What was read, for measurements: rows delivered by the read handler
    // since the grid was made.
    int64_t RowsRead() const { return m_rowsRead; }

signals:
    // Codes the handler sets to 0 are withheld from the grid.
    void KeyDown(int* KeyCode, int* Shift);
    void MouseDown(int* Button, int Shift, int X, int Y);
    void MouseMove(int Button, int Shift, int X, int Y);
    void MouseUp(int* Button, int Shift, int X, int Y);
    void DblClick();
    void RowColChange(int lastColumn);
    void Change();          // the user typed into a cell
    void ComboSelect();     // the user chose from the value list
    void BeforeColEdit(int column, int keyAscii, bool* cancel);
    void SelChange();
    void ColResize(int column);
    void FirstRowChange();
    void LeftColChange();
    void GotFocus();
    void LostFocus();

protected:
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
    void scrollContentsBy(int dx, int dy) override;

private:
    friend class ResultsGridModel;
    const QStringList* rowTexts(int row) const;
    void fetch(int row) const;

    ResultsGridModel* m_model;
    ReadHandler m_read;
    WriteHandler m_write;
    RowStyleHandler m_rowStyle;
    CellStyleHandler m_cellStyle;
    TipHandler m_tip;
    int32_t m_count = 0;
    mutable std::map<int, QStringList> m_rows;
    mutable int64_t m_rowsRead = 0;
    std::optional<QString> m_edit;
    int m_editRow = -1;
    int m_cellStyleColumn = -1;
    int m_editableColumn = -1;
    bool m_allowUpdate = false;
    std::map<int, QStringList> m_valueLists;
    std::vector<bool> m_merge;
    QColor m_highlight;
    int m_rowDivider = 0;
    int m_colDivider = 0;
    int m_lastFirstRow = -1;
    int m_lastLeftColumn = -1;
    bool m_restoringColumn = false;
    int m_headerPressed = -1;
    int m_colSelStart = -1;
    int m_colSelEnd = -1;
    int m_lastCol = 0;
};

}  // namespace kxlib
