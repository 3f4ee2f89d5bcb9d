#pragma once
// frmPropertySheet: the one property-sheet window (a tool window). It lists
// the rows of the controller's data source, one row editor (PropertyBox)
// per row, in a panel scrolled a whole row at a time, above a description
// box showing the current row's caption and description. It never talks to
// a data source: values and edits go through the PropertySheet controller
// that owns it.
//
// Edits: a row commits its text when it is left (SetValue); the window
// hands the value to the controller's SetValue. An empty message re-reads
// every row; a message goes back to the row, which shows it and keeps the
// focus. Validating the window (before the controller changes its data
// source) commits the current row's pending edit; a refusal shows a box
// titled "Invalid " + caption and fails the validation.
//
// Keys: F1 opens the focused row's help (the library's help set when the
// row names none) or the user's guide. Up and Shift+Tab on the first row,
// and Down, Tab and Enter on the last (a single row is both), are consumed
// so the focus stays in the sheet. Menus: Properties (Print..., Close) and
// Help (User's Guide); Print... stays disabled until a print hook is
// stated (PrintSlot).
//
// Lifetime: created hidden on the controller's first need; closing it
// deletes it (the controller makes a new one when next needed) and saves
// its placement ("Property Sheet", 350 x 400 pixels by default) when it
// moved. The owner never destroys it. User-interface thread only.

#include <Kxlib.h>
#include <IPropertySheet.h>
#include <basics/WorkspaceServices.h>

#include <ui/UiGlobal.h>

#include <QWidget>
#include <vector>

#include <functional>

class QAction;
class QMenuBar;
class QPlainTextEdit;
class QScrollBar;

namespace kxlib {

class Frame;
class PropertyBox;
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
    Q_INVOKABLE void UpdateForm();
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
    PropertyBox* row(int index) const;
    QPlainTextEdit* valueEditor(int index) const;
    QAction* tool(const QString& id) const;
    QScrollBar* scrollBar() const { return m_scroll; }
    QWidget* rowPanel() const { return m_inner; }
    QWidget* rowWindow() const { return m_outer; }
    QString descriptionText() const;
    int rowHeight() const;
    // Keeps the row in view (scrolling whole rows).
    void EnsureRowVisible(int index);
    // Whether the key (platform key code and shift state) would leave the
    // sheet from this row and is consumed.
    bool ConsumesKey(int index, int keyCode, int shift) const;

    // The controller whose data source the window shows.
    PropertySheet* controller() const { return m_controller; }

    // Printing: PrintFile runs the hook of the workspace's service root in
    // use with this window; the reports layer states it. Without a hook
    // "&Print..." is disabled.
    using PrintHook = std::function<void(frmPropertySheet*)>;
    struct PrintSlot {
        using Value = PrintHook;
    };
    void PrintFile();
    // The menu commands by tool id: "Print", "Close", "UsersGuide".
    void ToolClick(const QString& id);

    // The three texts a printed row shows: caption, the value's text (read
    // from the data source now), description.
    static QStringList PrintedRow(PropertySheet* controller, int row);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Layout();
    void UpdateDescription();
    PropertyBox* ensureRow(int index);
    com::ComPtr<_SheetProperty> descriptor(int index) const;
    // Shows a refusal in the "Invalid <caption>" box.
    void ShowRefusal(const com::ComPtr<_SheetProperty>& property, const QString& message);
    void ShowRowHelp(int index);
    // The row events.
    void RowGotFocus(int index);
    void RowSetValue(int index, const com::Variant& value, QString* message);
    void RowInvokeBuilder(int index, com::Variant* value);
    void RowKeyDown(int index, int* keyCode, int* shift);
    void BuildMenus();

    PropertySheet* m_controller;
    QMenuBar* m_menu = nullptr;
    Frame* m_main = nullptr;
    QWidget* m_outer = nullptr;
    QWidget* m_inner = nullptr;
    QScrollBar* m_scroll = nullptr;
    Frame* m_descriptionFrame = nullptr;
    Frame* m_descriptionFrame2 = nullptr;
    QPlainTextEdit* m_description = nullptr;
    std::vector<PropertyBox*> m_rows;
    int m_current = 0;
    bool m_inLayout = false;
    QRect m_placement;
};

}  // namespace kxlib
