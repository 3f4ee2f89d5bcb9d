#pragma once
// Shared set-up of the control tests: the offscreen application, a private
// registry root, the library's error module and a fresh problem log per
// test, dialogs answered by the modal broker.

#include <Object.h>
#include <basics/WorkspaceServices.h>
#include <errors/ProblemLog.h>
#include <documents/Lifecycle.h>
#include <errors/Utility.h>

#include <os/tests/TestSupport.h>
#include <ui/ModalBroker.h>

#include <gtest/gtest.h>

#include <QImage>
#include <QStringList>
#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

namespace kxtest {

class ControlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        app();
        zkhandler::BindComponent(kxlib::Utility::ErrorModuleBinding());
        kxlib::Utility::SetProblemLog(kxlib::make<kxlib::ProblemLog>());
    }
    void TearDown() override { kxlib::Utility::SetProblemLog(nullptr); }

    int32_t logged() { return kxlib::Utility::ProblemLog()->Count(); }

    RegistryRoot registry;
    // The test's own service root, discarded with the test.
    kxlib::WorkspaceServices::Scoped services;
    // Any alert that would show is counted and answered with its default.
    QStringList alerts;
    ui::ModalBroker::Scoped responder{[this](const ui::ModalQuestion& q) {
        alerts << q.text;
        ui::ModalAnswer a;
        a.result = q.kind == ui::ModalKind::Window ? 0 : q.defaultResult;
        return a;
    }};
};

// Clicks a kit button (or any widget) with the mouse at its centre; a
// disabled one ignores it.
inline void click(QWidget* button)
{
    const QPointF at = QRectF(button->rect()).center();
    const QPointF global = button->mapToGlobal(at);
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(button, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(button, &release);
}

// Writes a picture of a control for looking at, when KX_SHOTS names a
// folder; small pictures are enlarged (whole pixels) to be seen.
inline void shot(const QImage& image, const QString& name)
{
    const QString dir = qEnvironmentVariable("KX_SHOTS");
    if (dir.isEmpty() || image.isNull()) return;
    const int factor = std::max(1, 240 / std::max(1, std::max(image.width(), image.height())));
    image.scaled(image.size() * factor, Qt::IgnoreAspectRatio, Qt::FastTransformation)
        .save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
}

}  // namespace kxtest
