#include "WizardGraphic.h"

#include <ui/Drawing.h>
#include <ui/Metrics.h>
#include <zkhandler.h>

#include <QLabel>
#include <QPainter>

namespace kxlib {

namespace {

const QString kCaption = QStringLiteral("Caption");
const QString kPicture = QStringLiteral("Picture");
const QString kMaskColor = QStringLiteral("MaskColor");
const QString kUseMaskColor = QStringLiteral("UseMaskColor");

}  // namespace

WizardGraphic::WizardGraphic(QWidget* parent) : ui::UserControl(parent)
{
    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("lblCaption"));
    m_label->setTextFormat(Qt::PlainText);
    m_label->setWordWrap(true);
    m_label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_label->setAttribute(Qt::WA_TranslucentBackground);
    m_label->hide();
}

WizardGraphic::~WizardGraphic() = default;

void WizardGraphic::handle(QStringView name, const std::function<void()>& body)
{
    auto context = zkhandler::CreateContext(QString::fromUtf16(kProjectName), QStringLiteral("WizardGraphic"),
                                            name.toString(), true, true);
    zkhandler::guard(u"WizardGraphic", name, body);
}

void WizardGraphic::setCaption(const QString& caption)
{
    zkhandler::guard(u"WizardGraphic", u"Caption", [&] {
        m_caption = caption;
        PropertyChanged(kCaption);
        paintGraphic();
    });
}

void WizardGraphic::setPicture(const QImage& picture)
{
    zkhandler::guard(u"WizardGraphic", u"Picture", [&] {
        m_picture = picture;
        PropertyChanged(kPicture);
        paintGraphic();
    });
}

void WizardGraphic::setMaskColor(int32_t color)
{
    zkhandler::guard(u"WizardGraphic", u"MaskColor", [&] {
        m_maskColor = color;
        PropertyChanged(kMaskColor);
        paintGraphic();
    });
}

void WizardGraphic::setUseMaskColor(bool use)
{
    zkhandler::guard(u"WizardGraphic", u"UseMaskColor", [&] {
        m_useMaskColor = use;
        PropertyChanged(kUseMaskColor);
        paintGraphic();
    });
}

void WizardGraphic::Refresh()
{
    zkhandler::guard(u"WizardGraphic", u"Refresh", [&] { paintGraphic(); });
}

void WizardGraphic::paintGraphic()
{
    handle(u"UserControl_Paint", [&] { render(); });
}

void WizardGraphic::render()
{
    QImage& surface = beginPaint(ui::sysColor(ui::COLOR_BTNFACE));
    {
        QPainter p(&surface);
        const int W = ScaleWidth(), H = ScaleHeight();
        const int x1 = 0, y1 = 0, x2 = std::max(0, W - 1), y2 = std::max(0, H - 1);
        const QColor light = ui::sysColor(ui::COLOR_BTNHIGHLIGHT), shadow = ui::sysColor(ui::COLOR_BTNSHADOW);
        auto frame = [&](int a, int b, int c, int d, const QColor& topLeft, const QColor& bottomRight) {
            ui::drawLine(p, {a, b}, {c, b}, topLeft);
            ui::drawLine(p, {c, b}, {c, d}, bottomRight);
            ui::drawLine(p, {c, d}, {a, d}, bottomRight);
            ui::drawLine(p, {a, d}, {a, b}, topLeft);
        };
        frame(x1, y1, x2, y2, shadow, light);
        frame(x1 + 1, y1 + 1, x2 - 1, y2 - 1, light, shadow);

        const bool hasCaption = !m_caption.isEmpty();
        const bool hasPicture = !m_picture.isNull();
        int picWidth = 0, picHeight = 0;
        if (hasPicture) {
            picWidth = ui::roundHalfEven(ui::himetricToPixelsX(ui::pixelsToHimetricX(m_picture.width())));
            picHeight = ui::roundHalfEven(ui::himetricToPixelsY(ui::pixelsToHimetricY(m_picture.height())));
        }
        int picX = 0, picY = 0;
        QRect captionRect;
        if (hasCaption && !hasPicture) {
            captionRect = QRect(8, 8, W - 16, H - 16);
        } else if (hasPicture && !hasCaption) {
            picX = (W - picWidth) / 2;
            picY = (H - picHeight) / 2;
        } else {
            picX = (W - picWidth) / 2;
            picY = (H / 2 - picHeight) / 2;
            captionRect = QRect(8, H / 2 + 8, W - 16, H / 2 - 16);
        }
        if (m_label->isHidden() == hasCaption) m_label->setVisible(hasCaption);
        if (hasCaption) {
            captionRect.setWidth(std::max(0, captionRect.width()));
            captionRect.setHeight(std::max(0, captionRect.height()));
            m_label->setGeometry(captionRect);
            m_label->setText(m_caption);
        }
        if (hasPicture) {
            picX = std::max(0, picX);
            picY = std::max(0, picY);
            ui::DrawStateImage(p, m_picture, picX, picY, picWidth, picHeight, ui::colorOf(ui::COLORREF(m_maskColor)),
                               m_useMaskColor, true);
        }
    }
    endPaint();
}

void WizardGraphic::InitProperties()
{
    handle(u"UserControl_InitProperties", [&] {
        m_caption = DisplayName();
        m_picture = QImage();
        m_maskColor = 0;
        m_useMaskColor = false;
    });
}

void WizardGraphic::ReadProperties(const ui::PropertyBag& bag)
{
    handle(u"UserControl_ReadProperties", [&] {
        m_caption = com::vb::CStr(bag.ReadProperty(kCaption, com::Variant(QString())));
        m_picture = bag.ReadPicture(kPicture);
        m_maskColor = com::vb::CLng(bag.ReadProperty(kMaskColor, com::Variant(0)));
        m_useMaskColor = com::vb::CBool(bag.ReadProperty(kUseMaskColor, com::Variant(false)));
    });
}

void WizardGraphic::WriteProperties(ui::PropertyBag& bag)
{
    handle(u"UserControl_WriteProperties", [&] {
        bag.WriteProperty(kCaption, m_caption, com::Variant(QString()));
        bag.WritePicture(kPicture, m_picture);
        bag.WriteProperty(kMaskColor, int(m_maskColor), com::Variant(0));
        bag.WriteProperty(kUseMaskColor, m_useMaskColor, com::Variant(false));
    });
}

void WizardGraphic::resizeEvent(QResizeEvent*)
{
    handle(u"UserControl_Resize", [&] { paintGraphic(); });
}

}  // namespace kxlib
