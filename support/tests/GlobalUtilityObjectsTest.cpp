// GlobalUtility: late-bound reads and writes by dispatch id with the exact
// ErrCode formula, creating and identifying objects, property pages,
// reference counts and the Peek members over registered records.

#include "TypeLibFixture.h"

#include <support/Collection.h>
#include <support/GlobalUtility.h>
#include <os/PeekRecords.h>
#include <support/ResourceLib.h>
#include <ui/Bitmap.h>

#include <com/ClassInfo.h>
#include <com/DispatchObject.h>
#include <com/LateBound.h>

using namespace zkcom;
using zktest::errorOf;
using zktest::messageError;

namespace {

// A dispatch object that records the call it receives and answers with a
// prepared status, exception record and result.
class Recorder : public com::Object, public com::IDispatch {
public:
    // Invoke hands this back unchanged, and its success or failure also decides whether the
    // prepared result is delivered.
    com::HRESULT status = com::S_OK;
    bool fillException = false;
    com::EXCEPINFO exception;
    com::Variant result;

    // What the last call brought.
    com::DISPID memberId = 0;
    uint16_t flags = 0;
    // Starts at 99 so that a later check for 0 proves the call wrote it.
    com::LCID lcid = 99;
    bool nullIid = false;
    // The order is that of the received array, which COM fills last argument first. After an
    // indexed put, args[0] is therefore the value and args[1] the index.
    std::vector<com::Variant> args;  // as received (by-reference ones stay so)
    std::vector<com::DISPID> named;
    bool gotResultSlot = false;
    bool gotArgErrSlot = false;
    // True when the caller supplied an exception record and its code, scode and description were
    // still blank on arrival.
    bool exceptionArrivedClear = false;

    com::HRESULT GetTypeInfoCount(uint32_t* n) override
    {
        *n = 0;
        // A type info count of zero tells callers that no description exists. The GetInterfaceID
        // and GetTypeInfo test relies on this to get an empty text and Nothing from this object.
        return com::S_OK;
    }
    com::HRESULT GetTypeInfo(uint32_t, com::LCID, com::ITypeInfo**) override { return com::E_NOTIMPL; }
    com::HRESULT GetIDsOfNames(const com::IID&, const QString*, uint32_t, com::LCID, com::DISPID*) override
    {
        return com::E_NOTIMPL;
    }
    // The call is recorded before the status is considered, so a test can inspect the arguments
    // even of a call that was told to fail.
    com::HRESULT Invoke(com::DISPID id, const com::IID& iid, com::LCID l, uint16_t f, com::DISPPARAMS* dp,
                        com::Variant* res, com::EXCEPINFO* ei, uint32_t* argErr) override
    {
        memberId = id;
        flags = f;
        lcid = l;
        nullIid = iid == com::GUID_NULL;
        // Copying a by-reference variant keeps its pointer, so tests can compare it with the
        // caller's own variable. That variable must still be alive when they do. With cArgs at 0
        // the range is empty and clears what an earlier call left.
        args.assign(dp->rgvarg, dp->rgvarg + dp->cArgs);
        named.assign(dp->rgdispidNamedArgs, dp->rgdispidNamedArgs + dp->cNamedArgs);
        gotResultSlot = res != nullptr;
        gotArgErrSlot = argErr != nullptr;
        // This has to be read before the prepared exception is copied in below, or it would
        // describe the recorder's own data.
        exceptionArrivedClear = ei && ei->wCode == 0 && ei->scode == 0 && ei->bstrDescription.isEmpty();
        // The record is filled whatever the status is. A test that wants a failure without
        // exception information has to switch fillException off itself.
        if (ei && fillException) *ei = exception;
        if (com::SUCCEEDED(status) && res) *res = result;
        return status;
    }

protected:
    // The cast to the exact base matters because the result travels as a void pointer. With two
    // base classes, returning plain this could give the address of the wrong one.
    void* queryInterface(const com::IID& iid) override
    {
        if (iid == com::IDispatch::iid()) return static_cast<com::IDispatch*>(this);
        return Object::queryInterface(iid);
    }
};

// A sample automation class with a plain, a failing, an indexed and an
// object-valued property.
struct ISample : com::IDispatch {
    static const com::IID& iid()
    {
        // The function-local static parses the text once, on first use, and later calls return the
        // same object.
        static const com::IID id = com::GUID::fromString(QStringLiteral("{7D3C2B1A-0F9E-4D8C-B7A6-5F4E3D2C1B0A}"));
        return id;
    }
    virtual QString Title() = 0;
    virtual void putTitle(const QString& title) = 0;
    virtual int32_t Fail() = 0;
    virtual QString Item(const com::Variant& index) = 0;
    virtual void putItem(const com::Variant& index, const com::Variant& value) = 0;
    virtual com::ComPtr<com::IDispatch> Child() = 0;
    virtual int32_t Number() = 0;
};

// Calls by dispatch id are routed through dispatchTable to the typed methods below, so the tests
// can exercise the utility against a working automation object instead of the scripted Recorder.
class Sample : public com::DispatchObject<Sample, ISample> {
public:
    // GetCLSID is expected to return this id for a Sample, although the class implements no
    // persistence interface by hand.
    static const com::CLSID& classId()
    {
        static const com::CLSID id = com::GUID::fromString(QStringLiteral("{7D3C2B1A-0F9E-4D8C-B7A6-5F4E3D2C1B0B}"));
        return id;
    }
    // The tests pass these ids as literal numbers, so renumbering an entry breaks them. Title and
    // Item each use one id for reading and writing, and the call flags select the entry. Fail is a
    // method, yet GetProperty reaches it because it sends the method and property-get flags
    // together.
    static const com::InterfaceTable<ISample>& dispatchTable()
    {
        static const auto table = com::InterfaceTable<ISample>(QStringLiteral("ISample"))
                                      .propget(QStringLiteral("Title"), 1, &ISample::Title)
                                      .propput(QStringLiteral("Title"), 1, &ISample::putTitle)
                                      .method(QStringLiteral("Fail"), 2, &ISample::Fail)
                                      .propget(QStringLiteral("Item"), 3, &ISample::Item, {"Index"})
                                      .propput(QStringLiteral("Item"), 3, &ISample::putItem, {"Index", "Value"})
                                      .propget(QStringLiteral("Child"), 4, &ISample::Child)
                                      .propget(QStringLiteral("Number"), 5, &ISample::Number);
        return table;
    }

    QString title = QStringLiteral("first");
    com::Variant lastIndex, lastValue;
    // Empty until a test assigns it, in which case Child returns a null object pointer.
    com::ComPtr<com::IDispatch> child;

    QString Title() override { return title; }
    void putTitle(const QString& t) override { title = t; }
    // The thrown error reaches a late-bound caller as an exception record. GetProperty on id 2
    // then reports 0x800A0005 as 0x800E0005, with this text as the message.
    int32_t Fail() override { throw com::Error(com::hr(0x800A0005), QStringLiteral("Invalid procedure call")); }
    QString Item(const com::Variant& index) override
    {
        // The index may arrive by value or by reference, so it is dereferenced before its type is
        // checked. Just the 32-bit integer 99 raises the error; the text "99" would be accepted.
        if (index.deref().vt() == com::VT_I4 && index.deref().i4Val() == 99)
            throw com::Error(com::hr(0x800A0009), QStringLiteral("Subscript out of range"));
        // Expects a text index: "a" gives "item a".
        return QStringLiteral("item ") + index.deref().bstrVal();
    }
    void putItem(const com::Variant& index, const com::Variant& value) override
    {
        // Both arguments are kept as received, so a test can check that index and value were not
        // swapped on the way through PutIndexedProperty.
        lastIndex = index;
        lastValue = value;
    }
    com::ComPtr<com::IDispatch> Child() override { return child; }
    // A result that is no object, which GetObject must turn into Nothing.
    int32_t Number() override { return 42; }
};

// An object whose class description names one class id while its
// persistence interface names another; and one with only the latter.
class ClassInfoObject : public com::Object, public com::IProvideClassInfo, public com::IPersist {
public:
    com::ComPtr<com::ITypeInfo> classInfo;  // null: GetClassInfo fails
    com::CLSID persisted;
    // When false, GetClassID fails although the interface is still offered, so GetCLSID has to
    // cope with a failing call and not merely with a missing interface.
    bool persists = true;

    com::HRESULT GetClassInfo(com::ITypeInfo** pp) override
    {
        // The out pointer is left untouched on this path, so the caller has to go by the status.
        if (!classInfo) return com::E_FAIL;
        *pp = classInfo.get();
        // The caller receives a reference of its own. Without this, its release would take away
        // the one held by classInfo.
        classInfo->AddRef();
        return com::S_OK;
    }
    com::HRESULT GetClassID(com::CLSID* id) override
    {
        if (!persists) return com::E_FAIL;
        *id = persisted;
        return com::S_OK;
    }

protected:
    // Both interfaces are offered whatever the fields say. The fields decide whether the calls
    // behind them succeed.
    void* queryInterface(const com::IID& iid) override
    {
        if (iid == com::IProvideClassInfo::iid()) return static_cast<com::IProvideClassInfo*>(this);
        if (iid == com::IPersist::iid()) return static_cast<com::IPersist*>(this);
        return Object::queryInterface(iid);
    }
};

// The caption and the page carry separate statuses, so a test can let one fail while the other
// succeeds and see which of them decides the answer of HasPropertyPage.
class Browsable : public com::Object, public com::IPerPropertyBrowsing {
public:
    com::HRESULT displayStatus = com::S_OK;
    com::HRESULT pageStatus = com::S_OK;
    // The id last passed to GetDisplayString, which shows that the utility forwards the caller's
    // id.
    com::DISPID asked = 0;

    com::HRESULT GetDisplayString(com::DISPID dispid, QString* text) override
    {
        asked = dispid;
        // On failure the text stays as it was, which lets the test prove that the caller's name is
        // kept.
        if (com::SUCCEEDED(displayStatus)) *text = QStringLiteral("Caption %1").arg(dispid);
        return displayStatus;
    }
    com::HRESULT MapPropertyToPage(com::DISPID, com::CLSID* page) override
    {
        *page = com::GUID::fromString(QStringLiteral("{7D3C2B1A-0F9E-4D8C-B7A6-5F4E3D2C1B0C}"));
        // The page id is written even when the status is a failure or S_FALSE, so a caller must
        // judge by the status and not by the id.
        return pageStatus;
    }

protected:
    void* queryInterface(const com::IID& iid) override
    {
        if (iid == com::IPerPropertyBrowsing::iid()) return static_cast<com::IPerPropertyBrowsing*>(this);
        return Object::queryInterface(iid);
    }
};

// Adds no interface to its base. It stands for objects without dispatch, class information,
// persistence or property browsing.
class Plain : public com::Object {};

// GoogleTest builds a new fixture object for each test, so the utility and the recorder start
// fresh and no recorded call carries over from one test to the next.
class GlobalUtilityObjectsTest : public zktest::ReflectionTest {
protected:
    com::ComPtr<GlobalUtility> g = com::make<GlobalUtility>();
    com::ComPtr<Recorder> target = com::make<Recorder>();

    // Prepares target to fail on its next calls. The setting lasts until it is changed, and
    // passing a status other than DISP_E_EXCEPTION still leaves fillException on.
    void failWith(uint16_t wCode, com::SCODE scode, const QString& text,
                  com::HRESULT status = com::DISP_E_EXCEPTION)
    {
        target->status = status;
        target->fillException = true;
        // Starting from a blank record keeps fields of an earlier failWith call from leaking into
        // this one, which matters where it runs in a loop.
        target->exception = com::EXCEPINFO();
        target->exception.wCode = wCode;
        target->exception.scode = scode;
        target->exception.bstrDescription = text;
        target->exception.bstrSource = QStringLiteral("Target");
    }
};

// ---- reading -------------------------------------------------------------

TEST_F(GlobalUtilityObjectsTest, GetPropertyReadsByIdAndLeavesErrMsgOnSuccess)
{
    target->result = com::Variant(QStringLiteral("value"));
    // A starting value other than 0 shows that success writes 0 and does not merely leave the
    // variable alone.
    int32_t errCode = -7;
    QString errMsg = QStringLiteral("left by the caller");
    const com::Variant v = g->GetProperty(target.get(), 1234, errCode, errMsg);
    EXPECT_EQ(v.bstrVal(), QStringLiteral("value"));
    EXPECT_EQ(errCode, 0);
    EXPECT_EQ(errMsg, QStringLiteral("left by the caller"));
    EXPECT_EQ(target->memberId, 1234);
    // Both flags are sent because the id alone does not tell whether the member is a property or a
    // method without arguments.
    EXPECT_EQ(target->flags, com::DISPATCH_METHOD | com::DISPATCH_PROPERTYGET);
    EXPECT_EQ(target->lcid, 0u);
    EXPECT_TRUE(target->nullIid);
    EXPECT_TRUE(target->args.empty());
    EXPECT_TRUE(target->gotResultSlot);
    // The utility passes no slot for the index of a bad argument, so a target cannot report one.
    EXPECT_FALSE(target->gotArgErrSlot);
    EXPECT_TRUE(target->exceptionArrivedClear);
}

// The expected codes all equal the chosen code combined by OR with 0x80040000. The choice is wCode
// if it is not 0, otherwise scode. For example, 0x800A0005 gives 0x800E0005, while 1234, which is
// 0x04D2, gives 0x800404D2. With neither set, the bare 0x80040000 remains.
TEST_F(GlobalUtilityObjectsTest, FailureOfTheTargetGivesTheExactErrCode)
{
    struct Case {
        uint16_t wCode;
        // Unsigned, because the literals below with the top bit set would not fit a signed 32-bit
        // field without narrowing, which brace initialization forbids.
        uint32_t scode;
        com::HRESULT status;
        uint32_t errCode;
    };
    const Case cases[] = {
        {0, 0x800A0005u, com::DISP_E_EXCEPTION, 0x800E0005u},  // facility 10 comes back as 14
        {1234, 0x80004005u, com::DISP_E_EXCEPTION, 0x800404D2u},  // the 16-bit code wins
        {0, 0x80040123u, com::DISP_E_EXCEPTION, 0x80040123u},
        {0, 0x00000005u, com::DISP_E_EXCEPTION, 0x80040005u},
        {0, 0, com::DISP_E_MEMBERNOTFOUND, 0x80040000u},  // no exception information
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.wCode << " " << c.scode);
        failWith(c.wCode, static_cast<com::SCODE>(c.scode), c.status == com::DISP_E_EXCEPTION ? QStringLiteral("It broke") : QString(), c.status);
        // Must follow failWith, which has just switched the flag on. With it off, the target
        // leaves the exception record as it arrived.
        if (c.status != com::DISP_E_EXCEPTION) target->fillException = false;
        int32_t errCode = 0;
        // On failure the message is replaced even when the target gave none: the member-not-found
        // case expects an empty text here, not "stale".
        QString errMsg = QStringLiteral("stale");
        const com::Variant v = g->GetProperty(target.get(), 5, errCode, errMsg);
        EXPECT_TRUE(v.isEmpty());
        EXPECT_EQ(static_cast<uint32_t>(errCode), c.errCode);
        EXPECT_EQ(errMsg, c.status == com::DISP_E_EXCEPTION ? QStringLiteral("It broke") : QString());
        // Told through ErrCode alone: nothing is left on the thread.
        com::IErrorInfo* left = nullptr;
        // GetErrorInfo returns S_OK when it hands over an error object, so any other status means
        // that none was waiting.
        EXPECT_NE(com::GetErrorInfo(0, &left), com::S_OK);
    }
}

// The indexed reads report a failure twice: through the out arguments, as GetProperty does, and by
// raising an error.
TEST_F(GlobalUtilityObjectsTest, IndexedReadsAlsoFailWithTheCallStatus)
{
    failWith(0, com::hr(0x800A0009), QStringLiteral("Subscript out of range"));
    int32_t errCode = 0;
    QString errMsg;
    const com::Error e = errorOf([&] { g->GetIndexedProperty(target.get(), 7, com::Variant(3), errCode, errMsg); });
    // The raised number is the plain status of the call, while the combined code 0x800E0009
    // appears in errCode alone.
    EXPECT_EQ(e.number(), com::DISP_E_EXCEPTION);
    // The raised error carries no trail of class and method names, unlike the errors from the put
    // members.
    EXPECT_FALSE(e.description().contains(QStringLiteral("PROGRAM CONTEXT:")));
    EXPECT_EQ(static_cast<uint32_t>(errCode), 0x800E0009u);
    EXPECT_EQ(errMsg, QStringLiteral("Subscript out of range"));

    errCode = 0;
    errMsg.clear();
    EXPECT_EQ(errorOf([&] { g->GetIndexedObject(target.get(), 7, com::Variant(3), errCode, errMsg); }).number(),
              com::DISP_E_EXCEPTION);
    EXPECT_EQ(static_cast<uint32_t>(errCode), 0x800E0009u);

    // GetObject reports the same failure through ErrCode alone.
    errCode = 0;
    EXPECT_FALSE(g->GetObject(target.get(), 7, errCode, errMsg));
    EXPECT_EQ(static_cast<uint32_t>(errCode), 0x800E0009u);
}

TEST_F(GlobalUtilityObjectsTest, IndexReachesTheTargetExactlyAsPassed)
{
    target->result = com::Variant(1);
    int32_t errCode = 0;
    QString errMsg;
    // Must stay alive until the checks below, since the recorder keeps a pointer to it and not a
    // copy of its text.
    com::Variant callersIndex(QStringLiteral("key"));
    g->GetIndexedProperty(target.get(), 3, com::Variant::byRef(&callersIndex), errCode, errMsg);
    ASSERT_EQ(target->args.size(), 1u);
    EXPECT_TRUE(target->args[0].isByRef());
    EXPECT_EQ(target->args[0].refTarget(), &callersIndex);
    // A read names no argument. The marker DISPID_PROPERTYPUT belongs to writes.
    EXPECT_TRUE(target->named.empty());

    g->GetIndexedProperty(target.get(), 3, com::Variant(5), errCode, errMsg);
    ASSERT_EQ(target->args.size(), 1u);
    EXPECT_FALSE(target->args[0].isByRef());
    EXPECT_EQ(target->args[0].i4Val(), 5);
}

TEST_F(GlobalUtilityObjectsTest, GetObjectGivesNothingForAResultThatIsNoObject)
{
    // Begins at -1 to show that a numeric result still counts as a successful read: the code
    // becomes 0 although no object comes back.
    int32_t errCode = -1;
    QString errMsg;
    target->result = com::Variant(12);
    EXPECT_FALSE(g->GetObject(target.get(), 4, errCode, errMsg));
    EXPECT_EQ(errCode, 0);
    // An object variant holding a null pointer, as opposed to the number above. Both give an empty
    // pointer.
    target->result = com::Variant::nothing();
    EXPECT_FALSE(g->GetObject(target.get(), 4, errCode, errMsg));

    auto other = com::make<Recorder>();
    target->result = com::Variant(static_cast<com::IDispatch*>(other.get()));
    EXPECT_EQ(g->GetObject(target.get(), 4, errCode, errMsg).get(), static_cast<com::IDispatch*>(other.get()));
    EXPECT_EQ(g->GetIndexedObject(target.get(), 4, com::Variant(1), errCode, errMsg).get(),
              static_cast<com::IDispatch*>(other.get()));
}

// ---- writing -------------------------------------------------------------

TEST_F(GlobalUtilityObjectsTest, PutIndexedPropertySendsValueFirstAndIndexSecond)
{
    com::Variant callersValue(QStringLiteral("new"));
    com::Variant callersIndex(2);
    // Value and index are both passed by reference, so the checks below can tell that the value is
    // dereferenced while the index is forwarded untouched.
    g->PutIndexedProperty(target.get(), 3, com::Variant::byRef(&callersIndex), com::Variant::byRef(&callersValue));
    EXPECT_EQ(target->flags, com::DISPATCH_PROPERTYPUT);
    EXPECT_EQ(target->memberId, 3);
    EXPECT_FALSE(target->gotResultSlot);
    ASSERT_EQ(target->args.size(), 2u);
    EXPECT_FALSE(target->args[0].isByRef());  // the value arrives by value
    EXPECT_EQ(target->args[0].bstrVal(), QStringLiteral("new"));
    EXPECT_TRUE(target->args[1].isByRef());  // the index as the caller passed it
    EXPECT_EQ(target->args[1].refTarget(), &callersIndex);
    // One named argument for two values. COM places named arguments first in the array, so the
    // marker applies to args[0], the value, and the index stays positional.
    EXPECT_EQ(target->named, std::vector<com::DISPID>{com::DISPID_PROPERTYPUT});
}

// An object value could also call for the put-by-reference flag. The utility does not switch to
// it, so a target sees the same flag for objects as for numbers and texts.
TEST_F(GlobalUtilityObjectsTest, PutPropertyPutsAnObjectWithThePlainPutFlag)
{
    auto value = com::make<Recorder>();
    g->PutProperty(target.get(), 9, com::Variant(static_cast<com::IDispatch*>(value.get())));
    EXPECT_EQ(target->flags, com::DISPATCH_PROPERTYPUT);
    ASSERT_EQ(target->args.size(), 1u);
    EXPECT_EQ(target->args[0].dispatchVal(), static_cast<com::IDispatch*>(value.get()));
    EXPECT_EQ(target->named, std::vector<com::DISPID>{com::DISPID_PROPERTYPUT});
}

// Writes have no error arguments, so a failure has to be raised. Its number follows the same rule
// as ErrCode: 0x800A017C becomes 0x800E017C, and a wCode of 0x10 becomes 0x80040010.
TEST_F(GlobalUtilityObjectsTest, PutPropertyRaisesTheTargetsExceptionWithATrail)
{
    failWith(0, com::hr(0x800A017C), QStringLiteral("Invalid property value"));
    const com::Error e = errorOf([&] { g->PutProperty(target.get(), 9, com::Variant(1)); });
    EXPECT_EQ(static_cast<uint32_t>(e.number()), 0x800E017Cu);
    EXPECT_TRUE(zktest::hasSingleTrail(e.description(), QStringLiteral("Invalid property value"),
                                       QStringLiteral("GlobalUtility"), QStringLiteral("PutProperty")));
    // The source named by the target survives; the utility adds its own name to the description
    // instead.
    EXPECT_EQ(e.source(), QStringLiteral("Target"));

    failWith(0x10, 0, QStringLiteral("Coded"));
    EXPECT_EQ(static_cast<uint32_t>(errorOf([&] { g->PutIndexedProperty(target.get(), 9, 1, 2); }).number()),
              0x80040010u);

    // A failure without an exception raises its own status.
    target->status = com::DISP_E_MEMBERNOTFOUND;
    target->fillException = false;
    const com::Error plain = errorOf([&] { g->PutIndexedProperty(target.get(), 9, 1, 2); });
    // Here the raw status is raised unchanged. A read through GetProperty that meets the same
    // failure reports 0x80040000 instead.
    EXPECT_EQ(plain.number(), com::DISP_E_MEMBERNOTFOUND);
    EXPECT_TRUE(plain.description().contains(QStringLiteral("zkcom.GlobalUtility.PutIndexedProperty.")));
}

TEST_F(GlobalUtilityObjectsTest, NothingIsTheAccessViolationOrAnInvalidArgument)
{
    // The calls below capture these three variables by reference, so a single check after the loop
    // covers every one of them.
    int32_t errCode = 0;
    QString errMsg = QStringLiteral("kept");
    QString name = QStringLiteral("unchanged");
    // The members that would reach through the object variable fail as a
    // fault on it does: the platform's status with "Access violation.".
    const std::pair<const char*, std::function<void()>> throughNothing[] = {
        {"GetProperty", [&] { g->GetProperty(nullptr, 1, errCode, errMsg); }},
        {"GetObject", [&] { g->GetObject(nullptr, 1, errCode, errMsg); }},
        {"GetIndexedProperty", [&] { g->GetIndexedProperty(nullptr, 1, 0, errCode, errMsg); }},
        {"GetIndexedObject", [&] { g->GetIndexedObject(nullptr, 1, 0, errCode, errMsg); }},
        {"PutProperty", [&] { g->PutProperty(nullptr, 1, 0); }},
        {"PutIndexedProperty", [&] { g->PutIndexedProperty(nullptr, 1, 0, 0); }},
        {"DefaultInterface", [&] { g->DefaultInterface(nullptr); }},
        {"GetTypeInfo", [&] { g->GetTypeInfo(nullptr); }},
        {"HasPropertyPage", [&] { g->HasPropertyPage(nullptr, 1, name); }},
        {"IncrementRefCount", [&] { g->IncrementRefCount(nullptr); }},
        {"DecrementRefCount", [&] { g->DecrementRefCount(nullptr); }},
    };
    for (const auto& [method, call] : throughNothing) {
        SCOPED_TRACE(method);
        const com::Error e = errorOf(call);
        // Compared as unsigned because the status has its top bit set and is negative as a signed
        // 32-bit number.
        EXPECT_EQ(static_cast<uint32_t>(e.number()), 0xC0000005u);
        EXPECT_TRUE(zktest::hasSingleTrail(e.description(), QStringLiteral("Access violation."),
                                           QStringLiteral("GlobalUtility"), QString::fromLatin1(method)))
            << e.description().toStdString();
    }
    // Nothing reached the out arguments.
    EXPECT_EQ(errCode, 0);
    EXPECT_EQ(errMsg, QStringLiteral("kept"));
    EXPECT_EQ(name, QStringLiteral("unchanged"));

    // The two identifying members refuse Nothing as an argument.
    const std::pair<const char*, std::function<void()>> refused[] = {
        {"GetCLSID", [&] { g->GetCLSID(nullptr); }},
        {"GetInterfaceID", [&] { g->GetInterfaceID(nullptr); }},
    };
    for (const auto& [method, call] : refused) {
        SCOPED_TRACE(method);
        const com::Error e = errorOf(call);
        // These two members check the argument and raise the utility's own message 1005, so
        // callers see a different number here than from the members above.
        EXPECT_EQ(e.number(), messageError(1005));
        EXPECT_TRUE(zktest::hasSingleTrail(e.description(), QStringLiteral("Invalid argument."),
                                           QStringLiteral("GlobalUtility"), QString::fromLatin1(method)));
    }
}

// ---- a real automation object ----------------------------------------------

TEST_F(GlobalUtilityObjectsTest, LateBoundAccessToASampleObject)
{
    auto sample = com::make<Sample>();
    auto child = com::make<Sample>();
    // A second Sample serves as the child, so the identity check further down cannot pass by
    // getting the parent back.
    sample->child = child;
    com::IDispatch* d = static_cast<ISample*>(sample.get());
    int32_t errCode = -1;
    QString errMsg;

    EXPECT_EQ(g->GetProperty(d, 1, errCode, errMsg).bstrVal(), QStringLiteral("first"));
    EXPECT_EQ(errCode, 0);
    g->PutProperty(d, 1, QStringLiteral("second"));
    EXPECT_EQ(sample->title, QStringLiteral("second"));

    // A member that raises.
    EXPECT_TRUE(g->GetProperty(d, 2, errCode, errMsg).isEmpty());
    // Fail raised 0x800A0005; the OR with 0x80040000 turns the digit A into E.
    EXPECT_EQ(static_cast<uint32_t>(errCode), 0x800E0005u);
    EXPECT_EQ(errMsg, QStringLiteral("Invalid procedure call"));

    // An indexed property, read and written.
    EXPECT_EQ(g->GetIndexedProperty(d, 3, QStringLiteral("a"), errCode, errMsg).bstrVal(), QStringLiteral("item a"));
    EXPECT_EQ(errCode, 0);
    // 99 is the one index that Item rejects. The call raises the plain status and errCode receives
    // the combined code, as with the scripted target.
    EXPECT_EQ(errorOf([&] { g->GetIndexedProperty(d, 3, com::Variant(99), errCode, errMsg); }).number(),
              com::DISP_E_EXCEPTION);
    EXPECT_EQ(static_cast<uint32_t>(errCode), 0x800E0009u);
    g->PutIndexedProperty(d, 3, com::Variant(4), QStringLiteral("four"));
    EXPECT_EQ(sample->lastIndex.i4Val(), 4);
    EXPECT_EQ(sample->lastValue.bstrVal(), QStringLiteral("four"));

    // An object-valued property, and one that holds a number.
    EXPECT_TRUE(com::sameObject(g->GetObject(d, 4, errCode, errMsg).get(), static_cast<ISample*>(child.get())));
    // GetProperty does not unwrap objects: the same property that GetObject returns as a pointer
    // comes back here as an object variant.
    const com::Variant asValue = g->GetProperty(d, 4, errCode, errMsg);
    EXPECT_TRUE(asValue.isObject());
    EXPECT_FALSE(g->GetObject(d, 5, errCode, errMsg));
}

// Calls the utility itself by name through its dispatch interface, as a script would. The out
// arguments must then travel as by-reference variants, and the error still comes back through them
// rather than being raised.
TEST_F(GlobalUtilityObjectsTest, ReadingLateBoundThroughTheUtilityReturnsErrCode)
{
    auto sample = com::make<Sample>();
    com::Variant errCode(0), errMsg(QStringLiteral(""));
    const com::Variant v = com::call(static_cast<IGlobalUtility*>(g.get()), QStringLiteral("GetProperty"),
                                     com::Variant(static_cast<com::IDispatch*>(static_cast<ISample*>(sample.get()))), 2,
                                     com::Variant::byRef(&errCode), com::Variant::byRef(&errMsg));
    EXPECT_TRUE(v.isEmpty());
    EXPECT_EQ(static_cast<uint32_t>(errCode.i4Val()), 0x800E0005u);
    EXPECT_EQ(errMsg.bstrVal(), QStringLiteral("Invalid procedure call"));
}

// ---- creating and identifying objects -------------------------------------

TEST_F(GlobalUtilityObjectsTest, CreateInstanceGivesNothingForAnythingItCannotCreate)
{
    // A well-formed id that no server has registered, then a text that is no id, then an empty
    // one. None of them raises an error.
    EXPECT_FALSE(g->CreateInstance(QStringLiteral("{01234567-89AB-CDEF-0123-456789ABCDEF}")));
    EXPECT_FALSE(g->CreateInstance(QStringLiteral("no class id")));
    EXPECT_FALSE(g->CreateInstance(QString()));
    // Has to come before the next call, which needs the class to be registered in order to create
    // it by id.
    registerServer();
    com::ComPtr<com::IDispatch> made = g->CreateInstance(Collection::clsid().toString());
    ASSERT_TRUE(made);
    EXPECT_TRUE(made.as<IKXCollection>());
}

TEST_F(GlobalUtilityObjectsTest, GetCLSIDGivesEachObjectItsOwnIdInAnyOrder)
{
    // Objects of a few classes in turn, each coming back after others, the
    // null id among them: every answer is the text of that object's id.
    const com::CLSID ids[] = {
        com::GUID::fromString(QStringLiteral("{11111111-2222-3333-4444-555555555555}")),
        com::GUID::fromString(QStringLiteral("{11111111-2222-3333-4444-555555555556}")),
        com::GUID::fromString(QStringLiteral("{91111111-2222-3333-4444-555555555555}")),
        com::GUID_NULL,
    };
    // classInfo stays empty, so the class description fails and each answer has to come from the
    // persisted id.
    auto object = com::make<ClassInfoObject>();
    // The sequence asks for an id twice in a row, returns to earlier ones and meets the null id
    // both first and repeated. An answer carried over from a previous call would show up as a
    // mismatch.
    for (int i : {0, 0, 1, 0, 2, 2, 3, 0, 3, 3, 1}) {
        SCOPED_TRACE(i);
        object->persisted = ids[i];
        EXPECT_EQ(g->GetCLSID(static_cast<com::IPersist*>(object.get())), ids[i].toString());
    }
}

TEST_F(GlobalUtilityObjectsTest, DefaultInterfaceIsTheObjectsDispatchInterface)
{
    auto sample = com::make<Sample>();
    EXPECT_TRUE(com::sameObject(g->DefaultInterface(static_cast<ISample*>(sample.get())).get(),
                                static_cast<ISample*>(sample.get())));
    auto plain = com::make<Plain>();
    // An object without a dispatch interface gives Nothing and raises no error, in contrast to a
    // null argument.
    EXPECT_FALSE(g->DefaultInterface(plain.get()));
}

TEST_F(GlobalUtilityObjectsTest, GetCLSIDPrefersTheClassDescriptionThenThePersistedId)
{
    const com::CLSID persisted = com::GUID::fromString(QStringLiteral("{11111111-2222-3333-4444-555555555555}"));
    auto both = com::make<ClassInfoObject>();
    both->classInfo = described(QStringLiteral("Fixture"));
    both->persisted = persisted;
    // Both sources would succeed here with different ids, so the result shows that the class
    // description is asked first.
    EXPECT_EQ(g->GetCLSID(static_cast<com::IPersist*>(both.get())), fixture::clsidFixture().toString());

    both->classInfo = nullptr;  // the class description fails
    EXPECT_EQ(g->GetCLSID(static_cast<com::IPersist*>(both.get())), persisted.toString());

    both->persists = false;
    // With both sources failing the answer is an empty text, the same as for an object that offers
    // neither interface.
    EXPECT_EQ(g->GetCLSID(static_cast<com::IPersist*>(both.get())), QString());
    auto plain = com::make<Plain>();
    EXPECT_EQ(g->GetCLSID(plain.get()), QString());

    // A class whose table names a class id answers through its persisted id.
    auto sample = com::make<Sample>();
    const QString id = g->GetCLSID(static_cast<ISample*>(sample.get()));
    EXPECT_EQ(id, Sample::classId().toString());
    // The text form has 32 hex digits, 4 hyphens and 2 braces, which makes 38 characters.
    EXPECT_EQ(id.size(), 38);
}

TEST_F(GlobalUtilityObjectsTest, GetInterfaceIDAndGetTypeInfoReadTheReportedDescription)
{
    auto collection = com::make<Collection>();
    com::IUnknown* object = static_cast<IKXCollection*>(collection.get());
    EXPECT_EQ(g->GetInterfaceID(object), IKXCollection::iid().toString());
    com::ComPtr<com::IDispatch> info = g->GetTypeInfo(object);
    ASSERT_TRUE(info);
    com::ComPtr<IKXTypeInfo> typeInfo = info.as<IKXTypeInfo>();
    ASSERT_TRUE(typeInfo);
    EXPECT_EQ(typeInfo->Name(), QStringLiteral("IKXCollection"));
    EXPECT_TRUE(typeInfo->GetMemberID(QStringLiteral("CreateKey")) > 0);

    // No description reported, or no dispatch interface at all.
    EXPECT_EQ(g->GetInterfaceID(static_cast<com::IDispatch*>(target.get())), QString());
    // The recorder has a dispatch interface but reports no type info, while the plain object below
    // lacks the interface itself. The results are the same.
    EXPECT_FALSE(g->GetTypeInfo(static_cast<com::IDispatch*>(target.get())));
    auto plain = com::make<Plain>();
    EXPECT_EQ(g->GetInterfaceID(plain.get()), QString());
    EXPECT_FALSE(g->GetTypeInfo(plain.get()));

    // The library describes the result as an IKXTypeInfo.
    com::ComPtr<IKXTypeLib> lib = newTypeLib();
    lib->Attach(zkcom::typeLibrary().get());
    com::ComPtr<IKXTypeInfo> utility = lib->GetTypeInfoOfGuid(IGlobalUtility::iid().toString());
    // The lookup takes two steps, first an index for member id 23 among the functions and then the
    // member at that index. Changing the id of GetTypeInfo in the interface breaks this check.
    com::ComPtr<IMember> member =
        utility->GetMember(static_cast<int16_t>(utility->GetMemberIndex(23, 0, zkMemberKindFunction)));
    EXPECT_EQ(member->Name(), QStringLiteral("GetTypeInfo"));
    EXPECT_EQ(member->VarType(), zkVarTypeUserDefined);
    ASSERT_TRUE(member->TypeInfo());
    EXPECT_EQ(member->TypeInfo()->GUID(), IKXTypeInfo::iid().toString());
}

TEST_F(GlobalUtilityObjectsTest, HasPropertyPageAsksThePerPropertyBrowsing)
{
    auto plain = com::make<Plain>();
    QString name = QStringLiteral("unchanged");
    // An object that cannot be asked counts as having no page, and the caller's name is not
    // touched.
    EXPECT_FALSE(g->HasPropertyPage(plain.get(), 3, name));
    EXPECT_EQ(name, QStringLiteral("unchanged"));

    auto browsable = com::make<Browsable>();
    com::IUnknown* object = static_cast<com::IPerPropertyBrowsing*>(browsable.get());
    EXPECT_TRUE(g->HasPropertyPage(object, 3, name));
    EXPECT_EQ(browsable->asked, 3);
    EXPECT_EQ(name, QStringLiteral("Caption 3"));

    // S_FALSE is a success code in COM, yet it must count as "no page". Testing the status with
    // SUCCEEDED alone would get this wrong.
    browsable->pageStatus = com::S_FALSE;
    EXPECT_FALSE(g->HasPropertyPage(object, 4, name));
    browsable->displayStatus = com::E_FAIL;
    browsable->pageStatus = com::S_OK;
    name = QStringLiteral("kept");
    // The page decides the answer by itself. A failing caption does not turn it into false, it
    // just leaves the name as it was.
    EXPECT_TRUE(g->HasPropertyPage(object, 5, name));
    EXPECT_EQ(name, QStringLiteral("kept"));
}

// AddRef returns the new count, so each probe adds a reference, reads the count and releases
// again. The object starts at 1, the increment makes it 2 and the probe reads 3. After the
// decrement it is back at 1 and the probe reads 2.
TEST_F(GlobalUtilityObjectsTest, ReferenceCountsGoUpAndDown)
{
    auto plain = com::make<Plain>();
    g->IncrementRefCount(plain.get());
    EXPECT_EQ(plain->AddRef(), 3u);
    plain->Release();
    // Balances the increment above. Without it the object would outlive its ComPtr.
    g->DecrementRefCount(plain.get());
    EXPECT_EQ(plain->AddRef(), 2u);
    plain->Release();
}

// ---- Peek ---------------------------------------------------------------------

class PeekTest : public GlobalUtilityObjectsTest {
protected:
    // Records are registered outside the fixture and would otherwise remain for later tests. A
    // handle that a test has already unregistered just yields false, which is ignored.
    void TearDown() override
    {
        for (int32_t h : handles) os::unregisterPeekRecord(h);
        GlobalUtilityObjectsTest::TearDown();
    }
    // Registers the bytes and remembers the handle for TearDown. The handle doubles as the address
    // of the first byte, so tests add offsets to it.
    int32_t publish(const QByteArray& bytes)
    {
        const int32_t h = os::registerPeekRecord(bytes);
        EXPECT_NE(h, 0);
        handles.push_back(h);
        return h;
    }
    std::vector<int32_t> handles;
};

TEST_F(PeekTest, ReadsLittleEndianValuesAndTextsInsideARecord)
{
    const int32_t h = publish(QByteArray::fromHex("01ff3412785634120000ff8061620063e9"));
    EXPECT_EQ(g->PeekByte(h), 1);
    // Bytes are read as unsigned: 255, not -1.
    EXPECT_EQ(g->PeekByte(h + 1), 255);
    EXPECT_EQ(g->PeekInteger(h + 2), 0x1234);
    EXPECT_EQ(g->PeekLong(h + 4), 0x12345678);
    // Integers are signed 16-bit values, so 0x80FF is expected as -32513. The cast gives the
    // comparison the same sign.
    EXPECT_EQ(g->PeekInteger(h + 10), static_cast<int16_t>(0x80FF));
    // Reading stops at the zero byte, so the characters behind it do not appear.
    EXPECT_EQ(g->PeekString(h + 12), QStringLiteral("ab"));
    EXPECT_EQ(g->PeekString(h + 15), QStringLiteral("c\u00e9"));  // the text ends with its record
    // Address 0 gives an empty text, whereas other addresses outside a record raise an error from
    // PeekString.
    EXPECT_EQ(g->PeekString(0), QString());
}

TEST_F(PeekTest, AnyAddressOutsideARegisteredRecordIsAnInvalidArgument)
{
    // Eight bytes, so the valid offsets run from 0 to 7. PeekLong at h + 5 would need offsets 5 to
    // 8 and fails on its last byte.
    const int32_t h = publish(QByteArray::fromHex("0102030405060708"));
    // A second record, registered while the first exists. Since reads at h + 8 must fail, it may
    // not begin directly behind the first one, where an overrun would go unnoticed.
    const int32_t next = publish(QByteArray::fromHex("aabbccdd"));
    const std::pair<const char*, std::function<void()>> cases[] = {
        {"PeekByte", [&] { g->PeekByte(h - 1); }},
        {"PeekByte", [&] { g->PeekByte(h + 8); }},
        {"PeekByte", [&] { g->PeekByte(12345); }},
        {"PeekInteger", [&] { g->PeekInteger(h + 7); }},  // one byte inside, one outside
        {"PeekLong", [&] { g->PeekLong(h + 5); }},
        {"PeekLong", [&] { g->PeekLong(next + 1); }},
        {"PeekString", [&] { g->PeekString(h + 8); }},
        {"PeekString", [&] { g->PeekString(-4); }},
    };
    for (const auto& [method, call] : cases) {
        SCOPED_TRACE(method);
        const com::Error e = errorOf(call);
        EXPECT_EQ(e.number(), messageError(1005));
        EXPECT_TRUE(zktest::hasSingleTrail(e.description(), QStringLiteral("Invalid argument."),
                                           QStringLiteral("GlobalUtility"), QString::fromLatin1(method)));
    }
    // The last valid long of a four-byte record starts at its first byte. It also shows that the
    // failed reads did no harm to the record.
    EXPECT_EQ(g->PeekLong(next), static_cast<int32_t>(0xDDCCBBAA));

    // The first call removes the record and the second finds nothing to remove. Reads through the
    // old handle then fail like those of any unknown address.
    ASSERT_TRUE(os::unregisterPeekRecord(h));
    EXPECT_FALSE(os::unregisterPeekRecord(h));
    EXPECT_EQ(errorOf([&] { g->PeekByte(h); }).number(), messageError(1005));
}

TEST_F(PeekTest, RecordsNeverShareAnAddress)
{
    std::vector<std::pair<int32_t, int32_t>> ranges;
    // Size 0 is included because publish expects a nonzero handle even for an empty record.
    for (int size : {1, 0, 17, 4, 64}) {
        const int32_t h = publish(QByteArray(size, 'x'));
        // Ranges are half-open, from the first address to one past the last. An empty record is
        // counted as one address wide, so its handle may not coincide with another record either.
        ranges.emplace_back(h, h + std::max(size, 1));
    }
    // Index 2 is the 17-byte record. Its old range stays in the list, which keeps the positions of
    // the others unchanged.
    os::unregisterPeekRecord(ranges[2].first);  // a gap that a later record may take
    const int32_t h = publish(QByteArray(8, 'y'));
    ranges.emplace_back(h, h + 8);
    for (size_t i = 0; i < ranges.size(); ++i)
        for (size_t j = i + 1; j < ranges.size(); ++j) {
            // The removed record no longer owns its addresses, so an overlap with the 8-byte
            // record is allowed. The other five ranges are compared pairwise.
            if (i == 2 || j == 2) continue;
            // Two half-open ranges are apart when one ends at or before the start of the other, so
            // touching ranges would pass.
            EXPECT_TRUE(ranges[i].second <= ranges[j].first || ranges[j].second <= ranges[i].first);
        }
}

}  // namespace

// BitmapToPicture: the picture takes the bitmap over, so its handle is no
// longer a live bitmap afterwards; a handle that is no bitmap gives Nothing.
TEST(GlobalUtilityBitmapToPicture, PictureTakesOwnershipOfTheBitmap)
{
    QImage image(16, 8, QImage::Format_ARGB32);
    image.fill(Qt::red);
    ui::HBITMAP handle = ui::CreateBitmap(image);
    // A fatal check, because 0 means that no bitmap was made and the rest would have nothing to
    // convert.
    ASSERT_NE(handle, 0);

    auto util = com::make<GlobalUtility>();
    com::ComPtr<com::IDispatch> picture = util->BitmapToPicture(handle);
    ASSERT_TRUE(picture);
    auto disp = picture.as<IPictureDisp>();
    ASSERT_TRUE(disp);
    EXPECT_EQ(disp->Type(), Picture::PICTYPE_BITMAP);
    // A picture reports its size in HIMETRIC units rather than pixels. Unequal sides of 16 and 8
    // would reveal swapped width and height.
    EXPECT_EQ(disp->Width(), Picture::pixelsToHimetric(16));
    EXPECT_EQ(disp->Height(), Picture::pixelsToHimetric(8));
    // Checks the content as well, since a blank picture of the right size would pass the checks
    // above.
    EXPECT_EQ(disp->image().pixelColor(3, 3), QColor(Qt::red));

    // The picture is still alive here, so the handle stops being valid at the conversion and not
    // when the picture is released.
    EXPECT_FALSE(ui::BitmapImage(handle).has_value());
    // A handle can thus be converted once. A second try gives Nothing, just like 0 or a number
    // that was never a bitmap.
    EXPECT_FALSE(util->BitmapToPicture(handle));
    EXPECT_FALSE(util->BitmapToPicture(0));
    EXPECT_FALSE(util->BitmapToPicture(12345));
}
