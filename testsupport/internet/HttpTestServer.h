#pragma once
// A small web server on 127.0.0.1 for the tests of the internet layer: plain
// HTTP or TLS (a certificate of TestCertificates), scripted per request
// target. It runs on a thread of its own, so a client that blocks the test's
// thread is still served.
//
// A request is answered when its head has arrived (the request line and the
// headers up to the empty line); bodies of requests are not read. The
// target is the one of the request line as sent: a path, or an absolute URL
// when the client talks to the server as to a proxy. An unscripted target
// gets 404 with a short body. Every request head is kept (requests()).
//
// Thread-safety: every member may be called from the test's thread while
// the server runs. The destructor stops the thread.

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <memory>

namespace kxtest {

struct HttpReply {
    int status = 200;
    QByteArray body;
    bool sendLength = true;           // a Content-Length header with the body's size
    qint64 announcedLength = -1;      // a Content-Length other than the body's size
    QByteArray location;              // a Location header
    QList<QPair<QByteArray, QByteArray>> headers;
    bool silent = false;              // accept the request, never answer
    bool reset = false;               // answer with a connection reset
    qint64 cutAfter = -1;             // close after this many body bytes
    QByteArray raw;                   // send these bytes as the whole answer, then close
    int dripMs = 0;                   // one body byte every dripMs milliseconds
};

class HttpTestServer {
public:
    // Plain HTTP, or TLS with the certificate and key files (PEM).
    HttpTestServer();
    HttpTestServer(const QString& certificateFile, const QString& keyFile);
    ~HttpTestServer();
    HttpTestServer(const HttpTestServer&) = delete;
    HttpTestServer& operator=(const HttpTestServer&) = delete;

    quint16 port() const;
    // "host:port:127.0.0.1:<port>": the connect-to pair that sends the
    // client's connections for host:port here.
    QString connectTo(const QString& host, int port) const;
    void route(const QByteArray& target, const HttpReply& reply);
    QList<QByteArray> requests() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

}  // namespace kxtest
