/*
 * Finds the device path for a port as typed, then looks up what the device list knows about it.
 * The two searches are separate: the first matches names, the second compares where paths lead, so
 * a port given as a path also gets its details.
 */
#include "cli/port_lookup.h"

#include <filesystem>

#include "posix/path_calls.h"
#include "serial/port_names.h"

namespace fancfg::cli {
namespace {

std::string FileName(std::string_view path) {
    return posix::TextOf(posix::PathOf(path).filename());
}

// Where a path leads once every link is followed; the path itself when it leads nowhere.
std::string Target(const std::string& path) {
    // With an error code passed in, a missing path is reported here instead of thrown.
    std::error_code ec;
    const auto canonical = std::filesystem::canonical(posix::PathOf(path), ec);
    return ec ? path : posix::TextOf(canonical);
}

}  // namespace

ResolvedPort ResolvePort(std::string_view given,
                         const std::vector<port_discovery::SerialDevice>& devices) {
    ResolvedPort port{std::string(given), {}, {}, {}, {}};
    if (serial::PortNameMap::ComNumber(given) || given.find('/') != std::string_view::npos) {
        port.device = serial::PortNameMap().Resolve(given);
    } else {
        // A bare name that matches no listed device stays as typed.
        port.device = port.given;
        for (const auto& device : devices) {
            if ((!device.byIdName.empty() && FileName(device.byIdName) == given) ||
                FileName(device.devNode) == given) {
                port.device = device.name;
                break;
            }
        }
    }
    port.canonicalDevice = Target(port.device);
    // Both sides are followed to their ends, so a by-id link and its ttyUSB node match.
    for (const auto& device : devices) {
        if (Target(device.devNode) == port.canonicalDevice) {
            port.byIdName = device.byIdName;
            port.adapterSerial = device.serialNumber;
            break;
        }
    }
    return port;
}

}  // namespace fancfg::cli
