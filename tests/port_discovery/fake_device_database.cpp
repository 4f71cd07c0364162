/*
 * Keeps a list of ttys in memory and raises a signal to each live watcher when a test plugs or
 * pulls one. The database, its handles and its watchers share one State through shared_ptr, so a
 * handle or watcher can outlive the database. The State's mutex guards the list, the count and the
 * watcher pointers.
 */
#include "tests/port_discovery/fake_device_database.h"

#include <algorithm>

namespace fancfg::port_discovery::testing {

struct FakeDeviceDatabase::State {
    mutable std::mutex mutex;
    std::vector<TtyRecord> ttys;
    int enumerations = 0;
    // One signal per watcher, each raised on every plug and pull.
    std::vector<NewsSignal*> watchers;

    // Call with `mutex` held: it takes no lock itself, and std::mutex must not be locked twice by
    // one thread. The lock also keeps the pointers valid, since a watcher needs it to unregister.
    void Announce() {
        for (NewsSignal* news : watchers) {
            news->Raise();
        }
    }
};

namespace {

class FakeChanges final : public DeviceChanges {
  public:
    explicit FakeChanges(std::shared_ptr<FakeDeviceDatabase::State> state)
        : state_(std::move(state)) {
        // Registers the address of a member, so the object must stay where it was built;
        // WatchChanges builds it on the heap.
        const std::lock_guard lock(state_->mutex);
        state_->watchers.push_back(&news_);
    }
    // The body runs before the members are destroyed, so `news_` leaves the list while it still
    // exists.
    ~FakeChanges() override {
        const std::lock_guard lock(state_->mutex);
        std::erase(state_->watchers, &news_);
    }
#ifdef _WIN32
    NewsSignal::Native Event() const override { return news_.NativeHandle(); }
#else
    int Fd() const override { return news_.NativeHandle(); }
#endif
    bool Take() override { return news_.Take(); }

  private:
    std::shared_ptr<FakeDeviceDatabase::State> state_;
    NewsSignal news_;
};

}  // namespace

TtyRecord UsbAdapter(std::string node, std::string byIdLink, std::string manufacturer,
                     std::string product, std::string serial, std::string driver) {
    TtyRecord record;
    record.devNode = std::move(node);
    // Without a by-id link the by-path link becomes the first and only one.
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

std::vector<TtyRecord> FakeDeviceDatabase::Ttys() const {
    const std::lock_guard lock(state_->mutex);
    ++state_->enumerations;
    return state_->ttys;
}

std::unique_ptr<DeviceChanges> FakeDeviceDatabase::WatchChanges() const {
    return std::make_unique<FakeChanges>(state_);
}

void FakeDeviceDatabase::Handle::Plug(TtyRecord record) {
    const std::lock_guard lock(state_->mutex);
    state_->ttys.push_back(std::move(record));
    state_->Announce();
}

// Removes every record with this node. An unknown node removes nothing, yet the watchers are still
// signalled.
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
