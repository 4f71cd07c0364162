#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "port_discovery/news_signal.h"

namespace fancfg::port_discovery {

// One tty as the system's device database knows it, before any choice is made about it.
struct TtyRecord {
    std::string devNode;             // "/dev/ttyUSB0"; empty when the tty has no node
    std::vector<std::string> links;  // every symlink to the node: by-id, by-path, ...
    // The driver bound to the device behind the tty ("ftdi_sio", "cdc_acm", "port"); empty for
    // virtual terminals, consoles and the like, which have no device behind them.
    std::string driver;
    // The serial core's "type" of the line (0: no UART behind it); nothing when the tty is not
    // a serial-core line (USB adapters).
    std::optional<int> uartType;
    // The strings of the USB device the tty belongs to, when it belongs to one.
    std::string usbManufacturer;
    std::string usbProduct;
    std::string usbSerial;
};

// News from the device database that ttys came, went or changed.
class DeviceChanges {
  public:
    virtual ~DeviceChanges() = default;
#ifdef _WIN32
    // Signalled when there is news; wait for it with WaitForMultipleObjects.
    virtual NewsSignal::Native Event() const = 0;
#else
    // Becomes readable when there is news; wait for it with poll() or a socket notifier.
    virtual int Fd() const = 0;
#endif
    // Takes the pending news without blocking; true when any of it concerned a tty.
    virtual bool Take() = 0;
};

// The seam between the port list and the system: libudev on a real machine, a fixture in tests.
class DeviceDatabase {
  public:
    virtual ~DeviceDatabase() = default;
    virtual std::vector<TtyRecord> Ttys() const = 0;
    // Nothing when the database cannot report changes.
    virtual std::unique_ptr<DeviceChanges> WatchChanges() const = 0;
};

// The system's device database, read through libudev. Nothing when libudev cannot start.
std::unique_ptr<DeviceDatabase> MakeUdevDatabase();
// Windows' list of COM ports, read through SetupAPI and the registry (the Windows build only).
std::unique_ptr<DeviceDatabase> MakeSetupApiDatabase();

}  // namespace fancfg::port_discovery
