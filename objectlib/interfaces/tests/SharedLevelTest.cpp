// Interface changes seen across processes: the library started over the
// test platform (its own registry, data store and the kxtest interface),
// saves with and without the right to write the per-machine key, and a
// second process (the kxscript host) that saves an interface this process
// then reloads.

#include <errors/tests/ErrorsFixture.h>
#include <interfaces/Interfaces.h>
#include <interfaces/SchemaInterfaces.h>
#include <interfaces/SchemaServices.h>
#include <problems/SolutionHost.h>
#include <basics/ProductInfo.h>
#include <errors/Utility.h>

#include <TestPlatform.h>
#include <registry/Registry.h>

#include <QFile>
#include <QProcess>

#include <optional>

namespace {

using namespace Qt::StringLiterals;

class SharedLevelTest : public kxtest::ErrorsTest {
protected:
    void SetUp() override
    {
        ErrorsTest::SetUp();
        platform.emplace();
        ASSERT_TRUE(platform->missingComponents().isEmpty()) << platform->missingComponents().join(u", "_s).toStdString();
        platform->workspace();
        kxlib::Utility::SetProblemLog(log);
        machineKey = kxlib::Utility::ProductInfo()->PerMachineSettingsKey();
        userKey = kxlib::Utility::ProductInfo()->PerUserSettingsKey();
    }
    void TearDown() override
    {
        platform.reset();
        ErrorsTest::TearDown();
    }

    // Without administrator rights: the per-machine hive refuses writes.
    void denyMachineWrites() const
    {
        QFile marker(platform->registryRoot() + u"/HKEY_LOCAL_MACHINE.readonly"_s);
        ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    }
    static int64_t level(const QString& key)
    {
        reg::DWORD value = 0;
        return reg::readDword(key, u"InterfaceRefreshLevel"_s, &value) ? int64_t(value) : int64_t(-1);
    }
    static kxlib::Interfaces* interfaces()
    {
        return static_cast<kxlib::Interfaces*>(
            kxlib::SolutionHost::Interfaces().as<kxlib::_InterfacesCollection>().get());
    }
    static int32_t indexCount()
    {
        return kxlib::SolutionHost::ClassIdentifiers().as<kxlib::_ClassIdentifiersIndex>()->Count();
    }
    static com::ComPtr<kxlib::_InterfaceDocument> kxtest()
    {
        com::ComPtr<kxlib::_Interface> doc = interfaces()->Item(com::Variant(u"kxtest"_s));
        return doc ? doc.as<kxlib::_InterfaceDocument>() : nullptr;
    }
    // Runs a script with the kxscript host in a process of its own, which
    // shares this one's registry, home and data store.
    static QString runScript(const QString& source, const QStringList& arguments)
    {
        const QString script = qEnvironmentVariable("HOME") + u"/script.vbs"_s;
        QFile file(script);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(source.toUtf8());
        file.close();
        QProcess p;
        p.start(kxtestdrv::TestPlatform::libraryPath(u"x"_s).section(u'/', 0, -2) + u"/kxscript"_s,
                QStringList{script} + arguments);
        EXPECT_TRUE(p.waitForFinished(60000));
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        return QString::fromUtf8(p.readAllStandardOutput());
    }

    std::optional<kxtestdrv::TestPlatform> platform;
    QString machineKey;
    QString userKey;
};

TEST_F(SharedLevelTest, ASaveWithoutTheRightToWriteTheMachineKeyCountsForTheUser)
{
    auto doc = kxtest();
    ASSERT_TRUE(doc);
    const int64_t machine = level(machineKey);
    ASSERT_GE(machine, 1) << "the platform's own save stepped the per-machine level";
    const int32_t indexed = indexCount();
    ASSERT_GT(indexed, 0);

    denyMachineWrites();
    auto classes = doc->Classes().as<kxlib::_ClassesCollection>();
    ASSERT_GT(classes->Count(), 1);
    classes->Remove(com::Variant(0));
    doc->Save();

    EXPECT_FALSE(doc->IsDirty()) << "the save succeeded";
    EXPECT_EQ(level(machineKey), machine) << "the per-machine level is unchanged";
    EXPECT_EQ(level(userKey), 1);
    EXPECT_EQ(kxlib::SchemaServices::InterfaceRefreshLevel(), machine + 1);
    EXPECT_LT(indexCount(), indexed) << "the class index was dropped and rebuilt";
    EXPECT_EQ(log->Count(), 0);
    EXPECT_EQ(alert->shown, 0);
}

TEST_F(SharedLevelTest, ARefreshReloadsWhatAnotherProcessSaved)
{
    const QString script = uR"(Set ws = CreateObject("kxlib.Workspace")
Set doc = ws.Interfaces.Item("kxtest")
doc.Description = WScript.Arguments(0)
doc.Save
WScript.Echo doc.Description
)"_s;
    // With the right to write the per-machine key, and without it.
    for (const bool machineWritable : {true, false}) {
        SCOPED_TRACE(machineWritable ? "per-machine" : "per-user");
        if (!machineWritable) denyMachineWrites();
        const QString text = machineWritable ? u"Saved by an administrator"_s : u"Saved by a user"_s;
        interfaces()->Refresh();  // settles this process's own changes
        auto before = kxtest();
        ASSERT_TRUE(before);
        interfaces()->Refresh();
        EXPECT_EQ(kxtest().get(), before.get()) << "nothing changed: nothing reloads";
        const int64_t machine = level(machineKey);

        EXPECT_EQ(runScript(script, {text}), text + u"\n"_s);
        interfaces()->Refresh();
        auto after = kxtest();
        ASSERT_TRUE(after);
        EXPECT_NE(after.get(), before.get());
        EXPECT_EQ(after->Description(), text);
        if (machineWritable) {
            EXPECT_GT(level(machineKey), machine);
            EXPECT_EQ(level(userKey), -1);
        } else {
            EXPECT_EQ(level(machineKey), machine);
            EXPECT_GT(level(userKey), 0);
        }
    }
}

}  // namespace
