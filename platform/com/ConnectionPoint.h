#pragma once
// Connection points: how an object raises events to the sinks its clients
// attach. A client asks the object's IConnectionPointContainer for the
// point of an event interface, then Advise()s its sink (an IDispatch that
// answers the event interface's dispatch ids) and gets a cookie for
// Unadvise(). The object fires an event with ConnectionPoint::fire(),
// which calls every sink's Invoke with the event's id and arguments.
//
// Concurrency: the sink list is locked; fire() calls the sinks outside the
// lock, on a snapshot, so that a sink may advise or unadvise from inside an
// event. A sink's failure does not stop the others; fire() reports the
// first failure code (S_OK when all succeeded).

#include "Dispatch.h"

#include <mutex>
#include <vector>

namespace com {

constexpr HRESULT CONNECT_E_NOCONNECTION = hr(0x80040200);
constexpr HRESULT CONNECT_E_CANNOTCONNECT = hr(0x80040202);

struct KXCOM_API IConnectionPoint : virtual IUnknown {
    static const IID& iid();
    virtual HRESULT GetConnectionInterface(IID* iid) = 0;
    // CONNECT_E_CANNOTCONNECT when the sink offers neither the event
    // interface nor IDispatch.
    virtual HRESULT Advise(IUnknown* sink, uint32_t* cookie) = 0;
    // CONNECT_E_NOCONNECTION for a cookie that names no connection.
    virtual HRESULT Unadvise(uint32_t cookie) = 0;
};

struct KXCOM_API IConnectionPointContainer : virtual IUnknown {
    static const IID& iid();
    // CONNECT_E_NOCONNECTION when the object raises no such events.
    virtual HRESULT FindConnectionPoint(const IID& iid, IConnectionPoint** point) = 0;
};

// One event interface's connection point, owned by the object that raises
// the events (which answers FindConnectionPoint with it).
class KXCOM_API ConnectionPoint : public Object, public IConnectionPoint {
public:
    explicit ConnectionPoint(const IID& eventInterface);

    HRESULT GetConnectionInterface(IID* iid) override;
    HRESULT Advise(IUnknown* sink, uint32_t* cookie) override;
    HRESULT Unadvise(uint32_t cookie) override;

    // Raises an event: args in natural order (first argument first).
    HRESULT fire(DISPID id, std::vector<Variant> args);
    // Drops every sink (the source goes away).
    void clear();
    size_t sinkCount() const;

protected:
    void* queryInterface(const IID& iid) override;

private:
    struct Sink {
        uint32_t cookie;
        ComPtr<IDispatch> dispatch;
    };
    const IID m_iid;
    mutable std::mutex m_mutex;
    std::vector<Sink> m_sinks;
    uint32_t m_next = 1;
};

// Advises `sink` on `source`'s point for `eventInterface`; throws com::Error
// when the source raises no such events or refuses the sink. Returns the
// cookie.
KXCOM_API uint32_t advise(IUnknown* source, const IID& eventInterface, IUnknown* sink);
KXCOM_API void unadvise(IUnknown* source, const IID& eventInterface, uint32_t cookie);

}  // namespace com
