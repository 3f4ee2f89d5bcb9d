#pragma once
// Writes the catalogue of a test's stand-in database files directly (every
// database but master, or master alone), as a damaged or hand-edited
// catalogue would read.
#include <QDirIterator>
#include <QString>
#include <gtest/gtest.h>

#include <sqlite3.h>

namespace kxsq70test {

// The stand-in's comparison of names: letter case and trailing blanks do
// not count.
inline int compareNames(void*, int n1, const void* s1, int n2, const void* s2)
{
    const auto key = [](const void* s, int n) {
        QString text = QString::fromUtf8(static_cast<const char*>(s), n);
        while (text.endsWith(u' ')) text.chop(1);
        return text.toCaseFolded();
    };
    return key(s1, n1).compare(key(s2, n2));
}

enum class Databases { AllButMaster, MasterOnly };

// Runs the SQL on every database file under the test's folder (or on the
// masters alone); fails the test when it changes no row.
inline void patchCatalogue(const QString& testDir, const char* sql, Databases which = Databases::AllButMaster)
{
    QDirIterator files(testDir + QStringLiteral("/servers"), {QStringLiteral("*.db")}, QDir::Files, QDirIterator::Subdirectories);
    int patched = 0;
    while (files.hasNext()) {
        const QString file = files.next();
        if (file.endsWith(QStringLiteral("/master.db")) != (which == Databases::MasterOnly)) continue;
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(file.toUtf8().constData(), &db), SQLITE_OK);
        // The names are kept under the server's case-blind comparison.
        sqlite3_create_collation(db, "KXCI", SQLITE_UTF8, nullptr, &compareNames);
        if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK && sqlite3_changes(db) > 0) ++patched;
        sqlite3_close(db);
    }
    ASSERT_GT(patched, 0) << sql;
}

}  // namespace kxsq70test
