// The hand-off's queue without a toolkit: the test's thread is the user-interface thread and
// drains whenever the queue has asked to be woken.
#include "panel_core/hand_off_queue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <thread>
#include <vector>

#include "tests/support/wait_until.h"

namespace fancfg::panel_core {
namespace {

using namespace std::chrono_literals;

// A wake-up as a view has one: a flag the user-interface thread looks at.
class QueueOnThisThread : public ::testing::Test {
  protected:
    // Drains on each wake-up until `done` holds; whether it did before the deadline.
    bool DrainUntil(const std::function<bool()>& done) {
        return test_support::WaitUntil(done, test_support::kWaitDeadline, [this] {
            if (woken_.exchange(false)) {
                queue_.Drain();
            }
        });
    }

    std::atomic<bool> woken_{false};
    std::atomic<int> wakes_{0};
    HandOffQueue queue_{[this] {
        woken_ = true;
        ++wakes_;
    }};
};

TEST_F(QueueOnThisThread, OnTheUserInterfaceThreadWaitedWorkRunsAtOncePostedWorkLater) {
    EXPECT_TRUE(queue_.IsUiThread());
    std::vector<int> ran;
    EXPECT_TRUE(queue_.Post([&] { ran.push_back(1); }));
    EXPECT_TRUE(queue_.RunAndWait([&] { ran.push_back(2); }));
    EXPECT_EQ(ran, (std::vector<int>{2}));
    EXPECT_EQ(wakes_, 1);
    ASSERT_TRUE(DrainUntil([&] { return ran.size() == 2; }));
    EXPECT_EQ(ran, (std::vector<int>{2, 1}));
}

TEST_F(QueueOnThisThread, WorkersWaitForTheirWorkWhichRunsHereInCallOrderAfterWhatTheyPosted) {
    const auto uiThread = std::this_thread::get_id();
    constexpr int kWorkers = 3;
    constexpr int kCalls = 30;
    std::vector<std::vector<int>> ran(kWorkers);  // this thread only
    std::atomic<int> finished{0};
    std::atomic<int> failures{0};
    std::vector<std::thread> workers;
    for (int w = 0; w < kWorkers; ++w) {
        workers.emplace_back([&, w] {
            EXPECT_FALSE(queue_.IsUiThread());
            auto& mine = ran[static_cast<std::size_t>(w)];
            for (int call = 0; call < kCalls; call += 2) {
                queue_.Post([&, call] { mine.push_back(call); });
                bool done = false;
                const bool ok = queue_.RunAndWait([&, call] {
                    failures += std::this_thread::get_id() != uiThread ? 1 : 0;
                    mine.push_back(call + 1);
                    done = true;
                });
                // Returning means the work has run: the caller's data may go now.
                failures += ok && done ? 0 : 1;
            }
            ++finished;
        });
    }
    EXPECT_TRUE(DrainUntil([&] { return finished == kWorkers; }));
    for (auto& worker : workers) {
        worker.join();
    }
    EXPECT_EQ(failures, 0);
    for (const auto& calls : ran) {
        ASSERT_EQ(calls.size(), static_cast<std::size_t>(kCalls));
        for (int call = 0; call < kCalls; ++call) {
            EXPECT_EQ(calls[static_cast<std::size_t>(call)], call);
        }
    }
}

TEST_F(QueueOnThisThread, ShutdownReleasesAWaitingCallerAndItsWorkNeverRuns) {
    std::atomic<bool> ran{false};
    std::promise<bool> result;
    std::future<bool> returned = result.get_future();
    std::thread worker([&] { result.set_value(queue_.RunAndWait([&] { ran = true; })); });
    // Nothing drains: the caller waits until the queue is shut down under it.
    ASSERT_TRUE(test_support::WaitUntil([&] { return queue_.WaitingCalls() == 1; }));
    EXPECT_EQ(returned.wait_for(0s), std::future_status::timeout);
    queue_.Shutdown();
    ASSERT_EQ(returned.wait_for(test_support::kWaitDeadline), std::future_status::ready);
    worker.join();
    EXPECT_FALSE(returned.get());
    EXPECT_TRUE(queue_.IsShutDown());

    queue_.Drain();
    EXPECT_FALSE(ran);
    EXPECT_FALSE(queue_.RunAndWait([&] { ran = true; }));
    EXPECT_FALSE(queue_.Post([&] { ran = true; }));
    std::thread late([&] { EXPECT_FALSE(queue_.RunAndWait([&] { ran = true; })); });
    late.join();
    queue_.Drain();
    EXPECT_FALSE(ran);
}

TEST_F(QueueOnThisThread, WorkAlreadyRunningWhenShutdownComesIsWaitedFor) {
    std::atomic<int> stage{0};
    std::promise<bool> result;
    std::future<bool> returned = result.get_future();
    std::thread worker([&] {
        result.set_value(queue_.RunAndWait([&] {
            queue_.Shutdown();
            stage = 1;  // the caller's data is still in use after Shutdown
        }));
    });
    EXPECT_TRUE(DrainUntil([&] { return returned.wait_for(0s) == std::future_status::ready; }));
    worker.join();
    EXPECT_TRUE(returned.get());
    EXPECT_EQ(stage, 1);
}

TEST_F(QueueOnThisThread, PostedWorkRunsInsideANestedLoopOfWaitedForWork) {
    std::atomic<bool> inNestedLoop{false};
    std::atomic<bool> postedRan{false};
    std::thread worker([&] {
        // Stands for a message box shown for a worker: a nested loop until it is answered.
        queue_.RunAndWait([&] {
            inNestedLoop = true;
            EXPECT_TRUE(DrainUntil([&] { return postedRan.load(); }));
        });
    });
    std::thread poster([&] {
        ASSERT_TRUE(test_support::WaitUntil([&] { return inNestedLoop.load(); }));
        queue_.Post([&] { postedRan = true; });
    });
    EXPECT_TRUE(DrainUntil([&] { return postedRan.load(); }));
    poster.join();
    worker.join();
}

TEST(HandOffQueue, OnceItStopsWakingNothingIsQueuedAndAPosterOutlivesIt) {
    std::atomic<int> wakes{0};
    auto queue = std::make_unique<HandOffQueue>([&] { ++wakes; });
    const HandOffQueue::Poster poster = queue->MakePoster();
    bool ran = false;
    EXPECT_TRUE(poster.Post([&] { ran = true; }));
    EXPECT_EQ(wakes, 1);
    queue->StopWaking();
    EXPECT_TRUE(queue->IsShutDown());
    queue->Drain();
    EXPECT_FALSE(ran);  // dropped, with the references it held
    EXPECT_FALSE(poster.Post([&] { ran = true; }));
    std::thread worker([&] { EXPECT_FALSE(queue->RunAndWait([&] { ran = true; })); });
    worker.join();
    EXPECT_EQ(wakes, 1);
    queue.reset();
    EXPECT_FALSE(poster.Post([&] { ran = true; }));
    EXPECT_FALSE(ran);
}

}  // namespace
}  // namespace fancfg::panel_core
