#pragma once
// UnboundGrid: a grid whose rows live with its owner, over QTableView. The
// grid asks the read handler for blocks of rows as they come on screen and
// keeps only the rows on screen (and the last block read).
//  - A read gets a row buffer whose RowCount is its capacity (bufferRows,
//    10 unless set, at least the rows on screen), the start bookmark (null:
//    before the first row), the offset from it (1 = the row after the
//    start) and the approximate position to set. The handler fills rows
//    0..n-1 (a bookmark and a value per column each) and sets RowCount to
//    n; fewer rows than asked end the data there.
//  - Bookmarks are row positions (0-based integers); the row count shown is
//    the approximate count given (setApproximateCount).
//  - Record selectors are the vertical header.
//  - Per-cell looks come from the style handler (fore and back colour,
//    bold, italic) when one is set.
//  - Row and column dividers: 0 none, 1 black, 2 dark grey, 6 light grey.
//  - Row height in twips; 0 fits the font.
//  - Display-only: no current cell, no selection, no editing.
// Failure: a handler's exception ends that read: the rows asked show blank
// and the exception is logged (qWarning), never raised into the paint.
// Concurrency: user-interface thread only.

#include "UiGlobal.h"

#include <QColor>
#include <QTableView>
#include <QVariant>

#include <functional>
#include <vector>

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
using GridStyleHandler = std::function<void(int bookmark, int column, GridCellStyle& style)>;

class KXUI_API UnboundGrid : public QTableView {
    Q_OBJECT
public:
    explicit UnboundGrid(QWidget* parent = nullptr);
    ~UnboundGrid() override;

    void AddColumn(const QString& caption, double widthTwips = 1440);
    int ColumnCount() const;
    double ColumnWidth(int index) const;  // from 0
    void SetColumnWidth(int index, double widthTwips);

    void setReadHandler(GridReadHandler handler);
    void setStyleHandler(GridStyleHandler handler);
    void setApproximateCount(int rows);
    int approximateCount() const;
    void setBufferRows(int rows);
    int bufferRows() const;
    // Forgets every row read and asks again for the rows on screen.
    void Refresh();

    int rowDividerStyle() const { return m_rowDivider; }
    void setRowDividerStyle(int style);
    int columnDividerStyle() const { return m_columnDivider; }
    void setColumnDividerStyle(int style);
    static QColor dividerColor(int style);  // invalid for 0 (none)

    bool recordSelectors() const;
    void setRecordSelectors(bool shown);
    bool displayOnly() const { return m_displayOnly; }
    void setDisplayOnly(bool on);
    double rowHeightTwips() const { return m_rowHeight; }
    void setRowHeightTwips(double twips);
    void setGridFont(const QFont& font);

    // The text shown in a cell (row and column from 0), reading it when it
    // is not held; for tests and reports.
    QString cellText(int row, int column);
    // The rows held now.
    int heldRows() const;

protected:
    void scrollContentsBy(int dx, int dy) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    friend class UnboundGridModel;
    void applyRowHeight();
    void dropHidden();

    UnboundGridModel* m_model;
    int m_rowDivider = 6;
    int m_columnDivider = 6;
    bool m_displayOnly = false;
    double m_rowHeight = 0;
    std::vector<double> m_widths;
};

}  // namespace ui
