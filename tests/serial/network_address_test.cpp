#include "serial/network_address.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>

namespace fancfg::serial {
namespace {

struct AddressCase {
    // Becomes part of the test's name, so it must be unique and made of letters and digits only.
    const char* label;
    const char* name;
    // Empty when the name has to be refused.
    std::optional<NetworkAddress> expected;
};

// Named in the test's output rather than dumped as bytes.
void PrintTo(const AddressCase& c, std::ostream* os) {
    *os << c.label;
}

class NetworkAddressTest : public ::testing::TestWithParam<AddressCase> {};

TEST_P(NetworkAddressTest, ParsesAsExpected) {
    const auto& c = GetParam();
    EXPECT_EQ(ParseNetworkAddress(c.name), c.expected) << c.name;
}

// Ports run from 1 to 65535, with 0 and 65536 tried just outside. A lone slash after the port is
// accepted, a longer path is not. An IPv6 address needs brackets, since without them its own
// colons cannot be told from the one ahead of the port; the parsed host no longer has them.
INSTANTIATE_TEST_SUITE_P(
    Names, NetworkAddressTest,
    ::testing::Values(AddressCase{"Raw", "socket://bench-pi:3001",
                                  NetworkAddress{NetworkProtocol::RawTcp, "bench-pi", 3001}},
                      AddressCase{"Rfc2217", "rfc2217://10.0.0.7:2217",
                                  NetworkAddress{NetworkProtocol::Rfc2217, "10.0.0.7", 2217}},
                      AddressCase{"SchemeInAnyCase", "RFC2217://host:1",
                                  NetworkAddress{NetworkProtocol::Rfc2217, "host", 1}},
                      AddressCase{"TrailingSlash", "socket://host:65535/",
                                  NetworkAddress{NetworkProtocol::RawTcp, "host", 65535}},
                      AddressCase{"Ipv6InBrackets", "rfc2217://[::1]:2217",
                                  NetworkAddress{NetworkProtocol::Rfc2217, "::1", 2217}},
                      AddressCase{"Ipv6WithoutBrackets", "rfc2217://::1:2217", std::nullopt},
                      AddressCase{"NoPort", "socket://host", std::nullopt},
                      AddressCase{"EmptyPort", "socket://host:", std::nullopt},
                      AddressCase{"PortZero", "socket://host:0", std::nullopt},
                      AddressCase{"PortTooLarge", "socket://host:65536", std::nullopt},
                      AddressCase{"PortNotANumber", "socket://host:telnet", std::nullopt},
                      AddressCase{"NoHost", "socket://:3001", std::nullopt},
                      AddressCase{"UnknownScheme", "telnet://host:23", std::nullopt},
                      AddressCase{"PathAfterPort", "socket://host:23/dev/ttyS0", std::nullopt},
                      AddressCase{"DevicePath", "/dev/ttyUSB0", std::nullopt}),
    [](const auto& instance) { return std::string(instance.param.label); });

// Finding "://" somewhere is not enough: the by-id path contains it too, and "://host:1" has no
// scheme ahead of it. The telnet name passes here although the parser above refuses it.
TEST(NetworkAddress, NetworkNamesAreTellableFromDevicePaths) {
    EXPECT_TRUE(IsNetworkPortName("socket://host:1"));
    EXPECT_TRUE(IsNetworkPortName("telnet://host:23"));  // a network name, if one not served
    EXPECT_FALSE(IsNetworkPortName("/dev/ttyS0"));
    EXPECT_FALSE(IsNetworkPortName("COM1"));
    EXPECT_FALSE(IsNetworkPortName("/dev/serial/by-id/usb-x://y"));
    EXPECT_FALSE(IsNetworkPortName("://host:1"));
}

TEST(NetworkAddress, HostAndPortPutsIpv6InBrackets) {
    // The extra parentheses are needed because the macro would otherwise take the commas inside
    // the braces as separators of its own arguments.
    EXPECT_EQ((NetworkAddress{NetworkProtocol::RawTcp, "bench-pi", 3001}.HostAndPort()),
              "bench-pi:3001");
    // Without brackets this would read fe80::1:2217, where the port looks like one more group of
    // the address.
    EXPECT_EQ((NetworkAddress{NetworkProtocol::Rfc2217, "fe80::1", 2217}.HostAndPort()),
              "[fe80::1]:2217");
}

}  // namespace
}  // namespace fancfg::serial
