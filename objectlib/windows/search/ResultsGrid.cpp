#include "ResultsGrid.h"

#include "../../controls/KeyCodes.h"

#include <com/Error.h>
#include <com/VbErrors.h>

#include <QGuiApplication>

#include <QAbstractTableModel>
#include <QComboBox>
#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QToolTip>

namespace kxlib {

namespace {

constexpr int32_t kBadBookmark = 6149;
constexpr int kMaxListRows = 10;

// Divider style to a pen colour: 0 none, 1 black, 2 dark grey, 6 light grey.
QString dividerColor(int style)
{
    switch (style) {
    case 1: return QStringLiteral("black");
    case 2: return QStringLiteral("#808080");
    case 6: return QStringLiteral("#c0c0c0");
    default: return QString();
    }
}

}  // namespace

class ResultsGridModel : public QAbstractTableModel {
public:
    explicit ResultsGridModel(ResultsGrid* grid) : QAbstractTableModel(grid), m_grid(grid) {}
    int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : m_grid->m_count; }
    int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : int(m_captions.size()); }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (role != Qt::DisplayRole) return {};
        if (orientation == Qt::Horizontal) return section < m_captions.size() ? m_captions[section] : QVariant();
        return QString();
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        if (index.column() == m_grid->m_editableColumn && m_grid->m_allowUpdate) f |= Qt::ItemIsEditable;
        return f;
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        const int row = index.row(), col = index.column();
        switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole: {
            if (m_grid->m_edit && row == m_grid->m_editRow && col == m_grid->m_editableColumn) return *m_grid->m_edit;
            const QStringList* texts = m_grid->rowTexts(row);
            if (!texts || col >= texts->size()) return QString();
            QString text = texts->at(col);
            if (role == Qt::DisplayRole) {
                // A cell shows its first line; merged runs show once.
                if (col < int(m_grid->m_merge.size()) && m_grid->m_merge[col] && m_grid->DisplayPosition(col) == 0 &&
                    row > 0)
                    if (const QStringList* above = m_grid->rowTexts(row - 1); above && col < above->size() &&
                                                                              above->at(col) == texts->at(col))
                        return QString();
                if (const qsizetype br = text.indexOf(QLatin1Char('\r')); br >= 0) text = text.left(br) + QStringLiteral(" ...");
            }
            return text;
        }
        case Qt::BackgroundRole:
        case Qt::ForegroundRole:
        case Qt::FontRole: {
            ResultsGrid::Look look;
            if (m_grid->m_rowStyle) m_grid->m_rowStyle(row, look);
            if (col == m_grid->m_cellStyleColumn && m_grid->m_cellStyle) m_grid->m_cellStyle(col, row, look);
            const bool current = m_grid->currentIndex().isValid() && m_grid->currentIndex().row() == row;
            if (role == Qt::BackgroundRole) {
                if (current && m_grid->m_highlight.isValid() && !look.back) return m_grid->m_highlight;
                return look.back ? QVariant(*look.back) : QVariant();
            }
            if (role == Qt::ForegroundRole) return look.fore ? QVariant(*look.fore) : QVariant();
            if (!look.bold) return {};
            QFont f = m_grid->font();
            f.setBold(true);
            return f;
        }
        default:
            return {};
        }
    }
    bool setData(const QModelIndex&, const QVariant&, int) override { return false; }

    void reset() { beginResetModel(); endResetModel(); }
    void rowChanged(int row)
    {
        if (row >= 0 && row < m_grid->m_count) emit dataChanged(index(row, 0), index(row, columnCount({}) - 1));
    }
    QStringList m_captions;

private:
    ResultsGrid* m_grid;
};

namespace {

// The value-list combo of the editable column; plain columns take no
// editor of the grid's own (the window edits in its cell editor).
class ComboDelegate : public QStyledItemDelegate {
public:
    explicit ComboDelegate(ResultsGrid* grid) : QStyledItemDelegate(grid), m_grid(grid) {}
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        const QStringList names = m_grid->ValueList(index.column());
        if (names.isEmpty()) return nullptr;
        auto* combo = new QComboBox(parent);
        combo->addItems(names);
        combo->setMaxVisibleItems(m_grid->ValueListVisibleRows());
        QObject::connect(combo, &QComboBox::activated, m_grid, [this, combo] {
            m_grid->setCellText(combo->currentText());
            emit m_grid->ComboSelect();
        });
        return combo;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        if (auto* combo = qobject_cast<QComboBox*>(editor)) combo->setCurrentText(index.data(Qt::EditRole).toString());
    }
    void setModelData(QWidget*, QAbstractItemModel*, const QModelIndex&) const override {}

private:
    ResultsGrid* m_grid;
};

}  // namespace

ResultsGrid::ResultsGrid(QWidget* parent) : QTableView(parent), m_model(new ResultsGridModel(this))
{
    setModel(m_model);
    setItemDelegate(new ComboDelegate(this));
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(false);
    horizontalHeader()->setSectionsMovable(true);
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setHighlightSections(true);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    verticalHeader()->setFixedWidth(14);
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int column, int, int) { emit ColResize(column); });
    connect(horizontalHeader(), &QHeaderView::sectionPressed, this, [this](int logical) {
        // A heading selects its column; Shift extends the run of columns.
        const int pos = horizontalHeader()->visualIndex(logical);
        if ((QGuiApplication::keyboardModifiers() & Qt::ShiftModifier) && m_headerPressed >= 0) {
            m_colSelEnd = pos;
        } else {
            m_colSelStart = m_colSelEnd = pos;
        }
        m_headerPressed = pos;
        viewport()->update();
        emit SelChange();
    });
    setHighlightRowBack(QColor());
    verticalHeader()->viewport()->installEventFilter(this);
}

bool ResultsGrid::eventFilter(QObject* watched, QEvent* event)
{
    // The record selectors: presses there reach the handlers with a
    // position left of the cells (x below 0).
    if (watched == verticalHeader()->viewport()) {
        auto* mouse = dynamic_cast<QMouseEvent*>(event);
        if (mouse) {
            const int x = int(mouse->position().x()) - verticalHeader()->width();
            const int y = int(mouse->position().y());
            const int shift = ui::UserControl::vbShift(mouse->modifiers());
            int button = mouse->button() == Qt::LeftButton ? 1 : mouse->button() == Qt::RightButton ? 2 : 4;
            switch (event->type()) {
            case QEvent::MouseButtonPress:
                emit MouseDown(&button, shift, x, y);
                if (button == 0) return true;
                if (const int row = rowAt(y); row >= 0) setCurrentIndex(m_model->index(row, std::max(0, Col())));
                return true;
            case QEvent::MouseMove:
                emit MouseMove((mouse->buttons() & Qt::LeftButton) ? 1 : 0, shift, x, y);
                return true;
            case QEvent::MouseButtonRelease:
                emit MouseUp(&button, shift, x, y);
                return true;
            case QEvent::MouseButtonDblClick:
                emit DblClick();
                return true;
            default:
                break;
            }
        }
    }
    return QTableView::eventFilter(watched, event);
}

ResultsGrid::~ResultsGrid() = default;

void ResultsGrid::setColumns(const QStringList& captions)
{
    m_model->m_captions = captions;
    m_merge.assign(captions.size(), false);
    m_model->reset();
}

int ResultsGrid::ColumnCount() const { return int(m_model->m_captions.size()); }
int ResultsGrid::DisplayPosition(int column) const { return horizontalHeader()->visualIndex(column); }
int ResultsGrid::ColumnAtDisplayPosition(int position) const { return horizontalHeader()->logicalIndex(position); }

void ResultsGrid::setMerge(int column, bool merge)
{
    if (column < 0 || column >= int(m_merge.size()) || m_merge[column] == merge) return;
    m_merge[column] = merge;
    viewport()->update();
}

bool ResultsGrid::Merge(int column) const { return column >= 0 && column < int(m_merge.size()) && m_merge[column]; }

void ResultsGrid::setValueList(int column, const QStringList& names)
{
    if (names.isEmpty()) m_valueLists.erase(column);
    else m_valueLists[column] = names;
}

QStringList ResultsGrid::ValueList(int column) const
{
    auto it = m_valueLists.find(column);
    return it == m_valueLists.end() ? QStringList() : it->second;
}

int ResultsGrid::ValueListVisibleRows() const
{
    auto it = m_valueLists.find(m_editableColumn);
    return it == m_valueLists.end() ? 0 : std::min<int>(kMaxListRows, int(it->second.size()));
}

int ResultsGrid::LeftColumn() const
{
    const int pos = horizontalHeader()->visualIndexAt(0);
    return pos < 0 ? 0 : horizontalHeader()->logicalIndex(pos);
}

void ResultsGrid::setLeftColumn(int column)
{
    horizontalScrollBar()->setValue(horizontalHeader()->sectionPosition(column));
}

int ResultsGrid::SelStartCol() const { return m_colSelStart < 0 ? -1 : std::min(m_colSelStart, m_colSelEnd); }
int ResultsGrid::SelEndCol() const { return m_colSelStart < 0 ? -1 : std::max(m_colSelStart, m_colSelEnd); }

void ResultsGrid::ClearSelCols()
{
    if (m_colSelStart < 0) return;
    m_colSelStart = m_colSelEnd = m_headerPressed = -1;
    viewport()->update();
}

void ResultsGrid::setApproxCount(int32_t count)
{
    if (count == m_count) return;
    const QModelIndex current = currentIndex();
    m_model->reset();
    m_count = std::max(0, count);
    m_model->reset();
    if (current.isValid() && current.row() < m_count) setCurrentIndex(m_model->index(current.row(), current.column()));
}

com::Variant ResultsGrid::Bookmark() const
{
    const QModelIndex current = currentIndex();
    return current.isValid() ? com::Variant::i4(current.row()) : com::Variant::null();
}

void ResultsGrid::setBookmark(const com::Variant& bookmark)
{
    if (bookmark.isNull() || bookmark.isEmpty()) {
        const int col = Col();
        m_lastCol = col;
        selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
        return;
    }
    const int row = bookmark.converted(com::VT_I4).i4Val();
    if (row < 0 || row >= m_count) throw com::Error(com::vbErrorHResult(kBadBookmark), QStringLiteral("Invalid bookmark"));
    const int col = Col();
    setCurrentIndex(m_model->index(row, std::max(0, col)));
}

int ResultsGrid::Col() const
{
    const QModelIndex current = currentIndex();
    return current.isValid() ? current.column() : m_lastCol;
}

void ResultsGrid::setCol(int column)
{
    m_lastCol = column;
    const QModelIndex current = currentIndex();
    if (current.isValid()) setCurrentIndex(m_model->index(current.row(), column));
}

com::Variant ResultsGrid::FirstRow() const
{
    const int row = rowAt(0);
    return row < 0 ? com::Variant::null() : com::Variant::i4(row);
}

void ResultsGrid::setFirstRow(const com::Variant& bookmark)
{
    if (bookmark.isNull() || bookmark.isEmpty()) return;
    const int row = bookmark.converted(com::VT_I4).i4Val();
    if (row < 0 || row >= m_count) return;
    verticalScrollBar()->setValue(row);
}

int ResultsGrid::VisibleRows() const
{
    const int height = verticalHeader()->defaultSectionSize();
    return height > 0 ? std::max(1, (viewport()->height() + height - 1) / height) : 1;
}

com::Variant ResultsGrid::RowBookmark(int visibleRow) const
{
    const int first = rowAt(0);
    if (first < 0) return com::Variant::null();
    const int row = first + visibleRow;
    return row >= 0 && row < m_count ? com::Variant::i4(row) : com::Variant::null();
}

int ResultsGrid::RowContaining(int y) const
{
    const int row = rowAt(y);
    const int first = rowAt(0);
    return row < 0 || first < 0 ? -1 : row - first;
}

int ResultsGrid::ColContaining(int x) const { return columnAt(x); }

void ResultsGrid::ReBind()
{
    const int col = Col();
    m_rows.clear();
    m_model->reset();
    m_lastCol = col;
}

void ResultsGrid::Refresh()
{
    m_rows.clear();
    viewport()->update();
}

void ResultsGrid::RefetchRow(int32_t bookmark)
{
    m_rows.erase(bookmark);
    m_model->rowChanged(bookmark);
}

const QStringList* ResultsGrid::rowTexts(int row) const
{
    auto it = m_rows.find(row);
    if (it == m_rows.end()) {
        fetch(row);
        it = m_rows.find(row);
    }
    return it == m_rows.end() ? nullptr : &it->second;
}

void ResultsGrid::fetch(int row) const
{
    if (!m_read || row < 0 || row >= m_count) return;
    // Only what is on screen is kept.
    if (int(m_rows.size()) > 4 * VisibleRows() + 8) m_rows.clear();
    RowBuffer buffer;
    buffer.Rows = std::min(VisibleRows() + 1, m_count - row);
    buffer.Columns = ColumnCount();
    int32_t approximate = 0;
    m_read(buffer, com::Variant::i4(row), 0, approximate);
    for (int i = 0; i < buffer.Rows && i < int(buffer.texts.size()); ++i) m_rows[buffer.bookmarks[i]] = buffer.texts[i];
    m_rowsRead += buffer.Rows;
}

QString ResultsGrid::CellText() const
{
    const QModelIndex current = currentIndex();
    if (!current.isValid()) return QString();
    if (m_edit && current.row() == m_editRow && current.column() == m_editableColumn) return *m_edit;
    const QStringList* texts = rowTexts(current.row());
    return texts && current.column() < texts->size() ? texts->at(current.column()) : QString();
}

void ResultsGrid::setCellText(const QString& text)
{
    const QModelIndex current = currentIndex();
    if (!current.isValid() || current.column() != m_editableColumn) return;
    m_edit = text;
    m_editRow = current.row();
    m_model->rowChanged(m_editRow);
}

bool ResultsGrid::Update()
{
    if (!m_edit || !m_write) return true;
    RowBuffer buffer;
    buffer.Rows = 1;
    buffer.Columns = ColumnCount();
    buffer.bookmarks = {m_editRow};
    QStringList texts;
    for (int c = 0; c < buffer.Columns; ++c) texts << QString();
    if (m_editableColumn >= 0 && m_editableColumn < texts.size()) texts[m_editableColumn] = *m_edit;
    buffer.texts = {texts};
    const int row = m_editRow;
    m_write(buffer, com::Variant::i4(row));
    if (buffer.Rows == 0) return false;  // refused: the edit stays
    m_edit.reset();
    m_editRow = -1;
    RefetchRow(row);
    return true;
}

void ResultsGrid::CancelEdit()
{
    if (state() == QAbstractItemView::EditingState) closePersistentEditor(currentIndex());
    if (!m_edit) return;
    const int row = m_editRow;
    m_edit.reset();
    m_editRow = -1;
    RefetchRow(row);
}

void ResultsGrid::setHighlightRowBack(const QColor& color)
{
    m_highlight = color;
    viewport()->update();
}

void ResultsGrid::setRowDividerStyle(int style)
{
    m_rowDivider = style;
    setShowGrid(style != 0 || m_colDivider != 0);
    const QString color = dividerColor(style != 0 ? style : m_colDivider);
    setStyleSheet(color.isEmpty() ? QString() : QStringLiteral("QTableView { gridline-color: %1; }").arg(color));
}

void ResultsGrid::setColumnDividerStyle(int style)
{
    m_colDivider = style;
    setRowDividerStyle(m_rowDivider);
}

void ResultsGrid::setGridFont(const QFont& font)
{
    setFont(font);
    verticalHeader()->setDefaultSectionSize(QFontMetrics(font).height() + 4);
}

void ResultsGrid::setHeadFont(const QFont& font)
{
    horizontalHeader()->setFont(font);
}

void ResultsGrid::keyPressEvent(QKeyEvent* event)
{
    int code = event->key() == Qt::Key_Apostrophe ? 222 : keys::code(event);
    int shift = keys::shift(event);
    emit KeyDown(&code, &shift);
    if (code == 0) return;
    const QModelIndex current = currentIndex();
    const QString typed = event->text();
    if (current.isValid() && !typed.isEmpty() && typed.at(0).isPrint() && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        bool cancel = false;
        emit BeforeColEdit(current.column(), typed.at(0).unicode(), &cancel);
        if (cancel) return;
        if (current.column() == m_editableColumn && m_allowUpdate) {
            setCellText(typed);
            emit Change();
        } else {
            emit Change();
        }
        return;
    }
    if (code == keys::vbKeyReturn || code == keys::vbKeyEscape) return;
    QTableView::keyPressEvent(event);
}

void ResultsGrid::mousePressEvent(QMouseEvent* event)
{
    int button = event->button() == Qt::LeftButton ? 1 : event->button() == Qt::RightButton ? 2 : 4;
    emit MouseDown(&button, ui::UserControl::vbShift(event->modifiers()), int(event->position().x()),
                   int(event->position().y()));
    if (button == 0) return;
    QTableView::mousePressEvent(event);
    const QModelIndex index = indexAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton && index.isValid() && index.column() == m_editableColumn && m_allowUpdate &&
        !ValueList(index.column()).isEmpty()) {
        bool cancel = false;
        emit BeforeColEdit(index.column(), 0, &cancel);
        if (!cancel) edit(index);
    }
}

void ResultsGrid::mouseMoveEvent(QMouseEvent* event)
{
    const int button = (event->buttons() & Qt::LeftButton) ? 1 : (event->buttons() & Qt::RightButton) ? 2 : 0;
    emit MouseMove(button, ui::UserControl::vbShift(event->modifiers()), int(event->position().x()),
                   int(event->position().y()));
}

void ResultsGrid::mouseReleaseEvent(QMouseEvent* event)
{
    int button = event->button() == Qt::LeftButton ? 1 : event->button() == Qt::RightButton ? 2 : 4;
    emit MouseUp(&button, ui::UserControl::vbShift(event->modifiers()), int(event->position().x()),
                 int(event->position().y()));
    if (button == 0) return;
    QTableView::mouseReleaseEvent(event);
}

void ResultsGrid::mouseDoubleClickEvent(QMouseEvent* event)
{
    emit DblClick();
    QTableView::mouseDoubleClickEvent(event);
}

void ResultsGrid::focusInEvent(QFocusEvent* event)
{
    QTableView::focusInEvent(event);
    emit GotFocus();
}

void ResultsGrid::focusOutEvent(QFocusEvent* event)
{
    QTableView::focusOutEvent(event);
    emit LostFocus();
}

void ResultsGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    if (current.isValid()) m_lastCol = current.column();
    if (previous.isValid()) m_model->rowChanged(previous.row());
    if (current.isValid()) m_model->rowChanged(current.row());
    if (current.row() != previous.row() || current.column() != previous.column())
        emit RowColChange(previous.isValid() ? previous.column() : m_lastCol);
}

bool ResultsGrid::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::ToolTip && m_tip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QModelIndex index = indexAt(help->pos());
        const int first = rowAt(0);
        const QString tip = index.isValid() && first >= 0 ? m_tip(index.column(), index.row() - first) : QString();
        if (tip.isEmpty()) QToolTip::hideText();
        else QToolTip::showText(help->globalPos(), tip, viewport());
        return true;
    }
    return QTableView::viewportEvent(event);
}

void ResultsGrid::scrollContentsBy(int dx, int dy)
{
    QTableView::scrollContentsBy(dx, dy);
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

}  // namespace kxlib
