#pragma once
// PropertyBox: one row of the property sheet. On its own surface it draws
// the caption with a dot leader, a padlock for a locked row and, while the
// row is being edited, a drop-down button (rows with list items) and a
// builder button ("...", rows with a builder). The value is edited in a
// one-line, frameless text box inside a clipping cell (fraMain) right of the
// caption column; the box is 500 pixels wider than the cell, so long values
// never wrap or scroll sideways while typed.
//
// The row never talks to a data source. It raises SetValue when it commits
// a text (on leaving the row, on a write of Text by the drop-down list or the
// zoom box, and on every change of a row with continuous updates); a handler
// that fills the message refuses the value, which the row shows in a box
// titled "Invalid <caption>" while it keeps the typed text and the focus.
// Leaving the row first completes the text from the row's list (an item
// of that text, else the first item beginning with it, letter case
// ignored); a row limited to its list refuses text that matches no item
// and opens the list.
//
// Text reads back with CR LF line breaks, the form values are written in,
// so an unedited multi-line value is never dirty.
//
// Keys: KeyDown is raised first (a handler may set the key code to 0 to
// cancel the key); then Enter and Down move to the next control in the
// focus chain, Up to the previous one, Alt+Down opens the list, Escape
// restores the text the row had when it got the focus, F1 opens the row's
// help, F2 the builder, Shift+F2 the zoom box. EnsureVisible follows every
// key and the row's getting the focus.
//
// Key and shift codes are the platform's (13 Enter, 40 Down; 1 Shift,
// 2 Ctrl, 4 Alt). Errors in handlers are logged to the problem log; the
// properties and methods raise them to the caller. User-interface thread
// only; a QWidget owned by its parent.

#include <Kxlib.h>
#include <IPropertySheet.h>

#include <ui/UserControl.h>

#include <QPointer>

class QPlainTextEdit;

namespace kxlib {

class frmDropDown;

class KXLIB_API PropertyBox : public ui::UserControl {
    Q_OBJECT
public:
    explicit PropertyBox(QWidget* parent = nullptr);
    ~PropertyBox() override;

    com::ComPtr<_SheetProperty> Property() const { return m_property; }
    void putProperty(const com::ComPtr<_SheetProperty>& property);
    int32_t CaptionWidth() const { return m_captionWidth; }
    void putCaptionWidth(int32_t width);
    // The caption followed by " . . ", measured in the row's font; 0
    // without a descriptor.
    int32_t OptimalCaptionWidth() const;
    QString Text() const;
    // The commit path of the drop-down list and the zoom box: SetValue with
    // the new text; refused, the text stays as it was.
    void putText(const QString& text);
    bool Locked() const;
    bool IsDirty() const { return Text() != m_committed; }
    com::Variant Value() const;
    // Shows the value; a text equal to the committed one changes nothing
    // (typing in progress is kept).
    void putValue(const com::Variant& value);
    // The drop-down window, made when there is none.
    frmDropDown* hWndComboList();

    void DropDown();
    void CloseUp();
    void Zoom();

    bool hasFocusFlag() const { return m_hasFocus; }
    bool droppedDown() const { return m_droppedDown; }
    QPlainTextEdit* textBox() const { return m_text; }
    QWidget* valueCell() const { return m_cell; }
    QString captionText() const { return m_captionCache; }
    int32_t RowHeight() const { return m_h; }
    int32_t BuilderWidth() const { return m_h; }
    int32_t ListWidth() const { return m_h - 2; }

    // Shows a refusal: "Invalid <caption>", information icon (and a Help
    // button when the row names a help file); then the focus goes back to
    // the text box while the row is being edited.
    void DisplayMessage(const QString& message);
    // Sends Tab (or Shift+Tab) to the text box as a typed key: it goes
    // through KeyDown, then moves the focus along the chain.
    void SendTab(bool backwards);

signals:
    void EnsureVisible();
    void InvokeBuilder(com::Variant* Value);
    void KeyDown(int* KeyCode, int* Shift);
    void SetValue(const com::Variant& Value, QString* ErrMsg);
    // The focus entered the row from another control.
    void GotFocus();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void UpdateView();
    void LayoutRow();
    void Paint();
    void EnterFocus();
    void ExitFocus();
    void TextChanged();
    void RunBuilder();
    void ShowHelp();
    void setShownText(const QString& text);
    bool hasListItems() const;
    // Raises SetValue with the text's value; the message, empty when taken.
    QString RaiseSetValue(const QString& text);

    com::ComPtr<_SheetProperty> m_property;
    QWidget* m_cell;
    QPlainTextEdit* m_text;
    QPointer<frmDropDown> m_list;
    int32_t m_captionWidth = 0;
    QString m_committed;
    QString m_entry;
    bool m_hasFocus = false;
    bool m_droppedDown = false;
    bool m_mouseEntry = false;
    bool m_settingText = false;
    QString m_captionCache;
    int32_t m_h = 0;
};

}  // namespace kxlib
