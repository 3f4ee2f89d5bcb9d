#include "zkform.h"
#include "CommandButton.h"

#include <ui/Drawing.h>
#include <ui/Metrics.h>
#include <zkhandler.h>

#include <QPaintDevice>
#include <QWidget>

#include <cmath>
#include <limits>

namespace kxlib::zkform {

namespace {

int64_t twipsOfText(const QWidget* form, const QString& text)
{
    return std::llround(ui::textWidth(form->font(), text) * ui::TwipsPerPixelX());
}

// The width in twips, or nothing when it does not fit 32 bits.
std::optional<int32_t> measure(const QFont& font, QPaintDevice* device, const QString& text)
{
    double twips;
    if (!device) {
        twips = double(text.size()) * 144.0;
    } else {
        const double dpi = device->logicalDpiX() > 0 ? device->logicalDpiX() : ui::logicalDpiX();
        twips = std::nearbyint(ui::textWidth(font, text, device) * 1440.0 / dpi);
    }
    if (twips > double(std::numeric_limits<int32_t>::max())) return std::nullopt;
    return int32_t(twips);
}

int64_t measureInHalves(const QFont& font, QPaintDevice* device, const QString& text)
{
    if (auto w = measure(font, device, text)) return *w;
    const qsizetype half = text.size() / 2;
    if (half == 0) return 0;
    const int64_t second = measureInHalves(font, device, text.mid(half));
    const int64_t first = measureInHalves(font, device, text.left(half));
    return first + second;
}

}  // namespace

int32_t GetIdealButtonWidth(QWidget* form)
{
    return zkhandler::guard(u"zkform", u"GetIdealButtonWidth", [&] {
        if (!form) zkhandler::RaiseInvalidArgument(QStringLiteral("Form"), com::Variant::nothing());
        int64_t widest = 0;
        for (CommandButton* b : form->findChildren<CommandButton*>())
            widest = std::max(widest, twipsOfText(form, b->Caption()));
        const int64_t minimum = twipsOfText(form, QStringLiteral("MMMMMMMM"));
        const int64_t ideal = 2 * twipsOfText(form, QStringLiteral("M")) + widest;
        return int32_t(std::max(ideal, minimum));
    });
}

int32_t GetTextBoxHeight(QWidget* form)
{
    return zkhandler::guard(u"zkform", u"GetTextBoxHeight", [&] {
        if (!form) zkhandler::RaiseInvalidArgument(QStringLiteral("Form"), com::Variant::nothing());
        return int32_t(std::nearbyint(7 * ui::TwipsPerPixelY() + ui::textHeight(form->font()) * ui::TwipsPerPixelY()));
    });
}

int32_t GetTextWidth(const QFont& font, QPaintDevice* device, const QString& text)
{
    try {
        // A sum that still leaves the 32-bit range is a failure: 0.
        const int64_t width = measureInHalves(font, device, text);
        return width > std::numeric_limits<int32_t>::max() ? 0 : int32_t(width);
    } catch (...) {
        return 0;
    }
}

}  // namespace kxlib::zkform
