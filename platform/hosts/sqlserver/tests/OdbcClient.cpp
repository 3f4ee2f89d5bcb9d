#include "OdbcClient.h"

#include <gtest/gtest.h>

namespace sqlsrv::test {

std::vector<Diag> diagnostics(SQLSMALLINT type, SQLHANDLE handle)
{
    std::vector<Diag> out;
    for (SQLSMALLINT i = 1;; ++i) {
        SQLCHAR state[6] = {0};
        SQLCHAR text[4096] = {0};
        SQLINTEGER native = 0;
        SQLSMALLINT len = 0;
        if (!SQL_SUCCEEDED(SQLGetDiagRec(type, handle, i, state, &native, text, sizeof text, &len))) break;
        out.push_back({QString::fromLatin1(reinterpret_cast<char*>(state)), int(native),
                       QString::fromUtf8(reinterpret_cast<char*>(text))});
    }
    return out;
}

OdbcClient::OdbcClient()
{
    SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env_);
    SQLSetEnvAttr(env_, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    SQLAllocHandle(SQL_HANDLE_DBC, env_, &dbc_);
}

OdbcClient::~OdbcClient()
{
    SQLDisconnect(dbc_);
    SQLFreeHandle(SQL_HANDLE_DBC, dbc_);
    SQLFreeHandle(SQL_HANDLE_ENV, env_);
}

SQLRETURN OdbcClient::connect(const QString& text, QString* out)
{
    QByteArray in = text.toUtf8();
    SQLCHAR buffer[1024] = {0};
    SQLSMALLINT len = 0;
    const SQLRETURN rc = SQLDriverConnect(dbc_, nullptr, reinterpret_cast<SQLCHAR*>(in.data()), SQL_NTS, buffer,
                                          sizeof buffer, &len, SQL_DRIVER_NOPROMPT);
    if (out) *out = QString::fromUtf8(reinterpret_cast<char*>(buffer));
    return rc;
}

SQLRETURN OdbcClient::connectBytes(const QByteArray& text)
{
    QByteArray in = text;
    return SQLDriverConnect(dbc_, nullptr, reinterpret_cast<SQLCHAR*>(in.data()), SQLSMALLINT(in.size()), nullptr, 0, nullptr,
                            SQL_DRIVER_NOPROMPT);
}

void OdbcClient::disconnect()
{
    SQLDisconnect(dbc_);
}

void OdbcClient::autocommit(bool on)
{
    SQLSetConnectAttr(dbc_, SQL_ATTR_AUTOCOMMIT,
                      reinterpret_cast<SQLPOINTER>(on ? SQL_AUTOCOMMIT_ON : SQL_AUTOCOMMIT_OFF), SQL_IS_UINTEGER);
}

SQLRETURN OdbcClient::endTran(bool commit)
{
    return SQLEndTran(SQL_HANDLE_DBC, dbc_, commit ? SQL_COMMIT : SQL_ROLLBACK);
}

std::vector<Diag> OdbcClient::diags(SQLSMALLINT type) const
{
    return diagnostics(type, type == SQL_HANDLE_DBC ? SQLHANDLE(dbc_) : SQLHANDLE(env_));
}

std::vector<Fetched> OdbcClient::run(const QString& batch)
{
    return runBytes(batch.toUtf8());
}

std::vector<Fetched> OdbcClient::runBytes(const QByteArray& batch)
{
    std::vector<Fetched> out;
    SQLHSTMT st = SQL_NULL_HSTMT;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, dbc_, &st))) {
        ADD_FAILURE() << "no statement handle";
        return out;
    }
    QByteArray text = batch;
    SQLRETURN rc = SQLExecDirect(st, reinterpret_cast<SQLCHAR*>(text.data()), SQL_NTS);
    for (int guard = 0; rc != SQL_NO_DATA && guard < 1000; ++guard) {
        Fetched f;
        f.code = rc;
        f.diags = diagnostics(SQL_HANDLE_STMT, st);
        SQLSMALLINT cols = 0;
        if (rc != SQL_ERROR) SQLNumResultCols(st, &cols);
        for (SQLSMALLINT c = 1; c <= cols; ++c) {
            SQLCHAR name[256] = {0};
            SQLSMALLINT nameLen = 0, type = 0, digits = 0, nullable = 0;
            SQLULEN size = 0;
            SQLDescribeCol(st, c, name, sizeof name, &nameLen, &type, &size, &digits, &nullable);
            f.columns << QString::fromUtf8(reinterpret_cast<char*>(name));
            f.types.push_back(type);
        }
        while (cols > 0 && SQLFetch(st) == SQL_SUCCESS) {
            QStringList row;
            QList<QByteArray> raw;
            for (SQLSMALLINT c = 1; c <= cols; ++c) {
                // Probe the length, then read whole.
                SQLLEN ind = 0;
                char probe[1];
                SQLGetData(st, c, SQL_C_CHAR, probe, 0, &ind);
                if (ind == SQL_NULL_DATA) {
                    row << QStringLiteral("<NULL>");
                    raw << QByteArray();
                    continue;
                }
                QByteArray buf(ind + 1, '\0');
                SQLGetData(st, c, SQL_C_CHAR, buf.data(), buf.size(), &ind);
                row << QString::fromUtf8(buf.constData(), ind);
                raw << QByteArray(buf.constData(), ind);
            }
            f.rows.push_back(row);
            f.bytes.push_back(raw);
        }
        out.push_back(f);
        rc = SQLMoreResults(st);
    }
    SQLFreeHandle(SQL_HANDLE_STMT, st);
    return out;
}

Diag OdbcClient::transaction(const QString& script)
{
    autocommit(false);
    QStringList batches{QString()};
    for (const QString& line : script.split(QStringLiteral("\r\n"))) {
        if (line.trimmed().compare(QLatin1String("GO"), Qt::CaseInsensitive) == 0) {
            batches << QString();
            continue;
        }
        batches.last() += line + QStringLiteral("\r\n");
    }
    for (const QString& b : batches) {
        if (QString(b).remove(QStringLiteral("\r\n")).trimmed().isEmpty()) continue;
        for (const Fetched& f : run(b))
            for (const Diag& d : f.diags)
                if (!d.state.startsWith(QLatin1String("01"))) {
                    endTran(false);
                    autocommit(true);
                    return d;
                }
    }
    const SQLRETURN rc = endTran(true);
    autocommit(true);
    if (rc != SQL_SUCCESS) return Diag{QStringLiteral("HY000"), -1, QStringLiteral("commit failed")};
    return {};
}

Fetched OdbcClient::query(const QString& batch)
{
    for (const Fetched& f : run(batch)) {
        if (f.code == SQL_ERROR) {
            ADD_FAILURE() << "batch failed: " << (f.diags.empty() ? "" : f.diags.back().text.toStdString()) << "\n"
                          << batch.toStdString();
            return f;
        }
        if (!f.columns.isEmpty()) return f;
    }
    return {};
}

Diag OdbcClient::error(const QString& batch)
{
    for (const Fetched& f : run(batch))
        for (const Diag& d : f.diags)
            if (!d.state.startsWith(QLatin1String("01"))) return d;
    return {};
}

}  // namespace sqlsrv::test
