#include "DesignRows.h"

#include "JetError.h"
#include "Statement.h"

namespace jet {

QList<DesignRow> DesignRows::rows() const
{
    Statement s(m_file.handle(), QStringLiteral("SELECT Name, Data FROM MSysKxDesign WHERE Kind = ? ORDER BY Seq"),
                {m_kind});
    QList<DesignRow> out;
    while (s.step()) out.append({s.column(0).toString(), s.column(1).toByteArray()});
    return out;
}

void DesignRows::put(const QString& name, const QByteArray& data, const std::optional<QByteArray>& asRead)
{
    m_file.change([&] {
        sqlite3* db = m_file.handle();
        if (asRead) {
            const QVariant stored = Statement::single(
                db, QStringLiteral("SELECT Data FROM MSysKxDesign WHERE Kind = ? AND Name = ?"), {m_kind, name});
            if (stored.toByteArray() != *asRead) throw JetError(3197);
        }
        const QVariant known =
            Statement::single(db, QStringLiteral("SELECT Seq FROM MSysKxDesign WHERE Kind = ? AND Name = ?"), {m_kind, name});
        if (!known.isNull()) {
            Statement::run(db, QStringLiteral("UPDATE MSysKxDesign SET Data = ?, Name = ? WHERE Kind = ? AND Name = ?"),
                           {data, name, m_kind, name});
            return;
        }
        const qint64 seq =
            Statement::single(db, QStringLiteral("SELECT COALESCE(MAX(Seq), 0) + 1 FROM MSysKxDesign WHERE Kind = ?"), {m_kind})
                .toLongLong();
        Statement::run(db, QStringLiteral("INSERT INTO MSysKxDesign (Kind, Name, Seq, Data) VALUES (?, ?, ?, ?)"),
                       {m_kind, name, seq, data});
    });
}

void DesignRows::rename(const QString& name, const QString& newName)
{
    m_file.change([&] {
        sqlite3* db = m_file.handle();
        auto exists = [&](const QString& n) {
            return !Statement::single(db, QStringLiteral("SELECT 1 FROM MSysKxDesign WHERE Kind = ? AND Name = ?"), {m_kind, n})
                        .isNull();
        };
        if (!exists(name)) throw JetError(3265, name);
        if (name.compare(newName, Qt::CaseInsensitive) != 0 && exists(newName)) throw JetError(3012, newName);
        Statement::run(db, QStringLiteral("UPDATE MSysKxDesign SET Name = ? WHERE Kind = ? AND Name = ?"),
                       {newName, m_kind, name});
    });
}

void DesignRows::remove(const QString& name)
{
    m_file.change([&] {
        Statement::run(m_file.handle(), QStringLiteral("DELETE FROM MSysKxDesign WHERE Kind = ? AND Name = ?"),
                       {m_kind, name});
    });
}

}  // namespace jet
