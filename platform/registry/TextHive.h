#pragma once
// The line-based text form of a hive: the storage of earlier versions (read
// once to migrate a hive) and the readable export (regsvr --export).
//     KESTRIX-REGISTRY-HIVE 1 <generation>
//     K <key path>                      one line per key, parents first
//     V <value name> <type> <data>      the values of the key line above
//     END
// Key paths are the key names joined by "\" ("@" is the root key itself),
// an empty value name is "@". In names and string data every byte outside
// printable ASCII and each of "%", "@", "\" is written as %XX (names are
// UTF-8). Data are "s:<escaped bytes>" for the text types, "d:<decimal>"
// for a 4-byte REG_DWORD and "x:<hex bytes>" otherwise.
//
// Pure functions on memory; no state, safe from any thread.

#include "Registry.h"

#include <QByteArray>
#include <QString>
#include <memory>
#include <vector>

namespace reg::detail {

struct TextValue {
    QString name;
    DWORD type = REG_NONE;
    QByteArray data;
};

// One key of a hive in memory, with its values and subkeys in the order of
// creation. Names compare without regard to case.
struct TextKey {
    QString name;
    std::vector<TextValue> values;
    std::vector<std::unique_ptr<TextKey>> kids;

    TextKey* child(const QString& n) const;
    TextValue* value(const QString& n);
};

// The first bytes of every text hive.
extern const QByteArray kTextHiveMagic;

// Parses a whole text hive into `root`; false with a reason in `why` when
// the text is damaged (any unknown line, bad escape or a missing END line).
bool parseTextHive(const QByteArray& text, TextKey* root, QString* why);
// Writes `root` in the text form (generation 1).
QByteArray writeTextHive(const TextKey& root);

}  // namespace reg::detail
