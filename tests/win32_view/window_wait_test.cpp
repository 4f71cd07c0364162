// What the panel asks of its window beyond the controls: work after the first paint, and a wait
// that goes on carrying out what reaches the thread while the user's input waits.

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "panel_core/control_ids.h"
#include "tests/win32_view/recording_panel.h"
#include "tests/win32_view/ui_wait.h"
#include "win32_view/timer.h"
#include "win32_view/ui_invoker.h"

namespace fancfg::win32_view::test {
namespace {

using namespace std::chrono_literals;

TEST(WindowWaitTest, WorkAfterTheFirstPaintRunsOnceTheWindowHasBeenPainted) {
    RecordingPanel panel;
    Win32UiInvoker ui;
    int ran = 0;
    panel.AfterFirstPaint([&] { ++ran; });
    // Hidden, the window is never painted: work handed over after it runs, the paint's does not.
    bool later = false;
    ui.Post([&] { later = true; });
    ASSERT_TRUE(RunMessagesUntil([&] { return later; }));
    EXPECT_EQ(ran, 0);
    ::ShowWindow(panel.Window(), SW_SHOW);
    EXPECT_TRUE(RunMessagesUntil([&] { return ran == 1; }));
    // Once painted, later work runs from the loop too, never within the call.
    panel.AfterFirstPaint([&] { ++ran; });
    EXPECT_EQ(ran, 1);
    EXPECT_TRUE(RunMessagesUntil([&] { return ran == 2; }));
}

TEST(WindowWaitTest, AWaitCarriesOutHandedWorkAndTimersButLeavesTheUsersInputQueued) {
    RecordingPanel panel;
    Win32UiInvoker ui;
    ::PostMessageW(panel.Control(panel::id::kPort), WM_KEYDOWN, 'A', 1);
    bool timed = false;
    Win32OneShotTimer timer([&] { timed = true; });
    timer.Start(10ms);
    bool handed = false;
    std::thread worker([&] { ui.Post([&] { handed = true; }); });
    panel.WaitProcessingEvents([&] { return handed && timed; },
                               std::chrono::steady_clock::now() + kDeadline);
    worker.join();
    EXPECT_TRUE(handed);
    EXPECT_TRUE(timed);
    MSG key{};
    EXPECT_TRUE(::PeekMessageW(&key, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE));
    EXPECT_EQ(key.wParam, static_cast<WPARAM>('A'));
}

TEST(WindowWaitTest, AWaitEndsAtItsDeadlineWhenNothingComes) {
    RecordingPanel panel;
    const auto deadline = std::chrono::steady_clock::now() + 30ms;
    panel.WaitProcessingEvents([] { return false; }, deadline);
    EXPECT_GE(std::chrono::steady_clock::now(), deadline);
}

}  // namespace
}  // namespace fancfg::win32_view::test
