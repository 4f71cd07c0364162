#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <system_error>

#include "posix/waitable_flag.h"

namespace fancfg::posix {

WaitableFlag::WaitableFlag() : native_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
    if (!native_.Valid()) {
        throw std::system_error(errno, std::generic_category(), "eventfd");
    }
}

void WaitableFlag::Raise() {
    const std::uint64_t one = 1;
    // Only fails when the counter would overflow, and then it is raised already.
    [[maybe_unused]] const auto written = ::write(native_.Get(), &one, sizeof one);
}

bool WaitableFlag::IsRaised() const {
    pollfd entry{native_.Get(), POLLIN, 0};
    return ::poll(&entry, 1, 0) == 1 && (entry.revents & POLLIN) != 0;
}

bool WaitableFlag::Lower() {
    // The read takes the whole counter back to zero: raised twice is lowered once.
    std::uint64_t count = 0;
    return ::read(native_.Get(), &count, sizeof count) == sizeof count && count > 0;
}

}  // namespace fancfg::posix
