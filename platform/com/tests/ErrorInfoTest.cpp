// The thread's error information: set, read once, per thread; the
// error-information object's fields; conversion to and from com::Error.

#include "com/Error.h"
#include "com/ErrorInfo.h"

#include <gtest/gtest.h>
#include <thread>

using namespace com;

namespace {

ComPtr<IErrorInfo> makeInfo(const QString& description, const QString& source = {})
{
    ComPtr<ICreateErrorInfo> create;
    EXPECT_EQ(CreateErrorInfo(create.put()), S_OK);
    create->SetDescription(description);
    create->SetSource(source);
    return create.as<IErrorInfo>();
}

class ErrorInfoTest : public ::testing::Test {
protected:
    void SetUp() override { SetErrorInfo(0, nullptr); }
    void TearDown() override { SetErrorInfo(0, nullptr); }
};

TEST_F(ErrorInfoTest, CreatedObjectKeepsEveryFieldAndLeavesTheGuidUnset)
{
    ComPtr<ICreateErrorInfo> create;
    ASSERT_EQ(CreateErrorInfo(create.put()), S_OK);
    ASSERT_TRUE(create);
    EXPECT_EQ(create->SetDescription(QStringLiteral("Item not found in collection.")), S_OK);
    EXPECT_EQ(create->SetSource(QStringLiteral("zkcom.Collection")), S_OK);
    EXPECT_EQ(create->SetHelpFile(QStringLiteral("kestrix.hlp")), S_OK);
    EXPECT_EQ(create->SetHelpContext(4711), S_OK);

    ComPtr<IErrorInfo> info = create.as<IErrorInfo>();
    ASSERT_TRUE(info);
    QString text;
    EXPECT_EQ(info->GetDescription(&text), S_OK);
    EXPECT_EQ(text, QStringLiteral("Item not found in collection."));
    EXPECT_EQ(info->GetSource(&text), S_OK);
    EXPECT_EQ(text, QStringLiteral("zkcom.Collection"));
    EXPECT_EQ(info->GetHelpFile(&text), S_OK);
    EXPECT_EQ(text, QStringLiteral("kestrix.hlp"));
    uint32_t context = 0;
    EXPECT_EQ(info->GetHelpContext(&context), S_OK);
    EXPECT_EQ(context, 4711u);
    GUID guid = GUID::create();
    EXPECT_EQ(info->GetGUID(&guid), S_OK);
    EXPECT_TRUE(guid.isNull());

    // Both interfaces belong to one object.
    EXPECT_TRUE(sameObject(info.get(), create.get()));
    EXPECT_TRUE(info.as<ICreateErrorInfo>());
    EXPECT_FALSE(info.as<ISupportErrorInfo>());
}

TEST_F(ErrorInfoTest, InterfaceIdsAreTheAutomationOnes)
{
    EXPECT_EQ(IErrorInfo::iid().toString(), QStringLiteral("{1CF2B120-547D-101B-8E65-08002B2BD119}"));
    EXPECT_EQ(ICreateErrorInfo::iid().toString(), QStringLiteral("{22F03340-547D-101B-8E65-08002B2BD119}"));
    EXPECT_EQ(ISupportErrorInfo::iid().toString(), QStringLiteral("{DF0B3D60-548F-101B-8E65-08002B2BD119}"));
}

TEST_F(ErrorInfoTest, ReadingConsumesTheThreadsErrorInformation)
{
    ComPtr<IErrorInfo> set = makeInfo(QStringLiteral("first"));
    ASSERT_EQ(SetErrorInfo(0, set.get()), S_OK);

    ComPtr<IErrorInfo> got;
    ASSERT_EQ(GetErrorInfo(0, got.put()), S_OK);
    EXPECT_EQ(got.get(), set.get());

    ComPtr<IErrorInfo> again;
    EXPECT_EQ(GetErrorInfo(0, again.put()), S_FALSE);
    EXPECT_FALSE(again);
}

TEST_F(ErrorInfoTest, SettingReplacesAndNullClears)
{
    SetErrorInfo(0, makeInfo(QStringLiteral("old")).get());
    SetErrorInfo(0, makeInfo(QStringLiteral("new")).get());
    ComPtr<IErrorInfo> got;
    ASSERT_EQ(GetErrorInfo(0, got.put()), S_OK);
    QString text;
    got->GetDescription(&text);
    EXPECT_EQ(text, QStringLiteral("new"));

    SetErrorInfo(0, makeInfo(QStringLiteral("dropped")).get());
    SetErrorInfo(0, nullptr);
    EXPECT_EQ(GetErrorInfo(0, got.put()), S_FALSE);
}

TEST_F(ErrorInfoTest, TheSlotHoldsTheOnlyReferenceUntilRead)
{
    {
        ComPtr<IErrorInfo> info = makeInfo(QStringLiteral("kept"));
        SetErrorInfo(0, info.get());
        SetErrorInfo(0, info.get());  // setting the same object again must not free it
    }
    ComPtr<IErrorInfo> got;
    ASSERT_EQ(GetErrorInfo(0, got.put()), S_OK);
    QString text;
    ASSERT_EQ(got->GetDescription(&text), S_OK);
    EXPECT_EQ(text, QStringLiteral("kept"));
}

TEST_F(ErrorInfoTest, EachThreadHasItsOwnErrorInformation)
{
    SetErrorInfo(0, makeInfo(QStringLiteral("main thread")).get());
    HRESULT other = S_OK;
    std::thread t([&other] {
        ComPtr<IErrorInfo> got;
        other = GetErrorInfo(0, got.put());
        SetErrorInfo(0, makeInfo(QStringLiteral("worker")).get());  // freed when the thread ends
    });
    t.join();
    EXPECT_EQ(other, S_FALSE);

    ComPtr<IErrorInfo> got;
    ASSERT_EQ(GetErrorInfo(0, got.put()), S_OK);
    QString text;
    got->GetDescription(&text);
    EXPECT_EQ(text, QStringLiteral("main thread"));
}

TEST_F(ErrorInfoTest, ErrorRoundTripsThroughTheThreadsErrorInformation)
{
    const HRESULT number = hr(0x80040000 + 1009);
    setErrorInfo(Error(number, QStringLiteral("Item not found in collection."),
                       QStringLiteral("zkcom.Collection"), QStringLiteral("help.hlp"), 12));
    const Error e = errorFromHResult(number);
    EXPECT_EQ(e.number(), number);
    EXPECT_EQ(e.description(), QStringLiteral("Item not found in collection."));
    EXPECT_EQ(e.source(), QStringLiteral("zkcom.Collection"));
    EXPECT_EQ(e.helpFile(), QStringLiteral("help.hlp"));
    EXPECT_EQ(e.helpContext(), 12u);

    // Consumed: a second conversion has only the number.
    const Error bare = errorFromHResult(E_FAIL);
    EXPECT_EQ(bare.number(), E_FAIL);
    EXPECT_TRUE(bare.description().isEmpty());
}

TEST_F(ErrorInfoTest, BadArgumentsAreRefused)
{
    EXPECT_EQ(CreateErrorInfo(nullptr), E_POINTER);
    EXPECT_EQ(GetErrorInfo(0, nullptr), E_POINTER);
    EXPECT_EQ(SetErrorInfo(1, nullptr), E_INVALIDARG);
}

// A member that fails sets the thread's information and throws an error
// that claims it, as the components' raise paths do.
[[noreturn]] void failingMember(const QString& description)
{
    Error e(E_FAIL, description);
    setErrorInfo(e);
    e.claimThreadErrorInfo();
    throw e;
}

QString currentDescription()
{
    ComPtr<IErrorInfo> info;
    if (GetErrorInfo(0, info.put()) != S_OK) return QStringLiteral("<none>");
    QString text;
    info->GetDescription(&text);
    return text;
}

TEST_F(ErrorInfoTest, HandlingAClaimedErrorClearsTheThreadsInformation)
{
    try {
        failingMember(QStringLiteral("first failure"));
    } catch (const Error&) {
        // handled: not passed on
    }
    // The next failure without information of its own must not report the
    // handled one's text.
    EXPECT_EQ(errorFromHResult(E_ACCESSDENIED).description(), Error(E_ACCESSDENIED).description());
    EXPECT_EQ(currentDescription(), QStringLiteral("<none>"));
}

TEST_F(ErrorInfoTest, AClaimedErrorOnItsWayOutKeepsTheInformation)
{
    QString seenOutside;
    try {
        try {
            failingMember(QStringLiteral("passed on"));
        } catch (const Error&) {
            throw;
        }
    } catch (const Error& caught) {
        // Still propagating (and copied): the information stays until the
        // last copy is gone. Read it without consuming it.
        const Error copy(caught);
        ComPtr<IErrorInfo> info;
        GetErrorInfo(0, info.put());
        if (info) info->GetDescription(&seenOutside);
        SetErrorInfo(0, info.get());
    }
    EXPECT_EQ(seenOutside, QStringLiteral("passed on"));
    EXPECT_EQ(currentDescription(), QStringLiteral("<none>"));
}

TEST_F(ErrorInfoTest, HandlingLeavesInformationSetMeanwhileAlone)
{
    try {
        failingMember(QStringLiteral("old"));
    } catch (const Error&) {
        // Another failure reported while the first is being handled.
        SetErrorInfo(0, makeInfo(QStringLiteral("newer")).get());
    }
    EXPECT_EQ(currentDescription(), QStringLiteral("newer"));
}

TEST_F(ErrorInfoTest, AnErrorHandledOnAnotherThreadLeavesThisThreadAlone)
{
    std::exception_ptr moved;
    try {
        failingMember(QStringLiteral("crossed"));
    } catch (...) {
        moved = std::current_exception();
    }
    std::thread([&] { moved = nullptr; }).join();
    // The claiming thread's information is not touched from the other thread;
    // whichever thread drops the last copy, this one's slot is still set.
    EXPECT_EQ(currentDescription(), QStringLiteral("crossed"));
}

}  // namespace
