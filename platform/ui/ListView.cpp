#include "ListView.h"
#include "ImageList.h"
#include "Keyboard.h"
#include "Metrics.h"
#include "UserControl.h"

#include <com/VbErrors.h>

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QStyledItemDelegate>

#include <algorithm>
#include <cmath>

namespace ui {

namespace {

constexpr int kKeyRole = Qt::UserRole + 71;
constexpr int kIconRole = Qt::UserRole + 72;

// A row ordered by the text of the list's sort column.
class Row : public QTreeWidgetItem {
public:
    using QTreeWidgetItem::QTreeWidgetItem;
    bool operator<(const QTreeWidgetItem& other) const override
    {
        const auto* list = static_cast<const ListView*>(treeWidget());
        const int c = list ? std::max(0, list->sortColumnIndex()) : 0;
        const QString a = text(c), b = other.text(c);
        const int folded = a.compare(b, Qt::CaseInsensitive);
        return folded != 0 ? folded < 0 : a < b;
    }
};

int pixels(double twips)
{
    return int(std::lround(twips / TwipsPerPixelX()));
}

}  // namespace

// Hands the text of an ended label edit to the list instead of the model.
class LabelDelegate : public QStyledItemDelegate {
public:
    explicit LabelDelegate(ListView* list) : QStyledItemDelegate(list), m_list(list) {}
    void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override
    {
        auto* line = qobject_cast<QLineEdit*>(editor);
        if (!line || !m_list->m_editing) return;
        m_list->m_editing = false;
        const QString key = index.sibling(index.row(), 0).data(kKeyRole).toString();
        m_list->labelEdited(key, line->text());
    }

private:
    ListView* m_list;
};

ListView::ListView(QWidget* parent) : QTreeWidget(parent)
{
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setColumnCount(0);
    header()->setStretchLastSection(false);
    header()->setSectionsMovable(true);
    header()->setMinimumSectionSize(0);  // widths are the caller's, however small
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setAllColumnsShowFocus(true);
    setItemDelegate(new LabelDelegate(this));
    header()->setSectionsClickable(true);
    connect(this, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) { emit ItemClick(item); });
    connect(header(), &QHeaderView::sectionClicked, this, [this](int logical) { emit ColumnClick(logical + 1); });
    connect(this, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem*, int) {
        if (sortColumnIndex() >= 0) resort();
    });
    connect(itemDelegate(), &QAbstractItemDelegate::closeEditor, this, [this] { m_editing = false; });
}

ListView::~ListView() = default;

void ListView::AddColumn(const QString& text, double widthTwips)
{
    const int n = columnCount();
    setColumnCount(n + 1);
    headerItem()->setText(n, text);
    m_widths.push_back(widthTwips);
    setColumnWidth(n, pixels(widthTwips));
}

void ListView::AddColumn(const QString& text, double widthTwips, Qt::Alignment alignment)
{
    AddColumn(text, widthTwips);
    headerItem()->setTextAlignment(columnCount() - 1, alignment | Qt::AlignVCenter);
}

void ListView::ClearColumns()
{
    clear();
    setColumnCount(0);
    m_widths.clear();
}

double ListView::ColumnWidth(int index) const
{
    const int c = index - 1;
    if (c < 0 || c >= columnCount()) throw com::vbError(9);  // subscript out of range
    const int px = columnWidth(c);
    if (size_t(c) < m_widths.size() && pixels(m_widths[size_t(c)]) == px) return m_widths[size_t(c)];
    return px * TwipsPerPixelX();
}

void ListView::SetColumnWidth(int index, double widthTwips)
{
    const int c = index - 1;
    if (c < 0 || c >= columnCount()) throw com::vbError(9);
    if (m_widths.size() < size_t(columnCount())) m_widths.resize(size_t(columnCount()), 0);
    m_widths[size_t(c)] = widthTwips;
    setColumnWidth(c, pixels(widthTwips));
}

int ListView::Position(int index) const
{
    return header()->visualIndex(index - 1) + 1;
}

QTreeWidgetItem* ListView::AddItem(const QString& key, const QStringList& texts)
{
    if (!key.isEmpty() && Item(key)) throw com::Error(com::vbErrorHResult(35602), QStringLiteral("Key is not unique in collection"));
    auto* item = new Row(texts);
    item->setData(0, kKeyRole, key);
    for (int c = 0; c < columnCount(); ++c)
        item->setTextAlignment(c, Qt::Alignment(headerItem()->textAlignment(c)));
    {
        const QSignalBlocker quiet(this);
        addTopLevelItem(item);
    }
    if (sortColumnIndex() >= 0) resort();
    return item;
}

QTreeWidgetItem* ListView::AddItem(const QString& key, const QStringList& texts, const QString& smallIcon)
{
    QTreeWidgetItem* item = AddItem(key, texts);
    SetSmallIcon(item, smallIcon);
    return item;
}

QString ListView::Text(QTreeWidgetItem* item, int column) const
{
    if (column < 1 || column > columnCount()) throw com::vbError(9);
    return item->text(column - 1);
}

void ListView::SetText(QTreeWidgetItem* item, int column, const QString& text)
{
    if (column < 1 || column > columnCount()) throw com::vbError(9);
    item->setText(column - 1, text);  // itemChanged keeps the order
}

QColor ListView::ForeColor(const QTreeWidgetItem* item, int column) const
{
    if (column < 1 || column > columnCount()) throw com::vbError(9);
    const QVariant brush = item->data(column - 1, Qt::ForegroundRole);
    return brush.isValid() ? brush.value<QBrush>().color() : QColor();
}

void ListView::SetForeColor(QTreeWidgetItem* item, const QColor& color, int column)
{
    if (column == 0) {
        for (int c = 0; c < columnCount(); ++c) item->setForeground(c, color);
    } else {
        if (column < 1 || column > columnCount()) throw com::vbError(9);
        item->setForeground(column - 1, color);
    }
}

int ListView::IndexOf(const QTreeWidgetItem* item) const
{
    return indexOfTopLevelItem(const_cast<QTreeWidgetItem*>(item)) + 1;
}

void ListView::setImageList(ImageList* images)
{
    if (m_images) disconnect(m_images, nullptr, this, nullptr);
    m_images = images;
    if (images) connect(images, &ImageList::changed, this, &ListView::refreshIcons);
    refreshIcons();
}

QString ListView::SmallIcon(const QTreeWidgetItem* item) const
{
    return item ? item->data(0, kIconRole).toString() : QString();
}

void ListView::SetSmallIcon(QTreeWidgetItem* item, const QString& key)
{
    const QSignalBlocker quiet(this);
    item->setData(0, kIconRole, key);
    item->setIcon(0, m_images ? m_images->icon(key) : QIcon());
}

void ListView::refreshIcons()
{
    const QSignalBlocker quiet(this);
    for (int i = 0; i < topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = topLevelItem(i);
        item->setIcon(0, m_images ? m_images->icon(SmallIcon(item)) : QIcon());
    }
}

void ListView::setSortByLastColumn(bool on)
{
    m_sortByLast = on;
    if (on) resort();
}

void ListView::setSorted(bool on)
{
    m_sorted = on;
    if (on) resort();
}

void ListView::setSortKey(int column)
{
    m_sortKey = std::max(0, column);
    if (m_sorted) resort();
}

void ListView::setSortOrder(Qt::SortOrder order)
{
    m_sortOrder = order;
    if (m_sorted) resort();
}

int ListView::sortColumnIndex() const
{
    if (columnCount() == 0) return -1;
    if (m_sortByLast) return columnCount() - 1;
    if (m_sorted) return m_sortKey < columnCount() ? m_sortKey : 0;
    return -1;
}

void ListView::resort()
{
    const int c = sortColumnIndex();
    if (c < 0) return;
    const QSignalBlocker quiet(this);
    // sortItems would show a sort indicator; the order is the rows' own.
    model()->sort(c, m_sortByLast ? Qt::AscendingOrder : m_sortOrder);
}

QTreeWidgetItem* ListView::SelectedItem() const
{
    const QList<QTreeWidgetItem*> items = selectedItems();
    return items.isEmpty() ? nullptr : items.front();
}

void ListView::SetSelectedItem(QTreeWidgetItem* item)
{
    if (!item) {
        clearSelection();
        return;
    }
    if (m_fullRow) {
        setCurrentItem(item);
        item->setSelected(true);
    } else {
        clearSelection();
        setCurrentItem(item, 0);
        selectionModel()->select(indexFromItem(item, 0), QItemSelectionModel::Select);
    }
}

void ListView::setHideSelection(bool hide)
{
    m_hideSelection = hide;
    QPalette p = palette();
    const QPalette base = QApplication::palette(this);
    if (hide) {
        p.setColor(QPalette::Inactive, QPalette::Highlight, base.color(QPalette::Inactive, QPalette::Highlight));
        p.setColor(QPalette::Inactive, QPalette::HighlightedText, base.color(QPalette::Inactive, QPalette::HighlightedText));
    } else {
        p.setColor(QPalette::Inactive, QPalette::Highlight, base.color(QPalette::Active, QPalette::Highlight));
        p.setColor(QPalette::Inactive, QPalette::HighlightedText, base.color(QPalette::Active, QPalette::HighlightedText));
    }
    setPalette(p);
}

void ListView::setFullRowSelect(bool on)
{
    m_fullRow = on;
    setSelectionBehavior(on ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
    setAllColumnsShowFocus(on);
    // A selected row keeps its selection in the new form.
    if (QTreeWidgetItem* item = SelectedItem()) SetSelectedItem(item);
}

void ListView::EnsureVisible(QTreeWidgetItem* item)
{
    if (item && item->treeWidget() == this) scrollToItem(item, QAbstractItemView::EnsureVisible);
}

void ListView::StartLabelEdit(QTreeWidgetItem* item)
{
    if (!item || item->treeWidget() != this) return;
    {
        const QSignalBlocker quiet(this);
        item->setFlags(item->flags() | Qt::ItemIsEditable);
    }
    m_editing = true;
    editItem(item, 0);
}

bool ListView::isEditingLabel() const { return m_editing; }

void ListView::labelEdited(const QString& key, const QString& text)
{
    bool cancel = false;
    QString newText = text;
    emit AfterLabelEdit(cancel, newText);
    if (cancel) return;
    // The handler may have removed or replaced the row.
    if (QTreeWidgetItem* row = Item(key)) row->setText(0, newText);
}

QTreeWidgetItem* ListView::HitTest(float xTwips, float yTwips) const
{
    const QPoint p(int(std::lround(xTwips / TwipsPerPixelX())), int(std::lround(yTwips / TwipsPerPixelY())));
    return itemAt(p);
}

QTreeWidgetItem* ListView::Item(const QString& key) const
{
    for (int i = 0; i < topLevelItemCount(); ++i)
        if (topLevelItem(i)->data(0, kKeyRole).toString() == key) return topLevelItem(i);
    return nullptr;
}

QString ListView::KeyOf(const QTreeWidgetItem* item) const
{
    return item ? item->data(0, kKeyRole).toString() : QString();
}

void ListView::RemoveItem(QTreeWidgetItem* item)
{
    delete item;
}

void ListView::ClearItems()
{
    clear();
}

double ListView::ItemHeight()
{
    QTreeWidgetItem* probe = nullptr;
    if (topLevelItemCount() == 0) {
        probe = new QTreeWidgetItem(QStringList{QString()});
        addTopLevelItem(probe);
    }
    QTreeWidgetItem* first = topLevelItem(0);
    int h = visualItemRect(first).height();
    if (h <= 0) h = sizeHintForRow(0);
    if (h <= 0) h = fontMetrics().height() + 2;
    delete probe;
    return h * TwipsPerPixelY();
}

double ListView::Width() const
{
    return width() * TwipsPerPixelX();
}

double ListView::Height() const
{
    return height() * TwipsPerPixelY();
}

void ListView::mouseDoubleClickEvent(QMouseEvent* event)
{
    QTreeWidget::mouseDoubleClickEvent(event);
    emit DblClick();
}

void ListView::keyPressEvent(QKeyEvent* event)
{
    emit KeyDown(vbKeyCode(event), UserControl::vbShift(event->modifiers()));
    QTreeWidget::keyPressEvent(event);
}

void ListView::mousePressEvent(QMouseEvent* event)
{
    const QPointF p = event->position();
    emit MouseDown(UserControl::vbButton(event->button()), UserControl::vbShift(event->modifiers()),
                   float(p.x() * TwipsPerPixelX()), float(p.y() * TwipsPerPixelY()));
    QTreeWidget::mousePressEvent(event);
}

void ListView::focusInEvent(QFocusEvent* event)
{
    QTreeWidget::focusInEvent(event);
    emit GotFocus();
}

void ListView::focusOutEvent(QFocusEvent* event)
{
    QTreeWidget::focusOutEvent(event);
    emit LostFocus();
}

void ListView::mouseReleaseEvent(QMouseEvent* event)
{
    QTreeWidget::mouseReleaseEvent(event);
    const QPointF p = event->position();
    emit MouseUp(UserControl::vbButton(event->button()), UserControl::vbShift(event->modifiers()),
                 float(p.x() * TwipsPerPixelX()), float(p.y() * TwipsPerPixelY()));
}

}  // namespace ui
