// The seven searches and replaces of the SQL Server 7 test library over the
// retail-sales database, each on a server and database of its own: the
// database is built as the data set builds it (one transaction per script
// through the object library's ODBCConnection, the project "Project1" with
// a trusted connection and its database item enciphered), the search or the
// replace round trip runs through the object library, and its counts are
// the library's expected ones. A replace round trip counts before, replaces
// and saves, counts from the cache and again from the projects, undoes and
// counts once more; no run may log a problem but the one of a rename whose
// dependent texts could not all be saved. The data set's Delete drops
// the database at the end.
#include "EndToEndFixture.h"

#include <RetailSalesScripts.h>

#include <com/Error.h>

#include <QSet>

using namespace Qt::StringLiterals;
using namespace kxsq70test;

namespace {

// The five counts of a search: references, then the distinct projects,
// collections, objects and properties among them.
struct Counts {
    int32_t references = 0, projects = 0, collections = 0, objects = 0, properties = 0;
    bool operator==(const Counts&) const = default;
};

void PrintTo(const Counts& c, std::ostream* os)
{
    *os << c.references << '/' << c.projects << '/' << c.collections << '/' << c.objects << '/' << c.properties;
}

struct SearchCase {
    const char* name;
    Criteria criteria;
    Counts expected;
};

// Hits before, the replace pass, hits after.
struct ReplaceFigures {
    int32_t sourceHits1 = 0, targetHits1 = 0, attempted = 0, completed = 0, sourceHits2 = 0, targetHits2 = 0;
    bool operator==(const ReplaceFigures&) const = default;
};

void PrintTo(const ReplaceFigures& f, std::ostream* os)
{
    *os << f.sourceHits1 << '/' << f.targetHits1 << '/' << f.attempted << '/' << f.completed << '/' << f.sourceHits2
        << '/' << f.targetHits2;
}

struct ReplaceCase {
    const char* name;
    const char* findWhat;
    const char* replaceWith;
    ReplaceFigures expected;
    // The start of the one problem the save logs, naming the texts that still
    // name a renamed object; null when it logs none.
    const char* problem = nullptr;
};

void PrintTo(const SearchCase& c, std::ostream* os) { *os << c.name; }
void PrintTo(const ReplaceCase& c, std::ostream* os) { *os << c.name; }

Criteria enumerate(const QString& objectFilter = {})
{
    Criteria c;
    c.operation = kxlib::kxOperationEnumerate;
    c.includeReadOnly = true;
    c.objectFilter = objectFilter;
    return c;
}

Criteria findText(const QString& what)
{
    Criteria c;
    c.operation = kxlib::kxOperationFind;
    c.includeReadOnly = true;
    c.findWhat = what;
    c.textMatching = kxlib::kxMatchTypeAnyPartOfText;
    return c;
}

// The 6.5 build reads no length, precision, scale or insert flag of a
// column, and 6.5's generated key names hold only the first 8 characters of
// the table's name, so its counts are lower.
const SearchCase kSearches[] = {
    {"Enumerate", enumerate(), k65 ? Counts{236, 1, 6, 19, 100} : Counts{250, 1, 6, 19, 106}},
    {"FindCustomer", findText(u"Customer"_s), k65 ? Counts{14, 1, 5, 8, 13} : Counts{15, 1, 5, 8, 13}},
    {"ObjectFilter", enumerate(u"{Project1.Tables.dbo.tblCustomer}"_s),
     k65 ? Counts{30, 1, 1, 1, 9} : Counts{33, 1, 1, 1, 10}},
};

const ReplaceCase kReplaces[] = {
    // The texts that name their objects in double quotes ("Order Info",
    // "Fax Default") are saved by both builds.
    {"KeyTerm", "Customer", "Client",
     k65 ? ReplaceFigures{14, 0, 12, 12, 0, 14} : ReplaceFigures{15, 0, 13, 13, 0, 15}},
    {"FieldName", "Fax", "Facsimile", {7, 0, 5, 5, 0, 7}},
    {"FieldNameWithSpaces", "Date Of Birth", "Birthdate", {1, 0, 1, 1, 0, 1}},
    // The procedures that name the table take the new name bare, which the
    // server refuses: the rename stands and they still name the old name.
    {"TableName", "tblSalesOrder", "Sale$ Order Table",
     k65 ? ReplaceFigures{3, 0, 3, 1, 2, 1} : ReplaceFigures{4, 0, 4, 2, 2, 2},
     k65 ? "The replacements saved into project 'Project1' renamed tblSalesOrder to Sale$ Order Table, but these "
           "texts could not be saved and still name the old name: dbo.\"Order Info\", dbo.spOrderInfo."
         : "The replacements saved into project 'Project1' renamed tblSalesOrder to Sale$ Order Table, but these "
           "texts could not be saved and still name the old name: dbo.[Order Info], dbo.spOrderInfo."},
};

class RetailSales : public EndToEnd {
protected:
    void TearDown() override
    {
        if (!database.isEmpty()) deleteDataset();
        EndToEnd::TearDown();
    }

    com::ComPtr<com::IDispatch> connect()
    {
        auto connection = com::createObject(u"kxlib.ODBCConnection"_s);
        EXPECT_TRUE(connection);
        if (!connection) return connection;
        com::putProperty(connection.get(), u"LoginTimeout"_s, 15);
        // An empty login: the trusted connection, the login and password as typed.
        com::call(connection.get(), u"Activate"_s,
                  u"DRIVER=SQL Server;SERVER=Alpha;UID=;PWD=;Trusted_Connection=Yes"_s);
        return connection;
    }

    // The data set's Create: the database, its scripts one transaction
    // each, then the project "Project1" over it.
    void createDataset(const QString& suite, const QString& test)
    {
        database = retailsales::databaseName(kLibrary, suite, test);
        try {
            auto connection = connect();
            ASSERT_TRUE(connection);
            com::call(connection.get(), u"ExecuteTransaction"_s, u"USE master\r\nCREATE DATABASE "_s + database);
            for (const QString& script : retailsales::scripts(database))
                com::call(connection.get(), u"ExecuteTransaction"_s, script);
            com::call(connection.get(), u"Deactivate"_s);
        } catch (const com::Error& e) {
            FAIL() << "building " << qPrintable(database) << ": " << qPrintable(e.description());
        }
        ASSERT_NO_FATAL_FAILURE(addProject(u"Project1"_s, database, true));
        ASSERT_EQ(descriptions(), QStringList());
    }

    // The data set's Delete: drops the database when the server lists it.
    void deleteDataset()
    {
        try {
            auto connection = connect();
            if (!connection) return;
            auto listed = com::call(connection.get(), u"Execute"_s,
                                    u"USE master\r\nSELECT Name FROM sysdatabases WHERE Name='"_s + database + u"'"_s);
            const int32_t rows = com::vb::CLng(com::getProperty(listed.dispatchVal(), u"RowCount"_s));
            if (rows == 1) com::call(connection.get(), u"ExecuteTransaction"_s, u"USE master\r\nDROP DATABASE "_s + database);
            com::call(connection.get(), u"Deactivate"_s);
        } catch (const com::Error& e) {
            ADD_FAILURE() << "dropping " << qPrintable(database) << ": " << qPrintable(e.description());
        }
        EXPECT_FALSE(dump(database).contains("[sysobjects]")) << "the database is gone";
    }

    // The five counts of a search's references; names that differ only in
    // letter case count once.
    static Counts counts(kxlib::Search* search)
    {
        Counts out;
        out.references = search->ReferenceCount();
        auto refs = search->GetReferences();
        QSet<QString> projects, collections, objects, properties;
        for (int32_t i = 0; i < refs->Count(); ++i) {
            const QString p = refs->ProjectName(i), c = p + u'.' + refs->CollectionName(i),
                          o = c + u'.' + refs->ObjectName(i), n = o + u'.' + refs->PropertyName(i);
            projects.insert(p.toLower());
            collections.insert(c.toLower());
            objects.insert(o.toLower());
            properties.insert(n.toLower());
        }
        out.projects = int32_t(projects.size());
        out.collections = int32_t(collections.size());
        out.objects = int32_t(objects.size());
        out.properties = int32_t(properties.size());
        return out;
    }
    // What the references hold, one line each, for the failure messages.
    static QString listing(kxlib::Search* search)
    {
        auto refs = search->GetReferences();
        QStringList lines;
        for (int32_t i = 0; i < refs->Count(); ++i)
            lines << refs->ProjectName(i) + u'.' + refs->CollectionName(i) + u'.' + refs->ObjectName(i) + u'.' +
                         refs->PropertyName(i);
        return lines.join(u"\n"_s);
    }
    int32_t hits(const QString& name, const QString& what) { return find(name, what)->ReferenceCount(); }
    void clearCache() { com::call(com::getProperty(workspace.get(), u"PropertyCache"_s).dispatchVal(), u"Clear"_s); }

    QString database;
};

class RetailSalesSearch : public RetailSales, public ::testing::WithParamInterface<SearchCase> {};
class RetailSalesReplace : public RetailSales, public ::testing::WithParamInterface<ReplaceCase> {};

}  // namespace

TEST_P(RetailSalesSearch, CountsAsTheLibraryExpects)
{
    const SearchCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(createDataset(u"Search"_s, QString::fromUtf8(c.name)));
    auto s = search(u"Search1"_s, c.criteria);
    EXPECT_EQ(counts(s.get()), c.expected) << qPrintable(listing(s.get()));
    EXPECT_EQ(descriptions(), QStringList());
}

INSTANTIATE_TEST_SUITE_P(Suite, RetailSalesSearch, ::testing::ValuesIn(kSearches),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_P(RetailSalesReplace, RoundTripCountsAsTheLibraryExpects)
{
    const ReplaceCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(createDataset(u"Replace"_s, QString::fromUtf8(c.name)));
    const QString source = QString::fromUtf8(c.findWhat), target = QString::fromUtf8(c.replaceWith);

    ReplaceFigures actual;
    auto before = find(u"Search1A"_s, source);
    actual.sourceHits1 = before->ReferenceCount();
    actual.targetHits1 = hits(u"Search1B"_s, target);

    Criteria replace;
    replace.operation = kxlib::kxOperationReplace;
    replace.findWhat = source;
    replace.replaceWith = target;
    auto run = search(u"Search5"_s, replace);
    auto refs = run->GetReferences();
    com::ComPtr<kxlib::_IStatusIndicator> none;
    actual.attempted = refs->StatusCount(kxlib::kxReferenceStatusPending);
    refs->SaveReplacements(false, false, none);
    actual.completed = refs->StatusCount(kxlib::kxReferenceStatusCompleted);
    auto after = find(u"Search2A"_s, source);
    actual.sourceHits2 = after->ReferenceCount();
    actual.targetHits2 = hits(u"Search2B"_s, target);
    EXPECT_EQ(actual, c.expected) << "before:\n"
                                  << qPrintable(listing(before.get())) << "\nleft after:\n"
                                  << qPrintable(listing(after.get())) << "\nfirst error: "
                                  << qPrintable(firstError(refs.get()));

    // The values the projects hold now, not the cache's.
    clearCache();
    EXPECT_EQ(hits(u"Search3A"_s, source), c.expected.sourceHits2);
    EXPECT_EQ(hits(u"Search3B"_s, target), c.expected.targetHits2);

    // The undo reverses every completed replacement.
    const int32_t pending = refs->StatusCount(kxlib::kxReferenceStatusPending);
    const int32_t reversals = refs->StatusCount(kxlib::kxReferenceStatusCompleted);
    EXPECT_EQ(reversals, actual.completed);
    refs->UndoReplacements(false, false, none);
    EXPECT_EQ(refs->StatusCount(kxlib::kxReferenceStatusPending) - pending, reversals)
        << qPrintable(firstError(refs.get()));
    EXPECT_EQ(hits(u"Search4A"_s, source), actual.sourceHits1);
    EXPECT_EQ(hits(u"Search4B"_s, target), actual.targetHits1);
    const QStringList problems = descriptions();
    if (c.problem) {
        ASSERT_EQ(problems.size(), 1) << qPrintable(problems.join(u"\n"_s));
        EXPECT_TRUE(problems[0].startsWith(QString::fromUtf8(c.problem))) << qPrintable(problems[0]);
    } else {
        EXPECT_EQ(problems, QStringList());
    }
}

INSTANTIATE_TEST_SUITE_P(Suite, RetailSalesReplace, ::testing::ValuesIn(kReplaces),
                         [](const auto& info) { return std::string(info.param.name); });

// The data set's texts: the database name cut to 30 characters, and the
// project's parameters without login or password, the database enciphered
// yet read back plain.
TEST_F(RetailSales, DatabaseNameIsCutAndTheProjectHoldsNoLogin)
{
    EXPECT_EQ(retailsales::databaseName(u"kxsq65"_s, u"Replace"_s, u"FieldNameWithSpaces"_s),
              u"kxsq65_Replace_FieldNameWithSp"_s);
    EXPECT_EQ(retailsales::databaseName(u"kxsq70"_s, u"Search"_s, u"Enumerate"_s), u"kxsq70_Search_Enumerate"_s);
    ASSERT_NO_FATAL_FAILURE(createDataset(u"Replace"_s, u"FieldNameWithSpaces"_s));
    EXPECT_EQ(database, kLibrary + u"_Replace_FieldNameWithSp"_s);
    const auto parameters = com::make<zkcom::DataString>();
    parameters->putText(project->Parameters());
    EXPECT_EQ(parameters->GetValue(com::Variant(u"Database"_s), QString()), database);
    EXPECT_FALSE(project->Parameters().contains(database)) << "the database item is enciphered";
    for (const QString& item : {u"Login"_s, u"Password"_s, u"UID"_s, u"PWD"_s})
        EXPECT_EQ(parameters->GetValue(com::Variant(item), u"none"_s), u"none"_s) << qPrintable(item);
    EXPECT_EQ(parameters->GetValue(com::Variant(u"TrustedConnection"_s), QString()), u"Yes"_s);
}
