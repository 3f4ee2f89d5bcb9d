#include "Window.h"

#include "Keyboard.h"
#include "TopLevelWindows.h"
#include "WindowHook.h"
#include "os/Ansi.h"
#include "os/EventPump.h"
#include "os/HostInstance.h"
#include "os/PeekRecords.h"
#include "os/Process.h"
#include "os/UiThread.h"

#include <QtEndian>

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QThread>
#include <QWidget>
#include <algorithm>
#include <deque>
#include <map>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace ui {

namespace {

constexpr HWND DESKTOP = 0x10010;

struct Posted {
    UINT msg = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
};

struct Record {
    DWORD pid = 0;
    DWORD style = 0;
    HWND parent = 0;
    HWND owner = 0;
    std::vector<HWND> children;
    QString className;
    QString text;
    MessageHandler handler;
    QPointer<QWidget> widget;  // set for a Qt widget
    bool isQt = false;
    RECT rect;
    UINT id = 0;
    std::deque<Posted> posted;  // a record's messages not delivered yet
    detail::RemoteCommand remote;  // set for a window of another process
};

struct Table {
    std::recursive_mutex mutex;
    std::map<HWND, Record> windows;
    std::vector<HWND> topLevels;  // the desktop's children, front = top
    std::unordered_map<const QWidget*, HWND> byWidget;
    HWND next = 0x20002;
};

// Never destroyed: window handlers may hold objects of host instances.
// Unguarded: windows live on the user-interface thread only.
Table& table()
{
    os::AssertUiThread("the window table");
    static auto* t = new Table;
    return *t;
}

bool onGuiThread()
{
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    return app && QThread::currentThread() == app->thread();
}

HWND issue() { return std::exchange(table().next, table().next + 2); }

// Drops the handle of a widget that is being destroyed: its entries in the
// table, found by key (closing a window with many children stays linear).
void forgetWidget(const QWidget* widget, HWND h)
{
    auto& t = table();
    std::lock_guard lock(t.mutex);
    auto it = t.windows.find(h);
    if (it == t.windows.end()) return;
    auto w = t.byWidget.find(widget);
    if (w != t.byWidget.end() && w->second == h) t.byWidget.erase(w);
    std::erase(t.topLevels, h);
    t.windows.erase(it);
}

// Gives every top-level widget of the application a handle and a place
// among the desktop's children, and takes widgets that are no windows any
// more (given a parent since) out of them. A widget that became a window
// after its handle was issued joins them here.
void syncQtTopLevels()
{
    if (!onGuiThread()) return;
    const QWidgetList widgets = QApplication::topLevelWidgets();
    for (QWidget* w : widgets) {
        const HWND h = handleOf(w);
        auto& t = table();
        std::lock_guard lock(t.mutex);
        if (std::find(t.topLevels.begin(), t.topLevels.end(), h) == t.topLevels.end())
            t.topLevels.insert(t.topLevels.begin(), h);
    }
    auto& t = table();
    std::lock_guard lock(t.mutex);
    std::erase_if(t.topLevels, [&](HWND h) {
        auto it = t.windows.find(h);
        return it != t.windows.end() && it->second.isQt && (!it->second.widget || !it->second.widget->isWindow());
    });
}

// The widget behind a handle (null for records or dead widgets).
QWidget* liveWidget(HWND h)
{
    auto& t = table();
    std::lock_guard lock(t.mutex);
    auto it = t.windows.find(h);
    if (it == t.windows.end() || !it->second.isQt) return nullptr;
    return it->second.widget.data();
}

// Direct child widgets that are no windows, as handles.
std::vector<HWND> qtChildren(QWidget* w)
{
    std::vector<HWND> out;
    for (QObject* o : w->children()) {
        auto* c = qobject_cast<QWidget*>(o);
        if (c && !c->isWindow()) out.push_back(handleOf(c));
    }
    return out;
}

// The windows with the same parent as h, in order.
std::vector<HWND> siblings(HWND h)
{
    auto& t = table();
    std::unique_lock lock(t.mutex);
    auto it = t.windows.find(h);
    if (it == t.windows.end()) return {};
    if (it->second.isQt) {
        QWidget* w = it->second.widget.data();
        lock.unlock();
        if (!w) return {};
        if (w->isWindow()) {
            syncQtTopLevels();
            std::lock_guard again(t.mutex);
            return t.topLevels;
        }
        return w->parentWidget() ? qtChildren(w->parentWidget()) : std::vector<HWND>{};
    }
    if (it->second.parent == 0) return t.topLevels;
    auto p = t.windows.find(it->second.parent);
    return p == t.windows.end() ? std::vector<HWND>{} : p->second.children;
}

DWORD qtStyle(QWidget* w)
{
    DWORD style = 0;
    if (w->isWindow()) {
        const Qt::WindowFlags flags = w->windowFlags();
        const Qt::WindowType type = w->windowType();
        if (type != Qt::Window) style |= WS_POPUP;
        const bool framed = !(flags & Qt::FramelessWindowHint)
                            && (type == Qt::Window || type == Qt::Dialog || type == Qt::Tool || type == Qt::Sheet);
        if (framed) {
            const bool custom = flags & Qt::CustomizeWindowHint;
            if (!custom || (flags & Qt::WindowTitleHint)) style |= WS_CAPTION;
            if (!custom || (flags & Qt::WindowSystemMenuHint)) style |= WS_SYSMENU;
        }
        if (w->isMinimized()) style |= WS_MINIMIZE;
    } else {
        style |= WS_CHILD;
        if (auto* edit = qobject_cast<QLineEdit*>(w)) {
            if (edit->echoMode() != QLineEdit::Normal) style |= ES_PASSWORD;
        }
    }
    if (w->isVisible()) style |= WS_VISIBLE;
    if (!w->isEnabled()) style |= WS_DISABLED;
    return style;
}

QString qtText(QWidget* w)
{
    if (!w->isWindow()) {
        if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text();
        if (auto* b = qobject_cast<QAbstractButton*>(w)) return b->text();
        if (auto* l = qobject_cast<QLabel*>(w)) return l->text();
    }
    return w->windowTitle();
}

int qtKey(WPARAM vk)
{
    if (vk >= 'A' && vk <= 'Z') return Qt::Key_A + int(vk - 'A');
    if (vk >= '0' && vk <= '9') return Qt::Key_0 + int(vk - '0');
    if (vk >= VK_F1 && vk < VK_F1 + 12) return Qt::Key_F1 + int(vk - VK_F1);
    switch (vk) {
    case VK_BACK: return Qt::Key_Backspace;
    case VK_TAB: return Qt::Key_Tab;
    case VK_RETURN: return Qt::Key_Return;
    case VK_SHIFT: return Qt::Key_Shift;
    case VK_CONTROL: return Qt::Key_Control;
    case VK_MENU: return Qt::Key_Alt;
    case VK_ESCAPE: return Qt::Key_Escape;
    case VK_SPACE: return Qt::Key_Space;
    case VK_LEFT: return Qt::Key_Left;
    case VK_UP: return Qt::Key_Up;
    case VK_RIGHT: return Qt::Key_Right;
    case VK_DOWN: return Qt::Key_Down;
    case VK_DELETE: return Qt::Key_Delete;
    default: return Qt::Key_unknown;
    }
}

QString keyText(int key)
{
    switch (key) {
    case Qt::Key_Return: return QStringLiteral("\r");
    case Qt::Key_Tab: return QStringLiteral("\t");
    case Qt::Key_Backspace: return QStringLiteral("\b");
    case Qt::Key_Escape: return QString(QChar(27));
    case Qt::Key_Space: return QStringLiteral(" ");
    default: return {};
    }
}

Qt::KeyboardModifiers heldModifiers()
{
    Qt::KeyboardModifiers m;
    if (GetAsyncKeyState(VK_SHIFT) < 0) m |= Qt::ShiftModifier;
    if (GetAsyncKeyState(VK_CONTROL) < 0) m |= Qt::ControlModifier;
    if (GetAsyncKeyState(VK_MENU) < 0) m |= Qt::AltModifier;
    return m;
}

void deliverToWidget(QWidget* w, UINT msg, WPARAM wParam)
{
    switch (msg) {
    case WM_CHAR: {
        const QChar ch(char16_t(wParam & 0xFFFF));
        int key = Qt::Key_unknown;
        switch (ch.unicode()) {
        case '\r': key = Qt::Key_Return; break;
        case '\t': key = Qt::Key_Tab; break;
        case '\b': key = Qt::Key_Backspace; break;
        case 27: key = Qt::Key_Escape; break;
        default: break;
        }
        // The character is already the typed one: no modifier goes with it,
        // so a held Ctrl or Alt cannot turn it into a shortcut that the
        // widget would not insert.
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(ch));
        QCoreApplication::sendEvent(w, &press);
        break;
    }
    case WM_KEYDOWN:
    case WM_KEYUP: {
        const int key = qtKey(wParam);
        // Enter completes a dialog whatever modifier is held (a dialog
        // ignores Enter with a modifier); other keys carry the key state.
        const Qt::KeyboardModifiers modifiers = key == Qt::Key_Return ? Qt::NoModifier : heldModifiers();
        QKeyEvent ev(msg == WM_KEYDOWN ? QEvent::KeyPress : QEvent::KeyRelease, key, modifiers,
                     keyText(key));
        QCoreApplication::sendEvent(w, &ev);
        break;
    }
    case WM_CLOSE: w->close(); break;
    default: break;
    }
}

void destroyLocked(Table& t, HWND h, std::vector<HWND>* destroyed)
{
    auto it = t.windows.find(h);
    if (it == t.windows.end() || it->second.isQt) return;
    const std::vector<HWND> children = it->second.children;
    for (HWND c : children) destroyLocked(t, c, destroyed);
    std::vector<HWND> owned;
    for (const auto& kv : t.windows)
        if (kv.second.owner == h) owned.push_back(kv.first);
    for (HWND o : owned) destroyLocked(t, o, destroyed);
    it = t.windows.find(h);
    if (it == t.windows.end()) return;
    if (it->second.parent) {
        auto p = t.windows.find(it->second.parent);
        if (p != t.windows.end()) std::erase(p->second.children, h);
    } else {
        std::erase(t.topLevels, h);
    }
    t.windows.erase(it);
    destroyed->push_back(h);
}

// The record behind a handle, or null (Qt widgets included as null).
Record* recordOf(Table& t, HWND h)
{
    auto it = t.windows.find(h);
    return it == t.windows.end() || it->second.isQt ? nullptr : &it->second;
}

// The record of a window the caller names; a handle of no record window
// sets ERROR_INVALID_WINDOW_HANDLE as the failing call's last error.
Record* namedRecord(Table& t, HWND h)
{
    Record* r = recordOf(t, h);
    if (!r) os::SetLastError(os::ERROR_INVALID_WINDOW_HANDLE);
    return r;
}

void putLong(QByteArray& bytes, int offset, uint32_t value)
{
    qToLittleEndian<uint32_t>(value, bytes.data() + offset);
}

// Tells the record's thread's CBT hooks that it was made: the creation
// record (32-bit layout) and its texts are published for the call only.
// False when a hook refused the window.
bool announceCreation(HWND h, const Record& r)
{
    if (!hasCbtHooks(r.pid)) return true;
    const int32_t name = os::registerPeekRecord(os::unicodeToAnsi(r.text) + '\0');
    const int32_t cls = os::registerPeekRecord(os::unicodeToAnsi(r.className) + '\0');
    QByteArray cs(48, '\0');
    putLong(cs, 8, r.id);
    putLong(cs, 12, uint32_t(r.parent ? r.parent : r.owner));
    putLong(cs, 16, uint32_t(r.rect.bottom - r.rect.top));
    putLong(cs, 20, uint32_t(r.rect.right - r.rect.left));
    putLong(cs, 24, uint32_t(r.rect.top));
    putLong(cs, 28, uint32_t(r.rect.left));
    putLong(cs, 32, r.style);
    putLong(cs, 36, uint32_t(name));
    putLong(cs, 40, uint32_t(cls));
    const int32_t createStruct = os::registerPeekRecord(cs);
    QByteArray cbt(8, '\0');
    putLong(cbt, 0, uint32_t(createStruct));
    const int32_t creation = os::registerPeekRecord(cbt);
    const LRESULT answer = callCbtHooks(r.pid, HCBT_CREATEWND, WPARAM(h), LPARAM(creation));
    for (int32_t handle : {creation, createStruct, cls, name}) os::unregisterPeekRecord(handle);
    return answer == 0;
}

// Delivers the oldest message posted to a record that is still waiting.
bool deliverPosted(HWND hwnd)
{
    Posted m;
    MessageHandler handler;
    {
        auto& t = table();
        std::lock_guard lock(t.mutex);
        Record* r = recordOf(t, hwnd);
        if (!r || r->posted.empty()) return false;  // destroyed, or delivered already
        m = r->posted.front();
        r->posted.pop_front();
        handler = r->handler;
    }
    if (handler)
        handler(hwnd, m.msg, m.wParam, m.lParam);
    else if (m.msg == WM_CLOSE)
        DestroyWindow(hwnd);
    return true;
}

// Windows of an instance go when the instance ends.
const int s_endListener = os::addInstanceEndListener([](DWORD pid) {
    std::vector<HWND> tops;
    {
        auto& t = table();
        std::lock_guard lock(t.mutex);
        for (const auto& kv : t.windows)
            if (!kv.second.isQt && kv.second.pid == pid && kv.second.parent == 0) tops.push_back(kv.first);
    }
    for (HWND h : tops) DestroyWindow(h);
});

}  // namespace

HWND createWindow(const WindowDescription& d)
{
    auto& t = table();
    HWND h = 0;
    Record announced;
    {
        std::lock_guard lock(t.mutex);
        if (d.parent) {
            auto p = t.windows.find(d.parent);
            if (p == t.windows.end() || p->second.isQt) return 0;
        }
        if (d.owner && !t.windows.count(d.owner)) return 0;
        h = issue();
        Record r;
        r.pid = d.processId ? d.processId
                : d.parent  ? t.windows[d.parent].pid
                            : os::GetCurrentProcessId();
        r.style = d.style;
        r.parent = d.parent;
        r.owner = d.parent ? 0 : d.owner;
        r.className = d.className;
        r.text = d.text;
        r.handler = d.handler;
        r.rect = RECT{d.x, d.y, d.x + d.width, d.y + d.height};
        r.id = d.id;
        announced = r;
        t.windows.emplace(h, std::move(r));
        if (d.parent) t.windows[d.parent].children.push_back(h);
        else t.topLevels.insert(t.topLevels.begin(), h);
    }
    // The hooks run unlocked: they may read and post to the new window.
    if (!announceCreation(h, announced)) {
        DestroyWindow(h);
        return 0;
    }
    return h;
}

bool activateWindow(HWND hwnd)
{
    DWORD pid = 0;
    {
        auto& t = table();
        std::lock_guard lock(t.mutex);
        const Record* r = namedRecord(t, hwnd);
        if (!r) return false;
        pid = r->pid;
    }
    return callCbtHooks(pid, HCBT_ACTIVATE, WPARAM(hwnd), 0) == 0 && IsWindow(hwnd);
}

int runPostedMessages(HWND hwnd)
{
    int ran = 0;
    size_t waiting = 0;
    {
        auto& t = table();
        std::lock_guard lock(t.mutex);
        const Record* r = recordOf(t, hwnd);
        if (!r) return 0;
        waiting = r->posted.size();
    }
    // Only what was waiting now: a message a handler posts waits for its turn.
    while (waiting-- > 0 && deliverPosted(hwnd)) ++ran;
    return ran;
}

bool DestroyWindow(HWND hwnd)
{
    auto& t = table();
    std::vector<HWND> destroyed;
    {
        std::lock_guard lock(t.mutex);
        auto it = t.windows.find(hwnd);
        if (it == t.windows.end()) {
            os::SetLastError(os::ERROR_INVALID_WINDOW_HANDLE);
            return false;
        }
        if (it->second.isQt) {
            QPointer<QWidget> w = it->second.widget;
            if (w) w->deleteLater();
            return true;
        }
        destroyLocked(t, hwnd, &destroyed);
    }
    return true;
}

bool SetWindowText(HWND hwnd, const QString& text)
{
    if (QWidget* w = liveWidget(hwnd)) {
        if (auto* e = qobject_cast<QLineEdit*>(w)) e->setText(text);
        else if (auto* b = qobject_cast<QAbstractButton*>(w)) b->setText(text);
        else if (auto* l = qobject_cast<QLabel*>(w)) l->setText(text);
        else w->setWindowTitle(text);
        return true;
    }
    auto& t = table();
    std::lock_guard lock(t.mutex);
    auto it = t.windows.find(hwnd);
    if (it == t.windows.end() || it->second.isQt) {  // no window, or a widget that died
        os::SetLastError(os::ERROR_INVALID_WINDOW_HANDLE);
        return false;
    }
    it->second.text = text;
    return true;
}

void setMessageHandler(HWND hwnd, MessageHandler handler)
{
    auto& t = table();
    std::lock_guard lock(t.mutex);
    auto it = t.windows.find(hwnd);
    if (it != t.windows.end() && !it->second.isQt) it->second.handler = std::move(handler);
}

HWND handleOf(QWidget* widget)
{
    if (!widget) return 0;
    auto& t = table();
    std::lock_guard lock(t.mutex);
    auto found = t.byWidget.find(widget);
    if (found != t.byWidget.end()) return found->second;
    const HWND h = issue();
    Record r;
    r.isQt = true;
    r.widget = widget;
    r.pid = os::GetCurrentProcessId();
    t.windows.emplace(h, std::move(r));
    t.byWidget.emplace(widget, h);
    if (widget->isWindow()) t.topLevels.insert(t.topLevels.begin(), h);
    QObject::connect(widget, &QObject::destroyed, [widget, h] { forgetWidget(widget, h); });
    return h;
}

QWidget* widgetOf(HWND hwnd) { return liveWidget(hwnd); }

HWND GetDesktopWindow() { return DESKTOP; }

HWND GetWindow(HWND hwnd, UINT cmd)
{
    auto& t = table();
    if (hwnd == DESKTOP) {
        if (cmd != GW_CHILD) return 0;
        syncQtTopLevels();
        std::lock_guard lock(t.mutex);
        return t.topLevels.empty() ? 0 : t.topLevels.front();
    }
    if (!IsWindow(hwnd)) {
        os::SetLastError(os::ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    switch (cmd) {
    case GW_HWNDFIRST:
    case GW_HWNDLAST:
    case GW_HWNDNEXT:
    case GW_HWNDPREV: {
        const std::vector<HWND> sib = siblings(hwnd);
        if (sib.empty()) return 0;
        if (cmd == GW_HWNDFIRST) return sib.front();
        if (cmd == GW_HWNDLAST) return sib.back();
        auto it = std::find(sib.begin(), sib.end(), hwnd);
        if (it == sib.end()) return 0;
        if (cmd == GW_HWNDNEXT) return ++it == sib.end() ? 0 : *it;
        return it == sib.begin() ? 0 : *--it;
    }
    case GW_OWNER: {
        if (QWidget* w = liveWidget(hwnd)) {
            return w->isWindow() && w->parentWidget() ? handleOf(w->parentWidget()->window()) : 0;
        }
        std::lock_guard lock(t.mutex);
        auto it = t.windows.find(hwnd);
        return it == t.windows.end() ? 0 : it->second.owner;
    }
    case GW_CHILD: {
        if (QWidget* w = liveWidget(hwnd)) {
            const auto children = qtChildren(w);
            return children.empty() ? 0 : children.front();
        }
        std::lock_guard lock(t.mutex);
        auto it = t.windows.find(hwnd);
        return it == t.windows.end() || it->second.children.empty() ? 0 : it->second.children.front();
    }
    default:
        os::SetLastError(os::ERROR_INVALID_PARAMETER);
        return 0;
    }
}

LONG GetWindowLong(HWND hwnd, int index)
{
    if (index != GWL_STYLE) return 0;
    if (QWidget* w = liveWidget(hwnd)) return LONG(qtStyle(w));
    auto& t = table();
    std::lock_guard lock(t.mutex);
    auto it = t.windows.find(hwnd);
    if (it == t.windows.end()) {
        os::SetLastError(os::ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    return LONG(it->second.style);
}

bool AttachThreadInput(DWORD, DWORD, bool)
{
    return true;
}

bool ShowWindow(HWND hwnd, int command)
{
    if (QWidget* w = liveWidget(hwnd)) {
        if (!w->isWindow() || (command != SW_RESTORE && command != SW_SHOWNORMAL)) {
            os::SetLastError(os::ERROR_INVALID_WINDOW_HANDLE);
            return false;
        }
        const bool wasVisible = w->isVisible();
        if (w->isMinimized() || w->isMaximized() || w->isFullScreen())
            w->showNormal();
        else
            w->show();
        return wasVisible;
    }
    detail::RemoteCommand remote;
    {
        auto& t = table();
        std::lock_guard lock(t.mutex);
        auto it = t.windows.find(hwnd);
        if (it != t.windows.end() && it->second.remote) remote = it->second.remote;
    }
    // A window of another process is restored there; the record keeps the
    // state that process reported.
    if (remote && (command == SW_RESTORE || command == SW_SHOWNORMAL)) {
        const bool wasVisible = (DWORD(GetWindowLong(hwnd, GWL_STYLE)) & WS_VISIBLE) != 0;
        if (!remote(detail::RemoteVerb::Restore)) return false;
        auto& t = table();
        std::lock_guard lock(t.mutex);
        if (Record* r = recordOf(t, hwnd)) r->style = (r->style & ~(WS_MINIMIZE | WS_MAXIMIZE)) | WS_VISIBLE;
        return wasVisible;
    }
    auto& t = table();
    std::lock_guard lock(t.mutex);
    auto it = t.windows.find(hwnd);
    if (it == t.windows.end() || it->second.isQt) {
        os::SetLastError(os::ERROR_INVALID_WINDOW_HANDLE);
        return false;
    }
    DWORD& style = it->second.style;
    const bool wasVisible = (style & WS_VISIBLE) != 0;
    switch (command) {
    case SW_HIDE: style &= ~WS_VISIBLE; return wasVisible;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE: style = (style & ~WS_MAXIMIZE) | WS_MINIMIZE; break;
    case SW_SHOWMAXIMIZED: style = (style & ~WS_MINIMIZE) | WS_MAXIMIZE; break;
    case SW_SHOWNORMAL:
    case SW_RESTORE: style &= ~(WS_MINIMIZE | WS_MAXIMIZE); break;
    default: break;
    }
    style |= WS_VISIBLE;
    return wasVisible;
}

DWORD GetWindowThreadProcessId(HWND hwnd, DWORD* processId)
{
    DWORD pid = 0;
    if (hwnd == DESKTOP) {
        pid = os::GetCurrentProcessId();
    } else {
        auto& t = table();
        std::lock_guard lock(t.mutex);
        auto it = t.windows.find(hwnd);
        if (it != t.windows.end() && (!it->second.isQt || it->second.widget)) pid = it->second.pid;
    }
    if (processId) *processId = pid;
    if (!pid) os::SetLastError(os::ERROR_INVALID_WINDOW_HANDLE);
    return pid;
}

QString GetClassName(HWND hwnd)
{
    if (QWidget* w = liveWidget(hwnd)) return QString::fromLatin1(w->metaObject()->className());
    if (hwnd == DESKTOP) return QStringLiteral("#32769");
    auto& t = table();
    std::lock_guard lock(t.mutex);
    auto it = t.windows.find(hwnd);
    return it == t.windows.end() ? QString() : it->second.className;
}

QString GetWindowText(HWND hwnd)
{
    if (QWidget* w = liveWidget(hwnd)) return qtText(w);
    auto& t = table();
    std::lock_guard lock(t.mutex);
    auto it = t.windows.find(hwnd);
    return it == t.windows.end() ? QString() : it->second.text;
}

bool IsWindow(HWND hwnd)
{
    if (hwnd == DESKTOP) return true;
    auto& t = table();
    std::lock_guard lock(t.mutex);
    auto it = t.windows.find(hwnd);
    return it != t.windows.end() && (!it->second.isQt || it->second.widget);
}

bool PostMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    DWORD pid = 0;
    bool isQt = false;
    detail::RemoteCommand remote;
    {
        auto& t = table();
        std::lock_guard lock(t.mutex);
        auto it = t.windows.find(hwnd);
        if (it == t.windows.end() || (it->second.isQt && !it->second.widget)) {
            os::SetLastError(os::ERROR_INVALID_WINDOW_HANDLE);
            return false;
        }
        remote = it->second.remote;
        isQt = it->second.isQt;
        if (!remote) {
            // A message to an instance's window is dropped if the instance ends first.
            if (!isQt && os::findHostInstance(it->second.pid)) pid = it->second.pid;
            // A record's messages wait in its own queue, so that a modal loop
            // (runPostedMessages) can run them before the pump does.
            if (!isQt) it->second.posted.push_back(Posted{msg, wParam, lParam});
        }
    }
    // A window of another process takes WM_CLOSE only, delivered there.
    if (remote) {
        if (msg != WM_CLOSE) {
            os::SetLastError(os::ERROR_ACCESS_DENIED);
            return false;
        }
        return remote(detail::RemoteVerb::Close);
    }
    if (!isQt) {
        os::postDelayed(pid, 0, [hwnd] { deliverPosted(hwnd); });
        return true;
    }
    os::postDelayed(pid, 0, [hwnd, msg, wParam] {
        QPointer<QWidget> widget;
        {
            auto& t = table();
            std::lock_guard lock(t.mutex);
            auto it = t.windows.find(hwnd);
            if (it == t.windows.end()) return;  // destroyed meanwhile
            widget = it->second.widget;
        }
        if (widget) deliverToWidget(widget, msg, wParam);
    });
    return true;
}

bool GetWindowRect(HWND hwnd, RECT* rect)
{
    if (QWidget* w = liveWidget(hwnd)) {
        const QRect g = w->isWindow() ? w->frameGeometry() : QRect(w->mapToGlobal(QPoint(0, 0)), w->size());
        if (rect) *rect = RECT{g.left(), g.top(), g.left() + g.width(), g.top() + g.height()};
        return true;
    }
    auto& t = table();
    std::lock_guard lock(t.mutex);
    const Record* r = namedRecord(t, hwnd);
    if (!r) return false;
    if (rect) *rect = r->rect;
    return true;
}

bool IsIconic(HWND hwnd)
{
    if (QWidget* w = liveWidget(hwnd)) return w->isWindow() && w->isMinimized();
    return (DWORD(GetWindowLong(hwnd, GWL_STYLE)) & WS_MINIMIZE) != 0;
}

bool IsZoomed(HWND hwnd)
{
    if (QWidget* w = liveWidget(hwnd)) return w->isWindow() && w->isMaximized();
    return (DWORD(GetWindowLong(hwnd, GWL_STYLE)) & WS_MAXIMIZE) != 0;
}

bool MoveWindow(HWND hwnd, int x, int y, int width, int height, bool)
{
    return SetWindowPos(hwnd, HWND_TOP, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

bool SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int width, int height, UINT flags)
{
    auto& t = table();
    std::lock_guard lock(t.mutex);
    Record* r = namedRecord(t, hwnd);
    if (!r) return false;
    if (!(flags & SWP_NOZORDER) && insertAfter != hwnd) {
        std::vector<HWND>& order = r->parent ? t.windows[r->parent].children : t.topLevels;
        const bool sibling = insertAfter == HWND_TOP || insertAfter == HWND_BOTTOM
                             || std::find(order.begin(), order.end(), insertAfter) != order.end();
        if (!sibling) {
            os::SetLastError(os::ERROR_INVALID_WINDOW_HANDLE);
            return false;
        }
        std::erase(order, hwnd);
        if (insertAfter == HWND_TOP) order.insert(order.begin(), hwnd);
        else if (insertAfter == HWND_BOTTOM) order.push_back(hwnd);
        else order.insert(std::find(order.begin(), order.end(), insertAfter) + 1, hwnd);
    }
    if (!(flags & SWP_NOMOVE)) {
        r->rect = RECT{x, y, x + (r->rect.right - r->rect.left), y + (r->rect.bottom - r->rect.top)};
    }
    if (!(flags & SWP_NOSIZE)) {
        r->rect.right = r->rect.left + width;
        r->rect.bottom = r->rect.top + height;
    }
    if (flags & SWP_SHOWWINDOW) r->style |= WS_VISIBLE;
    if (flags & SWP_HIDEWINDOW) r->style &= ~WS_VISIBLE;
    return true;
}

HWND FindWindow(const QString& className, const QString& windowName)
{
    syncQtTopLevels();
    std::vector<HWND> tops;
    {
        auto& t = table();
        std::lock_guard lock(t.mutex);
        tops = t.topLevels;
    }
    const auto matches = [](const QString& wanted, const QString& actual) {
        return wanted.isNull() || QString::compare(wanted, actual, Qt::CaseInsensitive) == 0;
    };
    for (HWND h : tops) {
        if (!IsWindow(h)) continue;
        bool remote = false;
        {
            auto& t = table();
            std::lock_guard lock(t.mutex);
            auto it = t.windows.find(h);
            remote = it != t.windows.end() && it->second.remote;
        }
        // Windows of other processes are looked at afresh below.
        if (remote) continue;
        if (matches(className, GetClassName(h)) && matches(windowName, GetWindowText(h))) return h;
    }
    return detail::findPublishedWindow(className, windowName);
}

bool SetForegroundWindow(HWND hwnd)
{
    if (QWidget* w = liveWidget(hwnd)) {
        QWidget* top = w->window();
        top->raise();
        top->activateWindow();
        return true;
    }
    detail::RemoteCommand remote;
    {
        auto& t = table();
        std::lock_guard lock(t.mutex);
        Record* r = namedRecord(t, hwnd);
        if (!r) return false;
        remote = r->remote;
    }
    if (remote) return remote(detail::RemoteVerb::Raise);
    return SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

namespace detail {

HWND createRemoteWindow(const WindowDescription& description, RemoteCommand remote)
{
    const HWND h = createWindow(description);
    if (!h) return 0;
    auto& t = table();
    std::lock_guard lock(t.mutex);
    if (Record* r = recordOf(t, h)) r->remote = std::move(remote);
    return h;
}

void updateRemoteWindow(HWND hwnd, const QString& text, DWORD style)
{
    auto& t = table();
    std::lock_guard lock(t.mutex);
    Record* r = recordOf(t, hwnd);
    if (!r || !r->remote) return;
    r->text = text;
    r->style = style;
}

}  // namespace detail

}  // namespace ui
