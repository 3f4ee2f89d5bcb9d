#pragma once
// Lender and Borrowed<T>: a pointer that does not hold what it points to, with
// a debug-build check that what it points to is still alive when it is used.
//
// A class whose objects are pointed to without being held (a parent its
// children point back to, a search its result list points back to) has a
// Lender member; a class that keeps such a pointer keeps it as a Borrowed<T>,
// set from the pointee and the pointee's Lender. The contract is the
// owner's: before the pointee goes it clears every Borrowed that points to it
// (reset), so that nothing dangles. The check catches a breach of that
// contract where it happens instead of as a use of freed memory later.
//
// In a debug build (NDEBUG not defined) a Lender carries a token that goes
// with it, and a Borrowed set with a Lender watches that token: every read of
// the pointer (get, ->, *, the test for null) while it still points to a
// pointee whose Lender is gone ends the process, after writing
// "<where>: borrowed pointer used after its pointee went" to standard error
// (the name the Borrowed was made with). A Borrowed set without a Lender
// (a pointee of a kind that has none) is not checked. Comparing the address
// (points) is not a use and never checks. In an optimised build a Borrowed is
// a plain pointer and a Lender is empty.
//
// Concurrency: as the objects holding them (the library's objects are used on
// the user-interface thread only). Lifetime: a Lender lives and dies with its
// object; a copy of an object gets a Lender of its own.

#include <cstdio>
#include <cstdlib>
#ifndef NDEBUG
#include <memory>
#endif

namespace kxlib {

class Lender {
public:
    Lender() = default;
    Lender(const Lender&) {}
    Lender& operator=(const Lender&) { return *this; }

#ifndef NDEBUG
    const std::shared_ptr<const int>& token() const { return m_token; }

private:
    std::shared_ptr<const int> m_token = std::make_shared<const int>(0);
#endif
};

// Ends the process with the message above (the failure of the check).
[[noreturn]] inline void BorrowedPointerStale(const char* where) noexcept
{
    std::fprintf(stderr, "%s: borrowed pointer used after its pointee went\n", where ? where : "(unnamed)");
    std::fflush(stderr);
    std::abort();
}

template <class T>
class Borrowed {
public:
    explicit Borrowed([[maybe_unused]] const char* where)
#ifndef NDEBUG
        : m_where(where)
#endif
    {
    }
    Borrowed(const Borrowed&) = delete;
    Borrowed& operator=(const Borrowed&) = delete;

    // Points to `pointee` (null clears), watched through its lender when
    // there is one.
    void reset(T* pointee, [[maybe_unused]] const Lender* lender)
    {
        m_pointee = pointee;
#ifndef NDEBUG
        m_token = pointee && lender ? std::weak_ptr<const int>(lender->token()) : std::weak_ptr<const int>();
        m_watched = pointee && lender;
#endif
    }
    // Points to `pointee` (null clears), watched through its own Lender.
    void reset(T* pointee)
        requires requires(T* t) { t->lender(); }
    {
        reset(pointee, pointee ? &pointee->lender() : nullptr);
    }
    // Lets go (what the owner calls before its pointee goes).
    void reset() { reset(nullptr, nullptr); }

    T* get() const
    {
#ifndef NDEBUG
        if (m_watched && m_token.expired()) BorrowedPointerStale(m_where);
#endif
        return m_pointee;
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }

    // Whether it points to `pointee` (an address compared, never checked).
    bool points(const void* pointee) const { return pointee && static_cast<const void*>(m_pointee) == pointee; }

private:
    T* m_pointee = nullptr;
#ifndef NDEBUG
    std::weak_ptr<const int> m_token;
    bool m_watched = false;
    const char* m_where;
#endif
};

}  // namespace kxlib
