#pragma once
// A small writer of side-file records as VB5/VB6 lay them out (the layouts
// are documented in SideFile.h), and the fixture files made with it: the
// side files of tests/fixtures and the Portuguese project in
// tests/fixtures/ptbr. FixtureTest checks the records against literal
// bytes and the committed fixtures against what this writer makes; with
// KX_WRITE_FIXTURES=1 in the environment it writes them.

#include "os/Ansi.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QtEndian>
#include <utility>
#include <vector>

namespace vbtest::frx {

inline QByteArray u16(uint16_t v)
{
    QByteArray b(2, '\0');
    qToLittleEndian<uint16_t>(v, b.data());
    return b;
}

inline QByteArray u32(uint32_t v)
{
    QByteArray b(4, '\0');
    qToLittleEndian<uint32_t>(v, b.data());
    return b;
}

// [u32 length][data]: custom controls' blobs, "$" text.
inline QByteArray counted(const QByteArray& data) { return u32(uint32_t(data.size())) + data; }

// A picture or icon property: [u32 length] then the picture with its own
// "lt\0\0" header and size.
inline QByteArray picture(const QByteArray& image) { return counted(QByteArray("lt\0\0", 4) + u32(uint32_t(image.size())) + image); }

// [u16 count][u16 longest], then [u16 length][bytes] per item.
inline QByteArray list(const QStringList& items)
{
    QByteArray body;
    qsizetype longest = 0;
    for (const QString& s : items) {
        const QByteArray b = os::unicodeToAnsi(s);
        longest = std::max(longest, b.size());
        body += u16(uint16_t(b.size())) + b;
    }
    return u16(uint16_t(items.size())) + u16(uint16_t(longest)) + body;
}

// [u16 count][u16 word], then [u16 length][decimal text] per item; the word
// is the count in the records VB writes for lists built in its designer.
inline QByteArray itemData(const std::vector<int32_t>& values)
{
    QByteArray r = u16(uint16_t(values.size()));
    if (values.empty()) return r;
    r += u16(uint16_t(values.size()));
    for (int32_t v : values) {
        const QByteArray digits = QByteArray::number(v);
        r += u16(uint16_t(digits.size())) + digits;
    }
    return r;
}

// A TextBox's text: [u8 length] below 255 bytes, else [FF][u16 length].
inline QByteArray shortText(const QString& text)
{
    const QByteArray b = os::unicodeToAnsi(text);
    return (b.size() < 0xFF ? QByteArray(1, char(b.size())) : QByteArray(1, char(0xFF)) + u16(uint16_t(b.size()))) + b;
}

// A 2x1 bitmap file in 24-bit colour, the pixels from `seed`.
inline QByteArray bitmap(int seed)
{
    QByteArray pixels;
    for (int i = 0; i < 6; ++i) pixels.append(char((seed * 37 + i * 11) & 0xFF));
    pixels.append(2, '\0');  // rows are padded to 4 bytes
    QByteArray info = u32(40) + u32(2) + u32(1) + u16(1) + u16(24) + u32(0) + u32(uint32_t(pixels.size())) + u32(0)
        + u32(0) + u32(0) + u32(0);
    return "BM" + u32(uint32_t(14 + info.size() + pixels.size())) + u32(0) + u32(uint32_t(14 + info.size())) + info + pixels;
}

// A 1x1 icon file (a directory of one image, its bitmap and masks).
inline QByteArray icon()
{
    const QByteArray image = u32(40) + u32(1) + u32(2) + u16(1) + u16(32) + u32(0) + u32(8) + u32(0) + u32(0) + u32(0)
        + u32(0) + QByteArray("\x10\x20\x30\xFF", 4) + u32(0);
    return u16(0) + u16(1) + u16(1) + QByteArray("\x01\x01\x00\x00", 4) + u16(1) + u16(32) + u32(uint32_t(image.size()))
        + u32(22) + image;
}

// A source file with its side file: `text` (UTF-8 here, Windows-1252 in
// the file, CR LF lines) references the records in order, each "@" in it
// standing for the next record's offset in hex.
inline std::pair<QByteArray, QByteArray> withSideFile(const QString& text, const std::vector<QByteArray>& records)
{
    QByteArray side;
    QString out;
    size_t next = 0;
    for (QChar c : text) {
        if (c != u'@') {
            out += c;
            continue;
        }
        out += QString::number(side.size(), 16).toUpper().rightJustified(4, u'0');
        side += records.at(next++);
    }
    out.replace(QChar(u'\n'), QStringLiteral("\r\n"));
    return {os::unicodeToAnsi(out), side};
}

// The fixture files, by path under tests/fixtures.
std::vector<std::pair<QString, QByteArray>> fixtureFiles();

// Records of the Portuguese form, in file order, for the tests that compare
// them after a change.
struct FormRecords {
    QByteArray icon, logo, data, list, text, single, tab, blob, image1, image2;
};
FormRecords ptbrRecords();

}  // namespace vbtest::frx
