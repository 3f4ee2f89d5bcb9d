#pragma once
// frmFile_SaveAs: the modal "Save As" dialog in which the user names a new
// document. Save accepts the typed name (untrimmed) when it is a valid
// workspace name and, unless it is the name the dialog opened with (any
// case), no other document of the type has it and nothing lies at its path
// in the type's data-store folder; each refusal is a message and the dialog
// stays open. Cancel and the close box leave the result False.
//
// Failure: refusals and handler errors never reach the caller (handler
// errors are logged); an error of Interact itself is promoted with the
// context frmFile_SaveAs.Interact.
// Concurrency: user-interface thread only. One dialog per call.

#include <documents/ObjectTypes.h>
#include <controls/WorkspaceDialog.h>

class QLabel;
class QLineEdit;

namespace kxlib {

class KXLIB_API frmFile_SaveAs : public WorkspaceDialog {
    Q_OBJECT
public:
    frmFile_SaveAs();
    ~frmFile_SaveAs() override;

    // Shows the dialog with ObjectName in its text box; True when a name was
    // accepted (ObjectName then holds it), False otherwise (unchanged).
    bool Interact(_ObjectType* ObjectType, QString& ObjectName);

    QLineEdit* nameBox() const { return m_name; }

private:
    void cmdSave_Click();
    bool refuse(const QString& message);

    QLabel* m_label;
    QLineEdit* m_name;
    com::ComPtr<_ObjectType> m_type;
    QString m_openedWith;
    QString m_result;
    bool m_accepted = false;
};

}  // namespace kxlib
