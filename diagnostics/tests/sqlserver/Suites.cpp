#include "Suites.h"

#include "Build.h"
#include "RetailSalesDataset.h"

#include <common/ClassTable.h>
#include <framework/TestRows.h>

using namespace Qt::StringLiterals;

namespace kxsqd {

namespace {

// Of two figures, the one of this build.
constexpr int32_t by(int32_t v65, int32_t v70)
{
    return k65 ? v65 : v70;
}

com::ComPtr<kxcomd::IDataset> newDataset()
{
    return com::ComPtr<kxcomd::IDataset>(static_cast<_RetailSalesDataset*>(com::make<RetailSalesDataset>().get()));
}

}  // namespace

const com::IID& _SearchSuite::iid()
{
    static const auto id = com::GUID::fromString(QString::fromUtf16(kBuild.searchSuiteIid));
    return id;
}

const com::CLSID& SearchSuite::classId()
{
    static const auto id = com::GUID::fromString(QString::fromUtf16(kBuild.searchSuiteClsid));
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
    const diag::SearchRow rows[] = {
        {u"Enumerate"_s, u"Enumerate"_s, 4, {}, {}, by(236, 250), 1, 6, 19, by(100, 106)},
        // tblCustomer's primary key lists its key column, which names the
        // term: one hit and one property more than an index that listed
        // none of a unique clustered key's columns gave.
        {u"FindCustomer"_s, u"Find 'Customer'"_s, 0, u"Customer"_s, {}, by(14, 15), 1, 5, 8, 13},
        {u"ObjectFilter"_s, u"Enumerate with object filter"_s, 4, {}, u"{Project1.Tables.dbo.tblCustomer}"_s,
         by(30, 33), 1, 1, 1, by(9, 10)},
    };
    for (const diag::SearchRow& r : rows)
        tests.push_back(diag::newSearchTest(QString::fromUtf16(kBuild.libraryName), r, newDataset()));
}

const com::IID& _ReplaceSuite::iid()
{
    static const auto id = com::GUID::fromString(QString::fromUtf16(kBuild.replaceSuiteIid));
    return id;
}

const com::CLSID& ReplaceSuite::classId()
{
    static const auto id = com::GUID::fromString(QString::fromUtf16(kBuild.replaceSuiteClsid));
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
    // The procedures that name tblSalesOrder take its new name bare, which
    // the server refuses: the rename stands, they still name the old name,
    // and the save logs the one problem that says so.
    const diag::ReplaceRow rows[] = {
        // The primary key's column list is found too and, read-only, is not
        // attempted: it follows the column's rename.
        {u"KeyTerm"_s, u"Replace a key term."_s, u"Customer"_s, u"Client"_s, by(14, 15), 0, by(12, 13), by(12, 13),
         0, by(14, 15), {}},
        {u"FieldName"_s, u"Rename a field."_s, u"Fax"_s, u"Facsimile"_s, 7, 0, 5, 5, 0, 7, {}},
        {u"FieldNameWithSpaces"_s, u"Rename a field."_s, u"Date Of Birth"_s, u"Birthdate"_s, 1, 0, 1, 1, 0, 1, {}},
        {u"TableName"_s, u"Rename a table."_s, u"tblSalesOrder"_s, u"Sale$ Order Table"_s, by(3, 4), 0, by(3, 4),
         by(1, 2), 2, by(1, 2), u"SaveReplacements(Project1)"_s},
    };
    for (const diag::ReplaceRow& r : rows)
        tests.push_back(diag::newReplaceTest(QString::fromUtf16(kBuild.libraryName), r, newDataset()));
}

KXDIAG_CLASS(SearchSuite, true)
KXDIAG_CLASS(ReplaceSuite, true)

}  // namespace kxsqd
