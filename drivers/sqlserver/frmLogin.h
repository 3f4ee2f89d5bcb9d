#pragma once
// frmLogin: the modal dialog that asks for a SQL Server login name and
// password and connects a given ODBC connection with them, trying again as
// often as the user asks, until the connection is made or the user gives up.
// Its controls carry the form's names (lblServer, txtServer, lblLogin,
// txtLogin, lblPassword, txtPassword, cmdOK, cmdCancel), placed in twips;
// it and its boxes go through the modal broker. F1 opens the driver's user
// guide, Shift+F1 the driver's problem log when it holds an entry.
//
// Interact shows the dialog; the caller learns the outcome from the
// connection's ConnectionString: not empty when the user connected (Login
// and Password then hold the values that connected), empty when the user
// cancelled (Login and Password as they came). An attempt connects with
// "DRIVER=SQL Server;SERVER=...;UID=...;PWD=..." (values braced as the
// project's connection string braces them), never with a Trusted_Connection item; a failed one
// shows the failure's description and leaves the dialog open with the
// typed values. The password is shown as "*" and reaches no message, log
// or problem.
//
// Failures: an error of a handler other than the connection attempt is
// logged as a problem (context kxsq70.frmLogin.<handler>); one of Interact
// itself is raised with its context line. UI thread only.

#include <com/DispatchObject.h>

#include <QDialog>
#include <QRect>

class QLabel;
class QLineEdit;
class QPushButton;

namespace kxlib {
struct IODBCConnection;
}

namespace kxsq70 {

class frmLogin : public QDialog {
public:
    frmLogin();
    ~frmLogin() override;

    // Shows the dialog modally; see above.
    static void Interact(const com::ComPtr<kxlib::IODBCConnection>& Connection, const QString& Server,
                         QString& Login, QString& Password);

    // The handlers, as the controls run them.
    void Form_Activate();
    void cmdOK_Click();
    void cmdCancel_Click();

    // A control's place in twips, for tests: (left, top, width, height).
    static QRect twipsOf(const QString& controlName);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void fill(const QString& server, const QString& login, const QString& password);

    QLabel* m_serverLabel;
    QLabel* m_server;
    QLabel* m_loginLabel;
    QLineEdit* m_login;
    QLabel* m_passwordLabel;
    QLineEdit* m_password;
    QPushButton* m_ok;
    QPushButton* m_cancel;

    com::ComPtr<kxlib::IODBCConnection> m_connection;
    bool m_connected = false;
    QString m_connectedLogin;
    QString m_connectedPassword;
};

}  // namespace kxsq70
