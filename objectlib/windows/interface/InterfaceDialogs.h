#pragma once
// The interface editor's modal dialogs and the editor's entries in the
// workspace's service root.
//
//  - frmInterface_AddItems: the picker of "Add Classes" (the classes of the
//    interface's type library that it does not hold yet) and "Add
//    Properties" (the members of a class's default interface that the class
//    does not hold yet): one dialog in two configurations. The user ticks
//    candidates (a plain left press on the check images, Select All,
//    Deselect All), may list the hidden ones (drawn grey) and open a
//    candidate's help topic. OK hands back the ticked names in the type
//    library's order (the list shows them sorted), in an array one longer
//    than the candidates with the entries past the count empty; Cancel
//    leaves the caller's names and count as they were.
//  - frmInterface_Login ("Publisher Login") unlocks a locked interface
//    through Interface.Login; a wrong password is "Invalid password." and
//    the dialog stays open. frmInterface_SetPassword ("Set Password") sets a
//    new password, or removes the protection after asking, through
//    Interface.SetPassword. Both boxes echo "*"; the typed text goes to the
//    interface and nowhere else (never logged, kept or shown), and the
//    boxes are emptied when the dialog closes.
//
// Failure: handler errors are logged and the dialog stays open as it was
// (an interface without a password, or a locked one, refusing the call
// included); errors of Interact are promoted with its context line after
// the dialog let go of its interface or class.
// Concurrency: user-interface thread only. One dialog per call.

#include <Kxlib.h>
#include <controls/WorkspaceDialog.h>
#include <interfaces/SchemaInterfaces.h>
#include <interfaces/SchemaServices.h>
#include <problems/SolutionHost.h>

#include <QStringList>

#include <memory>
#include <vector>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTreeWidgetItem;

namespace ui {
class ImageList;
class ListView;
}  // namespace ui

namespace kxlib {

class Interface;

// One candidate of a picker.
struct PickerCandidate {
    QString Name;
    QString HelpString;
    QString HelpFile;
    int32_t HelpContext = 0;
    bool IsHidden = false;
    bool IsChosen = false;
};

class KXLIB_API frmInterface_AddItems : public WorkspaceDialog {
    Q_OBJECT
public:
    enum Configuration { AddClasses, AddProperties };
    explicit frmInterface_AddItems(Configuration configuration);
    ~frmInterface_AddItems() override;

    // Add Classes on an interface, Add Properties on a class.
    bool Interact(_InterfaceDocument* target, QStringList& Names, int32_t& Count);
    bool Interact(_ClassDefinition* target, QStringList& Names, int32_t& Count);

    bool ShowHidden() const { return m_showHidden; }
    void putShowHidden(bool value);
    void SelectAll();
    void DeselectAll();
    void MoreInfo();

    // The handlers (tests drive them as the controls do).
    void list_MouseDown(int button, int shift, float x, float y);
    void list_ItemClick();
    void list_DblClick();
    void chkShowHidden_Click();
    void cmdOK_Click();

    // The parts, for tests.
    Configuration configuration() const { return m_configuration; }
    ui::ListView* list() const { return m_list; }
    ui::ImageList* images() const { return m_images; }
    QCheckBox* showHiddenBox() const { return m_chkShowHidden; }
    QGroupBox* descriptionFrame() const { return m_fraDescription; }
    QPlainTextEdit* descriptionBox() const { return m_txtDescription; }
    const std::vector<PickerCandidate>& candidates() const { return m_candidates; }
    int32_t chosenVisibleCount() const { return m_chosenVisible; }
    int32_t chosenHiddenCount() const { return m_chosenHidden; }
    // The two check images, drawn in code (1 empty, 2 ticked).
    static QImage CheckImage(bool ticked);

private:
    bool run(QStringList& Names, int32_t& Count);
    void addCandidate(zkcom::IKXTypeInfo* info, zkcom::IMember* member, bool hidden);
    void Requery();
    void UpdateForm();
    void toggle(QTreeWidgetItem* item);
    void setAll(bool chosen);
    int candidateOf(const QTreeWidgetItem* item) const;

    Configuration m_configuration;
    QLabel* m_label = nullptr;
    ui::ListView* m_list = nullptr;
    ui::ImageList* m_images = nullptr;
    QCheckBox* m_chkShowHidden = nullptr;
    CommandButton* m_cmdSelectAll = nullptr;
    CommandButton* m_cmdDeselectAll = nullptr;
    QGroupBox* m_fraDescription = nullptr;
    QPlainTextEdit* m_txtDescription = nullptr;
    CommandButton* m_cmdMoreInfo = nullptr;
    CommandButton* m_cmdOK = nullptr;

    std::vector<PickerCandidate> m_candidates;
    int32_t m_visible = 0, m_hidden = 0, m_chosenVisible = 0, m_chosenHidden = 0;
    bool m_showHidden = false;
    bool m_confirmed = false;
    bool m_settingCheck = false;
};

// The two configurations as the editor calls them.
struct KXLIB_API frmInterface_AddClass {
    static bool Interact(Interface* target, QStringList& ClassNames, int32_t& ClassCount);
};
struct KXLIB_API frmInterface_AddProperty {
    static bool Interact(_ClassDefinition* target, QStringList& PropertyNames, int32_t& PropertyCount);
};

class KXLIB_API frmInterface_Login : public WorkspaceDialog {
    Q_OBJECT
public:
    frmInterface_Login();
    ~frmInterface_Login() override;
    // True when the interface took the password and is unlocked.
    static bool Interact(_InterfaceDocument* target);
    bool Show(_InterfaceDocument* target);

    QLineEdit* passwordBox() const { return m_password; }
    QLabel* promptLabel() const { return m_prompt; }
    void cmdOK_Click();

private:
    QLineEdit* m_password;
    QLabel* m_prompt;
    com::ComPtr<_InterfaceDocument> m_interface;
    bool m_result = false;
};

class KXLIB_API frmInterface_SetPassword : public WorkspaceDialog {
    Q_OBJECT
public:
    frmInterface_SetPassword();
    ~frmInterface_SetPassword() override;
    // True when a new password was set or the protection removed.
    static bool Interact(_InterfaceDocument* target);
    bool Show(_InterfaceDocument* target);

    QLineEdit* passwordBox() const { return m_password; }
    QLineEdit* verifyBox() const { return m_verify; }
    void cmdOK_Click();

private:
    QLineEdit* m_password;
    QLineEdit* m_verify;
    com::ComPtr<_InterfaceDocument> m_interface;
    bool m_result = false;
};

// The service root's entries: the editor window of an interface and the
// login dialog of the problem catalogue's solutions.
KXLIB_API std::unique_ptr<InterfaceEditor> MakeInterfaceEditor();
KXLIB_API std::unique_ptr<InterfaceLoginDialog> MakeInterfaceLoginDialog();

}  // namespace kxlib
