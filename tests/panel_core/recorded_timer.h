#pragma once
// One-shot timers for the panel core's tests: each records whether it runs and for how long, and
// the test runs its work when its time would have come.

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "panel_core/timer.h"

namespace fancfg::panel_core::testing {

struct TimerRecord {
    std::function<void()> work;
    std::optional<std::chrono::milliseconds> runningFor;  // nothing: stopped
    std::vector<std::chrono::milliseconds> starts;        // every Start, in order
};

class RecordedTimer final : public OneShotTimer {
  public:
    explicit RecordedTimer(TimerRecord& record) : record_(record) {}
    void Start(std::chrono::milliseconds after) override {
        record_.runningFor = after;
        record_.starts.push_back(after);
    }
    void Stop() override { record_.runningFor.reset(); }

  private:
    TimerRecord& record_;
};

// Hands out the timers in the order they are made, each recorded in the next of `records`.
class RecordedTimers {
  public:
    explicit RecordedTimers(std::size_t count) : records_(count) {}

    std::unique_ptr<OneShotTimer> Make(std::function<void()> work) {
        TimerRecord& record = records_.at(made_++);
        record.work = std::move(work);
        return std::make_unique<RecordedTimer>(record);
    }
    TimerRecord& operator[](std::size_t made) { return records_.at(made); }

    // The timer's time has come: its work runs, once, if it is still running.
    void TimeComes(std::size_t made) {
        TimerRecord& record = records_.at(made);
        if (record.runningFor) {
            record.runningFor.reset();
            record.work();
        }
    }

  private:
    std::vector<TimerRecord> records_;  // never resized: the timers hold references into it
    std::size_t made_ = 0;
};

}  // namespace fancfg::panel_core::testing
