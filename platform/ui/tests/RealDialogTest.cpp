// The real Qt dialogs behind message boxes, input boxes and file dialogs,
// shown on the offscreen platform and driven from a timer.
#include "UiTestSupport.h"
#include "ui/FileDialog.h"
#include "ui/FolderDialog.h"
#include "ui/MessageBox.h"
#include "ui/ModalBroker.h"

#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>
#include <deque>
#include <functional>
#include <memory>
#include <gtest/gtest.h>

using namespace ui;

namespace {

// Runs steps against the modal dialog of type D that is showing, one step
// per tick; when the steps are used up and a dialog still shows, rejects it
// (and counts that as a failure) so that no test can hang.
template <class D>
class Driver {
public:
    using Step = std::function<void(D*)>;

    explicit Driver(std::deque<Step> steps) : m_steps(std::move(steps))
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { tick(); });
        m_timer.start(5);
    }
    ~Driver() { EXPECT_TRUE(m_steps.empty()) << m_steps.size() << " steps never ran"; }

    int leftOpen() const { return m_leftOpen; }

private:
    void tick()
    {
        auto* d = qobject_cast<D*>(QApplication::activeModalWidget());
        if (!d || !d->isVisible()) return;
        if (m_steps.empty()) {
            ++m_leftOpen;
            d->reject();
            return;
        }
        Step step = std::move(m_steps.front());
        m_steps.pop_front();
        step(d);
    }

    std::deque<Step> m_steps;
    QTimer m_timer;
    int m_leftOpen = 0;
};

using BoxStep = Driver<QMessageBox>::Step;

BoxStep press(QMessageBox::StandardButton which)
{
    return [which](QMessageBox* box) {
        QAbstractButton* b = box->button(which);
        ASSERT_TRUE(b) << "no such button";
        b->click();
    };
}

BoxStep escape()
{
    return [](QMessageBox* box) {
        QKeyEvent key(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(box, &key);
    };
}

BoxStep closeWindow()
{
    return [](QMessageBox* box) { box->close(); };
}

BoxStep enter()
{
    return [](QMessageBox* box) {
        ASSERT_TRUE(box->defaultButton());
        box->defaultButton()->click();
    };
}

class RealDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        kxtest::app();
        ModalBroker::setShowDialogsWithoutScreen(true);
    }
    void TearDown() override
    {
        ModalBroker::setShowDialogsWithoutScreen(false);
        setMessageBoxHelpHandler({});
    }
};

}  // namespace

TEST_F(RealDialogTest, ClosingAMessageBoxAnswersOnlyWhereTheSetHasAnAnswerForIt)
{
    const struct {
        int style;
        std::deque<BoxStep> steps;
        int result;
    } cases[] = {
        // No answer for closing: Escape and the close button leave the box open.
        {vbYesNo, {escape(), closeWindow(), press(QMessageBox::No)}, vbNo},
        {vbAbortRetryIgnore, {escape(), closeWindow(), press(QMessageBox::Retry)}, vbRetry},
        {vbOKCancel, {escape()}, vbCancel},
        {vbYesNoCancel, {closeWindow()}, vbCancel},
        {vbOKOnly, {escape()}, vbOK},
        {vbRetryCancel, {press(QMessageBox::Retry)}, vbRetry},
        // The default button is the one Enter presses.
        {vbYesNoCancel + vbDefaultButton2, {enter()}, vbNo},
        {vbAbortRetryIgnore + vbDefaultButton3, {enter()}, vbIgnore},
    };
    for (const auto& c : cases) {
        Driver<QMessageBox> driver(c.steps);
        EXPECT_EQ(MsgBox(QStringLiteral("Question"), c.style, QStringLiteral("Kestrix")), c.result) << c.style;
        EXPECT_EQ(driver.leftOpen(), 0) << c.style;
    }
}

TEST_F(RealDialogTest, TheHelpButtonOpensTheHelpAndKeepsTheBoxOpen)
{
    QStringList opened;
    setMessageBoxHelpHandler([&](const QString& file, int context) {
        opened << QStringLiteral("%1#%2").arg(file).arg(context);
    });
    QString title, text;
    Driver<QMessageBox> driver({[&](QMessageBox* box) {
                                    title = box->windowTitle();
                                    text = box->text();
                                    press(QMessageBox::Help)(box);
                                },
                                press(QMessageBox::Help), press(QMessageBox::Ok)});
    EXPECT_EQ(MsgBox(QStringLiteral("Invalid value."), vbInformation + vbMsgBoxHelpButton,
                     QStringLiteral("Invalid Name"), QStringLiteral("kestrix.chm"), 42),
              vbOK);
    EXPECT_EQ(opened, (QStringList{"kestrix.chm#42", "kestrix.chm#42"}));
    EXPECT_EQ(title, QStringLiteral("Invalid Name"));
    EXPECT_EQ(text, QStringLiteral("Invalid value."));
    EXPECT_EQ(driver.leftOpen(), 0);
}

TEST_F(RealDialogTest, InputBoxGivesTheTypedTextOrEmptyOnCancel)
{
    {
        QString prompt;
        Driver<QInputDialog> driver({[&](QInputDialog* d) {
            prompt = d->labelText();
            EXPECT_EQ(d->textValue(), QStringLiteral("Project1"));
            d->setTextValue(QStringLiteral("Orders"));
            d->accept();
        }});
        EXPECT_EQ(InputBox(QStringLiteral("Project name:"), QStringLiteral("New"), QStringLiteral("Project1")),
                  QStringLiteral("Orders"));
        EXPECT_EQ(prompt, QStringLiteral("Project name:"));
    }
    Driver<QInputDialog> driver({[](QInputDialog* d) { d->reject(); }});
    EXPECT_EQ(InputBox(QStringLiteral("Project name:"), {}, QStringLiteral("Project1")), QString());
}

TEST_F(RealDialogTest, FileDialogGetsTheRequestAndGivesTheChoice)
{
    QTemporaryDir dir;
    FileDialogRequest r;
    r.save = true;
    r.title = QStringLiteral("Save As");
    r.filters = FileDialogRequest::parseFilter(
        QStringLiteral("HTML Files (*.htm)|*.htm|Text (*.txt)|*.txt|Documents (*.doc;*.rtf)|*.doc;*.rtf|All|*.*|"));
    r.filterIndex = 1;
    r.initialFolder = dir.path();
    r.fileName = QStringLiteral("Log.htm");
    r.defaultExtension = QStringLiteral("htm");

    QString folder, filter, title;
    QStringList filters;
    auto driver = std::make_unique<Driver<QFileDialog>>(std::deque<Driver<QFileDialog>::Step>{[&](QFileDialog* d) {
        folder = d->directory().absolutePath();
        filter = d->selectedNameFilter();
        filters = d->nameFilters();
        title = d->windowTitle();
        d->selectNameFilter(d->nameFilters().at(1));
        d->selectFile(QStringLiteral("Report"));
        static_cast<QDialog*>(d)->accept();  // as the Save button does
    }});
    ASSERT_TRUE(GetFileName(r));
    EXPECT_EQ(driver->leftOpen(), 0);
    driver.reset();
    EXPECT_EQ(folder, QDir(dir.path()).absolutePath());
    // A description that shows its patterns gets them once.
    EXPECT_EQ(filter, QStringLiteral("HTML Files (*.htm)"));
    EXPECT_EQ(filters, (QStringList{QStringLiteral("HTML Files (*.htm)"), QStringLiteral("Text (*.txt)"),
                                    QStringLiteral("Documents (*.doc *.rtf)"), QStringLiteral("All (*.*)")}));
    EXPECT_EQ(title, QStringLiteral("Save As"));
    EXPECT_EQ(QFileInfo(r.fileName).absoluteFilePath(), QDir(dir.path()).absoluteFilePath(QStringLiteral("Report.htm")));
    EXPECT_EQ(r.filterIndex, 2);

    // Cancel leaves the request as it was.
    const FileDialogRequest before = r;
    Driver<QFileDialog> cancel({[](QFileDialog* d) { d->reject(); }});
    EXPECT_FALSE(GetFileName(r));
    EXPECT_EQ(r.fileName, before.fileName);
    EXPECT_EQ(r.filterIndex, before.filterIndex);
}

TEST_F(RealDialogTest, TheFolderBrowserShowsThePromptAboveTheTreeAndEnterTakesTheSelectedFolder)
{
    QTemporaryDir dir;
    QString title, prompt;
    bool promptAbove = false;
    Driver<QDialog> driver({[&](QDialog* d) {
        title = d->windowTitle();
        auto* label = d->findChild<QLabel*>(QStringLiteral("lblPrompt"));
        auto* tree = d->findChild<QTreeView*>(QStringLiteral("tvwFolders"));
        ASSERT_TRUE(label && tree);
        prompt = label->text();
        promptAbove = label->isVisible() && label->geometry().bottom() < tree->geometry().top();
        auto* model = qobject_cast<QFileSystemModel*>(tree->model());
        ASSERT_TRUE(model);
        tree->setCurrentIndex(model->index(dir.path()));
        // Enter on the window takes the default button, OK.
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(d, &enter);
    }});
    QString path = QStringLiteral("unchanged");
    EXPECT_TRUE(BrowseForFolder(0, QStringLiteral("Choose the folder of the projects:"), BIF_RETURNONLYFSDIRS, &path));
    EXPECT_EQ(driver.leftOpen(), 0);
    EXPECT_EQ(title, QStringLiteral("Browse for Folder"));
    EXPECT_EQ(prompt, QStringLiteral("Choose the folder of the projects:"));
    EXPECT_TRUE(promptAbove);
    EXPECT_EQ(QDir(path).absolutePath(), QDir(dir.path()).absolutePath());
}
