// CBT thread hooks on window records: which windows a hook sees, the
// creation record it reads, the chain and its answers, and the messages a
// modal popup runs before the pump does.

#include "UiTestSupport.h"
#include "os/EventPump.h"
#include "os/OsGlobal.h"
#include "os/PeekRecords.h"
#include "os/Process.h"
#include "ui/Window.h"
#include "ui/WindowHook.h"

#include <QDialog>
#include <QtEndian>
#include <gtest/gtest.h>
#include <vector>

using namespace ui;

namespace {

struct Event {
    int code;
    HWND hwnd;
};

int32_t peekLong(int32_t address)
{
    QByteArray bytes;
    if (!os::readPeekRecord(address, 4, &bytes)) return 0;
    return qFromLittleEndian<int32_t>(bytes.constData());
}

QString peekText(int32_t address)
{
    QByteArray bytes;
    return os::readPeekText(address, &bytes) ? QString::fromLatin1(bytes) : QStringLiteral("<none>");
}

class WindowHookTest : public ::testing::Test {
protected:
    void SetUp() override { kxtest::app(); }
    void TearDown() override
    {
        for (HHOOK h : m_hooks) UnhookWindowsHookEx(h);
        for (HWND h : m_made) DestroyWindow(h);
    }

    // A hook on this thread that notes what it sees and answers `answer`.
    HHOOK watch(std::vector<Event>* seen, LRESULT answer = 0, DWORD thread = os::GetCurrentThreadId())
    {
        const HHOOK h = SetWindowsHookEx(
            WH_CBT,
            [seen, answer](int code, WPARAM w, LPARAM) {
                seen->push_back({code, HWND(w)});
                return answer;
            },
            nullptr, thread);
        if (h) m_hooks.push_back(h);
        return h;
    }
    HWND make(const QString& cls, DWORD style, DWORD pid = 0, HWND parent = 0)
    {
        WindowDescription d;
        d.className = cls;
        d.text = cls + QStringLiteral(" caption");
        d.style = style;
        d.processId = pid;
        d.parent = parent;
        d.handler = [this](HWND h, UINT m, WPARAM w, LPARAM) { m_got.push_back({int(m), h}), m_keys.push_back(w); };
        const HWND h = createWindow(d);
        if (h && !parent) m_made.push_back(h);
        return h;
    }

    std::vector<HHOOK> m_hooks;
    std::vector<HWND> m_made;
    std::vector<Event> m_got;  // messages delivered: {msg, window}
    std::vector<WPARAM> m_keys;
};

}  // namespace

TEST_F(WindowHookTest, AHookSeesOnlyTheRecordsOfItsThread)
{
    std::vector<Event> seen;
    ASSERT_TRUE(watch(&seen));
    const HWND mine = make(QStringLiteral("Mine"), WS_POPUP);
    const HWND child = make(QStringLiteral("Child"), WS_CHILD, 0, mine);
    make(QStringLiteral("Other"), WS_POPUP, 0x4FFFFF01);  // another (pseudo) thread's
    // The product's own Qt windows never reach a hook.
    QDialog box;
    box.setWindowTitle(QStringLiteral("Kestrix"));
    box.show();
    EXPECT_NE(handleOf(&box), 0u);
    ASSERT_TRUE(activateWindow(mine));
    EXPECT_FALSE(activateWindow(handleOf(&box)));  // no record: nothing to activate

    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].code, HCBT_CREATEWND);
    EXPECT_EQ(seen[0].hwnd, mine);
    EXPECT_EQ(seen[1].code, HCBT_CREATEWND);
    EXPECT_EQ(seen[1].hwnd, child);
    EXPECT_EQ(seen[2].code, HCBT_ACTIVATE);
    EXPECT_EQ(seen[2].hwnd, mine);
}

TEST_F(WindowHookTest, TheCreationRecordHoldsTheNewWindowsFacts)
{
    const HWND owner = make(QStringLiteral("OMain"), WS_CAPTION);
    struct Seen {
        int32_t style = 0, parent = 0, x = 0, y = 0, cx = 0, cy = 0, id = 0;
        QString name, cls;
        HWND hwnd = 0;
        bool styleMatchesWindow = false;
    } seen;
    const HHOOK h = SetWindowsHookEx(
        WH_CBT,
        [&seen](int code, WPARAM w, LPARAM l) -> LRESULT {
            if (code != HCBT_CREATEWND) return 0;
            const int32_t cs = peekLong(int32_t(l));
            seen = {peekLong(cs + 32), peekLong(cs + 12), peekLong(cs + 28), peekLong(cs + 24),
                    peekLong(cs + 20), peekLong(cs + 16), peekLong(cs + 8), peekText(peekLong(cs + 36)),
                    peekText(peekLong(cs + 40)), HWND(w), false};
            // The window exists already: its style reads the same way.
            seen.styleMatchesWindow = GetWindowLong(HWND(w), GWL_STYLE) == seen.style;
            return 0;
        },
        nullptr, os::GetCurrentThreadId());
    ASSERT_TRUE(h);
    m_hooks.push_back(h);
    WindowDescription d;
    d.className = QStringLiteral("#32770");
    d.text = QStringLiteral("Microsoft Access");
    d.style = WS_POPUP | WS_CAPTION | WS_VISIBLE;
    d.owner = owner;
    d.x = 10;
    d.y = 20;
    d.width = 300;
    d.height = 120;
    d.id = 7;
    const HWND popup = createWindow(d);
    m_made.push_back(popup);

    EXPECT_EQ(seen.hwnd, popup);
    EXPECT_EQ(uint32_t(seen.style), WS_POPUP | WS_CAPTION | WS_VISIBLE);
    EXPECT_TRUE(seen.styleMatchesWindow);
    EXPECT_EQ(HWND(seen.parent), owner);
    EXPECT_EQ(seen.x, 10);
    EXPECT_EQ(seen.y, 20);
    EXPECT_EQ(seen.cx, 300);
    EXPECT_EQ(seen.cy, 120);
    EXPECT_EQ(seen.id, 7);
    EXPECT_EQ(seen.name, QStringLiteral("Microsoft Access"));
    EXPECT_EQ(seen.cls, QStringLiteral("#32770"));
}

TEST_F(WindowHookTest, TheCreationRecordLivesForTheCallOnly)
{
    int32_t address = 0;
    const HHOOK h = SetWindowsHookEx(
        WH_CBT,
        [&address](int code, WPARAM, LPARAM l) -> LRESULT {
            if (code == HCBT_CREATEWND) address = int32_t(l);
            return 0;
        },
        nullptr, os::GetCurrentThreadId());
    m_hooks.push_back(h);
    make(QStringLiteral("A"), WS_POPUP);
    ASSERT_NE(address, 0);
    QByteArray bytes;
    EXPECT_FALSE(os::readPeekRecord(address, 4, &bytes));
}

TEST_F(WindowHookTest, TheNewestHookAnswersAndPassesOnThroughTheChain)
{
    std::vector<Event> older;
    ASSERT_TRUE(watch(&older, 0));
    HHOOK newest = 0;
    std::vector<int> order;
    newest = SetWindowsHookEx(
        WH_CBT,
        [&](int code, WPARAM w, LPARAM l) -> LRESULT {
            order.push_back(code);
            // Refuse creation of "Refused" windows by itself; pass the rest on.
            if (code == HCBT_CREATEWND && GetClassName(HWND(w)) == QStringLiteral("Refused")) return 1;
            return CallNextHookEx(newest, code, w, l);
        },
        nullptr, os::GetCurrentThreadId());
    ASSERT_TRUE(newest);
    m_hooks.push_back(newest);

    const HWND kept = make(QStringLiteral("Kept"), WS_POPUP);
    EXPECT_NE(kept, 0u);
    ASSERT_EQ(older.size(), 1u);  // passed on

    const size_t before = m_made.size();
    EXPECT_EQ(make(QStringLiteral("Refused"), WS_POPUP), 0u);
    EXPECT_EQ(m_made.size(), before);
    EXPECT_EQ(older.size(), 1u);  // answered by the newest alone

    ASSERT_TRUE(UnhookWindowsHookEx(newest));
    m_hooks.erase(std::find(m_hooks.begin(), m_hooks.end(), newest));
    EXPECT_NE(make(QStringLiteral("Refused"), WS_POPUP), 0u);
    EXPECT_EQ(older.size(), 2u);
    EXPECT_EQ(order.size(), 2u);  // the removed hook saw nothing more
}

TEST_F(WindowHookTest, ARefusedActivationIsReported)
{
    const HWND popup = make(QStringLiteral("Popup"), WS_POPUP);
    const HWND plain = make(QStringLiteral("Plain"), WS_CAPTION);
    // The refusal rule of a hook that only lets popups be activated.
    const HHOOK h = SetWindowsHookEx(
        WH_CBT,
        [](int code, WPARAM w, LPARAM) -> LRESULT {
            if (code != HCBT_ACTIVATE) return 0;
            return (DWORD(GetWindowLong(HWND(w), GWL_STYLE)) & WS_POPUP) ? 0 : 1;
        },
        nullptr, os::GetCurrentThreadId());
    m_hooks.push_back(h);
    EXPECT_TRUE(activateWindow(popup));
    EXPECT_FALSE(activateWindow(plain));
    EXPECT_TRUE(IsWindow(plain));  // refused, not destroyed
}

TEST_F(WindowHookTest, BadRequestsAreRefusedWithTheirErrors)
{
    const HOOKPROC proc = [](int, WPARAM, LPARAM) -> LRESULT { return 0; };
    struct Case {
        const char* what;
        int kind;
        bool withProc;
        DWORD thread;
        DWORD error;
    };
    const Case cases[] = {
        {"another hook kind", 4, true, os::GetCurrentThreadId(), ERROR_INVALID_HOOK_FILTER},
        {"no procedure", WH_CBT, false, os::GetCurrentThreadId(), ERROR_INVALID_FILTER_PROC},
        {"a global hook", WH_CBT, true, 0, os::ERROR_INVALID_PARAMETER},
        {"no such thread", WH_CBT, true, 0x4FFFFF02, os::ERROR_INVALID_PARAMETER},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        os::SetLastError(0);
        EXPECT_EQ(SetWindowsHookEx(c.kind, c.withProc ? proc : HOOKPROC(), nullptr, c.thread), 0u);
        EXPECT_EQ(os::GetLastError(), c.error);
    }
    os::SetLastError(0);
    EXPECT_FALSE(UnhookWindowsHookEx(0x12345));
    EXPECT_EQ(os::GetLastError(), ERROR_INVALID_HOOK_HANDLE);
    EXPECT_EQ(CallNextHookEx(0x12345, HCBT_ACTIVATE, 0, 0), 0);
}

TEST_F(WindowHookTest, PostedMessagesRunOnceWhenAPopupRunsThem)
{
    const HWND popup = make(QStringLiteral("Popup"), WS_POPUP);
    const HWND other = make(QStringLiteral("Other"), WS_POPUP);
    ASSERT_TRUE(PostMessage(popup, WM_KEYDOWN, VK_RETURN, 0));
    ASSERT_TRUE(PostMessage(other, WM_KEYDOWN, VK_ESCAPE, 0));
    ASSERT_TRUE(PostMessage(popup, WM_CHAR, 'x', 0));
    EXPECT_EQ(runPostedMessages(popup), 2);
    ASSERT_EQ(m_got.size(), 2u);
    EXPECT_EQ(m_got[0].code, int(WM_KEYDOWN));
    EXPECT_EQ(m_keys[0], WPARAM(VK_RETURN));
    EXPECT_EQ(m_got[1].code, int(WM_CHAR));
    // The pump delivers the other window's message, and the popup's not again.
    os::Sleep(0);
    ASSERT_EQ(m_got.size(), 3u);
    EXPECT_EQ(m_got[2].hwnd, other);
    EXPECT_EQ(runPostedMessages(popup), 0);
}
