#pragma once
// TestDriver: the driver of the test platform (ProgID kxtest.Driver,
// kxdrv::IDriver as its default interface). It serves projects from JSON
// fixtures (TestModel.h): a project's parameter text is a DataString whose
// item "Fixture" is the fixture's path. One project per distinct parameter
// text (compared without regard to case), one model per fixture file.
//
// Two optional settings under kSettingsKey steer what no project names:
//   DriverFixture      a fixture whose failures apply to the driver's own
//                      members (Initialize, ShutDown, GetProjectParameters,
//                      GetProject) and whose trace receives their calls
//   NewProjectFixture  the fixture that GetProjectParameters answers from
//                      when it is given an empty parameter text
// Initialize and ShutDown are also traced into every fixture loaded;
// GetProjectParameters and GetProject into the fixture they name.
//
// GetProjectParameters shows no dialog: it sets its outputs from the
// fixture's "parameters" object (result, parameters, description,
// defaultName), by default True, the parameter text naming the fixture, the
// fixture's path and its base name. Without any fixture it answers False.
// Failures: injected ones, and those of loading a fixture (TestModel::load),
// raised as com::Error. Single-threaded.

#include "ProjectParameters.h"
#include "TestProject.h"

#include <map>

namespace kxtestdrv {

class TestDriver : public com::DispatchObject<TestDriver, kxdrv::IDriver> {
public:
    TestDriver();

    static const com::CLSID& classId();
    static const com::InterfaceDescription& dispatchTable() { return kxdrv::driverTable(); }

    void Initialize(int32_t ThreadID, com::ComPtr<com::IDispatch>& ProblemLog) override;
    void ShutDown() override;
    bool GetProjectParameters(QString& Parameters, QString& Description, QString& DefaultName) override;
    com::ComPtr<kxdrv::IProject> GetProject(const QString& ProjectName, const QString& Parameters) override;

private:
    std::shared_ptr<TestModel> model(const QString& path);
    std::shared_ptr<TestModel> driverModel();
    // Traces a driver-level call into the driver fixture (and, with
    // everyFixture, into every loaded fixture), raising an injected failure
    // of the driver fixture.
    void enterDriver(const QStringList& fields, bool everyFixture);

    com::ComPtr<com::IDispatch> m_problemLog;
    bool m_driverModelRead = false;
    std::shared_ptr<TestModel> m_driverModel;
    std::map<QString, std::shared_ptr<TestModel>> m_models;            // by fixture path
    std::map<QString, com::ComPtr<TestProject>> m_projects;           // by lower-case parameter text
};

}  // namespace kxtestdrv
