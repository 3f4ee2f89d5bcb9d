#pragma once
// frmProject_RenameObject: the modal "Rename Object" dialog of the project
// window's Rename command. It shows the object's current name, asks for
// the new name and whether references are to be updated in all projects or
// in this project only (the default at every opening). It changes nothing
// itself and does not judge the new name: the caller turns a confirmed
// answer into a replace search.
//
// Failure: Interact promotes its errors with the context
// frmProject_RenameObject.Interact; handler errors are logged and leave the
// dialog open. It shows no messages of its own.
// Concurrency: user-interface thread only. One dialog per call.

#include <controls/WorkspaceDialog.h>

class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace kxlib {

class KXLIB_API frmProject_RenameObject : public WorkspaceDialog {
    Q_OBJECT
public:
    frmProject_RenameObject();
    ~frmProject_RenameObject() override;

    // True on OK: NewName then holds the text as typed (not trimmed) and
    // UpdateAllProjects the scope chosen. False on Cancel or the close box,
    // both arguments left as they were.
    bool Interact(const QString& Name, QString& NewName, bool& UpdateAllProjects);
    // Enables OK exactly while the new name is not empty.
    void UpdateForm();

    QLineEdit* nameBox() const { return m_name; }
    QLineEdit* newNameBox() const { return m_newName; }
    QRadioButton* allProjects() const { return m_all; }
    QRadioButton* thisProjectOnly() const { return m_this; }

private:
    void cmdOK_Click();

    QLineEdit* m_name;
    QLineEdit* m_newName;
    QRadioButton* m_all;
    QRadioButton* m_this;
    bool m_result = false;
    QString m_storedName;
    bool m_storedAll = false;
};

}  // namespace kxlib
