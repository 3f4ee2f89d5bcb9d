#pragma once
// frmZoom: the modal window of the zoom box: a multi-line text box above a
// bar with OK and Cancel. Interact shows it through the modal broker
// (tests answer it; the responder may edit txtMain and click cmdOK) and
// returns whether OK was clicked, writing the edited text back then.
// The placement lives under "Zoom Box" (default 400 x 250 pixels); the
// window cannot be dragged smaller than 300 x 150 pixels. The window is
// deleted when Interact returns. User-interface thread only.

#include "../Kxlib.h"

#include <QDialog>

class QPlainTextEdit;
class QPushButton;

namespace kxlib {

class KXLIB_API frmZoom : public QDialog {
    Q_OBJECT
public:
    frmZoom();
    ~frmZoom() override;

    bool Interact(const QString& Caption, bool Locked, QString& Text);

    QPlainTextEdit* textBox() const { return m_text; }
    QPushButton* okButton() const { return m_ok; }
    QPushButton* cancelButton() const { return m_cancel; }

    // The text box's place for a client area of the given size (pixels).
    static QRect TextBoxRect(QSize client, int statusHeight);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QPlainTextEdit* m_text;
    QWidget* m_bar;
    QPushButton* m_ok;
    QPushButton* m_cancel;
    QString m_stored;
    bool m_accepted = false;
    bool m_saved = false;
};

}  // namespace kxlib
