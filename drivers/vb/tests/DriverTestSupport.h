#pragma once
// The VB driver's tests against the IDE stand-in: a test platform with the
// support library, the object library, the IDE stand-in and this build's
// plug-in registered (so that the started IDE loads the add-in), a copy of
// the IDE stand-in's sample projects, and a driver Project over one of them.

#include "VbTestSupport.h"

#include <Build.h>
#include <Driver.h>
#include <InstanceState.h>
#include <Options.h>
#include <Project.h>

#include <TestPlatform.h>
#include <os/HostInstance.h>
#include <registry/Registry.h>
#include <support/DataString.h>

namespace vbtest {

inline QString parametersFor(const QString& path)
{
    const auto data = com::make<zkcom::DataString>();
    data->SetValue(u"FileName"_s, path, false);
    return data->Text();
}

inline QString build() { return QString::number(KXVB_BUILD); }
inline QString plugin() { return u"kxvb"_s + build() + u"040"_s; }

class DriverTest : public ::testing::Test {
public:
    DriverTest()
        : platform({u"zkcom10"_s, u"kxplat_script"_s, u"kxdrv40"_s, u"kxlib40"_s, u"kxvbide"_s, plugin()}),
          samples(QStringLiteral(KXVB_IDE_FIXTURES))
    {
        // The program started is the stand-in's placeholder of this build.
        const QString exe = kxtestdrv::TestPlatform::libraryPath(u"kxvbide"_s).section(u'/', 0, -2) + u"/VB"_s
                            + build() + u".EXE"_s;
        reg::writeString(QString::fromUtf16(kxvb::kBuild.optionsKey), QString::fromUtf16(kxvb::kBuild.exePathProperty),
                         exe);
        program = exe;
    }
    ~DriverTest() override
    {
        for (os::DWORD pid : os::runningHostInstances())
            if (auto i = os::findHostInstance(pid)) i->exit(0);
    }

    // The options are read again at their next use (a test changed them).
    static void reloadOptions() { kxvb::ModuleState::current().extension<kxvb::OptionsSlot>().object = nullptr; }

    // A driver Project over a project file of the samples copy.
    com::ComPtr<kxvb::Project> project(const QString& rel)
    {
        reloadOptions();
        const auto p = com::make<kxvb::Project>();
        p->Initialize(u"P"_s, parametersFor(samples.path(rel)));
        return p;
    }
    QString sample(const QString& rel) const { return samples.path(rel); }

    kxtestdrv::TestPlatform platform;
    FixtureCopy samples;
    QString program;
};

}  // namespace vbtest
