#pragma once
// The one error type of the SQL Server stand-in. A statement that fails throws
// SqlError; the ODBC layer turns it into a diagnostic record. Messages of the
// server carry the "[kxsqlsrv][SQL Server]" prefix when they reach ODBC, those
// of the driver itself "[kxsqlsrv]" only (fromServer = false).
#include <QString>
#include <stdexcept>

namespace sqlsrv {

class SqlError : public std::runtime_error {
public:
    SqlError(int native, QString state, QString text, bool fromServer = true)
        : std::runtime_error(text.toStdString()), native_(native), state_(std::move(state)),
          text_(std::move(text)), fromServer_(fromServer) {}

    int native() const { return native_; }
    const QString& state() const { return state_; }
    const QString& text() const { return text_; }
    bool fromServer() const { return fromServer_; }

    // The common server errors, worded as the server words them: 7.00 gives
    // 170 and names the line, 6.50 gives 102 without it (156 in both for a keyword).
    static SqlError syntax(bool seven, int line, const QString& near) {
        if (!seven)
            return SqlError(102, QStringLiteral("42000"), QStringLiteral("Incorrect syntax near '%1'.").arg(near));
        return SqlError(170, QStringLiteral("42000"),
                        QStringLiteral("Line %1: Incorrect syntax near '%2'.").arg(line).arg(near));
    }
    static SqlError keyword(bool seven, int line, const QString& word) {
        if (!seven)
            return SqlError(156, QStringLiteral("42000"), QStringLiteral("Incorrect syntax near the keyword '%1'.").arg(word));
        return SqlError(156, QStringLiteral("42000"),
                        QStringLiteral("Line %1: Incorrect syntax near the keyword '%2'.").arg(line).arg(word));
    }
    static SqlError invalidColumn(const QString& name) {
        return SqlError(207, QStringLiteral("42S22"), QStringLiteral("Invalid column name '%1'.").arg(name));
    }
    static SqlError invalidObject(const QString& name) {
        return SqlError(208, QStringLiteral("42S02"), QStringLiteral("Invalid object name '%1'.").arg(name));
    }
    static SqlError notImplemented(const QString& kind, const QString& statement) {
        QString s = statement.simplified();
        if (s.size() > 80) s = s.left(80);
        return SqlError(0, QStringLiteral("HYC00"),
                        QStringLiteral("The SQL Server stand-in does not implement %1: %2").arg(kind, s), false);
    }

private:
    int native_;
    QString state_;
    QString text_;
    bool fromServer_;
};

}  // namespace sqlsrv
