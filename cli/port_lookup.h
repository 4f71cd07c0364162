#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "port_discovery/port_discovery.h"

namespace fancfg::cli {

// A --port as the tool will use it.
struct ResolvedPort {
    std::string given;   // as typed
    std::string device;  // the path to open
    // Where the path leads once every link is followed (the path itself when it leads nowhere):
    // two names of one device have the same.
    std::string canonicalDevice;
    std::string byIdName;       // "/dev/serial/by-id/..." when known
    std::string adapterSerial;  // the USB adapter's serial number when known
};

// Turns what a technician typed into a device: "COMn" as the panel maps it, a path as it
// stands, and a bare name as the by-id name (or node name, "ttyUSB0") of a listed device. The
// list (port_discovery::PortDiscovery::List, read once for all ports) also supplies the by-id
// name and adapter serial of the device, found by where its path leads.
ResolvedPort ResolvePort(std::string_view given,
                         const std::vector<port_discovery::SerialDevice>& devices);

}  // namespace fancfg::cli
