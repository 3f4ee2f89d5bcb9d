#include "Statement.h"

#include "JetError.h"

#include <sqlite3.h>

#include <QHash>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace jet {

namespace statementcache {

// The idle prepared statements of one text, and when the text was last used.
struct Idle {
    std::vector<sqlite3_stmt*> statements;
    quint64 used = 0;
};

struct Connection {
    QHash<QByteArray, Idle> idle;
    quint64 clock = 0;
};

// More idle copies of one text than nested reads ever hold at once.
constexpr size_t kIdlePerText = 4;

std::mutex& cacheMutex()
{
    static std::mutex m;
    return m;
}

std::unordered_map<sqlite3*, Connection>& connections()
{
    static std::unordered_map<sqlite3*, Connection> c;
    return c;
}

sqlite3_stmt* takeIdle(sqlite3* db, const QByteArray& text)
{
    const std::lock_guard lock(cacheMutex());
    const auto c = connections().find(db);
    if (c == connections().end()) return nullptr;
    const auto it = c->second.idle.find(text);
    if (it == c->second.idle.end() || it->statements.empty()) return nullptr;
    sqlite3_stmt* stmt = it->statements.back();
    it->statements.pop_back();
    return stmt;
}

void giveBack(sqlite3* db, const QByteArray& text, sqlite3_stmt* stmt)
{
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    std::vector<sqlite3_stmt*> dropped;
    {
        const std::lock_guard lock(cacheMutex());
        Connection& c = connections()[db];
        Idle& idle = c.idle[text];
        idle.used = ++c.clock;
        if (idle.statements.size() < kIdlePerText) idle.statements.push_back(stmt);
        else dropped.push_back(stmt);
        if (c.idle.size() > qsizetype(Statement::kCachedPerConnection)) {
            auto oldest = c.idle.begin();
            for (auto it = c.idle.begin(); it != c.idle.end(); ++it)
                if (it->used < oldest->used) oldest = it;
            dropped.insert(dropped.end(), oldest->statements.begin(), oldest->statements.end());
            c.idle.erase(oldest);
        }
    }
    for (sqlite3_stmt* s : dropped) sqlite3_finalize(s);
}

}  // namespace statementcache

void Statement::release(sqlite3* db)
{
    std::vector<sqlite3_stmt*> dropped;
    {
        const std::lock_guard lock(statementcache::cacheMutex());
        const auto c = statementcache::connections().find(db);
        if (c == statementcache::connections().end()) return;
        for (const statementcache::Idle& idle : c->second.idle) dropped.insert(dropped.end(), idle.statements.begin(), idle.statements.end());
        statementcache::connections().erase(c);
    }
    for (sqlite3_stmt* s : dropped) sqlite3_finalize(s);
}

Statement::Statement(sqlite3* db, const QString& sql, const QVariantList& binds) : m_db(db), m_text(sql.toUtf8())
{
    m_stmt = statementcache::takeIdle(db, m_text);
    if (!m_stmt && sqlite3_prepare_v2(db, m_text.constData(), int(m_text.size()), &m_stmt, nullptr) != SQLITE_OK) {
        const JetError error = failure();
        sqlite3_finalize(m_stmt);
        m_stmt = nullptr;
        throw error;
    }
    int slot = 0;
    for (const QVariant& v : binds) {
        ++slot;
        int rc;
        switch (v.isNull() ? QMetaType::UnknownType : v.typeId()) {
        case QMetaType::UnknownType: rc = sqlite3_bind_null(m_stmt, slot); break;
        case QMetaType::Double:
        case QMetaType::Float: rc = sqlite3_bind_double(m_stmt, slot, v.toDouble()); break;
        case QMetaType::Bool:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::UChar:
        case QMetaType::LongLong:
        case QMetaType::ULongLong: rc = sqlite3_bind_int64(m_stmt, slot, v.toLongLong()); break;
        case QMetaType::QByteArray: {
            const QByteArray b = v.toByteArray();
            rc = sqlite3_bind_blob64(m_stmt, slot, b.constData(), sqlite3_uint64(b.size()), SQLITE_TRANSIENT);
            break;
        }
        default: {
            const QByteArray t = v.toString().toUtf8();
            rc = sqlite3_bind_text64(m_stmt, slot, t.constData(), sqlite3_uint64(t.size()), SQLITE_TRANSIENT,
                                     SQLITE_UTF8);
        }
        }
        if (rc != SQLITE_OK) {
            // The error is read before the statement goes, which may reset it.
            const JetError error = failure();
            sqlite3_finalize(m_stmt);
            m_stmt = nullptr;
            throw error;
        }
    }
}

Statement::~Statement()
{
    if (m_stmt) statementcache::giveBack(m_db, m_text, m_stmt);
}

JetError Statement::failure() const
{
    const char* file = sqlite3_db_filename(m_db, "main");
    return JetError(JetError::numberOfStorageFailure(sqlite3_extended_errcode(m_db)), QString::fromUtf8(file ? file : ""));
}

void Statement::fail() const
{
    throw failure();
}

bool Statement::step()
{
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW) return true;
    if (rc != SQLITE_DONE) fail();
    return false;
}

int Statement::columns() const
{
    return sqlite3_column_count(m_stmt);
}

QString Statement::columnName(int index) const
{
    return QString::fromUtf8(sqlite3_column_name(m_stmt, index));
}

QVariant Statement::column(int index) const
{
    switch (sqlite3_column_type(m_stmt, index)) {
    case SQLITE_NULL: return {};
    case SQLITE_INTEGER: return QVariant::fromValue<qint64>(sqlite3_column_int64(m_stmt, index));
    case SQLITE_FLOAT: return sqlite3_column_double(m_stmt, index);
    case SQLITE_BLOB: {
        const auto* p = static_cast<const char*>(sqlite3_column_blob(m_stmt, index));
        return QByteArray(p, sqlite3_column_bytes(m_stmt, index));
    }
    default: {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, index));
        return QString::fromUtf8(p, sqlite3_column_bytes(m_stmt, index));
    }
    }
}

void Statement::run(sqlite3* db, const QString& sql, const QVariantList& binds)
{
    Statement s(db, sql, binds);
    while (s.step()) {
    }
}

QVariant Statement::single(sqlite3* db, const QString& sql, const QVariantList& binds)
{
    Statement s(db, sql, binds);
    return s.step() ? s.column(0) : QVariant();
}

QString Statement::quoteName(const QString& name)
{
    QString q = name;
    q.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

}  // namespace jet
