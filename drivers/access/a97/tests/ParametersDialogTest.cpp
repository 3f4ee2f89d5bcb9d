// The Access 97 project-parameters dialog through the modal broker: the
// default workgroup, OK enabled once database and workgroup are given,
// every refusal of OK, the seven items written, Cancel, and Shift+F1.

#include "Ac80Support.h"

#include <frmProjectParameters.h>

#include <ui/MessageBox.h>
#include <ui/ModalBroker.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace ac80test;
using namespace kxac80;

namespace {

// Works the project-parameters dialog without a user. run() puts a responder on the modal broker,
// so the dialog, its message boxes and other modal windows raised under interact() come to one
// lambda. The test's callback gets the dialog, finds widgets by object name, and presses OK or
// rejects. Message boxes and other windows are collected in `messages` and `windows` for
// comparison afterwards, while the parameters travel in and out through the text passed by
// reference.
class ParametersDialog : public Ac80Test {
protected:
    // Runs the dialog over `text`: `act` works the dialog; message boxes
    // are recorded and answered with `answers` in turn (default: OK).
    bool run(QString& text, const std::function<void(QDialog*)>& act, std::vector<int> answers = {})
    {
        // Counts across the message boxes of one run, so answers are used up in the order the
        // boxes appear.
        size_t next = 0;
        // The responder is declared before interact() is called and lives until run() returns, so
        // it covers the whole exchange. It is destroyed before `next`, which it holds by
        // reference.
        ui::ModalBroker::Scoped responder([&](const ui::ModalQuestion& q) {
            ui::ModalAnswer a;
            if (q.kind == ui::ModalKind::Window) {
                // The dialog is told apart by object name. A box or window it raises while act()
                // is working comes back to this same lambda, which is thus entered again before
                // the outer call has returned.
                if (q.dialog->objectName() == u"frmProjectParameters"_s) {
                    act(q.dialog);
                } else {
                    // No user is there to close such a window, so it is rejected as soon as its
                    // title is noted; otherwise the run would wait on it.
                    windows.append(q.dialog->windowTitle());
                    q.dialog->reject();
                }
                // Read only after the callback, which therefore has to settle the dialog first by
                // pressing a button or calling reject().
                a.result = q.dialog->result();
            } else if (q.kind == ui::ModalKind::MessageBox) {
                messages.append(q.title + u": "_s + q.text);
                // With answers {vbNo} the first box gets No and a second one would get its own
                // default, because `next` is then 1 and the list is used up.
                a.result = next < answers.size() ? answers[next++] : q.defaultResult;
            }
            return a;
        });
        return frmProjectParameters::interact(text);
    }
    template <class W>
    static W* child(QDialog* d, const char* name)
    {
        // findChild gives null when either the name or the widget class W does not match; the
        // expectation then reports which name was asked for.
        W* w = d->findChild<W*>(QString::fromLatin1(name));
        EXPECT_TRUE(w) << name;
        return w;
    }
    static void fill(QDialog* d, const QString& database, const QString& databasePassword = {})
    {
        child<QLineEdit>(d, "txtDatabase")->setText(database);
        // Setting the password even when it is empty clears whatever the dialog had loaded there.
        child<QLineEdit>(d, "txtDatabasePassword")->setText(databasePassword);
    }
    static void shoot(QDialog* d, const QString& name)
    {
        // Pictures are written only when KX_SHOTS names a folder, so an ordinary run leaves no
        // files behind.
        const QString folder = qEnvironmentVariable("KX_SHOTS");
        if (folder.isEmpty()) return;
        QDir().mkpath(folder);
        d->grab().save(folder + u'/' + name + u".png"_s);
    }
    // OK pressed over `database` with the default workgroup: the messages shown.
    QStringList refusals(const QString& database, const QString& databasePassword = {})
    {
        // One test calls this many times on the same fixture; without clearing, the later
        // comparisons would also see the messages of earlier calls.
        messages.clear();
        QString text;
        const bool accepted = run(text, [&](QDialog* d) {
            fill(d, database, databasePassword);
            child<QPushButton>(d, "cmdOK")->click();
            // A refusal is expected to leave the dialog up, so it is rejected here to let
            // interact() return false.
            d->reject();
        });
        EXPECT_FALSE(accepted);
        return messages;
    }
    QStringList messages;
    QStringList windows;
};

// The message box title and separator as run() records them, so an expected entry is this prefix
// plus the box's text.
const QString kKestrix = u"Kestrix: "_s;

}  // namespace

// Follows OK through three states: off with only the workgroup given, on once a database name is
// typed, off again when the workgroup is blanked. The test creates no x.mdb, so enabling goes by
// the text alone and the file is looked at only when OK is pressed.
TEST_F(ParametersDialog, ANewProjectShowsTheDefaultWorkgroupAndWaitsForADatabase)
{
    QString text;
    run(text, [&](QDialog* d) {
        shoot(d, u"ac80-new"_s);
        EXPECT_EQ(d->windowTitle(), u"Access 97 Project Parameters"_s);
        // Asked directly and not through child(), which would report the absence expected here as
        // a failure.
        EXPECT_FALSE(d->findChild<QComboBox*>(u"cboDatabaseType"_s));
        auto* combo = child<QComboBox>(d, "cboWorkgroup");
        EXPECT_EQ(combo->currentText(), workgroup());
        EXPECT_EQ(combo->count(), 1);
        EXPECT_TRUE(child<QCheckBox>(d, "chkExcludeQueryFields")->isChecked());
        EXPECT_TRUE(child<QCheckBox>(d, "chkExcludeLinkedTableFields")->isChecked());
        auto* ok = child<QPushButton>(d, "cmdOK");
        EXPECT_FALSE(ok->isEnabled());
        child<QLineEdit>(d, "txtDatabase")->setText(u"x.mdb"_s);
        EXPECT_TRUE(ok->isEnabled());
        // Clears only the edit text; the entry stays in the list. OK must therefore follow what is
        // typed and not what the list holds.
        combo->setEditText(QString());
        EXPECT_FALSE(ok->isEnabled());
        // No field is disabled.
        for (const char* name : {"txtDatabasePassword", "txtUsername", "txtPassword"})
            EXPECT_TRUE(child<QLineEdit>(d, name)->isEnabled()) << name;
        d->reject();
    });
}

TEST_F(ParametersDialog, OkRefusesWhatDoesNotOpenAsAnAccess97Database)
{
    const QString good = database(u"Good.mdb"_s);
    EXPECT_EQ(refusals(path(u"none.mdb"_s)).size(), 1) << "DAO's own text for a missing file";
    // The cases differ in the version text given to database(). 08.50 and a null text lead to the
    // same message, whereas 02.00 and 06.68 are named as Access 2.0 and Access 95.
    const struct {
        QString file;
        QString message;
    } cases[] = {
        {database(u"v2.mdb"_s, {}, u"02.00"_s), u"Access 2.0 databases are not supported by the Access 97 driver."_s},
        {database(u"v95.mdb"_s, {}, u"06.68"_s), u"Access 95 databases are not supported by the Access 97 driver."_s},
        {database(u"v2000.mdb"_s, {}, u"08.50"_s), u"This Jet database has never been opened with Access."_s},
        {database(u"jet.mdb"_s, {}, QString()), u"This Jet database has never been opened with Access."_s},
    };
    // Comparing whole lists checks the wording and also that exactly one box appeared, so a
    // refusal followed by a second message fails.
    for (const auto& c : cases) EXPECT_EQ(refusals(c.file), QStringList{kKestrix + c.message});
    // The file itself is acceptable, which leaves the ';' in the password as the only cause of
    // refusal.
    EXPECT_EQ(refusals(good, u"a;b"_s), QStringList{kKestrix + u"The database password cannot contain ';'."_s});
    // A Jet 4 file.
    const auto engine = com::createObject(u"DAO.DBEngine.36"_s);
    // The DAO 3.6 engine writes Jet 4 files unless told otherwise, and the options argument of
    // CreateDatabase below is left missing for that reason.
    const auto ws = obj(com::call(engine.get(), u"CreateWorkspace"_s, u"t"_s, u"Admin"_s, QString()));
    const QString jet4 = path(u"jet4.mdb"_s);
    // CreateDatabase returns the new database open. It is closed at once so that the dialog meets
    // a file nobody holds and refuses it for its format alone.
    com::call(obj(com::call(ws.get(), u"CreateDatabase"_s, jet4, u";LANGID=0x0409;CP=1252;COUNTRY=0"_s,
                            Variant::missing()))
                  .get(),
              u"Close"_s);
    EXPECT_EQ(refusals(jet4),
              QStringList{kKestrix + u"Unrecognized database format. The database file was created or converted by a "
                                     "version of Access later than Access 97, or the file is not a valid database "
                                     "file."_s});
}

TEST_F(ParametersDialog, AMissingWorkgroupIsNamed)
{
    const QString good = database(u"Good.mdb"_s);
    QString text;
    run(text, [&](QDialog* d) {
        fill(d, good);
        // Nothing is created at this path, while the database is a good one, so the message can
        // only concern the workgroup.
        child<QComboBox>(d, "cboWorkgroup")->setEditText(path(u"none.mdw"_s));
        child<QPushButton>(d, "cmdOK")->click();
        d->reject();
    });
    EXPECT_EQ(messages, QStringList{kKestrix + u"Couldn't find the workgroup file '"_s + path(u"none.mdw"_s) + u"'."_s});
}

// Takes a password-protected database through an accepted OK and then reads the resulting text
// back with a second DataString, comparing item names, order and values.
TEST_F(ParametersDialog, OkWritesSevenItemsTwoEncipheredAndNoProjectType)
{
    const QString good = database(u"Good.mdb"_s);
    {
        // Opened exclusively (the last argument), because Jet changes a database password only on
        // an exclusive opening. The old password is empty as the file is new.
        const auto db = obj(com::call(workspace().get(), u"OpenDatabase"_s, good, true));
        com::call(db.get(), u"NewPassword"_s, QString(), u"secret"_s);
        // Gives up the exclusive hold; the dialog could not open the file on OK otherwise.
        com::call(db.get(), u"Close"_s);
    }
    const auto in = com::make<zkcom::DataString>();
    // An item that the incoming text has and the outgoing one must not: the expected names further
    // down do not include it.
    in->SetValue(u"ProjectType"_s, u"Project"_s, false);
    QString text = in->Text();
    const bool accepted = run(
        text,
        [&](QDialog* d) {
            // The spaces around the path must be trimmed, since the Database item is later
            // compared with the bare path.
            fill(d, u"  "_s + good + u" "_s, u"secret"_s);
            child<QLineEdit>(d, "txtPassword")->setText(QString());
            // Clearing this box is what brings up the performance message on OK. It is answered
            // No, and the dialog then still accepts with the box left clear.
            child<QCheckBox>(d, "chkExcludeQueryFields")->setChecked(false);
            shoot(d, u"ac80-filled"_s);
            child<QPushButton>(d, "cmdOK")->click();
        },
        {ui::vbNo});
    // The messages are printed on failure because they tell why OK was refused; without acceptance
    // the text holds nothing worth checking below.
    ASSERT_TRUE(accepted) << messages.join(u'\n').toStdString();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(u"Performance Issue: You have chosen not to exclude"_s));
    const auto out = com::make<zkcom::DataString>();
    out->putText(text);
    // The password must not be readable in the raw text, yet GetValue returns it in clear further
    // down, so the enciphering is undone by the DataString that reads it.
    EXPECT_FALSE(text.contains(u"secret"_s));
    const QStringList order{u"Database"_s, u"DatabasePassword"_s, u"Workgroup"_s, u"Username"_s,
                            u"Password"_s, u"ExcludeQueryFields"_s, u"ExcludeLinkedTableFields"_s};
    // The support library's text keeps no empty item: those written are
    // the seven in their order but for the empty Username and Password.
    QStringList written;
    for (int32_t i = 0; i < out->ItemCount(); ++i) written.append(out->ItemName(i));
    QStringList expected = order;
    expected.removeAll(u"Username"_s);
    expected.removeAll(u"Password"_s);
    EXPECT_EQ(written, expected);
    EXPECT_EQ(out->GetValue(Variant(u"DatabasePassword"_s), QString()), u"secret"_s);
    EXPECT_EQ(out->GetValue(Variant(u"Database"_s), QString()), good);
    EXPECT_EQ(out->GetValue(Variant(u"Workgroup"_s), QString()), workgroup());
    EXPECT_EQ(out->GetValue(Variant(u"Username"_s), QString()), QString());
    // Check boxes are stored as digits: the one cleared above gives 0, the one left at its default
    // gives 1.
    EXPECT_EQ(out->GetValue(Variant(u"ExcludeQueryFields"_s), QString()), u"0"_s);
    EXPECT_EQ(out->GetValue(Variant(u"ExcludeLinkedTableFields"_s), QString()), u"1"_s);
}

TEST_F(ParametersDialog, CancelLeavesTheTextAndShiftF1OpensEvenAnEmptyLog)
{
    const auto before = com::make<zkcom::DataString>();
    before->SetValue(u"Database"_s, u"as it was.mdb"_s, false);
    // Kept apart from `text`, which run() hands over by reference and the dialog could change.
    const QString given = before->Text();
    QString text = given;
    const bool accepted = run(text, [&](QDialog* d) {
        // The key click is delivered synchronously: the log window opens, is recorded and is
        // rejected by the responder before this call returns, and only then is the dialog itself
        // cancelled.
        QTest::keyClick(d, Qt::Key_F1, Qt::ShiftModifier);
        d->reject();
    });
    EXPECT_FALSE(accepted);
    EXPECT_EQ(text, given);
    EXPECT_EQ(windows.size(), 1) << "the problem log's window";
}

// The twips are the design font's: in this machine's wider font every
// label still shows its whole text before its box.
TEST_F(ParametersDialog, EveryLabelShowsItsWholeTextBeforeItsControl)
{
    QString text;
    run(text, [&](QDialog* d) {
        // Measured inside the callback, while the dialog is up. An empty list means that no label
        // was found cut.
        EXPECT_EQ(actest::cutLabels(d), QStringList());
        d->reject();
    });
}
