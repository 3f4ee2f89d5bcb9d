#pragma once
// The one error type of the Jet files: a DAO error number with DAO's text.
// Every failing call of this library throws JetError before it has written
// anything (a failed change is rolled back). The texts come from one table;
// `%1` in a text is the object the error names. Thread-safe (no state).
#include <QString>
#include <stdexcept>

namespace jet {

class JetError : public std::runtime_error {
public:
    // The error `number` with its table text, `%1` replaced by `subject`.
    explicit JetError(int number, const QString& subject = {});

    int number() const { return m_number; }
    const QString& text() const { return m_text; }

    // The table's text for `number` (`%1` left in), empty when unknown.
    static QString textOf(int number);

    // The error number of a failure of the SQLite store (an SQLite result
    // code, primary or extended): 3027 read-only, 3218 locked, 3051 cannot
    // be opened (permission), 3043 I/O, 3026 disk full, 3035 out of memory,
    // 3022 a constraint, 3049 (the file may be damaged) for the rest.
    static int numberOfStorageFailure(int sqliteCode);

private:
    int m_number;
    QString m_text;
};

}  // namespace jet
