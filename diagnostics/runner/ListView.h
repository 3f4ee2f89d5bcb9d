#pragma once
// ListView: the runner's results list control, a ui::UserControl around a
// report-style ui::ListView named lstObjects. Rows are addressed by the
// caller's key (stored as "K" + key, so no key reads as a position); a
// sunken status panel along the bottom edge shows "Record <n> of <count>";
// the columns always fill the list's width in proportion (FitColumns, on
// every resize and show); the selected keys are gathered on demand.
// Widths and positions are pixels of the control.
//
// Failure behaviour: members promote with class "ListView" and their name.
// AddItem of a key already present fails with the inner list's error 35602
// before adding; fewer column texts than columns fail with error 9 after
// the cells before; SelectedItemKey past the cache fails with error 9;
// SortKey outside 16 bits with error 6; ItemForeColor of a missing key with
// 35601. RemoveItem and SelectItem of a missing key do nothing. UI thread.

#include <ui/UserControl.h>

#include <QColor>
#include <QStringList>

class QLabel;
class QTreeWidgetItem;

namespace ui {
class ListView;
}

namespace kxdiag {

class ListView : public ui::UserControl {
    Q_OBJECT
    Q_PROPERTY(bool StatusBar READ StatusBar WRITE setStatusBar)
public:
    explicit ListView(QWidget* parent = nullptr);
    ~ListView() override;

    int32_t SortKey() const;
    void setSortKey(int32_t column);
    bool StatusBar() const { return m_statusBar; }
    void setStatusBar(bool on);
    int32_t SelectedItemCount();
    QString SelectedItemKey(int32_t index);
    void AddColumn(const QString& caption, int32_t defaultWidth);
    int32_t ItemForeColor(const QString& key) const;
    void setItemForeColor(const QString& key, int32_t color);
    void AddItem(const QString& key, const QStringList& columnText);
    void UpdateItem(const QString& key, const QStringList& columnText);
    void RemoveItem(const QString& key);
    void Clear();
    void Refresh();
    int32_t ItemCount() const;
    void SelectItem(const QString& key);
    bool ItemSelected(int32_t index) const;

    // The inner list, the status label and the rows' texts (for the window and tests).
    ui::ListView* list() const { return m_list; }
    QString statusText() const;
    QStringList rowTexts(int32_t column) const;
    int32_t columnWidth(int32_t column) const;  // pixels, column from 0
    // The fitting, also for tests (resize and show run it).
    void FitColumns();
    int32_t RequiredHeight(int32_t rows) const;

signals:
    void DblClick();
    void PopupMenu();
    void ColumnClick(int32_t ColumnIndex);
    void ItemClick(const QString& Key);

protected:
    void InitProperties() override;
    void ReadProperties(const ui::PropertyBag& bag) override;
    void WriteProperties(ui::PropertyBag& bag) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void FindSelectedItems();
    void UpdateStats();
    void layoutChildren();
    QTreeWidgetItem* find(const QString& key) const;

    ui::ListView* m_list = nullptr;
    QLabel* m_stats = nullptr;
    bool m_statusBar = true;
    bool m_selectionValid = false;
    int32_t m_selectedCount = 0;
    QStringList m_selectedKeys;
    int32_t m_lastClickedIndex = 0;
    bool m_fitInProgress = false;
    int32_t m_sortKey = 0;
};

}  // namespace kxdiag
