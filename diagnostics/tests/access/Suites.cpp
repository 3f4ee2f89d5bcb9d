#include "Suites.h"

#include "Build.h"
#include "Datasets.h"

#include <common/ClassTable.h>
#include <framework/TestRows.h>

using namespace Qt::StringLiterals;

namespace kxacd {

namespace {

enum class Data { Retail, Extreme, Password };

// A new data-set object of the row's class: never shared between tests.
com::ComPtr<kxcomd::IDataset> newDataset(Data data)
{
    switch (data) {
    case Data::Retail:
        return com::ComPtr<kxcomd::IDataset>(static_cast<_RetailSalesDataSet*>(com::make<RetailSalesDataSet>().get()));
    case Data::Extreme:
        return com::ComPtr<kxcomd::IDataset>(static_cast<_ExtremeDataset*>(com::make<ExtremeDataset>().get()));
    case Data::Password:
        break;
    }
    return com::ComPtr<kxcomd::IDataset>(static_cast<_PasswordDataSet*>(com::make<PasswordDataSet>().get()));
}

}  // namespace

const com::IID& _SearchSuite::iid()
{
    static const auto id = com::GUID::fromString(buildId(u"{2194601F-5D93-47BC-A3D5-2080D4438690}"));
    return id;
}

const com::CLSID& SearchSuite::classId()
{
    static const auto id = com::GUID::fromString(buildId(u"{C98FD113-394A-4453-B9AB-637A6CA06390}"));
    return id;
}

QString SearchSuite::Name()
{
    return zkhandler::guard(u"SearchSuite", u"ITestSuite_Name", [&] { return u"Search"_s; });
}

QString SearchSuite::Description()
{
    return zkhandler::guard(u"SearchSuite", u"ITestSuite_Description", [&] { return QString(); });
}

void SearchSuite::Load(std::vector<com::ComPtr<kxcomd::ITest>>& tests)
{
    struct Row {
        Data data;
        diag::SearchRow test;
    };
    // The Access 97 build's data sets have no project file (hence fewer
    // collections), no tags, tips or subform links.
    const Row rows[] = {
        {Data::Extreme, {u"Enumerate"_s, u"Enumerate"_s, 4, {}, {}, by(4012, 7827), by(2, 3), by(10, 16), by(21, 28),
         by(613, 1136)}},
        {Data::Extreme, {u"FindCustomer"_s, u"Find 'Customer'"_s, 0, u"Customer"_s, {}, 2, 1, 2, 2, 2}},
        {Data::Extreme, {u"ObjectFilter"_s, u"Enumerate with object filter"_s, 4, {},
         u"{FrontEnd.Reports.rptDedudivReport1}"_s, by(490, 504), 1, 1, 1, by(111, 118)}},
        {Data::Password, {u"EnumeratePassword"_s, u"Enumerate Password"_s, 4, {}, {}, by(4012, 4367), 2, by(10, 10),
         by(21, 24), by(613, 795)}},
    };
    for (const Row& r : rows) tests.push_back(diag::newSearchTest(projectName(), r.test, newDataset(r.data)));
}

const com::IID& _ReplaceSuite::iid()
{
    static const auto id = com::GUID::fromString(buildId(u"{E60109B0-5AFD-4973-9537-F8BA92F8FB90}"));
    return id;
}

const com::CLSID& ReplaceSuite::classId()
{
    static const auto id = com::GUID::fromString(buildId(u"{3A087640-5107-462B-A97A-864FC2D91C90}"));
    return id;
}

QString ReplaceSuite::Name()
{
    return zkhandler::guard(u"ReplaceSuite", u"ITestSuite_Name", [&] { return u"Replace"_s; });
}

QString ReplaceSuite::Description()
{
    return zkhandler::guard(u"ReplaceSuite", u"ITestSuite_Description", [&] { return QString(); });
}

void ReplaceSuite::Load(std::vector<com::ComPtr<kxcomd::ITest>>& tests)
{
    struct Row {
        Data data;
        diag::ReplaceRow test;
    };
    const Row rows[] = {
        {Data::Retail, {u"KeyTerm"_s, u"Replace a key term."_s, u"Customer"_s, u"Client"_s, by(84, 143), 0, by(74, 128),
         by(74, 128), 1, by(83, 142)}},
        {Data::Retail, {u"TableName"_s, u"Rename a table."_s, u"tblCustomer"_s, u"tblClient"_s, by(16, 25), 0,
         by(15, 24), by(15, 24), 0, by(16, 25)}},
        {Data::Retail, {u"FieldName"_s, u"Rename a field."_s, u"Quantity"_s, u"Qty"_s, by(9, 16), 0, by(9, 16),
         by(9, 16), 0, by(9, 16)}},
        {Data::Retail, {u"FormName"_s, u"Rename a form."_s, u"frmSalesOrder"_s, u"Sales Order Form"_s, by(2, 4), 0,
         by(2, 4), by(2, 4), 0, by(2, 4)}},
        {Data::Retail, {u"ReportName"_s, u"Rename a report."_s, u"rptSalesOrders"_s, u"Sales Orders Report"_s, by(2, 4),
         0, by(2, 4), by(2, 4), 0, by(2, 4)}},
        {Data::Extreme, {u"ExtremeReplacement"_s, u"Replace Dedudiv"_s, u"Dedudiv"_s, u"Spruce"_s, by(334, 601), 0,
         by(325, 589), by(325, 589), 1, by(333, 600)}},
    };
    for (const Row& r : rows) tests.push_back(diag::newReplaceTest(projectName(), r.test, newDataset(r.data)));
}

KXDIAG_CLASS(SearchSuite, true)
KXDIAG_CLASS(ReplaceSuite, true)

}  // namespace kxacd
