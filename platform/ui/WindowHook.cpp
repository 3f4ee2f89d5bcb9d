#include "WindowHook.h"

#include "os/HostInstance.h"
#include "os/OsGlobal.h"
#include "os/Process.h"

#include <mutex>
#include <optional>
#include <vector>

namespace ui {

namespace {

struct Hook {
    HHOOK handle = 0;
    DWORD thread = 0;
    HOOKPROC proc;
};

struct HookTable {
    std::mutex mutex;
    std::vector<Hook> hooks;  // oldest first
    HHOOK next = 0x30001;
};

// Never destroyed: hooks may hold objects of host instances.
HookTable& table()
{
    static auto* t = new HookTable;
    return *t;
}

// The hook installed on `thread` before the hook at `index` (searching
// towards the oldest), or null.
const Hook* olderHook(const HookTable& t, size_t index, DWORD thread)
{
    while (index-- > 0)
        if (t.hooks[index].thread == thread) return &t.hooks[index];
    return nullptr;
}

LRESULT callFrom(const Hook* hook, int code, WPARAM wParam, LPARAM lParam)
{
    if (!hook) return 0;
    const HOOKPROC proc = hook->proc;  // called unlocked
    return proc(code, wParam, lParam);
}

// An instance's hooks go with it.
const int s_endListener = os::addInstanceEndListener([](DWORD pid) {
    auto& t = table();
    std::lock_guard lock(t.mutex);
    std::erase_if(t.hooks, [pid](const Hook& h) { return h.thread == pid; });
});

}  // namespace

HHOOK SetWindowsHookEx(int idHook, HOOKPROC proc, void*, DWORD threadId)
{
    if (idHook != WH_CBT) {
        os::SetLastError(ERROR_INVALID_HOOK_FILTER);
        return 0;
    }
    if (!proc) {
        os::SetLastError(ERROR_INVALID_FILTER_PROC);
        return 0;
    }
    if (threadId == 0 || (threadId != os::GetCurrentThreadId() && !os::findHostInstance(threadId))) {
        os::SetLastError(os::ERROR_INVALID_PARAMETER);
        return 0;
    }
    auto& t = table();
    std::lock_guard lock(t.mutex);
    const HHOOK h = t.next;
    t.next += 2;
    t.hooks.push_back(Hook{h, threadId, std::move(proc)});
    return h;
}

bool UnhookWindowsHookEx(HHOOK hook)
{
    HOOKPROC released;  // destroyed unlocked
    auto& t = table();
    std::lock_guard lock(t.mutex);
    for (auto it = t.hooks.begin(); it != t.hooks.end(); ++it) {
        if (it->handle != hook) continue;
        released = std::move(it->proc);
        t.hooks.erase(it);
        return true;
    }
    os::SetLastError(ERROR_INVALID_HOOK_HANDLE);
    return false;
}

LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam)
{
    std::optional<Hook> next;
    {
        auto& t = table();
        std::lock_guard lock(t.mutex);
        for (size_t i = 0; i < t.hooks.size(); ++i) {
            if (t.hooks[i].handle != hook) continue;
            if (const Hook* older = olderHook(t, i, t.hooks[i].thread)) next = *older;
            break;
        }
    }
    return next ? callFrom(&*next, code, wParam, lParam) : 0;
}

LRESULT callCbtHooks(DWORD threadId, int code, WPARAM wParam, LPARAM lParam)
{
    std::optional<Hook> newest;
    {
        auto& t = table();
        std::lock_guard lock(t.mutex);
        if (const Hook* h = olderHook(t, t.hooks.size(), threadId)) newest = *h;
    }
    return newest ? callFrom(&*newest, code, wParam, lParam) : 0;
}

bool hasCbtHooks(DWORD threadId)
{
    auto& t = table();
    std::lock_guard lock(t.mutex);
    return olderHook(t, t.hooks.size(), threadId) != nullptr;
}

}  // namespace ui
