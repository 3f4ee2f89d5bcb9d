#pragma once
// The value rules of Jet's field types. normalize() turns a value given
// for a field into what is stored, or throws before anything is written:
// a number out of the type's range 3349, a text longer than the field's
// size 3163, a value of the wrong kind 3421, Null into a required field
// 3314 (each naming the field). Types: 1 Boolean (stored -1/0), 2 Byte,
// 3 Integer, 4 Long, 5 Currency, 6 Single, 7 Double, 8 Date, 10 Text,
// 11 Long Binary, 12 Memo, 15 GUID; Jet 4 adds 9 Binary and 20 Decimal.
// Thread-safe (no state).
#include <QString>
#include <QVariant>

namespace jet {

struct FieldDef;

class FieldValue {
public:
    // Whether `type` is a field type of the format (Jet 4 when `jet4`).
    static bool validType(int type, bool jet4);
    // The size a field of `type` has when none is given (Text 50).
    static int defaultSize(int type);
    // The SQLite column type that stores `type`.
    static QString storageType(int type);
    static QVariant normalize(const FieldDef& field, const QVariant& value);
};

}  // namespace jet
