#include "WindowProc.h"
#include "Window.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QResizeEvent>
#include <QWidget>
#include <QWindow>

#include <map>

namespace ui {

namespace {

struct Hooked {
    WNDPROC proc = nullptr;
    QPointer<QWidget> widget;
    QRect lastGeometry;
};

std::map<HWND, Hooked>& hooked()
{
    static std::map<HWND, Hooked> h;
    return h;
}

std::map<LPARAM, QRect*>& sizingRects()
{
    static std::map<LPARAM, QRect*> r;
    return r;
}

// Set by DefWidgetProc during one dispatch.
bool g_reachedDefault = false;

LRESULT dispatch(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, bool* reachedDefault)
{
    auto it = hooked().find(hwnd);
    WNDPROC proc = it == hooked().end() ? &DefWidgetProc : it->second.proc;
    const bool saved = g_reachedDefault;
    g_reachedDefault = false;
    const LRESULT result = proc(hwnd, msg, wParam, lParam);
    if (reachedDefault) *reachedDefault = g_reachedDefault;
    g_reachedDefault = saved;
    return result;
}

LPARAM pointParam(const QPoint& p)
{
    return LPARAM((uint32_t(uint16_t(p.x()))) | (uint32_t(uint16_t(p.y())) << 16));
}

int edgeCode(const QRect& before, const QRect& after)
{
    const bool left = before.left() != after.left();
    const bool right = !left && before.right() != after.right();
    const bool top = before.top() != after.top();
    const bool bottom = !top && before.bottom() != after.bottom();
    if (top) return left ? WMSZ_TOPLEFT : right ? WMSZ_TOPRIGHT : WMSZ_TOP;
    if (bottom) return left ? WMSZ_BOTTOMLEFT : right ? WMSZ_BOTTOMRIGHT : WMSZ_BOTTOM;
    return left ? WMSZ_LEFT : right ? WMSZ_RIGHT : 0;
}

class Filter : public QObject {
public:
    static Filter* instance()
    {
        static Filter* f = [] {
            auto* filter = new Filter;
            if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
                QObject::connect(app, &QGuiApplication::applicationStateChanged, filter,
                                 [](Qt::ApplicationState state) {
                                     const WPARAM active = state == Qt::ApplicationActive ? 1 : 0;
                                     std::vector<HWND> windows;
                                     for (auto& [h, entry] : hooked())
                                         if (entry.widget && entry.widget->isWindow()) windows.push_back(h);
                                     for (HWND h : windows) dispatch(h, WM_ACTIVATEAPP, active, 0, nullptr);
                                 });
            return filter;
        }();
        return f;
    }

private:
    // The handle under which a widget is hooked, or 0. Never issues one: a
    // widget still sends events while it is destroyed, after its handle was
    // dropped, and a handle issued then would outlive it and go to the next
    // widget that comes to the same address.
    static HWND hookedHandle(const QWidget* widget)
    {
        for (const auto& [h, entry] : hooked())
            if (entry.widget == widget) return h;
        return 0;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget) return false;
        const HWND hwnd = hookedHandle(widget);
        if (!hwnd) return false;
        bool reached = true;
        switch (event->type()) {
        case QEvent::WindowActivate:
        case QEvent::WindowDeactivate: {
            if (!widget->isWindow()) return false;
            const WPARAM active = event->type() == QEvent::WindowActivate ? 1 : 0;
            bool reachedNc = true;
            dispatch(hwnd, WM_NCACTIVATE, active, 0, &reachedNc);
            if (!hooked().count(hwnd)) return false;
            dispatch(hwnd, WM_ACTIVATE, active, 0, &reached);
            return false;  // Qt keeps its own activation state
        }
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick: {
            auto* me = static_cast<QMouseEvent*>(event);
            if (me->button() != Qt::LeftButton) return false;
            const UINT msg = event->type() == QEvent::MouseButtonPress     ? WM_LBUTTONDOWN
                             : event->type() == QEvent::MouseButtonRelease ? WM_LBUTTONUP
                                                                           : WM_LBUTTONDBLCLK;
            // wParam: the left button, and the Shift and Ctrl keys held.
            WPARAM keys = MK_LBUTTON;
            if (me->modifiers() & Qt::ShiftModifier) keys |= MK_SHIFT;
            if (me->modifiers() & Qt::ControlModifier) keys |= MK_CONTROL;
            dispatch(hwnd, msg, keys, pointParam(me->position().toPoint()), &reached);
            return !reached;
        }
        case QEvent::Resize:
        case QEvent::Move: {
            if (!widget->isWindow()) return false;
            Hooked& entry = hooked()[hwnd];
            const QRect before = entry.lastGeometry;
            const QRect now = widget->geometry();
            entry.lastGeometry = now;
            if (event->type() != QEvent::Resize || before.isNull() || before.size() == now.size()) return false;
            const int edge = edgeCode(before, now);
            if (edge == 0) return false;
            QRect rect = now;
            const LPARAM token = makeSizingRect(&rect);
            dispatch(hwnd, WM_SIZING, WPARAM(edge), token, &reached);
            releaseSizingRect(token);
            if (rect != now && hooked().count(hwnd)) {
                hooked()[hwnd].lastGeometry = rect;
                widget->setGeometry(rect);
            }
            return false;
        }
        default: return false;
        }
    }
};

}  // namespace

LRESULT DefWidgetProc(HWND, UINT, WPARAM, LPARAM)
{
    g_reachedDefault = true;
    return 0;
}

WNDPROC GetWindowProc(HWND hwnd)
{
    if (!widgetOf(hwnd)) {
        auto it = hooked().find(hwnd);
        return it == hooked().end() ? nullptr : it->second.proc;
    }
    auto it = hooked().find(hwnd);
    return it == hooked().end() ? &DefWidgetProc : it->second.proc;
}

WNDPROC SetWindowProc(HWND hwnd, WNDPROC proc)
{
    QWidget* widget = widgetOf(hwnd);
    if (!proc) return nullptr;
    auto it = hooked().find(hwnd);
    if (it != hooked().end()) {
        WNDPROC previous = it->second.proc;
        if (proc == &DefWidgetProc) {
            if (it->second.widget) it->second.widget->removeEventFilter(Filter::instance());
            hooked().erase(it);
        } else {
            it->second.proc = proc;
        }
        return previous;
    }
    if (!widget) return nullptr;
    if (proc == &DefWidgetProc) return &DefWidgetProc;
    Hooked entry;
    entry.proc = proc;
    entry.widget = widget;
    entry.lastGeometry = widget->geometry();
    hooked()[hwnd] = entry;
    widget->installEventFilter(Filter::instance());
    QObject::connect(widget, &QObject::destroyed, Filter::instance(), [hwnd] {
        if (!hooked().count(hwnd)) return;
        dispatch(hwnd, WM_NCDESTROY, 0, 0, nullptr);
        hooked().erase(hwnd);
    });
    return &DefWidgetProc;
}

LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (!proc) return 0;
    return proc(hwnd, msg, wParam, lParam);
}

LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, bool* reachedDefault)
{
    return dispatch(hwnd, msg, wParam, lParam, reachedDefault);
}

bool SetWindowOwner(HWND hwnd, HWND owner)
{
    QWidget* widget = widgetOf(hwnd);
    QWidget* ownerWidget = owner ? widgetOf(owner) : nullptr;
    if (!widget || (owner && !ownerWidget)) return false;
    QWidget* top = widget->window();
    top->winId();  // a native window to own
    QWindow* ownerWindow = nullptr;
    if (ownerWidget) {
        ownerWidget->window()->winId();
        ownerWindow = ownerWidget->window()->windowHandle();
    }
    top->windowHandle()->setTransientParent(ownerWindow);
    return true;
}

HWND GetWindowOwner(HWND hwnd)
{
    QWidget* widget = widgetOf(hwnd);
    if (!widget || !widget->window()->windowHandle()) return 0;
    QWindow* owner = widget->window()->windowHandle()->transientParent();
    if (!owner) return 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->windowHandle() == owner) return handleOf(w);
    return 0;
}

QRect* SizingRect(LPARAM token)
{
    auto it = sizingRects().find(token);
    return it == sizingRects().end() ? nullptr : it->second;
}

LPARAM makeSizingRect(QRect* rect)
{
    static LPARAM next = 0x5A00;
    const LPARAM token = ++next;
    sizingRects()[token] = rect;
    return token;
}

void releaseSizingRect(LPARAM token)
{
    sizingRects().erase(token);
}

}  // namespace ui
