#include "ConnectionPoint.h"

#include "Error.h"

namespace com {

const IID& IConnectionPoint::iid()
{
    static const IID id = GUID::fromString(QStringLiteral("{B196B286-BAB4-101A-B69C-00AA00341D07}"));
    return id;
}

const IID& IConnectionPointContainer::iid()
{
    static const IID id = GUID::fromString(QStringLiteral("{B196B284-BAB4-101A-B69C-00AA00341D07}"));
    return id;
}

ConnectionPoint::ConnectionPoint(const IID& eventInterface) : m_iid(eventInterface) {}

HRESULT ConnectionPoint::GetConnectionInterface(IID* iid)
{
    if (!iid) return E_POINTER;
    *iid = m_iid;
    return S_OK;
}

HRESULT ConnectionPoint::Advise(IUnknown* sink, uint32_t* cookie)
{
    if (!cookie) return E_POINTER;
    *cookie = 0;
    if (!sink) return E_POINTER;
    ComPtr<IDispatch> disp;
    if (FAILED(sink->QueryInterface(m_iid, disp.putVoid())) || !disp) {
        if (FAILED(sink->QueryInterface(IDispatch::iid(), disp.putVoid())) || !disp)
            return CONNECT_E_CANNOTCONNECT;
    }
    std::lock_guard lock(m_mutex);
    *cookie = m_next++;
    m_sinks.push_back({*cookie, disp});
    return S_OK;
}

HRESULT ConnectionPoint::Unadvise(uint32_t cookie)
{
    Sink removed{0, {}};  // released outside the lock
    std::lock_guard lock(m_mutex);
    for (auto it = m_sinks.begin(); it != m_sinks.end(); ++it) {
        if (it->cookie == cookie) {
            removed = std::move(*it);
            m_sinks.erase(it);
            return S_OK;
        }
    }
    return CONNECT_E_NOCONNECTION;
}

HRESULT ConnectionPoint::fire(DISPID id, std::vector<Variant> args)
{
    std::vector<Sink> sinks;
    {
        std::lock_guard lock(m_mutex);
        sinks = m_sinks;
    }
    HRESULT first = S_OK;
    for (const Sink& s : sinks) {
        std::vector<Variant> reversed(args.rbegin(), args.rend());
        DISPPARAMS params;
        params.rgvarg = reversed.data();
        params.cArgs = uint32_t(reversed.size());
        EXCEPINFO info;
        const HRESULT h = s.dispatch->Invoke(id, IID(), 0, DISPATCH_METHOD, &params, nullptr, &info, nullptr);
        if (FAILED(h) && SUCCEEDED(first)) first = h;
    }
    return first;
}

void ConnectionPoint::clear()
{
    std::vector<Sink> removed;
    std::lock_guard lock(m_mutex);
    removed.swap(m_sinks);
}

size_t ConnectionPoint::sinkCount() const
{
    std::lock_guard lock(m_mutex);
    return m_sinks.size();
}

void* ConnectionPoint::queryInterface(const IID& iid)
{
    if (iid == IConnectionPoint::iid()) return static_cast<IConnectionPoint*>(this);
    return Object::queryInterface(iid);
}

namespace {

ComPtr<IConnectionPoint> pointOf(IUnknown* source, const IID& eventInterface)
{
    ComPtr<IConnectionPointContainer> container;
    if (!source || FAILED(source->QueryInterface(IConnectionPointContainer::iid(), container.putVoid())) || !container)
        throw Error(CONNECT_E_NOCONNECTION);
    ComPtr<IConnectionPoint> point;
    check(container->FindConnectionPoint(eventInterface, point.put()));
    return point;
}

}  // namespace

uint32_t advise(IUnknown* source, const IID& eventInterface, IUnknown* sink)
{
    uint32_t cookie = 0;
    check(pointOf(source, eventInterface)->Advise(sink, &cookie));
    return cookie;
}

void unadvise(IUnknown* source, const IID& eventInterface, uint32_t cookie)
{
    check(pointOf(source, eventInterface)->Unadvise(cookie));
}

}  // namespace com
