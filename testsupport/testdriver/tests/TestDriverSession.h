#pragma once
// What the test driver's tests share: a test platform with the driver
// registered, one fixture file in its folder, and the driver created by its
// ProgID and initialised.

#include <TestFixture.h>
#include <TestPlatform.h>

#include <driverapi/DriverInterfaces.h>

#include <com/ClassFactory.h>
#include <com/LateBound.h>

#include <testsupport/Raised.h>

#include <gtest/gtest.h>

#include <QDir>

#include <memory>

namespace kxtestdrv::testing {

using kxtest::errorOf;

inline QStringList components() { return {QStringLiteral("zkcom10"), QStringLiteral("kxdrv40"), QStringLiteral("kxtestdrv")}; }

class DriverSession : public ::testing::Test {
protected:
    DriverSession() : platform(components()) { path = QDir(platform.root()).filePath(QStringLiteral("project.json")); }

    // Writes the fixture and creates and initialises a new driver.
    void start(const QJsonObject& fixtureJson)
    {
        fixture::write(path, fixtureJson);
        driver = createDriver();
    }
    static com::ComPtr<kxdrv::IDriver> createDriver()
    {
        const com::ComPtr<com::IDispatch> created = com::createObject(QStringLiteral("kxtest.Driver"));
        auto d = created.as<kxdrv::IDriver>();
        EXPECT_TRUE(d);
        com::ComPtr<com::IDispatch> log;
        if (d) d->Initialize(1, log);
        return d;
    }
    com::ComPtr<kxdrv::IProject> project(const QString& name = QStringLiteral("Project1"))
    {
        return driver->GetProject(name, fixture::parameters(path));
    }
    com::ComPtr<kxdrv::IObject> openObject(const QString& collection, const QString& name)
    {
        auto c = project()->GetCollection(collection);
        if (!c) return nullptr;
        return c->GetObject(name);
    }
    QStringList calls() const { return fixture::calls(path); }

    TestPlatform platform;
    QString path;
    com::ComPtr<kxdrv::IDriver> driver;
};

}  // namespace kxtestdrv::testing
