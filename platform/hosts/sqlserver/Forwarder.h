#pragma once
// A connection passed through to another ODBC driver (server.ini Forward=):
// the driver named in the ODBC driver list is loaded and every call of the
// connection and its statements goes to it unchanged. Owned by a Connection.
#include <QString>
#include <sql.h>

namespace sqlsrv {

class Forwarder {
public:
    // Loads the driver; throws SqlError (IM003) when it cannot be loaded.
    explicit Forwarder(const QString& driverName);
    ~Forwarder();
    Forwarder(const Forwarder&) = delete;
    Forwarder& operator=(const Forwarder&) = delete;

    bool connected() const { return connected_; }
    void setConnected(bool c) { connected_ = c; }
    SQLHENV env() const { return env_; }
    SQLHDBC dbc() const { return dbc_; }
    // The driver's function of that name, or null.
    void* symbol(const char* name) const;
    template <typename F>
    F fn(const char* name) const { return reinterpret_cast<F>(symbol(name)); }

private:
    void* lib_ = nullptr;
    SQLHENV env_ = nullptr;
    SQLHDBC dbc_ = nullptr;
    bool connected_ = false;
};

}  // namespace sqlsrv
