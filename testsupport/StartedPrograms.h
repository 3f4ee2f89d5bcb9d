#pragma once
// What the tests of the stand-in host programs share: the plug-in's
// registration and a fixture add-in's class object, the process's
// running-object table and the entries the started programs publish in it,
// and the end of a started program.
//
//     auto project = kxtest::waitForRunning(vbp);           // the program's document
//     EXPECT_EQ(kxtest::waitForExit(pi.hProcess), 0u);      // and its exit code
//
// A started program runs on while the test goes on, so the waits poll (every
// 10 ms, running due work through os::Sleep) until what they wait for is
// there or their bound has passed; the bound only ends a wait for something
// that never comes, it decides nothing else.
//
// Header-only; for test programs that link the automation runtime and the
// process stand-in (kxplat_com, kxplat_os).

#include <com/ClassFactory.h>
#include <com/RunningObjectTable.h>
#include <os/EventPump.h>
#include <os/HostInstance.h>
#include <os/Process.h>

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QString>

namespace kxtest {

// Registers the plug-in at `path` through its DllRegisterServer.
inline ::testing::AssertionResult registerServer(const QString& path)
{
    auto reg = reinterpret_cast<com::DllRegisterServerFn>(com::resolveLibraryExport(path, "DllRegisterServer"));
    if (!reg) return ::testing::AssertionFailure() << "no DllRegisterServer in " << path.toStdString();
    const com::HRESULT hr = reg();
    if (hr != com::S_OK)
        return ::testing::AssertionFailure() << "DllRegisterServer of " << path.toStdString() << " gave " << hr;
    return ::testing::AssertionSuccess();
}

// Offers the class `clsid` to the started programs: each object they create
// is a new T (an IDispatch). `cookie` receives what CoRevokeClassObject takes.
template <class T>
::testing::AssertionResult registerClassObject(const com::CLSID& clsid, uint32_t* cookie)
{
    auto factory = com::make<com::ClassFactory>(
        [] { return com::ComPtr<com::IUnknown>(static_cast<com::IDispatch*>(com::make<T>().get())); });
    const com::HRESULT hr = com::CoRegisterClassObject(clsid, static_cast<com::IClassFactory*>(factory.get()), 1,
                                                       com::REGCLS_MULTIPLEUSE, cookie);
    if (hr != com::S_OK) return ::testing::AssertionFailure() << "CoRegisterClassObject gave " << hr;
    return ::testing::AssertionSuccess();
}

// Ends every stand-in host instance still running, with exit code 0.
inline void endHostInstances()
{
    for (os::DWORD pid : os::runningHostInstances())
        if (auto instance = os::findHostInstance(pid)) instance->exit(0);
}

// The process's running-object table.
inline com::ComPtr<com::IRunningObjectTable> runningObjectTable()
{
    com::ComPtr<com::IRunningObjectTable> table;
    com::GetRunningObjectTable(0, table.put());
    return table;
}

// The file moniker of `name`.
inline com::ComPtr<com::IMoniker> fileMoniker(const QString& name)
{
    com::ComPtr<com::IMoniker> moniker;
    com::CreateFileMoniker(name, moniker.put());
    return moniker;
}

// Whether an object is registered under the file name (IsRunning gives S_OK).
inline bool isRunning(const QString& name)
{
    return runningObjectTable()->IsRunning(fileMoniker(name).get()) == com::S_OK;
}

// The object registered under the file name, waited for at most `ms`
// milliseconds; null when none was registered by then.
inline com::ComPtr<com::IUnknown> waitForRunning(const QString& name, int ms = 3000)
{
    com::ComPtr<com::IUnknown> object;
    QElapsedTimer t;
    t.start();
    while (com::FAILED(runningObjectTable()->GetObject(fileMoniker(name).get(), object.put())) && t.elapsed() < ms)
        os::Sleep(10);
    return object;
}

// The exit code of the started process, waited for at most `ms`
// milliseconds; STILL_ACTIVE when it had not ended by then.
inline os::DWORD waitForExit(os::HANDLE process, int ms = 3000)
{
    os::DWORD code = os::STILL_ACTIVE;
    QElapsedTimer t;
    t.start();
    while (os::GetExitCodeProcess(process, &code) && code == os::STILL_ACTIVE && t.elapsed() < ms) os::Sleep(10);
    return code;
}

}  // namespace kxtest
