#pragma once
// A small FTP server on 127.0.0.1 for the tests of the internet layer: the
// commands a client of active, binary transfers sends (USER, PASS, PWD,
// CWD, CDUP, TYPE, EPRT, PORT, SIZE, RETR, STOR, NOOP, SYST, QUIT), over a
// folder of its own. Anonymous logins are taken unless refuseLogins() is
// set; passive mode is refused. It runs on a thread of its own.
//
// Paths are confined to the folder: ".." never climbs above its root.
// Failures are answered as a common server does: 550 "No such file or
// directory." for a missing file or folder, 530 for a refused login.
//
// Thread-safety: every member may be called from the test's thread while
// the server runs. The destructor stops the thread.

#include <QString>
#include <QStringList>

#include <memory>

namespace kxtest {

class FtpTestServer {
public:
    explicit FtpTestServer(const QString& rootFolder);
    ~FtpTestServer();
    FtpTestServer(const FtpTestServer&) = delete;
    FtpTestServer& operator=(const FtpTestServer&) = delete;

    quint16 port() const;
    QString connectTo(const QString& host, int port) const;
    void refuseLogins(bool refuse);
    // Every command received, in order (the argument of PASS left out).
    QStringList commands() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

}  // namespace kxtest
