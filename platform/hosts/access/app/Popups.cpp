#include "Popups.h"

#include "registry/Registry.h"
#include "ui/MessageBox.h"
#include "ui/Sound.h"

#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

namespace acc {

namespace {

QString eventOfIcon(int buttons)
{
    switch (buttons & 0x70) {
    case ui::vbCritical: return u"SystemHand"_s;
    case ui::vbQuestion: return u"SystemQuestion"_s;
    case ui::vbExclamation: return u"SystemExclamation"_s;
    case ui::vbInformation: return u"SystemAsterisk"_s;
    default: return kDefaultSound;
    }
}

struct ButtonSet {
    QStringList captions;
    std::vector<int> results;
};

ButtonSet buttonSet(int buttons)
{
    switch (buttons & 7) {
    case ui::vbOKCancel: return {{u"OK"_s, u"Cancel"_s}, {ui::vbOK, ui::vbCancel}};
    case ui::vbAbortRetryIgnore:
        return {{u"&Abort"_s, u"&Retry"_s, u"&Ignore"_s}, {ui::vbAbort, ui::vbRetry, ui::vbIgnore}};
    case ui::vbYesNoCancel: return {{u"&Yes"_s, u"&No"_s, u"Cancel"_s}, {ui::vbYes, ui::vbNo, ui::vbCancel}};
    case ui::vbYesNo: return {{u"&Yes"_s, u"&No"_s}, {ui::vbYes, ui::vbNo}};
    case ui::vbRetryCancel: return {{u"&Retry"_s, u"Cancel"_s}, {ui::vbRetry, ui::vbCancel}};
    default: return {{u"OK"_s}, {ui::vbOK}};
    }
}

// The answer of closing the box: Cancel where it has one, OK for OK alone.
std::optional<int> closeResult(const ButtonSet& set)
{
    for (int r : set.results)
        if (r == ui::vbCancel) return r;
    if (set.results.size() == 1) return set.results.front();
    return std::nullopt;
}

}  // namespace

void beep(const QString& event)
{
    QString sound;
    const QString key = u"HKEY_CURRENT_USER\\AppEvents\\Schemes\\Apps\\.Default\\"_s + event + u"\\.Current"_s;
    if (!reg::readString(key, {}, &sound) || sound.isEmpty()) return;
    ui::PlaySound(sound, ui::SND_FILENAME | ui::SND_ASYNC);
}

uintptr_t createPopup(os::DWORD pid, uintptr_t owner, ui::WindowDescription description, const QString& event,
                      const std::function<void(uintptr_t popup)>& children)
{
    beep(event);
    description.style |= ui::WS_POPUP | ui::WS_CAPTION | ui::WS_SYSMENU | ui::WS_VISIBLE;
    description.parent = 0;
    description.owner = ui::HWND(owner);
    description.processId = pid;
    const ui::HWND popup = ui::createWindow(description);
    if (!popup) return 0;
    if (children) children(popup);
    ui::activateWindow(popup);
    return ui::IsWindow(popup) ? popup : 0;
}

int messagePopup(const AppState& state, const QString& text, int buttons, const QString& title)
{
    const ButtonSet set = buttonSet(buttons);
    size_t defaultButton = size_t((buttons >> 8) & 3);
    if (defaultButton >= set.results.size()) defaultButton = 0;
    const int defaultResult = set.results[defaultButton];

    auto answer = std::make_shared<std::optional<int>>();
    const std::optional<int> closing = closeResult(set);
    ui::WindowDescription box;
    box.className = u"#32770"_s;
    box.text = title;
    box.handler = [answer, defaultResult, closing](ui::HWND, ui::UINT msg, ui::WPARAM w, ui::LPARAM) {
        if (answer->has_value()) return;
        if (msg == ui::WM_KEYDOWN && w == ui::VK_RETURN) *answer = defaultResult;
        if (msg == ui::WM_CLOSE && closing) *answer = *closing;
    };
    const uintptr_t popup = createPopup(state.pid, state.mainWindow, box, eventOfIcon(buttons), [&](uintptr_t p) {
        const auto child = [&](const QString& cls, const QString& caption, ui::UINT id) {
            ui::WindowDescription d;
            d.className = cls;
            d.text = caption;
            d.style = ui::WS_CHILD | ui::WS_VISIBLE;
            d.parent = ui::HWND(p);
            d.id = id;
            ui::createWindow(d);
        };
        child(u"Static"_s, text, 0xFFFF);
        for (qsizetype i = 0; i < set.captions.size(); ++i)
            child(u"Button"_s, set.captions[i], ui::UINT(set.results[size_t(i)]));
    });
    if (!popup) return defaultResult;  // a hook refused the box: nothing was asked
    ui::runPostedMessages(ui::HWND(popup));
    int result = answer->value_or(0);
    if (!answer->has_value()) result = ui::MsgBox(text, buttons, title);
    ui::DestroyWindow(ui::HWND(popup));
    return result;
}

}  // namespace acc
