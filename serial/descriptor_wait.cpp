/*
 * Turns an absolute deadline into repeated ppoll calls and sorts the result into one verdict.
 * AwaitReadable maps what WaitForDescriptor found in a fixed order: interruption wins over
 * failure, failure over the deadline, and hang-up or error over plain readiness.
 */
#include "serial/descriptor_wait.h"

#include <poll.h>

#include <array>
#include <cerrno>
#include <ctime>

#include "serial/wake_up.h"

namespace fancfg::serial {

DescriptorWait WaitForDescriptor(int fd, short events,
                                 std::chrono::steady_clock::time_point deadline, int interruptFd) {
    std::array<pollfd, 2> entries{pollfd{fd, events, 0}, pollfd{interruptFd, POLLIN, 0}};
    const nfds_t count = interruptFd >= 0 ? 2 : 1;
    for (;;) {
        // Worked out anew each round, so signals and early wake-ups cannot stretch the wait. A
        // deadline already past returns without polling, even if bytes are waiting.
        const auto remaining = deadline - std::chrono::steady_clock::now();
        if (remaining <= std::chrono::steady_clock::duration::zero()) {
            return {};
        }
        const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(remaining).count();
        // With 1.5 s left, ns is 1,500,000,000: 1 second and 500,000,000 nanoseconds.
        const timespec timeout{static_cast<time_t>(ns / 1'000'000'000),
                               static_cast<long>(ns % 1'000'000'000)};
        const int ready = ::ppoll(entries.data(), count, &timeout, nullptr);
        if (ready < 0) {
            if (errno == EINTR) {
                continue;
            }
            return DescriptorWait{0, false, true};
        }
        if (ready == 0) {
            continue;  // woke a hair early; the deadline check above decides
        }
        return DescriptorWait{entries[0].revents, count == 2 && entries[1].revents != 0, false};
    }
}

LineWait AwaitReadable(int fd, std::chrono::steady_clock::time_point deadline,
                       const WakeUp* wakeUp) {
    const DescriptorWait outcome =
        WaitForDescriptor(fd, POLLIN, deadline, wakeUp != nullptr ? wakeUp->NativeHandle() : -1);
    if (outcome.interrupted) {
        return LineWait::Interrupted;
    }
    // ppoll succeeds on an invalid descriptor and reports it only through POLLNVAL, so failed
    // alone would miss it.
    if (outcome.failed || (outcome.events & POLLNVAL) != 0) {
        return LineWait::Failed;
    }
    if (outcome.events == 0) {
        return LineWait::Over;
    }
    // Trouble is returned even when POLLIN is set as well, so bytes may still be waiting.
    return (outcome.events & (POLLHUP | POLLERR)) != 0 ? LineWait::Trouble : LineWait::Ready;
}

}  // namespace fancfg::serial
