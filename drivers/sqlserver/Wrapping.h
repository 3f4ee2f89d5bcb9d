#pragma once
// The frame the driver puts around a script that renames or changes a table,
// a column or a stored procedure: before it, the scripts that drop the
// replication articles defined on the object (transactional articles, merge
// articles with their subset filters) and the check constraints that the
// change rewrites; after it, the scripts that add all of them again with
// every setting they had, their filter, join and check texts rewritten to the
// new table and column names by Utility::UpdateFilterClause. The project's
// Wrap and its three steps are these functions over the project's
// connection, database and quoted-identifier setting.
//
// Every entry of a piece (one statement, or a check's SETUSER line with its
// ALTER TABLE) ends with CR LF "GO" CR LF; a value between single quotes has
// its quotes doubled.
//
// Failures: a failed catalogue query raises the connection's error; a
// pre-creation command outside 0..3 or a transactional article type outside
// 1, 3, 5, 7, 8, 24 raises the invalid-case-selector error (-32753). The
// project's members add the context lines, so the caller's change never runs
// on a failed wrap. Nothing is cached: the catalogue is read when the wrap
// is built. Concurrency: the driver's thread.

#include <QString>

#include <cstdint>

namespace kxlib {
struct IODBCConnection;
}

namespace kxsq70::Wrapping {

// The 32 hexadecimal digits of a new GUID (GlobalUtility::CreateGUID
// without its braces and dashes), for the names of new filter procedures
// and synchronisation views.
QString guidDigits();

struct Source {
    kxlib::IODBCConnection* connection = nullptr;
    QString database;
    bool quotedIdentifiers = false;
};

// Each step empties both pieces and fills them from the catalogue.
void WrapTransArticles(const Source& source, int32_t objectId, const QString& objectName, const QString& oldColumnName,
                       const QString& newColumnName, QString& before, QString& after);
void WrapMergeArticles(const Source& source, int32_t objectId, const QString& objectName, const QString& oldColumnName,
                       const QString& newColumnName, QString& before, QString& after);
void WrapCheckConstraints(const Source& source, int32_t objectId, const QString& objectName,
                          const QString& oldColumnName, const QString& newColumnName, QString& before, QString& after);

// Whether a transactional article publishes part of its table: its column
// bitmap (hexadecimal text, the last digit holding columns 1 to 4) is not
// that of all `columnCount` columns, compared without letter case. A table
// without columns is never partitioned.
bool Partitioned(const QString& bitmap, int32_t columnCount);

// The statements the steps run, for tests and traces.
QString TransArticleQuery(const QString& database, int32_t objectId);
QString MergeArticleQuery(const QString& database, int32_t objectId);
QString CheckQuery(const QString& database, int32_t objectId);

}  // namespace kxsq70::Wrapping
