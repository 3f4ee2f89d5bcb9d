#pragma once
// frmPropertySheet: the one property-sheet window (a tool window). It lists
// the rows of the controller's data source, one row editor per row (a
// caption and a text value), in a panel scrolled a whole row at a time,
// above a description box showing the current row's caption and
// description. It never talks to a data source: values and edits go through
// the PropertySheet controller that owns it.
//
// Edits: a row whose text changed is dirty; leaving it (focus to another
// row) or validating the window hands its value (StringToVariant of the
// text) to the controller's SetValue. An empty message re-reads every row;
// a message is shown in a box titled "Invalid " + caption, the row keeps
// the typed text and validation fails. Locked rows take no typing.
//
// Lifetime: created hidden on the controller's first need; closing it
// deletes it (the controller makes a new one when next needed). The owner
// never destroys it. User-interface thread only.

#include "../Kxlib.h"
#include "IPropertySheet.h"

#include <ui/UiGlobal.h>

#include <QWidget>
#include <vector>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QScrollBar;

namespace kxlib {

class PropertySheet;

class KXLIB_API frmPropertySheet : public QWidget {
    Q_OBJECT
public:
    explicit frmPropertySheet(PropertySheet* controller);
    ~frmPropertySheet() override;

    ui::HWND hWnd();
    // Shows the window (re-reading the rows when it was hidden) and raises
    // it; takes the activation only when SetFocus.
    void EnsureVisible(bool SetFocus);
    // Rebuilds the rows from the controller and re-reads every value; only
    // while visible. Keeps the current row while it still exists.
    void UpdateForm();
    // The controller changed or dropped its data source: row 0 becomes the
    // current row, then UpdateForm.
    void OnNewDataSource();
    // Writes the pending edit of the current row; false when the data
    // source refused it (the refusal has been shown).
    bool ValidateControls();
    // The controller is going away.
    void DetachController();

    // For tests and the window's own use.
    int rowCount() const;            // visible rows
    int currentRow() const { return m_current; }
    QLineEdit* valueEditor(int index) const;
    QLabel* captionLabel(int index) const;
    QScrollBar* scrollBar() const { return m_scroll; }
    QWidget* rowPanel() const { return m_inner; }
    QWidget* rowWindow() const { return m_outer; }
    QString descriptionText() const;
    int rowHeight() const;
    // Keeps the row in view (scrolling whole rows).
    void EnsureRowVisible(int index);
    // Whether the key leaves the sheet from this row and is consumed.
    bool ConsumesKey(int index, int key, Qt::KeyboardModifiers modifiers) const;

    // The three texts a printed row shows: caption, the value's text (read
    // from the data source now), description.
    static QStringList PrintedRow(PropertySheet* controller, int row);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Row {
        QWidget* box = nullptr;
        QLabel* caption = nullptr;
        QLineEdit* value = nullptr;
        com::ComPtr<_SheetProperty> property;
        bool dirty = false;
    };

    void Layout();
    void UpdateDescription();
    Row& ensureRow(int index);
    void setRowValue(Row& row, const com::Variant& value);
    int indexOf(QObject* editor) const;
    // Hands the row's text to the data source; false when refused (shown).
    bool commitRow(int index);
    void rowTextEdited(int index);

    PropertySheet* m_controller;
    QWidget* m_outer = nullptr;
    QWidget* m_inner = nullptr;
    QScrollBar* m_scroll = nullptr;
    QPlainTextEdit* m_description = nullptr;
    std::vector<Row> m_rows;
    int m_current = 0;
    bool m_inLayout = false;
    bool m_loading = false;
};

}  // namespace kxlib
