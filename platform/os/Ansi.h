#pragma once
// The ANSI code page of the stand-ins: Windows-1252, one codec for every
// part that reads or writes Windows text files (project and page files,
// profile files).
//
// Decoding never fails and never loses a byte: the five bytes that
// Windows-1252 leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the
// C1 control characters of the same value, so that decoding and encoding
// again gives back every byte. Encoding writes "?" for a character the code
// page cannot hold. Both are pure functions, safe from any thread.

#include "OsGlobal.h"
#include <QByteArray>
#include <QString>

namespace os {

KXOS_API QString ansiToUnicode(QByteArrayView bytes);
KXOS_API QByteArray unicodeToAnsi(QStringView text);
// True when every character of `text` has a byte in the code page.
KXOS_API bool isAnsiRepresentable(QStringView text);

}  // namespace os
