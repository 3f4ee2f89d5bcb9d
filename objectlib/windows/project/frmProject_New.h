#pragma once
// frmProject_New: the modal "New Project" dialog in which the user picks
// the platform of a new project. It lists the installed interfaces that
// describe a platform (a host with a driver) by their descriptions, in the
// order of the interface collection (by name), and returns the interface
// whose entry was chosen, or null. It creates no project itself: the
// workspace window and the selective search wizard reach it through the
// service root (NewProjectDialogSlot) and add the project.
//
// Each entry remembers its interface's position in the collection, so two
// platforms of the same description stay two choices.
//
// Failure: Interact promotes its errors with the context
// frmProject_New.Interact; handler errors are logged and leave the dialog
// open. It shows no messages of its own.
// Concurrency: user-interface thread only. One dialog per call.

#include <controls/WorkspaceDialog.h>
#include <basics/InterfaceContracts.h>

class QComboBox;
class QLabel;

namespace kxlib {

class KXLIB_API frmProject_New : public WorkspaceDialog {
    Q_OBJECT
public:
    frmProject_New();
    ~frmProject_New() override;

    // Shows the dialog; the chosen interface on OK, null on Cancel or the
    // close box.
    com::ComPtr<_Interface> Interact();

    QComboBox* platformList() const { return m_platforms; }

private:
    void cmdOK_Click();

    QLabel* m_label;
    QComboBox* m_platforms;
    com::ComPtr<_Interface> m_result;
};

}  // namespace kxlib
