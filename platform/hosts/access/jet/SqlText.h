#pragma once
// Our own reading of Jet SQL texts. Nothing here runs SQL: a text is only
// taken apart.
//
// parseSelect() reads the one statement OpenRecordset runs: a table name
// alone, or one single-table SELECT - a column list or `*`, an optional
// WHERE of comparisons of a column with a literal joined by AND, an
// optional ORDER BY, an optional ";". Anything else raises 3251.
//
// queryType() classifies a stored query's text as DAO reports it: TRANSFORM
// 16, DELETE 32, UPDATE 48, INSERT 64, SELECT ... INTO 80, CREATE/ALTER/
// DROP 96, UNION 128, else SELECT 0; a text that is none of them, or whose
// quotes or brackets do not close, raises 3129.
//
// selectList() gives the output columns of a SELECT text (for a stored
// query's Fields) and the tables after FROM. Thread-safe (no state).
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace jet {

struct Comparison {
    QString column;
    QString op;  // = <> < > <= >=
    QVariant value;  // a number, a text, a Boolean, or Null
};

struct OrderKey {
    QString column;
    bool descending = false;
};

struct SelectStatement {
    QString table;
    QStringList columns;  // empty: every column (`*`)
    QList<Comparison> where;
    QList<OrderKey> orderBy;
};

struct OutputColumn {
    QString name;         // the alias, or the column's name
    QString sourceTable;  // empty for an expression
    QString sourceField;  // "*" for `*` or `table.*`
};

class SqlText {
public:
    static SelectStatement parseSelect(const QString& text);
    static int queryType(const QString& text, const QString& connect);
    static QList<OutputColumn> selectList(const QString& text, QStringList* fromTables);
};

}  // namespace jet
