#pragma once
// The rows of the form and report classes in the platform interface (the
// rows file interface/MSAC90.txt, whose format that file describes),
// derived from the interface tables: for each class its properties in the
// order of its interface. A property with a let is updatable; the
// sub-object collections are kept and walked, never written; a custom
// control's Object is not kept; the font names and the file names carry
// their data types; a section or control property that some sections or
// controls of a form or a report lack counts Access's 2455 as benign.
// Immutable; safe from any thread.

#include <QStringList>

namespace kxac90::forms {

// One text per row, fields joined by TAB, without line ends.
QStringList formInterfaceRows();

}  // namespace kxac90::forms
