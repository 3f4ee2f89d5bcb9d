#include "frmProjectParameters.h"

#include "Build.h"
#include "DialogSupport.h"
#include "Driver.h"
#include "Project.h"
#include "frmLogin.h"

#include <projects/OdbcInterfaces.h>

#include <MousePtr.h>
#include <com/Variant.h>
#include <com/VbText.h>
#include <support/DataString.h>
#include <ui/Cursor.h>
#include <ui/MessageBox.h>
#include <ui/Metrics.h>
#include <ui/ModalBroker.h>
#include <zkhandler.h>

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>

#include <functional>

using namespace Qt::StringLiterals;

namespace kxsq70 {

namespace {

const QString kForm = u"frmProjectParameters"_s;

// An editable combo box that runs a handler before its list drops down.
class DropDownCombo : public QComboBox {
public:
    using QComboBox::QComboBox;
    std::function<void()> dropDown;
    void showPopup() override
    {
        if (dropDown) dropDown();
        QComboBox::showPopup();
    }
};

// Replaces the list of an editable combo box and keeps its text: the list
// is help for typing, not a choice.
void setList(QComboBox* box, const QStringList& items)
{
    const QString text = box->currentText();
    const QSignalBlocker quiet(box);
    box->clear();
    box->addItems(items);
    box->setCurrentIndex(-1);
    box->setEditText(text);
}

QString valueOf(zkcom::IDataString* data, const QString& key)
{
    return data->GetValue(com::Variant(key), QString());
}

}  // namespace

QRect frmProjectParameters::twipsOf(const QString& name)
{
    static const QHash<QString, QRect> places{
        {u"lblServer"_s, {120, 180, 1320, 228}},
        {u"cboServer"_s, {1500, 120, 2922, 315}},
        {u"cboLoginInformation"_s, {120, 555, 4302, 1815}},
        // Inside the frame.
        {u"optTrustedConnection"_s, {180, 270, 3900, 252}},
        {u"optStandardSecurity"_s, {180, 570, 3900, 252}},
        {u"lblLogin"_s, {240, 960, 1020, 228}},
        {u"txtLogin"_s, {1320, 900, 1800, 288}},
        {u"Label1"_s, {3180, 960, 1020, 228}},
        {u"lblPassword"_s, {240, 1380, 1020, 228}},
        {u"txtPassword"_s, {1320, 1320, 1800, 288}},
        {u"Label2"_s, {3180, 1380, 1020, 228}},
        // Below the frame.
        {u"Label3"_s, {120, 2580, 1380, 228}},
        {u"txtLoginTimeout"_s, {1500, 2520, 600, 288}},
        {u"Label4"_s, {2160, 2580, 900, 228}},
        {u"lblDatabase"_s, {120, 3000, 1320, 228}},
        {u"cboDatabase"_s, {1500, 2940, 2922, 315}},
        {u"cmdOK"_s, {2190, 3420, 1092, 372}},
        {u"cmdCancel"_s, {3330, 3420, 1092, 372}},
    };
    return places.value(name);
}

frmProjectParameters::frmProjectParameters()
    : QDialog(ui::requireWindows(nullptr))
{
    setObjectName(kForm);
    setWindowTitle(QString::fromUtf16(kDialogs.parametersCaption));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    const auto place = [](QWidget* w, const QString& name) { DialogSupport::place(w, name, twipsOf(name)); };
    const auto label = [&](const QString& caption, QWidget* parent, const QString& name) {
        auto* l = new QLabel(caption, parent);
        place(l, name);
        return l;
    };

    m_serverLabel = label(u"&Server:"_s, this, u"lblServer"_s);
    auto* server = new DropDownCombo(this);
    server->setEditable(true);
    server->setInsertPolicy(QComboBox::NoInsert);
    m_server = server;
    place(m_server, u"cboServer"_s);
    m_serverLabel->setBuddy(m_server);

    m_loginFrame = new QGroupBox(u"Login Information"_s, this);
    place(m_loginFrame, u"cboLoginInformation"_s);
    m_trusted = new QRadioButton(u"Use &Trusted Connection"_s, m_loginFrame);
    place(m_trusted, u"optTrustedConnection"_s);
    m_trusted->setChecked(true);
    m_standard = new QRadioButton(u"Use St&andard Security"_s, m_loginFrame);
    place(m_standard, u"optStandardSecurity"_s);
    m_loginLabel = label(u"&Login:"_s, m_loginFrame, u"lblLogin"_s);
    m_login = new QLineEdit(m_loginFrame);
    place(m_login, u"txtLogin"_s);
    m_loginLabel->setBuddy(m_login);
    m_loginOptional = label(u"(optional)"_s, m_loginFrame, u"Label1"_s);
    m_passwordLabel = label(u"&Password:"_s, m_loginFrame, u"lblPassword"_s);
    m_password = new QLineEdit(m_loginFrame);
    m_password->setEchoMode(QLineEdit::Password);
    place(m_password, u"txtPassword"_s);
    m_passwordLabel->setBuddy(m_password);
    m_passwordOptional = label(u"(optional)"_s, m_loginFrame, u"Label2"_s);

    m_timeoutLabel = label(u"L&ogin Timeout:"_s, this, u"Label3"_s);
    m_timeout = new QLineEdit(u"15"_s, this);
    place(m_timeout, u"txtLoginTimeout"_s);
    m_timeoutLabel->setBuddy(m_timeout);
    m_timeoutUnit = label(u"seconds"_s, this, u"Label4"_s);

    m_databaseLabel = label(u"&Database:"_s, this, u"lblDatabase"_s);
    auto* database = new DropDownCombo(this);
    database->setEditable(true);
    database->setInsertPolicy(QComboBox::NoInsert);
    database->dropDown = [this] { cboDatabase_DropDown(); };
    m_database = database;
    place(m_database, u"cboDatabase"_s);
    m_databaseLabel->setBuddy(m_database);

    m_ok = new QPushButton(u"OK"_s, this);
    place(m_ok, u"cmdOK"_s);
    m_ok->setDefault(true);
    m_cancel = new QPushButton(u"Cancel"_s, this);
    place(m_cancel, u"cmdCancel"_s);

    QWidget::setTabOrder(m_server, m_trusted);
    QWidget::setTabOrder(m_trusted, m_standard);
    QWidget::setTabOrder(m_standard, m_login);
    QWidget::setTabOrder(m_login, m_password);
    QWidget::setTabOrder(m_password, m_timeout);
    QWidget::setTabOrder(m_timeout, m_database);
    QWidget::setTabOrder(m_database, m_ok);
    QWidget::setTabOrder(m_ok, m_cancel);
    DialogSupport::fixOuterSize(this, kDialogs.parametersWidth, kDialogs.parametersHeight);

    connect(m_server, &QComboBox::editTextChanged, this, [this] { cboServer_Change(); });
    connect(m_server, &QComboBox::activated, this, [this] { cboServer_Click(); });
    connect(m_database, &QComboBox::editTextChanged, this, [this] { cboDatabase_Change(); });
    connect(m_database, &QComboBox::activated, this, [this] { cboDatabase_Click(); });
    connect(m_trusted, &QRadioButton::toggled, this, [this](bool on) { if (on) optTrustedConnection_Click(); });
    connect(m_standard, &QRadioButton::toggled, this, [this](bool on) { if (on) optStandardSecurity_Click(); });
    connect(m_login, &QLineEdit::textChanged, this, [this] { txtLogin_Change(); });
    connect(m_password, &QLineEdit::textChanged, this, [this] { txtPassword_Change(); });
    connect(m_timeout, &QLineEdit::textChanged, this, [this] { m_timeoutChecked = false; });
    connect(m_ok, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(m_cancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    // Leaving the timeout field checks it; OK checks it itself, and Cancel
    // leaves without a check.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        if (old != m_timeout || m_timeoutChecked || !now || now->window() != this || now == m_ok || now == m_cancel)
            return;
        if (!txtLoginTimeout_Validate()) {
            QPointer<QLineEdit> back = m_timeout;
            QMetaObject::invokeMethod(this, [back] { if (back) back->setFocus(); }, Qt::QueuedConnection);
        }
    });
}

frmProjectParameters::~frmProjectParameters() = default;

bool frmProjectParameters::Interact(const com::ComPtr<Driver>& driver, QString& Parameters)
{
    return zkhandler::guard(kForm, u"Interact", [&] {
        m_driver = driver;
        m_parameters = Parameters;
        KX_CALL(RequeryServers());
        const auto data = com::make<zkcom::DataString>();
        KX_CALL(data->putText(Parameters));
        // The database comes last: a new server empties the database field.
        m_server->setEditText(valueOf(data.get(), u"Server"_s));
        const bool standard =
            valueOf(data.get(), u"TrustedConnection"_s).compare(u"No"_s, Qt::CaseInsensitive) == 0;
        (standard ? m_standard : m_trusted)->setChecked(true);
        m_login->setText(valueOf(data.get(), u"Login"_s));
        m_password->setText(valueOf(data.get(), u"Password"_s));
        const QString timeout = valueOf(data.get(), u"LoginTimeout"_s);
        m_timeout->setText(timeout.isEmpty() ? u"15"_s : timeout);
        m_database->setEditText(valueOf(data.get(), u"Database"_s));
        UpdateForm();
        m_result = false;
        {
            kxshared::MousePtr pointer(ui::vbDefault);
            m_server->setFocus();
            ui::execModal(this);
        }
        m_driver.reset();
        if (m_result) Parameters = m_parameters;
        return m_result;
    });
}

void frmProjectParameters::UpdateForm()
{
    const bool standard = m_standard->isChecked();
    m_loginLabel->setEnabled(standard);
    DialogSupport::enableField(m_login, standard);
    const bool password = standard && !m_login->text().isEmpty();
    m_passwordLabel->setEnabled(password);
    DialogSupport::enableField(m_password, password);
    DialogSupport::enableField(m_database, !m_server->currentText().isEmpty());
    m_ok->setEnabled(!m_server->currentText().isEmpty() && !m_database->currentText().isEmpty());
}

void frmProjectParameters::RequeryServers()
{
    zkhandler::guard(kForm, u"RequeryServers", [&] {
        kxshared::MousePtr busy(ui::vbHourglass);
        setList(m_server, {});
        const auto connection = KX_CALL(DialogSupport::newConnection());
        const QString browse = KX_CALL(connection->BrowseConnect(u"DRIVER=SQL Server"_s));
        QStringList items;
        int32_t count = 0;
        KX_CALL(connection->ExtractItems(browse, u"Server"_s, items, count));
        setList(m_server, items.mid(0, count));
    });
}

void frmProjectParameters::RequeryDatabases()
{
    zkhandler::guard(kForm, u"RequeryDatabases", [&] {
        if (m_databasesListed) return;
        kxshared::MousePtr busy(ui::vbHourglass);
        const QString server = m_server->currentText();
        const bool trusted = m_trusted->isChecked();
        QString login = trusted ? QString() : m_login->text();
        QString password = trusted ? QString() : m_password->text();

        const auto connection = KX_CALL(DialogSupport::newConnection());
        KX_CALL(connection->putLoginTimeout(com::vb::CLng(com::Variant(m_timeout->text()))));
        try {
            connection->Activate(Project::ConnectionStringOf(server, login, password, trusted));
        } catch (const com::Error& e) {
            if (trusted || (!login.isEmpty() && !password.isEmpty())) {
                DialogSupport::showFailure(e.description(), windowTitle());
                return;
            }
            // What is typed there serves this listing only.
            KX_CALL(frmLogin::Interact(connection, server, login, password));
            if (KX_CALL(connection->ConnectionString()).isEmpty()) return;
        }

        QString versionLine;
        const auto version = KX_CALL(connection->Execute(u"SELECT @@VERSION"_s));
        if (version->RowCount() > 0) versionLine = com::vb::CStr(version->Value(1, 1)).section(u'\n', 0, 0);

        const auto names = KX_CALL(connection->Execute(u"USE master\r\nSELECT name FROM sysdatabases ORDER BY name"_s));
        QStringList databases;
        for (int32_t row = 1; row <= names->RowCount(); ++row) databases << com::vb::CStr(names->Value(row, 1));
        setList(m_database, databases);
        m_databasesListed = true;
        KX_CALL(connection->Deactivate());

        const QString expected = QString::fromUtf16(kDialogs.versionLinePrefix);
        if (versionLine.left(expected.size()).compare(expected, Qt::CaseInsensitive) != 0) {
            ui::MsgBox(QString::fromUtf16(kDialogs.incompatibleSupports) + u" The server '"_s + server +
                           u"' appears to be running "_s +
                           (versionLine.isEmpty() ? u"some other database management system"_s : versionLine) +
                           u"."_s + u" If you wish to use this server, you will need to select a different interface."_s,
                       ui::vbOKOnly | ui::vbExclamation, QString::fromUtf16(kDialogs.incompatibleTitle));
        }
    });
}

void frmProjectParameters::loginChanged()
{
    UpdateForm();
    m_databasesListed = false;
}

void frmProjectParameters::cboServer_Change()
{
    DialogSupport::handle(kForm, u"cboServer_Change"_s, [&] {
        m_database->setEditText(QString());
        loginChanged();
    });
}

void frmProjectParameters::cboServer_Click()
{
    DialogSupport::handle(kForm, u"cboServer_Click"_s, [&] {
        m_database->setEditText(QString());
        loginChanged();
        m_database->setFocus();
    });
}

void frmProjectParameters::cboDatabase_Change()
{
    DialogSupport::handle(kForm, u"cboDatabase_Change"_s, [&] { UpdateForm(); });
}

void frmProjectParameters::cboDatabase_Click()
{
    DialogSupport::handle(kForm, u"cboDatabase_Click"_s, [&] { UpdateForm(); });
}

void frmProjectParameters::cboDatabase_DropDown()
{
    DialogSupport::handle(kForm, u"cboDatabase_DropDown"_s, [&] { KX_CALL(RequeryDatabases()); });
}

void frmProjectParameters::optTrustedConnection_Click()
{
    DialogSupport::handle(kForm, u"optTrustedConnection_Click"_s, [&] { loginChanged(); });
}

void frmProjectParameters::optStandardSecurity_Click()
{
    DialogSupport::handle(kForm, u"optStandardSecurity_Click"_s, [&] { loginChanged(); });
}

void frmProjectParameters::txtLogin_Change()
{
    DialogSupport::handle(kForm, u"txtLogin_Change"_s, [&] { loginChanged(); });
}

void frmProjectParameters::txtPassword_Change()
{
    DialogSupport::handle(kForm, u"txtPassword_Change"_s, [&] { loginChanged(); });
}

bool frmProjectParameters::txtLoginTimeout_Validate()
{
    bool accepted = false;
    DialogSupport::handle(kForm, u"txtLoginTimeout_Validate"_s, [&] {
        const QString text = m_timeout->text();
        double value = 0;
        bool number = com::text::isNumeric(text);
        if (number) {
            try {
                value = com::vb::CDbl(com::Variant(text));
            } catch (const com::Error&) {
                number = false;
            }
        }
        if (number && value >= 1 && value <= 60) {
            m_timeout->setText(QString::number(ui::roundHalfEven(value)));
            m_timeoutChecked = true;
            accepted = true;
            return;
        }
        ui::MsgBox(QString::fromUtf16(kDialogs.timeoutRefused), ui::vbOKOnly | ui::vbExclamation, windowTitle());
        m_timeout->setFocus();
        m_timeout->selectAll();
    });
    return accepted;
}

void frmProjectParameters::cmdOK_Click()
{
    DialogSupport::handle(kForm, u"cmdOK_Click"_s, [&] {
        if (!m_timeoutChecked && !txtLoginTimeout_Validate()) return;
        const auto data = com::make<zkcom::DataString>();
        KX_CALL(data->SetValue(u"Server"_s, m_server->currentText(), false));
        KX_CALL(data->SetValue(u"TrustedConnection"_s, m_trusted->isChecked() ? u"Yes"_s : u"No"_s, false));
        KX_CALL(data->SetValue(u"Login"_s, m_login->text(), false));
        KX_CALL(data->SetValue(u"Password"_s, m_password->text(), true));
        KX_CALL(data->SetValue(u"LoginTimeout"_s, m_timeout->text(), false));
        KX_CALL(data->SetValue(u"Database"_s, m_database->currentText(), false));
        m_parameters = KX_CALL(data->Text());
        m_result = true;
        accept();
    });
}

void frmProjectParameters::cmdCancel_Click()
{
    DialogSupport::handle(kForm, u"cmdCancel_Click"_s, [&] { reject(); });
}

void frmProjectParameters::keyPressEvent(QKeyEvent* event)
{
    if (DialogSupport::formKeyDown(event, kForm)) return;
    QDialog::keyPressEvent(event);
}

}  // namespace kxsq70
