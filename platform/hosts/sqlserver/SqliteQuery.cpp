#include "SqliteQuery.h"

#include "SqlError.h"

#include <sqlite3.h>

namespace sqlsrv {

void SqliteQuery::check(sqlite3* db, int rc)
{
    if (rc == SQLITE_OK || rc == SQLITE_ROW || rc == SQLITE_DONE) return;
    if ((rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED)
        throw SqlError(1222, QStringLiteral("HY000"), QStringLiteral("Lock request time out period exceeded."));
    throw SqlError(0, QStringLiteral("HY000"),
                   QStringLiteral("Storage failure: %1").arg(QString::fromUtf8(sqlite3_errmsg(db))), false);
}

StatementCache::~StatementCache()
{
    clear();
}

sqlite3_stmt* StatementCache::take(const QByteArray& text)
{
    for (auto it = kept_.rbegin(); it != kept_.rend(); ++it) {
        if (it->first != text) continue;
        sqlite3_stmt* st = it->second;
        kept_.erase(std::next(it).base());
        return st;
    }
    return nullptr;
}

void StatementCache::give(const QByteArray& text, sqlite3_stmt* st)
{
    for (const auto& k : kept_)
        if (k.first == text) {
            sqlite3_finalize(st);
            return;
        }
    if (kept_.size() >= kSize) {
        sqlite3_finalize(kept_.front().second);
        kept_.erase(kept_.begin());
    }
    kept_.emplace_back(text, st);
}

void StatementCache::clear()
{
    for (const auto& k : kept_) sqlite3_finalize(k.second);
    kept_.clear();
}

SqliteQuery::SqliteQuery(sqlite3* db, const QString& sql, const QList<QVariant>& binds) : db_(db)
{
    const QByteArray text = sql.toUtf8();
    check(db, sqlite3_prepare_v2(db, text.constData(), int(text.size()), &st_, nullptr));
    bind(binds);
}

SqliteQuery::SqliteQuery(sqlite3* db, StatementCache& cache, const QString& sql, const QList<QVariant>& binds)
    : db_(db), text_(sql.toUtf8())
{
    st_ = cache.take(text_);
    if (!st_)
        check(db, sqlite3_prepare_v3(db, text_.constData(), int(text_.size()), SQLITE_PREPARE_PERSISTENT, &st_, nullptr));
    try {
        bind(binds);
    } catch (...) {
        sqlite3_finalize(st_);
        throw;
    }
    // Given back only once bound: a text that fails to prepare is never kept.
    cache_ = &cache;
}

void SqliteQuery::bind(const QList<QVariant>& binds)
{
    sqlite3* const db = db_;
    for (int i = 0; i < binds.size(); ++i) {
        const QVariant& v = binds[i];
        int rc = SQLITE_OK;
        if (!v.isValid() || v.isNull()) {
            rc = sqlite3_bind_null(st_, i + 1);
        } else if (v.typeId() == QMetaType::QString) {
            const QByteArray u = v.toString().toUtf8();
            rc = sqlite3_bind_text(st_, i + 1, u.constData(), int(u.size()), SQLITE_TRANSIENT);
        } else if (v.typeId() == QMetaType::QByteArray) {
            const QByteArray b = v.toByteArray();
            rc = sqlite3_bind_blob(st_, i + 1, b.constData(), int(b.size()), SQLITE_TRANSIENT);
        } else if (v.typeId() == QMetaType::Double) {
            rc = sqlite3_bind_double(st_, i + 1, v.toDouble());
        } else if (v.typeId() == QMetaType::Bool) {
            rc = sqlite3_bind_int(st_, i + 1, v.toBool() ? 1 : 0);
        } else {
            rc = sqlite3_bind_int64(st_, i + 1, v.toLongLong());
        }
        check(db, rc);
    }
}

SqliteQuery::~SqliteQuery()
{
    if (!cache_ || !st_) {
        sqlite3_finalize(st_);
        return;
    }
    // Reset, the statement ends its part in the transaction and lets go of
    // its bound values; it goes back for the next query of the same text.
    sqlite3_reset(st_);
    sqlite3_clear_bindings(st_);
    cache_->give(text_, st_);
}

bool SqliteQuery::next()
{
    const int rc = sqlite3_step(st_);
    if (rc == SQLITE_ROW) return true;
    check(db_, rc);
    return false;
}

int SqliteQuery::columnCount() const
{
    return sqlite3_column_count(st_);
}

QVariant SqliteQuery::value(int c) const
{
    switch (sqlite3_column_type(st_, c)) {
    case SQLITE_INTEGER: return QVariant(qlonglong(sqlite3_column_int64(st_, c)));
    case SQLITE_FLOAT: return QVariant(sqlite3_column_double(st_, c));
    case SQLITE_TEXT:
        return QVariant(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st_, c)),
                                          sqlite3_column_bytes(st_, c)));
    case SQLITE_BLOB:
        return QVariant(QByteArray(static_cast<const char*>(sqlite3_column_blob(st_, c)), sqlite3_column_bytes(st_, c)));
    default: return QVariant();
    }
}

QVariant SqliteQuery::scalar(sqlite3* db, const QString& sql, const QList<QVariant>& binds)
{
    SqliteQuery q(db, sql, binds);
    QVariant v;
    if (q.next()) v = q.value(0);
    while (q.next()) {}
    return v;
}

void SqliteQuery::exec(sqlite3* db, const QString& sql, const QList<QVariant>& binds)
{
    SqliteQuery q(db, sql, binds);
    while (q.next()) {}
}

QVariant SqliteQuery::scalar(sqlite3* db, StatementCache& cache, const QString& sql, const QList<QVariant>& binds)
{
    SqliteQuery q(db, cache, sql, binds);
    QVariant v;
    if (q.next()) v = q.value(0);
    while (q.next()) {}
    return v;
}

void SqliteQuery::exec(sqlite3* db, StatementCache& cache, const QString& sql, const QList<QVariant>& binds)
{
    SqliteQuery q(db, cache, sql, binds);
    while (q.next()) {}
}

}  // namespace sqlsrv
