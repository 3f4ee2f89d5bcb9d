#pragma once
// MousePtr: keeps the application's mouse pointer. It remembers the pointer
// showing when it is made, lets its holder show another (putStyle), and shows
// the remembered one again when it goes, whether or not putStyle was called.
// Held in a local variable, the previous pointer comes back on every way out
// of the procedure, exceptions included. Keepers nest: an inner keeper
// remembers what the outer one shows.
//
// Codes are those of ui/Cursor.h (0 default, 11 hourglass, 13 arrow and
// hourglass). No error handling of its own: putStyle with an unknown code
// throws the pointer layer's com::Error 380 unchanged. UI thread only.

#include <QtGlobal>

namespace kxshared {

class MousePtr {
public:
    MousePtr();
    // Remembers the current pointer and shows `style` at once.
    explicit MousePtr(int style);
    ~MousePtr();
    MousePtr(const MousePtr&) = delete;
    MousePtr& operator=(const MousePtr&) = delete;

    void putStyle(int style);
    int InitialStyle() const { return m_initial; }

private:
    int m_initial;
};

}  // namespace kxshared
