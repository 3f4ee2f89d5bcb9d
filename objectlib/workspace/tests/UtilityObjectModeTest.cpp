// Setting a driver object's mode: a failure of the driver becomes a logged
// problem and the answer False, never an error of the caller.

#include "GlobalObjectFixture.h"

#include <documents/UtilityObjectMode.h>

using namespace Qt::StringLiterals;

namespace {

struct FakeDriverObject : kxtest::Fake<kxdrv::IObject> {
    std::optional<com::Error> failure;
    std::vector<kxdrv::ModeConstants> modes;
    QString Name() override { return u"Main"_s; }
    void SetMode(kxdrv::ModeConstants mode) override
    {
        if (failure) throw *failure;
        modes.push_back(mode);
    }
    void Scan(const QString&, const QString&, bool, const QString&) override {}
    void Reconstitute() override {}
    void Dispose() override {}
};

class SetObjectModeTest : public kxtest::ErrorsTest {
protected:
    bool set(kxdrv::IObject* object, kxdrv::ModeConstants mode)
    {
        return kxlib::Utility::SetObjectMode(u"Orders"_s, u"Access 2000"_s, u"Forms"_s, u"Main"_s, object, mode);
    }
};

}  // namespace

TEST_F(SetObjectModeTest, TheModeIsSetAndNothingLogged)
{
    auto object = com::make<FakeDriverObject>();
    EXPECT_TRUE(set(object.get(), kxdrv::kxModeRead));
    EXPECT_TRUE(set(object.get(), kxdrv::kxModeIdle));
    EXPECT_EQ(object->modes, (std::vector<kxdrv::ModeConstants>{kxdrv::kxModeRead, kxdrv::kxModeIdle}));
    EXPECT_EQ(log->Count(), 0);
}

TEST_F(SetObjectModeTest, ADriversFailureIsLoggedAsAProblemAndAnsweredFalse)
{
    auto context = zkhandler::CreateContext(u"kxlib"_s, u"frmSearch"_s, u"cmdStart_Click"_s, false, true);
    auto object = com::make<FakeDriverObject>();
    object->failure = com::Error(com::vbErrorHResult(70), u"Permission denied"_s);
    EXPECT_FALSE(set(object.get(), kxdrv::kxModeUpdate));
    ASSERT_EQ(log->Count(), 1);
    auto problem = log->LastProblem();
    EXPECT_EQ(problem->Task(), u"SetObjectMode(Orders.Forms.Main)"_s);
    const QString description = problem->Description();
    EXPECT_TRUE(description.contains(u"Projects(Orders).Forms(Main)"_s)) << description.toStdString();
    EXPECT_TRUE(description.contains(u"Permission denied"_s)) << description.toStdString();
    EXPECT_TRUE(description.contains(u"Access 2000"_s)) << description.toStdString();

    // No object at all fails the same way.
    EXPECT_FALSE(kxlib::Utility::SetObjectMode(u"Orders"_s, u"Access 2000"_s, u"Forms"_s, u"Other"_s, nullptr,
                                               kxdrv::kxModeRead));
    ASSERT_EQ(log->Count(), 2);
    EXPECT_EQ(log->LastProblem()->Task(), u"SetObjectMode(Orders.Forms.Other)"_s);
}
