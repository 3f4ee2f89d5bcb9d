#pragma once
// The rows of the component classes in the platform interface (the rows
// files interface/MSVB60.txt and MSVB50.txt, whose format those files
// describe), derived from the interface tables: for each class its
// properties in the order of its interface. Name, Text, HTML and every
// property with a let are updatable; the objects (Object, DataFormat,
// HyperLink) are not kept; the code and the file names carry their data
// types. Immutable; safe from any thread.

#include <QStringList>

namespace kxvb {

// One text per row, fields joined by TAB, without line ends.
QStringList componentRows();

}  // namespace kxvb
