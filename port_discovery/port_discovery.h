#pragma once

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "port_discovery/device_database.h"
#include "port_discovery/serial_device.h"

namespace fancfg::port_discovery {

// Finds the serial devices present on the machine: USB adapters by their stable by-id name, then
// the other ttys that have real hardware behind them. Free of any toolkit, so that the panel and
// the command-line tool share it. Used from one thread at a time, as libudev asks.
class PortDiscovery {
  public:
    explicit PortDiscovery(std::unique_ptr<DeviceDatabase> database);
    // Reads the system's device database; finds nothing (but works) when it cannot be read.
    static PortDiscovery ForThisSystem();

    // By-id devices first, by name; then the other devices by node, ttyUSB2 before ttyUSB10.
    std::vector<SerialDevice> List() const;

    // The device that path names: its node, its by-id link or any other link leading to it.
    std::optional<SerialDevice> Find(std::string_view path) const;

    // Hot-plug news; nothing when the database cannot report changes. Cheap while idle: the
    // descriptor only becomes readable when a tty comes, goes or changes.
    std::unique_ptr<DeviceChanges> WatchChanges() const;

  private:
    std::unique_ptr<DeviceDatabase> database_;
};

// The device list as one line each: name, device node and description, separated by tabs.
std::string FormatDeviceLines(const std::vector<SerialDevice>& devices);

}  // namespace fancfg::port_discovery
