#pragma once
// WorkspaceDialog: the frame of the library's small modal dialogs: a main
// frame (fraMain, no caption) above the status bar, which holds the help
// button (cmdHelp, "Help") and the problem indicator ("Problem Log") at its
// left and the dialog's own buttons at its right. Fixed frame without
// minimise and maximise buttons, not in the task bar. F1 (no shift key) and
// the help button open the user's guide at the dialog's topic; Shift+F1
// opens the problem log window. The dialog joins ui::Forms while it lives.
// Enter clicks its default button (drawn bold, focused when the dialog
// opens), Escape its cancel button (without one, Escape closes it as
// Cancel); a focused button takes Enter and Space itself. A dialog whose
// keys are inert (setInertKeys) gives Enter and Escape no meaning of its
// own: neither clicks a button nor closes it. A dialog may add captioned
// buttons to the left group of the bar, after the problem indicator
// (addLeftButton). A resizable dialog lays out its frame and bar with
// layOut on every resize.
//
// Failure: an error in a handler is logged to the problem log (the handler
// convention, context <form>.<handler>) and the dialog stays as it was.
// Concurrency: user-interface thread only.

#include <Kxlib.h>

#include <QDialog>

namespace kxlib {

class CommandButton;
class Frame;
class ProblemIndicator;
class StatusBar;

class KXLIB_API WorkspaceDialog : public QDialog {
    Q_OBJECT
public:
    // `formName` names the window and its handlers' context; `topic` is the
    // user's guide topic of its help.
    WorkspaceDialog(const QString& formName, const QString& caption, int32_t topic);
    ~WorkspaceDialog() override;

    Frame* mainFrame() const { return m_frame; }
    StatusBar* statusBar() const { return m_bar; }
    CommandButton* button(const QString& name) const;

protected:
    // Adds a button at the right end of the status bar, after those added
    // before; its Click runs `onClick` as the handler <name>_Click.
    CommandButton* addButton(const QString& name, const QString& caption, const QString& toolTip,
                             std::function<void()> onClick);
    // Adds a captioned button to the left group of the status bar, right of
    // the problem indicator and of the left buttons added before.
    CommandButton* addLeftButton(const QString& name, const QString& caption, const QString& toolTip,
                                 std::function<void()> onClick);
    // The same for a square picture button (a library bitmap on magenta);
    // the caption stands in when the picture cannot be read.
    CommandButton* addPictureButton(const QString& name, int bitmapId, const QString& fallbackCaption,
                                    const QString& toolTip, std::function<void()> onClick);
    // The buttons Enter and Escape click (null: none); the default one is
    // drawn as default.
    void setDefaultButton(CommandButton* button);
    void setCancelButton(CommandButton* button);
    // Enter and Escape do nothing of the dialog's own (see above).
    void setInertKeys(bool inert) { m_inertKeys = inert; }
    // Sizes the inside to the main frame plus the status bar, centres the
    // window on the screen and shows it modally with the default pointer.
    void showModally();
    // Lets the user size the window (a sizing frame, no size grip: the
    // window's edges size it).
    void makeResizable();
    // Places the main frame over the inside but the status bar, and the bar
    // with its buttons at the bottom, for an inside of the given size.
    void layOut(QSize inside);
    // Gives `focus` the focus (null: the default button, unless a child
    // has it already) and shows the dialog modally with the default pointer.
    void execModally(QWidget* focus = nullptr);
    // Runs a handler under the handler convention.
    void handle(const QString& handlerName, const std::function<void()>& body);

    void keyPressEvent(QKeyEvent* event) override;

private:
    // Places the status bar's own buttons from its right end.
    void placeButtons(int width);

    QString m_formName;
    int32_t m_topic;
    Frame* m_frame;
    StatusBar* m_bar;
    CommandButton* m_help;
    ProblemIndicator* m_indicator;
    QList<CommandButton*> m_buttons;
    QList<CommandButton*> m_leftButtons;
    bool m_inertKeys = false;
    CommandButton* m_default = nullptr;
    CommandButton* m_cancel = nullptr;
};

}  // namespace kxlib
