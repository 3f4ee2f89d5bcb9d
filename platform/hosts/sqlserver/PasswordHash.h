#pragma once
// Login passwords as master keeps them: PBKDF2-HMAC-SHA256 with a random
// 16-byte salt and 100,000 iterations, stored as
// "pbkdf2-sha256$<iterations>$<salt hex>$<key hex>". The password itself is
// never stored, logged or shown. Thread-safe (no state).
#include <QByteArray>
#include <QString>

namespace sqlsrv {

class PasswordHash {
public:
    static QString make(const QString& password);
    // Constant-time comparison of the derived key; false for a malformed record.
    static bool verify(const QString& password, const QString& record);
    static QByteArray pbkdf2(const QByteArray& password, const QByteArray& salt, int iterations, int length);
};

}  // namespace sqlsrv
