// A read with a locking hint inside a transaction (UPDLOCK, HOLDLOCK …)
// holds the database until the transaction ends: a second user's hinted read
// of the same text waits for the first user's re-creation and then sees the
// new text, so a check of the live text and the write after it are one step
// against every other connection. Plain reads are not held up.
#include "ServerFixture.h"

#include <QElapsedTimer>
#include <QThread>
#include <atomic>
#include <thread>

using namespace sqlsrv;
using namespace sqlsrv::test;

namespace {

class HeldReadTest : public ServerFixture, public ::testing::WithParamInterface<const char*> {
protected:
    bool seven() const { return QLatin1String(GetParam()) == QLatin1String("Alpha"); }
    void SetUp() override
    {
        ServerFixture::SetUp();
        OdbcClient c;
        open(c, QLatin1String(GetParam()));
        ASSERT_EQ(c.transaction(QStringLiteral("CREATE DATABASE Shop")).text, QString());
        ASSERT_EQ(c.transaction(QStringLiteral("USE Shop\r\nGO\r\nCREATE PROCEDURE p AS SELECT 1")).text, QString());
    }
    // The held read of p's text, in each version's hint form.
    QString heldRead() const
    {
        return QStringLiteral("USE Shop\r\nSELECT text FROM syscomments %1 WHERE id = OBJECT_ID('p')")
            .arg(seven() ? QStringLiteral("WITH (UPDLOCK, HOLDLOCK)") : QStringLiteral("HOLDLOCK"));
    }
};

}  // namespace

TEST_P(HeldReadTest, ASecondHeldReadWaitsForTheFirstWriterAndSeesItsText)
{
    OdbcClient first;
    open(first, QLatin1String(GetParam()));
    first.autocommit(false);
    ASSERT_EQ(first.query(heldRead()).rows.at(0).at(0), QStringLiteral("CREATE PROCEDURE p AS SELECT 1\r\n"));

    std::atomic<bool> read{false};
    QString seen;
    std::thread second([&] {
        OdbcClient c;
        if (!SQL_SUCCEEDED(c.connect(trusted(QLatin1String(GetParam()))))) return;
        c.autocommit(false);
        const Fetched f = c.query(heldRead());
        seen = f.rows.empty() ? QStringLiteral("<none>") : f.rows.at(0).at(0);
        read = true;
        c.endTran(false);
    });
    QThread::msleep(400);
    EXPECT_FALSE(read.load()) << "the second held read did not wait";

    // A plain read of another user goes on meanwhile.
    {
        OdbcClient plain;
        open(plain, QLatin1String(GetParam()));
        QElapsedTimer t;
        t.start();
        EXPECT_EQ(plain.query(QStringLiteral("USE Shop\r\nSELECT name FROM sysobjects WHERE name = 'p'")).rows.size(), 1u);
        EXPECT_LT(t.elapsed(), 2000);
    }

    // The first user re-creates the text and commits; the second then reads it.
    EXPECT_EQ(first.transaction(QStringLiteral("USE Shop\r\nDROP PROCEDURE p\r\nGO\r\nCREATE PROCEDURE p AS SELECT 2")).text, QString());
    second.join();
    EXPECT_TRUE(read.load());
    EXPECT_EQ(seen, QStringLiteral("CREATE PROCEDURE p AS SELECT 2\r\n"));
}

TEST_P(HeldReadTest, AWriterWaitsForTheHeldReadAndAHintOutsideATransactionHoldsNothing)
{
    OdbcClient first;
    open(first, QLatin1String(GetParam()));
    first.autocommit(false);
    first.query(heldRead());
    std::atomic<bool> written{false};
    QString error = QStringLiteral("<not run>");
    std::thread writer([&] {
        OdbcClient c;
        if (!SQL_SUCCEEDED(c.connect(trusted(QLatin1String(GetParam()))))) return;
        error = c.error(QStringLiteral("USE Shop\r\nEXEC sp_addtype positive, 'int', 'NULL'")).text;
        written = true;
    });
    QThread::msleep(400);
    EXPECT_FALSE(written.load()) << "the writer did not wait";
    EXPECT_EQ(first.endTran(true), SQL_SUCCESS);
    writer.join();
    EXPECT_EQ(error, QString());

    // With autocommit on the hint has nothing to hold.
    first.autocommit(true);
    first.query(heldRead());
    OdbcClient other;
    open(other, QLatin1String(GetParam()));
    EXPECT_EQ(other.error(QStringLiteral("USE Shop\r\nEXEC sp_addtype small, 'int', 'NULL'")).text, QString());
}

INSTANTIATE_TEST_SUITE_P(BothVersions, HeldReadTest, ::testing::Values("Alpha", "Beta"));
