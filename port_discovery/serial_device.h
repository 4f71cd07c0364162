#pragma once

#include <string>

namespace fancfg::port_discovery {

// One serial device present on this machine, as a technician picks it.
struct SerialDevice {
    // What to open and to show: the by-id link when there is one, else the device node.
    std::string name;
    // The tty node behind it, e.g. "/dev/ttyUSB0".
    std::string devNode;
    // The stable "/dev/serial/by-id/..." link; empty when the device has none.
    std::string byIdName;
    // The USB adapter's own strings; empty when the device is not on USB or does not say.
    std::string manufacturer;
    std::string product;
    std::string serialNumber;
    // One readable line: maker and product, serial number, device node.
    std::string description;

    bool operator==(const SerialDevice&) const = default;
};

}  // namespace fancfg::port_discovery
