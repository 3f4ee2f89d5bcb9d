#pragma once
// The first page of a database file as the Jet engine itself writes it:
// the page's type bytes 00 01 00 00, the text "Standard Jet DB" with its NUL
// at offset 4, and the engine's version at offset 0x14 (0 for Jet 3, whose
// pages are 2 KB; 1 for Jet 4, whose pages are 4 KB). The rest of the page
// (the enciphered database header) is left zero: no reader of ours looks
// past the signature. Writes the page to `path`; false when it cannot.

#include <QByteArray>
#include <QFile>
#include <QString>

namespace testsupport {

enum class JetVersion { Jet3 = 0, Jet4 = 1 };

inline QByteArray jetPageZero(JetVersion version)
{
    QByteArray page(version == JetVersion::Jet3 ? 2048 : 4096, '\0');
    page.replace(0, 20, QByteArray("\x00\x01\x00\x00Standard Jet DB\x00", 20));
    page[0x14] = char(version);
    return page;
}

inline bool writeJetFile(const QString& path, JetVersion version)
{
    const QByteArray page = jetPageZero(version);
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(page) == page.size();
}

}  // namespace testsupport
