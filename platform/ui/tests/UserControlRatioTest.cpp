// An owner-drawn control paints at the screen's device pixel ratio: its
// surface has the device's pixels and shows one to one. The ratio of 2 is
// checked in a child run of this program with QT_SCALE_FACTOR=2.
#include "UiTestSupport.h"
#include "ui/Drawing.h"
#include "ui/UserControl.h"

#include <QCoreApplication>
#include <QPainter>
#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

namespace {

class Painted : public ui::UserControl {
public:
    using ui::UserControl::UserControl;
    // A one-pixel line down the left edge on white.
    void draw()
    {
        QImage& surface = beginPaint(Qt::white);
        {
            QPainter p(&surface);
            ui::drawLine(p, {0, 0}, {0, 9}, QColor(Qt::black));
        }
        endPaint();
    }
};

void checkRatio(int ratio)
{
    QWidget window;
    auto* control = new Painted(&window);
    control->resize(10, 10);
    window.resize(20, 20);
    window.show();
    ASSERT_EQ(control->devicePixelRatioF(), ratio);
    control->draw();
    const QImage& surface = control->surface();
    EXPECT_EQ(surface.size(), QSize(10, 10) * ratio);
    EXPECT_EQ(surface.devicePixelRatio(), ratio);
    // The line is `ratio` device pixels wide with a sharp edge.
    for (int x = 0; x < ratio; ++x) EXPECT_EQ(surface.pixel(x, 5) & 0xFFFFFF, 0x000000u) << x;
    EXPECT_EQ(surface.pixel(ratio, 5) & 0xFFFFFF, 0xFFFFFFu);
    // Shown one to one: the control's picture is the surface itself.
    const QImage shown = control->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(shown.size(), surface.size());
    EXPECT_EQ(shown, surface.convertToFormat(QImage::Format_RGB32));
}

TEST(UserControlRatio, TheSurfaceHasTheDevicePixels)
{
    kxtest::app();
    if (qEnvironmentVariableIsSet("KX_RATIO_CHILD")) {
        checkRatio(2);
        return;
    }
    checkRatio(1);
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_SCALE_FACTOR"), QStringLiteral("2"));
    env.insert(QStringLiteral("KX_RATIO_CHILD"), QStringLiteral("1"));
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=UserControlRatio.*")});
    ASSERT_TRUE(child.waitForFinished(60000));
    const QString out = QString::fromUtf8(child.readAllStandardOutput() + child.readAllStandardError());
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 0) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("[  PASSED  ] 1 test"))) << out.toStdString();
}

}  // namespace
