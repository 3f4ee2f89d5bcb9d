#pragma once
// Driver: the library's wrapper of one loaded driver. It adds the pictures
// of the driver's file (read from the resources of the file that holds the
// driver's type library), problem reporting of every driver call with a
// Retry loop for the calls the user can repeat (GetProject,
// GetProjectParameters, ShutDown), and tracing of each call into the driver
// event log while that is on.
//
// Failure: a failing driver call is logged as its problem and answered with
// the failure value (no project, False, nothing); LoadBitmap logs
// prbLoadBitmap and answers no picture. Only errors of Initialize and of
// building a problem reach the caller.
//
// Lifetime: made and held by the platform interface after IDriver.Initialize
// succeeded; holds the driver and the resource library until released.
// Not creatable. Concurrency: the user-interface thread only.

#include <Kxlib.h>
#include <basics/InterfaceContracts.h>

#include <com/DispatchObject.h>
#include <support/ResourceLib.h>

namespace kxlib {

class KXLIB_API Driver : public com::DispatchObject<Driver, _Driver> {
public:
    static const com::CLSID& classId();
    static const com::InterfaceDescription& dispatchTable();

    QString InterfaceName() override { return m_interfaceName; }
    com::ComPtr<com::IDispatch> LoadBitmap(int32_t BitmapID, int32_t Width, int32_t Height) override;
    com::ComPtr<kxdrv::IProject> GetProject(const QString& ProjectName, const QString& Parameters) override;
    bool GetProjectParameters(const QString& ProjectName, QString& Parameters, QString& Description,
                              QString& DefaultName) override;
    void ShutDown() override;

    // Keeps the driver and opens the resources of the file of the
    // interface's registered type library (none without one).
    void Initialize(const QString& interfaceName, kxdrv::IDriver* innerDriver);
    kxdrv::IDriver* InnerDriver() const { return m_inner.get(); }

private:
    QString m_interfaceName;
    com::ComPtr<kxdrv::IDriver> m_inner;
    QString m_resourceLibPath;
    com::ComPtr<zkcom::IResourceLib> m_resources;
};

}  // namespace kxlib
