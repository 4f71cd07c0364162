/*
 * Lists the system's tty devices through libudev and tells when that list may have changed.
 * MakeUdevDatabase opens the udev context and hands it to UdevDatabase, whose scan turns each
 * device found into a TtyRecord of plain copied values. WatchChanges makes a monitor that
 * UdevChanges then owns: the caller waits on its descriptor, calls Take to empty it, and scans
 * again for the new state, since the events' content is dropped. Failures show as null pointers or
 * an empty list, not as exceptions thrown here.
 */
#include <libudev.h>
#include <unistd.h>

#include <charconv>
#include <memory>
#include <string>

#include "port_discovery/device_database.h"

namespace fancfg::port_discovery {

namespace {

// One deleter for the four libudev handle types: overload resolution picks the matching unref
// call. unique_ptr does not call it for null, so a failed udev_*_new needs no special care.
struct UdevUnref {
    void operator()(udev* u) const { udev_unref(u); }
    void operator()(udev_enumerate* e) const { udev_enumerate_unref(e); }
    void operator()(udev_device* d) const { udev_device_unref(d); }
    void operator()(udev_monitor* m) const { udev_monitor_unref(m); }
};
template <typename T>
using UdevPtr = std::unique_ptr<T, UdevUnref>;

// libudev returns null for a property the device lacks, and a std::string must not be built from
// null. An absent value and an empty one both come out empty.
std::string Text(const char* value) {
    return value != nullptr ? std::string(value) : std::string();
}

std::optional<int> UartType(udev_device* tty) {
    const char* value = udev_device_get_sysattr_value(tty, "type");
    if (value == nullptr) {
        return std::nullopt;
    }
    const std::string_view text(value);
    int type = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), type);
    // Only the leading number counts: "16 x" would give 16. Text without a leading number, or a
    // number too large for int, gives nothing, which stays distinct from a real type 0.
    if (error != std::errc{}) {
        return std::nullopt;
    }
    return type;
}

TtyRecord ReadRecord(udev_device* tty) {
    TtyRecord record;
    record.devNode = Text(udev_device_get_devnode(tty));
    for (auto* entry = udev_device_get_devlinks_list_entry(tty); entry != nullptr;
         entry = udev_list_entry_get_next(entry)) {
        record.links.push_back(Text(udev_list_entry_get_name(entry)));
    }
    // Parents are owned by their child; they are not to be unreferenced.
    if (udev_device* behind = udev_device_get_parent(tty)) {
        record.driver = Text(udev_device_get_driver(behind));
    }
    record.uartType = UartType(tty);
    // Climbs from the tty to the whole USB device, where these three attributes sit, rather than
    // stopping at its interface. For a tty on another bus there is none, and the fields stay
    // empty.
    if (udev_device* usb =
            udev_device_get_parent_with_subsystem_devtype(tty, "usb", "usb_device")) {
        record.usbManufacturer = Text(udev_device_get_sysattr_value(usb, "manufacturer"));
        record.usbProduct = Text(udev_device_get_sysattr_value(usb, "product"));
        record.usbSerial = Text(udev_device_get_sysattr_value(usb, "serial"));
    }
    return record;
}

class UdevChanges final : public DeviceChanges {
  public:
    explicit UdevChanges(UdevPtr<udev_monitor> monitor) : monitor_(std::move(monitor)) {}
    // The descriptor belongs to the monitor: it is for waiting on, not for closing, and ends with
    // this object.
    int Fd() const override { return udev_monitor_get_fd(monitor_.get()); }
    bool Take() override {
        // Receives until the queue is empty, so a burst of events gives a single true and leaves
        // nothing to wake the caller again.
        bool any = false;
        // The monitor filters on the tty subsystem in the kernel, so whatever arrives counts.
        while (UdevPtr<udev_device> device{udev_monitor_receive_device(monitor_.get())}) {
            any = true;
        }
        return any;
    }

  private:
    UdevPtr<udev_monitor> monitor_;
};

class UdevDatabase final : public DeviceDatabase {
  public:
    explicit UdevDatabase(UdevPtr<udev> context) : udev_(std::move(context)) {}

    std::vector<TtyRecord> Ttys() const override {
        std::vector<TtyRecord> records;
        UdevPtr<udev_enumerate> enumeration{udev_enumerate_new(udev_.get())};
        // A failed scan gives the same empty list as a system without ttys.
        if (!enumeration || udev_enumerate_add_match_subsystem(enumeration.get(), "tty") < 0 ||
            udev_enumerate_scan_devices(enumeration.get()) < 0) {
            return records;
        }
        for (auto* entry = udev_enumerate_get_list_entry(enumeration.get()); entry != nullptr;
             entry = udev_list_entry_get_next(entry)) {
            UdevPtr<udev_device> tty{
                udev_device_new_from_syspath(udev_.get(), udev_list_entry_get_name(entry))};
            // A device unplugged between the scan and this lookup gives null and is left out.
            if (tty) {
                records.push_back(ReadRecord(tty.get()));
            }
        }
        return records;
    }

    std::unique_ptr<DeviceChanges> WatchChanges() const override {
        // Events from the udev daemon come after it has made the by-id links; without the daemon
        // (a container, a rescue shell) only the kernel's own events are there to be had.
        const char* source = ::access("/run/udev/control", F_OK) == 0 ? "udev" : "kernel";
        UdevPtr<udev_monitor> monitor{udev_monitor_new_from_netlink(udev_.get(), source)};
        // The filter has to be in place before receiving is enabled, or events of other subsystems
        // could be queued and Take would count them.
        if (!monitor ||
            udev_monitor_filter_add_match_subsystem_devtype(monitor.get(), "tty", nullptr) < 0 ||
            udev_monitor_enable_receiving(monitor.get()) < 0) {
            return nullptr;
        }
        return std::make_unique<UdevChanges>(std::move(monitor));
    }

  private:
    UdevPtr<udev> udev_;
};

}  // namespace

std::unique_ptr<DeviceDatabase> MakeUdevDatabase() {
    UdevPtr<udev> context{udev_new()};
    if (!context) {
        return nullptr;
    }
    return std::make_unique<UdevDatabase>(std::move(context));
}

}  // namespace fancfg::port_discovery
