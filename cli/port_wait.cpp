/*
 * Opens a port that may not be there yet, looking again at growing intervals until a deadline.
 * OpenWhenPresent leaves it to PortAbsent to decide whether a failure is worth waiting out, and to
 * NextPortLook to space the attempts. The calling thread sleeps between attempts.
 */
#include "cli/port_wait.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <thread>

#include "serial/line_settings.h"

namespace fancfg::cli {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr std::chrono::milliseconds kFirstRetry{25};
constexpr std::chrono::milliseconds kLongestRetry{250};

}  // namespace

bool PortAbsent(const serial::OpenError& failure) {
    switch (failure.step) {
        case serial::OpenStep::Open:
            return failure.error == ENOENT || failure.error == ENOTDIR || failure.error == ENODEV ||
                   failure.error == ENXIO;
        // A server name that does not resolve counts as absent whatever the error number.
        case serial::OpenStep::Resolve:
            return true;
        case serial::OpenStep::Connect:
            return failure.error == ECONNREFUSED || failure.error == ENETUNREACH ||
                   failure.error == EHOSTUNREACH || failure.error == ETIMEDOUT;
        default:
            return false;
    }
}

WaitedOpen OpenWhenPresent(serial::Port& port, const std::string& device,
                           std::chrono::milliseconds limit) {
    // The steady clock keeps a change of the system time from stretching or cutting the wait.
    const auto deadline = Clock::now() + limit;
    WaitedOpen result;
    std::chrono::milliseconds retry = kFirstRetry;
    for (;;) {
        result.failure = port.Open(serial::LineSettings{}, device);
        if (!result.failure || !PortAbsent(*result.failure)) {
            return result;
        }
        const auto now = Clock::now();
        // The deadline is tested after an attempt, so a limit of 0 still tries once and the last
        // sleep is followed by one more try. With a limit of 1000 ms and instant failures the
        // sleeps are 25, 50, 100, 200, 250, 250 and 125 ms.
        if (now >= deadline) {
            return result;
        }
        result.waited = true;
        // Nothing to wake this thread when the device arrives: udev's news is the panel's, and
        // a unit's thread looks again soon instead.
        std::this_thread::sleep_for(std::min<Clock::duration>(retry, deadline - now));
        retry = NextPortLook(retry);
    }
}

std::chrono::milliseconds FirstPortLook() {
    return kFirstRetry;
}

std::chrono::milliseconds NextPortLook(std::chrono::milliseconds previous) {
    return std::min(previous * 2, kLongestRetry);
}

std::string SecondsText(std::chrono::milliseconds wait) {
    const long long ms = wait.count();
    // Whole seconds print without a decimal, so 30000 gives "30 s"; others are rounded to a tenth.
    if (ms % 1000 == 0) {
        return std::to_string(ms / 1000) + " s";
    }
    char text[32];
    std::snprintf(text, sizeof text, "%.1f s", static_cast<double>(ms) / 1000.0);
    return text;
}

}  // namespace fancfg::cli
