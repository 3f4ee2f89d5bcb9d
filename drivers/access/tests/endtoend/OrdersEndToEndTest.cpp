// The Access 2000 driver end to end through the object library on the
// platform MSAC90, over the orders fixture made by MakeOrders.cpp in a
// temporary folder: its three projects (Backend.mdb, Frontend.mdb with its
// links, Orders.adp with its page) enumerated without a problem, a search
// for "Customer" that finds exactly the hits of the fixture's manifest,
// its replacement with "Client" saved into Access and the databases, and
// undone until every file reads as before (kxaccdump) and the page file is
// byte for byte the original, with no Access, hook or silenced sound left.
#include "OrdersEndToEnd.h"

namespace {

using namespace Qt::StringLiterals;
using acorders::endtoend::Facts;

class OrdersEndToEnd : public acorders::endtoend::OrdersEndToEnd {
protected:
    OrdersEndToEnd()
        : acorders::endtoend::OrdersEndToEnd(
              Facts{acorders::Version::Access2000,
                    {acorders::kBackend, acorders::kFrontend, acorders::kProject},
                    QStringLiteral(KXAC_FIXTURES) + u"/orders/manifest.txt"_s, true})
    {
    }
    void SetUp() override
    {
        acorders::endtoend::OrdersEndToEnd::SetUp();
        if (HasFatalFailure()) return;
        page = bytesOf(path(acorders::kPage));
        ASSERT_FALSE(page.isEmpty());
    }
    QByteArray page;
};

// The manifest against the files MakeOrders made: every "Customer" they
// hold (in their canonical text, the page in its own) is one of its hits.
TEST_F(OrdersEndToEnd, TheManifestCountsEveryCustomerTheFilesHold)
{
    expectManifestCountsTheFiles(
        {{acorders::kPage, int(QString::fromLatin1(page).count(u"customer"_s, Qt::CaseInsensitive))}});
}

// What the driver lists of the fixture, whatever wrappers the build has.
TEST_F(OrdersEndToEnd, EveryCollectionListsTheObjectsTheFixtureMade)
{
    auto expected = acorders::endtoend::databaseObjects();
    expected[u"Orders"_s] = {{u"Forms"_s, {u"frmOverview"_s}}, {u"DataAccessPages"_s, {u"Buyers"_s}}};
    expectCollections(expected);
}

TEST_F(OrdersEndToEnd, ReplacingAndUndoingEveryHitGivesBackEveryFile)
{
    const QStringList missing = acorders::endtoend::missingWrappers();
    if (!missing.isEmpty())
        GTEST_SKIP() << "the driver has no wrappers of " << qPrintable(missing.join(u", "_s))
                     << " in this build: their objects cannot be searched yet";
    replaceAndUndo();

    // Every file reads as before; the page is the same bytes.
    for (const auto& [file, before] : dumps) EXPECT_EQ(acc::dump::dumpPath(path(file)), before) << qPrintable(file);
    EXPECT_EQ(bytesOf(path(acorders::kPage)), page);
    expectNothingLeft();
}

// Installed beside the Access 97 build, as the product registers both.
class OrdersBesideAccess97 : public OrdersEndToEnd {
protected:
    OrdersBesideAccess97() { alsoRegistered << u"kxac8040"_s; }
};

TEST_F(OrdersBesideAccess97, EveryValueIsReadThroughTheAccess2000Interface) { expectTheOtherBuildChangesNothing(); }

TEST_F(OrdersEndToEnd, ADatabaseAccessMadeIsRefusedOnceASearch)
{
    expectADatabaseAccessMadeIsRefusedOnceASearch(testsupport::JetVersion::Jet4);
}

TEST_F(OrdersBesideAccess97, ADatabaseAccessMadeIsRefusedOnceASearch)
{
    expectADatabaseAccessMadeIsRefusedOnceASearch(testsupport::JetVersion::Jet3);
}

}  // namespace

#include "TwoUsers.h"

namespace {

// Two users, each a process with a registry and home of its own, search the
// front end and save their replacements of the same values: together, and
// one after the other (see TwoUsers.h).
class TwoUsersOnTheFrontEnd : public acorders::endtoend::TwoUsers {
protected:
    TwoUsersOnTheFrontEnd()
        : acorders::endtoend::TwoUsers(acorders::Version::Access2000,
                                       QStringLiteral(KXAC_FIXTURES) + QStringLiteral("/orders/manifest.txt"))
    {
    }
};

TEST_F(TwoUsersOnTheFrontEnd, SavingTogetherLosesNothing)
{ asUserOrBoth(true); }

TEST_F(TwoUsersOnTheFrontEnd, SavingOneAfterTheOtherLosesNothing)
{ asUserOrBoth(false); }

}  // namespace

namespace {

// A process that reached the front end's forms, reports, macros and command
// bars ends cleanly when it exits with Access still attached: no project
// closes a database that Access's end freed. Each exit is a process of its
// own (this test program again); a signal or an exit code other than 0 fails.
class ExitAfterASearch : public OrdersEndToEnd {};

TEST_F(ExitAfterASearch, WithAccessStillAttachedIsClean)
{
    if (qEnvironmentVariableIsSet("KXAC_EXIT_AFTER_SEARCH")) {
        auto s = search(u"Customer"_s, kxlib::kxOperationFind);
        if (s->GetReferences()->Count() == 0) std::_Exit(3);
        std::fflush(nullptr);
        std::exit(0);
    }
    for (int run = 0; run < 2; ++run) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"KXAC_EXIT_AFTER_SEARCH"_s, u"1"_s);
        // What a process leaves to the system at its exit is not this
        // test's matter (under the sanitizer build): a signal is.
        env.insert(u"ASAN_OPTIONS"_s, env.value(u"ASAN_OPTIONS"_s) + u":detect_leaks=0"_s);
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QFile::symLinkTarget(u"/proc/self/exe"_s), {u"--gtest_filter=ExitAfterASearch.*"_s});
        ASSERT_TRUE(p.waitForFinished(120000));
        const QString out = QString::fromUtf8(p.readAll());
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << run << ": " << qPrintable(out.right(3000));
        EXPECT_EQ(p.exitCode(), 0) << run << ": " << qPrintable(out.right(3000));
    }
}

}  // namespace

namespace {

TEST_F(OrdersEndToEnd, AColumnRenamedInOneSessionIsUndoneInTheNext) { renamedColumnUndoneInTheNextSession(); }

}  // namespace
