// The help-viewer check, reached directly and through the user's guide, and
// the trash.

#include <Object.h>
#include <basics/WorkspaceServices.h>
#include <basics/UserGuide.h>
#include <errors/Utility.h>
#include <errors/UtilityShell.h>

#include <os/tests/TestSupport.h>
#include <registry/Registry.h>
#include <ui/HelpViewer.h>
#include <ui/MessageBox.h>
#include <ui/ModalBroker.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class UtilityShell : public ::testing::Test {
protected:
    // The test's own service root, discarded with the test.
    kxlib::WorkspaceServices::Scoped services;
    void SetUp() override
    {
        kxtest::app();
        zkhandler::BindComponent(kxlib::Utility::ErrorModuleBinding());
        savedPath = qgetenv("PATH");
        // No browser launcher on the PATH and none named by the environment.
        qputenv("PATH", emptyBin.path().toLocal8Bit());
        qunsetenv("BROWSER");
        qunsetenv("DEFAULT_BROWSER");
    }
    void TearDown() override
    {
        qputenv("PATH", savedPath);
        kxlib::Utility::SetProblemLog(nullptr);
    }

    // Answers every box with `answer` when it has that button, else with its
    // default, and records its text and style.
    ui::ModalBroker::Scoped answering(int answer)
    {
        return ui::ModalBroker::Scoped([this, answer](const ui::ModalQuestion& q) {
            shown << q.text;
            styles << q.style;
            const bool offered = std::find(q.results.begin(), q.results.end(), answer) != q.results.end();
            return ui::ModalAnswer{offered ? answer : q.defaultResult, {}, 0};
        });
    }

    QString question(const QString& address)
    {
        return u"This product incorporates a compiled HTML Help system. In order to view HTML Help, you will need to "
               "install Internet Explorer 4.0 or higher. A free copy of Internet Explorer is available from "
               "Microsoft at "_s +
               address +
               u".\r\n\r\nNOTE: You do NOT need to make Internet Explorer your DEFAULT web browser.\r\n\r\n"
               "Would you like to download Internet Explorer now?"_s;
    }

    kxtest::RegistryRoot registry;
    QTemporaryDir emptyBin;
    QByteArray savedPath;
    QStringList shown;
    QList<int> styles;
};

}  // namespace

TEST_F(UtilityShell, AViewerIsThereWhenPagesCanBeOpened)
{
    auto responder = answering(ui::vbNo);
    services->set<kxlib::Utility::UrlOpenerSlot>([](const QUrl&) { return true; });
    EXPECT_TRUE(kxlib::Utility::VerifyHTMLHelpViewer());
    services->set<kxlib::Utility::UrlOpenerSlot>({});

    QFile launcher(emptyBin.path() + u"/xdg-open"_s);
    ASSERT_TRUE(launcher.open(QIODevice::WriteOnly));
    launcher.write("#!/bin/sh\nexit 0\n");
    launcher.close();
    launcher.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_TRUE(kxlib::Utility::VerifyHTMLHelpViewer());
    EXPECT_TRUE(shown.isEmpty());
}

TEST_F(UtilityShell, WithoutAViewerTheUserIsOfferedTheDownload)
{
    reg::writeString(kxlib::Utility::ProductInfo()->PerUserSettingsKey(), u"BrowserDownloadURL"_s,
                     u"https://example.org/get"_s);
    {
        auto responder = answering(ui::vbNo);
        EXPECT_FALSE(kxlib::Utility::VerifyHTMLHelpViewer());
    }
    ASSERT_EQ(shown, QStringList{question(u"https://example.org/get"_s)});
    EXPECT_EQ(styles, QList<int>{ui::vbYesNo | ui::vbExclamation});

    // Yes tries the address; with no browser here that fails and says so.
    shown.clear();
    {
        auto responder = answering(ui::vbYes);
        EXPECT_FALSE(kxlib::Utility::VerifyHTMLHelpViewer());
    }
    EXPECT_EQ(shown, (QStringList{question(u"https://example.org/get"_s), u"Couldn't open your web browser."_s}));
}

TEST_F(UtilityShell, WithoutABrowserTheGuideOpensInTheProductsOwnViewer)
{
    // The guide's pages ship beside the library; F1 of a window asks for
    // its topic, and no question about a browser comes first.
    auto responder = answering(ui::vbNo);
    const auto guide = kxlib::make<kxlib::UserGuide>();
    ASSERT_TRUE(QFileInfo(guide->Path() + u"/topic14.html"_s).isFile()) << guide->Path().toStdString();
    guide->Interact(14);
    EXPECT_TRUE(shown.isEmpty()) << shown.join(u'|').toStdString();
    ASSERT_NE(ui::OpenHelpViewer(), nullptr);
    EXPECT_EQ(ui::HelpViewerPage(), QUrl::fromLocalFile(guide->Path() + u"/topic14.html"_s));
    EXPECT_TRUE(ui::OpenHelpViewer()->isVisible());

    // A topic the guide has no page for opens its start page, in the same viewer.
    QWidget* viewer = ui::OpenHelpViewer();
    guide->Interact(9999);
    EXPECT_EQ(ui::OpenHelpViewer(), viewer);
    EXPECT_EQ(ui::HelpViewerPage(), QUrl::fromLocalFile(guide->Path() + u"/index.html"_s));

    // Escape closes it, as the other windows close.
    QTest::keyClick(viewer->findChild<QWidget*>(u"Pages"_s), Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(ui::OpenHelpViewer(), nullptr);
}

TEST_F(UtilityShell, WithABrowserTheGuideOpensThereAtTheTopic)
{
    auto responder = answering(ui::vbNo);
    QList<QUrl> opened;
    services->set<kxlib::Utility::UrlOpenerSlot>([&](const QUrl& url) {
        opened << url;
        return true;
    });
    const auto guide = kxlib::make<kxlib::UserGuide>();
    guide->Interact(1);
    services->set<kxlib::Utility::UrlOpenerSlot>({});
    EXPECT_EQ(opened, QList<QUrl>{QUrl::fromLocalFile(guide->Path() + u"/topic1.html"_s)});
    EXPECT_EQ(ui::OpenHelpViewer(), nullptr);
    EXPECT_TRUE(shown.isEmpty());
}

TEST_F(UtilityShell, ATrashedFileLiesInTheTrashWithItsInfo)
{
    const QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
    ASSERT_FALSE(dataHome.isEmpty()) << "the test environment sets XDG_DATA_HOME";
    QTemporaryDir place(dataHome + u"/place-XXXXXX"_s);  // on the trash's volume
    const QString path = place.path() + u"/Orders.kxs"_s;
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("content");
    file.close();

    kxlib::Utility::SendFileToRecycleBin(path);
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_TRUE(QFile::exists(dataHome + u"/Trash/files/Orders.kxs"_s));
    QFile info(dataHome + u"/Trash/info/Orders.kxs.trashinfo"_s);
    ASSERT_TRUE(info.open(QIODevice::ReadOnly));
    EXPECT_TRUE(info.readAll().contains("Path=" + path.toUtf8()));

    EXPECT_NO_THROW(kxlib::Utility::SendFileToRecycleBin(place.path() + u"/missing.kxs"_s));
}
