#include "Label.h"

#include <ui/Metrics.h>
#include <zkhandler.h>

#include <QLabel>

namespace kxlib {

namespace {

const QString kCaption = QStringLiteral("Caption");
const QString kEnabled = QStringLiteral("Enabled");
const QString kVerticalOffset = QStringLiteral("VerticalOffset");

QLabel* textLabel(QWidget* parent, QWidget* buddy)
{
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setAttribute(Qt::WA_TranslucentBackground);
    label->setAutoFillBackground(false);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    // With a buddy the label underlines the character after "&" instead
    // of showing the mark.
    label->setBuddy(buddy);
    return label;
}

void setTextColour(QLabel* label, const QColor& colour)
{
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, colour);
    label->setPalette(p);
}

}  // namespace

Label::Label(QWidget* parent) : ui::UserControl(parent)
{
    handle(u"UserControl_Initialize", [&] {
        m_highlight = textLabel(this, this);
        m_face = textLabel(this, this);  // made last: above the highlight copy
        m_highlight->hide();
    });
}

Label::~Label() = default;

void Label::handle(QStringView name, const std::function<void()>& body)
{
    auto context =
        zkhandler::CreateContext(QString::fromUtf16(kProjectName), QStringLiteral("Label"), name.toString(), true, true);
    zkhandler::guard(u"Label", name, body);
}

void Label::setCaption(const QString& caption)
{
    zkhandler::guard(u"Label", u"Caption", [&] {
        m_caption = caption;
        UpdateView();
        PropertyChanged(kCaption);
    });
}

void Label::setEnabledLook(bool enabled)
{
    zkhandler::guard(u"Label", u"Enabled", [&] {
        m_enabled = enabled;
        UpdateView();
        PropertyChanged(kEnabled);
    });
}

void Label::setVerticalOffset(int32_t offset)
{
    zkhandler::guard(u"Label", u"VerticalOffset", [&] {
        m_verticalOffset = offset;
        UpdateView();
        PropertyChanged(kVerticalOffset);
    });
}

void Label::setFontName(const QString&) {}
void Label::setFontSize(double) {}
void Label::setFontBold(bool) {}

void Label::UpdateView()
{
    zkhandler::guard(u"Label", u"UpdateView", [&] {
        // Sizes below zero are taken as zero: a widget has no negative size.
        setTextColour(m_face, ui::sysColor(m_enabled ? ui::COLOR_WINDOWTEXT : ui::COLOR_BTNSHADOW));
        m_face->setGeometry(0, m_verticalOffset, std::max(0, ScaleWidth()),
                            std::max(0, ScaleHeight() - m_verticalOffset));
        m_face->setText(m_caption);
        setTextColour(m_highlight, ui::sysColor(ui::COLOR_BTNHIGHLIGHT));
        m_highlight->setGeometry(1, m_verticalOffset + 1, std::max(0, ScaleWidth() - 2),
                                 std::max(0, ScaleHeight() - m_verticalOffset - 2));
        m_highlight->setVisible(!m_enabled);
        m_highlight->setText(m_caption);
    });
}

void Label::InitProperties()
{
    handle(u"UserControl_InitProperties", [&] {
        m_caption = DisplayName();
        m_enabled = true;
        m_verticalOffset = 0;
    });
}

void Label::ReadProperties(const ui::PropertyBag& bag)
{
    handle(u"UserControl_ReadProperties", [&] {
        m_caption = com::vb::CStr(bag.ReadProperty(kCaption, com::Variant(QString())));
        m_enabled = com::vb::CBool(bag.ReadProperty(kEnabled, com::Variant(true)));
        m_verticalOffset = com::vb::CLng(bag.ReadProperty(kVerticalOffset, com::Variant(0)));
    });
}

void Label::WriteProperties(ui::PropertyBag& bag)
{
    handle(u"UserControl_WriteProperties", [&] {
        bag.WriteProperty(kCaption, m_caption, com::Variant(QString()));
        bag.WriteProperty(kEnabled, m_enabled, com::Variant(true));
        bag.WriteProperty(kVerticalOffset, int(m_verticalOffset), com::Variant(0));
    });
}

void Label::resizeEvent(QResizeEvent*)
{
    handle(u"UserControl_Resize", [&] { UpdateView(); });
}

void Label::showEvent(QShowEvent*)
{
    handle(u"UserControl_Show", [&] { UpdateView(); });
}

}  // namespace kxlib
