#pragma once
// The end-user licence agreement of the product, one fixed text in two
// renderings, with the product's and the publisher's names
// (ProductInfo().Name(), PublisherName()) put in where the text names them.
//
// Failure: what reading the product information raises reaches the caller.
// Concurrency: user-interface thread only; nothing is kept.

#include <Kxlib.h>

#include <QString>

namespace kxlib::Utility {

// Rich text: Arial 9 points; the title bold at 11 points and the numbered
// section headings bold, both dark red (128, 0, 0).
KXLIB_API QString LicenseRTF();
// Plain text: the title in capitals, then the sections, separated by empty
// lines (CR LF line ends).
KXLIB_API QString LicenseText();

}  // namespace kxlib::Utility
