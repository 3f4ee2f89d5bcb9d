#pragma once
// The number of the com::Error a call raises, 0 when it raises none: the
// one line a test needs to check an error code.
//
//     EXPECT_EQ(kxtest::errorOf([&] { list->Remove(-1); }), com::vbErrorHResult(9));
//
// Header-only; for test programs that link the automation runtime.

#include <com/Error.h>

#include <functional>

namespace kxtest {

inline com::HRESULT errorOf(const std::function<void()>& call)
{
    try {
        call();
    } catch (const com::Error& e) {
        return e.number();
    }
    return 0;
}

}  // namespace kxtest
