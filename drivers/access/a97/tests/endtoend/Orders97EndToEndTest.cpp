// The Access 97 driver end to end through the object library on the
// platform MSAC80, over the Access 97 orders fixture made by MakeOrders.cpp
// (Jet 3 files through DAO 3.5 and a started Access 97) in a temporary
// folder: made again it reads the same; its two projects (Backend.mdb,
// Frontend.mdb with its links) enumerated without a problem, a search for
// "Customer" that finds exactly the hits of the fixture's manifest
// (a97/tests/fixtures/manifest.txt), its replacement with "Client" saved
// into Access and the databases, and undone until both files read as
// before (kxaccdump), the front end without the reference to the
// companion library, with no Access, hook or silenced sound left.
#include <OrdersEndToEnd.h>

namespace {

using namespace Qt::StringLiterals;
using acorders::endtoend::Facts;
using com::Variant;

using acendtoend::obj;

class Orders97EndToEnd : public acorders::endtoend::OrdersEndToEnd {
protected:
    Orders97EndToEnd()
        : acorders::endtoend::OrdersEndToEnd(Facts{acorders::Version::Access97,
                                                   {acorders::kBackend, acorders::kFrontend},
                                                   QStringLiteral(KXAC80_FIXTURES) + u"/manifest.txt"_s, false})
    {
    }

    // The source, connection and description of the front end's link
    // tblBuyer, read through DAO 3.5.
    QStringList link() const
    {
        const auto engine = com::createObject(u"DAO.DBEngine.35"_s);
        const auto ws = obj(com::call(engine.get(), u"CreateWorkspace"_s, u"link"_s, u"Admin"_s, QString()));
        const auto db = obj(com::call(ws.get(), u"OpenDatabase"_s, path(acorders::kFrontend), false, true));
        const auto def = obj(com::getProperty(obj(com::getProperty(db.get(), u"TableDefs"_s)).get(), u"Item"_s,
                                              u"tblBuyer"_s));
        const auto description =
            obj(com::getProperty(obj(com::getProperty(def.get(), u"Properties"_s)).get(), u"Item"_s, u"Description"_s));
        const QStringList out{com::vb::CStr(com::getProperty(def.get(), u"SourceTableName"_s)),
                              com::vb::CStr(com::getProperty(def.get(), u"Connect"_s)),
                              com::vb::CStr(com::getProperty(description.get(), u"Value"_s))};
        com::call(db.get(), u"Close"_s);
        return out;
    }
};

// The manifest against the files MakeOrders made: every "Customer" they
// hold in their canonical text is one of its hits.
TEST_F(Orders97EndToEnd, TheManifestCountsEveryCustomerTheFilesHold) { expectManifestCountsTheFiles(); }

// Made again in another folder, the files read the same but for the folder
// the links name; both are Jet 3 files last opened by Access 97.
TEST_F(Orders97EndToEnd, MadeAgainTheFilesReadTheSame)
{
    QTemporaryDir other;
    ASSERT_TRUE(other.isValid());
    ASSERT_NO_THROW(acorders::makeOrders(other.path(), acorders::Version::Access97));
    for (const auto& [file, lines] : dumps) {
        QStringList again = acc::dump::dumpPath(other.path() + u'/' + file);
        again.replaceInStrings(other.path(), dir.path());
        EXPECT_EQ(again, lines) << qPrintable(file);
        EXPECT_TRUE(lines.contains(u"format Jet3"_s)) << qPrintable(file);
        EXPECT_TRUE(lines.join(u'\n').contains(uR"("AccessVersion" | 10 | "07.53")"_s)) << qPrintable(file);
    }
    EXPECT_TRUE(os::runningHostInstances().isEmpty());
}

// What the driver lists of the fixture, whatever wrappers the build has.
TEST_F(Orders97EndToEnd, EveryCollectionListsTheObjectsTheFixtureMade)
{
    expectCollections(acorders::endtoend::databaseObjects());
}

TEST_F(Orders97EndToEnd, ReplacingAndUndoingEveryHitGivesBackBothFiles)
{
    // Every kind the fixture holds has its wrapper in this build.
    EXPECT_EQ(acorders::endtoend::missingWrappers(), QStringList());
    const QStringList linkBefore = link();
    replaceAndUndo([&] {
        // The replacements are in the files.
        EXPECT_FALSE(acc::dump::dumpPath(path(acorders::kFrontend)).join(u'\n').contains(u"Customer checked"_s));
        EXPECT_FALSE(acc::dump::dumpPath(path(acorders::kBackend)).join(u'\n').contains(u"Customer name"_s));
    });

    // Both files read as before: the back end whole, the front end whole
    // too (no reference to the companion library left), and its link names
    // the same source, connection and description.
    const QStringList backend = acc::dump::dumpPath(path(acorders::kBackend));
    EXPECT_EQ(backend, dumps[acorders::kBackend]);
    const QStringList frontend = acc::dump::dumpPath(path(acorders::kFrontend));
    EXPECT_EQ(frontend, dumps[acorders::kFrontend]);
    EXPECT_FALSE(frontend.join(u'\n').contains(u"kxac8040"_s, Qt::CaseInsensitive));
    EXPECT_EQ(link(), linkBefore);
    expectNothingLeft();
}

// Installed beside the Access 2000 build, as the product registers both.
class Orders97BesideAccess2000 : public Orders97EndToEnd {
protected:
    Orders97BesideAccess2000() { alsoRegistered << u"kxac9040"_s; }
};

TEST_F(Orders97BesideAccess2000, EveryValueIsReadThroughTheAccess97Interface) { expectTheOtherBuildChangesNothing(); }

TEST_F(Orders97EndToEnd, ADatabaseAccessMadeIsRefusedOnceASearch)
{
    expectADatabaseAccessMadeIsRefusedOnceASearch(testsupport::JetVersion::Jet3);
}

TEST_F(Orders97BesideAccess2000, ADatabaseAccessMadeIsRefusedOnceASearch)
{
    expectADatabaseAccessMadeIsRefusedOnceASearch(testsupport::JetVersion::Jet4);
}

}  // namespace

#include <TwoUsers.h>

namespace {

// Two users, each a process with a registry and home of its own, search the
// front end and save their replacements of the same values: together, and
// one after the other (see TwoUsers.h).
class TwoUsersOnTheFrontEnd97 : public acorders::endtoend::TwoUsers {
protected:
    TwoUsersOnTheFrontEnd97()
        : acorders::endtoend::TwoUsers(acorders::Version::Access97,
                                       QStringLiteral(KXAC80_FIXTURES) + QStringLiteral("/manifest.txt"))
    {
    }
};

TEST_F(TwoUsersOnTheFrontEnd97, SavingTogetherLosesNothing)
{ asUserOrBoth(true); }

TEST_F(TwoUsersOnTheFrontEnd97, SavingOneAfterTheOtherLosesNothing)
{ asUserOrBoth(false); }

}  // namespace

namespace {

TEST_F(Orders97EndToEnd, AColumnRenamedInOneSessionIsUndoneInTheNext) { renamedColumnUndoneInTheNextSession(); }

}  // namespace
