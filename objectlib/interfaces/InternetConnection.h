#pragma once
// InternetConnection: moves one whole file between this computer and a
// server (ProgID kxlib.InternetConnection): download over HTTP or FTP,
// upload over FTP, on the internet functions of os (Internet.h).
//
// Connect takes a bare server name (HTTP on port 80, FTP on its default
// port) or "https://host[:port]" for HTTP over TLS, whose certificate is
// verified. Files travel as text of one character per byte of the ANSI code
// page (os::ansiToUnicode / unicodeToAnsi), so every byte comes back as it
// was sent.
//
// Failure behaviour: a failed transfer raises nothing. Its text comes back
// in ErrMsg, naming the internet function that failed, its code and the
// code's description (WinInetErrMsg); an FTP command the server refused
// carries the server's reply code and text. HTTP downloads also fail for a
// final status other than 200, a body larger than the maximum size (64 MiB
// unless SetMaximumSize says otherwise, checked before anything is
// allocated), and a body shorter than its announced length. Raised: a
// protocol other than the two (-32751 "Protocol"), Upload on an HTTP
// connection (-32750).
//
// Lifetime and concurrency: Connect opens a session and a connection that
// Disconnect (and the object's end) closes; each Download or Upload opens
// and closes its own request. Every call blocks its caller for the whole
// transfer (windows still repaint). One operation at a time.

#include <Kxlib.h>

#include <com/DispatchObject.h>
#include <os/Internet.h>

namespace kxlib {

struct IInternetConnection : com::IDispatch {
    static const com::IID& iid();
    virtual void Connect(int32_t Protocol, const QString& ServerName, const QString& Username,
                         const QString& Password, QString& ErrMsg) = 0;
    virtual void Disconnect() = 0;
    virtual void Download(const QString& FileName, QString& Text, QString& ErrMsg) = 0;
    virtual bool Upload(const QString& FileName, const QString& Text, QString& ErrMsg) = 0;
};

class KXLIB_API InternetConnection : public com::DispatchObject<InternetConnection, IInternetConnection> {
public:
    static const com::CLSID& classId();
    static const com::InterfaceDescription& dispatchTable();

    static constexpr qint64 kDefaultMaximumSize = 64 * 1024 * 1024;

    ~InternetConnection() override;

    void Connect(int32_t Protocol, const QString& ServerName, const QString& Username, const QString& Password,
                 QString& ErrMsg) override;
    void Disconnect() override;
    void Download(const QString& FileName, QString& Text, QString& ErrMsg) override;
    bool Upload(const QString& FileName, const QString& Text, QString& ErrMsg) override;

    // The largest file Download accepts, in bytes.
    void SetMaximumSize(qint64 bytes) { m_maximumSize = bytes; }

    // The description of a WinInet error code.
    static QString WinInetErrMsg(int32_t Code);

private:
    QString downloadHttp(const QString& fileName, QByteArray& bytes);
    QString downloadFtp(const QString& fileName, QByteArray& bytes);
    QString readToEnd(os::HINTERNET handle, qint64 length, QByteArray& bytes);
    static QString ftpFailure(const QString& prefix);

    os::HINTERNET m_session = 0;
    os::HINTERNET m_connection = 0;
    int32_t m_protocol = 0;
    bool m_secure = false;
    qint64 m_maximumSize = kDefaultMaximumSize;
};

}  // namespace kxlib
