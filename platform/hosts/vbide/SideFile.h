#pragma once
// The side files of designers (.frx, .ctx, .pgx, .dox, .dsx): binary
// records that property lines reference as "<name>":<hex offset> (a "$"
// before the name marks a text value). There is no file header; a record
// is found only through its offset, and nothing but the references says
// where one ends.
//
// The layout of a record follows from the property that references it, as
// VB5/VB6 write them (numbers little-endian, text Windows-1252):
//   List of an intrinsic ListBox or ComboBox
//             [u16 count][u16 length of the longest item], then per item
//             [u16 length][bytes]
//             e.g. 02 00 0A 00  08 00 "Aprovado"  0A 00 "Indeferido"
//   ItemData of the same controls
//             [u16 count][u16 word], then per item [u16 length][the
//             value as decimal text]
//             e.g. 03 00 03 00  01 00 "0"  01 00 "0"  01 00 "0"
//             (the word is the count in the records VB writes; one
//             read otherwise is kept while the count stays)
//   Text of an intrinsic TextBox or ComboBox (a multi-line text)
//             [u8 length][bytes] while the text is shorter than 255
//             bytes (0C "txtDescricao"); else [FF][u16 length][bytes]
//   an empty list of either: [u16 0] alone (no "longest" field)
//   OleObjectBlob and Bindings (data-bound user controls): opaque
//   anything else: [u32 length][data]. Pictures and icons (Icon, Picture,
//             MouseIcon, DragIcon, ToolboxBitmap, an image list's
//             ListImage pictures), custom controls' binary blobs (tab
//             pictures, section data, a user control's font...) and long
//             or multi-line text of other properties ("$" references, the
//             text as the data). A picture's data starts with its own
//             "lt\0\0" header (3E 04 00 00 | 6C 74 00 00 36 04 00 00 ...);
//             it is kept opaque.
// A record of a layout the stand-in does not know, or that its layout does
// not fit, is opaque: it reaches from its offset to the next referenced
// offset (or the file's end) and is kept byte for byte, moved only with its
// neighbours. Only a side file that is not there, a second side file, or an
// offset outside the side file refuses the component (that designer alone).
// References are found at every depth: lines of a block and of its
// BeginProperty groups, groups nested in groups included.
//
// Offsets, lengths and counts are checked against the bytes left before
// anything is read or allocated. A change rebuilds the side file in place:
// a changed record takes the place of the old one, a new one goes before
// the record of the next reference in line order (else at the end), a
// record no line references any more leaves; every other byte is kept as
// it was, and every reference whose record moved gets its new offset on
// its line. Records that overlap cannot be rebuilt (380), nor a change
// after which a record would read otherwise than the bytes placed for it
// (an opaque record whose layout would take in a neighbour placed after
// it: 380). The change is
// made on copies and taken only when everything succeeded. The files
// themselves are written by Component::saveAs.

#include "IdeState.h"

#include <QByteArray>
#include <QString>
#include <vector>

namespace vbide {

struct SideLists {
    std::vector<QString> items;
    std::vector<int32_t> data;  // ItemData, in step with items
    // As read: whether the control has an ItemData record, whether the
    // reader understood it (else data reads 0 and the record is kept as
    // it is), and the record's second word.
    bool hasData = false;
    bool dataUnderstood = false;
    uint16_t dataWord = 0;
};

bool isSideReference(QByteArrayView token);
// True for a reference written with "$" (a text value).
bool isTextReference(QByteArrayView token);

// Reads and checks the side file a component's source references (none:
// nothing). Throws a plain LoadError naming the source line and property
// of a bad reference: "frmList.frm line 15: List = "frmList.frx":0002 lies
// outside frmList.frx (4 bytes)" for an offset outside the file,
// "frmA.frm line 9: Picture = "frmA.frx":0000 names frmA.frx, which is not
// there" for a side file that is missing.
void loadSideFile(Component& c);

// The record a line of `t` references, without its length prefix (380 when
// the line holds no valid reference).
QByteArray readSideData(const Component& c, const Target& t, const QString& key);
// The same decoded as text.
QString readSideString(const Component& c, const Target& t, const QString& key);
SideLists readLists(const Component& c, const Target& t);
void writeLists(Component& c, const Target& t, const SideLists& lists);
// Puts `text` into the side file as the record of `key`.
void writeSideString(Component& c, const Target& t, const QString& key, const QString& text);
// Puts a whole record (length prefix included) as the record of `key`,
// referenced as `dollar` says.
void writeSideRecord(Component& c, const Target& t, const QString& key, const QByteArray& record, bool dollar);
// The whole record (length prefix included) that the line of (ordinal, key)
// of `f` references in `bytes`, and in `data` the record without its
// prefix; empty when none fits.
QByteArray sideRecordAt(const SourceFile& f, const QByteArray& bytes, int ordinal, const QString& key,
                        QByteArray* data = nullptr);
// Sets the line of `key` to a plain token; a side-file record it
// referenced leaves the side file.
void setPlainToken(Component& c, const Target& t, const QString& key, const QByteArray& token);

}  // namespace vbide
