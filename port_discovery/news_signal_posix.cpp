#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <system_error>

#include "port_discovery/news_signal.h"

namespace fancfg::port_discovery {

NewsSignal::NewsSignal() : native_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
    if (!native_.Valid()) {
        throw std::system_error(errno, std::generic_category(), "eventfd");
    }
}

void NewsSignal::Raise() {
    const std::uint64_t one = 1;
    // Only fails when the counter would overflow, and then there is news already.
    [[maybe_unused]] const auto written = ::write(native_.Get(), &one, sizeof one);
}

bool NewsSignal::Take() {
    std::uint64_t count = 0;
    return ::read(native_.Get(), &count, sizeof count) == sizeof count && count > 0;
}

}  // namespace fancfg::port_discovery
