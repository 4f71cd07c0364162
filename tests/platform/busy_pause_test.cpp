// The busy pause holds the user-interface thread under the wait cursor, and the worker with it.
#include "platform/busy_cursor.h"

#include <gtest/gtest.h>

#include <QCursor>
#include <QGuiApplication>
#include <QTest>
#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

#include "platform/ui_invoker.h"

namespace fancfg::platform {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

Qt::CursorShape OverrideShape() {
    const QCursor* cursor = QGuiApplication::overrideCursor();
    return cursor != nullptr ? cursor->shape() : Qt::BlankCursor;  // blank: no override
}

TEST(WaitCursor, ShowsTheWaitCursorAndPutsBackThePreviousOne) {
    EXPECT_EQ(OverrideShape(), Qt::BlankCursor);
    QGuiApplication::setOverrideCursor(QCursor(Qt::CrossCursor));
    {
        const WaitCursor waiting;
        EXPECT_EQ(OverrideShape(), Qt::WaitCursor);
    }
    EXPECT_EQ(OverrideShape(), Qt::CrossCursor);
    QGuiApplication::restoreOverrideCursor();
    EXPECT_EQ(OverrideShape(), Qt::BlankCursor);
}

// The panel's wait look through its core interface: nested scopes, one left by an exception.
TEST(QtBusy, ScopesNestAndPutBackThePreviousCursorHoweverTheyAreLeft) {
    QtBusy qtBusy;
    panel_core::Busy& busy = qtBusy;
    QGuiApplication::setOverrideCursor(QCursor(Qt::CrossCursor));
    {
        const panel_core::BusyScope outer(busy);
        EXPECT_EQ(OverrideShape(), Qt::WaitCursor);
        try {
            const panel_core::BusyScope inner(busy);
            EXPECT_EQ(OverrideShape(), Qt::WaitCursor);
            throw std::runtime_error("work failed");
        } catch (const std::runtime_error&) {
        }
        EXPECT_EQ(OverrideShape(), Qt::WaitCursor);
    }
    EXPECT_EQ(OverrideShape(), Qt::CrossCursor);
    QGuiApplication::restoreOverrideCursor();
    EXPECT_EQ(OverrideShape(), Qt::BlankCursor);
}

TEST(QtBusy, PausesTheUserInterfaceThreadUnderTheWaitCursor) {
    QtBusy qtBusy;
    panel_core::Busy& busy = qtBusy;
    constexpr auto kPause = 200ms;
    const auto start = Clock::now();
    busy.Pause(kPause);
    EXPECT_GE(Clock::now() - start, kPause);
    EXPECT_EQ(OverrideShape(), Qt::BlankCursor);
}

TEST(BusyPause, HoldsTheUserInterfaceThreadAndTheWorkersWorkUnderTheWaitCursor) {
    UiInvoker ui;
    // Long enough that the worker, held up by a loaded machine, still looks inside it.
    constexpr auto kPause = 1000ms;
    std::atomic<bool> pausing{false};
    std::atomic<int> shapeDuringPause{-1};
    std::atomic<bool> workDone{false};
    Clock::time_point workRanAt{};  // written by the work, on this thread
    std::thread worker([&] {
        while (!pausing) {
            std::this_thread::yield();
        }
        std::this_thread::sleep_for(100ms);
        // The user-interface thread sleeps; nothing changes its cursor stack meanwhile.
        shapeDuringPause = static_cast<int>(OverrideShape());
        ui.RunAndWait([&] { workRanAt = Clock::now(); });
        workDone = true;
    });

    pausing = true;
    const auto start = Clock::now();
    BusyPause(kPause);
    const auto end = Clock::now();
    EXPECT_EQ(OverrideShape(), Qt::BlankCursor);
    EXPECT_GE(end - start, kPause);

    EXPECT_TRUE(QTest::qWaitFor([&] { return workDone.load(); }, 5000));
    worker.join();
    EXPECT_EQ(shapeDuringPause, static_cast<int>(Qt::WaitCursor));
    EXPECT_GE(workRanAt, end);  // the worker's work waited for the pause
}

}  // namespace
}  // namespace fancfg::platform
