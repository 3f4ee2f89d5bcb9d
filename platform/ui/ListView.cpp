#include "ListView.h"
#include "Metrics.h"
#include "UserControl.h"

#include <com/VbErrors.h>

#include <QHeaderView>
#include <QMouseEvent>

#include <cmath>

namespace ui {

namespace {

constexpr int kKeyRole = Qt::UserRole + 71;

int pixels(double twips)
{
    return int(std::lround(twips / TwipsPerPixelX()));
}

}  // namespace

ListView::ListView(QWidget* parent) : QTreeWidget(parent)
{
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setColumnCount(0);
    header()->setStretchLastSection(false);
    header()->setSectionsMovable(true);
    header()->setMinimumSectionSize(0);  // widths are the caller's, however small
    connect(this, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) { emit ItemClick(item); });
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
    auto* item = new QTreeWidgetItem(texts);
    item->setData(0, kKeyRole, key);
    addTopLevelItem(item);
    return item;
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

void ListView::mouseReleaseEvent(QMouseEvent* event)
{
    QTreeWidget::mouseReleaseEvent(event);
    const QPointF p = event->position();
    emit MouseUp(UserControl::vbButton(event->button()), UserControl::vbShift(event->modifiers()),
                 float(p.x() * TwipsPerPixelX()), float(p.y() * TwipsPerPixelY()));
}

}  // namespace ui
