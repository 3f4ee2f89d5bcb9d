// The Access 97 collections over a database the Access97 program built:
// the document collections with their stamps and their one retry of a
// failing refresh, the tables' bitmaps and links, the command bars (none
// without forms), the table-level collections without a refresh of their
// documents, and the object commands.

#include "Ac80Support.h"

#include <Builders.h>

#include <DaoDocument.h>

#include <os/HostInstance.h>
#include <os/Process.h>
#include <support/GlobalUtility.h>

using namespace ac80test;
using namespace kxac80;
namespace builders = acctest::builders;

namespace {

class CollectionsTest : public Ac80Test {
protected:
    ~CollectionsTest() override
    {
        for (const QString& c : {u"Forms"_s, u"Reports"_s, u"Scripts"_s, u"Modules"_s})
            dao::failDocumentsRefresh(c, 0);
    }
    com::ComPtr<com::IDispatch> startOwnAccess(const QString& file)
    {
        const auto utility = com::make<zkcom::GlobalUtility>();
        const QString commandLine = u'"' + Utility::Access8EXEPath() + u"\" "_s + os::QuoteArgument(file);
        return utility->CreateProcess(commandLine, file, QString(), QString(), 16, true, 10000);
    }
    // A database with the extreme data set's forms, reports, macro, module
    // and command bar, built through the Access97 program and saved.
    QString designed(const QString& name)
    {
        const QString file = database(name, [](com::IDispatch* db) { addTable(db, u"tblDedudiv"_s); });
        const auto app = startOwnAccess(file);
        EXPECT_TRUE(app);
        if (!app) return file;
        QDir().mkpath(path(u"tmp"_s));
        builders::createExtremeForms(app.get(), 8, path(u"tmp"_s), builders::Flavor::Extreme);
        builders::createExtremeReports(app.get(), 8, path(u"tmp"_s), builders::Flavor::Extreme);
        builders::createExtremeMacros(app.get(), 8, path(u"tmp"_s));
        builders::createExtremeModules(app.get(), 8, path(u"tmp"_s));
        builders::createExtremeCommandBars(app.get());
        com::call(app.get(), u"Quit"_s, 1);
        return file;
    }
    static QStringList names(const QString& list)
    {
        QStringList out;
        for (const QString& line : list.split(u"\r\n"_s, Qt::SkipEmptyParts)) out.append(line.section(u'\t', 0, 0));
        return out;
    }
    static QStringList fields(const QString& list, const QString& name)
    {
        for (const QString& line : list.split(u"\r\n"_s, Qt::SkipEmptyParts))
            if (line.section(u'\t', 0, 0) == name) return line.split(u'\t');
        return {};
    }
    static com::ComPtr<kxdrv::ICollection> collection(kxac80::Project* p, const QString& name)
    {
        return p->GetCollection(name);
    }
};

}  // namespace

TEST_F(CollectionsTest, DocumentsAreListedWithTheirStamps)
{
    const QString file = designed(u"Design.mdb"_s);
    const auto p = project(params(file));
    const struct {
        QString collection;
        QString name;
        QString bitmap;
    } cases[] = {
        {u"Forms"_s, u"frmDedudiv"_s, u"2"_s},
        {u"Reports"_s, u"rptDedudivReport1"_s, u"18"_s},
        {u"Macros"_s, u"DedudivMacro"_s, u"4"_s},
        {u"Modules"_s, u"ModuleDedudiv"_s, u"6"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.collection.toStdString());
        const QString list = collection(p.get(), c.collection)->EnumObjects();
        const QStringList f = fields(list, c.name);
        ASSERT_EQ(f.size(), 7) << list.toStdString();
        EXPECT_EQ(f[1], c.bitmap);
        EXPECT_EQ(f[2].size(), 14) << f[2].toStdString();
        EXPECT_TRUE(f[2].startsWith(QString::number(QDate::currentDate().year())));
        EXPECT_EQ(f.mid(3), (QStringList{u"1"_s, u"1"_s, u"1"_s, u"0"_s}));
    }
    // Listing reports lets a started Access go first.
    ASSERT_TRUE(p->AccessApp());
    ASSERT_EQ(os::runningHostInstances().size(), 1);
    collection(p.get(), u"Reports"_s)->EnumObjects();
    EXPECT_TRUE(os::runningHostInstances().isEmpty());
    p->Deactivate();
    p->TearDown();
}

TEST_F(CollectionsTest, AFailingRefreshIsTriedOnceMoreThenListedAsItStands)
{
    const QString file = designed(u"Refresh.mdb"_s);
    for (int failures : {1, 2, -1}) {
        SCOPED_TRACE(failures);
        const auto p = project(params(file));
        ASSERT_TRUE(p->Database());
        dao::failDocumentsRefresh(u"Forms"_s, failures);
        const QString list = collection(p.get(), u"Forms"_s)->EnumObjects();
        EXPECT_EQ(names(list), QStringList{u"frmDedudiv"_s});
        dao::failDocumentsRefresh(u"Forms"_s, 0);
        p->Deactivate();
        p->TearDown();
    }
}

TEST_F(CollectionsTest, TablesByTheirLinks)
{
    const QString back = database(u"Back.mdb"_s, [](com::IDispatch* db) { addTable(db, u"Remote"_s); });
    const QString file = database(u"Links.mdb"_s, [&](com::IDispatch* db) {
        addTable(db, u"Local"_s);
        addTable(db, u"msysHidden"_s);
        addTable(db, u"~TMPCLP1"_s);
        addTable(db, u"JetLink"_s, u";DATABASE="_s + back, u"Remote"_s);
    });
    for (const QString& exclude : {u"1"_s, u"0"_s}) {
        Params params = this->params(file);
        params.excludeLinkedTableFields = exclude;
        const auto p = project(params);
        const QString list = collection(p.get(), u"Tables"_s)->EnumObjects();
        EXPECT_EQ(names(list), (QStringList{u"Local"_s, u"JetLink"_s}));
        const QStringList local = fields(list, u"Local"_s);
        const QStringList link = fields(list, u"JetLink"_s);
        ASSERT_EQ(local.size(), 7);
        ASSERT_EQ(link.size(), 7);
        EXPECT_EQ(local[1], u"20"_s);
        EXPECT_EQ(local[6], u"0"_s);
        EXPECT_EQ(link[1], u"22"_s);
        EXPECT_EQ(link[6], u"1"_s);
        EXPECT_EQ(link[2].size(), 15);
        EXPECT_TRUE(link[2].endsWith(exclude == u"1"_s ? u"0"_s : u"1"_s));
        p->Deactivate();
        p->TearDown();
    }
}

TEST_F(CollectionsTest, CommandBarsOnlyWithFormsAndNeverBuiltIn)
{
    const QString bare = database(u"Bare.mdb"_s);
    {
        const auto p = project(params(bare));
        EXPECT_EQ(collection(p.get(), u"CommandBars"_s)->EnumObjects(), QString());
        EXPECT_TRUE(os::runningHostInstances().isEmpty()) << "no Access started for a database without forms";
        p->TearDown();
    }
    const auto p = project(params(designed(u"Bars.mdb"_s)));
    const QString list = collection(p.get(), u"CommandBars"_s)->EnumObjects();
    const QStringList bar = fields(list, u"DedudivToolBar"_s);
    ASSERT_EQ(bar.size(), 7) << list.toStdString();
    EXPECT_EQ(bar.mid(2), (QStringList{QString(), u"1"_s, u"1"_s, u"1"_s, u"0"_s}));
    EXPECT_EQ(names(list), QStringList{u"DedudivToolBar"_s});
    p->Deactivate();
    p->TearDown();
}

TEST_F(CollectionsTest, ObjectCommands)
{
    const QString file = designed(u"Commands.mdb"_s);
    const auto p = project(params(file));
    const auto forms = collection(p.get(), u"Forms"_s);
    EXPECT_EQ(forms->EnumObjectCommands(u"frmDedudiv"_s), u"&Design\t26\tFalse\tOpen the form in design view."_s);
    EXPECT_EQ(collection(p.get(), u"Macros"_s)->EnumObjectCommands(u"DedudivMacro"_s), QString());
    QString description;
    EXPECT_EQ(actest::numberOf([&] { forms->ExecuteObjectCommand(u"frmDedudiv"_s, 1); }, &description), -32753);
    EXPECT_EQ(description, u"Invalid case selector (1)."_s);
    // "&Design" opens the form in Access and leaves the project's database open.
    ASSERT_TRUE(p->Database());
    forms->ExecuteObjectCommand(u"frmDedudiv"_s, 0);
    const auto app = p->AccessApp();
    ASSERT_TRUE(app);
    EXPECT_TRUE(Utility::ObjectIsOpen(app.get(), 2, u"frmDedudiv"_s));
    EXPECT_TRUE(p->Database());
    p->Deactivate();
    p->TearDown();
}

TEST_F(CollectionsTest, TableLevelCollections)
{
    const QString file = database(u"Levels.mdb"_s, [](com::IDispatch* db) {
        addTable(db, u"A"_s);
        addTable(db, u"B"_s);
        addQuery(db, u"qSelect"_s, u"SELECT * FROM A"_s);
        addQuery(db, u"~sq_cHidden"_s, u"SELECT * FROM A"_s);
        addQuery(db, u"qDelete"_s, u"DELETE * FROM A"_s);
    });
    const auto p = project(params(file));
    const QString queries = collection(p.get(), u"Queries"_s)->EnumObjects();
    EXPECT_EQ(names(queries), (QStringList{u"qSelect"_s, u"qDelete"_s}));
    EXPECT_EQ(fields(queries, u"qSelect"_s)[1], u"14"_s);
    EXPECT_EQ(fields(queries, u"qDelete"_s)[1], u"11"_s);
    EXPECT_TRUE(fields(queries, u"qSelect"_s)[2].endsWith(u"0"_s));
    EXPECT_EQ(collection(p.get(), u"Relationships"_s)->EnumObjects(), QString());
    EXPECT_EQ(collection(p.get(), u"ImportSpecs"_s)->EnumObjects(), QString());
    for (const QString& c : {u"Relationships"_s, u"ImportSpecs"_s, u"Queries"_s})
        EXPECT_EQ(collection(p.get(), c)->EnumCommands(), QString());
    EXPECT_EQ(collection(p.get(), u"Queries"_s)->EnumObjectCommands(u"qSelect"_s),
              u"&Design\t26\tFalse\tOpen the query in design view.\r\n&SQL\t0\tFalse\tOpen the query in SQL view."_s);
    p->Deactivate();
    p->TearDown();
}
