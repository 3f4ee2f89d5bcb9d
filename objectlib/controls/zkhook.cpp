#include "zkhook.h"

#include <zkhandler.h>

#include <array>

namespace kxlib::zkhook {

namespace {

struct Entry {
    ui::HWND hWnd = 0;
    com::ComPtr<_IWindowProc> sink;
    ui::WNDPROC previous = nullptr;
};

struct Table {
    std::array<Entry, kMaxRegistrations> entries;
    int32_t count = 0;
};

Table& table()
{
    static Table t;
    return t;
}

}  // namespace

void EnableWindowProc(ui::HWND hWnd, const com::ComPtr<_IWindowProc>& Sink)
{
    zkhandler::guard(u"zkhook", u"EnableWindowProc", [&] {
        Table& t = table();
        if (t.count >= kMaxRegistrations) {
            auto context = zkhandler::CreateContext(QString::fromUtf16(kProjectName), QStringLiteral("zkhook"),
                                                    QStringLiteral("EnableWindowProc"), false, true);
            zkhandler::LogRuntimeError(zkhandler::kErrInvalidState,
                                       QStringLiteral("A window could not be registered for its messages: %1 windows "
                                                      "are registered already.")
                                           .arg(kMaxRegistrations),
                                       {}, 0, QString::fromUtf16(kProjectName), QStringLiteral("zkhook"),
                                       QStringLiteral("EnableWindowProc"), __LINE__);
            return;
        }
        Entry& e = t.entries[size_t(t.count)];
        e.hWnd = hWnd;
        e.sink = Sink;
        e.previous = ui::SetWindowProc(hWnd, &WindowProc);
        ++t.count;
    });
}

void DisableWindowProc(ui::HWND hWnd)
{
    zkhandler::guard(u"zkhook", u"DisableWindowProc", [&] {
        Table& t = table();
        const int32_t count = t.count;
        for (int32_t i = 0; i < count; ++i) {
            if (t.entries[size_t(i)].hWnd != hWnd) continue;
            ui::WNDPROC previous = t.entries[size_t(i)].previous;
            // Out of the table first: a message the restore sends finds no sink.
            com::ComPtr<_IWindowProc> sink = std::move(t.entries[size_t(i)].sink);
            for (int32_t j = i; j < count - 1; ++j) t.entries[size_t(j)] = std::move(t.entries[size_t(j + 1)]);
            t.entries[size_t(count - 1)] = Entry{};
            --t.count;
            if (previous) ui::SetWindowProc(hWnd, previous);
            return;
        }
    });
}

ui::LRESULT WindowProc(ui::HWND hWnd, ui::UINT iMsg, ui::WPARAM wParam, ui::LPARAM lParam)
{
    Table& t = table();
    const int32_t count = t.count;
    for (int32_t i = 0; i < count; ++i) {
        if (t.entries[size_t(i)].hWnd != hWnd) continue;
        const ui::WNDPROC previous = t.entries[size_t(i)].previous;
        com::ComPtr<_IWindowProc> sink = t.entries[size_t(i)].sink;  // alive through the call
        int32_t param = static_cast<int32_t>(lParam);
        bool processed = false;
        try {
            const int32_t result =
                sink->WindowProc(static_cast<int32_t>(hWnd), static_cast<int32_t>(iMsg), static_cast<int32_t>(wParam),
                                 param, processed);
            if (processed) return result;
        } catch (const com::Error& e) {
            // Logged with alerts off: a message must never wait on a dialog.
            auto context = zkhandler::CreateContext(QString::fromUtf16(kProjectName), QStringLiteral("zkhook"),
                                                    QStringLiteral("WindowProc"), false, true);
            zkhandler::LogRuntimeError(e.number(), e.description(), e.helpFile(), int32_t(e.helpContext()),
                                       QString::fromUtf16(kProjectName), QStringLiteral("zkhook"),
                                       QStringLiteral("WindowProc"), __LINE__);
            param = static_cast<int32_t>(lParam);
        }
        return ui::CallWindowProc(previous, hWnd, iMsg, wParam, param);
    }
    return ui::DefWidgetProc(hWnd, iMsg, wParam, lParam);
}

std::vector<ui::HWND> Registrations()
{
    const Table& t = table();
    std::vector<ui::HWND> out;
    for (int32_t i = 0; i < t.count; ++i) out.push_back(t.entries[size_t(i)].hWnd);
    return out;
}

}  // namespace kxlib::zkhook
