/*
 * Checks what several users of one database file may do to each other, through open modes, file
 * probes, the roster, connection control and passwords. SetUp leaves a closed database behind, and
 * the tests reach it through open, or through openError where the error code is the result.
 * Releasing a database pointer ends its use of the file, so the inner blocks set how long a holder
 * stays.
 */
#include "DaoFixture.h"
#include "DaoDatabase.h"
#include "LockFile.h"
#include "com/LateBound.h"
#include "os/FileShare.h"

#include <QFileInfo>

using namespace com;
using namespace Qt::StringLiterals;
using dao::test::daoErrorOf;
using dao::test::kMissing;

namespace {

class SharingTest : public dao::test::DaoTest {
protected:
    // The database is closed as soon as it is created, so each test starts with no user on the
    // file.
    void SetUp() override
    {
        file = path(u"shared.mdb"_s);
        engine()->Workspaces(Variant::i4(0))->CreateDatabase(file, QString(), kMissing)->Close();
    }
    ComPtr<dao::Database> open(bool exclusive, const QString& connect = {})
    {
        return engine()->Workspaces(Variant::i4(0))->OpenDatabase(file, Variant(exclusive), Variant(false), Variant(connect));
    }
    // Returns 0 when the open succeeds. The database is dropped at once in that case, so a
    // successful try leaves no connection behind.
    int openError(bool exclusive, const QString& connect = {})
    {
        return daoErrorOf([&] { open(exclusive, connect); });
    }
    QString file;
};

TEST_P(SharingTest, ExclusiveOpensShutOthersOut)
{
    struct Case {
        bool firstExclusive;
        bool secondExclusive;
        int error;
    };
    // The code depends on what the second user asks for: exclusive use fails with 3045 whatever
    // the first one holds, and shared use fails with 3356 against an exclusive holder.
    const Case cases[] = {{false, false, 0}, {false, true, 3045}, {true, false, 3356}, {true, true, 3045}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.firstExclusive << c.secondExclusive);
        // Neither a granted nor a refused open may change a byte of the database.
        const QByteArray before = bytesOf(file);
        {
            auto first = open(c.firstExclusive);
            EXPECT_EQ(jet::LockFile::heldExclusively(file), c.firstExclusive);
            EXPECT_EQ(openError(c.secondExclusive), c.error);
        }
        EXPECT_EQ(bytesOf(file), before);
        EXPECT_FALSE(jet::LockFile::heldExclusively(file));
        EXPECT_FALSE(QFileInfo::exists(jet::LockFile::pathFor(file)));  // the last user took it away
    }
}

TEST_P(SharingTest, APlainFileProbeIsRefusedOnlyWhileTheFileIsHeldExclusively)
{
    // What the Access driver does before it opens a database of its own:
    // open the file for input and close it again at once.
    const QString sibling = path(u"shared.txt"_s);
    {
        // The block closes the file again before the first probe.
        QFile f(sibling);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // Gives the outcome as a Visual Basic error number: 0 for success, 70 for permission denied,
    // 53 for file not found.
    auto probe = [&](const QString& p) { return os::VbErrorOfFileOpen(os::ProbeFileForInput(p)); };
    EXPECT_EQ(probe(file), 0);
    {
        auto shared = open(false);
        EXPECT_EQ(probe(file), 0);
    }
    {
        auto exclusive = open(true);
        EXPECT_EQ(probe(file), 70);
        EXPECT_EQ(probe(sibling), 0);  // another file of the same base name
        // The probe never touched the database: the holder still reads it.
        EXPECT_GT(exclusive->GetTableDefs()->Count(), 0);
    }
    EXPECT_EQ(probe(file), 0);
    EXPECT_EQ(probe(path(u"missing.mdb"_s)), 53);
}

TEST_P(SharingTest, TheRosterListsEveryConnection)
{
    auto a = open(false);
    auto b = open(false);
    // This entry has no open database behind it, which lets the roster show a second computer.
    jet::LockFile::addRosterEntry(file, {u"FARAWAY"_s, u"Ann"_s});
    const QList<jet::RosterEntry> roster = jet::LockFile::roster(file);
    ASSERT_EQ(roster.size(), 3);
    EXPECT_EQ(roster[0].computer, jet::LockFile::computerName());
    EXPECT_EQ(roster[0].user.toLower(), u"admin"_s);
    EXPECT_EQ(roster[2].computer, u"FARAWAY"_s);
    // Both connections come from this computer, yet closing one removes a single entry and leaves
    // the other one and FARAWAY.
    b->Close();
    EXPECT_EQ(jet::LockFile::roster(file).size(), 2);
}

TEST_P(SharingTest, ConnectionControlRefusesNewConnections)
{
    // Opened below DAO and held for the whole test, so it is already connected when new
    // connections are shut off.
    auto holder = jet::JetFile::open(file, GetParam(), false);
    holder->setConnectionControl(1);
    EXPECT_EQ(holder->connectionControl(), 1);
    EXPECT_EQ(openError(false), 3734);
    // Against a shared holder this would normally be 3045, so the refusal of new connections takes
    // precedence.
    EXPECT_EQ(openError(true), 3734);
    holder->setConnectionControl(2);
    EXPECT_EQ(openError(false), 0);
}

TEST_P(SharingTest, DatabasePasswordsNeedExclusiveUseAndTheOldPassword)
{
    {
        auto shared = open(false);
        // The old password is right, since a new database has none; shared use alone causes the
        // refusal.
        EXPECT_EQ(daoErrorOf([&] { shared->NewPassword(QString(), u"s3cret"_s); }), 3621);
    }
    {
        auto db = open(true);
        // The failed try must leave the password empty, because the next call gives an empty old
        // one and succeeds.
        EXPECT_EQ(daoErrorOf([&] { db->NewPassword(u"wrong"_s, u"s3cret"_s); }), 3031);
        db->NewPassword(QString(), u"s3cret"_s);
    }
    EXPECT_FALSE(bytesOf(file).contains("s3cret"));
    const QByteArray before = bytesOf(file);
    // The keyword may be in either case, but the password itself may not. An extra item after it
    // makes the whole connect text invalid.
    const std::pair<QString, int> opens[] = {
        {QString(), 3031},
        {u";pwd=S3CRET"_s, 3031},
        {u";pwd=s3cret;DATABASE=other.mdb"_s, 3001},  // an item smuggled into the connect text
        {u";pwd=s3cret;pwd=x"_s, 3001},
        {u";PWD=s3cret"_s, 0},
    };
    for (const auto& [connect, error] : opens) {
        SCOPED_TRACE(connect.toStdString());
        EXPECT_EQ(openError(false, connect), error);
    }
    EXPECT_EQ(bytesOf(file), before);
    {
        auto db = open(true, u";pwd=s3cret"_s);
        EXPECT_EQ(daoErrorOf([&] { db->NewPassword(u"nope"_s, QString()); }), 3031);
        // Late-bound, as the test libraries call it.
        invoke(db.get(), "NewPassword", DISPATCH_METHOD, {Variant(u"s3cret"_s), Variant(QString())});
    }
    // An empty new password removes the protection, so a plain open works again.
    EXPECT_EQ(openError(false), 0);
}

TEST_P(SharingTest, ALinkReachesAProtectedBackEndWithItsPassword)
{
    {
        // Exclusive, because NewPassword demands it.
        auto db = open(true);
        auto td = db->CreateTableDef(Variant(u"T"_s), kMissing, kMissing, kMissing);
        td->GetFields()->Append(td->CreateField(Variant(u"A"_s), Variant::i4(4), kMissing).get());
        db->GetTableDefs()->Append(td.get());
        db->NewPassword(QString(), u"pw"_s);
    }
    auto front = engine()->Workspaces(Variant::i4(0))->CreateDatabase(path(u"front.mdb"_s), QString(), kMissing);
    auto link = [&](const QString& connect) {
        return daoErrorOf([&] {
            front->GetTableDefs()->Append(
                front->CreateTableDef(Variant(u"L"_s), kMissing, Variant(u"T"_s), Variant(connect)).get());
        });
    };
    // The refused link must not leave a table L behind, since the next call appends one of the
    // same name.
    EXPECT_EQ(link(u";DATABASE="_s + file), 3031);
    EXPECT_EQ(link(u";DATABASE="_s + file + u";PWD=pw"_s), 0);
}

INSTANTIATE_TEST_SUITE_P(Engines, SharingTest, ::testing::Values(jet::Engine::Dao35, jet::Engine::Dao36),
                         [](const auto& info) {
                             return std::string(info.param == jet::Engine::Dao35 ? "Dao35" : "Dao36");
                         });

}  // namespace
