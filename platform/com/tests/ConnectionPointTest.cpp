#include "com/ConnectionPoint.h"
#include "com/Error.h"

#include <gtest/gtest.h>

using namespace com;

namespace {

const IID& eventsIid()
{
    static const IID id = GUID::fromString(QStringLiteral("{7D1B2C3A-4E5F-4A6B-8C7D-9E0F1A2B3C4D}"));
    return id;
}

// A sink that records the events it gets; fails the ones numbered 99.
class RecordingSink : public Object, public IDispatch {
public:
    std::vector<std::pair<DISPID, std::vector<Variant>>> calls;

    HRESULT GetTypeInfoCount(uint32_t* n) override { *n = 0; return S_OK; }
    HRESULT GetTypeInfo(uint32_t, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(const IID&, const QString*, uint32_t, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT Invoke(DISPID id, const IID&, LCID, uint16_t, DISPPARAMS* p, Variant*, EXCEPINFO*, uint32_t*) override
    {
        std::vector<Variant> args(p->rgvarg, p->rgvarg + p->cArgs);
        std::reverse(args.begin(), args.end());
        calls.emplace_back(id, args);
        return id == 99 ? E_FAIL : S_OK;
    }

protected:
    void* queryInterface(const IID& iid) override
    {
        if (iid == IDispatch::iid()) return static_cast<IDispatch*>(this);
        return Object::queryInterface(iid);
    }
};

class Source : public Object, public IConnectionPointContainer {
public:
    ComPtr<ConnectionPoint> point = make<ConnectionPoint>(eventsIid());
    HRESULT FindConnectionPoint(const IID& iid, IConnectionPoint** out) override
    {
        *out = nullptr;
        if (iid != eventsIid()) return CONNECT_E_NOCONNECTION;
        point->AddRef();
        *out = point.get();
        return S_OK;
    }

protected:
    void* queryInterface(const IID& iid) override
    {
        if (iid == IConnectionPointContainer::iid()) return static_cast<IConnectionPointContainer*>(this);
        return Object::queryInterface(iid);
    }
};

}  // namespace

TEST(ConnectionPoint, EventsReachEverySinkInOrderUntilUnadvised)
{
    auto source = make<Source>();
    auto a = make<RecordingSink>(), b = make<RecordingSink>();
    const uint32_t ca = advise(source.get(), eventsIid(), static_cast<IDispatch*>(a.get()));
    advise(source.get(), eventsIid(), static_cast<IDispatch*>(b.get()));
    EXPECT_EQ(source->point->fire(99, {Variant(1)}), E_FAIL);  // both still called
    EXPECT_EQ(source->point->fire(2, {Variant(1), Variant("x")}), S_OK);
    ASSERT_EQ(a->calls.size(), 2u);
    EXPECT_EQ(b->calls.size(), 2u);
    EXPECT_EQ(a->calls[1].first, 2);
    EXPECT_EQ(a->calls[1].second[0].i4Val(), 1);
    EXPECT_EQ(a->calls[1].second[1].bstrVal(), QStringLiteral("x"));
    unadvise(source.get(), eventsIid(), ca);
    source->point->fire(3, {});
    EXPECT_EQ(a->calls.size(), 2u);
    EXPECT_EQ(b->calls.size(), 3u);
    EXPECT_EQ(source->point->Unadvise(ca), CONNECT_E_NOCONNECTION);
}

TEST(ConnectionPoint, UnknownEventsAndSinksWithoutDispatchAreRefused)
{
    auto source = make<Source>();
    auto sink = make<RecordingSink>();
    EXPECT_THROW(advise(source.get(), IDispatch::iid(), static_cast<IDispatch*>(sink.get())), Error);
    auto plain = make<Source>();  // no IDispatch
    uint32_t cookie = 7;
    EXPECT_EQ(source->point->Advise(static_cast<IConnectionPointContainer*>(plain.get()), &cookie),
              CONNECT_E_CANNOTCONNECT);
    EXPECT_EQ(cookie, 0u);
}
