#pragma once
// ListView: the report view of a list-view control over QTreeWidget.
//  - Items carry a key (unique, compared exactly) and the texts of the
//    columns; Add refuses a key already present (com::Error 35602).
//  - Column widths are twips (single precision): a width set is kept as
//    given while the column's pixel width still matches it, so values read
//    back exactly; a column the user resized reads its pixels in twips.
//  - Position: a column's display position (1-based), which follows columns
//    the user dragged into another order.
//  - Width/Height: the outer size in twips. ItemHeight: one row in twips.
//  - Events: ItemClick(item) and MouseUp(button, shift, x, y) in twips.
// UI thread only.

#include "UiGlobal.h"

#include <QString>
#include <QStringList>
#include <QTreeWidget>

#include <vector>

namespace ui {

class KXUI_API ListView : public QTreeWidget {
    Q_OBJECT
public:
    explicit ListView(QWidget* parent = nullptr);
    ~ListView() override;

    // Columns.
    int ColumnCount() const { return columnCount(); }
    void AddColumn(const QString& text, double widthTwips);
    double ColumnWidth(int index) const;  // index from 1
    void SetColumnWidth(int index, double widthTwips);
    int Position(int index) const;        // display position of column `index`, from 1
    bool HideColumnHeaders() const { return isHeaderHidden(); }
    void setHideColumnHeaders(bool hide) { setHeaderHidden(hide); }

    // Items.
    QTreeWidgetItem* AddItem(const QString& key, const QStringList& texts);
    QTreeWidgetItem* Item(const QString& key) const;
    QString KeyOf(const QTreeWidgetItem* item) const;
    int ItemCount() const { return topLevelItemCount(); }
    void RemoveItem(QTreeWidgetItem* item);
    void ClearItems();
    // The height of one row in twips (of the first item, or of a blank item
    // added and removed again when the list is empty).
    double ItemHeight();

    double Width() const;
    double Height() const;

signals:
    void ItemClick(QTreeWidgetItem* item);
    void MouseUp(int button, int shift, float x, float y);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    std::vector<double> m_widths;  // twips as last set
};

}  // namespace ui
