#include "serial/event_fd.h"

#include <poll.h>
#include <sys/eventfd.h>

#include <cerrno>
#include <cstdint>
#include <system_error>

namespace fancfg::serial {

EventFd::EventFd() : fd_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
    if (!fd_.Valid()) {
        throw std::system_error(errno, std::generic_category(), "eventfd");
    }
}

void EventFd::Signal() {
    const std::uint64_t one = 1;
    // Only fails when the counter would overflow, and then it is signalled already.
    [[maybe_unused]] const auto written = ::write(fd_.Get(), &one, sizeof one);
}

bool EventFd::IsSignalled() const {
    pollfd entry{fd_.Get(), POLLIN, 0};
    return ::poll(&entry, 1, 0) == 1 && (entry.revents & POLLIN) != 0;
}

}  // namespace fancfg::serial
