#pragma once
// The system tables of a database as each server version shows them: which
// tables and columns exist, their SQL types (as ODBC codes), and the SQLite
// schema that stores them. Only names found here ever reach generated SQLite
// text. The stored tables hold the columns of both versions (plus a few
// columns of the stand-in's own, prefixed kx_, that no query can name); a
// version sees its own columns only, the other's give error 207. A derived
// column (7.00's syscolumns.iscomputed) is computed from stored ones.
#include <QString>
#include <QStringList>
#include <vector>

struct sqlite3;

namespace sqlsrv {

enum class Version { V70, V65 };

// Abstract column types; their ODBC form depends on the version.
enum class ColType { Int, SmallInt, TinyInt, Bit, SysName, Char2, SmallOr8, NText, VarBin, Binary8, Guid, Text255 };

struct TypeInfo {
    short sqlType;
    long size;
};

struct CatalogColumn {
    const char* name;
    ColType type;
    int versions;  // 1 = 7.00, 2 = 6.50, 3 = both
    long size = 0; // for NText / VarBin / Text255: the length per version (7.00)
    long size65 = 0;
    // A column the server computes from the stored ones (syscolumns.iscomputed):
    // its SQLite expression, %1 standing for the table's alias. Not stored.
    const char* derived = nullptr;
    // The column's SQLite text in a query of the table under `alias`.
    QString sql(const QString& alias) const
    {
        return derived ? QString::fromLatin1(derived).arg(alias) : QStringLiteral("%1.\"%2\"").arg(alias, QLatin1String(name));
    }
};

struct CatalogTable {
    const char* name;
    std::vector<CatalogColumn> columns;
    int versions = 3;
    bool serverOnly = false;  // sysdatabases, syslogins: master only
};

class Catalog {
public:
    static const std::vector<CatalogTable>& tables();
    // The table visible under `name` to `version`, or null.
    static const CatalogTable* find(const QString& name, Version version);
    // The column of a table visible to `version`, or null.
    static const CatalogColumn* column(const CatalogTable& table, const QString& name, Version version);
    static TypeInfo typeInfo(const CatalogColumn& column, Version version);
    static bool isText(ColType t) { return t == ColType::SysName || t == ColType::Char2 || t == ColType::NText || t == ColType::Text255; }
    static bool isBinary(ColType t) { return t == ColType::VarBin || t == ColType::Binary8; }
    // sysname as the version has it.
    static TypeInfo sysname(Version v) { return v == Version::V70 ? TypeInfo{-9, 128} : TypeInfo{12, 30}; }
    static int identifierLimit(Version v) { return v == Version::V70 ? 128 : 30; }
    static int textChunk(Version v) { return v == Version::V70 ? 4000 : 255; }

    // Creates the system tables of one database in schema `schema` of `db` and
    // fills the rows every new database has. Throws SqlError on failure.
    static void createDatabase(sqlite3* db, const QString& schema, bool master, Version version);
    // Creates the server tables (logins, databases) in master.
    static void createServerTables(sqlite3* db);
};

}  // namespace sqlsrv
