// A project saved under another path in the IDE (File, Save Project As):
// its Dispatcher stays registered under the path it was opened with, the
// new path names no Dispatcher, and closing the project leaves the old
// registration until the IDE ends.

#include "DriverTestSupport.h"

#include <support/GlobalUtility.h>
#include <vbide/IdeHost.h>

using namespace Qt::StringLiterals;
using namespace kxvb;
using namespace vbtest;

namespace {

class SaveAs : public DriverTest {
public:
    SaveAs()
    {
        // The sample's custom control is registered.
        reg::writeString(u"HKEY_CLASSES_ROOT\\TypeLib\\{831FDD16-0C5C-11D2-A9FC-0000F8754DA1}\\2.0"_s, QString(),
                         u"Microsoft Windows Common Controls 6.0"_s);
    }
    QString vbp() const { return KXVB_BUILD == 6 ? u"vb6/Project1.vbp"_s : u"vb5/Project5.vbp"_s; }
    QString renamed() const { return sample(KXVB_BUILD == 6 ? u"vb6/Renamed.vbp"_s : u"vb5/Renamed.vbp"_s); }
    com::ComPtr<com::IDispatch> registered(const QString& path) const
    {
        return com::make<zkcom::GlobalUtility>()->GetFile(path);
    }
    // The IDE that the driver started for the sample project.
    std::shared_ptr<vbide::IdeHost> startedIde(const com::ComPtr<Project>& p) const
    {
        if (!p->dispatcher() || os::runningHostInstances().size() != 1) return nullptr;
        return vbide::IdeHost::of(os::runningHostInstances().front());
    }
};

TEST_F(SaveAs, TheDispatcherStaysUnderThePathTheProjectWasOpenedWith)
{
    const auto p = project(vbp());
    const auto host = startedIde(p);
    ASSERT_TRUE(host);
    host->saveProjectAs(0, renamed());
    EXPECT_EQ(host->vbe()->GetVBProjects()->Item(com::Variant::i4(1))->FileName(), renamed());
    EXPECT_TRUE(registered(sample(vbp())));
    EXPECT_FALSE(registered(renamed()));
    // The binding still answers; nothing else was started.
    EXPECT_TRUE(p->IsActive());
    EXPECT_TRUE(p->dispatcher());
    EXPECT_EQ(os::runningHostInstances().size(), 1);
}

TEST_F(SaveAs, ClosingASavedAsProjectLeavesTheOldRegistrationUntilTheIdeEnds)
{
    const auto p = project(vbp());
    const auto host = startedIde(p);
    ASSERT_TRUE(host);
    host->saveProjectAs(0, renamed());
    host->closeProject(0);
    EXPECT_TRUE(registered(sample(vbp())));
    EXPECT_FALSE(registered(renamed()));
    // The registration goes with the IDE.
    for (os::DWORD pid : os::runningHostInstances()) os::findHostInstance(pid)->exit(0);
    EXPECT_FALSE(registered(sample(vbp())));
    EXPECT_FALSE(p->IsActive());
}

}  // namespace
