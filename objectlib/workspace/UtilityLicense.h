#pragma once
// The end-user agreement, with the product's and the publisher's names
// (ProductInfo) put in, in two renderings: rich text for the about box
// (Arial 9 pt, a bold 11 pt title and numbered bold section headings in
// dark red) and plain text for the product sheet (the title in capitals,
// sections separated by empty lines).
//
// Failure: promotes what reading the product information raises.
// No state is kept.

#include "../Kxlib.h"

#include <QString>

namespace kxlib::Utility {

KXLIB_API QString LicenseRTF();
KXLIB_API QString LicenseText();

}  // namespace kxlib::Utility
