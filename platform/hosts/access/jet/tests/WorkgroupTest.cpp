#include "JetError.h"
#include "JetFixture.h"
#include "Workgroup.h"

using namespace jet;
using namespace jet::test;
using namespace Qt::StringLiterals;

namespace {

class WorkgroupTest : public JetFixture {};

TEST_F(WorkgroupTest, TheDefaultWorkgroupAdmitsAdminWithoutPassword)
{
    const QString path = pathOf(u"system.mdw"_s);
    Workgroup::create(path);
    auto wg = Workgroup::open(path);
    EXPECT_EQ(wg->login(u"ADMIN"_s, QString()), u"Admin"_s);
    EXPECT_EQ(wg->groups(), (QStringList{u"Admins"_s, u"Users"_s}));
    expectJetError(3029, [&] { wg->login(u"Admin"_s, u"x"_s); });
    expectJetError(3029, [&] { wg->login(u"Admins"_s, QString()); });  // a group is no account
    expectJetError(3029, [&] { wg->login(u"Nobody"_s, QString()); });
}

TEST_F(WorkgroupTest, PasswordsAreKeptAsDigestsOnly)
{
    const QString path = pathOf(u"secure.mdw"_s);
    Workgroup::create(path);
    const QString secret = u"Sesame;DATABASE=x"_s;
    Workgroup::open(path)->addUser(u"Ann"_s, secret, {u"Users"_s});
    EXPECT_FALSE(bytesOf(path).contains(secret.toUtf8()));
    auto wg = Workgroup::open(path);
    EXPECT_EQ(wg->login(u"ann"_s, secret), u"Ann"_s);
    expectJetError(3029, [&] { wg->login(u"Ann"_s, secret.left(6)); });
    EXPECT_EQ(wg->groupsOf(u"Ann"_s), QStringList{u"Users"_s});
    expectJetError(3012, [&] { wg->addUser(u"ANN"_s, QString(), {}); });
    expectJetError(3265, [&] { wg->addUser(u"Bob"_s, QString(), {u"Nowhere"_s}); });
    EXPECT_EQ(wg->users(), (QStringList{u"Admin"_s, u"Ann"_s}));
    // Two digests of one password differ (salted), both match.
    const QString a = Workgroup::digest(u"pw"_s), b = Workgroup::digest(u"pw"_s);
    EXPECT_NE(a, b);
    EXPECT_TRUE(Workgroup::matches(u"pw"_s, a) && Workgroup::matches(u"pw"_s, b));
    EXPECT_FALSE(Workgroup::matches(u"pw"_s, u"pw"_s));
}

TEST_F(WorkgroupTest, ARememberedLoginAdmitsOnlyItsOwnPasswordAndDigest)
{
    const QString stored = Workgroup::digest(u"open sesame"_s);
    ASSERT_TRUE(Workgroup::matches(u"open sesame"_s, stored));
    // Asked again (now answered from what the process remembered), and around it.
    EXPECT_TRUE(Workgroup::matches(u"open sesame"_s, stored));
    EXPECT_FALSE(Workgroup::matches(u"open sesame "_s, stored));
    EXPECT_FALSE(Workgroup::matches(u"Open sesame"_s, stored));
    EXPECT_FALSE(Workgroup::matches(QString(), stored));
    // The same password against another stored digest: a changed salt or key.
    QString otherKey = stored;
    otherKey[otherKey.size() - 1] = otherKey.back() == u'0' ? u'1' : u'0';
    EXPECT_FALSE(Workgroup::matches(u"open sesame"_s, otherKey));
    QString otherSalt = stored;
    const qsizetype saltAt = stored.indexOf(u'$', stored.indexOf(u'$') + 1) + 1;
    otherSalt[saltAt] = otherSalt[saltAt] == u'0' ? u'1' : u'0';
    EXPECT_FALSE(Workgroup::matches(u"open sesame"_s, otherSalt));
    // A wrong password is not remembered: it stays wrong.
    EXPECT_FALSE(Workgroup::matches(u"guess"_s, stored));
    EXPECT_FALSE(Workgroup::matches(u"guess"_s, stored));
}

TEST_F(WorkgroupTest, OnlyWorkgroupFilesOpen)
{
    expectJetError(3028, [&] { Workgroup::open(pathOf(u"missing.mdw"_s)); });
    const QString db = pathOf(u"data.mdb"_s);
    JetFile::create(db, Format::Jet4, QString());
    const QByteArray before = bytesOf(db);
    expectJetError(3343, [&] { Workgroup::open(db); });
    EXPECT_EQ(bytesOf(db), before);
    // A workgroup is not a database.
    const QString wg = pathOf(u"w.mdw"_s);
    Workgroup::create(wg);
    expectJetError(3343, [&] { JetFile::open(wg, Engine::Dao36, false); });
}

}  // namespace
