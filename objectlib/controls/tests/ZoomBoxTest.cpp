// The zoom box: accepting, cancelling, read-only text, the minimum size.

#include "ControlsTestSupport.h"

#include <basics/WorkspaceServices.h>
#include <controls/ZoomBox.h>
#include <controls/frmZoom.h>

#include <ui/WindowProc.h>

#include <controls/CommandButton.h>
#include <controls/Frame.h>
#include <controls/ProblemIndicator.h>
#include <controls/StatusBar.h>

#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTest>
#include <QUrl>

using namespace kxlib;

namespace {

class ZoomBoxTest : public kxtest::ControlTest {
protected:
    // Answers the window with `act` run on it.
    void answer(std::function<void(frmZoom*)> act)
    {
        seen = nullptr;
        responder.reset();  // restores the fixture's responder before the new one is installed
        responder = std::make_unique<ui::ModalBroker::Scoped>([this, act](const ui::ModalQuestion& q) {
            ui::ModalAnswer a;
            if (q.kind != ui::ModalKind::Window) {
                asked << q.text;
                a.result = q.defaultResult;
                return a;
            }
            if (auto* zoom = qobject_cast<frmZoom*>(q.dialog)) {
                seen = zoom;
                readOnly = zoom->textBox()->isReadOnly();
                okEnabled = zoom->okButton()->isEnabled();
                caption = zoom->windowTitle();
                act(zoom);
                a.result = zoom->result();
            }
            return a;
        });
    }
    bool interact(bool locked, QString& text)
    {
        return make<ZoomBox>()->Interact(QStringLiteral("Notes"), locked, text);
    }
    std::unique_ptr<ui::ModalBroker::Scoped> responder;
    frmZoom* seen = nullptr;
    bool readOnly = false, okEnabled = false;
    QString caption;
    QStringList asked;  // the other questions meanwhile (message boxes)
};

TEST_F(ZoomBoxTest, OkReturnsTheEditedText)
{
    answer([](frmZoom* z) {
        z->textBox()->setPlainText(QStringLiteral("new\ntext"));
        kxtest::shot(z->grab().toImage(), QStringLiteral("propsheet-zoom"));
        kxtest::click(z->okButton());
    });
    QString text = QStringLiteral("old");
    EXPECT_TRUE(interact(false, text));
    EXPECT_EQ(text, QStringLiteral("new\ntext"));
    EXPECT_EQ(caption, QStringLiteral("Notes"));
    EXPECT_FALSE(readOnly);
    EXPECT_TRUE(okEnabled);
}

TEST_F(ZoomBoxTest, OkWithoutChangeReturnsTheSameText)
{
    answer([](frmZoom* z) { kxtest::click(z->okButton()); });
    QString text = QStringLiteral("same");
    EXPECT_TRUE(interact(false, text));
    EXPECT_EQ(text, QStringLiteral("same"));
}

TEST_F(ZoomBoxTest, CancelCloseAndLockedKeepTheText)
{
    const std::function<void(frmZoom*)> ways[] = {
        [](frmZoom* z) {
            z->textBox()->setPlainText(QStringLiteral("changed"));
            kxtest::click(z->cancelButton());
        },
        [](frmZoom* z) {
            z->textBox()->setPlainText(QStringLiteral("changed"));
            z->close();
        },
        [](frmZoom*) {},  // answered without a click
    };
    for (const auto& way : ways) {
        answer(way);
        QString text = QStringLiteral("kept");
        EXPECT_FALSE(interact(false, text));
        EXPECT_EQ(text, QStringLiteral("kept"));
        EXPECT_TRUE(seen);
    }
    answer([](frmZoom* z) {
        z->textBox()->setPlainText(QStringLiteral("changed"));
        kxtest::click(z->okButton());  // disabled: no effect
    });
    QString text = QStringLiteral("locked");
    EXPECT_FALSE(interact(true, text));
    EXPECT_EQ(text, QStringLiteral("locked"));
    EXPECT_TRUE(readOnly);
    EXPECT_FALSE(okEnabled);
}

TEST_F(ZoomBoxTest, TheDraggedFrameStopsAtTheMinimumSize)
{
    QRect dragged;
    bool processedSmall = false, processedLarge = true;
    answer([&](frmZoom* z) {
        const ui::HWND h = ui::handleOf(z);
        QRect small(100, 100, 120, 80);
        ui::LPARAM token = ui::makeSizingRect(&small);
        ui::SendMessage(h, ui::WM_SIZING, 8, token, &processedSmall);
        ui::releaseSizingRect(token);
        dragged = small;
        QRect large(100, 100, 900, 700);
        token = ui::makeSizingRect(&large);
        bool reached = false;
        ui::SendMessage(h, ui::WM_SIZING, 8, token, &reached);
        ui::releaseSizingRect(token);
        processedLarge = !reached;
        EXPECT_EQ(large.size(), QSize(900, 700));
    });
    QString text;
    interact(false, text);
    EXPECT_EQ(dragged.size(), QSize(300, 150));
    EXPECT_EQ(dragged.topLeft(), QPoint(100, 100));
    EXPECT_FALSE(processedLarge);
}

TEST_F(ZoomBoxTest, TheWindowIsADialogOfTheKit)
{
    struct Seen {
        bool help = false, indicator = false, bar = false, frame = false, textInFrame = false, kitButtons = false;
        bool grip = true, resizable = false, buttonsInside = false, okIsDefault = false, focusInText = false;
    } seen;
    answer([&](frmZoom* z) {
        z->show();
        auto* bar = z->findChild<StatusBar*>(QStringLiteral("StatusBar"));
        auto* frame = z->findChild<Frame*>(QStringLiteral("fraMain"));
        seen.help = z->findChild<CommandButton*>(QStringLiteral("cmdHelp")) != nullptr;
        seen.indicator = z->findChild<ProblemIndicator*>() != nullptr;
        seen.bar = bar && bar->isVisible() && bar->geometry().bottom() == z->height() - 1;
        seen.frame = frame && frame->isVisible();
        seen.textInFrame = frame && z->textBox()->parentWidget() == frame &&
                           frame->rect().contains(z->textBox()->geometry());
        seen.kitButtons = z->okButton() && z->cancelButton() && z->okButton()->parentWidget() == bar &&
                          z->cancelButton()->parentWidget() == bar;
        seen.grip = z->isSizeGripEnabled();
        seen.resizable = z->minimumSize() != z->maximumSize();
        // Cancel ends inside the window, right of OK, clear of anything else.
        const QRect ok = z->okButton()->geometry(), cancel = z->cancelButton()->geometry();
        seen.buttonsInside = bar && cancel.right() < bar->width() && ok.right() < cancel.left();
        seen.okIsDefault = z->okButton()->DisplayAsDefault();
        seen.focusInText = z->focusWidget() == z->textBox();
        kxtest::shot(z->grab().toImage(), QStringLiteral("zoom-box"));
        kxtest::click(z->cancelButton());
    });
    QString text = QStringLiteral("notes");
    interact(false, text);
    EXPECT_TRUE(seen.help);
    EXPECT_TRUE(seen.indicator);
    EXPECT_TRUE(seen.bar);
    EXPECT_TRUE(seen.frame);
    EXPECT_TRUE(seen.textInFrame);
    EXPECT_TRUE(seen.kitButtons);
    EXPECT_FALSE(seen.grip);
    EXPECT_TRUE(seen.resizable);
    EXPECT_TRUE(seen.buttonsInside);
    EXPECT_TRUE(seen.okIsDefault);
    EXPECT_TRUE(seen.focusInText);
}

TEST_F(ZoomBoxTest, TheKeyboardReachesTheButtons)
{
    auto key = [](QWidget* to, Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        QKeyEvent press(QEvent::KeyPress, k, m);
        QApplication::sendEvent(to, &press);
        QKeyEvent release(QEvent::KeyRelease, k, m);
        QApplication::sendEvent(to, &release);
    };
    struct Case {
        const char* what;
        std::function<void(frmZoom*)> keys;
        bool accepted;
        QString text;
    };
    QString tabbedTo, tabbedBack;  // the names of the widgets Tab and Shift+Tab reached
    const Case cases[] = {
        {"Tab leaves the text for OK, Enter there is OK",
         [&](frmZoom* z) {
             z->textBox()->setFocus();
             key(z->textBox(), Qt::Key_Tab);
             tabbedTo = z->focusWidget() ? z->focusWidget()->objectName() : QString();
             key(z->focusWidget(), Qt::Key_Return);
         },
         true, QStringLiteral("old")},
        {"Space on the focused Cancel cancels",
         [&](frmZoom* z) {
             z->textBox()->setPlainText(QStringLiteral("changed"));
             z->cancelButton()->setFocus();
             key(z->cancelButton(), Qt::Key_Space);
         },
         false, QStringLiteral("old")},
        {"Shift+Tab from OK goes back to the text; Enter there types a line",
         [&](frmZoom* z) {
             z->okButton()->setFocus();
             key(z->okButton(), Qt::Key_Backtab, Qt::ShiftModifier);
             tabbedBack = z->focusWidget() ? z->focusWidget()->objectName() : QString();
             z->textBox()->moveCursor(QTextCursor::End);
             key(z->textBox(), Qt::Key_Return);
             QTest::keyClicks(z->textBox(), QStringLiteral("x"));
             z->okButton()->setFocus();
             key(z->okButton(), Qt::Key_Enter, Qt::KeypadModifier);
         },
         true, QStringLiteral("old\nx")},
        {"Escape in the text cancels",
         [&](frmZoom* z) {
             z->textBox()->setPlainText(QStringLiteral("changed"));
             z->textBox()->setFocus();
             key(z->textBox(), Qt::Key_Escape);
         },
         false, QStringLiteral("old")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bool stillOpen = false;
        answer([&](frmZoom* z) {
            z->show();
            z->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(z));
            c.keys(z);
            stillOpen = z->isVisible();
            z->hide();
        });
        QString text = QStringLiteral("old");
        EXPECT_EQ(interact(false, text), c.accepted);
        EXPECT_EQ(text, c.text);
        EXPECT_FALSE(stillOpen);
        EXPECT_FALSE(text.contains(QLatin1Char('\t')));
    }
    EXPECT_EQ(tabbedTo, QStringLiteral("cmdOK"));
    EXPECT_EQ(tabbedBack, QStringLiteral("txtMain"));
}

TEST_F(ZoomBoxTest, FOneOpensTheUsersGuide)
{
    QStringList opened;
    services->set<kxlib::Utility::UrlOpenerSlot>([&](const QUrl& url) {  // a browser is at hand
        opened << url.fileName();
        return true;
    });
    int before = -1;
    answer([&](frmZoom* z) {
        before = int(opened.size());
        QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
        QApplication::sendEvent(z->textBox(), &f1);
        kxtest::click(z->cancelButton());
    });
    QString text;
    interact(false, text);
    ASSERT_EQ(before, 0);
    services->set<kxlib::Utility::UrlOpenerSlot>({});
    // The help set beside the library, at its first topic.
    EXPECT_EQ(opened, QStringList{QStringLiteral("topic1.html")}) << asked.join(QStringLiteral(" | ")).toStdString();
    EXPECT_TRUE(asked.isEmpty());
}

TEST_F(ZoomBoxTest, TheHelpButtonAndShiftFOneReachHelpAndTheLog)
{
    QStringList opened;
    int logs = 0;
    services->set<kxlib::Utility::UrlOpenerSlot>([&](const QUrl& url) {
        opened << url.fileName();
        return true;
    });
    services->set<kxlib::ProblemLog::WindowSlot>([&](kxlib::IProblemLog*) { ++logs; });
    QString monitor, helpTip;
    bool okRaised = true, cancelRaised = true;
    answer([&](frmZoom* z) {
        z->show();
        auto* indicator = z->findChild<ProblemIndicator*>();
        monitor = indicator ? indicator->objectName() : QString();
        auto* help = z->findChild<CommandButton*>(QStringLiteral("cmdHelp"));
        helpTip = help ? help->toolTip() : QString();
        okRaised = z->okButton()->RaisedBorder();
        cancelRaised = z->cancelButton()->RaisedBorder();
        if (help) kxtest::click(help);
        QKeyEvent shiftF1(QEvent::KeyPress, Qt::Key_F1, Qt::ShiftModifier);
        QApplication::sendEvent(z->textBox(), &shiftF1);
        QKeyEvent ctrlF1(QEvent::KeyPress, Qt::Key_F1, Qt::ControlModifier);
        QApplication::sendEvent(z->textBox(), &ctrlF1);
        EXPECT_TRUE(z->isVisible()) << "the log opens over the zoom box";
        kxtest::click(z->cancelButton());
    });
    QString text = QStringLiteral("kept");
    EXPECT_FALSE(interact(false, text));
    services->set<kxlib::Utility::UrlOpenerSlot>({});
    EXPECT_EQ(opened, QStringList{QStringLiteral("topic1.html")});
    EXPECT_EQ(logs, 1);
    EXPECT_EQ(text, QStringLiteral("kept"));
    EXPECT_EQ(monitor, QStringLiteral("ErrorMonitor"));
    EXPECT_EQ(helpTip, QStringLiteral("Help"));
    EXPECT_FALSE(okRaised);
    EXPECT_FALSE(cancelRaised);
}

TEST_F(ZoomBoxTest, LockedShowsTheTextWithOkDisabled)
{
    answer([](frmZoom* z) {
        z->show();
        kxtest::shot(z->grab().toImage(), QStringLiteral("zoom-box-locked"));
        z->textBox()->selectAll();
        kxtest::click(z->okButton());  // disabled: nothing
        EXPECT_TRUE(z->isVisible());
        kxtest::click(z->cancelButton());
    });
    QString text = QStringLiteral("Read-only notes\nsecond line");
    EXPECT_FALSE(interact(true, text));
    EXPECT_EQ(text, QStringLiteral("Read-only notes\nsecond line"));
    EXPECT_TRUE(readOnly);
    EXPECT_FALSE(okEnabled);
}

TEST(ZoomLayout, TheTextBoxNeverGetsANegativeSize)
{
    EXPECT_EQ(frmZoom::TextBoxRect({400, 250}, 24), QRect(3, 3, 394, 220));
    EXPECT_EQ(frmZoom::TextBoxRect({4, 10}, 24), QRect(3, 3, 0, 0));
}

}  // namespace
