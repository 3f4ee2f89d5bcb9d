#pragma once
// frmSystemResources: a small monitor of physical memory, paging file (swap)
// and virtual memory (commit: memory plus swap), refreshed every 500 ms
// while open. Interact shows it modeless, owned by the given window (the
// owner never destroys it); a second Interact while it is open raises it and
// takes the new owner. Figures are whole kilobytes, "#,0" in the user's
// locale, followed by "K". The window has a fixed size, chosen when it
// first opens so that the headings, the row names and figures one digit
// longer than the largest total fit their columns (which keep their 5 : 3 :
// 3 : 3 proportions) and all three rows show without a scroll bar. Escape
// or Alt+F4 closes it (it has no menu, and the desktop may have no window
// manager to offer its close box). One window per process. UI thread only.

#include <Kxlib.h>
#include <basics/WorkspaceServices.h>

#include <ui/ListView.h>

#include <QTimer>
#include <QWidget>

#include <cstdint>
#include <functional>

namespace kxlib {

struct MemoryStatus {
    uint64_t totalPhysical = 0, availablePhysical = 0;  // bytes
    uint64_t totalCommit = 0, availableCommit = 0;      // bytes, memory plus swap
};

class KXLIB_API frmSystemResources : public QWidget {
    Q_OBJECT
public:
    // The one window, made on first use.
    static frmSystemResources* instance();

    void Interact(ui::HWND hWndParent);
    Q_INVOKABLE void UpdateForm() {}

    ui::ListView* list() const { return m_list; }
    // One tick of the timer (tests call it directly).
    void Timer1_Timer();

    // The memory figures: /proc/meminfo (MemTotal, MemAvailable, SwapTotal,
    // SwapFree) unless the workspace's service root in use holds a source
    // of its own (a test's).
    static MemoryStatus ReadMemoryStatus();
    struct MemorySourceSlot {
        using Value = std::function<MemoryStatus()>;
    };
    // bytes / 1024 as "#,0" followed by "K".
    static QString FormatKilobytes(uint64_t bytes);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    frmSystemResources();
    void setCell(const QString& key, int column, const QString& text);
    // Fixes the window's size to what its headings, rows and figures need.
    void fitToContents();

    ui::ListView* m_list;
    QTimer m_timer;
    bool m_prepared = false;
};

}  // namespace kxlib
