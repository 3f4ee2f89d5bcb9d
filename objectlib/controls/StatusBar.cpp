#include "StatusBar.h"
#include "CommandButton.h"

#include <ui/Drawing.h>
#include <ui/Metrics.h>
#include <zkhandler.h>

#include <QPainter>

#include <cmath>
#include <map>

namespace kxlib {

namespace {

const QString kText = QStringLiteral("Text");
const QString kAlignment = QStringLiteral("Alignment");
const QString kRaisedBorder = QStringLiteral("RaisedBorder");
const QString kPercentComplete = QStringLiteral("PercentComplete");

// The order key: the number with at least eight digits, then the name;
// letters compare without regard to case.
QString orderKey(int64_t number, const QString& name)
{
    QString digits = QString::number(std::llabs(number)).rightJustified(8, u'0');
    if (number < 0) digits.prepend(u'-');
    QString key = digits + name;
    for (QChar& c : key)
        if (c >= u'A' && c <= u'Z') c = QChar(c.unicode() + 32);
    return key;
}

int twipsToPixelsX(double twips)
{
    return int(std::lround(twips / ui::TwipsPerPixelX()));
}

}  // namespace

StatusBar::StatusBar(QWidget* parent) : ui::UserControl(parent) {}

StatusBar::~StatusBar() = default;

void StatusBar::handle(QStringView name, const std::function<void()>& body)
{
    auto context = zkhandler::CreateContext(QString::fromUtf16(kProjectName), QStringLiteral("StatusBar"),
                                            name.toString(), true, true);
    zkhandler::guard(u"StatusBar", name, body);
}

float StatusBar::clamp(float percent)
{
    if (percent < 0) return 0;
    if (!(percent <= 100)) return 100;  // NaN included
    return percent;
}

void StatusBar::setText(const QString& text)
{
    zkhandler::guard(u"StatusBar", u"Text", [&] {
        m_text = text;
        PropertyChanged(kText);
        PaintTextArea(false);
    });
}

void StatusBar::setAlignment(int32_t alignment)
{
    zkhandler::guard(u"StatusBar", u"Alignment", [&] {
        m_alignment = alignment;
        PropertyChanged(kAlignment);
        PaintTextArea(false);
    });
}

void StatusBar::setRaisedBorder(bool raised)
{
    zkhandler::guard(u"StatusBar", u"RaisedBorder", [&] {
        m_raisedBorder = raised;
        PropertyChanged(kRaisedBorder);
        Repaint(true);
    });
}

void StatusBar::setPercentComplete(float percent)
{
    zkhandler::guard(u"StatusBar", u"PercentComplete", [&] {
        m_percent = clamp(percent);
        PropertyChanged(kPercentComplete);
        PaintTextArea(false);
    });
}

void StatusBar::Refresh()
{
    zkhandler::guard(u"StatusBar", u"Refresh", [&] { Layout(); });
}

void StatusBar::Update(const QString& text, float percentComplete)
{
    zkhandler::guard(u"StatusBar", u"Update", [&] {
        m_text = text;
        m_percent = clamp(percentComplete);
        m_alignment = kxAlignmentLeft;
        PaintTextArea(false);
    });
}

void StatusBar::UpdateLater(const QString& text, float percentComplete)
{
    m_text = text;
    m_percent = clamp(percentComplete);
    m_alignment = kxAlignmentLeft;
    if (!m_paintPending) {
        m_paintPending = true;
        update();
    }
}

void StatusBar::paintEvent(QPaintEvent* event)
{
    if (m_paintPending) {
        m_paintPending = false;
        handle(u"Paint", [this] { PaintTextArea(false); });
    }
    ui::UserControl::paintEvent(event);
}

int32_t StatusBar::GetControlWidth(QWidget* child) const
{
    if (auto* button = qobject_cast<CommandButton*>(child)) {
        if (!button->Picture().isNull()) return int32_t(std::lround(24 * ui::TwipsPerPixelX()));
        const int px = std::max(ui::textWidth(font(), QStringLiteral("MMMMMM")),
                                ui::textWidth(font(), button->Caption() + QStringLiteral("MM")));
        return int32_t(std::lround(px * ui::TwipsPerPixelX()));
    }
    return int32_t(std::lround(child->width() * ui::TwipsPerPixelX()));
}

void StatusBar::Layout()
{
    if (m_inLayout) return;
    m_inLayout = true;
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{m_inLayout};

    const bool runTime = UserMode();
    const double tppX = ui::TwipsPerPixelX();
    m_barHeight = int(std::lround(ui::textHeight(font()) + 8 + 6));
    if (height() != m_barHeight) resize(width(), m_barHeight);

    m_leftWidth = m_rightWidth = 0;
    std::multimap<QString, QWidget*> left, right;
    const int64_t B = std::llround(width() * tppX);
    const int64_t half = B / 2;
    for (QObject* o : children()) {
        auto* child = qobject_cast<QWidget*>(o);
        if (!child || child->isWindow()) continue;
        if (runTime && child->isHidden()) continue;
        const int32_t w = GetControlWidth(child);
        const int64_t leftTwips = std::llround(child->x() * tppX);
        const int64_t c = leftTwips + std::llround(child->width() * tppX) / 2;
        if (c < half) {
            left.emplace(orderKey(c, child->objectName()), child);
            m_leftWidth += w;
        } else {
            right.emplace(orderKey(B - c, child->objectName()), child);
            m_rightWidth += w;
        }
    }
    const int top = 3;
    const int h = m_barHeight - 6;
    int x = 3;
    for (auto& [key, child] : left) {
        const int w = twipsToPixelsX(GetControlWidth(child));
        child->setGeometry(x, top, w, h);
        x += w;
    }
    x = width() - 3;
    for (auto& [key, child] : right) {
        const int w = twipsToPixelsX(GetControlWidth(child));
        x -= w;
        child->setGeometry(x, top, w, h);
    }
    Repaint(false);
}

int StatusBar::leftPixels() const
{
    return int(std::lround(m_leftWidth / ui::TwipsPerPixelX()));
}

int StatusBar::rightPixels() const
{
    return int(std::lround(m_rightWidth / ui::TwipsPerPixelX()));
}

void StatusBar::Repaint(bool layOutFirst)
{
    if (layOutFirst) {
        Layout();
        return;
    }
    QImage& surface = beginPaint(ui::sysColor(ui::COLOR_BTNFACE));
    {
        QPainter p(&surface);
        const int W = width(), H = height();
        const QColor light = ui::sysColor(ui::COLOR_BTNHIGHLIGHT), shadow = ui::sysColor(ui::COLOR_BTNSHADOW);
        if (m_raisedBorder) {
            ui::drawLine(p, {0, 0}, {W - 1, 0}, light);
            ui::drawLine(p, {W - 1, 0}, {W - 1, H - 1}, shadow);
            ui::drawLine(p, {W - 1, H - 1}, {0, H - 1}, shadow);
            ui::drawLine(p, {0, H - 1}, {0, 0}, light);
        } else if (!UserMode()) {
            ui::drawBox(p, {0, 0}, {W - 1, H - 1}, shadow);
        }
        int T = W - 12 - int(std::lround((m_leftWidth + m_rightWidth) / ui::TwipsPerPixelX()));
        if (m_leftWidth == 0) T += 3;
        if (m_rightWidth == 0) T += 3;
        m_edgeDrawn = T > 0 && edgeWanted();
        if (m_edgeDrawn) {
            const int X = m_leftWidth != 0 ? leftPixels() + 6 : 3;
            const int b = m_barHeight - 4;
            ui::drawLine(p, {X, 3}, {X + T - 1, 3}, shadow);
            ui::drawLine(p, {X + T - 1, 3}, {X + T - 1, b}, light);
            ui::drawLine(p, {X + T - 1, b}, {X, b}, light);
            ui::drawLine(p, {X, b}, {X, 3}, shadow);
        }
    }
    PaintTextArea(true);
    endPaint();
}

void StatusBar::setTextAreaOnlyWhenUsed(bool on)
{
    if (m_textAreaOnlyWhenUsed == on) return;
    m_textAreaOnlyWhenUsed = on;
    if (!surface().isNull()) Repaint(false);
}

void StatusBar::PaintTextArea(bool force)
{
    int T = width() - 12 - int(std::lround((m_leftWidth + m_rightWidth) / ui::TwipsPerPixelX()));
    if (m_leftWidth == 0) T += 3;
    if (m_rightWidth == 0) T += 3;
    if (T <= 0) return;
    // The sunken edge comes or goes with the first text or progress.
    if (!surface().isNull() && m_edgeDrawn != edgeWanted()) {
        Repaint(false);
        return;
    }
    const int X = m_leftWidth != 0 ? leftPixels() + 6 : 3;
    const int l = X + 2, top = 5, r = X + T - 3, b = m_barHeight - 6;
    const int iw = r - l;
    const int f = ui::roundHalfEven(double(m_percent) * 0.01 * iw);
    QString shown = m_text;
    int32_t alignment = m_alignment;
    if (m_text.isEmpty() && m_percent > 0) {
        shown = QString::number(ui::roundHalfEven(m_percent)) + u'%';
        alignment = kxAlignmentCenter;
    }
    if (alignment != kxAlignmentRight && alignment != kxAlignmentCenter) alignment = kxAlignmentLeft;
    if (!force && shown == m_last.text && l == m_last.left && r == m_last.right && f == m_last.fill &&
        alignment == m_last.alignment)
        return;
    if (surface().isNull()) {
        Repaint(false);
        return;
    }
    ++m_textAreaPaints;
    QImage& img = const_cast<QImage&>(surface());
    {
        QPainter p(&img);
        p.setFont(font());
        int offset = 0;
        if (alignment == kxAlignmentRight)
            offset = iw - ui::textWidth(font(), shown, &img);
        else if (alignment == kxAlignmentCenter)
            offset = (iw - ui::textWidth(font(), shown, &img)) / 2;
        const int ox = l + 1 + offset, oy = 6;
        if (f > 0) {
            const QRect part(QPoint(l, top), QPoint(l + f - 1, b - 1));
            p.fillRect(part, ui::sysColor(ui::COLOR_HIGHLIGHT));
            ui::TextOut(p, ox, oy, shown, ui::sysColor(ui::COLOR_HIGHLIGHTTEXT), part);
        }
        if (r - l - f > 0) {
            const QRect part(QPoint(l + f, top), QPoint(r - 1, b - 1));
            p.fillRect(part, ui::sysColor(ui::COLOR_BTNFACE));
            ui::TextOut(p, ox, oy, shown, ui::sysColor(ui::COLOR_BTNTEXT), part);
        }
    }
    m_last = {l, r, f, shown, alignment};
    update();
}

void StatusBar::InitProperties()
{
    handle(u"UserControl_InitProperties", [&] {
        m_text.clear();
        m_alignment = kxAlignmentLeft;
        m_raisedBorder = true;
        m_percent = 0;
    });
}

void StatusBar::ReadProperties(const ui::PropertyBag& bag)
{
    handle(u"UserControl_ReadProperties", [&] {
        m_text = com::vb::CStr(bag.ReadProperty(kText, com::Variant(QString())));
        m_alignment = com::vb::CLng(bag.ReadProperty(kAlignment, com::Variant(int(kxAlignmentLeft))));
        m_raisedBorder = com::vb::CBool(bag.ReadProperty(kRaisedBorder, com::Variant(true)));
        // A stored value outside 0..100 is taken as the setter would take it.
        m_percent = clamp(float(com::vb::CDbl(bag.ReadProperty(kPercentComplete, com::Variant(0.0f)))));
    });
}

void StatusBar::WriteProperties(ui::PropertyBag& bag)
{
    handle(u"UserControl_WriteProperties", [&] {
        bag.WriteProperty(kText, m_text, com::Variant(QString()));
        bag.WriteProperty(kAlignment, int(m_alignment), com::Variant(int(kxAlignmentLeft)));
        bag.WriteProperty(kRaisedBorder, m_raisedBorder, com::Variant(true));
        bag.WriteProperty(kPercentComplete, m_percent, com::Variant(0.0f));
    });
}

void StatusBar::resizeEvent(QResizeEvent*)
{
    handle(u"UserControl_Resize", [&] { Layout(); });
}

void StatusBar::showEvent(QShowEvent*)
{
    handle(u"UserControl_Show", [&] { Layout(); });
}

}  // namespace kxlib
