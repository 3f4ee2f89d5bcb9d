#include "RetailSalesDataset.h"

#include <common/ClassTable.h>
#include <framework/Options.h>

#include <ConnectionString.h>
#include <com/ClassFactory.h>
#include <com/LateBound.h>
#include <com/VbErrors.h>
#include <zkhandler.h>

using namespace Qt::StringLiterals;

namespace kxsqd {

namespace {

struct Login {
    QString server, login, password;
};

Login readOptions()
{
    auto options = kxcomd::NewOptions();
    com::IDispatch* o = options.get();
    return {com::vb::CStr(com::getProperty(o, QString::fromUtf16(kBuild.serverOption))),
            com::vb::CStr(com::getProperty(o, QString::fromUtf16(kBuild.loginOption))),
            com::vb::CStr(com::getProperty(o, QString::fromUtf16(kBuild.passwordOption)))};
}

com::ComPtr<com::IDispatch> connect(const Login& l)
{
    auto connection = com::createObject(u"kxlib.ODBCConnection"_s);
    com::putProperty(connection.get(), u"LoginTimeout"_s, 15);
    com::call(connection.get(), u"Activate"_s,
              RetailSalesDataset::TestConnectionString(l.server, l.login, l.password));
    return connection;
}

// "USE <database>", then "GO" unless the script is a table's, then its lines.
QString script(const QString& database, QStringList lines, bool go = true)
{
    if (go) lines.prepend(u"GO"_s);
    lines.prepend(u"USE "_s + database);
    return lines.join(u"\r\n"_s);
}

void run(com::IDispatch* connection, const QStringList& scripts)
{
    for (const QString& s : scripts) com::call(connection, u"ExecuteTransaction"_s, s);
}

QStringList rules(const QString& d)
{
    return {script(d, {u"CREATE RULE range_rule"_s, u"AS @range >= $1000 AND @range < $20000"_s}),
            script(d, {u"CREATE RULE list_rule"_s, u"AS @list IN ('1389', '0736', '0877')"_s}),
            script(d, {u"CREATE RULE \"Pattern Rule\""_s, u"AS @value LIKE '_ _-%[0-9]'"_s})};
}

QStringList defaults(const QString& d)
{
    return {script(d, {u"CREATE DEFAULT PhoneDefault AS 'unknown'"_s}),
            script(d, {u"CREATE DEFAULT \"Fax Default\" AS '800-555-1212'"_s}),
            script(d, {u"CREATE DEFAULT \"Customer City\" AS 'Chicago'"_s}),
            script(d, {u"CREATE DEFAULT CustomerState AS 'IL'"_s})};
}

QStringList datatypes(const QString& d)
{
    return {script(d, {u"EXEC sp_addtype ssn, 'VARCHAR(11)', 'NOT NULL'"_s}),
            script(d, {u"EXEC sp_addtype udtCustomerName, 'VARCHAR(64)', 'NOT NULL'"_s}),
            script(d, {u"EXEC sp_addtype udtPhoneOrFax, 'VARCHAR(32)', 'NOT NULL'"_s})};
}

QStringList tables(const QString& d)
{
    // Table1: one column of every basic type, default lengths.
    const char* columns[] = {"fldBinary BINARY", "fldBit BIT", "fldChar CHAR", "fldDateTime DATETIME",
                             "fldDecimal DECIMAL", "fldFloat FLOAT", "fldImage IMAGE", "fldInt INT",
                             "fldMoney MONEY", "fldNumeric NUMERIC", "fldReal REAL",
                             "fldSmallDateTime SMALLDATETIME", "fldSmallInt SMALLINT", "fldSmallMoney SMALLMONEY",
                             "fldText TEXT", "fldTimestamp TIMESTAMP", "fldTinyInt TINYINT",
                             "fldVarbinary VARBINARY", "fldVarchar VARCHAR"};
    QStringList table1{u"CREATE TABLE Table1 ("_s};
    for (size_t i = 0; i < std::size(columns); ++i)
        table1 << QString::fromLatin1(columns[i]) + (i + 1 < std::size(columns) ? u","_s : u")"_s);
    return {script(d, table1, false),
            script(d,
                   {u"CREATE TABLE tblSalesOrder ("_s, u"OrderID INT IDENTITY(1,1) PRIMARY KEY CLUSTERED,"_s,
                    u"CustomerID INT,"_s, u"OrderDate DATETIME)"_s},
                   false),
            script(d,
                   {u"CREATE TABLE tblCustomer ("_s, u"CustomerID INT IDENTITY(1,1) PRIMARY KEY CLUSTERED,"_s,
                    u"Name udtCustomerName,"_s, u"Phone udtPhoneOrFax,"_s, u"Fax udtPhoneOrFax,"_s,
                    u"\"Date Of Birth\" DATETIME,"_s, u"\"Number of Dependents\" SMALLINT)"_s},
                   false),
            script(d,
                   {u"CREATE TABLE jobs ("_s, u"job_id SMALLINT IDENTITY(1,1) PRIMARY KEY CLUSTERED,"_s,
                    u"job_desc VARCHAR(50) NOT NULL DEFAULT 'New Position - title not formalized yet',"_s,
                    u"min_lvl TINYINT NOT NULL CHECK (min_lvl >= 10),"_s,
                    u"max_lvl TINYINT NOT NULL CHECK (max_lvl <= 250))"_s, u"GO"_s,
                    u"CREATE TRIGGER reminder ON jobs"_s, u"FOR INSERT, UPDATE"_s, u"AS RAISERROR (50009, 16, 10)"_s,
                    u"GO"_s, u"CREATE INDEX Index1 ON jobs (job_id)"_s, u"GO"_s,
                    u"CREATE NONCLUSTERED INDEX \"Index Two\" ON jobs (job_desc)"_s, u"WITH FILLFACTOR = 100"_s},
                   false)};
}

QStringList procedures(const QString& d)
{
    const QStringList body{u"AS"_s, u"SELECT OrderDate, Name"_s, u"FROM tblSalesOrder, tblCustomer"_s,
                           u"WHERE tblSalesOrder.CustomerID = tblCustomer.CustomerID"_s};
    return {script(d, QStringList{u"CREATE PROCEDURE spOrderInfo"_s} + body),
            script(d, QStringList{u"CREATE PROCEDURE \"Order Info\""_s} + body)};
}

QStringList views(const QString& d)
{
    return {script(d, {u"CREATE VIEW View1"_s, u"AS SELECT * FROM Table1"_s}),
            script(d, {u"CREATE VIEW \"View Two\""_s,
                       u"AS SELECT job_id, MAX(job_desc) AS JobMax FROM jobs GROUP BY job_id   "_s}),
            script(d, {u"CREATE VIEW vwCustomersByName"_s, u"AS SELECT Name,Phone"_s, u",Fax"_s,
                       u"FROM tblCustomer"_s, u"WHERE Name >= 'Smith'"_s})};
}

}  // namespace

const com::IID& _RetailSalesDataset::iid()
{
    static const auto id = com::GUID::fromString(QString::fromUtf16(kBuild.datasetIid));
    return id;
}

const com::CLSID& RetailSalesDataset::classId()
{
    static const auto id = com::GUID::fromString(QString::fromUtf16(kBuild.datasetClsid));
    return id;
}

const com::InterfaceDescription& RetailSalesDataset::dispatchTable()
{
    using T = _RetailSalesDataset;
    static const auto table =
        com::InterfaceTable<T>(u"_RetailSalesDataset"_s)
            .method(u"Create"_s, 1, &T::Create, {"LibraryName", "SuiteName", "TestName", "Workspace"})
            .method(u"Save"_s, 2, &T::Save, {"LibraryName", "SuiteName", "TestName", "Workspace"})
            .method(u"Delete"_s, 3, &T::Delete, {"LibraryName", "SuiteName", "TestName"});
    return table;
}

QString RetailSalesDataset::TestDatabaseName(const QString& library, const QString& suite, const QString& test)
{
    return (library + u'_' + suite + u'_' + test).left(30);
}

QString RetailSalesDataset::TestConnectionString(const QString& server, const QString& login, const QString& password)
{
    return u"DRIVER=SQL Server"_s + u";SERVER="_s + kxshared::ConnectionValue(server) + u";UID="_s +
           kxshared::ConnectionValue(login) + u";PWD="_s + kxshared::ConnectionValue(password) +
           u";Trusted_Connection="_s + (login.isEmpty() ? u"Yes"_s : u"No"_s);
}

QStringList RetailSalesDataset::Scripts(const QString& d)
{
    // CreateExtendedProcedures and CreatePublications create nothing.
    return rules(d) + defaults(d) + datatypes(d) + tables(d) + procedures(d) + views(d);
}

void RetailSalesDataset::Create(const QString& LibraryName, const QString& SuiteName, const QString& TestName,
                                com::ComPtr<com::IDispatch> Workspace)
{
    zkhandler::guard(u"RetailSalesDataset", u"IDataset_Create", [&] {
        const Login l = readOptions();
        const QString database = TestDatabaseName(LibraryName, SuiteName, TestName);
        auto connection = connect(l);
        com::call(connection.get(), u"ExecuteTransaction"_s, u"USE master\r\nCREATE DATABASE "_s + database);
        const auto step = [&](const char16_t* name, const QStringList& scripts) {
            zkhandler::guard(u"RetailSalesDataset", QStringView(name), [&] { run(connection.get(), scripts); });
        };
        step(u"CreateRules", rules(database));
        step(u"CreateDefaults", defaults(database));
        step(u"CreateUserDefinedDatatypes", datatypes(database));
        step(u"CreateTables", tables(database));
        step(u"CreateStoredProcedures", procedures(database));
        step(u"CreateExtendedProcedures", {});
        step(u"CreateViews", views(database));
        step(u"CreatePublications", {});
        com::call(connection.get(), u"Deactivate"_s);
        com::Variant projectsValue = com::getProperty(Workspace.get(), u"Projects"_s);
        com::IDispatch* projects = projectsValue.deref().dispatchVal();
        com::call(projects, u"Remove"_s, u"Project1"_s, false);
        com::Variant added = com::call(projects, u"Add"_s, QString::fromUtf16(kBuild.platform), u"Project1"_s);
        auto parameters = com::createObject(u"zkcom.DataString"_s);
        com::call(parameters.get(), u"SetValue"_s, u"Server"_s, l.server, false);
        com::call(parameters.get(), u"SetValue"_s, u"TrustedConnection"_s, u"Yes"_s, false);
        com::call(parameters.get(), u"SetValue"_s, u"LoginTimeout"_s, u"15"_s, false);
        com::call(parameters.get(), u"SetValue"_s, u"Database"_s, database, true);
        com::putProperty(added.deref().dispatchVal(), u"Parameters"_s, com::getProperty(parameters.get(), u"Text"_s));
    });
}

void RetailSalesDataset::Save(const QString&, const QString&, const QString&, com::ComPtr<com::IDispatch> Workspace)
{
    zkhandler::guard(u"RetailSalesDataset", u"IDataset_Save", [&] {
        com::Variant projectsValue = com::getProperty(Workspace.get(), u"Projects"_s);
        com::Variant project = com::getProperty(projectsValue.deref().dispatchVal(), u"Item"_s, u"Project1"_s);
        if (!project.deref().isObject() || !project.deref().dispatchVal()) throw com::vbError(91);
        com::call(project.deref().dispatchVal(), u"Save"_s);
    });
}

void RetailSalesDataset::Delete(const QString& LibraryName, const QString& SuiteName, const QString& TestName)
{
    zkhandler::guard(u"RetailSalesDataset", u"IDataset_Delete", [&] {
        const Login l = readOptions();
        const QString database = TestDatabaseName(LibraryName, SuiteName, TestName);
        auto connection = connect(l);
        com::Variant listed = com::call(connection.get(), u"Execute"_s,
                                        u"USE master\r\nSELECT Name FROM sysdatabases WHERE Name='"_s + database + u"'"_s);
        if (com::vb::CLng(com::getProperty(listed.deref().dispatchVal(), u"RowCount"_s)) == 1)
            com::call(connection.get(), u"ExecuteTransaction"_s, u"USE master\r\nDROP DATABASE "_s + database);
        com::call(connection.get(), u"Deactivate"_s);
    });
}

KXDIAG_CLASS(RetailSalesDataset, true)

}  // namespace kxsqd
