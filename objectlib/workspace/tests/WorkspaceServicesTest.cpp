// The workspace services the error handling stands on: product
// information and settings keys, HTML quoting, the user's guide and the
// process-wide values.

#include <Object.h>
#include <basics/WorkspaceServices.h>
#include <errors/ProblemLog.h>
#include <errors/prbRuntimeError.h>
#include <basics/ProductInfo.h>
#include <basics/UserGuide.h>
#include <errors/Utility.h>

#include <ui/MessageBox.h>
#include <ui/ModalBroker.h>

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

class WorkspaceServices : public ::testing::Test {
protected:
    // The test's own service root, discarded with the test.
    kxlib::WorkspaceServices::Scoped services;
    void SetUp() override
    {
        qputenv("KESTRIX_REGISTRY", registry.path().toLocal8Bit());
        zkhandler::BindComponent(kxlib::Utility::ErrorModuleBinding());
    }
    void TearDown() override { kxlib::Utility::SetProblemLog(nullptr); }

    QTemporaryDir registry;
};

}  // namespace

TEST_F(WorkspaceServices, ANewProductInfoRaisesOnItsNameButNotOnItsSupportTexts)
{
    auto info = kxlib::make<kxlib::ProductInfo>();
    EXPECT_EQ(info->SupportURL(), QString());
    try {
        info->Name();
        FAIL();
    } catch (const com::Error& e) {
        EXPECT_EQ(e.number(), -32750);
        EXPECT_TRUE(e.description().startsWith(u"Object not in proper state.\r\n\r\nPROGRAM CONTEXT:\r\n"
                                               "kxlib.ProductInfo.Name."_s));
    }
    EXPECT_THROW(info->PerUserSettingsKey(), com::Error);

    info->Initialize({}, {}, {}, {}, {}, {}, {}, {}, {}, {});
    EXPECT_EQ(info->PerUserSettingsKey(), u"HKEY_CURRENT_USER\\SOFTWARE\\\\\\"_s);
}

TEST_F(WorkspaceServices, TheSystemsProductInformationFormsItsKeys)
{
    auto info = kxlib::Utility::ProductInfo();
    EXPECT_EQ(info->Title(), u"Kestrix 4.0 (SR-1)"_s);
    EXPECT_EQ(info->Name(), u"Kestrix"_s);
    EXPECT_EQ(info->PerUserSettingsKey(), u"HKEY_CURRENT_USER\\SOFTWARE\\Dravonix\\Kestrix\\4.0"_s);
    EXPECT_EQ(info->PerMachineSettingsKey(), u"HKEY_LOCAL_MACHINE\\SOFTWARE\\Dravonix\\Kestrix\\4.0"_s);
    EXPECT_FALSE(info->SupportURL().isEmpty());
}

TEST_F(WorkspaceServices, QuoteHtmlEscapesInOrderAndBreaksLines)
{
    EXPECT_EQ(kxlib::Utility::QuoteHTML(u"a&b <c> \"d\"\r\ne\rf&amp;"_s),
              u"a&amp;b &lt;c&gt; &quot;d&quot;<BR>e\rf&amp;amp;"_s);
}

TEST_F(WorkspaceServices, TheUserGuideLiesBesideTheLibrary)
{
    auto guide = kxlib::make<kxlib::UserGuide>();
    EXPECT_TRUE(guide->Path().endsWith(u"/kxlib40.chm"_s)) << guide->Path().toStdString();

    QStringList shown;
    ui::ModalBroker::Scoped responder([&](const ui::ModalQuestion& q) {
        shown << q.text;
        return ui::ModalAnswer{ui::vbOK, {}, 0};
    });
    // A browser is at hand (the opener): the set's page of each topic it
    // has, its contents for any other.
    QStringList opened;
    services->set<kxlib::Utility::UrlOpenerSlot>([&](const QUrl& url) {
        opened << url.toLocalFile();
        return true;
    });
    for (int topic : {1, 8, 11, 14, 25, 31, 37, 148, 15, 0}) EXPECT_NO_THROW(guide->Interact(topic));
    services->set<kxlib::Utility::UrlOpenerSlot>({});
    EXPECT_TRUE(shown.isEmpty()) << shown.join(u" | "_s).toStdString();
    QStringList expected;
    for (const char* page : {"topic1", "topic8", "topic11", "topic14", "topic25", "topic31", "topic37", "topic148",
                             "index", "index"})
        expected << guide->Path() + u'/' + QString::fromLatin1(page) + u".html"_s;
    EXPECT_EQ(opened, expected);
    for (const QString& page : expected) EXPECT_TRUE(QFileInfo::exists(page)) << page.toStdString();
}

TEST_F(WorkspaceServices, TheProblemLogIsCreatedOnUseAndReplaceable)
{
    kxlib::Utility::SetProblemLog(nullptr);
    auto first = kxlib::Utility::ProblemLog();
    ASSERT_TRUE(first);
    EXPECT_EQ(kxlib::Utility::ProblemLog().get(), first.get());
    kxlib::Utility::SetProblemLog(kxlib::make<kxlib::ProblemLog>());
    EXPECT_NE(kxlib::Utility::ProblemLog().get(), first.get());
}

TEST_F(WorkspaceServices, TheExitCopyIsWrittenOnlyForProblemsWhileTheWindowWasShown)
{
    QTemporaryDir store;
    QStringList shown;
    ui::ModalBroker::Scoped responder([&](const ui::ModalQuestion& q) {
        shown << q.text;
        return ui::ModalAnswer{q.defaultResult, {}, 0};
    });
    auto log = kxlib::make<kxlib::ProblemLog>();
    kxlib::Utility::SetProblemLog(log);
    const QString exitCopy = store.path() + u"/ProblemLog_OnExit.htm"_s;

    kxlib::Utility::SaveProblemLogOnExit(store.path(), true);  // empty log
    EXPECT_FALSE(QFile::exists(exitCopy));

    log->putAlerts(false);
    log->LogRuntimeError(1, u"x"_s, {}, 0, u"kxlib"_s, u"A"_s, u"B"_s, 1);
    kxlib::Utility::SaveProblemLogOnExit(store.path(), false);  // window closed before
    EXPECT_FALSE(QFile::exists(exitCopy));

    kxlib::Utility::SaveProblemLogOnExit(store.path(), true);
    EXPECT_TRUE(QFile::exists(exitCopy));

    // An unusable data store only loses the copy.
    EXPECT_NO_THROW(kxlib::Utility::SaveProblemLogOnExit(store.path() + u"/missing"_s, true));
}
