#pragma once
// The names of ports on another machine: socket://HOST:PORT carries the controller's bytes over
// TCP as they are; rfc2217://HOST:PORT speaks Telnet with the COM-PORT-OPTION, so that the far
// side sets its serial line up as a local port would.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "serial/port.h"

namespace fancfg::serial {

enum class NetworkProtocol { RawTcp, Rfc2217 };

struct NetworkAddress {
    NetworkProtocol protocol = NetworkProtocol::RawTcp;
    std::string host;  // a name or an address; an IPv6 address without its brackets
    std::uint16_t port = 0;

    // "HOST:PORT", an IPv6 address in brackets.
    std::string HostAndPort() const;
    bool operator==(const NetworkAddress&) const = default;
};

// True for a name that starts with a scheme ("xxx://"): it names a network port, well formed or
// not, never a device path.
bool IsNetworkPortName(std::string_view name);

// The address a network port name gives; nothing for an unknown scheme, a missing host, or a
// port that is not a number from 1 to 65535. The scheme is matched in any case; IPv6 addresses
// are written in brackets (rfc2217://[::1]:2217).
std::optional<NetworkAddress> ParseNetworkAddress(std::string_view name);

// "connected to HOST:PORT (round trip N ms)": where an open network port leads, as the status
// line and fancfg-cli say it.
std::string ConnectedText(const RemoteLink& link);

}  // namespace fancfg::serial
