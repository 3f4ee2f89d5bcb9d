// The project parameters dialog and the login dialog, answered through the
// modal broker over stand-in servers: Alpha (the build's release) with the login clerk,
// and Beta (the other release). Every connection the dialogs make is recorded.
#include "ServerFixture.h"

#include <DialogSupport.h>
#include <Driver.h>
#include <Project.h>
#include <frmLogin.h>
#include <frmProjectParameters.h>

#include <errors/ProblemLog.h>
#include <projects/ODBCConnection.h>

#include <com/ClassFactory.h>
#include <os/tests/TestSupport.h>
#include <support/DataString.h>
#include <ui/Metrics.h>
#include <ui/ModalBroker.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <memory>

using namespace Qt::StringLiterals;
using kxsq70::frmLogin;
using kxsq70::frmProjectParameters;

// Drives the real widgets of both dialogs from code and checks what they show, send to the server
// and write back. A test puts lambdas, its steps, in place and then opens a dialog; the broker
// handler picks the list by the dialog's object name, runs the steps on it and answers with the
// dialog's own result. Other questions get their default answer and go into a list of messages.
// Connections come from a class factory the fixture registers, so their strings gather in a second
// list. Both hooks must stand before a dialog opens, and the steps before the showing that uses
// them.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// Every Activate of a connection the dialogs create, with its text.
class RecordingConnection : public kxlib::ODBCConnection {
public:
    // The list is borrowed: it belongs to the fixture and has to outlive the connection.
    explicit RecordingConnection(QStringList* activations)
        : m_activations(activations)
    {
    }
    // Stands in for the base class by overriding Activate, so a connection string is seen exactly
    // as the dialogs built it, passwords included.
    void Activate(const QString& connectionString) override
    {
        *m_activations << connectionString;
        // The string is noted before the real attempt, so a refused login counts as an activation
        // too. The tests with a wrong password rely on that.
        ODBCConnection::Activate(connectionString);
    }

private:
    QStringList* m_activations;
};

struct Message {
    QString title;
    QString text;
};

// Gives both dialogs a server to talk to and someone to answer them. Steps for the two dialogs are
// kept apart because a login dialog can open while a step of the parameters dialog is still
// running.
class SqlDialogsTest : public kxsq70test::ServerTest {
protected:
    using Step = std::function<void(QDialog*)>;

    // The order matters: the base class sets up first, since run and admin work on what it
    // provides, and the driver is initialized once the recording factory is registered. The broker
    // comes last, just before the tests open dialogs.
    void SetUp() override
    {
        kxtest::app();
        ServerTest::SetUp();
        // Two logins serve different ends: clerk is an ordinary one, while odd has a password with
        // a semicolon and a closing brace, to test how a connection string quotes it.
        run("CREATE DATABASE Shop\r\nGO\r\nCREATE DATABASE Archive\r\nGO\r\n"
            "EXEC sp_addlogin 'clerk', 's3cret'\r\nGO\r\n"
            "EXEC sp_addlogin 'odd', 'p;w}d'\r\nGO\r\n");
        // Beta runs the release the build does not serve.
        admin({u"create"_s, u"Beta"_s, u"--version"_s, kxsq70::k65 ? u"7.00"_s : u"6.50"_s});
        // The factory captures the fixture and hands out connections that point at its activations
        // list, which is why TearDown revokes it while the fixture still exists.
        factory = com::make<com::ClassFactory>([this] {
            return com::ComPtr<com::IUnknown>(com::make<RecordingConnection>(&activations));
        });
        // Registering under the class id of ODBCConnection puts the recording class in the place
        // of the real one, without the dialogs knowing. The cookie returned here is what revokes
        // the registration later.
        ASSERT_EQ(com::CoRegisterClassObject(kxlib::ODBCConnection::classId(),
                                             static_cast<com::IClassFactory*>(factory.get()),
                                             com::CLSCTX_INPROC_SERVER, com::REGCLS_MULTIPLEUSE, &cookie),
                  com::S_OK);
        // The driver gets the log as a bare IDispatch, while the fixture keeps its typed pointer
        // so that a test can count the entries.
        com::ComPtr<com::IDispatch> given(driverLog.get());
        driver->Initialize(0, given);
        // Answers modal questions in place of a user. A window runs its steps synchronously on the
        // dialog; with no steps waiting, it is answered at once with the result it already has.
        broker = std::make_unique<ui::ModalBroker::Scoped>([this](const ui::ModalQuestion& q) {
            ui::ModalAnswer a;
            if (q.kind == ui::ModalKind::Window) {
                const bool login = q.dialog->objectName() == u"frmLogin"_s;
                auto& steps = login ? loginSteps : parameterSteps;
                // The counters tell how often a dialog opened, whatever its steps did, so a test
                // can also prove that the login dialog stayed away.
                ++(login ? loginShown : parametersShown);
                // Each showing of a dialog takes the steps given for it.
                const std::vector<Step> now = std::exchange(steps, {});
                // The steps were moved into a local vector first, so a step may open another
                // dialog or set new steps without disturbing this loop.
                for (const Step& s : now) {
                    // Once OK has been accepted, the remaining steps are dropped, as a user could
                    // not go on either. Cancel does not stop the loop: Rejected is 0, the same
                    // value a fresh dialog reports, so it cannot be told apart here.
                    if (q.dialog->result() == QDialog::Accepted) break;
                    s(q.dialog);
                }
                a.result = q.dialog->result();
                return a;
            }
            // Recorded in the order shown. Tests that count messages per case clear the list
            // themselves.
            shown.push_back({q.title, q.text});
            a.result = q.defaultResult;
            return a;
        });
    }
    // Undoes SetUp from the outside in: the broker goes first, then the class registration, then
    // the driver, and the servers of the base class last.
    void TearDown() override
    {
        broker.reset();
        com::CoRevokeClassObject(cookie);
        driver->ShutDown();
        ServerTest::TearDown();
    }

    // Shows the parameters dialog through the driver with the steps.
    bool edit(QString& parameters, std::vector<Step> steps, QString* description = nullptr,
              QString* defaultName = nullptr)
    {
        // The steps must be stored before the call below, because the dialog opens and closes
        // inside it.
        parameterSteps = std::move(steps);
        // Both outputs start as "before" rather than empty, so a cancelled dialog that leaves them
        // alone differs from one that clears them.
        QString d = u"before"_s, n = u"before"_s;
        const bool accepted = driver->GetProjectParameters(parameters, d, n);
        if (description) *description = d;
        if (defaultName) *defaultName = n;
        return accepted;
    }

    // Finds a widget by object name and type, so the names in the tests are part of what the
    // dialogs must keep. It uses EXPECT because ASSERT cannot be used in a function that returns a
    // value; the name in the message tells which widget was missing.
    template <class W>
    static W* child(QDialog* d, const QString& name)
    {
        W* w = d->findChild<W*>(name);
        EXPECT_TRUE(w) << name.toStdString();
        return w;
    }
    // setText works on a disabled field as well, and emits textChanged but not textEdited. Setting
    // the text a field already holds signals nothing, which matters where a test needs a change to
    // be noticed.
    static void type(QDialog* d, const QString& name, const QString& text) { child<QLineEdit>(d, name)->setText(text); }
    // Needs an editable combo box; on another kind setEditText has no effect.
    static void typeIn(QDialog* d, const QString& combo, const QString& text)
    {
        child<QComboBox>(d, combo)->setEditText(text);
    }
    // Push buttons are looked up first, then radio buttons. click() does nothing on a disabled
    // button, so a step that presses a closed OK leaves the dialog as it was.
    static void click(QDialog* d, const QString& name)
    {
        if (auto* b = d->findChild<QPushButton*>(name)) return b->click();
        child<QRadioButton>(d, name)->click();
    }
    // Opening the popup is what makes the parameters dialog read the databases; it is hidden again
    // at once, since the tests look at the items and not at the popup.
    static void dropDown(QDialog* d)
    {
        auto* box = child<QComboBox>(d, u"cboDatabase"_s);
        box->showPopup();
        box->hidePopup();
    }
    static QStringList listOf(QDialog* d, const QString& combo)
    {
        QStringList out;
        auto* box = child<QComboBox>(d, combo);
        for (int i = 0; i < box->count(); ++i) out << box->itemText(i);
        return out;
    }
    // An unchecked cast, valid only for the parameters dialog. It gives access to the form's own
    // methods, such as DatabasesListed.
    static frmProjectParameters* form(QDialog* d) { return static_cast<frmProjectParameters*>(d); }
    // A standard-security login typed into the parameters dialog.
    static Step standard(const QString& server, const QString& login, const QString& password)
    {
        // Captures by value, because the step runs long after this function has returned and may
        // sit in a table of cases until then.
        return [=](QDialog* d) {
            typeIn(d, u"cboServer"_s, server);
            click(d, u"optStandardSecurity"_s);
            type(d, u"txtLogin"_s, login);
            type(d, u"txtPassword"_s, password);
        };
    }
    // Builds a parameter text in the given order of items. The password goes in last and with the
    // third argument true, unlike the other items; an empty one is left out.
    static QString parametersText(const QList<std::pair<QString, QString>>& items, const QString& password = {})
    {
        const auto data = com::make<zkcom::DataString>();
        for (const auto& [key, value] : items) data->SetValue(key, value, false);
        if (!password.isEmpty()) data->SetValue(u"Password"_s, password, true);
        return data->Text();
    }
    QStringList messageTexts() const
    {
        QStringList out;
        for (const Message& m : shown) out << m.text;
        return out;
    }

    // Passed to the driver in SetUp; a failed listing is expected to leave it empty.
    com::ComPtr<kxlib::ProblemLog> driverLog = com::make<kxlib::ProblemLog>();
    com::ComPtr<kxsq70::Driver> driver = com::make<kxsq70::Driver>();
    com::ComPtr<com::ClassFactory> factory;
    uint32_t cookie = 0;
    std::unique_ptr<ui::ModalBroker::Scoped> broker;
    std::vector<Step> parameterSteps;
    std::vector<Step> loginSteps;
    int parametersShown = 0;
    int loginShown = 0;
    // Filled by the recording connections through a raw pointer, in the order of their attempts,
    // failed ones included.
    QStringList activations;
    std::vector<Message> shown;
};

// With trusted security the keys UID and PWD are still sent, but empty.
const QString kTrustedAlpha = u"DRIVER=SQL Server;SERVER=Alpha;UID=;PWD=;Trusted_Connection=Yes"_s;

}  // namespace

// The fields come from the parameter text; OK writes exactly the six items
// in their order, the password enciphered, and the driver derives the
// description and default name from them.
TEST_F(SqlDialogsTest, FieldsComeFromTheTextAndOkWritesTheSixItems)
{
    struct Case {
        QString text;
        bool standard;
        QString login, password, timeout;
    };
    // The first two cases reach the defaults, trusted security and 15 seconds, from an empty text
    // and from an empty timeout. The third writes "nO" to show that case does not matter, adds an
    // item the dialog does not know, and has the password after the database, so the order written
    // back cannot simply be the order read.
    const std::vector<Case> cases{
        {QString(), false, QString(), QString(), u"15"_s},
        {parametersText({{u"Server"_s, u"Alpha"_s}, {u"TrustedConnection"_s, u"Yes"_s}, {u"LoginTimeout"_s, u""_s}}),
         false, QString(), QString(), u"15"_s},
        {parametersText({{u"Server"_s, u"Alpha"_s},
                         {u"TrustedConnection"_s, u"nO"_s},
                         {u"Login"_s, u"clerk"_s},
                         {u"LoginTimeout"_s, u"30"_s},
                         {u"Database"_s, u"Shop"_s},
                         {u"Other"_s, u"kept nowhere"_s}},
                        u"s3cret"_s),
         true, u"clerk"_s, u"s3cret"_s, u"30"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        QString parameters = c.text;
        QString description, defaultName;
        // The outer step checks the fields before it types anything, so what it sees comes from
        // the text alone.
        const bool accepted = edit(parameters,
                                   {[&](QDialog* d) {
                                        EXPECT_EQ(child<QRadioButton>(d, u"optStandardSecurity"_s)->isChecked(),
                                                  c.standard);
                                        EXPECT_EQ(child<QRadioButton>(d, u"optTrustedConnection"_s)->isChecked(),
                                                  !c.standard);
                                        EXPECT_EQ(child<QLineEdit>(d, u"txtLogin"_s)->text(), c.login);
                                        EXPECT_EQ(child<QLineEdit>(d, u"txtPassword"_s)->text(), c.password);
                                        EXPECT_EQ(child<QLineEdit>(d, u"txtPassword"_s)->echoMode(),
                                                  QLineEdit::Password);
                                        EXPECT_EQ(child<QLineEdit>(d, u"txtLoginTimeout"_s)->text(), c.timeout);
                                        // The browse lists both servers.
                                        EXPECT_EQ(listOf(d, u"cboServer"_s), (QStringList{u"Alpha"_s, u"Beta"_s}));
                                        // Server before database: a changed server empties the
                                        // database, so the other order would lose "Shop" in the
                                        // case that starts without a server, and OK would stay
                                        // closed.
                                        typeIn(d, u"cboServer"_s, u"Alpha"_s);
                                        typeIn(d, u"cboDatabase"_s, u"Shop"_s);
                                        click(d, u"cmdOK"_s);
                                    }},
                                   &description, &defaultName);
        // Without acceptance the text would still be the one passed in, and the checks below would
        // say nothing about OK.
        ASSERT_TRUE(accepted);
        EXPECT_EQ(description, u"Alpha:Shop"_s);
        EXPECT_EQ(defaultName, u"Shop"_s);
        const auto data = com::make<zkcom::DataString>();
        data->putText(parameters);
        QStringList names;
        // Reads the names by position, so a wrong order fails as well as a missing or extra item.
        // For the third case this gives Server, TrustedConnection, Login, Password, LoginTimeout,
        // Database, and "Other" is gone.
        for (int32_t i = 0; i < data->ItemCount(); ++i) names << data->ItemName(i);
        // The text leaves out items whose value is empty.
        QStringList expected{u"Server"_s, u"TrustedConnection"_s};
        if (!c.login.isEmpty()) expected << u"Login"_s;
        if (!c.password.isEmpty()) expected << u"Password"_s;
        expected << u"LoginTimeout"_s << u"Database"_s;
        EXPECT_EQ(names, expected);
        // The answer is written in one spelling, so the "nO" that was read comes back as "No".
        EXPECT_EQ(data->GetValue(com::Variant(u"TrustedConnection"_s), {}), c.standard ? u"No"_s : u"Yes"_s);
        EXPECT_EQ(data->GetValue(com::Variant(u"Password"_s), {}), c.password);
        EXPECT_EQ(data->GetValue(com::Variant(u"LoginTimeout"_s), {}), c.timeout);
        // In the raw text the name carries an asterisk and the value is unreadable, yet GetValue
        // above returned the plain password under the plain name.
        if (!c.password.isEmpty()) {
            EXPECT_TRUE(parameters.contains(u"*Password="_s)) << "stored enciphered";
            EXPECT_FALSE(parameters.contains(c.password));
        }
        EXPECT_TRUE(parameters.contains(u"Server=\"Alpha\""_s)) << "the others plain";
    }
    EXPECT_TRUE(activations.isEmpty()) << "nothing connects unless the list drops down";
}

TEST_F(SqlDialogsTest, CancelAndTheCloseBoxLeaveEverythingAsItCame)
{
    const QString text = parametersText({{u"Server"_s, u"Alpha"_s}, {u"LoginTimeout"_s, u"15"_s}});
    // Each way of closing comes after an edit, so there is a change to throw away. The close box
    // has no button to click and is played by close().
    for (const Step& close : std::vector<Step>{[](QDialog* d) { click(d, u"cmdCancel"_s); },
                                                [](QDialog* d) { d->close(); }}) {
        QString parameters = text, description, defaultName;
        EXPECT_FALSE(edit(parameters, {[](QDialog* d) { typeIn(d, u"cboDatabase"_s, u"Shop"_s); }, close},
                          &description, &defaultName));
        EXPECT_EQ(parameters, text);
        EXPECT_EQ(description, u"before"_s);
        EXPECT_EQ(defaultName, u"before"_s);
    }
}

// Which fields are open, and in which colour, as the server, the security
// choice, the login and the database change.
TEST_F(SqlDialogsTest, FieldsOpenAsTheChoicesAllow)
{
    // The colours are those of the system palette the dialogs draw with: window colour for a field
    // that can be typed in, button face for one that cannot.
    const QColor open = ui::sysColor(ui::COLOR_WINDOW);
    const QColor closed = ui::sysColor(ui::COLOR_BTNFACE);
    QString parameters;
    // One dialog goes through the states in turn, so each expectation builds on the steps before
    // it. The login needs standard security, the password also needs a login, the database a
    // server, and OK a database.
    edit(parameters, {[&](QDialog* d) {
             struct State {
                 bool login, password, database, ok;
             };
             const auto expect = [&](State s, const char* when) {
                 SCOPED_TRACE(when);
                 EXPECT_EQ(child<QLineEdit>(d, u"txtLogin"_s)->isEnabled(), s.login);
                 EXPECT_EQ(child<QLabel>(d, u"lblLogin"_s)->isEnabled(), s.login);
                 EXPECT_EQ(child<QLineEdit>(d, u"txtPassword"_s)->isEnabled(), s.password);
                 EXPECT_EQ(child<QLabel>(d, u"lblPassword"_s)->isEnabled(), s.password);
                 EXPECT_EQ(child<QComboBox>(d, u"cboDatabase"_s)->isEnabled(), s.database);
                 EXPECT_EQ(child<QPushButton>(d, u"cmdOK"_s)->isEnabled(), s.ok);
                 // The first element names std::pair so that the braces after it take the same
                 // type. The lookup uses QWidget because a line edit and a combo box share this
                 // loop.
                 for (const auto& [name, on] : {std::pair{u"txtLogin"_s, s.login}, {u"txtPassword"_s, s.password},
                                                {u"cboDatabase"_s, s.database}})
                     EXPECT_EQ(d->findChild<QWidget*>(name)->palette().color(QPalette::Base), on ? open : closed)
                         << name.toStdString();
             };
             expect({false, false, false, false}, "opened empty, trusted");
             click(d, u"optStandardSecurity"_s);
             expect({true, false, false, false}, "standard security, no login");
             type(d, u"txtLogin"_s, u"clerk"_s);
             expect({true, true, false, false}, "a login");
             typeIn(d, u"cboServer"_s, u"Alpha"_s);
             expect({true, true, true, false}, "a server");
             typeIn(d, u"cboDatabase"_s, u"Shop"_s);
             expect({true, true, true, true}, "a database");
             // Clearing the server has to close both the database and OK, while login and password
             // stay open, as they do not depend on it.
             typeIn(d, u"cboServer"_s, QString());
             EXPECT_EQ(child<QComboBox>(d, u"cboDatabase"_s)->currentText(), QString())
                 << "a change of the server empties the database";
             expect({true, true, false, false}, "no server");
             typeIn(d, u"cboServer"_s, u"Beta"_s);
             typeIn(d, u"cboDatabase"_s, u"Shop"_s);
             // Server and database survive the switch, so OK stays open although the login and
             // password close.
             click(d, u"optTrustedConnection"_s);
             expect({false, false, true, true}, "trusted again");
             click(d, u"cmdCancel"_s);
         }});
}

TEST_F(SqlDialogsTest, TheLoginTimeoutIsOneToSixtySecondsRoundedToEven)
{
    struct Case {
        QString typed;
        QString kept;  // empty: refused
    };
    // The limits apply to the value as typed, before rounding: 60.4 would round to 60 but is
    // refused. Halves go to the even neighbour, so 7.5 becomes 8, 2.5 becomes 2 and 59.5 becomes
    // 60, the upper limit.
    const std::vector<Case> cases{
        {u"0"_s, {}},    {u"61"_s, {}},  {u"0.5"_s, {}},  {u"60.4"_s, {}},  {u"x"_s, {}},     {u""_s, {}},
        {u"1"_s, u"1"_s}, {u"60"_s, u"60"_s}, {u"7.5"_s, u"8"_s}, {u"2.5"_s, u"2"_s}, {u"59.5"_s, u"60"_s},
    };
    QString parameters;
    edit(parameters, {[&](QDialog* d) {
             for (const Case& c : cases) {
                 SCOPED_TRACE(c.typed.toStdString());
                 shown.clear();
                 type(d, u"txtLoginTimeout"_s, c.typed);
                 // Calls the check directly instead of moving the focus. It returns true to
                 // accept; an accepted value is replaced by its rounded form, while a refused one
                 // stays as typed so it can be corrected.
                 EXPECT_EQ(form(d)->txtLoginTimeout_Validate(), !c.kept.isEmpty());
                 EXPECT_EQ(child<QLineEdit>(d, u"txtLoginTimeout"_s)->text(), c.kept.isEmpty() ? c.typed : c.kept);
                 if (c.kept.isEmpty()) {
                     // ASSERT leaves just this lambda, not the test; it guards the index on the
                     // next line.
                     ASSERT_EQ(shown.size(), 1u);
                     EXPECT_EQ(shown[0].text, u"Please enter a login timeout between 1 and 60 seconds."_s);
                 } else {
                     EXPECT_TRUE(shown.empty());
                 }
             }
             click(d, u"cmdCancel"_s);
         }});
}

// OK checks a timeout that was not checked since it changed, and stays open
// when it is refused.
TEST_F(SqlDialogsTest, OkRefusesATimeoutOutOfRange)
{
    // The 90 comes in with the text and has not been through the field's check, so OK is the first
    // to look at it.
    QString parameters = parametersText({{u"Server"_s, u"Alpha"_s}, {u"LoginTimeout"_s, u"90"_s}});
    QString seen;
    EXPECT_TRUE(edit(parameters, {[&](QDialog* d) {
                                      typeIn(d, u"cboDatabase"_s, u"Shop"_s);
                                      click(d, u"cmdOK"_s);
                                      // The same dialog is used again below, which proves that the
                                      // refusal did not close it.
                                      EXPECT_NE(d->result(), QDialog::Accepted);
                                      EXPECT_EQ(messageTexts(),
                                                QStringList{u"Please enter a login timeout between 1 and 60 seconds."_s});
                                      type(d, u"txtLoginTimeout"_s, u"12.5"_s);
                                      click(d, u"cmdOK"_s);
                                  }}));
    const auto data = com::make<zkcom::DataString>();
    data->putText(parameters);
    // 12.5 lies halfway and goes to the even 12; rounding halves up would give 13.
    EXPECT_EQ(data->GetValue(com::Variant(u"LoginTimeout"_s), {}), u"12"_s);
}

// One connection per listing; the list is not read again until the server,
// the security choice, the login or the password changes (a database made
// meanwhile shows whether it was).
TEST_F(SqlDialogsTest, TheDatabaseListConnectsOncePerListing)
{
    QString parameters;
    edit(parameters, {[&](QDialog* d) {
             typeIn(d, u"cboServer"_s, u"Alpha"_s);
             // A half-typed name shows that filling the list does not replace what stands in the
             // edit field.
             typeIn(d, u"cboDatabase"_s, u"Sh"_s);
             dropDown(d);
             EXPECT_EQ(activations, QStringList{kTrustedAlpha});
             const QStringList first = listOf(d, u"cboDatabase"_s);
             EXPECT_TRUE(first.contains(u"Shop"_s) && first.contains(u"Archive"_s) && first.contains(u"master"_s));
             QStringList sorted = first;
             // Ignoring case puts master between Archive and Shop; a plain comparison would place
             // it after Shop, as capitals sort first.
             std::sort(sorted.begin(), sorted.end(), [](const QString& a, const QString& b) {
                 return a.compare(b, Qt::CaseInsensitive) < 0;
             });
             EXPECT_EQ(first, sorted);
             EXPECT_EQ(child<QComboBox>(d, u"cboDatabase"_s)->currentText(), u"Sh"_s) << "the typed text stays";
             EXPECT_TRUE(form(d)->DatabasesListed());
             EXPECT_TRUE(shown.empty()) << "a server of the build's release is not warned about";

             // The new database acts as a marker: if the list were read again it would hold
             // "Later", so an unchanged list shows that the old one was kept.
             run("CREATE DATABASE Later\r\nGO\r\n");
             type(d, u"txtLoginTimeout"_s, u"20"_s);
             dropDown(d);
             EXPECT_EQ(activations.size(), 1) << "neither a second drop-down nor the timeout connects again";
             EXPECT_EQ(listOf(d, u"cboDatabase"_s), first);

             // Three changes in a row cost one connection, since they merely mark the list as out
             // of date and the next drop-down reads it.
             click(d, u"optStandardSecurity"_s);
             type(d, u"txtLogin"_s, u"clerk"_s);
             type(d, u"txtPassword"_s, u"s3cret"_s);
             dropDown(d);
             ASSERT_EQ(activations.size(), 2);
             EXPECT_EQ(activations[1],
                       u"DRIVER=SQL Server;SERVER=Alpha;UID=clerk;PWD=s3cret;Trusted_Connection=No"_s);
             EXPECT_TRUE(listOf(d, u"cboDatabase"_s).contains(u"Later"_s));
             dropDown(d);
             EXPECT_EQ(activations.size(), 2);
             // Typing the same password again would signal no change, so a space is added and
             // taken away. The values end up as they were at the last listing and it still
             // connects again: the change counts, not the difference.
             type(d, u"txtPassword"_s, u"s3cret "_s);
             type(d, u"txtPassword"_s, u"s3cret"_s);
             dropDown(d);
             EXPECT_EQ(activations.size(), 3);
             // The same detour for the server, with the final name equal to the first.
             typeIn(d, u"cboServer"_s, u"Alph"_s);
             typeIn(d, u"cboServer"_s, u"Alpha"_s);
             dropDown(d);
             EXPECT_EQ(activations.size(), 4) << "a change of the server connects again";
             click(d, u"cmdCancel"_s);
         }});
}

TEST_F(SqlDialogsTest, AServerOfAnotherReleaseIsListedWithItsVersionLine)
{
    QString parameters;
    edit(parameters, {[&](QDialog* d) {
             // Beta is listed in spite of the warning, so one message and a filled list are both
             // expected.
             typeIn(d, u"cboServer"_s, u"Beta"_s);
             dropDown(d);
             EXPECT_TRUE(listOf(d, u"cboDatabase"_s).contains(u"master"_s));
             ASSERT_EQ(shown.size(), 1u);
             EXPECT_EQ(shown[0].title, u"Incompatible Database Server"_s);
             // The middle of the message is the server's own version line, with its two blanks
             // before the number; the comparison is exact, so they have to stay.
             EXPECT_EQ(shown[0].text,
                       kxsq70::k65
                           ? u"This Kestrix interface supports Microsoft SQL Server 6.5. The server 'Beta' appears to "
                             "be running Microsoft SQL Server  7.00 - 7.00.623. If you wish to use this server, you "
                             "will need to select a different interface."_s
                           : u"This Kestrix interface supports Microsoft SQL Server 7.0. The server 'Beta' appears to "
                             "be running Microsoft SQL Server  6.50 - 6.50.201. If you wish to use this server, you "
                             "will need to select a different interface."_s);
             typeIn(d, u"cboDatabase"_s, u"master"_s);
             click(d, u"cmdOK"_s);
         }});
    // The text was empty before, so finding the server in it proves that OK was accepted.
    EXPECT_TRUE(parameters.contains(u"Server=\"Beta\""_s)) << "the warning refuses nothing";
}

// A connection that fails with everything given shows the failure; the list
// and its state stay as they were, and no login dialog opens.
TEST_F(SqlDialogsTest, AFailedListingShowsTheFailure)
{
    struct Case {
        Step typed;
        QString message;
    };
    // One case fails on the login, the other on the server name under trusted security. Neither
    // lacks a password that could be asked for.
    const std::vector<Case> cases{
        {standard(u"Alpha"_s, u"clerk"_s, u"wrong"_s), u"Login failed for user 'clerk'."_s},
        {[](QDialog* d) { typeIn(d, u"cboServer"_s, u"Nowhere"_s); }, u"SQL Server does not exist or access denied."_s},
    };
    for (const Case& c : cases) {
        shown.clear();
        QString parameters;
        // Each case opens a new dialog, so the empty list and the unset flag do not depend on the
        // case before.
        edit(parameters, {[&](QDialog* d) {
                 c.typed(d);
                 dropDown(d);
                 ASSERT_EQ(shown.size(), 1u);
                 EXPECT_TRUE(shown[0].text.contains(c.message)) << shown[0].text.toStdString();
                 EXPECT_FALSE(shown[0].text.contains(u"PROGRAM CONTEXT"_s));
                 EXPECT_FALSE(shown[0].text.contains(u"wrong"_s)) << "no password in a message";
                 EXPECT_FALSE(form(d)->DatabasesListed());
                 EXPECT_EQ(child<QComboBox>(d, u"cboDatabase"_s)->count(), 0);
                 click(d, u"cmdCancel"_s);
             }});
    }
    EXPECT_EQ(loginShown, 0);
    EXPECT_EQ(driverLog->Count(), 0);
}

// A SQL Server login without its password asks for it: a wrong one shows the
// server's refusal and keeps the login dialog open, the right one connects,
// and what was typed there stays out of the parameters dialog.
TEST_F(SqlDialogsTest, AMissingPasswordAsksForALoginUntilItConnects)
{
    // Both steps run in a single showing: the first is refused and the dialog stays open, the
    // second goes on in it. That is why loginShown is 1 below.
    loginSteps = {
        [&](QDialog* d) {
            EXPECT_EQ(d->windowTitle(), kxsq70::k65 ? u"SQL Server 6.5 Login"_s : u"SQL Server 7 Login"_s);
            EXPECT_EQ(child<QLabel>(d, u"txtServer"_s)->text(), u"Alpha"_s);
            EXPECT_EQ(child<QLineEdit>(d, u"txtLogin"_s)->text(), u"clerk"_s);
            EXPECT_EQ(d->focusWidget(), child<QLineEdit>(d, u"txtPassword"_s)) << "the login is given";
            type(d, u"txtPassword"_s, u"wrong"_s);
            click(d, u"cmdOK"_s);
            EXPECT_NE(d->result(), QDialog::Accepted);
            // One message, for the wrong password typed here. The attempt with an empty password
            // that led to this dialog was not shown to the user.
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_TRUE(shown[0].text.contains(u"Login failed for user 'clerk'."_s)) << shown[0].text.toStdString();
            EXPECT_FALSE(shown[0].text.contains(u"wrong"_s));
            // Both buttons must be usable again after the failed attempt, or the user could
            // neither retry nor leave.
            EXPECT_TRUE(child<QPushButton>(d, u"cmdOK"_s)->isEnabled());
            EXPECT_TRUE(child<QPushButton>(d, u"cmdCancel"_s)->isEnabled());
        },
        [&](QDialog* d) {
            type(d, u"txtPassword"_s, u"s3cret"_s);
            click(d, u"cmdOK"_s);
        },
    };
    QString parameters;
    edit(parameters, {[&](QDialog* d) {
             standard(u"Alpha"_s, u"clerk"_s, QString())(d);
             dropDown(d);
             EXPECT_EQ(loginShown, 1);
             EXPECT_TRUE(listOf(d, u"cboDatabase"_s).contains(u"Shop"_s));
             EXPECT_TRUE(form(d)->DatabasesListed());
             EXPECT_EQ(child<QLineEdit>(d, u"txtPassword"_s)->text(), QString()) << "the listing's password only";
             click(d, u"cmdCancel"_s);
         }});
    // Three attempts in order: the parameters dialog's own without a password, then two from the
    // login dialog, whose strings carry no Trusted_Connection. There is no fourth, so the listing
    // uses the connection that the login dialog opened.
    EXPECT_EQ(activations, (QStringList{u"DRIVER=SQL Server;SERVER=Alpha;UID=clerk;PWD=;Trusted_Connection=No"_s,
                                        u"DRIVER=SQL Server;SERVER=Alpha;UID=clerk;PWD=wrong"_s,
                                        u"DRIVER=SQL Server;SERVER=Alpha;UID=clerk;PWD=s3cret"_s}));
}

// Given up, the login dialog leaves the connection inactive and the values as
// they came; an empty login is sent as such and refused like any other.
TEST_F(SqlDialogsTest, ALoginGivenUpLeavesTheConnectionInactive)
{
    // OK is pressed with the login empty and the password as passed in, then Cancel gives up.
    // Focus starts on the login because that is the value not yet given.
    loginSteps = {
        [&](QDialog* d) {
            EXPECT_EQ(d->focusWidget(), child<QLineEdit>(d, u"txtLogin"_s)) << "no login given";
            click(d, u"cmdOK"_s);
            EXPECT_EQ(shown.size(), 1u);
        },
        [](QDialog* d) { click(d, u"cmdCancel"_s); },
    };
    // Interact is called directly here, without the parameters dialog; the connection still comes
    // from the registered factory, so its attempts are recorded.
    const auto connection = kxsq70::DialogSupport::newConnection();
    QString login, password = u"typed before"_s;
    frmLogin::Interact(connection, u"Alpha"_s, login, password);
    // An empty connection string is how an inactive connection is recognized after the refused
    // attempt.
    EXPECT_EQ(connection->ConnectionString(), QString());
    EXPECT_EQ(login, QString());
    EXPECT_EQ(password, u"typed before"_s);
    // Just the one attempt made by OK; Cancel makes none.
    EXPECT_EQ(activations, QStringList{u"DRIVER=SQL Server;SERVER=Alpha;UID=;PWD=typed before"_s});
    EXPECT_TRUE(shown[0].text.contains(u"Login failed for user ''."_s)) << shown[0].text.toStdString();
}

// A login that connects comes back with the values that connected; a value
// holding the separators of a connection string goes in braces and reaches
// the server as typed.
TEST_F(SqlDialogsTest, ALoginThatConnectsHandsItsValuesBack)
{
    loginSteps = {[](QDialog* d) {
        type(d, u"txtLogin"_s, u"odd"_s);
        type(d, u"txtPassword"_s, u"p;w}d"_s);
        click(d, u"cmdOK"_s);
    }};
    const auto connection = kxsq70::DialogSupport::newConnection();
    // The login starts as "clerk" and is typed over, so getting "odd" back shows that the values
    // are those that connected and not those passed in.
    QString login = u"clerk"_s, password;
    frmLogin::Interact(connection, u"Alpha"_s, login, password);
    EXPECT_FALSE(connection->ConnectionString().isEmpty());
    EXPECT_EQ(connection->LoginName(), u"odd"_s);
    EXPECT_EQ(login, u"odd"_s);
    EXPECT_EQ(password, u"p;w}d"_s);
    // The password p;w}d is wrapped in braces because of its separators, and its closing brace is
    // doubled, giving {p;w}}d}. The login needs no braces and stays bare.
    EXPECT_EQ(activations, QStringList{u"DRIVER=SQL Server;SERVER=Alpha;UID=odd;PWD={p;w}}d}"_s});
    EXPECT_TRUE(shown.empty());
}

// Pictures of both dialogs (saved when KX_SHOTS names a folder).
TEST_F(SqlDialogsTest, BothDialogsDrawTheirControls)
{
    // grab() draws the dialog into a picture without a visible screen window. The drawing is
    // checked on each run, while a file is written only when the variable is set.
    const auto save = [](QDialog* d, const QString& name) {
        const QImage image = d->grab().toImage();
        EXPECT_FALSE(image.isNull());
        const QString folder = qEnvironmentVariable("KX_SHOTS");
        if (!folder.isEmpty()) image.save(folder + u'/' + name + u".png"_s);
    };
    // Sizes are given in twips and turned into pixels, with halves going to the even number. At 15
    // twips per pixel, 3378 becomes 225 and 3366 becomes 224.
    loginSteps = {[&](QDialog* d) {
        EXPECT_EQ(d->size(), QSize(ui::roundHalfEven((kxsq70::k65 ? 3378 : 3366) / ui::TwipsPerPixelX()),
                                   ui::roundHalfEven(2397 / ui::TwipsPerPixelY())));
        type(d, u"txtPassword"_s, u"secret"_s);
        save(d, u"sqlserver-login"_s);
        click(d, u"cmdCancel"_s);
    }};
    QString parameters = parametersText({{u"Server"_s, u"Alpha"_s},
                                         {u"TrustedConnection"_s, u"No"_s},
                                         {u"Login"_s, u"clerk"_s},
                                         {u"LoginTimeout"_s, u"15"_s},
                                         {u"Database"_s, u"Shop"_s}},
                                        u"s3cret"_s);
    edit(parameters, {[&](QDialog* d) {
             EXPECT_EQ(d->windowTitle(), kxsq70::k65 ? u"SQL Server 6.5 Project Parameters"_s
                                                     : u"SQL Server 7 Project Parameters"_s);
             // The client area: the stored size less the frame (90 by 375 twips).
             EXPECT_EQ(d->size(), QSize(ui::roundHalfEven(4542 / ui::TwipsPerPixelX()),
                                        ui::roundHalfEven((kxsq70::k65 ? 3945 : 3909) / ui::TwipsPerPixelY())));
             save(d, u"sqlserver-project-parameters"_s);
             // Opens the login dialog from within a step of the parameters dialog. The handler is
             // entered a second time and takes the login steps, while the outer loop waits with
             // its own copy.
             const auto connection = kxsq70::DialogSupport::newConnection();
             QString login = u"clerk"_s, password;
             frmLogin::Interact(connection, u"Alpha"_s, login, password);
             click(d, u"cmdCancel"_s);
         }});
}
