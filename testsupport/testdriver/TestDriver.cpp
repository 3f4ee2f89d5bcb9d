#include "TestDriver.h"

#include <com/VbErrors.h>
#include <registry/Registry.h>

#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace kxtestdrv {

namespace {

QString setting(const QString& name)
{
    QString value;
    if (!reg::readString(QString::fromUtf16(kSettingsKey), name, &value)) return {};
    return value;
}

}  // namespace

TestDriver::TestDriver() = default;

const com::CLSID& TestDriver::classId()
{
    static const com::CLSID id = com::GUID::fromString(u"{74CCF9CB-341D-4113-8072-5AC2D258A40E}"_s);
    return id;
}

std::shared_ptr<TestModel> TestDriver::model(const QString& path)
{
    const QString key = QFileInfo(path).absoluteFilePath();
    auto& held = m_models[key];
    // A fixture that another process wrote is read again, unless a project
    // still works on the model read before.
    if (held && held.use_count() == 1 && held->changedOnDisk()) held.reset();
    if (!held) {
        try {
            held = TestModel::load(path);
        } catch (...) {
            m_models.erase(key);
            throw;
        }
    }
    return held;
}

std::shared_ptr<TestModel> TestDriver::driverModel()
{
    if (!m_driverModelRead) {
        m_driverModelRead = true;
        const QString path = setting(u"DriverFixture"_s);
        if (!path.isEmpty()) m_driverModel = TestModel::load(path);
    }
    return m_driverModel;
}

void TestDriver::enterDriver(const QStringList& fields, bool everyFixture)
{
    const auto driver = driverModel();
    const auto traceAll = [&](const com::Error* failed) {
        if (driver) driver->trace(fields, failed);
        if (everyFixture)
            for (const auto& [path, m] : m_models) m->trace(fields, failed);
    };
    try {
        if (driver) driver->check(fields[0]);
    } catch (const com::Error& e) {
        traceAll(&e);
        throw;
    }
    traceAll(nullptr);
}

void TestDriver::Initialize(int32_t, com::ComPtr<com::IDispatch>& ProblemLog)
{
    enterDriver({u"Initialize"_s}, true);
    m_problemLog = ProblemLog;
}

void TestDriver::ShutDown()
{
    enterDriver({u"ShutDown"_s}, true);
    m_problemLog = nullptr;
    m_projects.clear();
}

bool TestDriver::GetProjectParameters(QString& Parameters, QString& Description, QString& DefaultName)
{
    const QStringList fields{u"GetProjectParameters"_s, Parameters};
    enterDriver(fields, false);
    QString path = fixtureOf(Parameters);
    if (path.isEmpty()) path = setting(u"NewProjectFixture"_s);
    if (path.isEmpty()) return false;
    const auto m = model(path);
    m->enter(fields, fields[0]);
    const QJsonObject answer = m->parameters();
    Parameters = answer.value(u"parameters"_s).toString(Parameters.isEmpty() ? parametersFor(path) : Parameters);
    Description = answer.value(u"description"_s).toString(path);
    DefaultName = answer.value(u"defaultName"_s).toString(QFileInfo(path).completeBaseName());
    return answer.value(u"result"_s).toBool(true);
}

com::ComPtr<kxdrv::IProject> TestDriver::GetProject(const QString& ProjectName, const QString& Parameters)
{
    const QStringList fields{u"GetProject"_s, ProjectName, Parameters};
    enterDriver(fields, false);
    const auto held = m_projects.find(Parameters.toLower());
    if (held != m_projects.end()) {
        const auto heldModel = held->second->model();
        if (!heldModel->changedOnDisk()) {
            heldModel->enter(fields, fields[0]);
            return held->second;
        }
        // Another process wrote the fixture: the project asked for from now
        // on works on what the file holds.
        m_models.erase(QFileInfo(heldModel->path()).absoluteFilePath());
        m_projects.erase(held);
    }
    const QString path = fixtureOf(Parameters);
    if (path.isEmpty()) {
        com::Error e = com::vbError(5);
        e.setDescription(u"The project parameters name no test fixture."_s);
        throw e;
    }
    const auto m = model(path);
    m->enter(fields, fields[0]);
    if (!m->projectAvailable()) return nullptr;
    auto project = com::make<TestProject>(ProjectName, m);
    m_projects.emplace(Parameters.toLower(), project);
    return project;
}

}  // namespace kxtestdrv
