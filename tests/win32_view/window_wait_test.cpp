// What the panel asks of its window beyond the controls: work after the first paint, and a wait
// that goes on carrying out what reaches the thread while the user's input waits.

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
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

TEST(WindowWaitTest, AWaitEndsOnceWhatItWaitsForHoldsThoughNoMessageSaysSo) {
    RecordingPanel panel;
    std::atomic<int> looks{0};
    std::atomic<bool> done{false};
    // Once the wait has looked twice (the second time just before it sleeps), another thread
    // makes it true and tells this one nothing, as the worker empties its queue.
    std::thread other([&] {
        for (int seen = looks.load(); seen < 2; seen = looks.load()) {
            looks.wait(seen);
        }
        done = true;
    });
    // Nothing is left in the queue, nor a caret blinking, that would wake the wait by chance.
    ::SetFocus(nullptr);
    for (MSG message{}; ::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE) != FALSE;) {
        ::DispatchMessageW(&message);
    }
    const auto deadline = std::chrono::steady_clock::now() + kDeadline;
    panel.WaitProcessingEvents(
        [&] {
            looks.fetch_add(1);
            looks.notify_all();
            return done.load();
        },
        deadline);
    other.join();
    EXPECT_TRUE(done);
    EXPECT_LT(std::chrono::steady_clock::now(), deadline) << "it waited for its deadline";
}

TEST(WindowWaitTest, AWaitEndsAtItsDeadlineWhenNothingComes) {
    RecordingPanel panel;
    const auto deadline = std::chrono::steady_clock::now() + 30ms;
    panel.WaitProcessingEvents([] { return false; }, deadline);
    EXPECT_GE(std::chrono::steady_clock::now(), deadline);
}

}  // namespace
}  // namespace fancfg::win32_view::test
