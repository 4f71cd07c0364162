/*
 * Checks that a failed attempt to open a network port is turned into a cause and a remedy that fit
 * the step at which it failed. Each table row pairs a port name, a step and an error number with
 * text expected in the two answers. One parameterised test runs every row through the classifier
 * first and the explainer second. A separate test checks that local device names are turned away
 * by the classifier.
 */
#include "port_diagnosis/network_failure.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <netdb.h>

#include <cerrno>
#include <ostream>

namespace fancfg::port_diagnosis {
namespace {

using serial::OpenError;
using serial::OpenStep;
using ::testing::HasSubstr;

// One row of the table. The label also becomes part of the test's name, so it must be unique and
// hold only letters, digits and underscores, as GoogleTest requires.
struct NetworkCase {
    const char* label;
    // Port name, step and error number, in that order. The step decides how the number is read: at
    // Resolve the rows use getaddrinfo's EAI_ codes, at the other steps errno values.
    OpenError failure;
    const char* cause;  // a part of the cause
    const char* fix;    // a part of the fix
};

// Named in the test's output rather than dumped as bytes.
void PrintTo(const NetworkCase& c, std::ostream* os) {
    *os << c.label;
}

class NetworkFailureTest : public ::testing::TestWithParam<NetworkCase> {};

// Only fragments are compared, so the wording around them can change without breaking a row, while
// the host, port or setting quoted in a fragment must still appear.
TEST_P(NetworkFailureTest, NamesTheCauseAndTheFix) {
    const auto& c = GetParam();
    // Stops the row here if the classifier disowns the failure, since the explanation is meant for
    // network failures only.
    ASSERT_TRUE(IsNetworkFailure(c.failure));
    const auto explanation = ExplainNetworkFailure(c.failure);
    EXPECT_THAT(explanation.cause, HasSubstr(c.cause));
    EXPECT_THAT(explanation.fix, HasSubstr(c.fix));
}

INSTANTIATE_TEST_SUITE_P(
    Failures, NetworkFailureTest,
    ::testing::Values(
        NetworkCase{"Malformed",
                    {"rfc2217://bench-pi", OpenStep::Open, EINVAL},
                    "rfc2217://bench-pi is not a network port this utility can open.",
                    "rfc2217://HOST:PORT"},
        NetworkCase{"UnknownScheme",
                    {"telnet://bench-pi:23", OpenStep::Open, EINVAL},
                    "is not a network port",
                    "socket://HOST:PORT"},
        NetworkCase{"HostNotFound",
                    {"socket://bench-pj:3001", OpenStep::Resolve, EAI_NONAME},
                    "The host name bench-pj is not known",
                    "Check its spelling, or give the server's IP address"},
        NetworkCase{"NameServiceSilent",
                    {"socket://bench-pi:3001", OpenStep::Resolve, EAI_AGAIN},
                    "the name service did not answer",
                    "name server"},
        NetworkCase{"ConnectionRefused",
                    {"rfc2217://10.1.2.3:2217", OpenStep::Connect, ECONNREFUSED},
                    "10.1.2.3 refused the connection: nothing listens on port 2217 there",
                    "accepter: telnet(rfc2217),tcp,2217"},
        NetworkCase{"NoRoute",
                    {"socket://[fd00::7]:3001", OpenStep::Connect, EHOSTUNREACH},
                    "fd00::7 cannot be reached from this machine: there is no route to it.",
                    "VPN"},
        NetworkCase{"NetworkUnreachable",
                    {"socket://10.9.9.9:3001", OpenStep::Connect, ENETUNREACH},
                    "no route",
                    "network connection"},
        NetworkCase{"TimedOut",
                    {"socket://10.1.2.3:3001", OpenStep::Connect, ETIMEDOUT},
                    "10.1.2.3:3001 did not answer in time",
                    "ping 10.1.2.3"},
        NetworkCase{"AnotherClient",
                    {"rfc2217://bench-pi:2217", OpenStep::Negotiate, EBUSY},
                    "another client is connected to that line",
                    "kickolduser: true"},
        NetworkCase{"ServerDeviceMissing",
                    {"socket://bench-pi:3001", OpenStep::Negotiate, ENODEV},
                    "could not open its own serial device",
                    "connector: serialdev,"},
        NetworkCase{"FarSideClosed",
                    {"socket://bench-pi:3001", OpenStep::Negotiate, ECONNRESET},
                    "closed the connection as soon as it was made",
                    "server's log"},
        // ser2net with Telnet but without rfc2217 in its accepter.
        NetworkCase{"ComPortOptionRefused",
                    {"rfc2217://bench-pi:2217", OpenStep::Negotiate, EPROTONOSUPPORT},
                    "refuses RFC 2217",
                    "accepter: telnet(rfc2217),tcp,2217 in /etc/ser2net/ser2net.yaml"},
        NetworkCase{"RawServer",
                    {"rfc2217://bench-pi:3001", OpenStep::Negotiate, ETIMEDOUT},
                    "did not answer the RFC 2217 negotiation",
                    "open socket://bench-pi:3001 instead"},
        NetworkCase{"BaudRateRefused",
                    {"rfc2217://bench-pi:2217", OpenStep::LineSettings, EINVAL},
                    "did not set its line to 9600 baud 8N1",
                    "9600n81"}),
    [](const auto& instance) { return std::string(instance.param.label); });

TEST(NetworkFailure, DevicePathsAreNoNetworkFailures) {
    EXPECT_FALSE(IsNetworkFailure({"/dev/ttyUSB0", OpenStep::Open, ENOENT}));
    EXPECT_FALSE(IsNetworkFailure({"COM3", OpenStep::Open, ENOENT}));
}

}  // namespace
}  // namespace fancfg::port_diagnosis
