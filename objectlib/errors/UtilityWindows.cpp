// The library's message box, the per-user window placement and the sizing
// of document windows.

#include "Utility.h"

#include <MousePtr.h>
#include <support/RegistryKey.h>
#include <ui/Cursor.h>
#include <ui/MessageBox.h>
#include <ui/Window.h>

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace kxlib::Utility {

namespace {

QString placementKey(const QString& windowName)
{
    return ProductInfo()->PerUserSettingsKey() + QLatin1Char('\\') + windowName;
}

QWidget* windowOf(ui::HWND hWnd)
{
    QWidget* widget = ui::widgetOf(hWnd);
    if (!widget) zkhandler::RaiseInvalidArgument(QStringLiteral("hWnd"), com::Variant(static_cast<int32_t>(hWnd)));
    return widget;
}

// The primary screen's area without task bars; a fixed 1024 x 768 without
// a screen.
QRect workArea()
{
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        if (QScreen* screen = app->primaryScreen()) return screen->availableGeometry();
    return QRect(0, 0, 1024, 768);
}

// The normal rectangle: the frame's position and the client size, or Qt's
// remembered normal geometry while the window is maximised or minimised.
QRect normalRect(const QWidget* window)
{
    if (window->isMaximized() || window->isMinimized() || window->isFullScreen()) return window->normalGeometry();
    return QRect(window->pos(), window->size());
}

// A rectangle's left or top pulled inside [low, high - extent].
int32_t pulledInside(int32_t position, int32_t low, int32_t high, int32_t extent)
{
    return std::max(low, std::min(high - extent, position));
}

}  // namespace

int32_t MessageBox(const QString& Prompt, int32_t Buttons, const QString& Title, const QString& HelpFile,
                   int32_t Context)
{
    return zkhandler::guard(u"Utility", u"MessageBox", [&] {
        const QString title = Title.isEmpty() ? ProductInfo()->Title() : Title;
        kxshared::MousePtr pointer(ui::vbDefault);
        return static_cast<int32_t>(ui::MsgBox(Prompt, Buttons, title, HelpFile, Context));
    });
}

void SaveAppWindow(const QString& WindowName, ui::HWND hWnd)
{
    zkhandler::guard(u"Utility", u"SaveAppWindow", [&] {
        const QRect r = normalRect(windowOf(hWnd));
        auto key = com::make<zkcom::RegistryKey>();
        key->putName(placementKey(WindowName));
        key->putMode(zkcom::zkKeyModeWrite);
        key->WriteLong(QStringLiteral("WindowLeft"), r.left(), 0);
        key->WriteLong(QStringLiteral("WindowTop"), r.top(), 0);
        key->WriteLong(QStringLiteral("WindowWidth"), r.width(), 0);
        key->WriteLong(QStringLiteral("WindowHeight"), r.height(), 0);
        key->putMode(zkcom::zkKeyModeIdle);
    });
}

void RestoreAppWindow(const QString& WindowName, int32_t DefaultWidth, int32_t DefaultHeight, ui::HWND hWnd)
{
    zkhandler::guard(u"Utility", u"RestoreAppWindow", [&] {
        QWidget* window = windowOf(hWnd);
        const QRect area = workArea();
        const int32_t areaRight = area.left() + area.width();
        const int32_t areaBottom = area.top() + area.height();
        auto key = com::make<zkcom::RegistryKey>();
        key->putName(placementKey(WindowName));
        key->putMode(zkcom::zkKeyModeRead);
        int32_t defaultWidth = DefaultWidth, defaultHeight = DefaultHeight;
        if (DefaultWidth == 0 && DefaultHeight == 0) {
            defaultWidth = area.width();
            defaultHeight = area.height();
        }
        const int32_t width = std::min(key->ReadLong(QStringLiteral("WindowWidth"), defaultWidth), area.width());
        const int32_t height = std::min(key->ReadLong(QStringLiteral("WindowHeight"), defaultHeight), area.height());
        int32_t left = key->ReadLong(QStringLiteral("WindowLeft"), (area.left() + areaRight - width) / 2);
        int32_t top = key->ReadLong(QStringLiteral("WindowTop"), (area.top() + areaBottom - height) / 2);
        left = pulledInside(left, area.left(), areaRight, width);
        top = pulledInside(top, area.top(), areaBottom, height);
        key->putMode(zkcom::zkKeyModeIdle);
        window->move(left, top);
        window->resize(width, height);
        window->update();
    });
}

void InitWindowPos(ui::HWND hWnd, int32_t Width, int32_t Height, int32_t MinWidth, int32_t MinHeight)
{
    zkhandler::guard(u"Utility", u"InitWindowPos", [&] {
        QWidget* window = windowOf(hWnd);
        const QRect start = normalRect(window);
        const QRect area = workArea();
        const int32_t width = std::min(std::max(Width, MinWidth), area.width());
        const int32_t height = std::min(std::max(Height, MinHeight), area.height());
        const int32_t left = pulledInside(start.left(), area.left(), area.left() + area.width(), width);
        const int32_t top = pulledInside(start.top(), area.top(), area.top() + area.height(), height);
        window->move(left, top);
        window->resize(width, height);
        window->update();
    });
}

}  // namespace kxlib::Utility
