// On a screen smaller than the panel (this test's desktop is 800x600 pixels, the panel 999x795)
// the window takes the screen's work area and the controls scroll in it.

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <gtest/gtest.h>

#include "panel_core/control_ids.h"
#include "tests/win32_view/recording_panel.h"

namespace fancfg::win32_view::test {
namespace {

POINT ClientPlaceOf(HWND control) {
    RECT rect{};
    ::GetWindowRect(control, &rect);
    POINT place{rect.left, rect.top};
    ::ScreenToClient(::GetParent(control), &place);
    return place;
}

TEST(SmallScreenTest, TheWindowFitsTheScreenAndScrollsBothWays) {
    RecordingPanel panel;
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    ASSERT_TRUE(
        ::GetMonitorInfoW(::MonitorFromWindow(panel.Window(), MONITOR_DEFAULTTONEAREST), &monitor));
    RECT frame{};
    ::GetWindowRect(panel.Window(), &frame);
    EXPECT_LE(frame.right - frame.left, monitor.rcWork.right - monitor.rcWork.left);
    EXPECT_LE(frame.bottom - frame.top, monitor.rcWork.bottom - monitor.rcWork.top);
    const LONG style = ::GetWindowLongW(panel.Window(), GWL_STYLE);
    EXPECT_NE(style & WS_VSCROLL, 0);
    EXPECT_NE(style & WS_HSCROLL, 0);

    const HWND status = panel.Control(panel::id::kStatus);
    const POINT before = ClientPlaceOf(status);
    EXPECT_EQ(before.y, ::MulDiv(458, panel.BaseUnits().cy, 8));
    ::SendMessageW(panel.Window(), WM_VSCROLL, MAKEWPARAM(SB_BOTTOM, 0), 0);
    const int scrolled = ::GetScrollPos(panel.Window(), SB_VERT);
    EXPECT_GT(scrolled, 0);
    RECT client{};
    ::GetClientRect(panel.Window(), &client);
    // At the bottom the page's last row of pixels is the client area's.
    EXPECT_EQ(scrolled, ::MulDiv(489, panel.BaseUnits().cy, 8) - client.bottom);
    EXPECT_EQ(ClientPlaceOf(status).y, before.y - scrolled);

    ::SendMessageW(panel.Window(), WM_HSCROLL, MAKEWPARAM(SB_LINEDOWN, 0), 0);
    EXPECT_EQ(ClientPlaceOf(status).x, before.x - ::GetScrollPos(panel.Window(), SB_HORZ));
    EXPECT_GT(::GetScrollPos(panel.Window(), SB_HORZ), 0);
    ::SendMessageW(panel.Window(), WM_VSCROLL, MAKEWPARAM(SB_TOP, 0), 0);
    EXPECT_EQ(ClientPlaceOf(status).y, before.y);
}

}  // namespace
}  // namespace fancfg::win32_view::test
