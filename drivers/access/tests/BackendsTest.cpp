// The back-end databases of linked tables that a project holds open: one
// connection per file (a file reached through a symlink and directly is one
// file; two paths that differ in case are two files here), missing files
// skipped, a file that cannot be opened logged once.

#include "AcTestSupport.h"

#include <base/Problems.h>

using namespace actest;
using namespace kxac90;

namespace {

using Backends = AcTest;

TEST_F(Backends, EachBackendFileIsOpenedOnce)
{
    const QString back = database(u"Back.mdb"_s, [](com::IDispatch* db) {
        addTable(db, u"Customers"_s);
        addTable(db, u"Orders"_s);
    });
    const QString other = database(u"other.mdb"_s, [](com::IDispatch* db) { addTable(db, u"Items"_s); });
    const QString otherCase = database(u"OTHER.mdb"_s, [](com::IDispatch* db) { addTable(db, u"Items"_s); });
    const QString gone = database(u"Gone.mdb"_s, [](com::IDispatch* db) { addTable(db, u"Old"_s); });
    const QString link = path(u"BackLink.mdb"_s);
    ASSERT_TRUE(QFile::link(back, link));
    const QString front = database(u"Front.mdb"_s, [&](com::IDispatch* db) {
        addTable(db, u"Customers"_s, u";DATABASE="_s + back, u"Customers"_s);
        addTable(db, u"Orders"_s, u";DATABASE="_s + link, u"Orders"_s);
        addTable(db, u"Items"_s, u";DATABASE="_s + other, u"Items"_s);
        addTable(db, u"Items2"_s, u";DATABASE="_s + otherCase, u"Items"_s);
        addTable(db, u"Old"_s, u";DATABASE="_s + gone, u"Old"_s);
    });
    ASSERT_TRUE(QFile::remove(gone));
    const auto p = project(params(front));
    ASSERT_TRUE(p->Database());
    p->OpenBackendDatabases();
    QStringList keys;
    for (const auto& [key, db] : p->backendDatabases()) {
        keys.append(key.section(u'/', -1));
        EXPECT_TRUE(db) << key.toStdString();
    }
    keys.sort();
    EXPECT_EQ(keys, (QStringList{u"Back.mdb"_s, u"OTHER.mdb"_s, u"other.mdb"_s}));
    EXPECT_TRUE(loggedTasks().isEmpty()) << loggedTasks().join(u'\n').toStdString();
    p->CloseBackendDatabases();
    EXPECT_TRUE(p->backendDatabases().empty());
    p->Deactivate();
    p->TearDown();
}

TEST_F(Backends, ABackendThatCannotBeOpenedIsLoggedOnceAndKeptWithoutADatabase)
{
    const QString back = database(u"Broken.mdb"_s, [](com::IDispatch* db) { addTable(db, u"Customers"_s); });
    const QString front = database(u"Front.mdb"_s, [&](com::IDispatch* db) {
        addTable(db, u"Customers"_s, u";DATABASE="_s + back, u"Customers"_s);
        addTable(db, u"Customers2"_s, u";DATABASE="_s + back, u"Customers"_s);
    });
    {
        QFile f(back);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("not a database");
    }
    const auto p = project(params(front));
    ASSERT_TRUE(p->Database());
    p->OpenBackendDatabases();
    ASSERT_EQ(p->backendDatabases().size(), 1u);
    EXPECT_FALSE(p->backendDatabases().begin()->second);
    EXPECT_EQ(loggedTasks(), (QStringList{u"OpenBackendDatabase('"_s + back + u"')"_s}));
    // Not tried again until the back-ends are closed.
    p->OpenBackendDatabases();
    EXPECT_EQ(loggedTasks().size(), 1);
    p->Deactivate();
    p->TearDown();
}

}  // namespace
