#pragma once
// A window of the IDE: the main window or a designer window, over its window record.
// Used on the IDE instance's thread; members raise 462 once the instance
// has ended.

#include "ObjectSupport.h"

namespace vbide {

class WindowObject : public com::DispatchObject<WindowObject, Window> {
public:
    WindowObject(std::shared_ptr<IdeState> s, uintptr_t hwnd, Component* designerOf)
        : m_state(std::move(s)), m_hwnd(hwnd), m_designerOf(designerOf)
    {
    }
    static const com::InterfaceTable<Window>& dispatchTable()
    {
        static const auto t = table<Window>(u"Window"_s)
                                  .propget(u"hWnd"_s, 1, &Window::hWnd)
                                  .propget(u"WindowState"_s, 2, &Window::WindowState)
                                  .propput(u"WindowState"_s, 2, &Window::SetWindowState)
                                  .propget(u"Caption"_s, 3, &Window::Caption)
                                  .propget(u"Visible"_s, 4, &Window::Visible)
                                  .propput(u"Visible"_s, 4, &Window::SetVisible)
                                  .method(u"Close"_s, 5, &Window::Close);
        return t;
    }
    int32_t hWnd() override
    {
        m_state->check();
        return int32_t(m_hwnd);
    }
    vbext_WindowState WindowState() override
    {
        m_state->check();
        const auto style = ui::DWORD(ui::GetWindowLong(m_hwnd, ui::GWL_STYLE));
        if (style & ui::WS_MINIMIZE) return vbext_ws_Minimize;
        if (style & ui::WS_MAXIMIZE) return vbext_ws_Maximize;
        return vbext_ws_Normal;
    }
    void SetWindowState(vbext_WindowState state) override
    {
        m_state->check();
        switch (state) {
        case vbext_ws_Normal: ui::ShowWindow(m_hwnd, ui::SW_RESTORE); break;
        case vbext_ws_Minimize: ui::ShowWindow(m_hwnd, ui::SW_SHOWMINIMIZED); break;
        case vbext_ws_Maximize: ui::ShowWindow(m_hwnd, ui::SW_SHOWMAXIMIZED); break;
        default: throw com::vbError(380);
        }
    }
    QString Caption() override
    {
        m_state->check();
        return ui::GetWindowText(m_hwnd);
    }
    bool Visible() override
    {
        m_state->check();
        return (ui::DWORD(ui::GetWindowLong(m_hwnd, ui::GWL_STYLE)) & ui::WS_VISIBLE) != 0;
    }
    void SetVisible(bool visible) override
    {
        m_state->check();
        ui::ShowWindow(m_hwnd, visible ? ui::SW_SHOW : ui::SW_HIDE);
    }
    void Close() override
    {
        m_state->check();
        if (m_designerOf) {
            // A designer window closes; the IDE goes on.
            m_designerOf->openDesigner = false;
            m_state->designerWindows.erase(m_designerOf);
            ui::DestroyWindow(m_hwnd);
            return;
        }
        ui::PostMessage(m_hwnd, ui::WM_CLOSE, 0, 0);
    }

private:
    std::shared_ptr<IdeState> m_state;
    uintptr_t m_hwnd;
    Component* m_designerOf;
};

}  // namespace vbide
