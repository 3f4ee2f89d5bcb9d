// The test platform: a registry and data store of its own for its life,
// the components registered there, the driver's settings.

#include <TestPlatform.h>

#include <com/ClassFactory.h>
#include <com/Error.h>
#include <registry/Registry.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>

using namespace Qt::StringLiterals;

namespace kxtestdrv {
namespace {

TEST(TestPlatform, RegistersComponentsInARegistryOfItsOwnForItsLife)
{
    const QByteArray before = qgetenv("KESTRIX_REGISTRY");
    QString registry;
    {
        TestPlatform platform({u"zkcom10"_s, u"kxdrv40"_s, u"kxtestdrv"_s, u"kxnothing"_s});
        registry = platform.registryRoot();
        EXPECT_EQ(qgetenv("KESTRIX_REGISTRY"), registry.toLocal8Bit());
        EXPECT_EQ(platform.missingComponents(), QStringList{u"kxnothing"_s});
        com::CLSID clsid;
        EXPECT_EQ(com::CLSIDFromProgID(u"kxtest.Driver"_s, &clsid), com::S_OK);
        EXPECT_EQ(com::CLSIDFromProgID(u"zkcom.DataString"_s, &clsid), com::S_OK);
        QString dataStore;
        ASSERT_TRUE(reg::readString(u"HKEY_CURRENT_USER\\SOFTWARE\\Dravonix\\Kestrix\\4.0\\Options"_s, u"DataStore"_s,
                                    &dataStore));
        EXPECT_EQ(dataStore, platform.dataStore());
        EXPECT_TRUE(QDir(dataStore).exists());
        platform.setNewProjectFixture(u"/x/new.json"_s);
        QString value;
        EXPECT_TRUE(reg::readString(u"HKEY_CURRENT_USER\\SOFTWARE\\Kestrix\\kxtest"_s, u"NewProjectFixture"_s, &value));
        EXPECT_EQ(value, u"/x/new.json"_s);
    }
    EXPECT_EQ(qgetenv("KESTRIX_REGISTRY"), before);
    EXPECT_FALSE(QDir(registry).exists());
    com::CLSID clsid;
    EXPECT_NE(com::CLSIDFromProgID(u"kxtest.Driver"_s, &clsid), com::S_OK);
}

// A benchmark sets the platform up before it makes any application object,
// from the build's bench/ folder, and without KX_BIN_DIR: the probe does
// the same from probe/ and must find every library in bin/.
TEST(TestPlatform, FindsTheLibrariesWithoutAnApplicationObjectOrKxBinDir)
{
    const QString bin = qEnvironmentVariable("KX_BIN_DIR");
    ASSERT_FALSE(bin.isEmpty());
    QProcess probe;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(u"KX_BIN_DIR"_s);
    probe.setProcessEnvironment(env);
    probe.setProcessChannelMode(QProcess::MergedChannels);
    probe.start(QDir(bin).filePath(u"../probe/kxtestplatformprobe"_s), {});
    ASSERT_TRUE(probe.waitForFinished(60000)) << probe.errorString().toStdString();
    const QString out = QString::fromLocal8Bit(probe.readAll());
    EXPECT_EQ(probe.exitCode(), 0) << out.toStdString();
    EXPECT_EQ(out.trimmed(), QDir(QDir(bin).canonicalPath()).filePath(u"libzkcom10.so"_s));
}

TEST(TestPlatform, ALibraryWithoutRegistrationFailsWithItsPath)
{
    const QString path = TestPlatform::libraryPath(u"kxplat_registry"_s);
    try {
        TestPlatform::registerLibrary(path);
        FAIL() << "registered a library without DllRegisterServer";
    } catch (const com::Error& e) {
        EXPECT_TRUE(e.description().contains(path)) << e.description().toStdString();
    }
}

}  // namespace
}  // namespace kxtestdrv
