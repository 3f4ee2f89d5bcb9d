#include "CommandButton.h"

#include <ui/Drawing.h>
#include <ui/Metrics.h>
#include <zkhandler.h>

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace kxlib {

namespace {

const QString kCaption = QStringLiteral("Caption");
const QString kCaptionAlignment = QStringLiteral("CaptionAlignment");
const QString kEnabled = QStringLiteral("Enabled");
const QString kRaisedBorder = QStringLiteral("RaisedBorder");
const QString kPicture = QStringLiteral("Picture");
const QString kMaskColor = QStringLiteral("MaskColor");
const QString kUseMaskColor = QStringLiteral("UseMaskColor");

}  // namespace

CommandButton::CommandButton(QWidget* parent) : ui::UserControl(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    m_timer.setInterval(0);
    connect(&m_timer, &QTimer::timeout, this, [this] { timerTick(); });
}

CommandButton::~CommandButton() = default;

void CommandButton::handle(QStringView name, const std::function<void()>& body)
{
    auto context = zkhandler::CreateContext(QString::fromUtf16(kProjectName), QStringLiteral("CommandButton"),
                                            name.toString(), true, true);
    zkhandler::guard(u"CommandButton", name, body);
}

void CommandButton::setCaption(const QString& caption)
{
    zkhandler::guard(u"CommandButton", u"Caption", [&] {
        m_caption = caption;
        PropertyChanged(kCaption);
        paintButton();
        UpdateAccessKeys();
    });
}

void CommandButton::setCaptionAlignment(int32_t alignment)
{
    zkhandler::guard(u"CommandButton", u"CaptionAlignment", [&] {
        m_captionAlignment = alignment;
        PropertyChanged(kCaptionAlignment);
        paintButton();
    });
}

void CommandButton::setEnabledFlag(bool enabled)
{
    zkhandler::guard(u"CommandButton", u"Enabled", [&] {
        setEnabled(enabled);
        PropertyChanged(kEnabled);
        paintButton();
    });
}

void CommandButton::setRaisedBorder(bool raised)
{
    zkhandler::guard(u"CommandButton", u"RaisedBorder", [&] {
        m_raisedBorder = raised;
        PropertyChanged(kRaisedBorder);
        paintButton();
    });
}

void CommandButton::setPicture(const QImage& picture)
{
    zkhandler::guard(u"CommandButton", u"Picture", [&] {
        m_picture = picture;
        PropertyChanged(kPicture);
        paintButton();
    });
}

void CommandButton::setMaskColor(int32_t color)
{
    zkhandler::guard(u"CommandButton", u"MaskColor", [&] {
        m_maskColor = color;
        PropertyChanged(kMaskColor);
        paintButton();
    });
}

void CommandButton::setUseMaskColor(bool use)
{
    zkhandler::guard(u"CommandButton", u"UseMaskColor", [&] {
        m_useMaskColor = use;
        PropertyChanged(kUseMaskColor);
        paintButton();
    });
}

void CommandButton::Refresh()
{
    zkhandler::guard(u"CommandButton", u"Refresh", [&] { paintButton(); });
}

void CommandButton::UpdateAccessKeys()
{
    SetAccessKeys(ui::accessKeyOf(m_caption));
}

void CommandButton::InitProperties()
{
    handle(u"UserControl_InitProperties", [&] {
        m_caption = DisplayName();
        m_captionAlignment = kxCaptionAlignBottom;
        setEnabledFlag(true);
        m_raisedBorder = true;
        m_picture = QImage();
        m_maskColor = 0;
        m_useMaskColor = false;
    });
}

void CommandButton::ReadProperties(const ui::PropertyBag& bag)
{
    handle(u"UserControl_ReadProperties", [&] {
        m_caption = com::vb::CStr(bag.ReadProperty(kCaption, com::Variant(QString())));
        m_captionAlignment = com::vb::CLng(bag.ReadProperty(kCaptionAlignment, com::Variant(int(kxCaptionAlignBottom))));
        setEnabledFlag(com::vb::CBool(bag.ReadProperty(kEnabled, com::Variant(true))));
        m_raisedBorder = com::vb::CBool(bag.ReadProperty(kRaisedBorder, com::Variant(true)));
        m_picture = bag.ReadPicture(kPicture);
        m_maskColor = com::vb::CLng(bag.ReadProperty(kMaskColor, com::Variant(0)));
        m_useMaskColor = com::vb::CBool(bag.ReadProperty(kUseMaskColor, com::Variant(false)));
    });
}

void CommandButton::WriteProperties(ui::PropertyBag& bag)
{
    handle(u"UserControl_WriteProperties", [&] {
        bag.WriteProperty(kCaption, m_caption, com::Variant(QString()));
        bag.WriteProperty(kCaptionAlignment, int(m_captionAlignment), com::Variant(int(kxCaptionAlignBottom)));
        bag.WriteProperty(kEnabled, isEnabled(), com::Variant(true));
        bag.WriteProperty(kRaisedBorder, m_raisedBorder, com::Variant(true));
        bag.WritePicture(kPicture, m_picture);
        bag.WriteProperty(kMaskColor, int(m_maskColor), com::Variant(0));
        bag.WriteProperty(kUseMaskColor, m_useMaskColor, com::Variant(false));
    });
}

void CommandButton::AmbientChanged(const QString&)
{
    handle(u"UserControl_AmbientChanged", [&] { paintButton(); });
}

void CommandButton::AccessKeyPress(int)
{
    handle(u"UserControl_AccessKeyPress", [&] {
        m_pressed = true;
        paintButton();
        ui::WaitPumping(250);
        m_pressed = false;
        paintButton();
        emit Click();
    });
}

void CommandButton::resizeEvent(QResizeEvent*)
{
    handle(u"UserControl_Resize", [&] { paintButton(); });
}

void CommandButton::showEvent(QShowEvent*)
{
    handle(u"UserControl_Show", [&] { UpdateAccessKeys(); });
}

void CommandButton::focusInEvent(QFocusEvent*)
{
    handle(u"UserControl_GotFocus", [&] {
        m_focused = true;
        paintButton();
    });
}

void CommandButton::focusOutEvent(QFocusEvent*)
{
    handle(u"UserControl_LostFocus", [&] {
        m_focused = false;
        paintButton();
    });
}

void CommandButton::mousePressEvent(QMouseEvent* event)
{
    handle(u"UserControl_MouseDown", [&] {
        if (vbButton(event->button()) == 1 && vbShift(event->modifiers()) == 0 && isEnabled()) {
            m_pressed = true;
            paintButton();
        }
    });
}

void CommandButton::mouseDoubleClickEvent(QMouseEvent*)
{
    handle(u"UserControl_DblClick", [&] {
        if (isEnabled()) {
            m_pressed = true;
            paintButton();
        }
    });
}

void CommandButton::mouseMoveEvent(QMouseEvent*)
{
    handle(u"UserControl_MouseMove", [&] {
        if (!m_hot) {
            m_hot = true;
            paintButton();
        }
        m_timer.start(100);
    });
}

void CommandButton::mouseReleaseEvent(QMouseEvent* event)
{
    handle(u"UserControl_MouseUp", [&] {
        if (!m_pressed) return;
        m_pressed = false;
        paintButton();
        const QPoint p = event->position().toPoint();
        if (p.x() >= 0 && p.x() <= ScaleWidth() && p.y() >= 0 && p.y() <= ScaleHeight()) emit Click();
    });
}

void CommandButton::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::EnabledChange) {
        if (!isEnabled()) {
            // A disabled window gets no mouse input: no hover either.
            m_timer.stop();
            m_hot = false;
            m_pressed = false;
        }
        // However the state changed (its own flag or its container's), the
        // surface shows it at once: embossed or not.
        paintButton();
    }
    ui::UserControl::changeEvent(event);
}

void CommandButton::keyPressEvent(QKeyEvent* event)
{
    const bool plain = (event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) == 0;
    if (plain && isEnabled() && event->key() == Qt::Key_Space) {
        event->accept();
        if (event->isAutoRepeat() || m_pressed) return;
        handle(u"UserControl_KeyDown", [&] {
            m_pressed = true;
            paintButton();
        });
        return;
    }
    if (plain && isEnabled() && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        event->accept();
        handle(u"UserControl_KeyDown", [&] { emit Click(); });
        return;
    }
    ui::UserControl::keyPressEvent(event);
}

void CommandButton::keyReleaseEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Space && !event->isAutoRepeat() && m_pressed) {
        event->accept();
        handle(u"UserControl_KeyUp", [&] {
            m_pressed = false;
            paintButton();
            emit Click();
        });
        return;
    }
    ui::UserControl::keyReleaseEvent(event);
}

void CommandButton::timerTick()
{
    handle(u"Timer_Timer", [&] {
        const QPoint p = ui::GetCursorPos();
        const QRect r = ui::GetWindowRect(this);
        if (p.x() >= r.left() && p.x() <= r.left() + r.width() && p.y() >= r.top() && p.y() <= r.top() + r.height())
            return;
        m_timer.stop();
        m_hot = false;
        paintButton();
    });
}

ButtonLayout CommandButton::layout(int W, int H, bool hasCaption, int textWidth, int textHeight, bool hasPicture,
                                  int picWidth, int picHeight, int32_t alignment)
{
    // Differences are formed first, then halved toward zero.
    ButtonLayout at;
    if (hasCaption && !hasPicture) {
        at.textX = (W - textWidth) / 2;
        at.textY = (H - textHeight) / 2;
        return at;
    }
    if (hasPicture && !hasCaption) {
        at.picX = (W - picWidth) / 2;
        at.picY = (H - picHeight) / 2;
        return at;
    }
    switch (alignment) {
    case kxCaptionAlignLeft:
        at.picX = W - picWidth - 6;
        at.picY = (H - picHeight) / 2;
        at.textX = (at.picX - textWidth) / 2;
        at.textY = (H - textHeight) / 2;
        break;
    case kxCaptionAlignTop:
        at.textX = (W - textWidth) / 2;
        at.textY = (H - textHeight - 3 - picHeight) / 2;
        at.picX = (W - picWidth) / 2;
        at.picY = at.textY + textHeight + 3;
        break;
    case kxCaptionAlignRight:
        at.picX = 6;
        at.picY = (H - picHeight) / 2;
        at.textX = 6 + picWidth + (W - picWidth - textWidth) / 2;
        at.textY = (H - textHeight) / 2;
        break;
    case kxCaptionAlignBottom:
        at.picX = (W - picWidth) / 2;
        at.picY = (H - picHeight - 3 - textHeight) / 2;
        at.textX = (W - textWidth) / 2;
        at.textY = at.picY + picHeight + 3;
        break;
    default: break;
    }
    return at;
}

void CommandButton::paintButton()
{
    handle(u"UserControl_Paint", [&] { render(); });
}

void CommandButton::render()
{
    QImage& surface = beginPaint(ui::sysColor(ui::COLOR_BTNFACE));
    {
        QPainter p(&surface);
        const bool runTime = UserMode();
        const int x1 = 0, y1 = 0;
        const int x2 = std::max(0, ScaleWidth() - 1), y2 = std::max(0, ScaleHeight() - 1);
        const QColor shadow = ui::sysColor(ui::COLOR_BTNSHADOW);
        const QColor light = ui::sysColor(ui::COLOR_BTNHIGHLIGHT);
        auto frame = [&](const QColor& topLeft, const QColor& bottomRight) {
            ui::drawLine(p, {x1, y1}, {x2, y1}, topLeft);
            ui::drawLine(p, {x2, y1}, {x2, y2}, bottomRight);
            ui::drawLine(p, {x2, y2}, {x1, y2}, bottomRight);
            ui::drawLine(p, {x1, y2}, {x1, y1}, topLeft);
        };
        if (m_pressed)
            frame(shadow, light);
        else if (m_raisedBorder || m_hot)
            frame(light, shadow);
        else if (!runTime)
            ui::drawBox(p, {x1, y1}, {x2, y2}, shadow);

        const bool hasCaption = !m_caption.isEmpty();
        const bool hasPicture = !m_picture.isNull();
        int textWidth = 0, textHeight = 0, picWidth = 0, picHeight = 0;
        QFont f = font();
        if (hasCaption) {
            f.setBold(DisplayAsDefault());
            p.setFont(f);
            textHeight = ui::textHeight(f, &surface);
            textWidth = ui::textWidth(f, ui::stripPrefix(m_caption).text, &surface);
        }
        if (hasPicture) {
            picWidth = ui::roundHalfEven(ui::himetricToPixelsX(ui::pixelsToHimetricX(m_picture.width())));
            picHeight = ui::roundHalfEven(ui::himetricToPixelsY(ui::pixelsToHimetricY(m_picture.height())));
        }
        ButtonLayout at = layout(ScaleWidth(), ScaleHeight(), hasCaption, textWidth, textHeight, hasPicture,
                                 picWidth, picHeight, m_captionAlignment);
        int textX = at.textX, textY = at.textY, picX = at.picX, picY = at.picY;
        const int shift = m_pressed ? 1 : 0;
        if (hasCaption) {
            textX = std::max(0, textX) + shift;
            textY = std::max(0, textY) + shift;
            ui::DrawStateText(p, m_caption, textX, textY, textWidth, textHeight, isEnabled(),
                              ui::sysColor(ui::COLOR_BTNTEXT));
        }
        if (hasPicture) {
            picX = std::max(0, picX) + shift;
            picY = std::max(0, picY) + shift;
            ui::DrawStateImage(p, m_picture, picX, picY, picWidth, picHeight, ui::colorOf(ui::COLORREF(m_maskColor)),
                               m_useMaskColor, isEnabled());
        }
        if (m_focused) ui::DrawFocusRect(p, QRect(QPoint(x1 + 3, y1 + 3), QPoint(x2 - 3, y2 - 3)));
    }
    endPaint();
}

bool DialogKey(QKeyEvent* event, CommandButton* defaultButton, CommandButton* cancelButton)
{
    if (event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) return false;
    CommandButton* target = nullptr;
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        target = defaultButton;
    else if (event->key() == Qt::Key_Escape)
        target = cancelButton;
    else
        return false;
    if (!target || !target->isEnabled() || !target->isVisibleTo(target->window())) return false;
    event->accept();
    emit target->Click();
    return true;
}

}  // namespace kxlib
