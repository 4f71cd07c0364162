#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <system_error>

#include "serial/wake_up.h"

namespace fancfg::serial {

WakeUp::WakeUp() : native_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
    if (!native_.Valid()) {
        throw std::system_error(errno, std::generic_category(), "eventfd");
    }
}

void WakeUp::Signal() {
    const std::uint64_t one = 1;
    // Only fails when the counter would overflow, and then it is signalled already.
    [[maybe_unused]] const auto written = ::write(native_.Get(), &one, sizeof one);
}

bool WakeUp::IsSignalled() const {
    pollfd entry{native_.Get(), POLLIN, 0};
    return ::poll(&entry, 1, 0) == 1 && (entry.revents & POLLIN) != 0;
}

}  // namespace fancfg::serial
