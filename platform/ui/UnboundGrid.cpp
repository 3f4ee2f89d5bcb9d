#include "UnboundGrid.h"

#include "Metrics.h"

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>

#include <cmath>
#include <exception>
#include <map>

namespace ui {

void GridRowBuffer::setBookmark(int row, const QVariant& bookmark)
{
    if (row < 0 || row >= RowCount) return;
    if (bookmarks.size() < size_t(RowCount)) bookmarks.resize(size_t(RowCount));
    bookmarks[size_t(row)] = bookmark;
}

QVariant GridRowBuffer::Bookmark(int row) const
{
    return row >= 0 && size_t(row) < bookmarks.size() ? bookmarks[size_t(row)] : QVariant();
}

void GridRowBuffer::setValue(int row, int column, const QVariant& value)
{
    if (row < 0 || row >= RowCount || column < 0 || column >= ColumnCount) return;
    if (values.size() < size_t(RowCount)) values.resize(size_t(RowCount));
    auto& cells = values[size_t(row)];
    if (cells.size() < size_t(ColumnCount)) cells.resize(size_t(ColumnCount));
    cells[size_t(column)] = value;
}

QVariant GridRowBuffer::Value(int row, int column) const
{
    if (row < 0 || size_t(row) >= values.size()) return {};
    const auto& cells = values[size_t(row)];
    return column >= 0 && size_t(column) < cells.size() ? cells[size_t(column)] : QVariant();
}

class UnboundGridModel : public QAbstractTableModel {
public:
    explicit UnboundGridModel(UnboundGrid* grid) : QAbstractTableModel(grid), m_grid(grid) {}

    int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : m_count; }
    int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : int(m_captions.size()); }

    QVariant headerData(int section, Qt::Orientation o, int role) const override
    {
        if (role != Qt::DisplayRole) return {};
        if (o == Qt::Horizontal) return section >= 0 && size_t(section) < m_captions.size() ? m_captions[size_t(section)] : QString();
        return QString();
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        if (!index.isValid()) return Qt::NoItemFlags;
        return m_grid->m_displayOnly ? Qt::ItemIsEnabled : (Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid()) return {};
        switch (role) {
        case Qt::DisplayRole: {
            const auto* cells = row(index.row());
            return cells && size_t(index.column()) < cells->size() ? (*cells)[size_t(index.column())] : QVariant();
        }
        case Qt::ForegroundRole:
        case Qt::BackgroundRole:
        case Qt::FontRole: {
            if (!m_style) return {};
            GridCellStyle style;
            m_style(index.row(), index.column(), style);
            if (role == Qt::ForegroundRole) return style.foreColor.isValid() ? QVariant(style.foreColor) : QVariant();
            if (role == Qt::BackgroundRole) return style.backColor.isValid() ? QVariant(style.backColor) : QVariant();
            if (!style.bold && !style.italic) return {};
            QFont f = m_grid->font();
            f.setBold(style.bold);
            f.setItalic(style.italic);
            return f;
        }
        default: return {};
        }
    }

    // The cells of a row, read with its block when not held.
    const std::vector<QVariant>* row(int r) const
    {
        auto it = m_rows.find(r);
        if (it == m_rows.end()) {
            read(r);
            it = m_rows.find(r);
        }
        return it == m_rows.end() ? nullptr : &it->second;
    }

    void read(int first) const
    {
        GridRowBuffer buffer;
        const int visible = m_grid->isVisible()
                                ? m_grid->viewport()->height() / std::max(1, m_grid->verticalHeader()->defaultSectionSize()) + 1
                                : 0;
        buffer.RowCount = std::max(m_bufferRows, visible);
        buffer.ColumnCount = int(m_captions.size());
        int approximate = first;
        const int capacity = buffer.RowCount;
        if (m_read) {
            try {
                m_read(buffer, QVariant(), first + 1, approximate);
            } catch (const std::exception& e) {
                qWarning("ui: the grid's read handler failed: %s", e.what());
                buffer.RowCount = 0;
            }
        } else {
            buffer.RowCount = 0;
        }
        const int filled = std::clamp(buffer.RowCount, 0, capacity);
        for (int i = 0; i < filled; ++i) {
            const QVariant bookmark = buffer.Bookmark(i);
            const int at = bookmark.isValid() ? bookmark.toInt() : first + i;
            std::vector<QVariant> cells(size_t(buffer.ColumnCount));
            for (int c = 0; c < buffer.ColumnCount; ++c) cells[size_t(c)] = buffer.Value(i, c);
            m_rows[at] = std::move(cells);
        }
        // Rows past the end of the data show blank, without asking again.
        for (int r = first + filled; r < first + capacity && r < m_count; ++r)
            if (!m_rows.count(r)) m_rows[r] = {};
        if (!m_rows.count(first)) m_rows[first] = {};
    }

    void dropOutside(int top, int bottom)
    {
        for (auto it = m_rows.begin(); it != m_rows.end();)
            it = (it->first < top || it->first > bottom) ? m_rows.erase(it) : std::next(it);
    }

    void addColumn(const QString& caption)
    {
        const int n = int(m_captions.size());
        beginInsertColumns({}, n, n);
        m_captions.push_back(caption);
        m_rows.clear();
        endInsertColumns();
    }

    void setCount(int rows)
    {
        beginResetModel();
        m_count = std::max(0, rows);
        m_rows.clear();
        endResetModel();
    }

    void reset()
    {
        beginResetModel();
        m_rows.clear();
        endResetModel();
    }

    UnboundGrid* m_grid;
    std::vector<QString> m_captions;
    GridReadHandler m_read;
    GridStyleHandler m_style;
    int m_count = 0;
    int m_bufferRows = 10;
    mutable std::map<int, std::vector<QVariant>> m_rows;
};

namespace {

// Draws the dividers in their styles below and right of every cell.
class DividerDelegate : public QStyledItemDelegate {
public:
    explicit DividerDelegate(UnboundGrid* grid) : QStyledItemDelegate(grid), m_grid(grid) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::paint(painter, option, index);
        const QRect r = option.rect;
        painter->save();
        const QColor row = UnboundGrid::dividerColor(m_grid->rowDividerStyle());
        if (row.isValid()) {
            painter->setPen(row);
            painter->drawLine(r.bottomLeft(), r.bottomRight());
        }
        const QColor column = UnboundGrid::dividerColor(m_grid->columnDividerStyle());
        if (column.isValid()) {
            painter->setPen(column);
            painter->drawLine(r.topRight(), r.bottomRight());
        }
        painter->restore();
    }

private:
    UnboundGrid* m_grid;
};

}  // namespace

UnboundGrid::UnboundGrid(QWidget* parent) : QTableView(parent), m_model(new UnboundGridModel(this))
{
    setModel(m_model);
    setShowGrid(false);
    setItemDelegate(new DividerDelegate(this));
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    horizontalHeader()->setStretchLastSection(false);
    horizontalHeader()->setMinimumSectionSize(0);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    verticalHeader()->setFixedWidth(16);
}

UnboundGrid::~UnboundGrid() = default;

void UnboundGrid::AddColumn(const QString& caption, double widthTwips)
{
    const int n = int(m_model->m_captions.size());
    m_model->addColumn(caption);
    m_widths.push_back(widthTwips);
    setColumnWidth(n, int(std::lround(widthTwips / TwipsPerPixelX())));
}

int UnboundGrid::ColumnCount() const { return int(m_model->m_captions.size()); }

double UnboundGrid::ColumnWidth(int index) const
{
    if (index < 0 || index >= ColumnCount()) return 0;
    const int px = columnWidth(index);
    if (size_t(index) < m_widths.size() && int(std::lround(m_widths[size_t(index)] / TwipsPerPixelX())) == px)
        return m_widths[size_t(index)];
    return px * TwipsPerPixelX();
}

void UnboundGrid::SetColumnWidth(int index, double widthTwips)
{
    if (index < 0 || index >= ColumnCount()) return;
    m_widths[size_t(index)] = widthTwips;
    setColumnWidth(index, int(std::lround(widthTwips / TwipsPerPixelX())));
}

void UnboundGrid::setReadHandler(GridReadHandler handler)
{
    m_model->m_read = std::move(handler);
    m_model->reset();
}

void UnboundGrid::setStyleHandler(GridStyleHandler handler)
{
    m_model->m_style = std::move(handler);
    viewport()->update();
}

void UnboundGrid::setApproximateCount(int rows)
{
    m_model->setCount(rows);
}

int UnboundGrid::approximateCount() const { return m_model->m_count; }

void UnboundGrid::setBufferRows(int rows) { m_model->m_bufferRows = std::max(1, rows); }

int UnboundGrid::bufferRows() const { return m_model->m_bufferRows; }

void UnboundGrid::Refresh() { m_model->reset(); }

void UnboundGrid::setRowDividerStyle(int style)
{
    m_rowDivider = style;
    viewport()->update();
}

void UnboundGrid::setColumnDividerStyle(int style)
{
    m_columnDivider = style;
    viewport()->update();
}

QColor UnboundGrid::dividerColor(int style)
{
    switch (style) {
    case 1: return QColor(0, 0, 0);
    case 2: return QColor(128, 128, 128);
    case 6: return QColor(192, 192, 192);
    default: return QColor();
    }
}

bool UnboundGrid::recordSelectors() const { return !verticalHeader()->isHidden(); }

void UnboundGrid::setRecordSelectors(bool shown) { verticalHeader()->setVisible(shown); }

void UnboundGrid::setDisplayOnly(bool on)
{
    m_displayOnly = on;
    setSelectionMode(on ? QAbstractItemView::NoSelection : QAbstractItemView::SingleSelection);
    setFocusPolicy(on ? Qt::NoFocus : Qt::StrongFocus);
    if (on) setCurrentIndex({});
    viewport()->update();
}

void UnboundGrid::setRowHeightTwips(double twips)
{
    m_rowHeight = std::max(0.0, twips);
    applyRowHeight();
}

void UnboundGrid::setGridFont(const QFont& font)
{
    setFont(font);
    horizontalHeader()->setFont(font);
    applyRowHeight();
}

void UnboundGrid::applyRowHeight()
{
    const int px = m_rowHeight > 0 ? int(std::lround(m_rowHeight / TwipsPerPixelY())) : fontMetrics().height() + 4;
    verticalHeader()->setDefaultSectionSize(std::max(1, px));
}

QString UnboundGrid::cellText(int row, int column)
{
    const auto* cells = m_model->row(row);
    return cells && column >= 0 && size_t(column) < cells->size() ? (*cells)[size_t(column)].toString() : QString();
}

int UnboundGrid::heldRows() const
{
    int n = 0;
    for (const auto& [r, cells] : m_model->m_rows)
        if (!cells.empty()) ++n;
    return n;
}

void UnboundGrid::dropHidden()
{
    const int top = rowAt(0);
    if (top < 0) return;
    int bottom = rowAt(viewport()->height() - 1);
    if (bottom < 0) bottom = m_model->m_count - 1;
    m_model->dropOutside(top, std::max(bottom, top + m_model->m_bufferRows - 1));
}

void UnboundGrid::scrollContentsBy(int dx, int dy)
{
    QTableView::scrollContentsBy(dx, dy);
    if (dy) dropHidden();
}

void UnboundGrid::resizeEvent(QResizeEvent* event)
{
    QTableView::resizeEvent(event);
    dropHidden();
}

}  // namespace ui
