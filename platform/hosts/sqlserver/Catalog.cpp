#include "Catalog.h"

#include "Collation.h"
#include "SqlError.h"

#include <sqlite3.h>

#include <algorithm>

namespace sqlsrv {

namespace {

using T = ColType;

std::vector<CatalogColumn> referenceColumns()
{
    std::vector<CatalogColumn> c = {{"constid", T::Int, 3}, {"fkeyid", T::Int, 3}, {"rkeyid", T::Int, 3},
                                    {"keycnt", T::SmallInt, 3}};
    static std::vector<std::string> names;
    if (names.empty())
        for (int i = 1; i <= 16; ++i) {
            names.push_back("fkey" + std::to_string(i));
            names.push_back("rkey" + std::to_string(i));
        }
    for (const auto& n : names) c.push_back({n.c_str(), T::SmallInt, 3});
    return c;
}

std::vector<CatalogTable> buildTables()
{
    return {
        {"sysobjects",
         {{"name", T::SysName, 3}, {"id", T::Int, 3}, {"xtype", T::Char2, 1}, {"uid", T::SmallInt, 3},
          {"type", T::Char2, 3}, {"status", T::Int, 3}, {"category", T::Int, 3}, {"parent_obj", T::Int, 1},
          {"instrig", T::Int, 2}, {"updtrig", T::Int, 2}, {"deltrig", T::Int, 2}}},
        {"sysusers", {{"uid", T::SmallInt, 3}, {"name", T::SysName, 3}}},
        {"syscolumns",
         {{"id", T::Int, 3}, {"colid", T::SmallOr8, 3}, {"name", T::SysName, 3}, {"xtype", T::TinyInt, 1},
          {"xusertype", T::SmallInt, 1}, {"type", T::TinyInt, 2}, {"usertype", T::SmallInt, 2},
          {"length", T::SmallOr8, 3}, {"prec", T::SmallOr8, 3}, {"scale", T::TinyInt, 3},
          {"cdefault", T::Int, 3}, {"domain", T::Int, 3}, {"status", T::TinyInt, 3}, {"colstat", T::SmallInt, 1},
          {"iscomputed", T::Int, 1, 0, 0, "((%1.\"colstat\" & 4) / 4)"}}},
        {"systypes",
         {{"name", T::SysName, 3}, {"xtype", T::TinyInt, 1}, {"uid", T::SmallInt, 3}, {"usertype", T::SmallInt, 3},
          {"type", T::TinyInt, 3}, {"length", T::SmallOr8, 3}, {"prec", T::SmallOr8, 3}, {"scale", T::TinyInt, 3},
          {"allownulls", T::Bit, 3}, {"tdefault", T::Int, 3}, {"domain", T::Int, 3}, {"xusertype", T::SmallInt, 1}}},
        {"syscomments",
         {{"id", T::Int, 3}, {"number", T::SmallInt, 3}, {"colid", T::SmallOr8, 3}, {"texttype", T::SmallInt, 3},
          {"text", T::NText, 3, 4000, 255}}},
        {"sysindexes",
         {{"id", T::Int, 3}, {"indid", T::SmallInt, 3}, {"name", T::SysName, 3}, {"status", T::Int, 3},
          {"OrigFillFactor", T::TinyInt, 3}, {"keycnt", T::SmallInt, 3}, {"keys", T::VarBin, 1, 816, 0},
          {"keys1", T::VarBin, 2, 0, 255}}},
        {"sysconstraints",
         {{"constid", T::Int, 3}, {"id", T::Int, 3}, {"colid", T::SmallInt, 3}, {"status", T::Int, 3}}},
        {"sysreferences", referenceColumns()},
        {"sysprotects",
         {{"id", T::Int, 3}, {"uid", T::SmallInt, 3}, {"action", T::TinyInt, 3}, {"protecttype", T::TinyInt, 3},
          {"columns", T::VarBin, 3, 32, 32}}},
        {"sysdatabases", {{"name", T::SysName, 3}, {"dbid", T::SmallInt, 3}}, 3, true},
        {"syspublications",
         {{"pubid", T::Int, 3}, {"name", T::SysName, 3}, {"description", T::Text255, 3, 255, 255},
          {"repl_freq", T::TinyInt, 3}, {"status", T::TinyInt, 3}, {"sync_method", T::TinyInt, 3},
          {"allow_anonymous", T::Bit, 1}, {"allow_pull", T::Bit, 1}, {"allow_push", T::Bit, 1},
          {"enabled_for_internet", T::Bit, 1}, {"immediate_sync", T::Bit, 1}, {"independent_agent", T::Bit, 1},
          {"retention", T::Int, 1}}},
        {"sysarticles",
         {{"artid", T::Int, 3}, {"pubid", T::Int, 3}, {"name", T::SysName, 3}, {"objid", T::Int, 3},
          {"filter", T::Int, 3}, {"sync_objid", T::Int, 3}, {"columns", T::VarBin, 3, 32, 32},
          {"creation_script", T::Text255, 3, 255, 255}, {"del_cmd", T::Text255, 3, 255, 255},
          {"description", T::Text255, 3, 255, 255}, {"dest_owner", T::SysName, 1}, {"dest_table", T::SysName, 3},
          {"filter_clause", T::NText, 3, 1073741823, 2147483647}, {"ins_cmd", T::Text255, 3, 255, 255},
          {"pre_creation_cmd", T::TinyInt, 3}, {"schema_option", T::Binary8, 3}, {"status", T::TinyInt, 3},
          {"type", T::TinyInt, 3}, {"upd_cmd", T::Text255, 3, 255, 255}}},
        {"sysmergepublications",
         {{"pubid", T::Guid, 1}, {"name", T::SysName, 1}, {"description", T::Text255, 1, 255}, {"status", T::TinyInt, 1},
          {"allow_anonymous", T::Bit, 1}, {"allow_pull", T::Bit, 1}, {"allow_push", T::Bit, 1},
          {"centralized_conflicts", T::Bit, 1}, {"dynamic_filters", T::Bit, 1}, {"enabled_for_internet", T::Bit, 1},
          {"retention", T::Int, 1}, {"sync_mode", T::TinyInt, 1}},
         1},
        {"sysmergearticles",
         {{"artid", T::Guid, 1}, {"pubid", T::Guid, 1}, {"objid", T::Int, 1}, {"name", T::SysName, 1},
          {"article_resolver", T::Text255, 1, 255}, {"column_tracking", T::Int, 1},
          {"creation_script", T::Text255, 1, 255}, {"description", T::Text255, 1, 255},
          {"pre_creation_command", T::TinyInt, 1}, {"resolver_info", T::Text255, 1, 255},
          {"schema_option", T::Binary8, 1}, {"status", T::TinyInt, 1},
          {"subset_filterclause", T::Text255, 1, 1000}},
         1},
        {"sysmergesubsetfilters",
         {{"artid", T::Guid, 1}, {"pubid", T::Guid, 1}, {"filtername", T::SysName, 1},
          {"join_articlename", T::SysName, 1}, {"join_filterclause", T::Text255, 1, 1000},
          {"join_unique_key", T::Int, 1}},
         1},
    };
}

// Columns the stand-in keeps for itself: never visible to a query.
const char* privateColumns(const QString& table)
{
    if (table == QLatin1String("sysusers")) return ", kx_login TEXT COLLATE KXCI";
    if (table == QLatin1String("syscolumns"))
        return ", kx_nullable INTEGER DEFAULT 1, kx_seed INTEGER, kx_incr INTEGER, kx_rowguid INTEGER DEFAULT 0";
    return "";
}

void exec(sqlite3* db, const QString& sql)
{
    char* err = nullptr;
    if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &err) != SQLITE_OK) {
        QString text = QString::fromUtf8(err ? err : "unknown");
        sqlite3_free(err);
        throw SqlError(0, QStringLiteral("HY000"), QStringLiteral("Storage failure: %1").arg(text), false);
    }
}

}  // namespace

const std::vector<CatalogTable>& Catalog::tables()
{
    static const std::vector<CatalogTable> all = buildTables();
    return all;
}

const CatalogTable* Catalog::find(const QString& name, Version version)
{
    const int bit = version == Version::V70 ? 1 : 2;
    for (const auto& t : tables())
        if ((t.versions & bit) && Collation::equal(QLatin1String(t.name), name)) return &t;
    return nullptr;
}

const CatalogColumn* Catalog::column(const CatalogTable& table, const QString& name, Version version)
{
    const int bit = version == Version::V70 ? 1 : 2;
    for (const auto& c : table.columns)
        if ((c.versions & bit) && Collation::equal(QLatin1String(c.name), name)) return &c;
    return nullptr;
}

TypeInfo Catalog::typeInfo(const CatalogColumn& c, Version v)
{
    const bool seven = v == Version::V70;
    switch (c.type) {
    case T::Int: return {4, 10};
    case T::SmallInt: return {5, 5};
    case T::TinyInt: return {-6, 3};
    case T::Bit: return {-7, 1};
    case T::SysName: return sysname(v);
    case T::Char2: return {1, 2};
    case T::SmallOr8: return seven ? TypeInfo{5, 5} : TypeInfo{-6, 3};
    case T::NText:
        if (c.size > 8000) return seven ? TypeInfo{-10, 1073741823} : TypeInfo{-1, 2147483647};
        return seven ? TypeInfo{-9, c.size} : TypeInfo{12, c.size65};
    case T::Text255: return seven ? TypeInfo{-9, c.size} : TypeInfo{12, c.size65 ? c.size65 : c.size};
    case T::VarBin: return {-3, seven ? c.size : c.size65};
    case T::Binary8: return {-2, 8};
    case T::Guid: return {-11, 36};
    }
    return {12, 255};
}

void Catalog::createDatabase(sqlite3* db, const QString& schema, bool master, Version version)
{
    const QString prefix = QLatin1Char('"') + schema + QLatin1String("\".");
    for (const auto& t : tables()) {
        if (t.serverOnly) continue;
        QStringList cols;
        for (const auto& c : t.columns) {
            if (c.derived) continue;
            QString decl = QLatin1Char('"') + QLatin1String(c.name) + QLatin1Char('"');
            if (isText(c.type) || c.type == T::Guid) decl += QLatin1String(" TEXT COLLATE KXCI");
            else if (isBinary(c.type)) decl += QLatin1String(" BLOB");
            else decl += QLatin1String(" INTEGER DEFAULT 0");
            cols << decl;
        }
        exec(db, QStringLiteral("CREATE TABLE %1%2 (%3%4)")
                     .arg(prefix, QLatin1String(t.name), cols.join(QLatin1String(", ")),
                          QLatin1String(privateColumns(QLatin1String(t.name)))));
        // The keys the catalogue queries select by are indexed, as the
        // server's own system tables are: a lookup by id or name reads a
        // few rows, not the whole table (syscomments of thousands of
        // procedures).
        static const char* const keys[] = {"id",    "name",   "uid",     "colid",  "number",
                                           "pubid", "objid",  "constid", "fkeyid", "rkeyid"};
        for (const auto& c : t.columns) {
            if (std::find_if(std::begin(keys), std::end(keys), [&](const char* k) { return qstrcmp(k, c.name) == 0; })
                == std::end(keys))
                continue;
            exec(db, QStringLiteral("CREATE INDEX %1\"kx_%2_%3\" ON \"%2\" (\"%3\")")
                         .arg(prefix, QLatin1String(t.name), QLatin1String(c.name)));
        }
    }
    exec(db, QStringLiteral("INSERT INTO %1sysusers (uid, name) VALUES (0, 'public'), (1, 'dbo')").arg(prefix));
    if (master) exec(db, QStringLiteral("INSERT INTO %1sysusers (uid, name) VALUES (2, 'guest')").arg(prefix));
    // The base types: name, type, usertype, length, prec, scale (7 xtype = xusertype = type code of 7).
    struct Base { const char* name; int type; int usertype; int length; int prec; int xtype; };
    static const Base bases[] = {
        {"binary", 45, 3, 255, 0, 173},   {"bit", 50, 16, 1, 1, 104},        {"char", 47, 1, 255, 0, 175},
        {"datetime", 61, 12, 8, 23, 61},  {"decimal", 55, 24, 17, 38, 106},  {"float", 62, 8, 8, 15, 62},
        {"image", 34, 20, 16, 0, 34},     {"int", 56, 7, 4, 10, 56},         {"money", 60, 11, 8, 19, 60},
        {"numeric", 63, 10, 17, 38, 108}, {"real", 59, 23, 4, 7, 59},        {"smalldatetime", 58, 22, 4, 16, 58},
        {"smallint", 52, 6, 2, 5, 52},    {"smallmoney", 122, 21, 4, 10, 122}, {"sysname", 39, 18, 30, 30, 231},
        {"text", 35, 19, 16, 0, 35},      {"timestamp", 45, 80, 8, 0, 189},  {"tinyint", 48, 5, 1, 3, 48},
        {"varbinary", 37, 4, 255, 0, 165}, {"varchar", 39, 2, 255, 0, 167},  {"nchar", 47, 0, 8000, 0, 239},
        {"nvarchar", 39, 0, 8000, 0, 231}, {"ntext", 35, 0, 16, 0, 99},      {"uniqueidentifier", 37, 0, 16, 0, 36},
    };
    // 6.50 has no Unicode types and no uniqueidentifier.
    const auto sevenOnly = [](const char* n) {
        return QLatin1String(n).startsWith(QLatin1String("n")) || QLatin1String(n) == QLatin1String("uniqueidentifier");
    };
    for (const auto& b : bases) {
        if (version == Version::V65 && sevenOnly(b.name) && QLatin1String(b.name) != QLatin1String("numeric")) continue;
        exec(db, QStringLiteral("INSERT INTO %1systypes (name, xtype, uid, usertype, type, length, prec, scale, "
                                "allownulls, tdefault, domain, xusertype) VALUES ('%2', %3, 1, %4, %5, %6, %7, 0, 1, 0, 0, %8)")
                     .arg(prefix, QLatin1String(b.name))
                     .arg(b.xtype)
                     .arg(b.usertype)
                     .arg(b.type)
                     .arg(b.length)
                     .arg(b.prec)
                     .arg(QLatin1String(b.name) == QLatin1String("sysname") ? 256 : b.xtype));
    }
}

void Catalog::createServerTables(sqlite3* db)
{
    exec(db, QStringLiteral(
                 "CREATE TABLE kx_logins (name TEXT COLLATE KXCI PRIMARY KEY, suid INTEGER UNIQUE, "
                 "hash TEXT, sysadmin INTEGER DEFAULT 0, dbname TEXT COLLATE KXCI DEFAULT 'master');"
                 "CREATE TABLE sysdatabases (name TEXT COLLATE KXCI UNIQUE, dbid INTEGER PRIMARY KEY AUTOINCREMENT, "
                 "kx_quoted INTEGER DEFAULT 0);"
                 "CREATE TABLE kx_ids (next INTEGER);"
                 "INSERT INTO kx_ids VALUES (1000);"
                 "INSERT INTO sysdatabases (name, dbid) VALUES ('master', 1)"));
}

}  // namespace sqlsrv
