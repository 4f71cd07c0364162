#include "serial/network_address.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>

namespace fancfg::serial {
namespace {

constexpr std::string_view kSchemeEnd = "://";

struct Scheme {
    std::string_view name;
    NetworkProtocol protocol;
};
constexpr std::array kSchemes{
    Scheme{"socket", NetworkProtocol::RawTcp},
    Scheme{"rfc2217", NetworkProtocol::Rfc2217},
};

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// Strict decimal: from_chars takes no sign or blank for an unsigned value, reports overflow in ec,
// and leaves end short of the text when something follows the digits, so "80x", "+80" and "70000"
// all give nothing. Leading zeros pass.
std::optional<std::uint16_t> PortNumber(std::string_view text) {
    unsigned value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc{} || end != text.data() + text.size() || value == 0 ||
        value > 65535) {
        return std::nullopt;
    }
    return static_cast<std::uint16_t>(value);
}

}  // namespace

std::string NetworkAddress::HostAndPort() const {
    const bool ipv6 = host.find(':') != std::string::npos;
    return (ipv6 ? "[" + host + "]" : host) + ":" + std::to_string(port);
}

bool IsNetworkPortName(std::string_view name) {
    const auto end = name.find(kSchemeEnd);
    if (end == std::string_view::npos || end == 0) {
        return false;
    }
    return std::all_of(name.begin(), name.begin() + static_cast<std::ptrdiff_t>(end), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '+' || c == '-' || c == '.';
    });
}

std::optional<NetworkAddress> ParseNetworkAddress(std::string_view name) {
    if (!IsNetworkPortName(name)) {
        return std::nullopt;
    }
    const auto schemeEnd = name.find(kSchemeEnd);
    const std::string_view schemeName = name.substr(0, schemeEnd);
    const auto scheme = std::find_if(kSchemes.begin(), kSchemes.end(), [&](const Scheme& s) {
        return EqualIgnoringCase(s.name, schemeName);
    });
    if (scheme == kSchemes.end()) {
        return std::nullopt;
    }
    std::string_view rest = name.substr(schemeEnd + kSchemeEnd.size());
    // A trailing slash is how such names are often copied from elsewhere.
    if (!rest.empty() && rest.back() == '/') {
        rest.remove_suffix(1);
    }
    std::string_view host;
    std::string_view port;
    if (!rest.empty() && rest.front() == '[') {
        const auto close = rest.find(']');
        // For "[::1]:2217" close is 4, the host is the 3 characters from 1 and the port starts at
        // 6. When nothing follows the bracket, substr gives an empty view, which fails the
        // comparison.
        if (close == std::string_view::npos || rest.substr(close + 1, 1) != ":") {
            return std::nullopt;
        }
        host = rest.substr(1, close - 1);
        port = rest.substr(close + 2);
    } else {
        const auto colon = rest.rfind(':');
        if (colon == std::string_view::npos) {
            return std::nullopt;
        }
        host = rest.substr(0, colon);
        port = rest.substr(colon + 1);
        if (host.find(':') != std::string_view::npos) {
            return std::nullopt;  // an IPv6 address needs its brackets
        }
    }
    const auto number = PortNumber(port);
    if (host.empty() || !number || host.find_first_of("/?#@ \t") != std::string_view::npos) {
        return std::nullopt;
    }
    return NetworkAddress{scheme->protocol, std::string(host), *number};
}

std::string ConnectedText(const RemoteLink& link) {
    // Rounded to the nearest millisecond: 600 microseconds show as 1 ms, 400 as 0 ms.
    const auto ms = std::chrono::round<std::chrono::milliseconds>(link.roundTrip).count();
    return "connected to " + link.hostAndPort + " (round trip " + std::to_string(ms) + " ms)";
}

}  // namespace fancfg::serial
