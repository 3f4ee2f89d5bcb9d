#pragma once
// Form metrics in twips: the width that suits a form's command buttons, the
// height of a one-line text box, and the width of a text on a paint device.
// UI thread only.

#include <Kxlib.h>

#include <QFont>
#include <QString>

class QWidget;
class QPaintDevice;

namespace kxlib::zkform {

// 2 x "M" + the widest caption of the form's CommandButtons (measured in the
// form's font), at least "MMMMMMMM".
KXLIB_API int32_t GetIdealButtonWidth(QWidget* form);
// 7 pixels + the height of "M" in the form's font.
KXLIB_API int32_t GetTextBoxHeight(QWidget* form);
// The width of a text in a font on a paint device; without a device (the
// screen) 144 twips a character. A part too wide for 32 bits is measured
// in halves; a total beyond 32 bits and any other failure give 0.
KXLIB_API int32_t GetTextWidth(const QFont& font, QPaintDevice* device, const QString& text);

}  // namespace kxlib::zkform
