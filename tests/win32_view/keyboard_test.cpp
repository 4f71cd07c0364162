// The panel's keys on Win32: Escape and the close box reach the host's cancel, Enter its OK
// (which does nothing unless the host says so), the shortcuts click their buttons or open the
// windows, and the background's right click offers the windows.

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "panel_core/control_ids.h"
#include "tests/win32_view/recording_panel.h"
#include "tests/win32_view/ui_wait.h"
#include "win32/wide_text.h"

namespace fancfg::win32_view::test {
namespace {

namespace id = panel::id;
using panel_core::ControlEvent;

// Posts a key as the keyboard would, to the window with the focus.
void PostKey(HWND window, WPARAM key, bool repeat = false) {
    const LPARAM flags = 1 | (repeat ? (1L << 30) : 0);
    ::PostMessageW(window, WM_KEYDOWN, key, flags);
    ::PostMessageW(window, WM_KEYUP, key, static_cast<LPARAM>(1 | (1UL << 30) | (1UL << 31)));
}

// The thread's keyboard state with Ctrl held or not, as TranslateAccelerator reads it.
void HoldControl(bool held) {
    std::array<BYTE, 256> keys{};
    ::GetKeyboardState(keys.data());
    keys[VK_CONTROL] = held ? 0x80 : 0;
    keys[VK_LCONTROL] = held ? 0x80 : 0;
    ::SetKeyboardState(keys.data());
}

class KeyboardTest : public testing::Test {
  protected:
    void TearDown() override { HoldControl(false); }
    RecordingPanel panel;
};

TEST_F(KeyboardTest, EscapeEndsTheRunThroughTheHostsCancel) {
    PostKey(panel.Control(id::kPort), VK_ESCAPE);
    EXPECT_EQ(panel.DoModal(), IDCANCEL);
    EXPECT_EQ(panel.cancels, 1);
    EXPECT_FALSE(::IsWindowVisible(panel.Window()));
}

TEST_F(KeyboardTest, TheCloseBoxEndsTheRunThroughTheHostsCancel) {
    ::PostMessageW(panel.Window(), WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_EQ(panel.DoModal(), IDCANCEL);
    EXPECT_EQ(panel.cancels, 1);
}

TEST_F(KeyboardTest, EnterReachesTheHostsOkAndClicksNoButtonEvenTheFocusedOne) {
    panel.EnableControl(id::kGetAll, true);
    panel.Create();
    ::ShowWindow(panel.Window(), SW_SHOW);
    ::SetFocus(panel.Control(id::kGetAll));
    PostKey(panel.Control(id::kGetAll), VK_RETURN);
    PostKey(panel.Control(id::kGetAll), VK_ESCAPE);
    panel.DoModal();
    EXPECT_EQ(panel.oks, 1);
    EXPECT_TRUE(panel.events.empty());
    EXPECT_EQ(panel.cancels, 1);
}

TEST_F(KeyboardTest, AButtonsShortcutClicksItOnlyWhileItIsEnabledAndOnlyOncePerPress) {
    panel.EnableControl(id::kOpenFile, true);
    HoldControl(true);
    const HWND focus = panel.Control(id::kPort);
    PostKey(focus, 'O');
    PostKey(focus, 'O', /*repeat=*/true);  // held down: no second click
    PostKey(focus, 'S');                   // Save As File is disabled
    ::PostMessageW(panel.Window(), WM_CLOSE, 0, 0);
    panel.DoModal();
    EXPECT_EQ(panel.events, (std::vector<RecordedEvent>{{id::kOpenFile, ControlEvent::Clicked}}));
}

TEST_F(KeyboardTest, F5ClicksGetAllWithoutCtrl) {
    panel.EnableControl(id::kGetAll, true);
    PostKey(panel.Control(id::kPort), VK_F5);
    ::PostMessageW(panel.Window(), WM_CLOSE, 0, 0);
    panel.DoModal();
    EXPECT_EQ(panel.events, (std::vector<RecordedEvent>{{id::kGetAll, ControlEvent::Clicked}}));
}

TEST_F(KeyboardTest, TheWindowsShortcutsReachTheHostAsCommands) {
    HoldControl(true);
    const HWND focus = panel.Control(id::kOpen);
    PostKey(focus, 'L');
    PostKey(focus, 'D');
    PostKey(focus, 'H');
    ::PostMessageW(panel.Window(), WM_CLOSE, 0, 0);
    panel.DoModal();
    const std::vector<WindowCommand> expected{
        WindowCommand::CommLog, WindowCommand::CompareWithFile, WindowCommand::History};
    EXPECT_EQ(panel.commands, expected);
}

TEST_F(KeyboardTest, TheBackgroundMenuNamesEachWindowWithItsShortcutAndGreysWhatCannotRun) {
    panel.compareAvailable = false;
    const HMENU menu = panel.MakeBackgroundMenu();
    ASSERT_EQ(::GetMenuItemCount(menu), 3);
    const std::array<const wchar_t*, 3> texts{L"Communication Log\tCtrl+L",
                                              L"Compare with File...\tCtrl+D", L"History\tCtrl+H"};
    for (int i = 0; i < 3; ++i) {
        wchar_t text[128] = {};
        ::GetMenuStringW(menu, static_cast<UINT>(i), text, 128, MF_BYPOSITION);
        EXPECT_EQ(std::wstring(text), texts[static_cast<std::size_t>(i)]);
        const UINT state = ::GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION);
        EXPECT_EQ((state & MF_GRAYED) != 0, i == 1) << i;
    }
    ::DestroyMenu(menu);
}

TEST_F(KeyboardTest, ARightClickOnTheBackgroundShowsTheMenuAndItsChoiceReachesTheHost) {
    panel.Create();
    ::ShowWindow(panel.Window(), SW_SHOW);
    std::vector<std::wstring> shown;
    // The menu runs a loop of its own, which runs this thread's timers too: one finds the menu
    // and takes its last entry.
    const WhenBoxShown chooser(
        [] {
            const HWND menu = ::FindWindowW(L"#32768", nullptr);
            return menu != nullptr && ::IsWindowVisible(menu) != FALSE ? menu : nullptr;
        },
        [&](HWND menuWindow) {
            const auto menu =
                reinterpret_cast<HMENU>(::SendMessageW(menuWindow, MN_GETHMENU, 0, 0));
            for (int i = 0; i < ::GetMenuItemCount(menu); ++i) {
                wchar_t text[128] = {};
                ::GetMenuStringW(menu, static_cast<UINT>(i), text, 128, MF_BYPOSITION);
                shown.push_back(text);
            }
            ::PostMessageW(menuWindow, WM_KEYDOWN, VK_UP, 1);  // from the top round to the last
            ::PostMessageW(menuWindow, WM_KEYDOWN, VK_RETURN, 1);
        });
    RECT frame{};
    ::GetWindowRect(panel.Window(), &frame);
    // Beside the banner, on the dialog itself.
    ::SendMessageW(panel.Window(), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(panel.Window()),
                   MAKELPARAM(frame.left + 40, frame.top + 60));
    const bool chose = chooser.Acted();
    ASSERT_TRUE(chose);
    EXPECT_EQ(shown.size(), 3U);
    EXPECT_EQ(panel.commands, (std::vector<WindowCommand>{WindowCommand::History}));
}

TEST_F(KeyboardTest, ARightClickOnAControlShowsNoMenu) {
    panel.Create();
    ::SendMessageW(panel.Window(), WM_CONTEXTMENU,
                   reinterpret_cast<WPARAM>(panel.Control(id::kOpen)), MAKELPARAM(10, 10));
    EXPECT_TRUE(panel.commands.empty());
}

}  // namespace
}  // namespace fancfg::win32_view::test
