#pragma once
// What a batch gives back: result sets of SELECT statements and the messages
// and errors between them, in the order the statements ran.
#include <QList>
#include <QString>
#include <QVariant>
#include <optional>
#include <vector>

namespace sqlsrv {

// One column of a result: the name and the server's ODBC type code and size.
struct ResultColumn {
    QString name;
    short sqlType = 12;   // SQL_VARCHAR
    long size = 0;
    short digits = 0;
    bool nullable = true;
};

// A value is null (invalid QVariant), a whole number (qlonglong), a text
// (QString) or bytes (QByteArray).
struct ResultSet {
    std::vector<ResultColumn> columns;
    std::vector<std::vector<QVariant>> rows;
};

// A diagnostic record: native error, SQLSTATE, text without the prefix.
struct Diagnostic {
    int native = 0;
    QString state;
    QString text;
    bool fromServer = true;
    bool isInfo() const { return state.startsWith(QLatin1String("01")); }
};

// One result of a batch: a result set, or (no set) the end of the batch; the
// messages that came before it ride on it. failed: the batch stopped here.
struct Outcome {
    std::optional<ResultSet> set;
    QList<Diagnostic> diagnostics;
    bool failed = false;
    long long rowCount = -1;
};

}  // namespace sqlsrv
