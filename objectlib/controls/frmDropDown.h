#pragma once
// frmDropDown: the pop-up list below a property-sheet row, offering the
// row's list values. The row places it (screen position and width), shows
// it and calls Initialize; from then on the list decides how it closes, and
// every way of closing goes through the row's CloseUp.
//
//  - Initialize fills the list from the row's ListItems, selects the entry
//    equal to the row's text (no entry when none matches; this selection is
//    not the user's choice) and sizes the window to min(8, items) lines of
//    the list's item height plus 2 pixels.
//  - A change of selection by the user writes the entry to the row's Text
//    at once (never on a locked row).
//  - Enter writes the selected entry and moves on as Tab would; Tab and
//    Shift+Tab move on without writing; Escape and Alt+Down close without
//    writing; a button release after a choice writes it again and closes; a
//    release that chose nothing (the selected entry, the scroll bar) keeps
//    the list open; a press outside the list or the loss of the focus
//    closes without writing.
//
// A Qt::Popup window: the popup's mouse grab plays the part of the
// platform's mouse capture. Owned by its row (a child window of it); the
// row deletes it when it closes. User-interface thread only.

#include <Kxlib.h>

#include <QPointer>
#include <QWidget>

class QListWidget;

namespace kxlib {

class PropertyBox;

class KXLIB_API frmDropDown : public QWidget {
    Q_OBJECT
public:
    explicit frmDropDown(PropertyBox* owner);
    ~frmDropDown() override;

    void Initialize(PropertyBox* Row);
    // Ends the list's hold on the pointer and keyboard; the row's CloseUp
    // calls it before it closes the window.
    void Terminate();

    QListWidget* list() const { return m_list; }
    PropertyBox* owningRow() const { return m_row; }
    // The item height the list is sized by.
    int itemHeight() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SelectionChanged();
    // Closes through the row and forgets it; optionally moves the focus on
    // from the row as Tab (or Shift+Tab) would.
    void Close(int tab = 0);
    QString selectedText() const;

    QListWidget* m_list;
    QPointer<PropertyBox> m_row;
    bool m_chosen = false;
    bool m_terminated = false;
};

}  // namespace kxlib
