#include "DriverTestSupport.h"

#include <ParametersDialog.h>
#include <testsupport/LabelFit.h>

#include <ui/ModalBroker.h>

#include <QApplication>
#include <QFile>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;
using namespace kxvb;
using namespace vbtest;

namespace {

using DriverClass = DriverTest;

TEST_F(DriverClass, OneProjectPerParameterTextComparedExactly)
{
    const auto driver = com::make<Driver>();
    const QString path = sample(u"vb6/Project1.vbp"_s);
    const auto a = driver->GetProject(u"A"_s, parametersFor(path));
    const auto again = driver->GetProject(u"Other name"_s, parametersFor(path));
    EXPECT_EQ(a.get(), again.get());
    // A file whose path differs only in case is another file here: its
    // own project, with its own binding and replacements.
    QFile::copy(path, sample(u"vb6/PROJECT1.vbp"_s));
    const auto b = driver->GetProject(u"B"_s, parametersFor(sample(u"vb6/PROJECT1.vbp"_s)));
    EXPECT_NE(a.get(), b.get());

    QString description;
    EXPECT_EQ(errorOf([&] { driver->GetProject(u"C"_s, parametersFor(sample(u"vb6/none.vbp"_s))); }, &description),
              -32767);
    EXPECT_TRUE(description.startsWith(u"File not found: "_s + sample(u"vb6/none.vbp"_s)));
    EXPECT_TRUE(description.contains(u".Driver.IDriver_GetProject."_s));

    driver->ShutDown();
    EXPECT_EQ(errorOf([&] { driver->GetProject(u"A"_s, parametersFor(path)); }), 91);
}

// The parameters dialog, answered through the modal broker.
class Dialog : public DriverTest {
public:
    using Step = std::function<void(QDialog*)>;
    // Answers the dialog with `steps` (each runs on the shown dialog) and
    // records the message boxes it shows.
    void answer(std::vector<Step> steps)
    {
        ui::ModalBroker::setResponder([this, steps](const ui::ModalQuestion& q) {
            ui::ModalAnswer a;
            if (q.kind == ui::ModalKind::MessageBox) {
                messages << q.text;
                a.result = q.defaultResult;
                return a;
            }
            if (q.kind == ui::ModalKind::OpenFile) {
                a.result = browseAnswer.isEmpty() ? 2 : 1;
                a.text = browseAnswer;
                return a;
            }
            if (q.kind == ui::ModalKind::Window) {
                for (const Step& s : steps) s(q.dialog);
                a.result = q.dialog->result();
            }
            return a;
        });
    }
    ~Dialog() override { ui::ModalBroker::clearResponder(); }
    static void type(QDialog* d, const char16_t* name, const QString& text)
    {
        d->findChild<QLineEdit*>(QString::fromUtf16(name))->setText(text);
    }
    static void click(QDialog* d, const char16_t* name) { d->findChild<QPushButton*>(QString::fromUtf16(name))->click(); }

    QStringList messages;
    QString browseAnswer;
};

TEST_F(Dialog, OkChecksInOrderAndStoresTheTrimmedPaths)
{
    const QString vbpPath = sample(u"vb6/Project1.vbp"_s);
    answer({
        [](QDialog* d) { type(d, u"txtFileName", QString()); type(d, u"txtEXEPath", QString()); click(d, u"cmdOK"); },
        [](QDialog* d) { type(d, u"txtFileName", u"/nowhere.vbp"_s); click(d, u"cmdOK"); },
        // A project group is no project: its projects are named.
        [&](QDialog* d) { type(d, u"txtFileName", sample(u"vb6/Group1.vbg"_s)); click(d, u"cmdOK"); },
        [&](QDialog* d) { type(d, u"txtFileName", u"  "_s + vbpPath + u"  "_s); click(d, u"cmdOK"); },
        [&](QDialog* d) { type(d, u"txtEXEPath", u"/nowhere/VB.EXE"_s); click(d, u"cmdOK"); },
        // An existing folder passes as the program.
        [&](QDialog* d) { type(d, u"txtEXEPath", u" "_s + sample(u"vb6"_s) + u" "_s); click(d, u"cmdOK"); },
    });
    const auto driver = com::make<Driver>();
    const auto incoming = com::make<zkcom::DataString>();
    incoming->SetValue(u"FileName"_s, u"/old.vbp"_s, false);
    incoming->SetValue(u"Other"_s, u"1"_s, false);
    QString parameters = incoming->Text();
    QString description, name;
    EXPECT_TRUE(driver->GetProjectParameters(parameters, description, name));
    const QString exe = QString::fromUtf16(kBuild.exePathProperty).left(3);
    EXPECT_EQ(messages, (QStringList{u"Please specify a project file."_s,
                                     u"The project file name that you specified is not valid or the file does not exist."_s,
                                     u"'Group1.vbg' is a project group. Choose one of its projects: Project1.vbp, "
                                     u"Project2.vbp."_s,
                                     u"Please specify the "_s + exe + u" executable path."_s,
                                     u"The "_s + exe
                                         + u" executable path that you specified is not valid or the file does not exist."_s}));
    EXPECT_EQ(parameters, parametersFor(vbpPath));
    EXPECT_EQ(description, vbpPath);
    EXPECT_EQ(name, u"Project1"_s);
    EXPECT_EQ(Options::current()->ExePath(), sample(u"vb6"_s));
    QString stored;
    reg::readString(QString::fromUtf16(kBuild.optionsKey), QString::fromUtf16(kBuild.exePathProperty), &stored);
    EXPECT_EQ(stored, sample(u"vb6"_s));
}

TEST_F(Dialog, CancelLeavesEverythingAsItCame)
{
    answer({[](QDialog* d) {
        type(d, u"txtFileName", u"/tmp"_s);
        type(d, u"txtEXEPath", u"/tmp"_s);
        click(d, u"cmdCancel");
    }});
    const auto driver = com::make<Driver>();
    const QString kept = parametersFor(u"/keep.vbp"_s);
    QString parameters = kept, description = u"d"_s, name = u"n"_s;
    const QString before = Options::current()->ExePath();
    EXPECT_FALSE(driver->GetProjectParameters(parameters, description, name));
    EXPECT_EQ(parameters, kept);
    EXPECT_EQ(description, u"d"_s);
    EXPECT_EQ(name, u"n"_s);
    EXPECT_EQ(Options::current()->ExePath(), before);
}

TEST_F(Dialog, TheDefaultNameDropsOnlyTheLastExtension)
{
    struct Row {
        QString file;
        QString name;
    } rows[] = {{u"App.vbp"_s, u"App"_s}, {u"App.old.vbp"_s, u"App.old"_s}, {u"Plain"_s, u"Plain"_s}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.file.toStdString());
        samples.write(u"names/"_s + r.file, "Type=Exe\r\n");
        const QString path = sample(u"names/"_s + r.file);
        answer({[&](QDialog* d) {
            type(d, u"txtFileName", path);
            type(d, u"txtEXEPath", program);
            click(d, u"cmdOK");
        }});
        const auto driver = com::make<Driver>();
        QString parameters, description, name;
        EXPECT_TRUE(driver->GetProjectParameters(parameters, description, name));
        EXPECT_EQ(name, r.name);
        EXPECT_EQ(description, path);
    }
}

TEST_F(Dialog, BrowsingReplacesTheBoxOnlyWhenChosen)
{
    browseAnswer = sample(u"vb5/Project5.vbp"_s);
    QString afterChosen, afterCancelled;
    answer({[&](QDialog* d) {
        type(d, u"txtFileName", u"/before"_s);
        click(d, u"cmdFileName");
        afterChosen = d->findChild<QLineEdit*>(u"txtFileName"_s)->text();
        browseAnswer.clear();
        click(d, u"cmdFileName");
        afterCancelled = d->findChild<QLineEdit*>(u"txtFileName"_s)->text();
        click(d, u"cmdCancel");
    }});
    QString parameters, description, name;
    com::make<Driver>()->GetProjectParameters(parameters, description, name);
    EXPECT_EQ(afterChosen, sample(u"vb5/Project5.vbp"_s));
    EXPECT_EQ(afterCancelled, sample(u"vb5/Project5.vbp"_s));
}

// The form's layout as the control table gives it, in twips, and a picture
// of it for the record (drivers/vb/tests/pictures/).
TEST_F(Dialog, TheLayoutOfThisBuild)
{
    QDialog* shown = nullptr;
    answer({[&](QDialog* d) {
        shown = d;
        EXPECT_EQ(d->windowTitle(), QString::fromUtf16(kBuild.dialogCaption));
        QStringList order;
        QWidget* w = d->findChild<QLineEdit*>(u"txtFileName"_s);
        for (int i = 0; i < 20 && w && order.size() < 6; ++i, w = w->nextInFocusChain())
            if (w->focusPolicy() != Qt::NoFocus) order << w->objectName();
        EXPECT_EQ(order, (QStringList{u"txtFileName"_s, u"cmdFileName"_s, u"txtEXEPath"_s, u"cmdEXEPath"_s,
                                      u"cmdOK"_s, u"cmdCancel"_s}));
        EXPECT_TRUE(d->findChild<QWidget*>(QString::fromUtf16(kBuild.exeLabelName)));
        EXPECT_EQ(ParametersDialog::twipsOf(u"client"_s).height(), KXVB_BUILD == 6 ? 2436 : 2520);
        EXPECT_EQ(ParametersDialog::twipsOf(u"cmdOK"_s).top(), KXVB_BUILD == 6 ? 1836 : 1872);
        // Every text fits its label in the dialog's font ("Project File:"
        // whole, its descender too).
        EXPECT_EQ(kxtest::clippedTexts(d), QStringList());
        const QString out = qEnvironmentVariable("KXVB_PICTURES");
        if (!out.isEmpty()) d->grab().save(out + u"/frmProjectParameters-vb"_s + build() + u".png"_s);
        click(d, u"cmdCancel");
    }});
    QString parameters, description, name;
    com::make<Driver>()->GetProjectParameters(parameters, description, name);
    EXPECT_TRUE(shown);
}

}  // namespace
