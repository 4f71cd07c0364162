// The hand-off of work to the user-interface thread on Win32, and the one-shot timers there.

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "tests/win32_view/ui_wait.h"
#include "win32_view/timer.h"
#include "win32_view/ui_invoker.h"

namespace fancfg::win32_view::test {
namespace {

using namespace std::chrono_literals;

// The worker blocks inside RunAndWait until this thread reads its messages, so the work can run
// only while RunMessagesUntil pumps them. The flag returned is atomic because the loop polls it
// while the worker may write it; result is a plain bool and is read only after the join.
TEST(UiHandOffTest, WorkFromAnotherThreadRunsOnTheUserInterfaceThreadAndItsCallerWaits) {
    Win32UiInvoker ui;
    const std::thread::id uiThread = std::this_thread::get_id();
    std::thread::id ranOn;
    std::atomic<bool> returned{false};
    bool result = false;
    std::thread worker([&] {
        result = ui.RunAndWait([&] { ranOn = std::this_thread::get_id(); });
        returned = true;
    });
    EXPECT_TRUE(RunMessagesUntil([&] { return returned.load(); }));
    worker.join();
    EXPECT_TRUE(result);
    EXPECT_EQ(ranOn, uiThread);
}

// The first item is posted from the thread that will run it, and the empty vector right after
// shows that Post queues instead of calling. The worker starts later, so its 2 and 3 can only come
// after the 1. The vector needs no lock, because the work and the predicate both run on this
// thread.
TEST(UiHandOffTest, PostedWorkRunsInTheOrderPostedAndNeverWithinThePost) {
    Win32UiInvoker ui;
    std::vector<int> order;
    ASSERT_TRUE(ui.Post([&] { order.push_back(1); }));
    EXPECT_TRUE(order.empty());
    std::thread worker([&] {
        ui.Post([&] { order.push_back(2); });
        ui.RunAndWait([&] { order.push_back(3); });
    });
    EXPECT_TRUE(RunMessagesUntil([&] { return order.size() == 3; }));
    worker.join();
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

// The variable result starts out true, so the false expected at the end must have come from
// RunAndWait itself.
TEST(UiHandOffTest, ShutdownReleasesAWaitingCallerAndRunsNothingMore) {
    Win32UiInvoker ui;
    std::atomic<bool> returned{false};
    bool ran = false;
    bool result = true;
    std::thread worker([&] {
        result = ui.RunAndWait([&] { ran = true; });
        returned = true;
    });
    // The caller waits while this thread reads no messages; then the panel shuts down.
    const auto deadline = std::chrono::steady_clock::now() + kDeadline;
    // This loop yields instead of pumping messages, since a pump would run the work and leave no
    // waiting caller to release. The deadline bounds the wait if the call never arrives.
    while (ui.WaitingCalls() == 0 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::yield();
    }
    ASSERT_EQ(ui.WaitingCalls(), 1U);
    // Shutdown must come before the join: this thread reads no messages here, so nothing else
    // would let the worker go.
    ui.Shutdown();
    worker.join();
    EXPECT_TRUE(returned);
    EXPECT_FALSE(result);
    RunMessagesUntil([] { return false; }, 50ms);  // the wake-up finds nothing to run
    EXPECT_FALSE(ran);
    EXPECT_FALSE(ui.Post([] {}));
}

// The poster is made while the invoker lives and used after it is destroyed, when posting has to
// report failure.
TEST(UiHandOffTest, APosterOutlivesItsInvoker) {
    auto ui = std::make_unique<Win32UiInvoker>();
    const Win32UiInvoker::Poster poster = ui->MakePoster();
    ui.reset();
    EXPECT_FALSE(poster.Post([] {}));
}

TEST(OneShotTimerTest, ATimerRunsItsWorkOnceOnThisThread) {
    int fired = 0;
    std::thread::id firedOn;
    Win32OneShotTimer timer([&] {
        ++fired;
        firedOn = std::this_thread::get_id();
    });
    timer.Start(10ms);
    EXPECT_TRUE(timer.Active());
    EXPECT_TRUE(RunMessagesUntil([&] { return fired > 0; }));
    EXPECT_EQ(firedOn, std::this_thread::get_id());
    EXPECT_FALSE(timer.Active());
    // Once: a later timer fires while this one stays quiet.
    bool later = false;
    // The 60 ms wait is several times the first timer's 10 ms, so a repeating timer would have
    // raised the count above 1 by then.
    Win32OneShotTimer other([&] { later = true; });
    other.Start(60ms);
    EXPECT_TRUE(RunMessagesUntil([&] { return later; }));
    EXPECT_EQ(fired, 1);
}

// The second timer sets how long to watch: at 60 ms, a 1 ms timer that was still pending would
// have fired.
TEST(OneShotTimerTest, AStoppedTimerNeverRunsItsWork) {
    bool stoppedFired = false;
    Win32OneShotTimer stopped([&] { stoppedFired = true; });
    stopped.Start(1ms);
    stopped.Stop();
    EXPECT_FALSE(stopped.Active());
    bool later = false;
    Win32OneShotTimer other([&] { later = true; });
    other.Start(60ms);
    EXPECT_TRUE(RunMessagesUntil([&] { return later; }));
    EXPECT_FALSE(stoppedFired);
}

TEST(OneShotTimerTest, StartingARunningTimerStartsItAfresh) {
    int fired = 0;
    Win32OneShotTimer timer([&] { ++fired; });
    timer.Start(1ms);
    // The second Start has to replace the first. Were both pending, one would fire after 1 ms and
    // the other after 30 ms, and the count would reach 2 during the further 60 ms.
    timer.Start(30ms);
    EXPECT_TRUE(RunMessagesUntil([&] { return fired > 0; }));
    bool later = false;
    Win32OneShotTimer other([&] { later = true; });
    other.Start(60ms);
    EXPECT_TRUE(RunMessagesUntil([&] { return later; }));
    EXPECT_EQ(fired, 1);
}

}  // namespace
}  // namespace fancfg::win32_view::test
