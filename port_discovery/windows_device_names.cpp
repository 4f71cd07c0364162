/*
 * Cleans up Windows' device texts by matching fixed patterns; text that does not fit gives an
 * empty serial or an unchanged name.
 */
#include "port_discovery/windows_device_names.h"

#include <algorithm>
#include <cctype>

namespace fancfg::port_discovery {

namespace {

// The length test comes first, as std::equal would otherwise read past a shorter text.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
               return std::toupper(static_cast<unsigned char>(a)) ==
                      std::toupper(static_cast<unsigned char>(b));
           });
}

}  // namespace

std::string UsbSerialFromInstanceId(std::string_view instanceId) {
    if (!StartsWithNoCase(instanceId, "USB\\")) {
        return {};
    }
    const auto last = instanceId.rfind('\\');
    const auto first = instanceId.find('\\');
    // Rejects an id with a single backslash, which has no third part, and one that ends in a
    // backslash.
    if (last == first || last + 1 >= instanceId.size()) {
        return {};
    }
    const std::string_view serial = instanceId.substr(last + 1);
    if (serial.find('&') != std::string_view::npos) {
        return {};
    }
    return std::string(serial);
}

std::string FriendlyNameWithoutPort(std::string_view friendlyName, std::string_view portName) {
    std::string name(friendlyName);
    const std::string suffix = " (" + std::string(portName) + ")";
    // The strict comparison keeps a name that is nothing but the suffix from becoming empty.
    if (!portName.empty() && name.size() > suffix.size() && name.ends_with(suffix)) {
        name.resize(name.size() - suffix.size());
    }
    return name;
}

bool IsRealManufacturer(std::string_view manufacturer) {
    return !manufacturer.empty() && !manufacturer.starts_with('(');
}

}  // namespace fancfg::port_discovery
