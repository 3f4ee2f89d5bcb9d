#pragma once
// frmZoom: the modal window of the zoom box, a dialog of the library's kit: a
// multi-line text box in the main frame above the status bar, which holds
// the help button (the library's help picture) and the problem indicator
// (ErrorMonitor) at its left and OK (the default button) and Cancel (the
// cancel button), without raised borders, at its right. Interact shows it
// through the modal broker (tests answer it; the responder may edit txtMain
// and click cmdOK) and returns whether OK was clicked, writing the edited
// text back then. The text box starts with the focus; Tab and Shift+Tab move
// the focus between it and the buttons (Enter in the text box starts a new
// line; on a button, and Escape anywhere, it acts as the window's keys).
// F1 without modifiers and the help button open the user's guide at its
// first topic, Shift+F1 the problem log.
// The placement lives under "Zoom Box" (default 400 x 250 pixels); the
// window is sized by its edges and cannot be dragged smaller than 300 x 150
// pixels. The window is deleted when Interact returns. User-interface
// thread only.

#include <Kxlib.h>
#include "WorkspaceDialog.h"

class QPlainTextEdit;

namespace kxlib {

class KXLIB_API frmZoom : public WorkspaceDialog {
    Q_OBJECT
public:
    frmZoom();
    ~frmZoom() override;

    bool Interact(const QString& Caption, bool Locked, QString& Text);

    QPlainTextEdit* textBox() const { return m_text; }
    CommandButton* okButton() const { return m_ok; }
    CommandButton* cancelButton() const { return m_cancel; }

    // The text box's place in a main frame of the given size (pixels), less
    // `statusHeight` at its bottom.
    static QRect TextBoxRect(QSize client, int statusHeight);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void placeControls();

    QPlainTextEdit* m_text;
    CommandButton* m_ok;
    CommandButton* m_cancel;
    QString m_stored;
    bool m_accepted = false;
    bool m_saved = false;
};

}  // namespace kxlib
