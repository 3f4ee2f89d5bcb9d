#include "UnboundGrid.h"

#include "Keyboard.h"
#include "Metrics.h"
#include "UserControl.h"

#include <com/Error.h>
#include <com/VbErrors.h>

#include <QAbstractTableModel>
#include <QComboBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QToolTip>

#include <cmath>
#include <exception>
#include <functional>

namespace ui {

namespace {

constexpr int32_t kBadBookmark = 6149;
constexpr int kMaxListRows = 10;

int vbButton(Qt::MouseButton button)
{
    return button == Qt::LeftButton ? 1 : button == Qt::RightButton ? 2 : 4;
}

int vbButtons(Qt::MouseButtons buttons)
{
    return (buttons & Qt::LeftButton) ? 1 : (buttons & Qt::RightButton) ? 2 : 0;
}

}  // namespace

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

    int rowCount(const QModelIndex& parent) const override
    {
        return parent.isValid() ? 0 : m_count + (m_grid->m_allowAddNew ? 1 : 0);
    }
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
        if (m_grid->m_displayOnly) return Qt::ItemIsEnabled;
        Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        if (m_grid->isColumnEditable(index.column())) f |= Qt::ItemIsEditable;
        return f;
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid()) return {};
        const int r = index.row(), c = index.column();
        switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole: {
            if (r == m_grid->m_editRow)
                if (auto it = m_grid->m_edits.find(c); it != m_grid->m_edits.end()) return it->second;
            const QVariant value = cell(r, c);
            if (role == Qt::EditRole || value.typeId() != QMetaType::QString) return value;
            // Merged runs show once; a text shows its first line.
            if (r > 0 && m_grid->Merge(c) && m_grid->DisplayPosition(c) == 0 && cell(r - 1, c) == value) return QString();
            QString text = value.toString();
            if (const qsizetype br = text.indexOf(QLatin1Char('\r')); br >= 0) text = text.left(br) + QStringLiteral(" ...");
            return text;
        }
        case Qt::ForegroundRole:
        case Qt::BackgroundRole:
        case Qt::FontRole: {
            GridCellStyle style;
            if (m_rowStyle) m_rowStyle(r, style);
            if (m_style) m_style(r, c, style);
            const bool selected = m_grid->IsSelBookmark(r);
            if (role == Qt::ForegroundRole) {
                if (selected) return m_grid->palette().color(QPalette::HighlightedText);
                return style.foreColor.isValid() ? QVariant(style.foreColor) : QVariant();
            }
            if (role == Qt::BackgroundRole) {
                if (selected) return m_grid->palette().color(QPalette::Highlight);
                if (style.backColor.isValid()) return style.backColor;
                const QModelIndex current = m_grid->currentIndex();
                if (m_grid->m_highlight.isValid() && current.isValid() && current.row() == r) return m_grid->m_highlight;
                return {};
            }
            if (!style.bold && !style.italic) return {};
            QFont f = m_grid->font();
            f.setBold(style.bold);
            f.setItalic(style.italic);
            return f;
        }
        default: return {};
        }
    }

    bool setData(const QModelIndex&, const QVariant&, int) override { return false; }

    QVariant cell(int r, int c) const
    {
        const auto* cells = row(r);
        return cells && c >= 0 && size_t(c) < cells->size() ? (*cells)[size_t(c)] : QVariant();
    }

    // The cells of a row, read with its block when not held.
    const std::vector<QVariant>* row(int r) const
    {
        if (r < 0 || r >= m_count) return nullptr;
        auto it = m_rows.find(r);
        if (it == m_rows.end()) {
            read(r);
            it = m_rows.find(r);
        }
        return it == m_rows.end() ? nullptr : &it->second;
    }

    void read(int first) const
    {
        // Only what is on screen is kept: a grid never scrolled or resized
        // still lets go of what it read before.
        const int visible = m_grid->isVisible() ? m_grid->VisibleRows() + 1 : 0;
        if (int(m_rows.size()) > 4 * std::max(visible, m_bufferRows) + 8) m_rows.clear();
        GridRowBuffer buffer;
        buffer.RowCount = std::max(1, std::min(std::max(m_bufferRows, visible), m_count - first));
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
        m_rowsRead += filled;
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

    void reset(const std::function<void()>& change = {})
    {
        beginResetModel();
        if (change) change();
        m_rows.clear();
        endResetModel();
    }

    void rowChanged(int r)
    {
        if (r >= 0 && r < rowCount({}) && !m_captions.empty())
            emit dataChanged(index(r, 0), index(r, int(m_captions.size()) - 1));
    }

    UnboundGrid* m_grid;
    std::vector<QString> m_captions;
    GridReadHandler m_read;
    GridRowStyleHandler m_rowStyle;
    GridStyleHandler m_style;
    int m_count = 0;
    int m_bufferRows = 10;
    mutable qint64 m_rowsRead = 0;
    mutable std::map<int, std::vector<QVariant>> m_rows;
};

namespace {

// Draws the dividers in their styles below and right of every cell, and
// gives the editable column its value-list combo.
class GridDelegate : public QStyledItemDelegate {
public:
    explicit GridDelegate(UnboundGrid* grid) : QStyledItemDelegate(grid), m_grid(grid) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::paint(painter, option, index);
        const QRect r = option.rect;
        const QColor row = UnboundGrid::dividerColor(m_grid->rowDividerStyle());
        const QColor column = UnboundGrid::dividerColor(m_grid->columnDividerStyle());
        if (!row.isValid() && !column.isValid()) return;
        painter->save();
        if (row.isValid()) {
            painter->setPen(row);
            painter->drawLine(r.bottomLeft(), r.bottomRight());
        }
        if (column.isValid()) {
            painter->setPen(column);
            painter->drawLine(r.topRight(), r.bottomRight());
        }
        painter->restore();
    }
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        const QStringList names = m_grid->ValueList(index.column());
        if (names.isEmpty()) return nullptr;
        auto* combo = new QComboBox(parent);
        combo->setObjectName(QStringLiteral("gridValueList"));
        combo->addItems(names);
        combo->setMaxVisibleItems(m_grid->ValueListVisibleRows());
        QObject::connect(combo, &QComboBox::activated, m_grid, [grid = m_grid, combo] {
            grid->setCellText(combo->currentText());
            emit grid->ComboSelect();
        });
        return combo;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        if (auto* combo = qobject_cast<QComboBox*>(editor)) combo->setCurrentText(index.data(Qt::EditRole).toString());
    }
    void setModelData(QWidget*, QAbstractItemModel*, const QModelIndex&) const override {}

private:
    UnboundGrid* m_grid;
};

}  // namespace

UnboundGrid::UnboundGrid(QWidget* parent)
    : QTableView(parent), m_model(new UnboundGridModel(this)), m_tipTimer(new QTimer(this))
{
    setModel(m_model);
    setShowGrid(false);
    setItemDelegate(new GridDelegate(this));
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setWordWrap(false);
    horizontalHeader()->setStretchLastSection(false);
    horizontalHeader()->setMinimumSectionSize(0);
    horizontalHeader()->setSectionsClickable(true);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    verticalHeader()->setFixedWidth(16);
    verticalHeader()->viewport()->installEventFilter(this);
    viewport()->setMouseTracking(true);
    m_tipTimer->setObjectName(QStringLiteral("tipTimer"));
    m_tipTimer->setSingleShot(true);
    m_tipTimer->setInterval(tipDelay());
    connect(m_tipTimer, &QTimer::timeout, this, &UnboundGrid::showTip);
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int column, int, int) { emit ColResize(column); });
    connect(horizontalHeader(), &QHeaderView::sectionPressed, this, [this](int logical) {
        // A heading selects its column; Shift extends the run of columns.
        const int pos = horizontalHeader()->visualIndex(logical);
        if ((QGuiApplication::keyboardModifiers() & Qt::ShiftModifier) && m_headerPressed >= 0) m_colSelEnd = pos;
        else m_colSelStart = m_colSelEnd = pos;
        m_headerPressed = pos;
        viewport()->update();
        emit SelChange();
    });
}

UnboundGrid::~UnboundGrid() = default;

// ---- columns -------------------------------------------------------------

void UnboundGrid::AddColumn(const QString& caption, double widthTwips)
{
    const int n = int(m_model->m_captions.size());
    m_model->addColumn(caption);
    m_widths.push_back(widthTwips);
    m_merge.push_back(false);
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

int UnboundGrid::DisplayPosition(int column) const { return horizontalHeader()->visualIndex(column); }

int UnboundGrid::ColumnAtDisplayPosition(int position) const { return horizontalHeader()->logicalIndex(position); }

void UnboundGrid::setMerge(int column, bool merge)
{
    if (column < 0 || column >= int(m_merge.size()) || m_merge[size_t(column)] == merge) return;
    m_merge[size_t(column)] = merge;
    viewport()->update();
}

bool UnboundGrid::Merge(int column) const { return column >= 0 && column < int(m_merge.size()) && m_merge[size_t(column)]; }

int UnboundGrid::LeftColumn() const
{
    const int pos = horizontalHeader()->visualIndexAt(0);
    return pos < 0 ? 0 : horizontalHeader()->logicalIndex(pos);
}

void UnboundGrid::setLeftColumn(int column)
{
    horizontalScrollBar()->setValue(horizontalHeader()->sectionPosition(column));
}

int UnboundGrid::SelStartCol() const { return m_colSelStart < 0 ? -1 : std::min(m_colSelStart, m_colSelEnd); }

int UnboundGrid::SelEndCol() const { return m_colSelStart < 0 ? -1 : std::max(m_colSelStart, m_colSelEnd); }

void UnboundGrid::ClearSelCols()
{
    if (m_colSelStart < 0) return;
    m_colSelStart = m_colSelEnd = m_headerPressed = -1;
    viewport()->update();
}

// ---- handlers ------------------------------------------------------------

void UnboundGrid::setReadHandler(GridReadHandler handler)
{
    m_model->m_read = std::move(handler);
    m_model->reset();
}

void UnboundGrid::setWriteHandler(GridWriteHandler handler) { m_write = std::move(handler); }

void UnboundGrid::setRowStyleHandler(GridRowStyleHandler handler)
{
    m_model->m_rowStyle = std::move(handler);
    viewport()->update();
}

void UnboundGrid::setStyleHandler(GridStyleHandler handler)
{
    m_model->m_style = std::move(handler);
    viewport()->update();
}

void UnboundGrid::setTipHandler(GridTipHandler handler) { m_tip = std::move(handler); }

// ---- rows ----------------------------------------------------------------

void UnboundGrid::setApproximateCount(int rows)
{
    if (std::max(0, rows) == m_model->m_count) return;
    const QModelIndex current = currentIndex();
    closeEditor();
    m_model->setCount(rows);
    if (current.isValid() && current.row() < m_model->rowCount({}))
        setCurrentIndex(m_model->index(current.row(), current.column()));
}

int UnboundGrid::approximateCount() const { return m_model->m_count; }

void UnboundGrid::setBufferRows(int rows) { m_model->m_bufferRows = std::max(1, rows); }

int UnboundGrid::bufferRows() const { return m_model->m_bufferRows; }

void UnboundGrid::Refresh()
{
    m_model->m_rows.clear();
    viewport()->update();
}

void UnboundGrid::ReBind()
{
    const int col = Col();
    closeEditor();
    m_model->reset();
    m_lastCol = col;
}

void UnboundGrid::RefetchRow(int bookmark)
{
    m_model->m_rows.erase(bookmark);
    m_model->rowChanged(bookmark);
}

com::Variant UnboundGrid::Bookmark() const
{
    // The add-new row has no bookmark.
    const QModelIndex current = currentIndex();
    return current.isValid() && current.row() < m_model->m_count ? com::Variant::i4(current.row()) : com::Variant::null();
}

void UnboundGrid::setBookmark(const com::Variant& bookmark)
{
    if (bookmark.isNull() || bookmark.isEmpty()) {
        m_lastCol = Col();
        selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
        return;
    }
    const int row = bookmark.converted(com::VT_I4).i4Val();
    if (row < 0 || row >= m_model->m_count)
        throw com::Error(com::vbErrorHResult(kBadBookmark), QStringLiteral("Invalid bookmark"));
    setCurrentIndex(m_model->index(row, std::max(0, Col())));
}

int UnboundGrid::Col() const
{
    const QModelIndex current = currentIndex();
    return current.isValid() ? current.column() : m_lastCol;
}

void UnboundGrid::setCol(int column)
{
    m_lastCol = column;
    const QModelIndex current = currentIndex();
    if (current.isValid()) setCurrentIndex(m_model->index(current.row(), column));
}

com::Variant UnboundGrid::FirstRow() const
{
    const int row = rowAt(0);
    return row < 0 ? com::Variant::null() : com::Variant::i4(row);
}

void UnboundGrid::setFirstRow(const com::Variant& bookmark)
{
    if (bookmark.isNull() || bookmark.isEmpty()) return;
    const int row = bookmark.converted(com::VT_I4).i4Val();
    if (row < 0 || row >= m_model->m_count) return;
    verticalScrollBar()->setValue(row);
}

int UnboundGrid::VisibleRows() const
{
    const int height = verticalHeader()->defaultSectionSize();
    return height > 0 ? std::max(1, (viewport()->height() + height - 1) / height) : 1;
}

com::Variant UnboundGrid::RowBookmark(int visibleRow) const
{
    const int first = rowAt(0);
    if (first < 0) return com::Variant::null();
    const int row = first + visibleRow;
    return row >= 0 && row < m_model->m_count ? com::Variant::i4(row) : com::Variant::null();
}

int UnboundGrid::RowContaining(int y) const
{
    const int row = rowAt(y);
    const int first = rowAt(0);
    return row < 0 || first < 0 ? -1 : row - first;
}

int UnboundGrid::ColContaining(int x) const { return columnAt(x); }

// ---- editing -------------------------------------------------------------

void UnboundGrid::setEditableColumn(int column) { m_editableColumn = column; }

bool UnboundGrid::isColumnEditable(int column) const
{
    return m_allowUpdate && column >= 0 && (m_editAll ? column < ColumnCount() : column == m_editableColumn);
}

int UnboundGrid::rowCount() const { return m_model->rowCount({}); }

void UnboundGrid::setEditAllColumns(bool on)
{
    m_editAll = on;
    // Rows are selected through the bookmark list alone.
    if (on) setSelectionMode(QAbstractItemView::NoSelection);
}

QString UnboundGrid::CellText() const
{
    const QModelIndex current = currentIndex();
    if (!current.isValid()) return QString();
    if (current.row() == m_editRow)
        if (auto it = m_edits.find(current.column()); it != m_edits.end()) return it->second;
    return m_model->cell(current.row(), current.column()).toString();
}

void UnboundGrid::storeEdit(const QString& text)
{
    const QModelIndex current = currentIndex();
    if (!current.isValid() || !isColumnEditable(current.column())) return;
    if (m_editRow != current.row()) m_edits.clear();
    m_edits[current.column()] = text;
    m_editRow = current.row();
    m_model->rowChanged(m_editRow);
    if (m_allowAddNew && m_editRow == m_model->m_count && !m_addNewStarted) {
        m_addNewStarted = true;
        emit OnAddNew();
    }
}

void UnboundGrid::setCellText(const QString& text)
{
    const QModelIndex current = currentIndex();
    if (!current.isValid() || !isColumnEditable(current.column())) return;
    storeEdit(text);
    if (m_editor && m_editorIndex == current && m_editor->text() != text) {
        const QSignalBlocker quiet(m_editor);
        m_editor->setText(text);
    }
}

bool UnboundGrid::Update()
{
    if (m_edits.empty()) return true;
    const int row = m_editRow;
    GridRowBuffer buffer;
    buffer.RowCount = 1;
    buffer.ColumnCount = ColumnCount();
    if (m_allowAddNew && row == m_model->m_count) {
        if (!m_add) return true;
        for (const auto& [c, text] : m_edits) buffer.setValue(0, c, text);
        QVariant added;
        const int before = m_model->m_count;
        m_add(buffer, added);
        if (buffer.RowCount == 0) return false;  // refused: the edit stays
        m_edits.clear();
        m_editRow = -1;
        m_addNewStarted = false;
        if (m_model->m_count == before) setApproximateCount(before + 1);
        else RefetchRow(row);
        return true;
    }
    if (!m_write) return true;
    buffer.setBookmark(0, row);
    for (int c = 0; c < buffer.ColumnCount; ++c) {
        auto it = m_edits.find(c);
        if (it != m_edits.end()) buffer.setValue(0, c, it->second);
        else if (!m_editAll) buffer.setValue(0, c, m_model->cell(row, c));
    }
    m_write(buffer, row);
    if (buffer.RowCount == 0) return false;  // refused: the edit stays
    m_edits.clear();
    m_editRow = -1;
    RefetchRow(row);
    return true;
}

void UnboundGrid::CancelEdit()
{
    if (state() == QAbstractItemView::EditingState) closePersistentEditor(currentIndex());
    closeEditor();
    if (m_edits.empty()) return;
    const int row = m_editRow;
    m_edits.clear();
    m_editRow = -1;
    m_addNewStarted = false;
    RefetchRow(row);
}

QLineEdit* UnboundGrid::cellEditor() const { return m_editor && m_editorIndex == currentIndex() ? m_editor.data() : nullptr; }

bool UnboundGrid::ensureEditor()
{
    const QModelIndex current = currentIndex();
    if (!m_editAll || !current.isValid() || !isColumnEditable(current.column())) return false;
    if (m_editor && m_editorIndex == current) return true;
    closeEditor();
    auto* box = new QLineEdit(viewport());
    box->setObjectName(QStringLiteral("gridCellEditor"));
    box->setFrame(false);
    box->setText(CellText());
    box->setGeometry(visualRect(current));
    box->installEventFilter(this);
    connect(box, &QLineEdit::textEdited, this, [this](const QString& text) {
        storeEdit(text);
        emit Change();
    });
    m_editor = box;
    m_editorIndex = current;
    box->show();
    if (hasFocus()) box->setFocus();
    return true;
}

void UnboundGrid::closeEditor()
{
    if (!m_editor) return;
    const bool hadFocus = m_editor->hasFocus();
    QLineEdit* box = m_editor;
    m_editor = nullptr;
    m_editorIndex = QPersistentModelIndex();
    box->removeEventFilter(this);
    // The grid takes the focus first: hiding the focused box would move the
    // focus on, and the view takes that as a Tab to the next cell.
    if (hadFocus) setFocus();
    box->hide();
    box->deleteLater();
}

int UnboundGrid::SelStart() const
{
    QLineEdit* box = cellEditor();
    if (!box) return 0;
    return box->hasSelectedText() ? box->selectionStart() : box->cursorPosition();
}

void UnboundGrid::setSelStart(int start)
{
    if (!ensureEditor()) return;
    m_editor->setCursorPosition(std::clamp(start, 0, int(m_editor->text().size())));
}

int UnboundGrid::SelLength() const
{
    QLineEdit* box = cellEditor();
    return box && box->hasSelectedText() ? int(box->selectedText().size()) : 0;
}

void UnboundGrid::setSelLength(int length)
{
    if (!ensureEditor()) return;
    const int start = SelStart();
    const int n = std::clamp(length, 0, int(m_editor->text().size()) - start);
    if (n == 0) m_editor->setCursorPosition(start);
    else m_editor->setSelection(start, n);
}

QString UnboundGrid::SelText() const
{
    QLineEdit* box = cellEditor();
    return box ? box->selectedText() : QString();
}

void UnboundGrid::setSelText(const QString& text)
{
    if (!ensureEditor()) return;
    const QString before = m_editor->text();
    m_editor->insert(text);
    if (m_editor->text() != before || CellText() != m_editor->text()) storeEdit(m_editor->text());
}

// ---- the add-new row and the selected bookmarks ----------------------------

void UnboundGrid::setAllowAddNew(bool allow)
{
    if (allow == m_allowAddNew) return;
    m_model->reset([&] { m_allowAddNew = allow; });
}

void UnboundGrid::setAddHandler(std::function<void(GridRowBuffer&, QVariant&)> handler) { m_add = std::move(handler); }

bool UnboundGrid::isAddNewRowCurrent() const
{
    const QModelIndex current = currentIndex();
    return m_allowAddNew && current.isValid() && current.row() == m_model->m_count;
}

void UnboundGrid::setAddNewRowCurrent()
{
    if (!m_allowAddNew) return;
    setCurrentIndex(m_model->index(m_model->m_count, std::max(0, Col())));
}

void UnboundGrid::AddSelBookmark(int bookmark)
{
    if (IsSelBookmark(bookmark)) return;
    m_selected.push_back(bookmark);
    m_model->rowChanged(bookmark);
    verticalHeader()->viewport()->update();
}

void UnboundGrid::RemoveSelBookmark(int bookmark)
{
    auto it = std::find(m_selected.begin(), m_selected.end(), bookmark);
    if (it == m_selected.end()) return;
    m_selected.erase(it);
    m_model->rowChanged(bookmark);
    verticalHeader()->viewport()->update();
}

void UnboundGrid::ClearSelBookmarks()
{
    const std::vector<int> was = std::move(m_selected);
    m_selected.clear();
    for (int r : was) m_model->rowChanged(r);
    verticalHeader()->viewport()->update();
}

bool UnboundGrid::IsSelBookmark(int bookmark) const
{
    return std::find(m_selected.begin(), m_selected.end(), bookmark) != m_selected.end();
}

// ---- mouse positions in twips ----------------------------------------------

void UnboundGrid::setTwipsMouse(bool on)
{
    m_twipsMouse = on;
    if (on) verticalHeader()->setFixedWidth(18);
}

QPoint UnboundGrid::mousePosition(QPoint point, bool selectors) const
{
    // `point` is in the viewport's pixels, or the selectors' with `selectors`.
    if (!m_twipsMouse) return selectors ? QPoint(point.x() - verticalHeader()->width(), point.y()) : point;
    // The cells begin after the frame and the selectors.
    const int left = selectors ? 0 : frameWidth() + (recordSelectors() ? verticalHeader()->width() : 0);
    const int top = horizontalHeader()->isHidden() ? 0 : horizontalHeader()->height();
    return {int(std::lround((point.x() + left) * TwipsPerPixelX())), int(std::lround((point.y() + top) * TwipsPerPixelY()))};
}

int UnboundGrid::RowAtTwips(int y) const
{
    const int top = horizontalHeader()->isHidden() ? 0 : horizontalHeader()->height();
    const int py = int(std::floor(y / TwipsPerPixelY())) - top;
    return py < 0 ? -1 : RowContaining(py);
}

void UnboundGrid::setValueList(int column, const QStringList& names)
{
    if (names.isEmpty()) m_valueLists.erase(column);
    else m_valueLists[column] = names;
}

QStringList UnboundGrid::ValueList(int column) const
{
    auto it = m_valueLists.find(column);
    return it == m_valueLists.end() ? QStringList() : it->second;
}

int UnboundGrid::ValueListVisibleRows() const
{
    auto it = m_valueLists.find(m_editableColumn);
    return it == m_valueLists.end() ? 0 : std::min(kMaxListRows, int(it->second.size()));
}

// ---- looks ---------------------------------------------------------------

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

void UnboundGrid::setHighlightRowBack(const QColor& color)
{
    m_highlight = color;
    viewport()->update();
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

void UnboundGrid::setHeadFont(const QFont& font) { horizontalHeader()->setFont(font); }

void UnboundGrid::applyRowHeight()
{
    const int px = m_rowHeight > 0 ? int(std::lround(m_rowHeight / TwipsPerPixelY())) : fontMetrics().height() + 4;
    verticalHeader()->setDefaultSectionSize(std::max(1, px));
}

// ---- tips and reading ----------------------------------------------------

QString UnboundGrid::tipAt(const QPoint& point) const
{
    if (!m_tip) return QString();
    const QModelIndex index = indexAt(point);
    const int first = rowAt(0);
    return index.isValid() && first >= 0 ? m_tip(index.column(), index.row() - first) : QString();
}

void UnboundGrid::showTip()
{
    if (!m_tip || !viewport()->underMouse()) return;
    const QString tip = tipAt(m_tipPoint);
    if (tip.isEmpty()) QToolTip::hideText();
    else QToolTip::showText(viewport()->mapToGlobal(m_tipPoint), tip, viewport());
}

QString UnboundGrid::cellText(int row, int column) { return m_model->cell(row, column).toString(); }

int UnboundGrid::heldRows() const
{
    int n = 0;
    for (const auto& [r, cells] : m_model->m_rows)
        if (!cells.empty()) ++n;
    return n;
}

qint64 UnboundGrid::RowsRead() const { return m_model->m_rowsRead; }

void UnboundGrid::dropHidden()
{
    const int top = rowAt(0);
    if (top < 0) return;
    int bottom = rowAt(viewport()->height() - 1);
    if (bottom < 0) bottom = m_model->m_count - 1;
    m_model->dropOutside(top, std::max(bottom, top + m_model->m_bufferRows - 1));
}

// ---- events --------------------------------------------------------------

void UnboundGrid::scrollContentsBy(int dx, int dy)
{
    QTableView::scrollContentsBy(dx, dy);
    if (m_editor && m_editorIndex.isValid()) m_editor->setGeometry(visualRect(m_editorIndex));
    if (dy) dropHidden();
    const int first = rowAt(0);
    if (first != m_lastFirstRow) {
        m_lastFirstRow = first;
        emit FirstRowChange();
    }
    const int left = LeftColumn();
    if (left != m_lastLeftColumn) {
        m_lastLeftColumn = left;
        emit LeftColChange();
    }
}

void UnboundGrid::resizeEvent(QResizeEvent* event)
{
    QTableView::resizeEvent(event);
    dropHidden();
}

bool UnboundGrid::eventFilter(QObject* watched, QEvent* event)
{
    // The record selectors: presses there reach the handlers with a
    // position left of the cells (x below 0).
    if (watched == verticalHeader()->viewport())
        if (auto* mouse = dynamic_cast<QMouseEvent*>(event)) {
            const QPoint at = mousePosition(mouse->position().toPoint(), true);
            const int x = at.x(), y = at.y();
            const int shift = UserControl::vbShift(mouse->modifiers());
            int button = vbButton(mouse->button());
            switch (event->type()) {
            case QEvent::MouseButtonPress:
                emit MouseDown(&button, shift, x, y);
                if (button == 0 || m_displayOnly) return true;
                if (const int row = rowAt(int(mouse->position().y())); row >= 0)
                    setCurrentIndex(m_model->index(row, std::max(0, Col())));
                return true;
            case QEvent::MouseMove: emit MouseMove(vbButtons(mouse->buttons()), shift, x, y); return true;
            case QEvent::MouseButtonRelease: emit MouseUp(&button, shift, x, y); return true;
            case QEvent::MouseButtonDblClick: emit DblClick(); return true;
            default: break;
            }
        }
    // The current cell's text box: the grid sees its keys first.
    if (m_editor && watched == m_editor.data()) {
        if (event->type() == QEvent::KeyPress) return gridKey(static_cast<QKeyEvent*>(event), true);
        if (event->type() == QEvent::ShortcutOverride) {
            // The window's own shortcuts (the clipboard commands, Delete) win
            // over the text box's.
            auto* key = static_cast<QKeyEvent*>(event);
            if ((key->modifiers() & Qt::ControlModifier) || key->key() == Qt::Key_Delete) {
                event->ignore();
                return true;
            }
        }
    }
    return QTableView::eventFilter(watched, event);
}

void UnboundGrid::moveRow(int rows)
{
    const QModelIndex current = currentIndex();
    const int row = current.isValid() ? current.row() + rows : 0;
    if (row < 0 || row >= rowCount()) return;
    setCurrentIndex(m_model->index(row, std::max(0, Col())));
}

void UnboundGrid::moveCell(int columns, bool wrap)
{
    const QModelIndex current = currentIndex();
    if (!current.isValid()) {
        if (rowCount() > 0 && ColumnCount() > 0) setCurrentIndex(m_model->index(0, 0));
        return;
    }
    int row = current.row();
    int col = current.column() + columns;
    if (col >= ColumnCount()) {
        if (!wrap) return;
        if (row + 1 >= rowCount()) {
            // Past the end of the add-new row with something typed into it:
            // the row is added, and the add-new row below it becomes current.
            if (!m_allowAddNew || row != m_model->m_count || m_editRow != row || m_edits.empty()) return;
            closeEditor();
            if (!Update() || row + 1 >= rowCount()) return;
        }
        ++row;
        col = 0;
    } else if (col < 0) {
        if (!wrap || row == 0) return;
        --row;
        col = ColumnCount() - 1;
    }
    setCurrentIndex(m_model->index(row, col));
}

bool UnboundGrid::gridKey(QKeyEvent* event, bool fromEditor)
{
    const int original = event->key() == Qt::Key_Apostrophe ? 222
                         : event->key() == Qt::Key_Backtab  ? 0x09
                                                            : vbKeyCode(event);
    int code = original;
    int shift = UserControl::vbShift(event->modifiers()) | (event->key() == Qt::Key_Backtab ? 1 : 0);
    emit KeyDown(&code, &shift);
    if (code == 0) return true;
    constexpr int kLeft = 0x25, kUp = 0x26, kRight = 0x27, kDown = 0x28, kTab = 0x09;
    if (code != original) {
        // The handler turned the key into another (Enter into Right).
        switch (code) {
        case kLeft: moveCell(-1, m_wrapCellPointer); return true;
        case kRight: moveCell(1, m_wrapCellPointer); return true;
        case kUp: moveRow(-1); return true;
        case kDown: moveRow(1); return true;
        default: return true;
        }
    }
    if (!m_editAll) return false;
    const bool plain = !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    if (code == kTab && m_tabAction == 2) {
        moveCell((shift & 1) ? -1 : 1, true);
        return true;
    }
    if (plain && (code == kUp || code == kDown)) {
        moveRow(code == kUp ? -1 : 1);
        return true;
    }
    if (plain && fromEditor && (code == kLeft || code == kRight) && m_editor && !m_editor->hasSelectedText()) {
        // Past either end of the text the arrow leaves the cell.
        const int caret = m_editor->cursorPosition();
        if ((code == kLeft && caret == 0) || (code == kRight && caret == m_editor->text().size())) {
            moveCell(code == kLeft ? -1 : 1, m_wrapCellPointer);
            return true;
        }
        return false;
    }
    if (!fromEditor && plain && (code == kLeft || code == kRight)) {
        moveCell(code == kLeft ? -1 : 1, m_wrapCellPointer);
        return true;
    }
    if (code == 0x1B && fromEditor) {
        CancelEdit();
        return true;
    }
    if (!fromEditor) {
        const QString typed = event->text();
        if (plain && !typed.isEmpty() && typed.at(0).isPrint() && ensureEditor()) {
            // Typing into a closed cell replaces its text.
            m_editor->setText(typed);
            storeEdit(typed);
            emit Change();
            return true;
        }
    }
    return false;
}

void UnboundGrid::keyPressEvent(QKeyEvent* event)
{
    if (m_editAll) {
        if (!gridKey(event, false)) QTableView::keyPressEvent(event);
        return;
    }
    int code = event->key() == Qt::Key_Apostrophe ? 222 : event->key() == Qt::Key_Backtab ? 0x09 : vbKeyCode(event);
    int shift = UserControl::vbShift(event->modifiers()) | (event->key() == Qt::Key_Backtab ? 1 : 0);
    emit KeyDown(&code, &shift);
    if (code == 0) return;
    const QModelIndex current = currentIndex();
    const QString typed = event->text();
    if (current.isValid() && !typed.isEmpty() && typed.at(0).isPrint() &&
        !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        bool cancel = false;
        emit BeforeColEdit(current.column(), typed.at(0).unicode(), &cancel);
        if (cancel) return;
        if (isColumnEditable(current.column())) setCellText(typed);
        emit Change();
        return;
    }
    if (code == 0x0D || code == 0x1B) return;
    QTableView::keyPressEvent(event);
}

void UnboundGrid::mousePressEvent(QMouseEvent* event)
{
    int button = vbButton(event->button());
    const QPoint at = mousePosition(event->position().toPoint(), false);
    const QModelIndex before = currentIndex();
    emit MouseDown(&button, UserControl::vbShift(event->modifiers()), at.x(), at.y());
    if (button == 0) return;
    QTableView::mousePressEvent(event);
    // A click on the current cell opens its text box.
    if (m_editAll && event->button() == Qt::LeftButton && before.isValid() &&
        indexAt(event->position().toPoint()) == before && ensureEditor())
        m_editor->setCursorPosition(m_editor->cursorPositionAt(m_editor->mapFrom(viewport(), event->position().toPoint())));
    const QModelIndex index = indexAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton && index.isValid() && isColumnEditable(index.column()) &&
        !ValueList(index.column()).isEmpty()) {
        bool cancel = false;
        emit BeforeColEdit(index.column(), 0, &cancel);
        if (!cancel) edit(index);
    }
}

void UnboundGrid::mouseMoveEvent(QMouseEvent* event)
{
    if (m_tip) {
        m_tipPoint = event->position().toPoint();
        m_tipTimer->start();
    }
    const QPoint at = mousePosition(event->position().toPoint(), false);
    emit MouseMove(vbButtons(event->buttons()), UserControl::vbShift(event->modifiers()), at.x(), at.y());
}

void UnboundGrid::mouseReleaseEvent(QMouseEvent* event)
{
    int button = vbButton(event->button());
    const QPoint at = mousePosition(event->position().toPoint(), false);
    emit MouseUp(&button, UserControl::vbShift(event->modifiers()), at.x(), at.y());
    if (button == 0) return;
    QTableView::mouseReleaseEvent(event);
}

void UnboundGrid::mouseDoubleClickEvent(QMouseEvent* event)
{
    emit DblClick();
    QTableView::mouseDoubleClickEvent(event);
}

void UnboundGrid::focusInEvent(QFocusEvent* event)
{
    QTableView::focusInEvent(event);
    emit GotFocus();
}

void UnboundGrid::focusOutEvent(QFocusEvent* event)
{
    QTableView::focusOutEvent(event);
    emit LostFocus();
}

void UnboundGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    if (m_editor && m_editorIndex != current) closeEditor();
    if (m_editAll && !m_edits.empty() && (!current.isValid() || current.row() != m_editRow)) {
        // Leaving the row writes its edit back; a refused one stays pending.
        try {
            Update();
        } catch (const std::exception& e) {
            qWarning("ui: the grid's write handler failed: %s", e.what());
        }
    }
    if (current.isValid()) m_lastCol = current.column();
    if (previous.isValid()) m_model->rowChanged(previous.row());
    if (current.isValid()) m_model->rowChanged(current.row());
    if (current.row() != previous.row() || current.column() != previous.column())
        emit RowColChange(previous.isValid() ? previous.column() : m_lastCol);
}

bool UnboundGrid::viewportEvent(QEvent* event)
{
    // Tips come from the tip handler after the pointer rests; Qt's own
    // (sooner) tip event is not used.
    if (event->type() == QEvent::ToolTip && m_tip) return true;
    if (event->type() == QEvent::Leave) m_tipTimer->stop();
    return QTableView::viewportEvent(event);
}

}  // namespace ui
