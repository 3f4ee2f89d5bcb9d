#pragma once
// IUnknown, the reference-counted base object and the smart pointer ComPtr.
//
// Interfaces are abstract structs that derive virtually from IUnknown and
// name their interface id in a static member `iid()`. An object implements
// IUnknown once (com::Object) and answers QueryInterface for the interfaces
// it offers by overriding `queryInterface`.

#include "Types.h"
#include <atomic>
#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>

#if defined(__GNUC__)
#define KX_MODULE_LOCAL __attribute__((visibility("hidden")))
#else
#define KX_MODULE_LOCAL
#endif

namespace com {

namespace detail {
template <class T, class... Args>
T* newCounted(Args&&... args);
}

struct KXCOM_API IUnknown {
    static const IID& iid();
    virtual HRESULT QueryInterface(const IID& iid, void** ppv) = 0;
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;

protected:
    virtual ~IUnknown() = default;
};

// Base of every COM class: the reference count and QueryInterface.
//
// Lifetime: a new Object starts with a count of one, the construction hold,
// so that a constructor may hand `this` to a ComPtr (or to a callee that
// keeps and drops a reference) without destroying the object under
// construction. com::make (below) adopts that hold as the first ComPtr's
// reference; objects are created only through com::make: a new-expression
// anywhere else does not compile, since its object would keep the hold for
// ever (`ComPtr<T>(new T)` takes a second reference and leaks). A Release
// that would take the count below zero is a double release: it asserts in
// debug builds. Counting is thread-safe; the object is deleted by the Release
// that takes the count to zero.
class KXCOM_API Object : public virtual IUnknown {
public:
    HRESULT QueryInterface(const IID& iid, void** ppv) override;
    ULONG AddRef() override;
    ULONG Release() override;

    static void operator delete(void* p) noexcept { ::operator delete(p); }
    static void operator delete(void* p, std::align_val_t a) noexcept { ::operator delete(p, a); }

    // Number of live com::Object instances in the process (for diagnostics
    // and for DllCanUnloadNow-style checks in tests).
    static long liveObjects();

protected:
    Object();
    ~Object() override;
    // Returns the interface pointer for iid, or nullptr. Overrides call the
    // base for ids they do not serve. The base answers IUnknown.
    virtual void* queryInterface(const IID& iid);

private:
    std::atomic<ULONG> m_refs{1};

    // Reached only from com::make (through detail::newCounted).
    static void* operator new(std::size_t size) { return ::operator new(size); }
    static void* operator new(std::size_t size, std::align_val_t a) { return ::operator new(size, a); }
    template <class T, class... Args>
    friend T* detail::newCounted(Args&&... args);
};

template <class T>
class ComPtr {
public:
    ComPtr() = default;
    ComPtr(std::nullptr_t) {}
    // Takes a new reference to p (AddRef). Explicit: a raw pointer never
    // turns into an owning pointer unnoticed; write com::ComPtr<T>(p).
    explicit ComPtr(T* p) : m_p(p) { if (m_p) m_p->AddRef(); }
    ComPtr(const ComPtr& o) : ComPtr(o.m_p) {}
    ComPtr(ComPtr&& o) noexcept : m_p(std::exchange(o.m_p, nullptr)) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    ComPtr(const ComPtr<U>& o) : ComPtr(static_cast<T*>(o.get())) {}
    ~ComPtr() { reset(); }

    ComPtr& operator=(const ComPtr& o) { ComPtr(o).swap(*this); return *this; }
    ComPtr& operator=(ComPtr&& o) noexcept { ComPtr(std::move(o)).swap(*this); return *this; }
    ComPtr& operator=(std::nullptr_t) { reset(); return *this; }

    // Takes over a reference that the caller already owns (no AddRef).
    static ComPtr attach(T* p) { ComPtr r; r.m_p = p; return r; }
    // Gives up ownership without Release; the caller owns the reference.
    T* detach() { return std::exchange(m_p, nullptr); }

    void reset() { if (T* p = std::exchange(m_p, nullptr)) p->Release(); }
    void swap(ComPtr& o) noexcept { std::swap(m_p, o.m_p); }

    T* get() const { return m_p; }
    T* operator->() const { return m_p; }
    T& operator*() const { return *m_p; }
    explicit operator bool() const { return m_p != nullptr; }

    // For out-parameters: releases the current pointer and returns its slot.
    T** put() { reset(); return &m_p; }
    void** putVoid() { reset(); return reinterpret_cast<void**>(&m_p); }

    // QueryInterface for U; a null ComPtr when the object does not offer it.
    template <class U>
    ComPtr<U> as() const
    {
        ComPtr<U> r;
        if (m_p) m_p->QueryInterface(U::iid(), r.putVoid());
        return r;
    }

    friend bool operator==(const ComPtr& a, const ComPtr& b) { return a.m_p == b.m_p; }
    friend bool operator==(const ComPtr& a, std::nullptr_t) { return a.m_p == nullptr; }

private:
    T* m_p = nullptr;
};

// The counts of one library: its live objects and its server locks.
struct ModuleState {
    std::atomic<long> objects{0};
    std::atomic<long> locks{0};
};

// The counts of the library that this code is compiled into. Hidden, so that
// every shared library has its own and no library sees another's.
KX_MODULE_LOCAL inline ModuleState& moduleState()
{
    static ModuleState state;
    return state;
}

// Base that counts an object among its library's live objects, so that the
// library is not unloaded under it. com::make adds it to every class that
// does not derive from it already. Its members are hidden so that each
// library's copy counts for that library.
class ModuleCounted {
protected:
    KX_MODULE_LOCAL ModuleCounted() { ++moduleState().objects; }
    KX_MODULE_LOCAL ModuleCounted(const ModuleCounted&) : ModuleCounted() {}
    ModuleCounted& operator=(const ModuleCounted&) = default;
    KX_MODULE_LOCAL ~ModuleCounted() { --moduleState().objects; }
};

namespace detail {
template <class T>
class KX_MODULE_LOCAL Counted final : public T, public ModuleCounted {
public:
    using T::T;
};

template <class T, class... Args>
KX_MODULE_LOCAL T* newCounted(Args&&... args)
{
    static_assert(std::is_base_of_v<Object, T>, "com::make creates com::Object classes");
    if constexpr (std::is_base_of_v<ModuleCounted, T>) {
        return new T(std::forward<Args>(args)...);
    } else {
        static_assert(!std::is_final_v<T>,
                      "a final class made by com::make must derive from com::ModuleCounted");
        return new Counted<T>(std::forward<Args>(args)...);
    }
}
}  // namespace detail

// Creates a new object of class T, counted among the live objects of the
// library whose code calls make, and returns its first reference (the
// construction hold). The one way to create an object.
template <class T, class... Args>
KX_MODULE_LOCAL ComPtr<T> make(Args&&... args)
{
    return ComPtr<T>::attach(detail::newCounted<T>(std::forward<Args>(args)...));
}

// True when both pointers reach the same object (compared by their IUnknown).
KXCOM_API bool sameObject(IUnknown* a, IUnknown* b);

}  // namespace com
