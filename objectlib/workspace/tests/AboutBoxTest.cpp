// The about box: its size on small and large screens, the welcome text
// with the library's version and age, its one instance and owner, its keys,
// and the property sheet it borrows with More Info.

#include "GlobalObjectFixture.h"

#include <basics/WorkspaceServices.h>
#include <Object.h>
#include <TypeLibrary.h>
#include <controls/CommandButton.h>
#include <controls/PropertySheet.h>
#include <controls/frmPropertySheet.h>
#include <controls/tests/ControlsTestSupport.h>
#include <documents/Singletons.h>
#include <errors/UtilityLicense.h>
#include <windows/main/ScreenSize.h>
#include <windows/main/frmAbout.h>
#include <windows/main/frmSplash.h>
#include <workspace/AboutDialog.h>

#include <com/Format.h>
#include <ui/RichTextBox.h>
#include <ui/WindowProc.h>

#include <QCheckBox>
#include <QKeyEvent>
#include <QTest>

using namespace Qt::StringLiterals;
using kxlib::frmAbout;

namespace {

class AboutBoxTest : public kxtest::ErrorsTest {
protected:
    void SetUp() override
    {
        ErrorsTest::SetUp();
        kxtest::app();
        kxtest::registerServer("libkxlib40.so");
        library = QFileInfo(kxtest::binDir() + u"/libkxlib40.so"_s).lastModified();
        frmAbout::SetClock([this] { return library.addSecs(2 * 3600); });
    }
    void TearDown() override
    {
        if (frmAbout* box = frmAbout::existing()) delete box;
        frmAbout::SetClock({});
        kxlib::ScreenSize::SetForTests(QSize());
        ErrorsTest::TearDown();
    }
    static frmAbout* open(ui::HWND owner = 0)
    {
        kxlib::make<kxlib::AboutDialog>()->Interact(int32_t(owner));
        return frmAbout::existing();
    }
    static void settle()
    {
        QTest::qWait(0);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    QDateTime library;
};

}  // namespace

TEST_F(AboutBoxTest, TheBoxIsSevenFiftyByFiveHundredOrAShareOfASmallScreenCentred)
{
    const struct {
        QSize screen, size;
        QPoint at;
    } cases[] = {
        {{640, 480}, {608, 408}, {16, 36}},
        {{750, 500}, {750, 500}, {0, 0}},
        {{800, 600}, {750, 500}, {25, 50}},
        {{1920, 1080}, {750, 500}, {585, 290}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.screen.width());
        kxlib::ScreenSize::SetForTests(c.screen);
        frmAbout* box = open();
        ASSERT_TRUE(box);
        EXPECT_EQ(box->size(), c.size);
        EXPECT_EQ(box->pos(), c.at);
        // The two texts fill the frame: 3 pixels of margin and of gap.
        auto* frame = box->findChild<QWidget*>(u"fraMain"_s);
        EXPECT_EQ(frame->geometry().top(), 200);
        const int d = (frame->width() - 9) / 2;
        EXPECT_EQ(box->welcome()->geometry(), QRect(2, 2, d + 2, frame->height() - 4));
        EXPECT_EQ(box->license()->geometry(), QRect(d + 5, 2, frame->width() - d - 7, frame->height() - 4));
    }
}

TEST_F(AboutBoxTest, TheWelcomeTextNamesTheVersionAndTheAgeOfTheLibrary)
{
    const QString longDate = com::format(com::Variant(com::Date(0)), u"Long Date"_s);
    ASSERT_FALSE(longDate.isEmpty());
    const auto text = [&](qint64 hours) {
        return frmAbout::WelcomeRTF(u"4.00.2116"_s, library, library.addSecs(hours * 3600));
    };
    const QString expectedStart =
        u"{\\rtf1\\ansi{\\fonttbl\\f0\\fswiss Arial;}\\f0\\fs18{\\colortbl;\\red0\\green0\\blue0;\\red0\\green0\\blue128;}"
        u"{\\cf2\\b\\fs22Kestrix 4.0 (SR-1)}\\par\\par The people at Dravonix are pleased to bring you this product. "
        u"We hope that Kestrix makes your work more productive and enjoyable.\\par\\par You are currently using "
        u"Kestrix version 4.00.2116 which was created "_s;
    for (const auto& [hours, age] : {std::pair{qint64(2), u"0"_s}, std::pair{qint64(20), u"1"_s},
                                     std::pair{qint64(36), u"2"_s}, std::pair{qint64(24 * 400), u"400"_s}}) {
        SCOPED_TRACE(hours);
        const QString rtf = text(hours);
        EXPECT_TRUE(rtf.startsWith(expectedStart + age + u" days ago on "_s)) << rtf.toStdString();
    }
    const QString rtf = text(2);
    const qsizetype dateAt = rtf.indexOf(u" days ago on "_s) + 13;
    const qsizetype dateEnd = rtf.indexOf(u". To determine whether a more recent version is available, please visit:"_s);
    ASSERT_GT(dateEnd, dateAt);
    EXPECT_TRUE(rtf.mid(dateAt, dateEnd - dateAt).contains(QString::number(library.date().year())));
    const QString rest = rtf.mid(dateEnd);
    const QString expectedRest =
        u". To determine whether a more recent version is available, please visit:"
        u"\\par\\par    https://www.dravonix.com/kestrix/support/"
        u"\\par\\par If you need technical or sales assistance, you can reach us at the following address:"
        u"\\par\\par Dravonix"
        u"\\par Dravonix Software\\par 1200 Harbour Street, Suite 400\\par Portland, OR 97201\\par USA"
        u"\\par{\\cf2\\b Tel:}  +1 (555) 010-4000"
        u"\\par{\\cf2\\b Fax:}  +1 (555) 010-4001"
        u"\\par{\\cf2\\b Web:}  https://www.dravonix.com/"
        u"\\par{\\cf2\\b Sales:}  sales@dravonix.com"
        u"\\par{\\cf2\\b Support:}  support@dravonix.com"
        u"\\par{\\cf2\\b Feedback:}  feedback@dravonix.com"
        u"\\par\\page}"_s;
    EXPECT_EQ(rest, expectedRest);
    // A library without a version text: the sentence keeps its words.
    EXPECT_TRUE(frmAbout::WelcomeRTF(QString(), library, library)
                    .contains(u"using Kestrix version  which was created 0 days ago on "_s));
}

TEST_F(AboutBoxTest, InteractShowsTheLibrarysOwnVersionModelessAndOwnedByTheCaller)
{
    QWidget owner, other;
    owner.show();
    other.show();
    frmAbout* box = open(ui::handleOf(&owner));
    ASSERT_TRUE(box);
    EXPECT_TRUE(box->isVisible()) << "Interact returned while the box is open";
    EXPECT_EQ(box->windowTitle(), u"Kestrix 4.0 (SR-1)"_s);
    EXPECT_EQ(box->HelpContextID(), 148);
    EXPECT_EQ(ui::GetWindowOwner(ui::handleOf(box)), ui::handleOf(&owner));
    const QString welcome = box->welcome()->Text();
    EXPECT_TRUE(welcome.contains(u"You are currently using Kestrix version 4.00.2116 which was created 0 days ago on "_s))
        << welcome.toStdString();
    EXPECT_TRUE(box->license()->Text().contains(u"Kestrix"_s));
    for (const char* name : {"cmdHelp", "cmdProperties", "cmdOK"})
        EXPECT_TRUE(box->findChild<kxlib::CommandButton*>(QString::fromLatin1(name))) << name;
    EXPECT_EQ(box->findChild<kxlib::CommandButton*>(u"cmdOK"_s)->Caption(), u"Close"_s);
    EXPECT_EQ(box->findChild<kxlib::CommandButton*>(u"cmdProperties"_s)->Caption(), u"More Info"_s);

    // Asked again from another window: the same box, counted afresh, with
    // the new owner.
    frmAbout::SetClock([this] { return library.addSecs(20 * 3600); });
    EXPECT_EQ(open(ui::handleOf(&other)), box) << "one about box per process";
    EXPECT_EQ(ui::GetWindowOwner(ui::handleOf(box)), ui::handleOf(&other));
    EXPECT_TRUE(box->welcome()->Text().contains(u"created 1 days ago on "_s));
}

TEST_F(AboutBoxTest, CloseAndEscapeCloseTheBoxAndFOneOpensTheGuide)
{
    QStringList opened;
    kxlib::WorkspaceServices::Scoped ownRoot;  // the opener below lives as long as the test
    ownRoot->set<kxlib::Utility::UrlOpenerSlot>([&](const QUrl& url) {
        opened << url.fileName();
        return true;
    });
    frmAbout* box = open();
    QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
    QApplication::sendEvent(box, &f1);
    box->findChild<kxlib::CommandButton*>(u"cmdHelp"_s)->Click();
    EXPECT_EQ(opened, (QStringList{u"topic1.html"_s, u"topic1.html"_s}));

    box->findChild<kxlib::CommandButton*>(u"cmdOK"_s)->Click();
    settle();
    EXPECT_FALSE(frmAbout::existing());
    box = open();
    ASSERT_TRUE(box);
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(box, &escape);
    settle();
    EXPECT_FALSE(frmAbout::existing());
}

TEST_F(AboutBoxTest, MoreInfoLendsTheSheetAndItOutlivesTheBox)
{
    auto started = kxlib::createObject(u"Workspace"_s);  // the product's singletons
    QWidget workspace;
    workspace.show();
    auto shared = kxlib::Utility::SingletonInstance(kxlib::Utility::Singleton::PropertySheet).as<kxlib::_PropertySheet>();
    auto* sheet = dynamic_cast<kxlib::PropertySheet*>(shared.get());
    ASSERT_TRUE(sheet) << "the product's property sheet";
    sheet->Capture(int32_t(ui::handleOf(&workspace)), {});
    frmAbout* box = open(ui::handleOf(&workspace));
    box->findChild<kxlib::CommandButton*>(u"cmdProperties"_s)->Click();
    QPointer<QWidget> window(sheet->ExistingWindow());
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(sheet->hWndClient(), int32_t(ui::handleOf(box)));
    EXPECT_EQ(ui::GetWindowOwner(ui::handleOf(window)), ui::handleOf(box));
    EXPECT_EQ(sheet->Title(), u"Kestrix 4.0 (SR-1)"_s) << "the product's own sheet";

    const ui::HWND boxHandle = ui::handleOf(box);
    box->close();
    settle();
    EXPECT_FALSE(frmAbout::existing());
    ASSERT_TRUE(window) << "the sheet window lives on";
    EXPECT_NE(ui::GetWindowOwner(ui::handleOf(window)), boxHandle);
    EXPECT_NE(sheet->hWndClient(), int32_t(boxHandle));
    sheet->Hide();
}

TEST_F(AboutBoxTest, PicturesOfTheStartupDialogAndTheAboutBox)
{
    const QString dir = qEnvironmentVariable("KX_SHOTS");
    if (dir.isEmpty()) GTEST_SKIP() << "KX_SHOTS names no folder for the pictures";
    auto workspace = kxlib::createObject(u"Workspace"_s);
    // The banner has run its animation when the picture is taken.
    const auto picture = [&](QWidget* w, const QString& name) {
        w->show();
        QTest::qWait(4000);
        w->grab().save(dir + u'/' + name + u".png"_s);
    };
    ui::ModalBroker::Scoped answer([&](const ui::ModalQuestion& q) {
        auto* splash = qobject_cast<kxlib::frmSplash*>(q.dialog);
        if (!splash) return ui::ModalAnswer{q.defaultResult, {}, 0};
        picture(splash, u"startup-dialog"_s);
        splash->findChild<kxlib::CommandButton*>(u"cmdStart"_s)->Click();
        return ui::ModalAnswer{QDialog::Accepted, {}, 0};
    });
    kxlib::frmSplash splash;
    EXPECT_TRUE(splash.Interact());
    frmAbout* box = open();
    picture(box, u"about-box"_s);
    box->close();
    settle();
}
