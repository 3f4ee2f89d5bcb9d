#include "frmLogin.h"

#include "Build.h"
#include "DialogSupport.h"
#include "Project.h"

#include <projects/OdbcInterfaces.h>

#include <MousePtr.h>
#include <ui/Cursor.h>
#include <ui/ModalBroker.h>
#include <zkhandler.h>

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace kxsq70 {

namespace {

const QString kForm = u"frmLogin"_s;

}  // namespace

QRect frmLogin::twipsOf(const QString& name)
{
    // From top to bottom at the full width: server, login and password,
    // each a caption above its field; the buttons at the bottom right.
    if (name == u"lblServer"_s) return {120, 120, 3126, 228};
    if (name == u"txtServer"_s) return {120, 360, 3126, 288};
    if (name == u"lblLogin"_s) return {120, 720, 3126, 228};
    if (name == u"txtLogin"_s) return {120, 960, 3126, 288};
    if (name == u"lblPassword"_s) return {120, 1320, 3126, 228};
    if (name == u"txtPassword"_s) return {120, 1560, 3126, 288};
    if (name == u"cmdOK"_s) return {1074, 1932, 1032, 372};
    if (name == u"cmdCancel"_s) return {2214, 1932, 1032, 372};
    return {};
}

frmLogin::frmLogin()
    : QDialog(ui::requireWindows(nullptr))
{
    setObjectName(kForm);
    setWindowTitle(QString::fromUtf16(kDialogs.loginCaption));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    using DialogSupport::place;
    m_serverLabel = new QLabel(u"&Server:"_s, this);
    place(m_serverLabel, u"lblServer"_s, twipsOf(u"lblServer"_s));
    m_server = new QLabel(this);
    m_server->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    m_server->setTextInteractionFlags(Qt::NoTextInteraction);
    place(m_server, u"txtServer"_s, twipsOf(u"txtServer"_s));
    m_loginLabel = new QLabel(u"&Login:"_s, this);
    place(m_loginLabel, u"lblLogin"_s, twipsOf(u"lblLogin"_s));
    m_login = new QLineEdit(this);
    place(m_login, u"txtLogin"_s, twipsOf(u"txtLogin"_s));
    m_loginLabel->setBuddy(m_login);
    // The server's access key goes on to the first field, as the server
    // itself takes no focus.
    m_serverLabel->setBuddy(m_login);
    m_passwordLabel = new QLabel(u"&Password:"_s, this);
    place(m_passwordLabel, u"lblPassword"_s, twipsOf(u"lblPassword"_s));
    m_password = new QLineEdit(this);
    m_password->setEchoMode(QLineEdit::Password);
    place(m_password, u"txtPassword"_s, twipsOf(u"txtPassword"_s));
    m_passwordLabel->setBuddy(m_password);
    m_ok = new QPushButton(u"OK"_s, this);
    place(m_ok, u"cmdOK"_s, twipsOf(u"cmdOK"_s));
    m_ok->setDefault(true);
    m_cancel = new QPushButton(u"Cancel"_s, this);
    place(m_cancel, u"cmdCancel"_s, twipsOf(u"cmdCancel"_s));
    QWidget::setTabOrder(m_login, m_password);
    QWidget::setTabOrder(m_password, m_ok);
    QWidget::setTabOrder(m_ok, m_cancel);
    DialogSupport::fixOuterSize(this, kDialogs.loginWidth, kDialogs.loginHeight);

    connect(m_ok, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(m_cancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
}

frmLogin::~frmLogin() = default;

void frmLogin::Interact(const com::ComPtr<kxlib::IODBCConnection>& Connection, const QString& Server,
                        QString& Login, QString& Password)
{
    zkhandler::guard(kForm, u"Interact", [&] {
        frmLogin dialog;
        dialog.m_connection = Connection;
        dialog.fill(Server, Login, Password);
        {
            kxshared::MousePtr pointer(ui::vbDefault);
            dialog.Form_Activate();
            ui::execModal(&dialog);
        }
        dialog.m_connection.reset();
        if (dialog.m_connected) {
            Login = dialog.m_connectedLogin;
            Password = dialog.m_connectedPassword;
        }
    });
}

void frmLogin::fill(const QString& server, const QString& login, const QString& password)
{
    m_server->setText(server);
    m_login->setText(login);
    m_password->setText(password);
}

void frmLogin::Form_Activate()
{
    DialogSupport::handle(kForm, u"Form_Activate"_s, [&] {
        if (!m_login->text().isEmpty()) m_password->setFocus();
        else m_login->setFocus();
    });
}

void frmLogin::cmdOK_Click()
{
    DialogSupport::handle(kForm, u"cmdOK_Click"_s, [&] {
        m_ok->setEnabled(false);
        m_cancel->setEnabled(false);
        // Whatever happens below, the buttons come back unless the dialog
        // closes.
        struct Reenable {
            frmLogin* form;
            ~Reenable()
            {
                form->m_ok->setEnabled(true);
                form->m_cancel->setEnabled(true);
            }
        } reenable{this};
        const QString login = m_login->text();
        const QString password = m_password->text();
        try {
            kxshared::MousePtr busy(ui::vbHourglass);
            // No Trusted_Connection item: the login typed is the one tried.
            m_connection->Activate(u"DRIVER=SQL Server;SERVER="_s + Project::ConnectionValue(m_server->text()) +
                                   u";UID="_s + Project::ConnectionValue(login) + u";PWD="_s +
                                   Project::ConnectionValue(password));
        } catch (const com::Error& e) {
            DialogSupport::showFailure(e.description(), windowTitle());
            if (m_login->text().isEmpty()) m_login->setFocus();
            else m_password->setFocus();
            return;
        }
        m_connected = true;
        m_connectedLogin = login;
        m_connectedPassword = password;
        accept();
    });
}

void frmLogin::cmdCancel_Click()
{
    DialogSupport::handle(kForm, u"cmdCancel_Click"_s, [&] { reject(); });
}

void frmLogin::keyPressEvent(QKeyEvent* event)
{
    if (DialogSupport::formKeyDown(event, kForm)) return;
    QDialog::keyPressEvent(event);
}

}  // namespace kxsq70
