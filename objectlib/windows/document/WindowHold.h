#pragma once
// WindowHold: a document's hold on its window. Dropping the hold disposes
// of the window through ui::Forms::dispose (hidden at once, deleted once the
// event loop runs again), so that a window is never deleted inside one of
// its own events, such as the File > Close whose click unloads its
// document and so drops the hold. Every document window is held this way.
//
// A window already gone (deleted by the application's shutdown) is null:
// the holders answer every call as done.
// Concurrency: user-interface thread only.

#include <ui/Forms.h>

#include <QPointer>

namespace kxlib {

template <class Window>
class WindowHold {
public:
    explicit WindowHold(Window* window) : m_window(window) {}
    ~WindowHold() { ui::Forms::dispose(m_window.data()); }
    WindowHold(const WindowHold&) = delete;
    WindowHold& operator=(const WindowHold&) = delete;

    Window* window() const { return m_window.data(); }

private:
    QPointer<Window> m_window;
};

}  // namespace kxlib
