// Port discovery, measured by hand:
//   enumeration  time to list 64 serial devices from the fake device database, and to list this
//                machine's own through libudev
//   idle         CPU used while the hot-plug monitor is watched and nothing is plugged in
// Usage: fancfg-bench-port-discovery [idle seconds, default 5]
#include <poll.h>
#include <time.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "port_discovery/port_discovery.h"
#include "tests/port_discovery/fake_device_database.h"

namespace {

using namespace fancfg::port_discovery;
using Clock = std::chrono::steady_clock;

double ProcessCpuSeconds() {
    timespec ts{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

// Microseconds per List() call, over enough calls to last a while.
double MicrosecondsPerList(const PortDiscovery& discovery, int rounds) {
    std::size_t seen = 0;
    const auto start = Clock::now();
    for (int i = 0; i < rounds; ++i) {
        seen += discovery.List().size();
    }
    const std::chrono::duration<double, std::micro> took = Clock::now() - start;
    if (seen == 1) {
        std::puts("");  // keeps the calls from being optimised away
    }
    return took.count() / rounds;
}

std::vector<TtyRecord> SixtyFourDevices() {
    std::vector<TtyRecord> records;
    for (int i = 0; i < 48; ++i) {
        const std::string n = std::to_string(i);
        records.push_back(testing::UsbAdapter("/dev/ttyUSB" + n,
                                              "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A" + n +
                                                  "-if00-port0",
                                              "FTDI", "FT232R USB UART", "A" + n));
    }
    for (int i = 0; i < 16; ++i) {
        records.push_back(testing::Uart("/dev/ttyS" + std::to_string(i), i < 4 ? 4 : 0));
    }
    for (int i = 0; i < 64; ++i) {
        records.push_back(testing::VirtualTerminal("/dev/tty" + std::to_string(i)));
    }
    return records;
}

}  // namespace

int main(int argc, char** argv) {
    const int idleSeconds = argc > 1 ? std::atoi(argv[1]) : 5;

    const PortDiscovery fake(std::make_unique<testing::FakeDeviceDatabase>(SixtyFourDevices()));
    std::printf("enumeration, 64 serial devices (+64 virtual terminals), fixture: %.1f us\n",
                MicrosecondsPerList(fake, 2000));
    const auto system = PortDiscovery::ForThisSystem();
    std::printf("enumeration, this machine through libudev (%zu devices): %.1f us\n",
                system.List().size(), MicrosecondsPerList(system, 50));

    const auto changes = system.WatchChanges();
    if (!changes) {
        std::puts("idle: no hot-plug monitor on this machine");
        return 0;
    }
    // What the panel does while idle: wait on the monitor's descriptor.
    const double cpuBefore = ProcessCpuSeconds();
    const auto start = Clock::now();
    const auto end = start + std::chrono::seconds(idleSeconds);
    int news = 0;
    while (Clock::now() < end) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now());
        pollfd entry{changes->Fd(), POLLIN, 0};
        if (::poll(&entry, 1, static_cast<int>(left.count()) + 1) > 0 && changes->Take()) {
            ++news;
        }
    }
    const std::chrono::duration<double> wall = Clock::now() - start;
    std::printf("idle with hot-plug monitoring, %d s: %.4f %% of a core (%d tty events)\n",
                idleSeconds, 100.0 * (ProcessCpuSeconds() - cpuBefore) / wall.count(), news);
    return 0;
}
