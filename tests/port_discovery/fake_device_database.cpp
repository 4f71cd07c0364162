/*
 * Stands in for the machine's device list, with devices that tests plug and pull at will. The
 * database, its handles and its change watchers work on one shared state, guarded by a single
 * mutex. A plug or pull edits the list and then signals each registered watcher through an
 * eventfd, which a consumer can poll like a real descriptor. Every listing is counted, so a test
 * can tell how often the devices were read.
 */
#include "tests/port_discovery/fake_device_database.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <stdexcept>

namespace fancfg::port_discovery::testing {

struct FakeDeviceDatabase::State {
    mutable std::mutex mutex;
    std::vector<TtyRecord> ttys;
    int enumerations = 0;
    // One eventfd per watcher, each signalled on every plug and pull.
    std::vector<int> watchers;

    // The caller must hold the mutex, since this walks the watcher list. Each write adds one to a
    // watcher's counter.
    void Announce() {
        for (const int fd : watchers) {
            const std::uint64_t one = 1;
            [[maybe_unused]] const auto n = ::write(fd, &one, sizeof one);
        }
    }
};

namespace {

class FakeChanges final : public DeviceChanges {
  public:
    // Registration comes last, so a failed eventfd never enters the list. Changes made before this
    // point are not reported.
    explicit FakeChanges(std::shared_ptr<FakeDeviceDatabase::State> state)
        : state_(std::move(state)), fd_(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {
        if (!fd_.Valid()) {
            throw std::runtime_error("eventfd");
        }
        const std::lock_guard lock(state_->mutex);
        state_->watchers.push_back(fd_.Get());
    }
    // Unregisters before the descriptor member closes, so no later change writes to a closed or
    // reused number.
    ~FakeChanges() override {
        const std::lock_guard lock(state_->mutex);
        std::erase(state_->watchers, fd_.Get());
    }
    int Fd() const override { return fd_.Get(); }
    // Reading returns the whole count and resets it: two plugs in a row give one true, then false.
    // With nothing pending the non-blocking read fails at once, which also gives false.
    bool Take() override {
        std::uint64_t count = 0;
        return ::read(fd_.Get(), &count, sizeof count) == sizeof count && count > 0;
    }

  private:
    std::shared_ptr<FakeDeviceDatabase::State> state_;
    posix::UniqueFd fd_;
};

}  // namespace

// An empty by-id link is left out, which makes the by-path link the first one. That by-path link
// is the same for every adapter made here.
TtyRecord UsbAdapter(std::string node, std::string byIdLink, std::string manufacturer,
                     std::string product, std::string serial, std::string driver) {
    TtyRecord record;
    record.devNode = std::move(node);
    if (!byIdLink.empty()) {
        record.links.push_back(std::move(byIdLink));
    }
    record.links.push_back("/dev/serial/by-path/pci-0000:00:14.0-usb-0:1:1.0-port0");
    record.driver = std::move(driver);
    record.usbManufacturer = std::move(manufacturer);
    record.usbProduct = std::move(product);
    record.usbSerial = std::move(serial);
    return record;
}

TtyRecord Uart(std::string node, int uartType) {
    TtyRecord record;
    record.devNode = std::move(node);
    record.driver = "port";
    record.uartType = uartType;
    return record;
}

// Only the node is filled in: without a driver, links or UART type there is no sign of hardware
// behind it.
TtyRecord VirtualTerminal(std::string node) {
    TtyRecord record;
    record.devNode = std::move(node);
    return record;
}

FakeDeviceDatabase::FakeDeviceDatabase(std::vector<TtyRecord> ttys)
    : state_(std::make_shared<State>()) {
    state_->ttys = std::move(ttys);
}

FakeDeviceDatabase::~FakeDeviceDatabase() = default;

// Counts the call even though the method is const, because the counter lives in the shared state.
// The caller gets a copy, which later plugs and pulls leave alone.
std::vector<TtyRecord> FakeDeviceDatabase::Ttys() const {
    const std::lock_guard lock(state_->mutex);
    ++state_->enumerations;
    return state_->ttys;
}

// The watcher shares ownership of the state, so it may outlive the database.
std::unique_ptr<DeviceChanges> FakeDeviceDatabase::WatchChanges() const {
    return std::make_unique<FakeChanges>(state_);
}

void FakeDeviceDatabase::Handle::Plug(TtyRecord record) {
    const std::lock_guard lock(state_->mutex);
    state_->ttys.push_back(std::move(record));
    state_->Announce();
}

// Announces a change even if no device has that node.
void FakeDeviceDatabase::Handle::Pull(const std::string& devNode) {
    const std::lock_guard lock(state_->mutex);
    std::erase_if(state_->ttys, [&](const TtyRecord& r) { return r.devNode == devNode; });
    state_->Announce();
}

int FakeDeviceDatabase::Handle::Enumerations() const {
    const std::lock_guard lock(state_->mutex);
    return state_->enumerations;
}

}  // namespace fancfg::port_discovery::testing
