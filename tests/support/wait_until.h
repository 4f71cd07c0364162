#pragma once
// Waiting on another thread or process in a test: for the condition, with a deadline, never for a
// fixed time. The deadline only bounds a failing test; a passing one returns as soon as the
// condition holds, so it is set for a slow machine (sanitizers, a loaded CI runner), not a fast
// one.

#include <chrono>
#include <functional>
#include <thread>

namespace fancfg::test_support {

// Long enough for a loaded machine under a sanitizer; only a failing test waits it out.
inline constexpr std::chrono::milliseconds kWaitDeadline{10'000};

// Polls `condition` until it holds or `deadline` has passed; returns whether it held. `between`
// runs before each look (an event loop to pump, say).
inline bool WaitUntil(const std::function<bool()>& condition,
                      std::chrono::milliseconds deadline = kWaitDeadline,
                      const std::function<void()>& between = {}) {
    using Clock = std::chrono::steady_clock;
    const auto until = Clock::now() + deadline;
    for (;;) {
        if (between) {
            between();
        }
        if (condition()) {
            return true;
        }
        if (Clock::now() >= until) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

}  // namespace fancfg::test_support
