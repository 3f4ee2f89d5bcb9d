#pragma once
// WorkspaceServices: the workspace's service root. It holds what a part
// below the workspace receives from the parts above it: the factories of
// its windows, reports and editors, and the seams through which a test
// puts its own step in a part's place. Each value lives in a slot that the
// part declares beside the code that uses it, as a type naming the value:
//
//     struct SearchWindowSlot { using Value = SearchWindowFactory; };
//     WorkspaceServices::Current().get<SearchWindowSlot>()
//
// The product states its values once, when the library is loaded (the
// parts above, through StateProduct); every part reads the root in use,
// Current(). A test builds a root of its own with Scoped: a copy of the
// root in use, in use itself while the object lives and discarded with it,
// so that no test resets a process-wide value. The global release (the
// last Workspace gone) puts the product's root back to what the product
// stated, so that a new start-up in the same process begins with the
// product's own values and nothing written into the root since.
//
// Failure: none; a slot never set holds its value type's default (an
// empty function: the part answers as without a factory).
// Concurrency: user-interface thread only; not locked.
// Lifetime: the product's root lives for the process, a scoped root as
// long as its Scoped object; scoped roots end in reverse order of making.

#include <Kxlib.h>

#include <any>
#include <cstdint>
#include <typeindex>
#include <unordered_map>

namespace kxlib {

class KXLIB_API WorkspaceServices {
public:
    // The value of a slot in this root (its default when never set).
    template <class Slot>
    typename Slot::Value& get()
    {
        std::any& held = m_slots[std::type_index(typeid(Slot))];
        if (!held.has_value()) held = typename Slot::Value{};
        return *std::any_cast<typename Slot::Value>(&held);
    }
    template <class Slot>
    void set(typename Slot::Value value)
    {
        get<Slot>() = std::move(value);
        ++generation();
    }

    // The root in use: the newest scoped root, else the product's.
    static WorkspaceServices& Current();

    // Raised by every set, in any root, and whenever the root in use or the
    // product's values change (a scoped root made or ended, the global
    // release): who holds what a slot gave across calls that may change it
    // asks again only when it moved. A value changed through get()'s
    // reference does not raise it.
    static uint64_t Generation() { return generation(); }

    // The product states a slot's value (at load): it goes into the
    // product's root and stays what the global release restores.
    template <class Slot>
    static void StateProduct(typename Slot::Value value)
    {
        stated().set<Slot>(value);
        product().set<Slot>(std::move(value));
    }

    // The product's root goes back to the values the product stated (the
    // global release, when the last workspace is gone).
    static void RestoreProduct();

    // A root of a test's own (below).
    class Scoped;

private:
    static WorkspaceServices& product();
    static WorkspaceServices& stated();
    static WorkspaceServices*& current();
    static uint64_t& generation();

    std::unordered_map<std::type_index, std::any> m_slots;
};

// A root of a test's own: a copy of the root in use (or of the values the
// product stated, without what roots in use put in their place), in use
// while the object lives.
class KXLIB_API WorkspaceServices::Scoped {
public:
    enum From { InUse, Stated };
    explicit Scoped(From from = InUse);
    ~Scoped();
    Scoped(const Scoped&) = delete;
    Scoped& operator=(const Scoped&) = delete;
    WorkspaceServices* operator->() { return &m_root; }
    WorkspaceServices& operator*() { return m_root; }

private:
    WorkspaceServices m_root;
    WorkspaceServices* m_previous;
};

}  // namespace kxlib
