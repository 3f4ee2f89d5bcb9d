#pragma once
// WorkspaceDialog: the frame of the library's small modal dialogs: a main
// frame (fraMain, no caption) above the status bar, which holds the help
// button (cmdHelp, "Help") and the problem indicator ("Problem Log") at its
// left and the dialog's own buttons at its right. Fixed frame without
// minimise and maximise buttons, not in the task bar. F1 (no shift key) and
// the help button open the user's guide at the dialog's topic; Shift+F1
// opens the problem log window. The dialog joins ui::Forms while it lives.
//
// Failure: an error in a handler is logged to the problem log (the handler
// convention, context <form>.<handler>) and the dialog stays as it was.
// Concurrency: user-interface thread only.

#include "../Kxlib.h"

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
    // Sizes the inside to the main frame plus the status bar, centres the
    // window on the screen and shows it modally with the default pointer.
    void showModally();
    // Runs a handler under the handler convention.
    void handle(const QString& handlerName, const std::function<void()>& body);

    void keyPressEvent(QKeyEvent* event) override;

private:
    QString m_formName;
    int32_t m_topic;
    Frame* m_frame;
    StatusBar* m_bar;
    CommandButton* m_help;
    ProblemIndicator* m_indicator;
    QList<CommandButton*> m_buttons;
};

}  // namespace kxlib
