#include "Unknown.h"

#include <cassert>

namespace com {

namespace {
std::atomic<long> g_liveObjects{0};
}

const IID& IUnknown::iid()
{
    static const IID id = GUID::fromString(QStringLiteral("{00000000-0000-0000-C000-000000000046}"));
    return id;
}

Object::Object() { ++g_liveObjects; }
Object::~Object() { --g_liveObjects; }

long Object::liveObjects() { return g_liveObjects.load(); }

HRESULT Object::QueryInterface(const IID& iid, void** ppv)
{
    if (!ppv) return E_POINTER;
    void* p = queryInterface(iid);
    *ppv = p;
    if (!p) return E_NOINTERFACE;
    AddRef();
    return S_OK;
}

ULONG Object::AddRef() { return ++m_refs; }

ULONG Object::Release()
{
    const ULONG before = m_refs.fetch_sub(1);
    // A count already at zero: released once more than referenced.
    assert(before != 0 && "com::Object released below zero");
    if (before == 1) delete this;
    return before - 1;
}

void* Object::queryInterface(const IID& iid)
{
    if (iid == IUnknown::iid()) return static_cast<IUnknown*>(this);
    return nullptr;
}

bool sameObject(IUnknown* a, IUnknown* b)
{
    if (a == b) return true;
    if (!a || !b) return false;
    ComPtr<IUnknown> ua, ub;
    a->QueryInterface(IUnknown::iid(), ua.putVoid());
    b->QueryInterface(IUnknown::iid(), ub.putVoid());
    return ua.get() == ub.get();
}

}  // namespace com
