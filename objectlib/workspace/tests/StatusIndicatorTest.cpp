// The progress sink: the task's side of the contract over a recording sink,
// and the class's own sink that never cancels.

#include <Object.h>
#include <basics/StatusIndicator.h>

#include <com/LateBound.h>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class RecordingSink : public kxlib::IStatusIndicator {
public:
    int cancelAtCall = 0;  // 0: never
    QStringList calls;
    void Update(const QString& SiteName, float PercentComplete, bool& Cancel) override
    {
        EXPECT_FALSE(Cancel) << "every call enters with Cancel False";
        calls << u"%1 %2"_s.arg(SiteName).arg(PercentComplete);
        if (calls.size() == cancelAtCall) Cancel = true;
    }
};

// A task of three units that keeps the contract through ReportProgress.
QStringList runTask(kxlib::_IStatusIndicator* sink)
{
    QStringList done;
    const QStringList units = {u"Projects(A)"_s, u"Projects(B)"_s, u"Projects(C)"_s};
    for (int i = 0; i < units.size(); ++i) {
        if (kxlib::Utility::ReportProgress(sink, u"Reading "_s + units[i], float(i * 100) / units.size())) break;
        done << units[i];
    }
    return done;
}

}  // namespace

TEST(StatusIndicator, ATaskReportsBeforeEachUnitAndStopsWhenCancelled)
{
    EXPECT_EQ(runTask(nullptr).size(), 3);  // no sink: no calls, no cancel

    auto sink = kxlib::make<RecordingSink>();
    EXPECT_EQ(runTask(sink.get()).size(), 3);
    EXPECT_EQ(sink->calls, (QStringList{u"Reading Projects(A) 0"_s, u"Reading Projects(B) 33.3333"_s,
                                        u"Reading Projects(C) 66.6667"_s}));

    auto first = kxlib::make<RecordingSink>();
    first->cancelAtCall = 1;
    EXPECT_TRUE(runTask(first.get()).isEmpty());
    EXPECT_EQ(first->calls.size(), 1);  // no call after the cancel

    auto second = kxlib::make<RecordingSink>();
    second->cancelAtCall = 2;
    EXPECT_EQ(runTask(second.get()), QStringList{u"Projects(A)"_s});
    EXPECT_EQ(second->calls.size(), 2);
}

TEST(StatusIndicator, TheClassItselfIsASinkThatNeverCancels)
{
    auto sink = kxlib::make<kxlib::IStatusIndicator>();
    EXPECT_EQ(runTask(sink.get()).size(), 3);

    // Late bound, with Cancel passed by reference: left as it was.
    com::Variant cancel(false);
    com::call(sink.get(), u"Update"_s, u"Reading x"_s, 50.0f, com::Variant::byRef(&cancel));
    EXPECT_EQ(cancel, com::Variant(false));
    EXPECT_EQ(kxlib::_IStatusIndicator::iid(), com::GUID::fromString(u"{A3F0523F-1644-40A8-AA49-4A235C147AA2}"_s));
}
