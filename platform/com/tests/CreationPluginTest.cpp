// A server library end to end: registered with the regsvr tool, created by
// ProgID and by class id, called early- and late-bound, its type library
// found through the registry, counted for DllCanUnloadNow, unregistered.

#include "com/ClassFactory.h"
#include "com/DispatchObject.h"
#include "com/ErrorInfo.h"
#include "com/Registration.h"
#include "plugins/testplugin/TestPlugin.h"
#include "registry/Registry.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace com;
using kxcomtest::ICalculator;

namespace {

const QString kRoot = QStringLiteral("HKEY_CLASSES_ROOT\\");
const QString kCalculator = QStringLiteral(KXCOMTEST_CALCULATOR_CLSID);
const QString kCounter = QStringLiteral(KXCOMTEST_COUNTER_CLSID);

// The folder of the built libraries and tools: $KX_BIN_DIR, else the folder
// of this test program, which the build puts in the same place.
QString binDir()
{
    const QString env = qEnvironmentVariable("KX_BIN_DIR");
    return env.isEmpty() ? QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath() : env;
}
QString pluginPath() { return QFileInfo(QDir(binDir()).filePath(QStringLiteral("kxcomtest.so"))).canonicalFilePath(); }

struct ToolRun {
    int exitCode = -1;
    QString out;
    QString err;
};

ToolRun runRegsvr(const QStringList& args, const QString& workingDir = {})
{
    QProcess p;
    if (!workingDir.isEmpty()) p.setWorkingDirectory(workingDir);
    p.start(QDir(binDir()).filePath(QStringLiteral("regsvr")), args);
    ToolRun r;
    if (!p.waitForFinished(30000)) {
        p.kill();
        p.waitForFinished();
        return r;
    }
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromLocal8Bit(p.readAllStandardOutput());
    r.err = QString::fromLocal8Bit(p.readAllStandardError());
    return r;
}

QSet<QString> lowerSet(const QStringList& names)
{
    QSet<QString> s;
    for (const QString& n : names) s.insert(n.toLower());
    return s;
}

QString readDefault(const QString& key, const QString& value = {})
{
    QString text;
    if (!reg::readString(key, value, &text)) return QStringLiteral("<missing>");
    return text;
}

class CreationPluginTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(binDir().isEmpty());
        ASSERT_FALSE(pluginPath().isEmpty()) << "kxcomtest.so was not built";
        ASSERT_TRUE(dir.isValid());
        qputenv("KESTRIX_REGISTRY", dir.path().toLocal8Bit());
        SetErrorInfo(0, nullptr);
        const ToolRun r = runRegsvr({pluginPath()});
        ASSERT_EQ(r.exitCode, 0) << qPrintable(r.err);
    }
    void TearDown() override { SetErrorInfo(0, nullptr); }

    HRESULT call(IDispatch* d, DISPID id, uint16_t flags, std::vector<Variant> reversedArgs,
                 std::vector<DISPID> named = {}, Variant* result = nullptr, EXCEPINFO* ex = nullptr)
    {
        DISPPARAMS params;
        params.rgvarg = reversedArgs.data();
        params.cArgs = static_cast<uint32_t>(reversedArgs.size());
        params.rgdispidNamedArgs = named.data();
        params.cNamedArgs = static_cast<uint32_t>(named.size());
        uint32_t argErr = 0;
        return d->Invoke(id, IID{}, 0, flags, &params, result, ex, &argErr);
    }

    QTemporaryDir dir;
};

TEST_F(CreationPluginTest, RegistrationWritesExactlyTheClassKeys)
{
    struct Expect {
        QString clsid, progId, description, threading;
    };
    const Expect classes[] = {
        {kCalculator, QStringLiteral("kxcomtest.Calculator"), QStringLiteral("Calculator Class"), QStringLiteral("Apartment")},
        {kCounter, QStringLiteral("kxcomtest.Counter"), QStringLiteral("Counter Class"), QStringLiteral("both")},
    };
    for (const Expect& c : classes) {
        for (const QString& name : {c.progId + QStringLiteral(".1"), c.progId}) {
            EXPECT_EQ(readDefault(kRoot + name), c.description) << qPrintable(name);
            EXPECT_EQ(readDefault(kRoot + name + QStringLiteral("\\CLSID")), c.clsid) << qPrintable(name);
            EXPECT_EQ(lowerSet(reg::subKeys(kRoot + name)), QSet<QString>{QStringLiteral("clsid")})
                << "no CurVer or other keys below " << qPrintable(name);
        }
        const QString classKey = kRoot + QStringLiteral("CLSID\\") + c.clsid;
        EXPECT_EQ(readDefault(classKey), c.description);
        EXPECT_EQ(readDefault(classKey + QStringLiteral("\\ProgID")), c.progId + QStringLiteral(".1"));
        EXPECT_EQ(readDefault(classKey + QStringLiteral("\\VersionIndependentProgID")), c.progId);
        EXPECT_EQ(readDefault(classKey + QStringLiteral("\\InprocServer32")), pluginPath());
        EXPECT_EQ(readDefault(classKey + QStringLiteral("\\InprocServer32"), QStringLiteral("ThreadingModel")),
                  c.threading);
        EXPECT_EQ(lowerSet(reg::subKeys(classKey)),
                  (QSet<QString>{QStringLiteral("progid"), QStringLiteral("versionindependentprogid"),
                                 QStringLiteral("inprocserver32")}));
    }
}

TEST_F(CreationPluginTest, RegistrationWritesTheTypeLibraryInLowerCaseHex)
{
    const QString versionKey = kRoot + QStringLiteral("TypeLib\\" KXCOMTEST_LIBID "\\1.a");
    EXPECT_EQ(readDefault(versionKey), QStringLiteral("Kestrix test components"));
    EXPECT_EQ(readDefault(versionKey + QStringLiteral("\\0\\win32")), pluginPath());
    EXPECT_EQ(readDefault(versionKey + QStringLiteral("\\FLAGS")), QStringLiteral("0"));
    EXPECT_EQ(readDefault(versionKey + QStringLiteral("\\HELPDIR")), QFileInfo(pluginPath()).absolutePath());

    const QString iface = kRoot + QStringLiteral("Interface\\" KXCOMTEST_ICALCULATOR_IID);
    EXPECT_EQ(readDefault(iface), QStringLiteral("ICalculator"));
    EXPECT_EQ(readDefault(iface + QStringLiteral("\\TypeLib")), QStringLiteral(KXCOMTEST_LIBID));
    EXPECT_EQ(readDefault(iface + QStringLiteral("\\TypeLib"), QStringLiteral("Version")), QStringLiteral("1.a"));
}

TEST_F(CreationPluginTest, ARelativePathIsRegisteredInFull)
{
    const ToolRun r = runRegsvr({QStringLiteral("./kxcomtest.so")}, QFileInfo(pluginPath()).absolutePath());
    ASSERT_EQ(r.exitCode, 0) << qPrintable(r.err);
    EXPECT_EQ(readDefault(kRoot + QStringLiteral("CLSID\\") + kCounter + QStringLiteral("\\InprocServer32")),
              pluginPath());
}

TEST_F(CreationPluginTest, CreatedByProgIdAndByClassIdWithItsInterfaces)
{
    const QString names[] = {QStringLiteral("kxcomtest.Calculator"), QStringLiteral("KXCOMTEST.calculator.1"),
                             kCalculator};
    for (const QString& name : names) {
        ComPtr<IDispatch> object = createObject(name);
        ASSERT_TRUE(object) << qPrintable(name);
        EXPECT_TRUE(object.as<IUnknown>()) << qPrintable(name);
        ComPtr<ICalculator> calc = object.as<ICalculator>();
        ASSERT_TRUE(calc) << qPrintable(name);
        EXPECT_EQ(calc->Add(2, 40), 42);
        EXPECT_TRUE(sameObject(calc.get(), object.get()));
        EXPECT_FALSE(object.as<kxcomtest::ICounter>());

        ComPtr<ISupportErrorInfo> support = object.as<ISupportErrorInfo>();
        ASSERT_TRUE(support);
        EXPECT_EQ(support->InterfaceSupportsErrorInfo(ICalculator::iid()), S_OK);
        EXPECT_EQ(support->InterfaceSupportsErrorInfo(IDispatch::iid()), S_FALSE);
    }

    CLSID clsid;
    ASSERT_EQ(CLSIDFromProgID(QStringLiteral("kxcomtest.Counter"), &clsid), S_OK);
    ComPtr<kxcomtest::ICounter> counter;
    ASSERT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, kxcomtest::ICounter::iid(), counter.putVoid()),
              S_OK);
    EXPECT_EQ(counter->Increment(), 1);
    EXPECT_EQ(counter->Increment(), 2);
    EXPECT_EQ(counter->Count(), 2);
    ComPtr<IUnknown> aggregated;
    EXPECT_EQ(CoCreateInstance(clsid, counter.get(), CLSCTX_ALL, IUnknown::iid(), aggregated.putVoid()),
              CLASS_E_NOAGGREGATION);
}

TEST_F(CreationPluginTest, CalledLateBound)
{
    ComPtr<IDispatch> calc = createObject(QStringLiteral("kxcomtest.Calculator"));

    // Names map to ids without regard to case, parameters to their positions.
    const QString names[] = {QStringLiteral("REPEAT"), QStringLiteral("separator"), QStringLiteral("Text")};
    DISPID ids[3] = {};
    ASSERT_EQ(calc->GetIDsOfNames(IID{}, names, 3, 0, ids), S_OK);
    EXPECT_EQ(ids[0], 5);
    EXPECT_EQ(ids[1], 2);
    EXPECT_EQ(ids[2], 0);

    // A method with positional arguments (the last argument first).
    Variant result;
    ASSERT_EQ(call(calc.get(), 1, DISPATCH_METHOD, {Variant::i4(40), Variant(QStringLiteral("2"))}, {}, &result), S_OK);
    EXPECT_EQ(result, Variant::i4(42));

    // Property put, then get.
    ASSERT_EQ(call(calc.get(), 2, DISPATCH_PROPERTYPUT, {Variant::i4(7)}, {DISPID_PROPERTYPUT}), S_OK);
    ASSERT_EQ(call(calc.get(), 2, DISPATCH_PROPERTYGET, {}, {}, &result), S_OK);
    EXPECT_EQ(result, Variant::i4(7));

    // Named arguments in any order; left-out optionals take their defaults.
    ASSERT_EQ(call(calc.get(), 5, DISPATCH_METHOD,
                   {Variant::i4(3), Variant(QStringLiteral("-")), Variant(QStringLiteral("ab"))}, {1, 2, 0}, &result),
              S_OK);
    EXPECT_EQ(result, Variant(QStringLiteral("ab-ab-ab")));
    ASSERT_EQ(call(calc.get(), 5, DISPATCH_METHOD, {Variant(QStringLiteral("ab"))}, {}, &result), S_OK);
    EXPECT_EQ(result, Variant(QStringLiteral("ab")));

    // By-reference arguments are written back.
    Variant first = Variant::i4(1);
    Variant second(QStringLiteral("x"));
    ASSERT_EQ(call(calc.get(), 4, DISPATCH_METHOD, {Variant::byRef(&second), Variant::byRef(&first)}), S_OK);
    EXPECT_EQ(first, Variant(QStringLiteral("x")));
    EXPECT_EQ(second, Variant::i4(1));

    // An error comes back as DISP_E_EXCEPTION with its description.
    EXCEPINFO ex;
    EXPECT_EQ(call(calc.get(), 3, DISPATCH_METHOD, {Variant::i4(0), Variant::i4(1)}, {}, &result, &ex),
              DISP_E_EXCEPTION);
    EXPECT_EQ(ex.scode, hr(0x800A000B));
    EXPECT_EQ(ex.bstrDescription, QStringLiteral("Division by zero"));
    EXPECT_EQ(ex.bstrSource, QStringLiteral("kxcomtest.Calculator"));
}

TEST_F(CreationPluginTest, TheTypeLibraryIsFoundThroughTheRegistryAndReadsBack)
{
    const GUID libid = GUID::fromString(QStringLiteral(KXCOMTEST_LIBID));
    QString path;
    ASSERT_EQ(QueryPathOfRegTypeLib(libid, 1, 0, 0x409, &path), S_OK);  // a locale falls back to 0
    EXPECT_EQ(path, pluginPath());

    ComPtr<ITypeLib> lib;
    ASSERT_EQ(LoadRegTypeLib(libid, 1, 0, 0, lib.put()), S_OK);  // 1.10 serves a request for 1.0
    ASSERT_TRUE(lib);
    const TLIBATTR* attr = nullptr;
    ASSERT_EQ(lib->GetLibAttr(&attr), S_OK);
    EXPECT_EQ(attr->guid, libid);
    EXPECT_EQ(attr->wMajorVerNum, 1);
    EXPECT_EQ(attr->wMinorVerNum, 10);
    lib->ReleaseTLibAttr(attr);
    QString name, doc;
    ASSERT_EQ(lib->GetDocumentation(-1, &name, &doc, nullptr, nullptr), S_OK);
    EXPECT_EQ(name, QStringLiteral("KxComTest"));
    EXPECT_EQ(doc, QStringLiteral("Kestrix test components"));

    // The interface, member by member.
    ComPtr<ITypeInfo> info;
    ASSERT_EQ(lib->GetTypeInfoOfGuid(ICalculator::iid(), info.put()), S_OK);
    const TYPEATTR* typeAttr = nullptr;
    ASSERT_EQ(info->GetTypeAttr(&typeAttr), S_OK);
    EXPECT_EQ(typeAttr->typekind, TKIND_DISPATCH);
    EXPECT_TRUE(typeAttr->wTypeFlags & TYPEFLAG_FDUAL);
    const uint16_t funcCount = typeAttr->cFuncs;
    info->ReleaseTypeAttr(typeAttr);

    struct Member {
        QString name;
        MEMBERID id;
        INVOKEKIND kind;
        QStringList params;
    };
    const Member expected[] = {
        {QStringLiteral("Add"), 1, INVOKE_FUNC, {QStringLiteral("A"), QStringLiteral("B")}},
        {QStringLiteral("Value"), 2, INVOKE_PROPERTYGET, {}},
        {QStringLiteral("Value"), 2, INVOKE_PROPERTYPUT, {}},
        {QStringLiteral("Divide"), 3, INVOKE_FUNC, {QStringLiteral("Dividend"), QStringLiteral("Divisor")}},
        {QStringLiteral("Swap"), 4, INVOKE_FUNC, {QStringLiteral("First"), QStringLiteral("Second")}},
        {QStringLiteral("Repeat"), 5, INVOKE_FUNC,
         {QStringLiteral("Text"), QStringLiteral("Count"), QStringLiteral("Separator")}},
    };
    std::vector<Member> found;
    for (uint32_t i = 0; i < funcCount; ++i) {
        const FUNCDESC* f = nullptr;
        ASSERT_EQ(info->GetFuncDesc(i, &f), S_OK);
        if (f->memid >= 1 && f->memid <= 5) {  // the interface's own members, not IDispatch's
            QString names[8];
            uint32_t count = 0;
            info->GetNames(f->memid, names, 8, &count);
            QStringList params;
            if (f->invkind == INVOKE_FUNC) {
                for (uint32_t n = 1; n < count; ++n) params << names[n];
            } else {
                // A property's get takes nothing, its put the new value alone.
                EXPECT_EQ(f->cParams, f->invkind == INVOKE_PROPERTYPUT ? 1 : 0) << qPrintable(names[0]);
            }
            found.push_back({names[0], f->memid, f->invkind, params});
        }
        info->ReleaseFuncDesc(f);
    }
    ASSERT_EQ(found.size(), std::size(expected));
    for (size_t i = 0; i < found.size(); ++i) {
        EXPECT_EQ(found[i].name, expected[i].name) << i;
        EXPECT_EQ(found[i].id, expected[i].id) << i;
        EXPECT_EQ(found[i].kind, expected[i].kind) << i;
        EXPECT_EQ(found[i].params, expected[i].params) << i;
    }

    QString memberDoc;
    ASSERT_EQ(info->GetDocumentation(1, nullptr, &memberDoc, nullptr, nullptr), S_OK);
    EXPECT_EQ(memberDoc, QStringLiteral("Adds two numbers"));

    // Versions and libraries that are not registered.
    ComPtr<ITypeLib> none;
    EXPECT_EQ(LoadRegTypeLib(libid, 2, 0, 0, none.put()), TYPE_E_LIBNOTREGISTERED);
    EXPECT_EQ(LoadRegTypeLib(libid, 1, 11, 0, none.put()), TYPE_E_LIBNOTREGISTERED);
    EXPECT_EQ(LoadRegTypeLib(GUID::create(), 1, 0, 0, none.put()), TYPE_E_LIBNOTREGISTERED);
    EXPECT_FALSE(none);
}

TEST_F(CreationPluginTest, LoadTypeLibNeedsALibraryThatExportsOne)
{
    ComPtr<ITypeLib> lib;
    EXPECT_EQ(LoadTypeLib(pluginPath(), lib.put()), S_OK);
    EXPECT_TRUE(lib);
    const QString others[] = {QString(), dir.path() + QStringLiteral("/none.so"),
                              QDir(binDir()).filePath(QStringLiteral("libkxplat_registry.so"))};
    for (const QString& path : others) {
        EXPECT_EQ(LoadTypeLib(path, lib.put()), TYPE_E_CANTLOADLIBRARY) << qPrintable(path);
        EXPECT_FALSE(lib);
    }
}

TEST_F(CreationPluginTest, TheLibraryCountsObjectsFactoriesAndLocks)
{
    auto canUnload = reinterpret_cast<DllCanUnloadNowFn>(resolveLibraryExport(pluginPath(), "DllCanUnloadNow"));
    ASSERT_TRUE(canUnload);
    ASSERT_EQ(canUnload(), S_OK);

    ComPtr<IDispatch> object = createObject(QStringLiteral("kxcomtest.Counter"));
    EXPECT_EQ(canUnload(), S_FALSE);
    EXPECT_EQ(object.as<kxcomtest::ICounter>()->Increment(), 1);
    object.reset();
    EXPECT_EQ(canUnload(), S_OK);

    const CLSID clsid = GUID::fromString(kCounter);
    ComPtr<IClassFactory> factory;
    ASSERT_EQ(CoGetClassObject(clsid, CLSCTX_INPROC_SERVER, nullptr, IClassFactory::iid(), factory.putVoid()), S_OK);
    EXPECT_EQ(canUnload(), S_FALSE);  // the factory itself
    EXPECT_EQ(factory->LockServer(true), S_OK);
    factory.reset();
    EXPECT_EQ(canUnload(), S_FALSE);  // the lock
    ASSERT_EQ(CoGetClassObject(clsid, CLSCTX_INPROC_SERVER, nullptr, IClassFactory::iid(), factory.putVoid()), S_OK);
    EXPECT_EQ(factory->LockServer(false), S_OK);
    EXPECT_EQ(factory->LockServer(false), E_UNEXPECTED);  // never below zero
    factory.reset();
    EXPECT_EQ(canUnload(), S_OK);

    // The library serves only its own classes.
    auto getClassObject = reinterpret_cast<DllGetClassObjectFn>(resolveLibraryExport(pluginPath(), "DllGetClassObject"));
    ASSERT_TRUE(getClassObject);
    EXPECT_EQ(getClassObject(GUID::create(), IClassFactory::iid(), factory.putVoid()), CLASS_E_CLASSNOTAVAILABLE);
}

TEST_F(CreationPluginTest, UnregistrationLeavesNoneOfTheKeysButTheClsidKey)
{
    const ToolRun r = runRegsvr({QStringLiteral("-u"), pluginPath()});
    ASSERT_EQ(r.exitCode, 0) << qPrintable(r.err);
    for (const QString& key : {QStringLiteral("kxcomtest.Calculator"), QStringLiteral("kxcomtest.Calculator.1"),
                               QStringLiteral("kxcomtest.Counter"), QStringLiteral("kxcomtest.Counter.1"),
                               QStringLiteral("CLSID\\") + kCalculator, QStringLiteral("CLSID\\") + kCounter,
                               QStringLiteral("TypeLib\\" KXCOMTEST_LIBID),
                               QStringLiteral("Interface\\" KXCOMTEST_ICALCULATOR_IID),
                               QStringLiteral("Interface\\" KXCOMTEST_ICOUNTER_IID)})
        EXPECT_FALSE(reg::keyExists(kRoot + key)) << qPrintable(key);
    EXPECT_TRUE(reg::keyExists(kRoot + QStringLiteral("CLSID")));

    try {
        createObject(QStringLiteral("kxcomtest.Calculator"));
        FAIL() << "created after unregistration";
    } catch (const Error& e) {
        EXPECT_EQ(e.number(), VB_E_CANTCREATEOBJECT);
    }

    // Unregistering again finds nothing to remove and still succeeds.
    EXPECT_EQ(runRegsvr({QStringLiteral("-u"), pluginPath()}).exitCode, 0);
}

TEST_F(CreationPluginTest, UnregisteringOneLocaleKeepsTheOthers)
{
    const GUID libid = GUID::fromString(QStringLiteral(KXCOMTEST_LIBID));
    ComPtr<ITypeLib> lib;
    ASSERT_EQ(LoadTypeLib(pluginPath(), lib.put()), S_OK);
    const QString versionKey = kRoot + QStringLiteral("TypeLib\\" KXCOMTEST_LIBID "\\1.a");
    reg::writeString(versionKey + QStringLiteral("\\409\\win32"), QString(), QStringLiteral("/elsewhere/english.so"));

    EXPECT_EQ(UnRegisterTypeLib(libid, 1, 10, 0, SYS_WIN32), S_OK);
    EXPECT_FALSE(reg::keyExists(versionKey + QStringLiteral("\\0")));
    EXPECT_EQ(readDefault(versionKey + QStringLiteral("\\409\\win32")), QStringLiteral("/elsewhere/english.so"));
    EXPECT_TRUE(reg::keyExists(kRoot + QStringLiteral("Interface\\" KXCOMTEST_ICALCULATOR_IID)));
    EXPECT_EQ(UnRegisterTypeLib(libid, 1, 10, 0, SYS_WIN32), TYPE_E_REGISTRYACCESS);

    EXPECT_EQ(UnRegisterTypeLib(libid, 1, 10, 0x409, SYS_WIN32), S_OK);
    EXPECT_FALSE(reg::keyExists(kRoot + QStringLiteral("TypeLib\\" KXCOMTEST_LIBID)));
    EXPECT_FALSE(reg::keyExists(kRoot + QStringLiteral("Interface\\" KXCOMTEST_ICALCULATOR_IID)));

    // Registered again from the library object, under another path.
    ASSERT_EQ(RegisterTypeLib(lib.get(), QStringLiteral("/opt/kx/kxcomtest.so"), QString()), S_OK);
    EXPECT_EQ(readDefault(versionKey + QStringLiteral("\\0\\win32")), QStringLiteral("/opt/kx/kxcomtest.so"));
    EXPECT_EQ(RegisterTypeLib(nullptr, QStringLiteral("/x.so"), QString()), E_INVALIDARG);
    EXPECT_EQ(RegisterTypeLib(lib.get(), QString(), QString()), E_INVALIDARG);
}

TEST_F(CreationPluginTest, RegsvrExportsAHiveAsText)
{
    const ToolRun r = runRegsvr({QStringLiteral("--export"), QStringLiteral("hkey_classes_root")});
    ASSERT_EQ(r.exitCode, 0) << qPrintable(r.err);
    EXPECT_TRUE(r.out.startsWith(QStringLiteral("KESTRIX-REGISTRY-HIVE 1 1\nK @\n"))) << qPrintable(r.out);
    EXPECT_TRUE(r.out.contains(QStringLiteral("\nK kxcomtest.Calculator\\CLSID\nV @ 1 s:" KXCOMTEST_CALCULATOR_CLSID "%00\n")))
        << qPrintable(r.out);
    EXPECT_TRUE(r.out.endsWith(QStringLiteral("\nEND\n")));
    for (const QStringList& bad : {QStringList{QStringLiteral("--export")},
                                   QStringList{QStringLiteral("--export"), QStringLiteral("HKEY_NOWHERE")}})
        EXPECT_EQ(runRegsvr(bad).exitCode, 2) << qPrintable(bad.join(' '));
}

TEST_F(CreationPluginTest, RegsvrReportsItsFailures)
{
    struct Case {
        QStringList args;
        int exitCode;
        const char* message;
    };
    const Case cases[] = {
        {{}, 2, "usage"},
        {{QStringLiteral("-x"), pluginPath()}, 2, "usage"},
        {{dir.path() + QStringLiteral("/missing.so")}, 1, "cannot load"},
        {{QDir(binDir()).filePath(QStringLiteral("libkxplat_registry.so"))}, 1, "has no entry point DllRegisterServer"},
        {{QStringLiteral("-u"), QDir(binDir()).filePath(QStringLiteral("libkxplat_registry.so"))}, 1,
         "has no entry point DllUnregisterServer"},
    };
    for (const Case& c : cases) {
        const ToolRun r = runRegsvr(c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << qPrintable(c.args.join(' '));
        EXPECT_TRUE(r.err.contains(QLatin1String(c.message))) << qPrintable(r.err);
    }
}

TEST_F(CreationPluginTest, ExportsOfADependencyAreNeverTakenForTheLibrarysOwn)
{
    // kxcomtestuser.so defines no entry points but links kxcomtestbase, which does.
    const QString user = QDir(binDir()).filePath(QStringLiteral("kxcomtestuser.so"));
    const QString base = QDir(binDir()).filePath(QStringLiteral("libkxcomtestbase.so"));
    bool loaded = false;
    EXPECT_EQ(resolveLibraryExport(user, "DllGetClassObject", &loaded), nullptr);
    EXPECT_TRUE(loaded);
    EXPECT_NE(resolveLibraryExport(user, "kxComTestUserAnswer"), nullptr);
    EXPECT_NE(resolveLibraryExport(base, "DllGetClassObject"), nullptr);

    ComPtr<ITypeLib> lib;
    EXPECT_EQ(LoadTypeLib(user, lib.put()), TYPE_E_CANTLOADLIBRARY);
    EXPECT_EQ(LoadTypeLib(base, lib.put()), S_OK);

    const CLSID clsid = GUID::fromString(QStringLiteral("{5B0C7E0E-2A43-4C39-9B7E-8E1B8A7D1C12}"));
    reg::writeString(kRoot + QStringLiteral("CLSID\\") + clsid.toString() + QStringLiteral("\\InprocServer32"),
                     QString(), user);
    ComPtr<IUnknown> object;
    EXPECT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_ALL, IUnknown::iid(), object.putVoid()), CO_E_ERRORINDLL);

    const ToolRun r = runRegsvr({user});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(QLatin1String("has no entry point"))) << qPrintable(r.err);
    EXPECT_FALSE(reg::keyExists(kRoot + QStringLiteral("kxcomtest.Base")));
}

}  // namespace
