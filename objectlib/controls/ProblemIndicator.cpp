#include "ProblemIndicator.h"
#include "zkhook.h"

#include "../resources/LibraryPicture.h"
#include "../errors/Utility.h"

#include <ui/Drawing.h>
#include <ui/Metrics.h>
#include <ui/Window.h>
#include <zkhandler.h>

#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

namespace kxlib {

namespace {

// The indicator's message sink: calls the indicator back while it lives.
class IndicatorSink : public com::DispatchObject<IndicatorSink, _IWindowProc> {
public:
    static const com::InterfaceDescription& dispatchTable() { return IWindowProc::dispatchTable(); }
    explicit IndicatorSink(ProblemIndicator* owner) : m_owner(owner) {}
    int32_t WindowProc(int32_t hWnd, int32_t iMsg, int32_t wParam, int32_t& lParam, bool& processed) override
    {
        return m_owner ? m_owner->ContainerMessage(hWnd, iMsg, wParam, lParam, processed) : 0;
    }

private:
    QPointer<ProblemIndicator> m_owner;
};

}  // namespace

ProblemIndicator::ProblemIndicator(QWidget* parent) : ui::UserControl(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    connect(&m_hover, &QTimer::timeout, this, [this] { hoverTick(); });
    connect(&m_poll, &QTimer::timeout, this, [this] { poll(); });
}

ProblemIndicator::~ProblemIndicator()
{
    if (m_subclassed) zkhook::DisableWindowProc(m_container);
}

void ProblemIndicator::handle(QStringView name, const std::function<void()>& body)
{
    auto context = zkhandler::CreateContext(QString::fromUtf16(kProjectName), QStringLiteral("ProblemIndicator"),
                                            name.toString(), true, true);
    zkhandler::guard(u"ProblemIndicator", name, body);
}

void ProblemIndicator::setEnabledFlag(bool enabled)
{
    zkhandler::guard(u"ProblemIndicator", u"Enabled", [&] {
        setEnabled(enabled);
        PropertyChanged(QStringLiteral("Enabled"));
        paintIndicator();
    });
}

bool ProblemIndicator::HasProblems()
{
    return Utility::ProblemLog()->Count() > 0;
}

void ProblemIndicator::poll()
{
    handle(u"Timer1_Timer", [&] {
        const int32_t s = HasProblems() ? 1 : 0;
        if (s != m_lit) {
            m_lit = s;
            paintIndicator();
        }
    });
}

void ProblemIndicator::showEvent(QShowEvent*)
{
    handle(u"UserControl_Show", [&] {
        if (!UserMode()) return;
        if (!m_subclassed) {
            QWidget* container = parentWidget() ? parentWidget() : window();
            m_container = ui::handleOf(container);
            if (!m_sink) m_sink = com::make<IndicatorSink>(this);
            zkhook::EnableWindowProc(m_container, m_sink);
            m_subclassed = true;
        }
        m_poll.start(250);
    });
}

void ProblemIndicator::hideEvent(QHideEvent*)
{
    handle(u"UserControl_Hide", [&] {
        if (!UserMode()) return;
        if (m_subclassed) {
            zkhook::DisableWindowProc(m_container);
            m_subclassed = false;
        }
        m_poll.stop();
    });
}

int32_t ProblemIndicator::ContainerMessage(int32_t, int32_t iMsg, int32_t wParam, int32_t&, bool&)
{
    return zkhandler::guard(u"ProblemIndicator", u"IWindowProc_WindowProc", [&]() -> int32_t {
        if (iMsg == int32_t(ui::WM_ACTIVATEAPP) || iMsg == int32_t(ui::WM_NCACTIVATE)) {
            if (wParam != 0)
                m_poll.start(250);
            else
                m_poll.stop();
        }
        // Mouse messages of the container are its own: passed on untouched.
        return 0;
    });
}

void ProblemIndicator::resizeEvent(QResizeEvent*)
{
    handle(u"UserControl_Resize", [&] { paintIndicator(); });
}

void ProblemIndicator::AmbientChanged(const QString&)
{
    handle(u"UserControl_AmbientChanged", [&] { paintIndicator(); });
}

void ProblemIndicator::focusInEvent(QFocusEvent*)
{
    handle(u"UserControl_GotFocus", [&] {
        m_focused = true;
        paintIndicator();
    });
}

void ProblemIndicator::focusOutEvent(QFocusEvent*)
{
    handle(u"UserControl_LostFocus", [&] {
        m_focused = false;
        paintIndicator();
    });
}

void ProblemIndicator::press()
{
    if (!isEnabled()) return;
    m_pressed = HasProblems();
    paintIndicator();
}

void ProblemIndicator::mousePressEvent(QMouseEvent*)
{
    handle(u"UserControl_MouseDown", [&] { press(); });
}

void ProblemIndicator::mouseDoubleClickEvent(QMouseEvent*)
{
    handle(u"UserControl_DblClick", [&] { press(); });
}

void ProblemIndicator::mouseMoveEvent(QMouseEvent*)
{
    handle(u"UserControl_MouseMove", [&] {
        if (!m_hot) {
            m_hot = true;
            paintIndicator();
        }
        m_hover.start(100);
    });
}

void ProblemIndicator::mouseReleaseEvent(QMouseEvent*)
{
    handle(u"UserControl_MouseUp", [&] {
        if (!m_pressed) return;
        Utility::ProblemLog()->Interact();
        m_pressed = false;
        paintIndicator();
    });
}

void ProblemIndicator::hoverTick()
{
    handle(u"Timer_Timer", [&] {
        const QPoint p = ui::GetCursorPos();
        const QRect r = ui::GetWindowRect(this);
        if (p.x() >= r.left() && p.x() <= r.left() + r.width() && p.y() >= r.top() && p.y() <= r.top() + r.height())
            return;
        m_hover.stop();
        m_hot = false;
        paintIndicator();
    });
}

void ProblemIndicator::paintIndicator()
{
    handle(u"UserControl_Paint", [&] { render(); });
}

void ProblemIndicator::render()
{
    QImage& surface = beginPaint(ui::sysColor(ui::COLOR_BTNFACE));
    {
        QPainter p(&surface);
        const bool runTime = UserMode();
        const int x1 = ScaleWidth() - 1, y1 = ScaleHeight() - 1;
        const QColor light = ui::sysColor(ui::COLOR_BTNHIGHLIGHT), shadow = ui::sysColor(ui::COLOR_BTNSHADOW);
        auto frame = [&](const QColor& topLeft, const QColor& bottomRight) {
            ui::drawLine(p, {0, 0}, {x1, 0}, topLeft);
            ui::drawLine(p, {x1, 0}, {x1, y1}, bottomRight);
            ui::drawLine(p, {x1, y1}, {0, y1}, bottomRight);
            ui::drawLine(p, {0, y1}, {0, 0}, topLeft);
        };
        if (m_pressed)
            frame(shadow, light);
        else if (m_hot)
            frame(light, shadow);
        else if (!runTime)
            ui::drawBox(p, {0, 0}, {x1, y1}, shadow);
        const int id = !runTime || (isEnabled() && m_lit == 1) ? kBitmapProblemsLit : kBitmapProblemsUnlit;
        const QImage picture = LoadLibraryPicture(id);
        const int w = picture.width(), h = picture.height();
        const int shift = m_pressed ? 1 : 0;
        const int x = std::max(0, (ScaleWidth() - w) / 2 + shift);
        const int y = std::max(0, (ScaleHeight() - h) / 2 + shift);
        ui::DrawStateImage(p, picture, x, y, w, h, QColor(255, 0, 255), true, true);
        if (m_focused) ui::DrawFocusRect(p, QRect(QPoint(3, 3), QPoint(x1 - 3, y1 - 3)));
    }
    endPaint();
}

}  // namespace kxlib
