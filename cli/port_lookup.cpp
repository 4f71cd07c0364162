#include "cli/port_lookup.h"

#include <filesystem>

#include "serial/port_names.h"

namespace fancfg::cli {
namespace {

std::string FileName(std::string_view path) {
    return std::filesystem::path(path).filename().string();
}

}  // namespace

ResolvedPort ResolvePort(std::string_view given, const port_discovery::PortDiscovery& discovery) {
    ResolvedPort port{std::string(given), {}, {}, {}};
    if (serial::PortNameMap::ComNumber(given) || given.find('/') != std::string_view::npos) {
        port.device = serial::PortNameMap().Resolve(given);
    } else {
        port.device = port.given;
        for (const auto& device : discovery.List()) {
            if ((!device.byIdName.empty() && FileName(device.byIdName) == given) ||
                FileName(device.devNode) == given) {
                port.device = device.name;
                break;
            }
        }
    }
    if (const auto found = discovery.Find(port.device)) {
        port.byIdName = found->byIdName;
        port.adapterSerial = found->serialNumber;
    }
    return port;
}

}  // namespace fancfg::cli
