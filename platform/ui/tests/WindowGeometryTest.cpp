// The rectangles and show states of window records: GetWindowRect,
// MoveWindow, SetWindowPos (flags and z-order), IsIconic, IsZoomed.

#include "UiTestSupport.h"
#include "os/OsGlobal.h"
#include "ui/Window.h"

#include <QWidget>
#include <gtest/gtest.h>
#include <vector>

using namespace ui;

namespace {

class WindowGeometryTest : public ::testing::Test {
protected:
    void SetUp() override { kxtest::app(); }
    void TearDown() override
    {
        for (HWND h : m_made) DestroyWindow(h);
    }
    HWND make(const QString& cls, DWORD style, HWND parent = 0)
    {
        WindowDescription d;
        d.className = cls;
        d.style = style;
        d.parent = parent;
        d.x = 100;
        d.y = 50;
        d.width = 400;
        d.height = 300;
        const HWND h = createWindow(d);
        if (!parent) m_made.push_back(h);
        return h;
    }
    static RECT rectOf(HWND h)
    {
        RECT r;
        EXPECT_TRUE(GetWindowRect(h, &r));
        return r;
    }
    static std::vector<HWND> children(HWND parent)
    {
        std::vector<HWND> out;
        for (HWND c = GetWindow(parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) out.push_back(c);
        return out;
    }
    std::vector<HWND> m_made;
};

}  // namespace

TEST_F(WindowGeometryTest, SetWindowPosKeepsWhatItsFlagsSay)
{
    struct Case {
        const char* what;
        UINT flags;
        RECT rect;
        bool visible;
    };
    const Case cases[] = {
        {"move and size", 0, {10, 20, 40, 60}, false},
        {"size only", SWP_NOMOVE, {100, 50, 130, 90}, false},
        {"move only", SWP_NOSIZE, {10, 20, 410, 320}, false},
        {"neither", SWP_NOMOVE | SWP_NOSIZE, {100, 50, 500, 350}, false},
        {"shown", SWP_NOZORDER | SWP_SHOWWINDOW, {10, 20, 40, 60}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const HWND w = make(QStringLiteral("W"), WS_CAPTION);
        ASSERT_TRUE(SetWindowPos(w, HWND_TOP, 10, 20, 30, 40, c.flags));
        const RECT r = rectOf(w);
        EXPECT_EQ(r.left, c.rect.left);
        EXPECT_EQ(r.top, c.rect.top);
        EXPECT_EQ(r.right, c.rect.right);
        EXPECT_EQ(r.bottom, c.rect.bottom);
        EXPECT_EQ((DWORD(GetWindowLong(w, GWL_STYLE)) & WS_VISIBLE) != 0, c.visible);
    }
}

TEST_F(WindowGeometryTest, AMovedWindowIsPutBackAndHidden)
{
    // Moved far away and back, as a code window is hidden while code is
    // worked on: the saved rectangle comes back exactly.
    const HWND w = make(QStringLiteral("wndclass_desked_gsk"), WS_CAPTION | WS_VISIBLE);
    ShowWindow(w, SW_SHOWMAXIMIZED);
    EXPECT_TRUE(IsZoomed(w));
    EXPECT_FALSE(IsIconic(w));
    ShowWindow(w, SW_RESTORE);
    EXPECT_FALSE(IsZoomed(w));
    const RECT saved = rectOf(w);
    ASSERT_TRUE(MoveWindow(w, 4000, 4000, 1000, 1000, true));
    const RECT away = rectOf(w);
    EXPECT_EQ(away.left, 4000);
    EXPECT_EQ(away.bottom, 5000);
    ASSERT_TRUE(SetWindowPos(w, 0, saved.left, saved.top, saved.right - saved.left, saved.bottom - saved.top,
                             SWP_NOZORDER | SWP_HIDEWINDOW));
    const RECT back = rectOf(w);
    EXPECT_EQ(back.left, saved.left);
    EXPECT_EQ(back.top, saved.top);
    EXPECT_EQ(back.right, saved.right);
    EXPECT_EQ(back.bottom, saved.bottom);
    EXPECT_EQ(DWORD(GetWindowLong(w, GWL_STYLE)) & WS_VISIBLE, 0u);
    ShowWindow(w, SW_MINIMIZE);
    EXPECT_TRUE(IsIconic(w));
}

TEST_F(WindowGeometryTest, SetWindowPosReordersSiblings)
{
    const HWND parent = make(QStringLiteral("MDIClient"), 0);
    const HWND a = make(QStringLiteral("A"), WS_CHILD, parent);
    const HWND b = make(QStringLiteral("B"), WS_CHILD, parent);
    const HWND c = make(QStringLiteral("C"), WS_CHILD, parent);
    const UINT keep = SWP_NOMOVE | SWP_NOSIZE;
    ASSERT_TRUE(SetWindowPos(c, HWND_TOP, 0, 0, 0, 0, keep));
    EXPECT_EQ(children(parent), (std::vector<HWND>{c, a, b}));
    ASSERT_TRUE(SetWindowPos(c, HWND_BOTTOM, 0, 0, 0, 0, keep));
    EXPECT_EQ(children(parent), (std::vector<HWND>{a, b, c}));
    ASSERT_TRUE(SetWindowPos(a, b, 0, 0, 0, 0, keep));
    EXPECT_EQ(children(parent), (std::vector<HWND>{b, a, c}));
    ASSERT_TRUE(SetWindowPos(b, c, 0, 0, 0, 0, keep | SWP_NOZORDER));  // order kept
    EXPECT_EQ(children(parent), (std::vector<HWND>{b, a, c}));
    os::SetLastError(0);
    EXPECT_FALSE(SetWindowPos(a, parent, 0, 0, 0, 0, keep));  // no sibling of a
    EXPECT_EQ(os::GetLastError(), os::ERROR_INVALID_WINDOW_HANDLE);
    EXPECT_EQ(children(parent), (std::vector<HWND>{b, a, c}));
}

TEST_F(WindowGeometryTest, OnlyRecordsAreMovedByTheseCalls)
{
    QWidget widget;
    widget.setGeometry(30, 40, 200, 100);
    const HWND qt = handleOf(&widget);
    for (bool moved : {MoveWindow(qt, 1, 2, 3, 4, true), SetWindowPos(qt, HWND_TOP, 1, 2, 3, 4, 0),
                       MoveWindow(0x7FFFFFF0, 1, 2, 3, 4, true)})
        EXPECT_FALSE(moved);
    EXPECT_EQ(os::GetLastError(), os::ERROR_INVALID_WINDOW_HANDLE);
    EXPECT_EQ(widget.geometry(), QRect(30, 40, 200, 100));
    RECT r;
    EXPECT_TRUE(GetWindowRect(qt, &r));  // a widget's frame can be read
    EXPECT_FALSE(GetWindowRect(0x7FFFFFF0, &r));
    EXPECT_FALSE(IsIconic(0x7FFFFFF0));
}
