#include "AdoClassIds.h"
#include "DBEngine.h"
#include "DaoClassIds.h"
#include "Workgroup.h"
#include "com/ClassFactory.h"
#include "com/LateBound.h"
#include "com/Registration.h"
#include "registry/Registry.h"

#include <QFileInfo>
#include <gtest/gtest.h>

using namespace com;
using namespace Qt::StringLiterals;

namespace {

class Registration : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto reg = reinterpret_cast<DllRegisterServerFn>(resolveLibraryExport(QStringLiteral(KX_ACCESS_PLUGIN),
                                                                               "DllRegisterServer"));
        ASSERT_TRUE(reg);
        ASSERT_EQ(reg(), S_OK);
    }
    static QString value(const QString& key, const QString& name = {})
    {
        QString out;
        reg::readString(key, name, &out);
        return out;
    }
};

TEST_F(Registration, ProgIdsNameTheirEngines)
{
    struct Case {
        QString progId;
        QString clsid;
        QString curVer;
        QString version;
    };
    const Case cases[] = {
        {u"DAO.DBEngine.35"_s, QString::fromLatin1(KXDAO35_DBENGINE_CLSID), {}, u"3.5"_s},
        {u"DAO.DBEngine.36"_s, QString::fromLatin1(KXDAO36_DBENGINE_CLSID), {}, u"3.6"_s},
        {u"DAO.DBEngine"_s, QString::fromLatin1(KXDAO36_DBENGINE_CLSID), u"DAO.DBEngine.36"_s, u"3.6"_s},
        {u"ADODB.Connection"_s, QString::fromLatin1(KXADO_CONNECTION_CLSID), {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.progId.toStdString());
        EXPECT_EQ(value(u"HKEY_CLASSES_ROOT\\"_s + c.progId + u"\\CLSID"_s), c.clsid);
        EXPECT_EQ(value(u"HKEY_CLASSES_ROOT\\"_s + c.progId + u"\\CurVer"_s), c.curVer);
        CLSID clsid;
        ASSERT_EQ(CLSIDFromProgID(c.progId, &clsid), S_OK);
        ComPtr<IDispatch> engine;
        ASSERT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IDispatch::iid(),
                                   reinterpret_cast<void**>(engine.put())),
                  S_OK);
        if (!c.version.isEmpty()) {
            EXPECT_EQ(getProperty(engine.get(), u"Version"_s).bstrVal(), c.version);
        } else {
            EXPECT_EQ(getProperty(engine.get(), u"Provider"_s).bstrVal(), u"Microsoft.Jet.OLEDB.4.0"_s);
        }
    }
    // The DAO 3.5 engine keeps the class id of DAO 3.5 itself.
    EXPECT_EQ(QString::fromLatin1(KXDAO35_DBENGINE_CLSID), u"{00000010-0000-0010-8000-00AA006D2EA4}"_s);
    EXPECT_EQ(value(u"HKEY_CLASSES_ROOT\\CLSID\\"_s + QString::fromLatin1(KXDAO35_DBENGINE_CLSID) + u"\\ProgID"_s),
              u"DAO.DBEngine.35"_s);
}

TEST_F(Registration, EachTypeLibraryLivesInALibraryOfItsOwn)
{
    struct Case {
        const char* libid;
        uint16_t major;
        const char* file;
        uint16_t minor = 0;
    };
    const char* const office = "{2DF8D04C-5BFA-101B-BDE5-00AA0044DE52}";
    for (const Case& c : {Case{KXDAO35_LIBID, 4, "libkxdao350.so"}, Case{KXDAO36_LIBID, 5, "libkxdao360.so"},
                          Case{"{6A1C2F30-5B7E-4C21-9D0A-3E4F71C0A125}", 2, "libkxado25.so", 5},
                          Case{office, 2, "libkxmso9.so", 1}, Case{office, 2, "libkxmso8.so", 0}}) {
        // Each version's own entry (a look-up by version takes the highest minor).
        const QString path = value(u"HKEY_CLASSES_ROOT\\TypeLib\\%1\\%2.%3\\0\\win32"_s.arg(QString::fromLatin1(c.libid))
                                       .arg(c.major)
                                       .arg(c.minor, 0, 16));
        EXPECT_EQ(QFileInfo(path).fileName(), QString::fromLatin1(c.file));
        ComPtr<ITypeLib> lib;
        ASSERT_EQ(LoadTypeLib(path, lib.put()), S_OK);
        const TLIBATTR* attr = nullptr;
        ASSERT_EQ(lib->GetLibAttr(&attr), S_OK);
        EXPECT_EQ(attr->guid, GUID::fromString(QString::fromLatin1(c.libid)));
        EXPECT_EQ(attr->wMinorVerNum, c.minor);
        lib->ReleaseTLibAttr(attr);
    }
}

TEST_F(Registration, TheDefaultWorkgroupIsEachEnginesSystemDb)
{
    for (jet::Engine engine : {jet::Engine::Dao35, jet::Engine::Dao36}) {
        const QString path = value(dao::DBEngine::enginesKey(engine), u"SystemDB"_s);
        ASSERT_TRUE(QFileInfo(path).isFile()) << path.toStdString();
        auto wg = jet::Workgroup::open(path);
        EXPECT_EQ(wg->login(u"admin"_s, QString()), u"Admin"_s);
        EXPECT_EQ(wg->users(), QStringList{u"Admin"_s});
        EXPECT_EQ(wg->groupsOf(u"Admin"_s), (QStringList{u"Admins"_s, u"Users"_s}));
        ComPtr<dao::_DBEngine> dbe = com::make<dao::DBEngine>(engine);
        EXPECT_EQ(dbe->SystemDB(), path);
    }
}

}  // namespace
