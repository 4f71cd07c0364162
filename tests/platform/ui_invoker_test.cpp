// Work handed from other threads to the user-interface thread: in order, waited for, and never
// a deadlock at shutdown.
#include "platform/ui_invoker.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>
#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <thread>
#include <vector>

#include "tests/support/wait_until.h"

namespace fancfg::platform {
namespace {

using namespace std::chrono_literals;

bool PumpUntil(const std::function<bool()>& done) {
    return QTest::qWaitFor(done, 10000);
}

// Waits, without pumping events, until a worker's call waits for the user-interface thread.
bool WaitForWaitingCall(const UiInvoker& ui) {
    return test_support::WaitUntil([&ui] { return ui.WaitingCalls() > 0; });
}

TEST(UiInvoker, OnTheUserInterfaceThreadWorkRunsAtOnce) {
    UiInvoker ui;
    EXPECT_TRUE(ui.IsUiThread());
    int runs = 0;
    EXPECT_TRUE(ui.RunAndWait([&] { ++runs; }));
    EXPECT_EQ(runs, 1);
}

TEST(UiInvoker, WorkFromWorkersRunsOnTheUserInterfaceThreadInCallOrder) {
    UiInvoker ui;
    const auto uiThread = std::this_thread::get_id();
    constexpr int kWorkers = 3;
    constexpr int kCalls = 40;
    std::vector<std::vector<int>> ran(kWorkers);  // touched on the user-interface thread only
    std::atomic<int> finished{0};
    std::atomic<int> failures{0};
    std::vector<std::thread> workers;
    for (int w = 0; w < kWorkers; ++w) {
        workers.emplace_back([&, w] {
            EXPECT_FALSE(ui.IsUiThread());
            for (int call = 0; call < kCalls; ++call) {
                bool done = false;
                const bool ok = ui.RunAndWait([&, w, call] {
                    if (std::this_thread::get_id() != uiThread) {
                        ++failures;
                    }
                    ran[static_cast<std::size_t>(w)].push_back(call);
                    done = true;
                });
                // Returning means the work has run: the caller's data may go now.
                if (!ok || !done) {
                    ++failures;
                }
            }
            ++finished;
        });
    }
    EXPECT_TRUE(PumpUntil([&] { return finished == kWorkers; }));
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

TEST(UiInvoker, CallerWaitsWhileTheUserInterfaceThreadIsBusy) {
    UiInvoker ui;
    std::atomic<bool> returned{false};
    std::thread worker([&] {
        ui.RunAndWait([] {});
        returned = true;
    });
    // Busy: no events processed, so the queued call cannot return.
    EXPECT_TRUE(WaitForWaitingCall(ui));
    EXPECT_FALSE(returned);
    EXPECT_TRUE(PumpUntil([&] { return returned.load(); }));
    worker.join();
}

TEST(UiInvoker, ShutdownReleasesAWaitingWorkerWhileTheUserInterfaceThreadJoinsIt) {
    UiInvoker ui;
    std::atomic<bool> ran{false};
    std::promise<bool> result;
    std::future<bool> returned = result.get_future();
    std::thread worker([&] { result.set_value(ui.RunAndWait([&] { ran = true; })); });
    EXPECT_TRUE(WaitForWaitingCall(ui));
    ui.Shutdown();
    ASSERT_EQ(returned.wait_for(5s), std::future_status::ready) << "worker still waiting";
    worker.join();
    EXPECT_FALSE(returned.get());

    QCoreApplication::processEvents();
    EXPECT_FALSE(ran);  // abandoned work never runs later
    EXPECT_FALSE(ui.RunAndWait([&] { ran = true; }));
    std::thread late([&] { EXPECT_FALSE(ui.RunAndWait([&] { ran = true; })); });
    late.join();
    EXPECT_FALSE(ran);
}

TEST(UiInvoker, WorkAlreadyRunningWhenShutdownComesIsWaitedFor) {
    UiInvoker ui;
    std::atomic<int> stage{0};
    std::promise<bool> result;
    std::future<bool> returned = result.get_future();
    std::thread worker([&] {
        result.set_value(ui.RunAndWait([&] {
            ui.Shutdown();
            stage = 1;  // the caller's data is still in use after Shutdown
        }));
    });
    EXPECT_TRUE(PumpUntil([&] { return returned.wait_for(0s) == std::future_status::ready; }));
    worker.join();
    EXPECT_TRUE(returned.get());
    EXPECT_EQ(stage, 1);
}

TEST(UiInvoker, DestroyingTheInvokerReleasesAWaitingWorker) {
    auto ui = std::make_unique<UiInvoker>();
    std::promise<bool> result;
    std::future<bool> returned = result.get_future();
    std::thread worker([&, invoker = ui.get()] { result.set_value(invoker->RunAndWait([] {})); });
    // Nothing pumps events here, so the work stays queued and its caller waits; only then may
    // the invoker go.
    EXPECT_TRUE(WaitForWaitingCall(*ui));
    ui.reset();
    ASSERT_EQ(returned.wait_for(5s), std::future_status::ready);
    worker.join();
    EXPECT_FALSE(returned.get());
    QCoreApplication::processEvents();
}

TEST(UiInvoker, PostedWorkRunsLaterInPostOrderWithoutHoldingThePoster) {
    UiInvoker ui;
    const auto uiThread = std::this_thread::get_id();
    std::vector<int> ran;  // user-interface thread only
    std::atomic<int> offThread{0};
    std::atomic<bool> posted{false};
    constexpr int kPosts = 200;
    // Nothing pumps while the worker posts: returning proves that posting does not wait.
    std::thread worker([&] {
        for (int i = 0; i < kPosts; ++i) {
            EXPECT_TRUE(ui.Post([&, i] {
                if (std::this_thread::get_id() != uiThread) {
                    ++offThread;
                }
                ran.push_back(i);
            }));
        }
        posted = true;
    });
    worker.join();
    EXPECT_TRUE(posted);
    EXPECT_TRUE(ran.empty());
    // From the user-interface thread itself it runs on a later turn of the loop too.
    EXPECT_TRUE(ui.Post([&] { ran.push_back(kPosts); }));
    EXPECT_TRUE(ran.empty());
    ASSERT_TRUE(PumpUntil([&] { return ran.size() == kPosts + 1; }));
    EXPECT_EQ(offThread, 0);
    for (int i = 0; i <= kPosts; ++i) {
        EXPECT_EQ(ran[static_cast<std::size_t>(i)], i);
    }
}

TEST(UiInvoker, PostedWorkRunsWhileWaitedForWorkHasANestedLoopOpen) {
    UiInvoker ui;
    std::atomic<bool> inNestedLoop{false};
    std::atomic<bool> postedRan{false};
    std::thread worker([&] {
        // Stands for a message box shown for a worker: a nested loop until it is answered.
        ui.RunAndWait([&] {
            inNestedLoop = true;
            EXPECT_TRUE(PumpUntil([&] { return postedRan.load(); }));
        });
    });
    std::thread poster([&] {
        const auto end = std::chrono::steady_clock::now() + 10s;
        while (!inNestedLoop && std::chrono::steady_clock::now() < end) {
            std::this_thread::sleep_for(1ms);
        }
        ui.Post([&] { postedRan = true; });
    });
    // The waited-for work runs on this thread, so it pumps while the poster waits for the
    // nested loop to open.
    EXPECT_TRUE(PumpUntil([&] { return postedRan.load(); }));
    poster.join();
    worker.join();
}

TEST(UiInvoker, NothingPostedRunsAfterShutdownAndAPosterOutlivesItsInvoker) {
    auto ui = std::make_unique<UiInvoker>();
    bool ran = false;
    const UiInvoker::Poster poster = ui->MakePoster();
    EXPECT_TRUE(poster.Post([&] { ran = true; }));
    ui->Shutdown();
    EXPECT_FALSE(ui->Post([&] { ran = true; }));
    QCoreApplication::processEvents();
    EXPECT_FALSE(ran);
    ui.reset();
    EXPECT_FALSE(poster.Post([&] { ran = true; }));
    EXPECT_FALSE(ran);
}

}  // namespace
}  // namespace fancfg::platform
