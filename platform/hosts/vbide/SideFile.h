#pragma once
// The side files of designers (.frx, .ctx, .pgx, .dox, .dsx): binary
// records that property lines reference as "<name>":<hex offset>.
//
// A record's framing follows from the property that references it:
//   List      a list: 16-bit count, then per item a 16-bit length and text
//   ItemData  16-bit count, then per item a 32-bit value
//   String properties (and any value written $"...") counted text: 32-bit
//             length, then the text (Windows-1252)
//   anything else (pictures, icons, custom controls' blobs) a 12-byte
//             header "lt\0\0", 32-bit size, 4 bytes, then `size` bytes;
//             kept opaque
// All numbers little-endian. Offsets, lengths and counts are checked
// against the bytes left before anything is read or allocated.
//
// A change rebuilds the side file in reference order: changed records are
// written new, the others copied byte for byte, and every reference whose
// record moved gets its new offset on its line. The change is made on
// copies and taken only when everything succeeded. The files themselves
// are written by Component::saveAs.

#include "IdeState.h"

#include <QByteArray>
#include <QString>
#include <vector>

namespace vbide {

struct SideLists {
    std::vector<QString> items;
    std::vector<int32_t> data;  // ItemData, in step with items
};

bool isSideReference(QByteArrayView token);

// Reads and checks the side file a component's source references (none:
// nothing). Throws LoadError naming the source line of a bad reference.
void loadSideFile(Component& c);

QString readSideString(const Component& c, const QByteArray& token);
SideLists readLists(const Component& c, const Target& t);
void writeLists(Component& c, const Target& t, const SideLists& lists);
void writeSideString(Component& c, const Target& t, const QString& key, const QString& text);

}  // namespace vbide
