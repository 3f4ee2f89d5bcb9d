#pragma once
// Whether an object is of the library's class T, answered from its
// most-derived class: the answer of a dynamic_cast, kept per class since
// it holds for the life of the process. A dynamic_cast between classes of
// different libraries compares type names; this compares one name per
// class met before (the classes met are few: the library's own and a
// test's stand-ins).
//
// Concurrency: user-interface thread only (the answers are kept without a
// lock). Failure: none.

#include <typeinfo>
#include <vector>

namespace kxlib {

template <class T, class Base>
bool IsOfClass(Base* object)
{
    struct Known {
        const std::type_info* type;
        bool isT;
    };
    static std::vector<Known> known;
    const std::type_info& type = typeid(*object);
    for (const Known& k : known)
        if (*k.type == type) return k.isT;
    const bool isT = dynamic_cast<T*>(object) != nullptr;
    known.push_back({&type, isT});
    return isT;
}

}  // namespace kxlib
