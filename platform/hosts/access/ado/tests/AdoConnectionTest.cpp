#include "AdoConnection.h"
#include "JetError.h"
#include "JetFile.h"
#include "LockFile.h"
#include "Workgroup.h"
#include "com/LateBound.h"
#include "com/VbErrors.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace com;
using namespace Qt::StringLiterals;

namespace {

const QString kRoster = u"{947bb102-5d43-11d1-bdbf-00c04fb92675}"_s;

class AdoConnectionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        db = dir.filePath(u"data.mdb"_s);
        mdw = dir.filePath(u"team.mdw"_s);
        jet::JetFile::create(db, jet::Format::Jet4, QString());
        jet::Workgroup::create(mdw);
        jet::Workgroup::open(mdw)->addUser(u"Ann"_s, u"pw"_s, {u"Users"_s});
    }
    // A connection set up late-bound, the way the driver's lock check does.
    ComPtr<IDispatch> connect(const QString& user, const QString& password, const QString& dbPassword = {})
    {
        ComPtr<IDispatch> c = make<ado::AdoConnection>();
        putProperty(c.get(), "Provider", Variant(u"Microsoft.Jet.OLEDB.4.0"_s));
        const Variant props = getProperty(c.get(), "Properties");
        putProperty(getProperty(props.dispatchVal(), "Item", Variant(u"Jet OLEDB:System Database"_s)).dispatchVal(),
                    "Value", Variant(mdw));
        if (!dbPassword.isEmpty())
            putProperty(getProperty(props.dispatchVal(), "Item", Variant(u"Jet OLEDB:Database Password"_s)).dispatchVal(),
                        "Value", Variant(dbPassword));
        invoke(c.get(), "Open", DISPATCH_METHOD, {Variant(db), Variant(user), Variant(password), Variant::i4(-1)});
        return c;
    }
    static QStringList computers(IDispatch* connection)
    {
        QStringList out;
        const Variant rs = invoke(connection, "OpenSchema", DISPATCH_METHOD,
                                  {Variant::i4(-1), Variant::missing(), Variant(kRoster)});
        while (!getProperty(rs.dispatchVal(), "EOF").boolVal()) {
            const Variant fields = getProperty(rs.dispatchVal(), "Fields");
            const Variant first = getProperty(fields.dispatchVal(), "Item", Variant::i4(0));
            out << getProperty(first.dispatchVal(), "Value").bstrVal();
            invoke(rs.dispatchVal(), "MoveNext", DISPATCH_METHOD, {});
        }
        invoke(rs.dispatchVal(), "Close", DISPATCH_METHOD, {});
        return out;
    }
    template <class F>
    static QString failure(F&& call)
    {
        try {
            call();
        } catch (const Error& e) {
            return e.description();
        }
        return {};
    }
    QTemporaryDir dir;
    QString db, mdw;
};

TEST_F(AdoConnectionTest, TheRosterNamesEveryConnectionsComputer)
{
    auto access = connect(u"Admin"_s, QString());
    auto driver = connect(u"ann"_s, u"pw"_s);
    const QString here = jet::LockFile::computerName();
    EXPECT_EQ(computers(driver.get()), (QStringList{here, here}));
    jet::LockFile::addRosterEntry(db, {u"FARAWAY"_s, u"Bob"_s});
    EXPECT_EQ(computers(driver.get()), (QStringList{here, here, u"FARAWAY"_s}));
    invoke(driver.get(), "Close", DISPATCH_METHOD, {});
    EXPECT_EQ(getProperty(driver.get(), "State").i4Val(), 0);
    EXPECT_EQ(computers(access.get()).size(), 2);
}

TEST_F(AdoConnectionTest, ConnectionControlLocksOthersOutUntilReleased)
{
    auto access = connect(u"Admin"_s, QString());
    const Variant control =
        getProperty(getProperty(access.get(), "Properties").dispatchVal(), "Item", Variant(u"Jet OLEDB:Connection Control"_s));
    putProperty(control.dispatchVal(), "Value", Variant::i4(1));
    EXPECT_EQ(getProperty(control.dispatchVal(), "Value").i4Val(), 1);
    EXPECT_TRUE(failure([&] { connect(u"Ann"_s, u"pw"_s); }).contains(u"state that prevents"_s));
    // The DAO side is refused alike.
    try {
        jet::JetFile::open(db, jet::Engine::Dao36, false);
        ADD_FAILURE() << "DAO open admitted";
    } catch (const jet::JetError& e) {
        EXPECT_EQ(e.number(), 3734);
    }
    putProperty(control.dispatchVal(), "Value", Variant::i4(2));
    EXPECT_NO_THROW(connect(u"Ann"_s, u"pw"_s));
}

TEST_F(AdoConnectionTest, ErrorsOfOpenAndSchema)
{
    EXPECT_TRUE(failure([&] { connect(u"Ann"_s, u"wrong"_s); }).contains(u"Not a valid account name or password"_s));
    {
        auto exclusive = jet::JetFile::open(db, jet::Engine::Dao36, jet::OpenOptions{false, true, {}, u"Admin"_s});
        exclusive->newPassword(QString(), u"dbpw"_s);
    }
    EXPECT_TRUE(failure([&] { connect(u"Admin"_s, QString()); }).contains(u"Not a valid password"_s));
    auto c = connect(u"Admin"_s, QString(), u"dbpw"_s);
    const Variant pwd =
        getProperty(getProperty(c.get(), "Properties").dispatchVal(), "Item", Variant(u"Jet OLEDB:Database Password"_s));
    EXPECT_EQ(getProperty(pwd.dispatchVal(), "Value").bstrVal(), QString());  // never handed back
    struct Case {
        const char* what;
        std::function<void()> call;
        int number;
    };
    const Case cases[] = {
        {"open twice", [&] { invoke(c.get(), "Open", DISPATCH_METHOD, {Variant(db)}); }, 3705},
        {"other schema",
         [&] { invoke(c.get(), "OpenSchema", DISPATCH_METHOD, {Variant::i4(20)}); }, 3251},
        {"other provider schema",
         [&] { invoke(c.get(), "OpenSchema", DISPATCH_METHOD, {Variant::i4(-1), Variant::missing(), Variant(u"{00000000-0000-0000-0000-000000000000}"_s)}); },
         3251},
        {"unknown property",
         [&] { getProperty(getProperty(c.get(), "Properties").dispatchVal(), "Item", Variant(u"Jet OLEDB:Nope"_s)); }, 3265},
        {"Execute", [&] { invoke(c.get(), "Execute", DISPATCH_METHOD, {Variant(u"DELETE * FROM MSysObjects"_s)}); }, 438},
        {"BeginTrans", [&] { invoke(c.get(), "BeginTrans", DISPATCH_METHOD, {}); }, 438},
        {"CommitTrans", [&] { invoke(c.get(), "CommitTrans", DISPATCH_METHOD, {}); }, 438},
        {"RollbackTrans", [&] { invoke(c.get(), "RollbackTrans", DISPATCH_METHOD, {}); }, 438},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        try {
            k.call();
            ADD_FAILURE() << "no error";
        } catch (const Error& e) {
            EXPECT_EQ(e.number(), vbErrorHResult(k.number));
            if (k.number == 438) {
                EXPECT_TRUE(e.description().contains(QString::fromLatin1(k.what)));
            }
        }
    }
    invoke(c.get(), "Close", DISPATCH_METHOD, {});
    try {
        invoke(c.get(), "Close", DISPATCH_METHOD, {});
        ADD_FAILURE() << "closed twice";
    } catch (const Error& e) {
        EXPECT_EQ(e.number(), vbErrorHResult(3709));
    }
    ComPtr<IDispatch> other = make<ado::AdoConnection>();
    putProperty(other.get(), "Provider", Variant(u"SQLOLEDB"_s));
    try {
        invoke(other.get(), "Open", DISPATCH_METHOD, {Variant(db)});
        ADD_FAILURE() << "other provider";
    } catch (const Error& e) {
        EXPECT_EQ(e.number(), vbErrorHResult(3706));
    }
}

}  // namespace
