#include "BoundaryProxy.h"

#include "com/ErrorInfo.h"
#include "com/VbErrors.h"
#include "os/HostInstance.h"

#include <vector>

namespace acc {

using namespace Qt::StringLiterals;

namespace {

// The id a proxy answers to QueryInterface with itself, so that a proxy
// passed back in is known.
const com::IID& proxyId()
{
    static const com::IID id = com::GUID::fromString(u"{7D3B1E40-2C6A-4E1F-9B8D-5A4C3E2F1D0B}"_s);
    return id;
}

class BoundaryProxy : public com::Object, public com::IDispatch {
public:
    BoundaryProxy(std::shared_ptr<AppState> state, com::IDispatch* inner) : m_state(std::move(state)), m_inner(inner)
    {
    }
    com::IDispatch* inner() const { return m_inner.get(); }

    com::HRESULT GetTypeInfoCount(uint32_t* count) override
    {
        if (!m_state->alive) return com::vbErrorHResult(462);
        os::HostInstanceScope scope(m_state->pid);
        return m_inner->GetTypeInfoCount(count);
    }
    com::HRESULT GetTypeInfo(uint32_t index, com::LCID lcid, com::ITypeInfo** info) override
    {
        if (!m_state->alive) return com::vbErrorHResult(462);
        os::HostInstanceScope scope(m_state->pid);
        return m_inner->GetTypeInfo(index, lcid, info);
    }
    com::HRESULT GetIDsOfNames(const com::IID& iid, const QString* names, uint32_t count, com::LCID lcid,
                               com::DISPID* ids) override
    {
        if (!m_state->alive) return com::vbErrorHResult(462);
        os::HostInstanceScope scope(m_state->pid);
        return m_inner->GetIDsOfNames(iid, names, count, lcid, ids);
    }
    com::HRESULT Invoke(com::DISPID id, const com::IID& iid, com::LCID lcid, uint16_t flags,
                        com::DISPPARAMS* params, com::Variant* result, com::EXCEPINFO* excepInfo,
                        uint32_t* argErr) override
    {
        if (!m_state->alive) return com::reportException(endedError(), excepInfo);
        // Proxies passed in go in as the objects they stand for; by-reference
        // arguments are passed as they are.
        std::vector<com::Variant> args;
        com::DISPPARAMS inside;
        if (params) {
            inside = *params;
            args.assign(params->rgvarg, params->rgvarg + params->cArgs);
            for (com::Variant& a : args)
                if (a.vt() == com::VT_DISPATCH && a.dispatchVal() && insideOf(a.dispatchVal()) != a.dispatchVal())
                    a = com::Variant(com::ComPtr<com::IDispatch>(insideOf(a.dispatchVal())));
            inside.rgvarg = args.data();
        }
        com::HRESULT h;
        {
            os::HostInstanceScope scope(m_state->pid);
            h = m_inner->Invoke(id, iid, lcid, flags, params ? &inside : nullptr, result, excepInfo, argErr);
        }
        if (com::SUCCEEDED(h) && result && result->vt() == com::VT_DISPATCH && result->dispatchVal())
            *result = com::Variant(crossBoundary(m_state, result->dispatchVal()));
        return h;
    }

protected:
    void* queryInterface(const com::IID& iid) override
    {
        if (iid == com::IDispatch::iid() || iid == proxyId()) return static_cast<com::IDispatch*>(this);
        return Object::queryInterface(iid);
    }

private:
    std::shared_ptr<AppState> m_state;
    com::ComPtr<com::IDispatch> m_inner;
};

BoundaryProxy* asProxy(com::IDispatch* object)
{
    if (!object) return nullptr;
    void* p = nullptr;
    if (com::FAILED(object->QueryInterface(proxyId(), &p)) || !p) return nullptr;
    auto* proxy = static_cast<BoundaryProxy*>(static_cast<com::IDispatch*>(p));
    proxy->Release();  // the caller holds the object
    return proxy;
}

}  // namespace

com::ComPtr<com::IDispatch> crossBoundary(const std::shared_ptr<AppState>& state, com::IDispatch* object)
{
    if (!object) return nullptr;
    if (asProxy(object)) return com::ComPtr<com::IDispatch>(object);
    return com::ComPtr<com::IDispatch>(static_cast<com::IDispatch*>(com::make<BoundaryProxy>(state, object).get()));
}

com::IDispatch* insideOf(com::IDispatch* object)
{
    BoundaryProxy* proxy = asProxy(object);
    return proxy ? proxy->inner() : object;
}

}  // namespace acc
