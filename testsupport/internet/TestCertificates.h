#pragma once
// Certificates for the TLS test servers, made once per test program by the
// openssl tool in a temporary folder: an authority (caFile) and, signed by
// it, a server certificate for the names the tests use
// (interfaces.dravonix.example, www.example.test, web.example.test,
// localhost); one for another name (wrongName*); one that has expired
// (expired*, for expired.example.test); and a self-signed one that no
// trusted authority signed (untrusted*). Keys are EC P-256, PEM files.
//
// TestCertificates::get() makes them at its first call (a test fails when
// openssl is missing) and keeps them until the program ends.

#include <QString>

namespace kxtest {

struct TestCertificates {
    QString caFile;
    QString serverCert, serverKey;
    QString wrongNameCert, wrongNameKey;
    QString expiredCert, expiredKey;
    QString untrustedCert, untrustedKey;
    bool ok = false;
    QString error;

    static const TestCertificates& get();
};

// Clears the proxy variables of the environment for the life of the object
// (http_proxy, https_proxy, ftp_proxy, all_proxy, no_proxy, in both cases)
// and puts them back after.
class ScopedNoProxy {
public:
    ScopedNoProxy();
    ~ScopedNoProxy();
    ScopedNoProxy(const ScopedNoProxy&) = delete;
    ScopedNoProxy& operator=(const ScopedNoProxy&) = delete;

private:
    struct Saved;
    Saved* m_saved;
};

}  // namespace kxtest
