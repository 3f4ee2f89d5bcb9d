#include "UiTestSupport.h"
#include "ui/FileDialog.h"
#include "ui/MessageBox.h"
#include "ui/ModalBroker.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QLineEdit>
#include <gtest/gtest.h>
#include <stdexcept>
#include <utility>
#include <vector>

using namespace ui;

namespace {

class ModalBrokerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        kxtest::app();
        setApplicationTitle(QStringLiteral("Kestrix"));
    }
    void TearDown() override
    {
        ModalBroker::clearResponder();
        setApplicationTitle({});
    }
};

}  // namespace

TEST_F(ModalBrokerTest, MsgBoxDescribesTheQuestionAndReturnsTheAnswer)
{
    ModalQuestion seen;
    ModalBroker::Scoped answer([&](const ModalQuestion& q) {
        seen = q;
        return ModalAnswer{vbNo, {}, 0};
    });
    EXPECT_EQ(MsgBox(QStringLiteral("Save changes?"), vbYesNoCancel + vbQuestion + vbDefaultButton2,
                     QStringLiteral("Kestrix Project")),
              vbNo);
    EXPECT_EQ(seen.kind, ModalKind::MessageBox);
    EXPECT_EQ(seen.title, QStringLiteral("Kestrix Project"));
    EXPECT_EQ(seen.text, QStringLiteral("Save changes?"));
    EXPECT_EQ(seen.buttons, (QStringList{"Yes", "No", "Cancel"}));
    EXPECT_EQ(seen.results, (std::vector<int>{vbYes, vbNo, vbCancel}));
    EXPECT_EQ(seen.defaultButton, 1);
    EXPECT_EQ(seen.defaultResult, vbNo);
    EXPECT_EQ(seen.style, vbYesNoCancel + vbQuestion + vbDefaultButton2);
}

TEST_F(ModalBrokerTest, ButtonSetsAndDefaults)
{
    const struct {
        int style;
        QStringList buttons;
        int defaultResult;
    } cases[] = {
        {vbOKOnly, {"OK"}, vbOK},
        {vbOKCancel + vbDefaultButton2, {"OK", "Cancel"}, vbCancel},
        {vbAbortRetryIgnore + vbDefaultButton3 + vbCritical, {"Abort", "Retry", "Ignore"}, vbIgnore},
        {vbYesNo + vbExclamation, {"Yes", "No"}, vbYes},
        {vbRetryCancel + vbDefaultButton2 + vbSystemModal, {"Retry", "Cancel"}, vbCancel},
        {vbYesNo + vbDefaultButton3, {"Yes", "No"}, vbYes},    // beyond the set: the first
        {vbOKOnly + vbDefaultButton4, {"OK"}, vbOK},
        {vbOKOnly + vbMsgBoxHelpButton, {"OK", "Help"}, vbOK},  // Help is shown, never an answer
    };
    for (const auto& c : cases) {
        ModalQuestion seen;
        ModalBroker::Scoped answer([&](const ModalQuestion& q) {
            seen = q;
            return ModalAnswer{q.defaultResult, {}, 0};
        });
        EXPECT_EQ(MsgBox(QStringLiteral("x"), c.style), c.defaultResult) << c.style;
        EXPECT_EQ(seen.buttons, c.buttons) << c.style;
    }
}

TEST_F(ModalBrokerTest, TitleDefaultsToTheApplicationTitle)
{
    QString title;
    ModalBroker::Scoped answer([&](const ModalQuestion& q) {
        title = q.title;
        return ModalAnswer{vbOK, {}, 0};
    });
    MsgBox(QStringLiteral("Done."));
    EXPECT_EQ(title, QStringLiteral("Kestrix"));
    setApplicationTitle({});
    MsgBox(QStringLiteral("Done."));
    EXPECT_EQ(title, QCoreApplication::applicationName());
}

TEST_F(ModalBrokerTest, AnAnswerNoButtonGivesIsRefused)
{
    ModalBroker::Scoped answer([](const ModalQuestion&) { return ModalAnswer{vbYes, {}, 0}; });
    EXPECT_THROW(MsgBox(QStringLiteral("x"), vbOKCancel), std::invalid_argument);
}

TEST_F(ModalBrokerTest, WithoutAResponderAndWithoutAScreenTheDefaultAnswers)
{
    ASSERT_TRUE(ModalBroker::headless());
    ASSERT_FALSE(ModalBroker::hasResponder());
    // Each default answer is reported to the unanswered handler.
    std::vector<std::pair<ModalKind, int>> told;
    UnansweredHandler before = ModalBroker::setUnansweredHandler(
        [&](const ModalQuestion& q, const ModalAnswer& a) { told.emplace_back(q.kind, a.result); });
    EXPECT_EQ(MsgBox(QStringLiteral("x"), vbYesNo + vbDefaultButton2), vbNo);
    EXPECT_EQ(InputBox(QStringLiteral("Name?"), {}, QStringLiteral("guest")), QStringLiteral("guest"));
    FileDialogRequest r;
    r.fileName = QStringLiteral("a.htm");
    EXPECT_FALSE(GetFileName(r));
    QDialog dlg;
    EXPECT_EQ(execModal(&dlg), QDialog::Rejected);
    ModalBroker::setUnansweredHandler(std::move(before));
    const std::vector<std::pair<ModalKind, int>> expected = {{ModalKind::MessageBox, vbNo},
                                                             {ModalKind::InputBox, vbOK},
                                                             {ModalKind::OpenFile, vbCancel},
                                                             {ModalKind::Window, QDialog::Rejected}};
    EXPECT_EQ(told, expected);
}

TEST_F(ModalBrokerTest, ScopedRespondersNest)
{
    ModalBroker::Scoped outer([](const ModalQuestion&) { return ModalAnswer{vbOK, {}, 0}; });
    {
        ModalBroker::Scoped inner([](const ModalQuestion&) { return ModalAnswer{vbCancel, {}, 0}; });
        EXPECT_EQ(MsgBox(QStringLiteral("x"), vbOKCancel), vbCancel);
    }
    EXPECT_EQ(MsgBox(QStringLiteral("x"), vbOKCancel), vbOK);
}

TEST_F(ModalBrokerTest, InputBoxGivesTheTextOrEmptyOnCancel)
{
    ModalQuestion seen;
    int result = vbOK;
    ModalBroker::Scoped answer([&](const ModalQuestion& q) {
        seen = q;
        return ModalAnswer{result, QStringLiteral("typed"), 0};
    });
    EXPECT_EQ(InputBox(QStringLiteral("Project name:"), QStringLiteral("New"), QStringLiteral("Project1")),
              QStringLiteral("typed"));
    EXPECT_EQ(seen.kind, ModalKind::InputBox);
    EXPECT_EQ(seen.text, QStringLiteral("Project name:"));
    EXPECT_EQ(seen.title, QStringLiteral("New"));
    EXPECT_EQ(seen.defaultText, QStringLiteral("Project1"));
    result = vbCancel;
    EXPECT_EQ(InputBox(QStringLiteral("Project name:")), QString());
}

TEST_F(ModalBrokerTest, ModalWindowsAreHandedToTheResponder)
{
    QDialog dlg;
    dlg.setWindowTitle(QStringLiteral("Project Parameters"));
    auto* edit = new QLineEdit(&dlg);
    edit->setObjectName(QStringLiteral("txtServer"));
    ModalBroker::Scoped answer([](const ModalQuestion& q) {
        EXPECT_EQ(q.kind, ModalKind::Window);
        EXPECT_EQ(q.title, QStringLiteral("Project Parameters"));
        q.dialog->findChild<QLineEdit*>(QStringLiteral("txtServer"))->setText(QStringLiteral("srv"));
        return ModalAnswer{QDialog::Accepted, {}, 0};
    });
    EXPECT_EQ(execModal(&dlg), QDialog::Accepted);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(edit->text(), QStringLiteral("srv"));
}

TEST_F(ModalBrokerTest, FileDialogIsAnsweredWithItsRequest)
{
    FileDialogRequest r;
    r.save = true;
    r.title = QStringLiteral("Save As");
    r.filters = FileDialogRequest::parseFilter(QStringLiteral("HTML Files (*.htm)|*.htm|Text (*.txt)|*.txt|"));
    r.filterIndex = 1;
    r.initialFolder = QDir::tempPath();
    r.fileName = QStringLiteral("Log.htm");
    r.defaultExtension = QStringLiteral("htm");
    r.flags = OFN_EXPLORER | OFN_PATHMUSTEXIST | OFN_OVERWRITEPROMPT;

    ModalQuestion seen;
    FileDialogRequest seenRequest;
    ModalBroker::Scoped answer([&](const ModalQuestion& q) {
        seen = q;
        seenRequest = *q.fileRequest;
        return ModalAnswer{vbOK, QStringLiteral("Report"), 2};
    });
    ASSERT_TRUE(GetFileName(r));
    EXPECT_EQ(seen.kind, ModalKind::SaveFile);
    EXPECT_EQ(seen.title, QStringLiteral("Save As"));
    EXPECT_EQ(seen.defaultText, QStringLiteral("Log.htm"));
    ASSERT_EQ(seenRequest.filters.size(), 2);
    EXPECT_EQ(seenRequest.filters[1].description, QStringLiteral("Text (*.txt)"));
    EXPECT_EQ(seenRequest.filters[1].patterns, QStringLiteral("*.txt"));
    EXPECT_EQ(seenRequest.initialFolder, QDir::tempPath());
    // A bare name counts from the initial folder and gets the default extension.
    EXPECT_EQ(r.fileName, QDir(QDir::tempPath()).filePath(QStringLiteral("Report.htm")));
    EXPECT_EQ(r.filterIndex, 2);
    EXPECT_FALSE(r.flags & OFN_EXTENSIONDIFFERENT);
}

TEST_F(ModalBrokerTest, FileDialogResultsAndFailures)
{
    int result = vbOK;
    QString path = QStringLiteral("/data/orders.mdb");
    int asked = 0;
    ModalBroker::Scoped answer([&](const ModalQuestion& q) {
        ++asked;
        EXPECT_EQ(q.kind, ModalKind::OpenFile);
        EXPECT_EQ(q.title, QStringLiteral("Open"));  // the platform's own title
        return ModalAnswer{result, path, 0};
    });
    FileDialogRequest r;
    r.defaultExtension = QStringLiteral("mdw");
    r.flags = OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST;
    r.filterIndex = 1;
    ASSERT_TRUE(GetFileName(r));
    EXPECT_EQ(r.fileName, path);  // an extension of its own stays
    EXPECT_EQ(r.filterIndex, 1);  // kept when the answer names none
    EXPECT_TRUE(r.flags & OFN_EXTENSIONDIFFERENT);

    // Cancel leaves the request as it was.
    FileDialogRequest before;
    before.fileName = QStringLiteral("C:\\keep\\me.mdb");
    FileDialogRequest c = before;
    result = vbCancel;
    EXPECT_FALSE(GetFileName(c));
    EXPECT_EQ(c.fileName, before.fileName);
    EXPECT_EQ(c.flags, before.flags);

    // Hook and template flags make the dialog fail before anything is asked.
    const int askedBefore = asked;
    for (DWORD flag : {OFN_ENABLEHOOK, OFN_ENABLETEMPLATE, OFN_ENABLETEMPLATEHANDLE}) {
        FileDialogRequest h;
        h.flags = flag;
        result = vbOK;
        EXPECT_FALSE(GetFileName(h));
    }
    EXPECT_EQ(asked, askedBefore);
}

// Without an initial folder a name counts from the user's documents folder
// (the home folder when there is none), not from where the program started.
TEST_F(ModalBrokerTest, FileDialogGivesAFullPathWithoutAnInitialFolder)
{
    QTemporaryDir home;
    const QByteArray oldHome = qgetenv("HOME"), oldDocuments = qgetenv("XDG_DOCUMENTS_DIR");
    qputenv("HOME", QFile::encodeName(home.path()));
    qunsetenv("XDG_DOCUMENTS_DIR");
    ModalBroker::Scoped answer([](const ModalQuestion&) { return ModalAnswer{vbOK, QStringLiteral("sub/Orders"), 0}; });
    for (const bool documentsThere : {false, true}) {
        SCOPED_TRACE(documentsThere ? "with a Documents folder" : "without one");
        if (documentsThere) {
            ASSERT_TRUE(QDir(home.path()).mkdir(QStringLiteral("Documents")));
        }
        FileDialogRequest r;
        r.defaultExtension = QStringLiteral("mdb");
        ASSERT_TRUE(GetFileName(r));
        const QString start = documentsThere ? home.filePath(QStringLiteral("Documents")) : home.path();
        EXPECT_EQ(r.fileName, QDir(start).absoluteFilePath(QStringLiteral("sub/Orders.mdb")));
    }
    qputenv("HOME", oldHome);
    if (!oldDocuments.isEmpty()) qputenv("XDG_DOCUMENTS_DIR", oldDocuments);
}

TEST(FileDialogRequest, ParseFilter)
{
    const auto pairs = FileDialogRequest::parseFilter(QStringLiteral("A|*.a;*.b|B|*.c|"));
    ASSERT_EQ(pairs.size(), 2);
    EXPECT_EQ(pairs[0].description, QStringLiteral("A"));
    EXPECT_EQ(pairs[0].patterns, QStringLiteral("*.a;*.b"));
    EXPECT_EQ(pairs[1].patterns, QStringLiteral("*.c"));
    const QString nulls = QStringLiteral("A") + QChar(0) + QStringLiteral("*.a") + QChar(0) + QChar(0);
    EXPECT_EQ(FileDialogRequest::parseFilter(nulls, QChar(0)).size(), 1);
    EXPECT_EQ(FileDialogRequest::parseFilter(QStringLiteral("Lonely")).size(), 0);
    EXPECT_EQ(FileDialogRequest::parseFilter(QString()).size(), 0);
}
