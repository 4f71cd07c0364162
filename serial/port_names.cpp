/*
 * Turns a COM name into a device path. ComNumber reduces a name to its number, which is the key of
 * mapped_, so "com3" and "COM3" share one entry; Map stores under it and Resolve looks it up
 * before falling back to the system's own naming. A name that ComNumber rejects passes through
 * Resolve unchanged.
 */
#include "serial/port_names.h"

#include <cctype>

namespace fancfg::serial {

namespace {

constexpr std::string_view kComPrefix = "COM";
constexpr int kHighestComNumber = 255;
#ifndef _WIN32
constexpr std::string_view kSerialDevicePrefix = "/dev/ttyS";
#endif

bool StartsWithComPrefix(std::string_view name) {
    if (name.size() < kComPrefix.size()) {
        return false;
    }
    for (std::size_t i = 0; i < kComPrefix.size(); ++i) {
        if (std::toupper(static_cast<unsigned char>(name[i])) != kComPrefix[i]) {
            return false;
        }
    }
    return true;
}

}  // namespace

std::optional<int> PortNameMap::ComNumber(std::string_view name) {
    if (!StartsWithComPrefix(name)) {
        return std::nullopt;
    }
    const std::string_view digits = name.substr(kComPrefix.size());
    // At most three digits keeps the number below at 999 or less, so it cannot overflow; COM01
    // fails here on its zero, COM256 later on the range check.
    if (digits.empty() || digits.size() > 3 || digits.front() == '0') {
        return std::nullopt;
    }
    int number = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        number = number * 10 + (c - '0');
    }
    if (number > kHighestComNumber) {
        return std::nullopt;
    }
    return number;
}

bool PortNameMap::Map(std::string_view comName, std::string path) {
    const auto number = ComNumber(comName);
    if (!number || path.empty()) {
        return false;
    }
    // A second mapping of the same number replaces the first.
    mapped_[*number] = std::move(path);
    return true;
}

bool PortNameMap::AddMapping(std::string_view assignment) {
    // Split at the first equals sign, so the path may contain more of them.
    const auto equals = assignment.find('=');
    if (equals == std::string_view::npos) {
        return false;
    }
    return Map(assignment.substr(0, equals), std::string(assignment.substr(equals + 1)));
}

std::string PortNameMap::Resolve(std::string_view name) const {
    const auto number = ComNumber(name);
    if (!number) {
        return std::string(name);
    }
    if (const auto found = mapped_.find(*number); found != mapped_.end()) {
        return found->second;
    }
#ifdef _WIN32
    return std::string(name);  // a COM port is opened by its own name there
#else
    // COM1 becomes /dev/ttyS0, COM255 /dev/ttyS254.
    return std::string(kSerialDevicePrefix) + std::to_string(*number - 1);
#endif
}

}  // namespace fancfg::serial
