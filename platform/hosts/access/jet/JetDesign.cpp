// JetFile, continued: changes to the design of a stored table (a field's
// name and settings, an index's name, the table's validation).
#include "JetFile.h"

#include "JetError.h"
#include "Statement.h"

#include <sqlite3.h>

namespace jet {

namespace {

constexpr int kSystemTableFlag = int(0x80000000);

QString designFieldItem(const QString& name) { return QStringLiteral("field:") + name; }
QString designIndexItem(const QString& name) { return QStringLiteral("index:") + name; }

}  // namespace

void JetFile::alterField(const QString& tableName, const QString& fieldName, const FieldDef& changed)
{
    const TableDef t = table(tableName);
    if (t.attributes & kSystemTableFlag) throw JetError(3027);
    if (!t.connect.isEmpty()) throw JetError(3219);
    const FieldDef* stored = nullptr;
    for (const FieldDef& f : t.fields)
        if (f.name.compare(fieldName, Qt::CaseInsensitive) == 0) stored = &f;
    if (!stored) throw JetError(3265, fieldName);
    const FieldDef old = *stored;
    if (changed.type != old.type || changed.size != old.size || changed.attributes != old.attributes)
        throw JetError(3219);
    const bool renamed = changed.name != old.name;
    if (renamed) {
        if (!validName(changed.name)) throw JetError(3125, changed.name);
        for (const FieldDef& f : t.fields)
            if (&f != stored && f.name.compare(changed.name, Qt::CaseInsensitive) == 0) throw JetError(3010, changed.name);
    }
    if (old.type == 20 && (changed.precision < 1 || changed.precision > 28 || changed.scale < 0 ||
                           changed.scale > changed.precision))
        throw JetError(3259);
    change([&] {
        const qint64 id = objectId(t.name);
        if (renamed) {
            Statement::run(m_db, QStringLiteral("UPDATE MSysKxProperties SET Item = ? WHERE ObjectId = ? AND Item = ?"),
                           {designFieldItem(changed.name), id, designFieldItem(old.name)});
            Statement::run(m_db, QStringLiteral("ALTER TABLE %1 RENAME COLUMN %2 TO %3")
                                     .arg(Statement::quoteName(t.name), Statement::quoteName(old.name),
                                          Statement::quoteName(changed.name)));
            // The indexes keep their keys under the new name.
            for (const IndexDef& x : t.indexes) {
                QStringList parts;
                bool uses = false;
                for (qsizetype i = 0; i < x.fields.size(); ++i) {
                    const bool same = x.fields[i].compare(old.name, Qt::CaseInsensitive) == 0;
                    uses = uses || same;
                    parts << (x.descending.value(i, false) ? QStringLiteral("-") : QStringLiteral("+")) +
                                 (same ? changed.name : x.fields[i]);
                }
                if (!uses) continue;
                Statement::run(m_db,
                               QStringLiteral("UPDATE MSysKxProperties SET Value = ? WHERE ObjectId = ? AND Item = ?"
                                              " AND Name = 'Fields' AND Builtin = 1"),
                               {parts.join(QLatin1Char(';')), id, designIndexItem(x.name)});
            }
            Statement::run(m_db, QStringLiteral("UPDATE MSysRelationships SET szColumn = ? WHERE szObject = ? AND szColumn = ?"),
                           {changed.name, t.name, old.name});
            Statement::run(m_db,
                           QStringLiteral("UPDATE MSysRelationships SET szReferencedColumn = ? WHERE szReferencedObject = ?"
                                          " AND szReferencedColumn = ?"),
                           {changed.name, t.name, old.name});
        }
        const QString item = designFieldItem(changed.name);
        putBuiltin(id, item, QStringLiteral("Required"), 1, changed.required ? -1 : 0);
        putBuiltin(id, item, QStringLiteral("AllowZeroLength"), 1, changed.allowZeroLength ? -1 : 0);
        putBuiltin(id, item, QStringLiteral("DefaultValue"), 10, changed.defaultValue);
        putBuiltin(id, item, QStringLiteral("ValidationRule"), 10, changed.validationRule);
        putBuiltin(id, item, QStringLiteral("ValidationText"), 10, changed.validationText);
        if (old.type == 20) {
            putBuiltin(id, item, QStringLiteral("Precision"), 2, changed.precision);
            putBuiltin(id, item, QStringLiteral("Scale"), 2, changed.scale);
        }
        touch(id);
    });
}

void JetFile::renameIndex(const QString& tableName, const QString& indexName, const QString& newName)
{
    const TableDef t = table(tableName);
    if (t.attributes & kSystemTableFlag) throw JetError(3027);
    const IndexDef* stored = nullptr;
    for (const IndexDef& x : t.indexes)
        if (x.name.compare(indexName, Qt::CaseInsensitive) == 0) stored = &x;
    if (!stored) throw JetError(3265, indexName);
    if (stored->name == newName) return;
    if (!validName(newName)) throw JetError(3125, newName);
    for (const IndexDef& x : t.indexes)
        if (&x != stored && x.name.compare(newName, Qt::CaseInsensitive) == 0) throw JetError(3367, newName);
    IndexDef renamed = *stored;
    renamed.name = newName;
    change([&] {
        const qint64 id = objectId(t.name);
        Statement::run(m_db, QStringLiteral("UPDATE MSysKxProperties SET Item = ? WHERE ObjectId = ? AND Item = ?"),
                       {designIndexItem(newName), id, designIndexItem(stored->name)});
        Statement::run(m_db, QStringLiteral("DROP INDEX IF EXISTS %1")
                                 .arg(Statement::quoteName(QString::number(id) + QLatin1Char('|') + stored->name)));
        createSqliteIndex(id, t.name, renamed);
        touch(id);
    });
}

void JetFile::setTableAttributes(const QString& tableName, int attributes)
{
    constexpr int kSettable = 0x00030001;
    const TableDef t = table(tableName);
    const int flags = (t.attributes & ~kSettable) | (attributes & kSettable);
    if (flags == t.attributes) return;
    change([&] {
        const qint64 id = objectId(t.name);
        Statement::run(m_db, QStringLiteral("UPDATE MSysObjects SET Flags = ? WHERE Id = ?"), {flags, id});
        touch(id);
    });
}

void JetFile::setTableValidation(const QString& tableName, const QString& rule, const QString& text)
{
    const TableDef t = table(tableName);
    if (t.attributes & kSystemTableFlag) throw JetError(3027);
    change([&] {
        const qint64 id = objectId(t.name);
        putBuiltin(id, {}, QStringLiteral("ValidationRule"), 10, rule);
        putBuiltin(id, {}, QStringLiteral("ValidationText"), 10, text);
        touch(id);
    });
}

}  // namespace jet
