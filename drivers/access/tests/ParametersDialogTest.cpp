// The project parameters dialog through the modal broker: how it reads a
// parameter text into its controls, which states enable OK, what OK proves
// and writes, and pictures of both project types (KX_SHOTS).

#include "AcTestSupport.h"

#include <frmProjectParameters.h>

#include <ui/MessageBox.h>
#include <ui/ModalBroker.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>

using namespace actest;
using namespace kxac90;

namespace {

class ParametersDialog : public AcTest {
protected:
    // Runs the dialog over `text`: `act` works the dialog; message boxes
    // are recorded and answered with `answers` in turn (default: OK).
    bool run(QString& text, const std::function<void(QDialog*)>& act, std::vector<int> answers = {})
    {
        size_t next = 0;
        ui::ModalBroker::Scoped responder([&](const ui::ModalQuestion& q) {
            ui::ModalAnswer a;
            if (q.kind == ui::ModalKind::Window) {
                act(q.dialog);
                a.result = q.dialog->result();
            } else if (q.kind == ui::ModalKind::MessageBox) {
                messages.append(q.title + u": "_s + q.text);
                a.result = next < answers.size() ? answers[next++] : q.defaultResult;
            }
            return a;
        });
        return frmProjectParameters::interact(text);
    }
    template <class W>
    static W* child(QDialog* d, const char* name)
    {
        W* w = d->findChild<W*>(QString::fromLatin1(name));
        EXPECT_TRUE(w) << name;
        return w;
    }
    static void shoot(QDialog* d, const QString& name)
    {
        const QString folder = qEnvironmentVariable("KX_SHOTS");
        if (folder.isEmpty()) return;
        QDir().mkpath(folder);
        d->grab().save(folder + u'/' + name + u".png"_s);
    }
    QStringList messages;
};

TEST_F(ParametersDialog, ReadsTheTextIntoItsControls)
{
    struct Case {
        QString type;           // empty: no item
        QString exclude;        // empty: no item
        int typeIndex;          // -1: refused
        bool checked;
    };
    const std::vector<Case> cases{
        {QString(), QString(), 0, true},
        {u"PROJECT"_s, u"1"_s, 1, true},
        {u"Database"_s, u"0"_s, 0, false},
        {u"Database"_s, u"True"_s, 0, false},
        {u"Server"_s, u"1"_s, -1, true},
    };
    for (const Case& c : cases) {
        const auto data = com::make<zkcom::DataString>();
        if (!c.type.isEmpty()) data->SetValue(u"ProjectType"_s, c.type, false);
        if (!c.exclude.isEmpty()) data->SetValue(u"ExcludeQueryFields"_s, c.exclude, false);
        QString text = data->Text();
        int typeIndex = -2;
        bool checked = false;
        QString description;
        const int n = numberOf(
            [&] {
                run(text, [&](QDialog* d) {
                    typeIndex = child<QComboBox>(d, "cboDatabaseType")->currentIndex();
                    checked = child<QCheckBox>(d, "chkExcludeQueryFields")->isChecked();
                    d->reject();
                });
            },
            &description);
        if (c.typeIndex < 0) {
            EXPECT_EQ(n, -32753);
            EXPECT_EQ(description, u"Invalid case selector (\"Server\")."_s);
            continue;
        }
        EXPECT_EQ(typeIndex, c.typeIndex) << c.type.toStdString();
        EXPECT_EQ(checked, c.checked) << c.exclude.toStdString();
    }
}

TEST_F(ParametersDialog, OkNeedsAFileAndForADatabaseAWorkgroup)
{
    const QString machineDefault = workgroup();
    ASSERT_FALSE(machineDefault.isEmpty());
    QString text;
    run(text, [&](QDialog* d) {
        auto* ok = child<QPushButton>(d, "cmdOK");
        auto* file = child<QLineEdit>(d, "txtDatabase");
        auto* group = child<QComboBox>(d, "cboWorkgroup");
        auto* type = child<QComboBox>(d, "cboDatabaseType");
        EXPECT_EQ(group->currentText(), machineDefault);
        EXPECT_FALSE(ok->isEnabled());
        file->setText(u"   "_s);
        EXPECT_TRUE(ok->isEnabled());
        group->setEditText(QString());
        EXPECT_FALSE(ok->isEnabled());
        type->setCurrentIndex(1);
        EXPECT_TRUE(ok->isEnabled());
        EXPECT_FALSE(group->isEnabled());
        EXPECT_FALSE(child<QLineEdit>(d, "txtPassword")->isEnabled());
        EXPECT_EQ(child<QLineEdit>(d, "txtPassword")->echoMode(), QLineEdit::Password);
        EXPECT_EQ(child<QLineEdit>(d, "txtDatabasePassword")->echoMode(), QLineEdit::Password);
        shoot(d, u"frmProjectParameters-project"_s);
        ok->click();
        EXPECT_TRUE(d->isVisible() || d->result() != QDialog::Accepted);
        d->reject();
    });
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0], u"Kestrix: Couldn't find the project file ''."_s);
}

TEST_F(ParametersDialog, AProjectIsAcceptedWithEightItemsThePasswordsEnciphered)
{
    const QString adp = path(u"Orders.adp"_s);
    {
        QFile f(adp);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
    }
    QString text;
    const bool ok = run(text, [&](QDialog* d) {
        child<QComboBox>(d, "cboDatabaseType")->setCurrentIndex(1);
        child<QLineEdit>(d, "txtDatabase")->setText(u"  "_s + adp + u" "_s);
        child<QLineEdit>(d, "txtDatabasePassword")->setText(u"secret"_s);
        // The disabled fields are written too.
        child<QLineEdit>(d, "txtUsername")->setText(u"Ann"_s);
        child<QLineEdit>(d, "txtPassword")->setText(u"hidden"_s);
        child<QPushButton>(d, "cmdOK")->click();
    });
    ASSERT_TRUE(ok);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
    EXPECT_FALSE(text.contains(u"secret"_s));
    EXPECT_FALSE(text.contains(u"hidden"_s));
    const auto data = com::make<zkcom::DataString>();
    data->putText(text);
    ASSERT_EQ(data->ItemCount(), 8);
    const QStringList order{u"ProjectType"_s, u"Database"_s, u"DatabasePassword"_s, u"Workgroup"_s,
                            u"Username"_s,    u"Password"_s, u"ExcludeQueryFields"_s, u"ExcludeLinkedTableFields"_s};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(data->ItemName(i), order[i]);
    EXPECT_EQ(data->GetValue(Variant(u"ProjectType"_s), QString()), u"Project"_s);
    EXPECT_EQ(data->GetValue(Variant(u"Database"_s), QString()), adp);
    EXPECT_EQ(data->GetValue(Variant(u"DatabasePassword"_s), QString()), u"secret"_s);
    EXPECT_EQ(data->GetValue(Variant(u"Workgroup"_s), QString()), workgroup());
}

TEST_F(ParametersDialog, ADatabaseIsProvedBeforeItIsAccepted)
{
    const QString good = database(u"Good.mdb"_s);
    const QString never = database(u"Never.mdb"_s, {}, QString());
    const QString old = database(u"Old.mdb"_s, {}, u"07.53"_s);
    struct Case {
        QString file;
        QString workgroup;
        QString username;
        bool uncheck;
        std::vector<int> answers;
        bool accepted;
        QStringList messages;
    };
    const QString question =
        u"Performance Issue: You have chosen not to exclude Query Fields or Linked Table Fields when searching this "
        "project. This may dramatically increase the time required to execute a search.\r\n\r\nTIP: You probably "
        "don't need to inspect these field properties. To learn more, click Help.\r\n\r\nWould you like to go back "
        "and change your selection?"_s;
    const std::vector<Case> cases{
        {good, workgroup(), QString(), false, {}, true, {}},
        {never, workgroup(), QString(), false, {}, false, {u"Kestrix: This Jet database has never been opened with Access."_s}},
        {old, workgroup(), QString(), false, {}, false,
         {u"Kestrix: Access 97 databases are not supported by the Access 2000 driver."_s}},
        {good, path(u"none.mdw"_s), QString(), false, {}, false,
         {u"Kestrix: Couldn't find the workgroup file '"_s + path(u"none.mdw"_s) + u"'."_s}},
        {good, workgroup(), QString(), true, {ui::vbYes}, false, {question}},
        {good, workgroup(), QString(), true, {ui::vbNo}, true, {question}},
    };
    for (const Case& c : cases) {
        messages.clear();
        QString text;
        const bool ok = run(
            text,
            [&](QDialog* d) {
                child<QLineEdit>(d, "txtDatabase")->setText(c.file);
                child<QComboBox>(d, "cboWorkgroup")->setEditText(c.workgroup);
                if (c.uncheck) child<QCheckBox>(d, "chkExcludeLinkedTableFields")->setChecked(false);
                if (c.file == good && c.workgroup == workgroup() && !c.uncheck) shoot(d, u"frmProjectParameters-database"_s);
                child<QPushButton>(d, "cmdOK")->click();
                if (d->result() != QDialog::Accepted) {
                    // Still open with the user's entries.
                    EXPECT_EQ(child<QLineEdit>(d, "txtDatabase")->text(), c.file);
                    d->reject();
                }
            },
            c.answers);
        EXPECT_EQ(ok, c.accepted) << c.file.toStdString();
        EXPECT_EQ(messages, c.messages) << c.file.toStdString();
        if (ok) {
            const auto data = com::make<zkcom::DataString>();
            data->putText(text);
            EXPECT_EQ(data->GetValue(Variant(u"ExcludeLinkedTableFields"_s), QString()), c.uncheck ? u"0"_s : u"1"_s);
            EXPECT_EQ(data->GetValue(Variant(u"Username"_s), QString()), QString());
        }
    }
}

TEST_F(ParametersDialog, CancelGivesBackTheTextItWasGiven)
{
    QString text = parametersText(params(u"/data/x.mdb"_s));
    const QString before = text;
    EXPECT_FALSE(run(text, [](QDialog* d) { d->reject(); }));
    EXPECT_EQ(text, before);
}

TEST_F(ParametersDialog, ControlsArePlacedInTwipsInsideTheirFrames)
{
    EXPECT_EQ(frmProjectParameters::twipsOf(u"form"_s), QRect(0, 0, 5436, 5148));
    EXPECT_EQ(frmProjectParameters::twipsOf(u"cboWorkgroup"_s), QRect(1080, 288, 3576, 288));
    EXPECT_EQ(frmProjectParameters::twipsOf(u"cmdOK"_s), QRect(3024, 4644, 1092, 372));
    QString text;
    run(text, [&](QDialog* d) {
        EXPECT_EQ(d->windowTitle(), u"Access 2000 Project Parameters"_s);
        EXPECT_EQ(child<QWidget>(d, "cboWorkgroup")->parentWidget()->objectName(), u"Frame2"_s);
        EXPECT_EQ(child<QWidget>(d, "chkExcludeQueryFields")->parentWidget()->objectName(), u"Frame3"_s);
        d->reject();
    });
}

// The twips are the design font's: in this machine's wider font every
// label still shows its whole text before its box.
TEST_F(ParametersDialog, EveryLabelShowsItsWholeTextBeforeItsControl)
{
    QString text;
    run(text, [&](QDialog* d) {
        EXPECT_EQ(cutLabels(d), QStringList());
        EXPECT_GE(child<QWidget>(d, "cmdOK")->geometry().bottom(), child<QWidget>(d, "Frame3")->geometry().bottom());
        EXPECT_LE(child<QWidget>(d, "cmdCancel")->geometry().right(), d->width());
        d->reject();
    });
}

}  // namespace
