#pragma once
// The replication procedures of a database: publications and their articles
// (transactional and snapshot; merge on 7.00 only), filters, sync views and
// column partitions, each taking the argument forms the server takes. Runs
// inside the session's transaction; throws SqlError. One per statement.
#include "Result.h"
#include "Syntax.h"

#include <QHash>
#include <QVariant>

namespace sqlsrv {

class CatalogWriter;
class Session;

class Replication {
public:
    Replication(Session& session, CatalogWriter& writer);
    // Runs the procedure; false when `procedure` is none of its own.
    bool run(const QString& procedure, const Statement& st, QList<Diagnostic>& pending);

private:
    QHash<QString, QVariant> params(const Statement& st, const QStringList& names) const;
    QString schema() const;
    int publication(const QString& name);
    QString mergePublication(const QString& name);
    int objectId(const QString& name, const QString& owner, const QStringList& types);
    int article(int pubid, const QString& name);
    void addPublication(const QHash<QString, QVariant>& p, bool merge);
    void addArticle(const QHash<QString, QVariant>& p);
    void changeArticle(const QHash<QString, QVariant>& p);
    void articleColumn(const QHash<QString, QVariant>& p);
    void articleFilter(const QHash<QString, QVariant>& p, bool view);
    void changePublication(const QHash<QString, QVariant>& p, bool merge);
    void addMergeArticle(const QHash<QString, QVariant>& p);
    void changeMergeArticle(const QHash<QString, QVariant>& p);
    void mergeFilter(const QHash<QString, QVariant>& p, bool add);
    QByteArray allColumns(int objid);

    Session& s_;
    CatalogWriter& w_;
};

}  // namespace sqlsrv
