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

SqliteQuery::SqliteQuery(sqlite3* db, const QString& sql, const QList<QVariant>& binds) : db_(db)
{
    const QByteArray text = sql.toUtf8();
    check(db, sqlite3_prepare_v2(db, text.constData(), int(text.size()), &st_, nullptr));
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
    sqlite3_finalize(st_);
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

}  // namespace sqlsrv
