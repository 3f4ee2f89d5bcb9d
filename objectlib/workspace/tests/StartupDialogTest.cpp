// The start-up dialog: the tip file, the tip shown at each start and by
// Next and Previous, the tip's RTF, the dialog's size, and what Start,
// Cancel and the check box leave in the options; and Workspace.Interact,
// which shows it when the options ask for it.

#include "GlobalObjectFixture.h"

#include <basics/WorkspaceServices.h>
#include <Object.h>
#include <controls/CommandButton.h>
#include <controls/Frame.h>
#include <documents/Options.h>
#include <windows/main/ScreenSize.h>
#include <windows/main/frmSplash.h>
#include <workspace/Workspace.h>

#include <ui/RichTextBox.h>
#include <zkwin32.h>

#include <QCheckBox>
#include <QDir>
#include <QKeyEvent>
#include <QTest>

using namespace Qt::StringLiterals;
using kxlib::frmSplash;

namespace {

const QString kOptionsKey = u"HKEY_CURRENT_USER\\SOFTWARE\\Dravonix\\Kestrix\\4.0\\Options"_s;

class StartupDialogTest : public kxtest::ErrorsTest {
protected:
    void SetUp() override
    {
        ErrorsTest::SetUp();
        kxtest::app();
        ASSERT_TRUE(folder.isValid());
        tipFile = folder.filePath(u"kxlib40.tip"_s);
        frmSplash::SetTipFilePath(tipFile);
    }
    void TearDown() override
    {
        frmSplash::SetTipFilePath(QString());
        kxlib::ScreenSize::SetForTests(QSize());
        ErrorsTest::TearDown();
    }
    void writeTips(const QByteArray& bytes)
    {
        QFile f(tipFile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    static void storeIndex(int32_t index)
    {
        reg::writeDword(kOptionsKey, u"StartupTipIndex"_s, reg::DWORD(index));
    }
    static int32_t storedIndex()
    {
        reg::DWORD value = 0xDEAD;
        if (!reg::readDword(kOptionsKey, u"StartupTipIndex"_s, &value)) return -1;  // the default
        return int32_t(value);
    }
    // Shows the dialog; `inside` acts on it while it is modal and names the
    // button that ends it ("cmdStart" or "cmdCancel").
    bool show(const std::function<QString(frmSplash*)>& inside)
    {
        ui::ModalBroker::Scoped answer([&](const ui::ModalQuestion& q) {
            auto* dialog = qobject_cast<frmSplash*>(q.dialog);
            EXPECT_TRUE(dialog);
            if (!dialog) return ui::ModalAnswer{QDialog::Rejected, {}, 0};
            const QString end = inside(dialog);
            if (!end.isEmpty()) dialog->findChild<kxlib::CommandButton*>(end)->Click();
            return ui::ModalAnswer{dialog->result(), {}, 0};
        });
        frmSplash splash;
        return splash.Interact();
    }
    // The tip box's text without the paragraph break that ends the document.
    static QString shownText(frmSplash* dialog)
    {
        QString text = dialog->primer()->Text();
        while (text.endsWith(u"\r\n"_s)) text.chop(2);
        return text;
    }

    QTemporaryDir folder;
    QString tipFile;
};

}  // namespace

TEST_F(StartupDialogTest, ATipIsShownInItsRtfDocument)
{
    EXPECT_EQ(frmSplash::TipRTF(u"Use {\\cf2 red} here"_s),
              u"{\\rtf1\\ansi{\\fonttbl\\f0\\fswiss Times New Roman;}\\f0\\fs20{\\colortbl;\\red0\\green0\\blue0;"
              u"\\red255\\green0\\blue0;}Use {\\cf2 red} here\\par\\page}"_s);
    writeTips("Use {\\cf2 red} here\r\n");
    show([](frmSplash* d) {
        EXPECT_EQ(d->windowTitle(), u"Kestrix 4.0 (SR-1)"_s);
        EXPECT_EQ(shownText(d), u"Use red here"_s);
        return u"cmdStart"_s;
    });
}

TEST_F(StartupDialogTest, TheTipFileGivesOneTipALineWithoutSurroundingSpaces)
{
    writeTips("  first tip  \r\n\r\n     \r\n\tsecond\t\r\nthird\nfourth\r\n   ");
    show([](frmSplash* d) {
        EXPECT_EQ(d->tips(), (QStringList{u"first tip"_s, u"\tsecond\t"_s, u"third"_s, u"fourth"_s}));
        return u"cmdCancel"_s;
    });
}

TEST_F(StartupDialogTest, EachStartShowsTheTipAfterTheLastAndTheButtonsGoRound)
{
    writeTips("A\r\nB\r\nC\r\n");
    const struct {
        int32_t stored, shown;
    } starts[] = {{-1, 0}, {0, 1}, {1, 2}, {2, 0}, {7, 0}, {-5, 0}};
    for (const auto& s : starts) {
        SCOPED_TRACE(s.stored);
        storeIndex(s.stored);
        show([&](frmSplash* d) {
            EXPECT_EQ(d->shownIndex(), s.shown);
            return u"cmdCancel"_s;
        });
        EXPECT_EQ(storedIndex(), s.shown) << "kept for the next start";
    }
    storeIndex(1);  // C is shown
    show([](frmSplash* d) {
        QStringList seen;
        const auto click = [&](const char* name) {
            d->findChild<kxlib::CommandButton*>(QString::fromLatin1(name))->Click();
            seen << shownText(d);
        };
        click("cmdNextTip");
        click("cmdNextTip");
        click("cmdPreviousTip");
        click("cmdPreviousTip");
        click("cmdPreviousTip");
        EXPECT_EQ(seen, (QStringList{u"A"_s, u"B"_s, u"A"_s, u"C"_s, u"B"_s}));
        return u"cmdStart"_s;
    });
    EXPECT_EQ(storedIndex(), 1) << "the tip on display when the dialog closed";

    writeTips("Only\r\n");
    show([](frmSplash* d) {
        for (const char* name : {"cmdNextTip", "cmdPreviousTip"}) {
            d->findChild<kxlib::CommandButton*>(QString::fromLatin1(name))->Click();
            EXPECT_EQ(shownText(d), u"Only"_s) << name;
        }
        return u"cmdStart"_s;
    });
}

TEST_F(StartupDialogTest, AMissingEmptyOrUnreadableFileGivesOneTipThatSaysSo)
{
    // The path holds a backslash: written twice in the RTF, shown once.
    QDir(folder.path()).mkdir(u"a\\b"_s);
    const QString odd = folder.filePath(u"a\\b/kxlib40.tip"_s);
    const struct {
        const char* what;
        std::function<void()> prepare;
        const char* ending;
    } cases[] = {
        {"missing", [] {}, ") is missing."},
        {"empty", [&] {
             QFile f(odd);
             f.open(QIODevice::WriteOnly);
             f.write("\r\n   \r\n\r\n  ");
         }, ") is empty."},
        {"unreadable", [&] {
             QFile::remove(odd);
             QDir().mkpath(odd);  // a folder of that name: found, but no file to read
         }, ") could not be read."},
    };
    frmSplash::SetTipFilePath(odd);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.prepare();
        const bool started = show([&](frmSplash* d) {
            const QString message = u"Startup tips cannot be displayed because the tip file ("_s + odd +
                                    QString::fromLatin1(c.ending);
            EXPECT_EQ(shownText(d), message);
            QString rtfPath = odd;
            rtfPath.replace(u"\\"_s, u"\\\\"_s);
            EXPECT_EQ(d->tips(), QStringList{message.left(message.indexOf(odd)) + rtfPath +
                                             QString::fromLatin1(c.ending)});
            d->findChild<kxlib::CommandButton*>(u"cmdNextTip"_s)->Click();
            EXPECT_EQ(shownText(d), message) << "Next keeps it";
            return u"cmdStart"_s;
        });
        EXPECT_TRUE(started) << "no failure stops the start";
    }
}

TEST_F(StartupDialogTest, CancelReturnsFalseAndStillSavesTheIndexAndTheBox)
{
    writeTips("A\r\nB\r\nC\r\n");
    const bool started = show([](frmSplash* d) {
        auto* box = d->findChild<QCheckBox*>(u"chkDontShow"_s);
        EXPECT_FALSE(box->isChecked()) << "the dialog shows: the box is unchecked";
        box->setChecked(true);
        d->findChild<kxlib::CommandButton*>(u"cmdNextTip"_s)->Click();
        return u"cmdCancel"_s;
    });
    EXPECT_FALSE(started);
    EXPECT_EQ(storedIndex(), 1);
    reg::DWORD stored = 1;
    ASSERT_TRUE(reg::readDword(kOptionsKey, u"ShowStartupDialog"_s, &stored));
    EXPECT_EQ(stored, 0u);

    // Closed any other way: False as well.
    const bool closed = show([](frmSplash* d) {
        EXPECT_TRUE(d->findChild<QCheckBox*>(u"chkDontShow"_s)->isChecked());
        d->close();
        return QString();
    });
    EXPECT_FALSE(closed);
}

TEST_F(StartupDialogTest, TheDialogIsSevenFiftyByFourTwentyFiveOrAShareOfASmallScreen)
{
    writeTips("A\r\n");
    const struct {
        QSize screen, size;
        QPoint at;
    } cases[] = {
        {{1024, 768}, {750, 425}, {137, 171}},
        {{750, 425}, {750, 425}, {0, 0}},
        {{640, 400}, {608, 340}, {16, 30}},
        {{100, 90}, {95, 77}, {2, 7}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.screen.width());
        kxlib::ScreenSize::SetForTests(c.screen);
        show([&](frmSplash* d) {
            EXPECT_EQ(d->size(), c.size);
            EXPECT_EQ(d->pos(), c.at);
            auto* frame = d->findChild<kxlib::Frame*>(u"fraMain"_s);
            const int frameHeight = std::max(0, c.size.height() - 200);
            EXPECT_EQ(frame->geometry(), QRect(0, 200, c.size.width(), frameHeight));
            EXPECT_GE(d->primer()->height(), 0) << "never a negative height";
            if (c.size.height() > 425 - 1) {
                // Start and Cancel at the right; Previous ends with the tip box.
                auto* previous = d->findChild<kxlib::CommandButton*>(u"cmdPreviousTip"_s);
                auto* next = d->findChild<kxlib::CommandButton*>(u"cmdNextTip"_s);
                EXPECT_EQ(previous->geometry().bottom(), d->primer()->geometry().bottom());
                EXPECT_EQ(next->y(), previous->y() - 36);
                EXPECT_EQ(d->primer()->x(), 8);
            }
            return u"cmdStart"_s;
        });
    }
}

TEST_F(StartupDialogTest, FOneOpensTheGuideAtItsFirstTopicAndEscapeDoesNothing)
{
    writeTips("A\r\n");
    QStringList opened;
    kxlib::WorkspaceServices::Scoped ownRoot;  // the opener below lives as long as the test
    ownRoot->set<kxlib::Utility::UrlOpenerSlot>([&](const QUrl& url) {
        opened << url.fileName();
        return true;
    });
    show([&](frmSplash* d) {
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(d, &escape);
        EXPECT_EQ(d->result(), 0);
        QKeyEvent ctrlF1(QEvent::KeyPress, Qt::Key_F1, Qt::ControlModifier);
        QApplication::sendEvent(d, &ctrlF1);
        EXPECT_TRUE(opened.isEmpty());
        QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
        QApplication::sendEvent(d, &f1);
        return u"cmdStart"_s;
    });
    EXPECT_EQ(opened, QStringList{u"topic1.html"_s}) << messages.join(u" | "_s).toStdString();
}

// Start is the dialog's default button: drawn so, and Enter starts.
TEST_F(StartupDialogTest, EnterPressesStartTheDefaultButton)
{
    writeTips("A\r\n");
    bool drawnAsDefault = false;
    const bool started = show([&](frmSplash* d) {
        drawnAsDefault = d->findChild<kxlib::CommandButton*>(u"cmdStart"_s)->DisplayAsDefault();
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(d, &enter);
        return QString();
    });
    EXPECT_TRUE(started);
    EXPECT_TRUE(drawnAsDefault);
}
