// The path a driver takes to the components: the built libraries registered
// with regsvr into the test's own registry, every class they register created
// by its ProgID, and every class's late-bound interface consistent: each
// member's name leads back to its id, and no name has two ids.

#include <com/ClassFactory.h>
#include <com/Dispatch.h>
#include <com/TypeInfo.h>
#include <registry/Registry.h>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include <map>

namespace {

// The libraries with registration entry points, a library's dependencies
// first (the order `./kx run` registers them in).
const char* const kLibraries[] = {"libzkcom10.so", "libkxplat_script.so", "libkxlib40.so"};

QString binDir()
{
    const QString env = qEnvironmentVariable("KX_BIN_DIR");
    return env.isEmpty() ? QCoreApplication::applicationDirPath() : env;
}

struct RegisteredClass {
    QString clsid;
    QString progId;
    QString server;
};

// Every class under HKEY_CLASSES_ROOT\CLSID served by a library of `dir`.
std::vector<RegisteredClass> classesServedFrom(const QString& dir)
{
    std::vector<RegisteredClass> out;
    const QString root = QStringLiteral("HKEY_CLASSES_ROOT\\CLSID");
    for (const QString& clsid : reg::subKeys(root)) {
        RegisteredClass c{clsid, {}, {}};
        reg::readString(root + QLatin1Char('\\') + clsid + QStringLiteral("\\InprocServer32"), {}, &c.server);
        if (QFileInfo(c.server).absolutePath() != QDir(dir).absolutePath()) continue;
        reg::readString(root + QLatin1Char('\\') + clsid + QStringLiteral("\\VersionIndependentProgID"), {},
                        &c.progId);
        out.push_back(c);
    }
    return out;
}

void registerBuiltLibraries()
{
    for (const char* name : kLibraries) {
        const QString library = binDir() + QLatin1Char('/') + QLatin1String(name);
        ASSERT_TRUE(QFileInfo::exists(library)) << library.toStdString();
        QProcess regsvr;
        regsvr.start(binDir() + QStringLiteral("/regsvr"), {library});
        ASSERT_TRUE(regsvr.waitForFinished(60000));
        ASSERT_EQ(regsvr.exitCode(), 0) << name << ": " << regsvr.readAllStandardError().toStdString();
    }
}

// Walks the late-bound interface of one object.
void checkDispatch(const QString& progId, com::IDispatch* object)
{
    uint32_t count = 0;
    ASSERT_EQ(object->GetTypeInfoCount(&count), com::S_OK);
    ASSERT_EQ(count, 1u) << "no type information";
    com::ComPtr<com::ITypeInfo> info;
    ASSERT_EQ(object->GetTypeInfo(0, 0, info.put()), com::S_OK);
    const com::TYPEATTR* attr = nullptr;
    ASSERT_EQ(info->GetTypeAttr(&attr), com::S_OK);
    const uint16_t funcs = attr->cFuncs;
    info->ReleaseTypeAttr(attr);
    std::map<QString, com::MEMBERID> idOfName;
    for (uint16_t i = 0; i < funcs; ++i) {
        const com::FUNCDESC* f = nullptr;
        ASSERT_EQ(info->GetFuncDesc(i, &f), com::S_OK);
        const com::MEMBERID memid = f->memid;
        // IUnknown's and IDispatch's own members are not late-bound.
        const bool restricted = (f->wFuncFlags & com::FUNCFLAG_FRESTRICTED) != 0;
        info->ReleaseFuncDesc(f);
        if (restricted) continue;
        QString name;
        uint32_t got = 0;
        ASSERT_EQ(info->GetNames(memid, &name, 1, &got), com::S_OK);
        ASSERT_EQ(got, 1u);
        const auto [it, fresh] = idOfName.emplace(name.toLower(), memid);
        EXPECT_EQ(it->second, memid) << progId.toStdString() << ": " << name.toStdString() << " has two ids";
        com::DISPID found = 0;
        EXPECT_EQ(object->GetIDsOfNames(com::GUID_NULL, &name, 1, 0, &found), com::S_OK)
            << progId.toStdString() << "." << name.toStdString();
        EXPECT_EQ(found, memid) << progId.toStdString() << "." << name.toStdString();
    }
}

TEST(Registration, EveryRegisteredClassIsCreatedByProgIdWithAConsistentInterface)
{
    registerBuiltLibraries();
    if (HasFatalFailure()) return;
    const std::vector<RegisteredClass> classes = classesServedFrom(binDir());
    std::map<QString, int> perLibrary;
    for (const RegisteredClass& c : classes) {
        SCOPED_TRACE(c.progId.toStdString());
        ++perLibrary[QFileInfo(c.server).fileName()];
        ASSERT_FALSE(c.progId.isEmpty()) << c.clsid.toStdString();
        com::CLSID byName;
        ASSERT_EQ(com::CLSIDFromProgID(c.progId, &byName), com::S_OK);
        EXPECT_EQ(byName.toString(), c.clsid);
        com::ComPtr<com::IDispatch> object;
        try {
            object = com::createObject(c.progId);
        } catch (const com::Error& e) {
            ADD_FAILURE() << "not created: " << e.description().toStdString();
            continue;
        }
        ASSERT_TRUE(object);
        checkDispatch(c.progId, object.get());
    }
    // Every library took part.
    for (const char* name : kLibraries) EXPECT_GT(perLibrary[QLatin1String(name)], 0) << name;
}

}  // namespace
