#include "PasswordPopup.h"

#include "Popups.h"
#include "ui/Window.h"

#include <memory>

using namespace Qt::StringLiterals;

namespace acc {

namespace {

struct PopupState {
    PopupFields fields;
    uintptr_t window = 0;
    bool done = false;
    std::function<void(const PopupFields&)> submit;
    std::function<void()> cancel;

    void finish(bool accepted)
    {
        if (done) return;
        done = true;
        const PopupFields fields = this->fields;
        auto submitFn = std::move(submit);
        auto cancelFn = std::move(cancel);
        ui::DestroyWindow(ui::HWND(window));
        if (accepted && submitFn) submitFn(fields);
        if (!accepted && cancelFn) cancelFn();
    }
};

void typeInto(QString& text, ui::WPARAM ch)
{
    if (ch == 8) {
        text.chop(1);
    } else if (ch >= 32) {
        text += QChar(char16_t(ch));
    }
}

}  // namespace

uintptr_t showPasswordPopup(os::DWORD pid, uintptr_t owner, bool withName, const QString& initialName,
                            std::function<void(const PopupFields&)> submit, std::function<void()> cancel)
{
    auto state = std::make_shared<PopupState>();
    state->fields.name = initialName;
    state->submit = std::move(submit);
    state->cancel = std::move(cancel);

    ui::WindowDescription popup;
    popup.className = u"#32770"_s;
    popup.text = withName ? u"Logon"_s : u"Password Required"_s;
    popup.handler = [state](ui::HWND, ui::UINT msg, ui::WPARAM w, ui::LPARAM) {
        if (msg == ui::WM_KEYDOWN && w == ui::VK_RETURN) state->finish(true);
        if (msg == ui::WM_CLOSE) state->finish(false);
    };
    const auto edit = [state](QString PopupFields::*field) {
        return [state, field](ui::HWND hwnd, ui::UINT msg, ui::WPARAM w, ui::LPARAM) {
            if (msg == ui::WM_CHAR) {
                typeInto(state->fields.*field, w);
                if (field == &PopupFields::name) ui::SetWindowText(hwnd, state->fields.name);
            }
            if (msg == ui::WM_KEYDOWN && w == ui::VK_RETURN) state->finish(true);
        };
    };
    const auto fields = [&](uintptr_t window) {
        const auto child = [&](const QString& cls, const QString& text, ui::DWORD style, ui::MessageHandler h) {
            ui::WindowDescription d;
            d.className = cls;
            d.text = text;
            d.style = ui::WS_CHILD | ui::WS_VISIBLE | style;
            d.parent = ui::HWND(window);
            d.handler = std::move(h);
            return ui::createWindow(d);
        };
        if (withName) {
            child(u"Static"_s, u"Name:"_s, 0, {});
            child(u"Static"_s, u"Password:"_s, 0, {});
            child(u"Edit"_s, initialName, 0, edit(&PopupFields::name));
        } else {
            child(u"Static"_s, u"Enter database password:"_s, 0, {});
        }
        child(u"Edit"_s, {}, ui::ES_PASSWORD, edit(&PopupFields::password));
    };
    state->window = createPopup(pid, owner, popup, kDefaultSound, fields);
    if (!state->window) state->finish(false);  // refused: as cancelled
    return state->window;
}

}  // namespace acc
