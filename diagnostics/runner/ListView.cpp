#include "ListView.h"

#include <com/VbErrors.h>
#include <ui/ListView.h>
#include <ui/Metrics.h>
#include <zkhandler.h>

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QStyle>

#include <cmath>

using namespace Qt::StringLiterals;

namespace kxdiag {

namespace {
QColor systemColor(int index)
{
    const ui::COLORREF c = ui::GetSysColor(index);
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}
}  // namespace

ListView::ListView(QWidget* parent) : ui::UserControl(parent)
{
    setObjectName(u"lstResults"_s);
    m_list = new ui::ListView(this);
    m_list->setObjectName(u"lstObjects"_s);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setHideSelection(false);
    m_list->setFullRowSelect(true);
    m_list->setHideColumnHeaders(false);
    m_list->header()->setStretchLastSection(false);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_stats = new QLabel(this);
    m_stats->setObjectName(u"lblStats"_s);
    connect(m_list, &ui::ListView::DblClick, this, [this] {
        zkhandler::guard(u"ListView", u"lstObjects_DblClick", [&] { emit DblClick(); });
    });
    connect(m_list, &ui::ListView::ColumnClick, this, [this](int index) {
        zkhandler::guard(u"ListView", u"lstObjects_ColumnClick", [&] { emit ColumnClick(index - 1); });
    });
    connect(m_list, &ui::ListView::ItemClick, this, [this](QTreeWidgetItem* item) {
        zkhandler::guard(u"ListView", u"lstObjects_ItemClick", [&] {
            m_selectionValid = false;
            m_lastClickedIndex = m_list->IndexOf(item);
            UpdateStats();
            emit ItemClick(m_list->KeyOf(item).mid(1));
        });
    });
    connect(m_list, &ui::ListView::MouseUp, this, [this](int button, int shift, float, float) {
        zkhandler::guard(u"ListView", u"lstObjects_MouseUp", [&] {
            if (button == 2 && shift == 0) emit PopupMenu();
        });
    });
    UpdateStats();
}

ListView::~ListView() = default;

void ListView::InitProperties()
{
    m_statusBar = true;
}

void ListView::ReadProperties(const ui::PropertyBag& bag)
{
    m_statusBar = bag.ReadProperty(u"StatusBar"_s, true).converted(com::VT_BOOL).boolVal() != 0;
}

void ListView::WriteProperties(ui::PropertyBag& bag)
{
    bag.WriteProperty(u"StatusBar"_s, m_statusBar, true);
}

QTreeWidgetItem* ListView::find(const QString& key) const
{
    return m_list->Item(u'K' + key);
}

int32_t ListView::SortKey() const
{
    return m_sortKey;
}

void ListView::setSortKey(int32_t column)
{
    zkhandler::guard(u"ListView", u"SortKey", [&] {
        if (column < -32768 || column > 32767) throw com::vbError(6);
        if (column == -1) {
            m_list->setSorted(false);
            return;
        }
        m_sortKey = column;
        m_list->setSortKey(column);
        m_list->setSorted(true);
    });
}

void ListView::setStatusBar(bool on)
{
    zkhandler::guard(u"ListView", u"StatusBar", [&] {
        m_statusBar = on;
        PropertyChanged(u"StatusBar"_s);
        layoutChildren();
        update();
    });
}

void ListView::FindSelectedItems()
{
    zkhandler::guard(u"ListView", u"FindSelectedItems", [&] {
        m_selectedCount = 0;
        m_selectedKeys = QStringList(m_list->ItemCount() + 1);
        for (int i = 0; i < m_list->ItemCount(); ++i) {
            QTreeWidgetItem* item = m_list->topLevelItem(i);
            if (item->isSelected()) m_selectedKeys[m_selectedCount++] = m_list->KeyOf(item).mid(1);
        }
        m_selectionValid = true;
    });
}

int32_t ListView::SelectedItemCount()
{
    return zkhandler::guard(u"ListView", u"SelectedItemCount", [&] {
        if (!m_selectionValid) FindSelectedItems();
        return m_selectedCount;
    });
}

QString ListView::SelectedItemKey(int32_t index)
{
    return zkhandler::guard(u"ListView", u"SelectedItemKey", [&] {
        if (!m_selectionValid) FindSelectedItems();
        if (index < 0 || index >= m_selectedKeys.size()) throw com::vbError(9);
        return m_selectedKeys[index];
    });
}

void ListView::AddColumn(const QString& caption, int32_t defaultWidth)
{
    zkhandler::guard(u"ListView", u"AddColumn", [&] {
        m_list->AddColumn(caption, defaultWidth * ui::TwipsPerPixelX());
        m_list->header()->resizeSection(m_list->columnCount() - 1, defaultWidth);
    });
}

int32_t ListView::columnWidth(int32_t column) const
{
    return m_list->header()->sectionSize(column);
}

int32_t ListView::ItemForeColor(const QString& key) const
{
    return zkhandler::guard(u"ListView", u"ItemForeColor", [&] {
        QTreeWidgetItem* item = find(key);
        if (!item) throw com::Error(com::vbErrorHResult(35601), u"Element not found"_s);
        const QColor c = m_list->ForeColor(item, 1);
        return int32_t(c.red() | (c.green() << 8) | (c.blue() << 16));
    });
}

void ListView::setItemForeColor(const QString& key, int32_t color)
{
    zkhandler::guard(u"ListView", u"ItemForeColor", [&] {
        QTreeWidgetItem* item = find(key);
        if (!item) throw com::Error(com::vbErrorHResult(35601), u"Element not found"_s);
        m_list->SetForeColor(item, QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF), 0);
    });
}

void ListView::AddItem(const QString& key, const QStringList& columnText)
{
    zkhandler::guard(u"ListView", u"AddItem", [&] {
        if (find(key)) throw com::Error(com::vbErrorHResult(35602), u"Key is not unique in collection"_s);
        if (columnText.isEmpty()) throw com::vbError(9);
        QTreeWidgetItem* item = m_list->AddItem(u'K' + key, QStringList{columnText[0]});
        for (int i = 1; i < m_list->columnCount(); ++i) {
            if (i >= columnText.size()) throw com::vbError(9);
            m_list->SetText(item, i + 1, columnText[i]);
        }
        m_selectionValid = false;
        UpdateStats();
    });
}

void ListView::UpdateItem(const QString& key, const QStringList& columnText)
{
    zkhandler::guard(u"ListView", u"UpdateItem", [&] {
        if (QTreeWidgetItem* item = find(key)) m_list->RemoveItem(item);
        AddItem(key, columnText);
    });
}

void ListView::RemoveItem(const QString& key)
{
    zkhandler::guard(u"ListView", u"RemoveItem", [&] {
        if (QTreeWidgetItem* item = find(key)) m_list->RemoveItem(item);
        m_selectionValid = false;
        UpdateStats();
    });
}

void ListView::Clear()
{
    zkhandler::guard(u"ListView", u"Clear", [&] {
        m_list->ClearItems();
        m_selectionValid = false;
        UpdateStats();
    });
}

void ListView::Refresh()
{
    m_list->viewport()->repaint();
}

int32_t ListView::ItemCount() const
{
    return m_list->ItemCount();
}

void ListView::SelectItem(const QString& key)
{
    zkhandler::guard(u"ListView", u"SelectItem", [&] {
        QTreeWidgetItem* item = find(key);
        if (!item) return;
        m_list->clearSelection();
        m_list->setCurrentItem(item);
        item->setSelected(true);
        m_list->EnsureVisible(item);
        m_selectedKeys = QStringList{key, QString()};
        m_selectedCount = 1;
        m_selectionValid = true;
        UpdateStats();
    });
}

bool ListView::ItemSelected(int32_t index) const
{
    return zkhandler::guard(u"ListView", u"ItemSelected", [&] {
        QTreeWidgetItem* item = index >= 0 ? m_list->topLevelItem(index) : nullptr;
        if (!item) throw com::Error(com::vbErrorHResult(35600), u"Index out of bounds"_s);
        return item->isSelected();
    });
}

QString ListView::statusText() const
{
    return m_stats->text();
}

QStringList ListView::rowTexts(int32_t column) const
{
    QStringList out;
    for (int i = 0; i < m_list->ItemCount(); ++i) out << m_list->topLevelItem(i)->text(column);
    return out;
}

void ListView::UpdateStats()
{
    zkhandler::guard(u"ListView", u"UpdateStats", [&] {
        QTreeWidgetItem* current = m_list->currentItem();
        const int32_t position = current ? m_list->IndexOf(current) : m_lastClickedIndex;
        m_stats->setText(u"Record "_s + QString::number(position) + u" of "_s + QString::number(ItemCount()));
    });
}

int32_t ListView::RequiredHeight(int32_t rows) const
{
    return zkhandler::guard(u"ListView", u"RequiredHeight", [&] {
        int h = 17;
        if (m_list->ItemCount() > 0) h = m_list->visualItemRect(m_list->topLevelItem(0)).height();
        return rows * h + 4 + (h + 3);
    });
}

void ListView::FitColumns()
{
    if (m_list->columnCount() == 0 || m_fitInProgress) return;
    m_fitInProgress = true;
    try {
        const int32_t n = ItemCount();
        const bool scrollBar = n >= 2 && m_list->height() < RequiredHeight(n);
        const int available = int(std::lround(m_list->width() - 6 -
                                              (scrollBar ? qApp->style()->pixelMetric(QStyle::PM_ScrollBarExtent) : 0)));
        if (available > 0) {
            double total = 0;
            for (int i = 0; i < m_list->columnCount(); ++i) total = std::round(total + columnWidth(i));
            if (total != 0) {
                const double factor = available / total;
                if (std::abs(factor - 1) > 0.00001)
                    for (int i = 0; i < m_list->columnCount(); ++i)
                        m_list->header()->resizeSection(i, int(std::lround(columnWidth(i) * factor)));
            }
        }
    } catch (...) {
        m_fitInProgress = false;
        throw;
    }
    m_fitInProgress = false;
}

void ListView::layoutChildren()
{
    const int w = width(), h = height();
    if (m_statusBar) {
        m_list->setGeometry(-1, -1, w + 2, std::max(0, h - 22));
        m_stats->setGeometry(3, h - 20, std::max(0, w - 6), 18);
        m_stats->show();
    } else {
        m_list->setGeometry(-1, -1, w + 2, h + 2);
        m_stats->hide();
    }
    FitColumns();
}

void ListView::resizeEvent(QResizeEvent* event)
{
    ui::UserControl::resizeEvent(event);
    zkhandler::guard(u"ListView", u"UserControl_Resize", [&] { layoutChildren(); });
}

void ListView::showEvent(QShowEvent* event)
{
    ui::UserControl::showEvent(event);
    zkhandler::guard(u"ListView", u"UserControl_Show", [&] {
        FitColumns();
        UpdateStats();
    });
}

void ListView::paintEvent(QPaintEvent*)
{
    if (!m_statusBar) return;
    QPainter p(this);
    const int w = width(), h = height();
    const int top = std::max(0, h - 22), right = w - 1, bottom = h - 1;
    p.fillRect(rect(), systemColor(ui::COLOR_BTNFACE));
    p.setPen(systemColor(ui::COLOR_BTNSHADOW));
    p.drawLine(0, top, right, top);
    p.drawLine(0, bottom, 0, top);
    p.setPen(systemColor(ui::COLOR_BTNHIGHLIGHT));
    p.drawLine(right, top, right, bottom);
    p.drawLine(right, bottom, 0, bottom);
}

}  // namespace kxdiag
