// The modules of a stand-in host instance: GetModuleHandle inside and
// outside the instance's scope, and exports by ordinal.

#include "TestSupport.h"
#include "os/HostInstance.h"
#include "os/Library.h"
#include "os/Process.h"

using namespace os;

namespace {

const QString kProgram = QStringLiteral("C:\\Program Files\\Fixture\\FIXTURE.EXE");

class ModuleHandleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        kxtest::app();
        StandInProgram p;
        p.name = QStringLiteral("Fixture");
        p.path = kProgram;
        p.plugin = QStringLiteral(KX_FIXTURE_HOST);
        ASSERT_EQ(registerStandInProgram(p), 0);
        ASSERT_TRUE(CreateProcess(QStringLiteral("\"%1\" doc.fix").arg(kProgram), SW_SHOWMINIMIZED, &m_pi));
        CloseHandle(m_pi.hThread);
    }
    void TearDown() override
    {
        for (DWORD pid : runningHostInstances())
            if (auto inst = findHostInstance(pid)) inst->exit(0);
    }

    kxtest::RegistryRoot m_registry;
    PROCESS_INFORMATION m_pi;
};

TEST_F(ModuleHandleTest, TheProgramIsTheInstancesPluginByFileNameOrPath)
{
    void* plugin = loadLibrary(QStringLiteral(KX_FIXTURE_HOST));
    ASSERT_TRUE(plugin);
    const struct {
        QString name;
        bool found;
    } cases[] = {
        {QStringLiteral("fixture.exe"), true},
        {QStringLiteral("FIXTURE.EXE"), true},
        {QStringLiteral("C:/program files/fixture/Fixture.exe"), true},
        {kProgram, true},
        {QString(), true},                                 // the program itself
        {QStringLiteral("fixture"), false},                // taken as fixture.dll
        {QStringLiteral("msaccess.exe"), false},
        {QStringLiteral("D:\\Fixture\\FIXTURE.EXE"), false},  // another folder
        {QStringLiteral("Files\\Fixture\\FIXTURE.EXE"), false},
    };
    HostInstanceScope scope(m_pi.dwProcessId);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        SetLastError(0);
        EXPECT_EQ(GetModuleHandle(c.name), c.found ? plugin : nullptr);
        if (!c.found) {
            EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
        }
    }
}

TEST_F(ModuleHandleTest, OutsideAnInstanceOrAfterItsEndNoProgramIsLoaded)
{
    EXPECT_EQ(GetModuleHandle(QStringLiteral("fixture.exe")), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
    ASSERT_TRUE(TerminateProcess(m_pi.hProcess, 0));
    HostInstanceScope scope(m_pi.dwProcessId);
    EXPECT_EQ(GetModuleHandle(QStringLiteral("fixture.exe")), nullptr);
}

TEST_F(ModuleHandleTest, ExportsByOrdinalAreThePluginsOwn)
{
    HMODULE module = nullptr;
    {
        HostInstanceScope scope(m_pi.dwProcessId);
        module = GetModuleHandle(QStringLiteral("fixture.exe"));
    }
    ASSERT_TRUE(module);
    auto seven = reinterpret_cast<int32_t (*)()>(GetProcAddress(module, 7));
    ASSERT_TRUE(seven);
    EXPECT_EQ(seven(), 42);
    EXPECT_EQ(GetProcAddress(module, 8), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_PROC_NOT_FOUND);
    EXPECT_EQ(GetProcAddress(nullptr, 7), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

}  // namespace
