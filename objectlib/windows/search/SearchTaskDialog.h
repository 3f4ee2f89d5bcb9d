#pragma once
// SearchTaskDialog: the frame of the search window's task dialogs (export,
// save and undo replacements): the search window's icon and the Start,
// Pause and Stop picture buttons at the right of the status bar, Pause and
// Stop disabled until a task runs; Start is the default button (Enter
// starts the task). The dialog implements the three clicks.
//
// Failure and concurrency: those of WorkspaceDialog.

#include <controls/WorkspaceDialog.h>

namespace kxlib {

class CommandButton;

class KXLIB_API SearchTaskDialog : public WorkspaceDialog {
    Q_OBJECT
public:
    SearchTaskDialog(const QString& formName, const QString& caption, int32_t topic);
    ~SearchTaskDialog() override;

protected:
    virtual void cmdStart_Click() = 0;
    virtual void cmdPause_Click() = 0;
    virtual void cmdStop_Click() = 0;

    CommandButton* m_start;
    CommandButton* m_pause;
    CommandButton* m_stop;
};

}  // namespace kxlib
