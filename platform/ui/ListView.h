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
//  - Small icons: row pictures by key from an image list (setImageList);
//    a key the list lacks shows no picture and keeps the row.
//  - Order: with setSortByLastColumn the rows stay sorted ascending by the
//    text of the last column (letter case ignored, then exact), also when
//    rows are added or their cells change. setSorted with SortKey (the
//    0-based column, as the control's SortKey counts) and SortOrder keeps
//    them sorted by any column the same way; a SortKey past the last column
//    sorts by the first. The user's header clicks never sort; they raise
//    ColumnClick(index from 1).
//  - Label edits start only by code (StartLabelEdit). Ending one with
//    Enter or by leaving the editor raises AfterLabelEdit(cancel, text);
//    unless the handler cancels, the row (looked up again by its key, so
//    that the handler may remove and add rows meanwhile) takes the text.
//    Escape ends it without the event.
//  - Selection: SelectedItem / SetSelectedItem; HideSelection false keeps
//    the selection drawn in the active colours while the list has no focus.
//    Rows are selected whole (full-row select) unless setFullRowSelect(false),
//    which selects and draws the first cell only. EnsureVisible scrolls the
//    row into view.
//  - Colours: a row's or a cell's fore colour (SetForeColor; a sub-item is a
//    column from 2), read back by ForeColor (an invalid colour: never set).
//  - HitTest(x, y) in twips: the row there, or null.
//  - Events: ItemClick(item), DblClick(), KeyDown(keyCode, shift) (the
//    platform's key codes, ui::vbKeyCode), ColumnClick(index),
//    MouseDown(button, shift, x, y) before the list acts on the press and
//    MouseUp(button, shift, x, y) after it, in twips; GotFocus and LostFocus.
// UI thread only.

#include "ImageList.h"
#include "UiGlobal.h"

#include <QPointer>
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
    void AddColumn(const QString& text, double widthTwips, Qt::Alignment alignment);
    void ClearColumns();
    double ColumnWidth(int index) const;  // index from 1
    void SetColumnWidth(int index, double widthTwips);
    int Position(int index) const;        // display position of column `index`, from 1
    bool HideColumnHeaders() const { return isHeaderHidden(); }
    void setHideColumnHeaders(bool hide) { setHeaderHidden(hide); }

    // Items.
    QTreeWidgetItem* AddItem(const QString& key, const QStringList& texts);
    QTreeWidgetItem* AddItem(const QString& key, const QStringList& texts, const QString& smallIcon);
    // A cell's text (column from 1); sets keep the order when sorting is on.
    QString Text(QTreeWidgetItem* item, int column) const;
    void SetText(QTreeWidgetItem* item, int column, const QString& text);
    void SetForeColor(QTreeWidgetItem* item, const QColor& color, int column = 0);  // 0: every cell
    QColor ForeColor(const QTreeWidgetItem* item, int column = 1) const;          // column from 1
    int IndexOf(const QTreeWidgetItem* item) const;  // 1-based; 0 when not in the list

    // Pictures.
    void setImageList(ImageList* images);
    ImageList* imageList() const { return m_images; }
    QString SmallIcon(const QTreeWidgetItem* item) const;
    void SetSmallIcon(QTreeWidgetItem* item, const QString& key);

    // Order by the last column.
    bool sortByLastColumn() const { return m_sortByLast; }
    void setSortByLastColumn(bool on);
    // Order by any column (SortKey from 0).
    bool Sorted() const { return m_sorted; }
    void setSorted(bool on);
    int SortKey() const { return m_sortKey; }
    void setSortKey(int column);
    Qt::SortOrder SortOrder() const { return m_sortOrder; }
    void setSortOrder(Qt::SortOrder order);
    // The 0-based column the rows are ordered by; -1 when unsorted.
    int sortColumnIndex() const;

    // Selection.
    QTreeWidgetItem* SelectedItem() const;
    void SetSelectedItem(QTreeWidgetItem* item);  // null clears it
    bool HideSelection() const { return m_hideSelection; }
    void setHideSelection(bool hide);
    bool FullRowSelect() const { return m_fullRow; }
    void setFullRowSelect(bool on);
    void EnsureVisible(QTreeWidgetItem* item);

    // Label editing.
    void StartLabelEdit(QTreeWidgetItem* item);
    bool isEditingLabel() const;

    QTreeWidgetItem* HitTest(float xTwips, float yTwips) const;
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
    void MouseDown(int button, int shift, float x, float y);
    void MouseUp(int button, int shift, float x, float y);
    void GotFocus();
    void LostFocus();
    void DblClick();
    void KeyDown(int keyCode, int shift);
    void ColumnClick(int index);
    void AfterLabelEdit(bool& cancel, QString& text);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    friend class LabelDelegate;
    void labelEdited(const QString& key, const QString& text);
    void resort();
    void refreshIcons();

    std::vector<double> m_widths;  // twips as last set
    QPointer<ImageList> m_images;
    bool m_sortByLast = false;
    bool m_sorted = false;
    int m_sortKey = 0;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    bool m_fullRow = true;
    bool m_hideSelection = true;
    bool m_editing = false;
};

}  // namespace ui
