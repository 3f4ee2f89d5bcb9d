#pragma once
// RetailSalesDataset: the data set of every SQL Server test. Create builds
// the test's own database (the first 30 characters of library, suite and
// test names joined by "_") on the server of the build's options, one
// transaction per script, and replaces the workspace project "Project1" by
// one over it (trusted connection, the database item enciphered); Save
// saves that project; Delete drops the database when the server lists it.
// Server, login and password go into the connection string each in the
// driver manager's safe form (braces when a value holds ";", "{", "}" or
// outer blanks). No state between calls. The object library is reached
// late-bound (kxlib.ODBCConnection, the workspace).
//
// Failure behaviour: every member promotes with "RetailSalesDataset" and its
// procedure name; the first failing script stops Create (the scripts before
// it stay committed); Save without a "Project1" fails with error 91.

#include "Build.h"

#include <framework/Kxcomd.h>

#include <QStringList>

namespace kxsqd {

struct _RetailSalesDataset : kxcomd::IDataset {
    static const com::IID& iid();
};

class RetailSalesDataset : public kxcomd::Implements<RetailSalesDataset, _RetailSalesDataset, kxcomd::IDataset> {
public:
    static const com::CLSID& classId();
    static const com::InterfaceDescription& dispatchTable();

    void Create(const QString& LibraryName, const QString& SuiteName, const QString& TestName,
                com::ComPtr<com::IDispatch> Workspace) override;
    void Save(const QString& LibraryName, const QString& SuiteName, const QString& TestName,
              com::ComPtr<com::IDispatch> Workspace) override;
    void Delete(const QString& LibraryName, const QString& SuiteName, const QString& TestName) override;

    static QString TestDatabaseName(const QString& library, const QString& suite, const QString& test);
    static QString TestConnectionString(const QString& server, const QString& login, const QString& password);
    // The scripts of the eight builders, in the order Create runs them.
    static QStringList Scripts(const QString& database);
};

}  // namespace kxsqd
