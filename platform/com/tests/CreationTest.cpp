// Class creation without a server library: factories registered in the
// process, ProgID and class-id conversions, and the failures of creation
// through the registry.

#include "com/ClassFactory.h"
#include "com/ErrorInfo.h"
#include "com/VbErrors.h"
#include "StubDispatch.h"
#include "registry/Registry.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace com;

namespace {

const QString kRoot = QStringLiteral("HKEY_CLASSES_ROOT\\");

// The folder of the built libraries and tools: $KX_BIN_DIR, else the folder
// of this test program, which the build puts in the same place.
QString binDir()
{
    const QString env = qEnvironmentVariable("KX_BIN_DIR");
    return env.isEmpty() ? QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath() : env;
}

class Widget : public kxtest::StubDispatch {};

class Plain : public Object {};

class CreationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        qputenv("KESTRIX_REGISTRY", dir.path().toLocal8Bit());
        SetErrorInfo(0, nullptr);
    }
    void TearDown() override
    {
        for (uint32_t c : cookies) CoRevokeClassObject(c);
        SetErrorInfo(0, nullptr);
    }

    uint32_t offer(const CLSID& clsid, ClassFactory::CreateFn fn)
    {
        ComPtr<ClassFactory> factory = make<ClassFactory>(std::move(fn));
        uint32_t cookie = 0;
        EXPECT_EQ(CoRegisterClassObject(clsid, factory.get(), CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &cookie),
                  S_OK);
        cookies.push_back(cookie);
        return cookie;
    }

    // Registers a class the way a server library does, pointing at `server`.
    void registerClass(const CLSID& clsid, const QString& progId, const QString& server)
    {
        const QString id = clsid.toString();
        reg::writeString(kRoot + progId + QStringLiteral("\\CLSID"), QString(), id);
        reg::writeString(kRoot + QStringLiteral("CLSID\\") + id + QStringLiteral("\\ProgID"), QString(), progId);
        reg::writeString(kRoot + QStringLiteral("CLSID\\") + id + QStringLiteral("\\InprocServer32"), QString(),
                         server);
    }

    QTemporaryDir dir;
    std::vector<uint32_t> cookies;
};

TEST_F(CreationTest, AFactoryRegisteredInTheProcessServesCreation)
{
    const CLSID clsid = GUID::create();
    offer(clsid, [] { return ComPtr<IUnknown>(make<Widget>().get()); });

    ComPtr<IDispatch> object;
    ASSERT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_ALL, IDispatch::iid(), object.putVoid()), S_OK);
    EXPECT_TRUE(object);

    ComPtr<IClassFactory> factory;
    ASSERT_EQ(CoGetClassObject(clsid, CLSCTX_INPROC_SERVER, nullptr, IClassFactory::iid(), factory.putVoid()), S_OK);
    ComPtr<IUnknown> unk;
    EXPECT_EQ(factory->CreateInstance(nullptr, IUnknown::iid(), unk.putVoid()), S_OK);
    EXPECT_EQ(factory->CreateInstance(object.get(), IUnknown::iid(), unk.putVoid()), CLASS_E_NOAGGREGATION);
    EXPECT_FALSE(unk);
    EXPECT_EQ(factory->LockServer(true), S_OK);
    EXPECT_EQ(factory->LockServer(false), S_OK);
}

TEST_F(CreationTest, RevokingAFactoryMakesTheClassUnknownAgain)
{
    const CLSID clsid = GUID::create();
    const uint32_t cookie = offer(clsid, [] { return ComPtr<IUnknown>(make<Widget>().get()); });
    EXPECT_EQ(CoRevokeClassObject(cookie), S_OK);
    EXPECT_EQ(CoRevokeClassObject(cookie), E_INVALIDARG);
    cookies.clear();
    ComPtr<IUnknown> unk;
    EXPECT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_ALL, IUnknown::iid(), unk.putVoid()), REGDB_E_CLASSNOTREG);
}

TEST_F(CreationTest, AFactoryErrorComesBackWithItsDescription)
{
    const CLSID clsid = GUID::create();
    offer(clsid, []() -> ComPtr<IUnknown> {
        throw Error(hr(0x80040000 + 1001), QStringLiteral("Object not in proper state."));
    });
    ComPtr<IUnknown> unk;
    EXPECT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_ALL, IUnknown::iid(), unk.putVoid()), hr(0x80040000 + 1001));
    const Error e = errorFromHResult(hr(0x80040000 + 1001));
    EXPECT_EQ(e.description(), QStringLiteral("Object not in proper state."));
}

TEST_F(CreationTest, ProgIdsAndClassIdsConvert)
{
    const CLSID clsid = GUID::create();
    registerClass(clsid, QStringLiteral("kxtest.Thing.1"), QStringLiteral("/nowhere/thing.so"));
    reg::writeString(kRoot + QStringLiteral("kxtest.Thing\\CurVer"), QString(), QStringLiteral("kxtest.Thing.1"));

    CLSID got;
    EXPECT_EQ(CLSIDFromProgID(QStringLiteral("kxtest.Thing.1"), &got), S_OK);
    EXPECT_EQ(got, clsid);
    got = GUID_NULL;
    EXPECT_EQ(CLSIDFromProgID(QStringLiteral("KXTEST.thing"), &got), S_OK);  // through CurVer, any case
    EXPECT_EQ(got, clsid);

    QString progId;
    EXPECT_EQ(ProgIDFromCLSID(clsid, &progId), S_OK);
    EXPECT_EQ(progId, QStringLiteral("kxtest.Thing.1"));
    EXPECT_EQ(ProgIDFromCLSID(GUID::create(), &progId), REGDB_E_CLASSNOTREG);

    got = GUID_NULL;
    EXPECT_EQ(CLSIDFromString(clsid.toString().toLower(), &got), S_OK);
    EXPECT_EQ(got, clsid);
    got = GUID_NULL;
    EXPECT_EQ(CLSIDFromString(QStringLiteral("kxtest.Thing.1"), &got), S_OK);
    EXPECT_EQ(got, clsid);
}

TEST_F(CreationTest, UnknownOrMalformedNamesAreClassStringErrors)
{
    // A CurVer that points at itself must not loop.
    reg::writeString(kRoot + QStringLiteral("kxtest.Loop\\CurVer"), QString(), QStringLiteral("kxtest.Loop"));
    reg::writeString(kRoot + QStringLiteral("kxtest.Bad\\CLSID"), QString(), QStringLiteral("not a guid"));
    reg::writeString(kRoot + QStringLiteral("CLSID\\x\\CLSID"), QString(), GUID::create().toString());

    const QString names[] = {
        QString(), QStringLiteral("   "), QStringLiteral("kxtest.Missing"), QStringLiteral("kxtest.Loop"),
        QStringLiteral("kxtest.Bad"), QStringLiteral("{1234}"), QStringLiteral("{D20D8F64-F33B-4F17-9B36-7E315976A7C}"),
        QStringLiteral("CLSID\\x"),  // a key path, not a ProgID
    };
    for (const QString& name : names) {
        CLSID got;
        EXPECT_EQ(CLSIDFromString(name, &got), CO_E_CLASSSTRING) << qPrintable(name);
        EXPECT_EQ(got, GUID_NULL) << qPrintable(name);
    }
}

TEST_F(CreationTest, CreationThroughTheRegistryReportsEachFailure)
{
    const QString bin = binDir();
    ASSERT_FALSE(bin.isEmpty());

    struct Case {
        const char* what;
        QString server;  // empty: leave the class unregistered
        HRESULT expected;
    };
    const Case cases[] = {
        {"not registered", QString(), REGDB_E_CLASSNOTREG},
        {"empty server path", QStringLiteral(" "), REGDB_E_CLASSNOTREG},
        {"missing library", dir.path() + QStringLiteral("/missing.so"), CO_E_DLLNOTFOUND},
        {"not a library", dir.path() + QStringLiteral("/text.so"), CO_E_DLLNOTFOUND},
        {"no entry point", QDir(bin).filePath(QStringLiteral("libkxplat_registry.so")), CO_E_ERRORINDLL},
        {"class not served", QDir(bin).filePath(QStringLiteral("kxcomtest.so")), CLASS_E_CLASSNOTAVAILABLE},
    };
    {
        QFile text(dir.path() + QStringLiteral("/text.so"));
        ASSERT_TRUE(text.open(QIODevice::WriteOnly));
        text.write("no ELF here");
    }
    for (const Case& c : cases) {
        const CLSID clsid = GUID::create();
        const QString progId = QStringLiteral("kxtest.Case%1").arg(clsid.Data1);
        if (!c.server.isNull()) registerClass(clsid, progId, c.server);
        ComPtr<IUnknown> unk;
        EXPECT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_ALL, IUnknown::iid(), unk.putVoid()), c.expected) << c.what;
        EXPECT_FALSE(unk) << c.what;

        // VB's CreateObject turns every one of them into error 429.
        try {
            createObject(c.server.isNull() ? clsid.toString() : progId);
            ADD_FAILURE() << c.what << ": no error";
        } catch (const Error& e) {
            EXPECT_EQ(e.number(), VB_E_CANTCREATEOBJECT) << c.what;
            EXPECT_EQ(e.description(), QStringLiteral("ActiveX component can't create object")) << c.what;
        }
    }
}

TEST_F(CreationTest, CreateObjectErrors)
{
    try {
        createObject(QStringLiteral("kxtest.NoSuchClass"));
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.number(), VB_E_CANTCREATEOBJECT);
        EXPECT_EQ(e.description(), QStringLiteral("ActiveX component can't create object"));
    }

    // A class whose objects have no IDispatch: error 430.
    const CLSID plain = GUID::create();
    offer(plain, [] { return ComPtr<IUnknown>(make<Plain>().get()); });
    try {
        createObject(plain.toString());
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.number(), VB_E_NOTAUTOMATION);
        EXPECT_EQ(e.description(), vbErrorText(430));
    }

    // The class's own error passes through with its description.
    const CLSID failing = GUID::create();
    offer(failing, []() -> ComPtr<IUnknown> { throw Error(E_ACCESSDENIED, QStringLiteral("No access.")); });
    try {
        createObject(failing.toString());
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.number(), E_ACCESSDENIED);
        EXPECT_EQ(e.description(), QStringLiteral("No access."));
    }

    const CLSID ok = GUID::create();
    offer(ok, [] { return ComPtr<IUnknown>(make<Widget>().get()); });
    EXPECT_TRUE(createObject(ok.toString()));
}

}  // namespace
