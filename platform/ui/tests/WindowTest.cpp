#include "UiTestSupport.h"
#include "os/EventPump.h"
#include "os/Process.h"
#include "ui/Keyboard.h"
#include "ui/Window.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <algorithm>
#include <vector>

using namespace ui;

namespace {

struct Msg {
    HWND hwnd;
    UINT msg;
    WPARAM wParam;
};

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override { kxtest::app(); }
    void TearDown() override
    {
        for (HWND h : m_made) DestroyWindow(h);
    }

    HWND make(const QString& cls, DWORD style, HWND parent = 0, HWND owner = 0, DWORD pid = 0)
    {
        WindowDescription d;
        d.className = cls;
        d.text = cls + QStringLiteral(" text");
        d.style = style;
        d.parent = parent;
        d.owner = owner;
        d.processId = pid;
        d.handler = [this](HWND h, UINT m, WPARAM w, LPARAM) { m_got.push_back({h, m, w}); };
        const HWND h = createWindow(d);
        if (!parent) m_made.push_back(h);
        return h;
    }

    static std::vector<HWND> topLevels()
    {
        std::vector<HWND> out;
        for (HWND w = GetWindow(GetDesktopWindow(), GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT)) out.push_back(w);
        return out;
    }

    std::vector<HWND> m_made;
    std::vector<Msg> m_got;
};

}  // namespace

TEST_F(WindowTest, RecordsHaveTheirFactsAndRelations)
{
    const DWORD pid = 0x40000077;
    const HWND main = make(QStringLiteral("OMain"), WS_CAPTION | WS_SYSMENU, 0, 0, pid);
    const HWND dlg = make(QStringLiteral("Dlg"), WS_POPUP | WS_CAPTION, 0, main, pid);
    const HWND a = make(QStringLiteral("A"), WS_CHILD, dlg);
    const HWND b = make(QStringLiteral("B"), WS_CHILD | ES_PASSWORD, dlg);
    const HWND c = make(QStringLiteral("C"), WS_CHILD, dlg);

    EXPECT_EQ(GetClassName(dlg), QStringLiteral("Dlg"));
    EXPECT_EQ(GetWindowText(b), QStringLiteral("B text"));
    EXPECT_EQ(DWORD(GetWindowLong(dlg, GWL_STYLE)), WS_POPUP | WS_CAPTION);
    EXPECT_EQ(GetWindowLong(b, GWL_STYLE) & ES_PASSWORD, LONG(ES_PASSWORD));
    DWORD owner = 0;
    EXPECT_EQ(GetWindowThreadProcessId(c, &owner), pid);
    EXPECT_EQ(owner, pid);
    EXPECT_EQ(GetWindow(dlg, GW_OWNER), main);
    EXPECT_EQ(GetWindow(a, GW_OWNER), 0u);

    // Children in creation order.
    EXPECT_EQ(GetWindow(dlg, GW_CHILD), a);
    EXPECT_EQ(GetWindow(a, GW_HWNDNEXT), b);
    EXPECT_EQ(GetWindow(b, GW_HWNDNEXT), c);
    EXPECT_EQ(GetWindow(c, GW_HWNDNEXT), 0u);
    EXPECT_EQ(GetWindow(c, GW_HWNDPREV), b);
    EXPECT_EQ(GetWindow(b, GW_HWNDFIRST), a);
    EXPECT_EQ(GetWindow(a, GW_HWNDLAST), c);
    EXPECT_EQ(GetWindow(c, GW_CHILD), 0u);

    // Top-level windows: the newest first.
    const auto tops = topLevels();
    const auto at = [&](HWND h) { return std::find(tops.begin(), tops.end(), h) - tops.begin(); };
    ASSERT_LT(at(dlg), qsizetype(tops.size()));
    EXPECT_LT(at(dlg), at(main));
    EXPECT_EQ(at(a), qsizetype(tops.size()));  // children are no top-level windows

    SetWindowText(a, QStringLiteral("new"));
    EXPECT_EQ(GetWindowText(a), QStringLiteral("new"));

    // Destroying the owner takes the owned dialog and its children along.
    ASSERT_TRUE(DestroyWindow(main));
    for (HWND h : {main, dlg, a, b, c}) EXPECT_FALSE(IsWindow(h));
    EXPECT_FALSE(DestroyWindow(main));
    EXPECT_EQ(GetWindow(a, GW_HWNDNEXT), 0u);
    EXPECT_EQ(GetClassName(a), QString());
    os::SetLastError(0);
    EXPECT_FALSE(SetWindowText(a, QStringLiteral("late")));
    EXPECT_EQ(os::GetLastError(), os::ERROR_INVALID_WINDOW_HANDLE);
}

TEST_F(WindowTest, CreationNeedsAnExistingParentOrOwner)
{
    WindowDescription d;
    d.parent = 0x7FFFFFF0;
    EXPECT_EQ(createWindow(d), 0u);
    d.parent = 0;
    d.owner = 0x7FFFFFF0;
    EXPECT_EQ(createWindow(d), 0u);
    d.owner = 0;
    const HWND own = make(QStringLiteral("Own"), 0);
    DWORD pid = 0;
    GetWindowThreadProcessId(own, &pid);
    EXPECT_EQ(pid, os::GetCurrentProcessId());  // no process given: ours
}

TEST_F(WindowTest, PostedMessagesArriveOnThePumpInOrder)
{
    const HWND w = make(QStringLiteral("W"), 0);
    ASSERT_TRUE(PostMessage(w, WM_CHAR, 'a', 0));
    ASSERT_TRUE(PostMessage(w, WM_CHAR, 'b', 0));
    ASSERT_TRUE(PostMessage(w, WM_KEYDOWN, VK_RETURN, 0));
    EXPECT_TRUE(m_got.empty());
    os::Sleep(0);
    ASSERT_EQ(m_got.size(), 3u);
    EXPECT_EQ(m_got[0].wParam, WPARAM('a'));
    EXPECT_EQ(m_got[1].wParam, WPARAM('b'));
    EXPECT_EQ(m_got[2].msg, WM_KEYDOWN);
    EXPECT_EQ(m_got[2].hwnd, w);

    // A window destroyed before delivery receives nothing; no window, no post.
    ASSERT_TRUE(PostMessage(w, WM_CHAR, 'c', 0));
    DestroyWindow(w);
    os::Sleep(0);
    EXPECT_EQ(m_got.size(), 3u);
    EXPECT_FALSE(PostMessage(w, WM_CHAR, 'd', 0));
    EXPECT_FALSE(PostMessage(0, WM_CHAR, 'd', 0));
}

TEST_F(WindowTest, ARecordWithoutAHandlerClosesOnWmClose)
{
    WindowDescription d;
    d.className = QStringLiteral("Plain");
    const HWND w = createWindow(d);
    ASSERT_TRUE(PostMessage(w, WM_KEYDOWN, VK_RETURN, 0));
    os::Sleep(0);
    EXPECT_TRUE(IsWindow(w));
    ASSERT_TRUE(PostMessage(w, WM_CLOSE, 0, 0));
    os::Sleep(0);
    EXPECT_FALSE(IsWindow(w));
}

TEST_F(WindowTest, QtWindowsOfOurProcess)
{
    QDialog dlg;
    dlg.setWindowTitle(QStringLiteral("Logon"));
    auto* layout = new QVBoxLayout(&dlg);
    auto* label = new QLabel(QStringLiteral("Name:"), &dlg);
    auto* name = new QLineEdit(&dlg);
    auto* password = new QLineEdit(&dlg);
    password->setEchoMode(QLineEdit::Password);
    layout->addWidget(label);
    layout->addWidget(name);
    layout->addWidget(password);
    dlg.show();

    QWidget plain;
    plain.setWindowTitle(QStringLiteral("Main"));
    QWidget frameless;
    frameless.setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);

    const HWND hd = handleOf(&dlg);
    EXPECT_EQ(handleOf(&dlg), hd);  // one handle per widget
    EXPECT_EQ(widgetOf(hd), &dlg);
    const auto tops = topLevels();
    EXPECT_NE(std::find(tops.begin(), tops.end(), hd), tops.end());
    EXPECT_NE(std::find(tops.begin(), tops.end(), handleOf(&plain)), tops.end());

    DWORD pid = 0;
    GetWindowThreadProcessId(hd, &pid);
    EXPECT_EQ(pid, os::GetCurrentProcessId());
    EXPECT_EQ(DWORD(GetWindowLong(hd, GWL_STYLE)) & 0x80C80000u, 0x80C80000u);
    EXPECT_TRUE(GetWindowLong(hd, GWL_STYLE) & LONG(WS_VISIBLE));
    EXPECT_EQ(DWORD(GetWindowLong(handleOf(&plain), GWL_STYLE)) & (WS_POPUP | WS_CAPTION | WS_VISIBLE),
              WS_CAPTION);
    EXPECT_EQ(DWORD(GetWindowLong(handleOf(&frameless), GWL_STYLE)) & (WS_POPUP | WS_CAPTION), WS_POPUP);
    EXPECT_EQ(GetWindowText(hd), QStringLiteral("Logon"));
    EXPECT_EQ(GetClassName(hd), QStringLiteral("QDialog"));

    // Children in Qt's order; the password field has ES_PASSWORD.
    const HWND c1 = GetWindow(hd, GW_CHILD);
    EXPECT_EQ(widgetOf(c1), label);
    EXPECT_EQ(GetWindowText(c1), QStringLiteral("Name:"));
    const HWND c2 = GetWindow(c1, GW_HWNDNEXT);
    const HWND c3 = GetWindow(c2, GW_HWNDNEXT);
    EXPECT_EQ(widgetOf(c2), name);
    EXPECT_EQ(widgetOf(c3), password);
    EXPECT_EQ(GetWindow(c3, GW_HWNDNEXT), 0u);
    EXPECT_FALSE(GetWindowLong(c2, GWL_STYLE) & ES_PASSWORD);
    EXPECT_TRUE(GetWindowLong(c3, GWL_STYLE) & ES_PASSWORD);
    EXPECT_TRUE(GetWindowLong(c3, GWL_STYLE) & LONG(WS_CHILD));

    // A dead widget's handle is no window any more.
    HWND gone = 0;
    {
        QWidget temp;
        gone = handleOf(&temp);
        EXPECT_TRUE(IsWindow(gone));
    }
    EXPECT_FALSE(IsWindow(gone));
    EXPECT_FALSE(PostMessage(gone, WM_CLOSE, 0, 0));
    EXPECT_FALSE(SetWindowText(gone, QStringLiteral("late")));
}

TEST_F(WindowTest, HandlesOfDestroyedWidgetsAreForgotten)
{
    auto* parent = new QWidget;
    std::vector<HWND> handles{handleOf(parent)};
    for (int i = 0; i < 500; ++i) handles.push_back(handleOf(new QWidget(parent)));
    for (HWND h : handles) ASSERT_TRUE(IsWindow(h));
    delete parent;
    for (HWND h : handles) {
        EXPECT_FALSE(IsWindow(h));
        EXPECT_EQ(widgetOf(h), nullptr);
    }
    // A widget made afterwards (perhaps at a freed address) gets a handle
    // of its own, not one of the dead widgets'.
    QWidget later;
    const HWND h = handleOf(&later);
    EXPECT_TRUE(std::find(handles.begin(), handles.end(), h) == handles.end());
    EXPECT_EQ(widgetOf(h), &later);
}

TEST_F(WindowTest, WidgetsThatBecomeWindowsOrChildrenMoveInTheDesktopWalk)
{
    QWidget parent;
    auto* child = new QWidget(&parent);
    const HWND h = handleOf(child);  // issued while it is a child
    auto listed = [&] {
        const auto tops = topLevels();
        return std::find(tops.begin(), tops.end(), h) != tops.end();
    };
    EXPECT_FALSE(listed());
    child->setParent(nullptr);  // now a window of its own
    EXPECT_TRUE(listed());
    EXPECT_EQ(GetWindow(h, GW_HWNDFIRST), GetWindow(GetDesktopWindow(), GW_CHILD));
    child->setParent(&parent);  // a child again
    EXPECT_FALSE(listed());
    EXPECT_EQ(GetWindow(handleOf(&parent), GW_CHILD), h);
}

TEST_F(WindowTest, PostedKeysReachQtWidgetsAndEnterPressesTheDefaultButton)
{
    QDialog dlg;
    auto* layout = new QVBoxLayout(&dlg);
    auto* name = new QLineEdit(&dlg);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dlg);
    layout->addWidget(name);
    layout->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dlg, &QDialog::accept);
    dlg.show();
    bool accepted = false;
    QObject::connect(&dlg, &QDialog::accepted, [&] { accepted = true; });

    const HWND h = handleOf(name);
    for (QChar ch : QStringLiteral("J\u00f6rg")) ASSERT_TRUE(PostMessage(h, WM_CHAR, ch.unicode(), 0));
    EXPECT_TRUE(name->text().isEmpty());
    os::Sleep(0);
    EXPECT_EQ(name->text(), QStringLiteral("J\u00f6rg"));
    EXPECT_EQ(GetWindowText(h), QStringLiteral("J\u00f6rg"));
    ASSERT_TRUE(PostMessage(h, WM_KEYDOWN, VK_RETURN, 0));
    os::Sleep(0);
    EXPECT_TRUE(accepted);

    QWidget top;
    top.show();
    ASSERT_TRUE(PostMessage(handleOf(&top), WM_CLOSE, 0, 0));
    os::Sleep(0);
    EXPECT_FALSE(top.isVisible());
}

TEST_F(WindowTest, TypingAndEnterWorkWhileAStarterHoldsAKey)
{
    // A starter may hold Shift, Ctrl or Alt while it types a logon: the
    // characters still go in and Enter still completes the dialog.
    for (BYTE held : {VK_SHIFT, VK_CONTROL, VK_MENU}) {
        QDialog dlg;
        auto* layout = new QVBoxLayout(&dlg);
        auto* password = new QLineEdit(&dlg);
        password->setEchoMode(QLineEdit::Password);
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dlg);
        layout->addWidget(password);
        layout->addWidget(buttons);
        QObject::connect(buttons, &QDialogButtonBox::accepted, &dlg, &QDialog::accept);
        dlg.show();
        bool accepted = false;
        QObject::connect(&dlg, &QDialog::accepted, [&] { accepted = true; });

        keybd_event(held, 0, 0, 0);
        const HWND h = handleOf(password);
        for (QChar ch : QStringLiteral("ab1")) ASSERT_TRUE(PostMessage(h, WM_CHAR, ch.unicode(), 0));
        ASSERT_TRUE(PostMessage(h, WM_KEYDOWN, VK_RETURN, 0));
        os::Sleep(0);
        keybd_event(held, 0, KEYEVENTF_KEYUP, 0);
        EXPECT_EQ(password->text(), QStringLiteral("ab1")) << int(held);
        EXPECT_TRUE(accepted) << int(held);
    }
}

TEST(Keyboard, HeldKeysAndToggles)
{
    EXPECT_EQ(GetAsyncKeyState(VK_SHIFT), 0);
    keybd_event(VK_SHIFT, 0, 0, 0);
    EXPECT_LT(GetAsyncKeyState(VK_SHIFT), 0);
    EXPECT_LT(GetKeyState(VK_SHIFT), 0);
    EXPECT_EQ(GetAsyncKeyState(VK_CONTROL), 0);
    keybd_event(VK_SHIFT, 0, KEYEVENTF_KEYUP, 0);
    EXPECT_EQ(GetAsyncKeyState(VK_SHIFT), 0);

    // The left/right forms count as the generic key.
    keybd_event(VK_RCONTROL, 0, 0, 0);
    EXPECT_LT(GetAsyncKeyState(VK_CONTROL), 0);
    keybd_event(VK_RCONTROL, 0, KEYEVENTF_KEYUP, 0);
    EXPECT_EQ(GetAsyncKeyState(VK_CONTROL), 0);

    // The toggle bit flips with each press, not with a repeat.
    const SHORT before = GetKeyState('Q') & 1;
    keybd_event('Q', 0, 0, 0);
    keybd_event('Q', 0, 0, 0);
    keybd_event('Q', 0, KEYEVENTF_KEYUP, 0);
    EXPECT_EQ(GetKeyState('Q') & 1, before ^ 1);
    EXPECT_EQ(GetAsyncKeyState(300), 0);
}

TEST_F(WindowTest, ShowWindowSetsTheStateBitsOfARecord)
{
    const HWND h = make(QStringLiteral("ShowMe"), WS_CAPTION);
    struct Step {
        int command;
        DWORD set, clear;
        bool wasVisible;
    } steps[] = {
        {SW_SHOWMINIMIZED, WS_MINIMIZE | WS_VISIBLE, WS_MAXIMIZE, false},
        {SW_SHOWMAXIMIZED, WS_MAXIMIZE | WS_VISIBLE, WS_MINIMIZE, true},
        {SW_MINIMIZE, WS_MINIMIZE, WS_MAXIMIZE, true},
        {SW_RESTORE, WS_VISIBLE, WS_MINIMIZE | WS_MAXIMIZE, true},
        {SW_HIDE, 0, WS_VISIBLE, true},
        {SW_SHOWNORMAL, WS_VISIBLE, WS_MINIMIZE | WS_MAXIMIZE, false},
    };
    for (const Step& s : steps) {
        EXPECT_EQ(ShowWindow(h, s.command), s.wasVisible) << s.command;
        const DWORD style = DWORD(GetWindowLong(h, GWL_STYLE));
        EXPECT_EQ(style & s.set, s.set) << s.command;
        EXPECT_EQ(style & s.clear, 0u) << s.command;
        EXPECT_EQ(style & WS_CAPTION, WS_CAPTION);
    }
    EXPECT_FALSE(ShowWindow(HWND(0x7fff0001), SW_RESTORE));
}
