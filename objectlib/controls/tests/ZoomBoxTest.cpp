// The zoom box: accepting, cancelling, read-only text, the minimum size.

#include "ControlsTestSupport.h"

#include <controls/ZoomBox.h>
#include <controls/frmZoom.h>

#include <ui/WindowProc.h>

#include <QPlainTextEdit>
#include <QPushButton>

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
};

TEST_F(ZoomBoxTest, OkReturnsTheEditedText)
{
    answer([](frmZoom* z) {
        z->textBox()->setPlainText(QStringLiteral("new\ntext"));
        kxtest::shot(z->grab().toImage(), QStringLiteral("propsheet-zoom"));
        z->okButton()->click();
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
    answer([](frmZoom* z) { z->okButton()->click(); });
    QString text = QStringLiteral("same");
    EXPECT_TRUE(interact(false, text));
    EXPECT_EQ(text, QStringLiteral("same"));
}

TEST_F(ZoomBoxTest, CancelCloseAndLockedKeepTheText)
{
    const std::function<void(frmZoom*)> ways[] = {
        [](frmZoom* z) {
            z->textBox()->setPlainText(QStringLiteral("changed"));
            z->cancelButton()->click();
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
        z->okButton()->click();  // disabled: no effect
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

TEST(ZoomLayout, TheTextBoxNeverGetsANegativeSize)
{
    EXPECT_EQ(frmZoom::TextBoxRect({400, 250}, 24), QRect(3, 3, 394, 220));
    EXPECT_EQ(frmZoom::TextBoxRect({4, 10}, 24), QRect(3, 3, 0, 0));
}

}  // namespace
