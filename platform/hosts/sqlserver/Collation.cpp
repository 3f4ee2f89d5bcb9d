#include "Collation.h"

#include <sqlite3.h>

namespace sqlsrv {

QString Collation::key(const QString& text)
{
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1) == QLatin1Char(' ')) --end;
    return text.left(end).toCaseFolded();
}

namespace {

int compareKeys(void*, int n1, const void* s1, int n2, const void* s2)
{
    const QString a = Collation::key(QString::fromUtf8(static_cast<const char*>(s1), n1));
    const QString b = Collation::key(QString::fromUtf8(static_cast<const char*>(s2), n2));
    return a.compare(b);
}

// LIKE with % and _ over folded texts; [ ] classes are taken literally.
bool likeMatch(const QString& s, qsizetype i, const QString& p, qsizetype j)
{
    while (j < p.size()) {
        const QChar c = p.at(j);
        if (c == QLatin1Char('%')) {
            while (j < p.size() && p.at(j) == QLatin1Char('%')) ++j;
            if (j == p.size()) return true;
            for (qsizetype k = i; k <= s.size(); ++k)
                if (likeMatch(s, k, p, j)) return true;
            return false;
        }
        if (i >= s.size()) return false;
        if (c != QLatin1Char('_') && c != s.at(i)) return false;
        ++i;
        ++j;
    }
    return i == s.size();
}

void likeFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (argc < 2 || sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const auto text = [](sqlite3_value* v) {
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(v)), sqlite3_value_bytes(v));
    };
    // like(pattern, value) is how SQLite calls the function for "value LIKE pattern".
    const QString pattern = Collation::key(text(argv[0]));
    const QString value = Collation::key(text(argv[1]));
    sqlite3_result_int(ctx, likeMatch(value, 0, pattern, 0) ? 1 : 0);
}

}  // namespace

void Collation::registerWith(sqlite3* db)
{
    sqlite3_create_collation(db, "KXCI", SQLITE_UTF8, nullptr, compareKeys);
    sqlite3_create_function(db, "like", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, likeFunction, nullptr,
                            nullptr);
}

}  // namespace sqlsrv
