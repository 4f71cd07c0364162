#include "panel_core/port_list_reader.h"

#include <poll.h>
#include <sys/eventfd.h>

#include <cerrno>
#include <cstdint>
#include <utility>

namespace fancfg::panel {

PortListReader::PortListReader(std::shared_ptr<const port_discovery::PortDiscovery> discovery,
                               Deliver deliver)
    : discovery_(std::move(discovery)),
      deliver_(std::move(deliver)),
      wake_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)),
      thread_([this] { Run(); }) {}

PortListReader::~PortListReader() {
    stopping_.store(true, std::memory_order_release);
    Wake();
    thread_.join();
}

void PortListReader::ReadAgain() {
    again_.store(true, std::memory_order_release);
    Wake();
}

void PortListReader::Wake() {
    const std::uint64_t one = 1;
    // A full counter is still readable, which is all the reader needs.
    [[maybe_unused]] const auto written = ::write(wake_.Get(), &one, sizeof one);
}

void PortListReader::Run() {
    if (!wake_.Valid()) {
        // Nothing could end a wait: one reading, and no following of hot-plug.
        deliver_(discovery_->List());
        return;
    }
    // Watching starts before the first reading, so a device plugged in meanwhile is not missed.
    const std::unique_ptr<port_discovery::DeviceChanges> changes = discovery_->WatchChanges();
    bool read = true;
    while (!stopping_.load(std::memory_order_acquire)) {
        if (read) {
            again_.store(false, std::memory_order_release);
            deliver_(discovery_->List());
        }
        pollfd waits[2] = {{wake_.Get(), POLLIN, 0}, {changes ? changes->Fd() : -1, POLLIN, 0}};
        if (::poll(waits, changes ? 2 : 1, -1) < 0) {
            read = false;
            if (errno == EINTR) {
                continue;
            }
            return;  // cannot wait: the list stays as last read
        }
        read = false;
        if ((waits[0].revents & POLLIN) != 0) {
            std::uint64_t count = 0;
            [[maybe_unused]] const auto taken = ::read(wake_.Get(), &count, sizeof count);
            read = again_.load(std::memory_order_acquire);
        }
        if (changes && (waits[1].revents & POLLIN) != 0 && changes->Take()) {
            read = true;
        }
    }
}

}  // namespace fancfg::panel
