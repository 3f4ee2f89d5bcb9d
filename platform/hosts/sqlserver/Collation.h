#pragma once
// Names and char values compare as the server's default sort order does:
// without regard to case (Unicode case folding) and ignoring trailing blanks.
// Every SQLite connection of the stand-in registers the collation KXCI and the
// catalog declares its text columns with it.
#include <QString>

struct sqlite3;

namespace sqlsrv {

class Collation {
public:
    // The comparison key of a text: folded case, trailing blanks removed.
    static QString key(const QString& text);
    static bool equal(const QString& a, const QString& b) { return key(a) == key(b); }
    // Registers KXCI (and the LIKE that goes with it) on a connection.
    static void registerWith(sqlite3* db);
};

}  // namespace sqlsrv
