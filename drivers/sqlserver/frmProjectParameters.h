#pragma once
// frmProjectParameters: the modal dialog in which the user chooses where a
// SQL Server project lives: the server, a trusted connection or a SQL
// Server login with name and password, the login timeout and the database.
// Its controls carry the form's names (lblServer, cboServer, the frame
// cboLoginInformation with optTrustedConnection, optStandardSecurity,
// lblLogin, txtLogin, Label1, lblPassword, txtPassword, Label2; Label3,
// txtLoginTimeout, Label4, lblDatabase, cboDatabase, cmdOK, cmdCancel),
// placed in twips; it and its boxes go through the modal broker.
//
// Interact(Driver, Parameters) fills the server list from an ODBC browse,
// then the fields from the parameter text (Server, TrustedConnection: "No"
// in any case is standard security, anything else trusted; Login, Password
// deciphered, LoginTimeout: "15" when empty or missing, Database). OK
// writes a new text of exactly those six items in that order, the password
// enciphered, and answers True; Cancel and the close box answer False with
// Parameters as it came.
//
// The database list is filled when it drops down, by one connection made
// with the values on the form (through frmLogin when a SQL Server login
// lacks its name or password), and is not filled again until the server,
// the security choice, the login or the password changes. A server whose
// version line does not begin with the release of this build is warned
// about, and its databases are listed all the same. The login timeout must
// read as a number from 1 to 60 when the field is left and at OK; it is
// then rounded to a whole number, halves to the even neighbour.
//
// Failures: the server browse's error is raised from Interact with its
// context line; an error in a handler is logged as a problem (context
// kxsq70.frmProjectParameters.<handler>) and leaves the form as far as it
// got; a failed connection for the list is shown in a message box. The
// password reaches no message, log or problem. UI thread only.

#include <com/DispatchObject.h>

#include <QDialog>
#include <QRect>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace kxsq70 {

class Driver;

class frmProjectParameters : public QDialog {
public:
    frmProjectParameters();
    ~frmProjectParameters() override;

    // Shows the dialog modally; see above.
    bool Interact(const com::ComPtr<Driver>& driver, QString& Parameters);

    // The handlers, as the controls run them.
    void cboServer_Change();
    void cboServer_Click();
    void cboDatabase_Change();
    void cboDatabase_Click();
    void cboDatabase_DropDown();
    void optTrustedConnection_Click();
    void optStandardSecurity_Click();
    void txtLogin_Change();
    void txtPassword_Change();
    // False (after the message) when the timeout is refused; the focus
    // then goes back to the field.
    bool txtLoginTimeout_Validate();
    void cmdOK_Click();
    void cmdCancel_Click();

    // True after the database list was filled for the present server and
    // login.
    bool DatabasesListed() const { return m_databasesListed; }

    // A control's place in twips, for tests: (left, top, width, height),
    // inside its frame for the frame's controls.
    static QRect twipsOf(const QString& controlName);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void UpdateForm();
    void RequeryServers();
    void RequeryDatabases();
    void loginChanged();

    QLabel* m_serverLabel;
    QComboBox* m_server;
    QGroupBox* m_loginFrame;
    QRadioButton* m_trusted;
    QRadioButton* m_standard;
    QLabel* m_loginLabel;
    QLineEdit* m_login;
    QLabel* m_loginOptional;
    QLabel* m_passwordLabel;
    QLineEdit* m_password;
    QLabel* m_passwordOptional;
    QLabel* m_timeoutLabel;
    QLineEdit* m_timeout;
    QLabel* m_timeoutUnit;
    QLabel* m_databaseLabel;
    QComboBox* m_database;
    QPushButton* m_ok;
    QPushButton* m_cancel;

    com::ComPtr<Driver> m_driver;
    QString m_parameters;
    bool m_result = false;
    bool m_databasesListed = false;
    // The timeout text passed its check and has not changed since.
    bool m_timeoutChecked = false;
};

}  // namespace kxsq70
