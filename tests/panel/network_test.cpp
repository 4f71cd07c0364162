// The panel reaching the simulated controller through a real ser2net on loopback: a network
// port typed into the port box, in both of the server's modes, and the server going away.

#include <gmock/gmock.h>

#include <future>
#include <regex>
#include <string>

#include "tests/panel/panel_fixture.h"
#include "tests/serial/far_side.h"
#include "tests/serial/ser2net_server.h"

namespace fancfg::panel::testing {
namespace {

using serial::testing::Ser2netMode;
using serial::testing::Ser2netServer;

class NetworkPanel : public PanelFixture, public ::testing::WithParamInterface<Ser2netMode> {
  protected:
    // A stopped server stays stopped in these tests: the panel gives up on it soon.
    NetworkPanel() { panelOptions.comeback.window = std::chrono::milliseconds(300); }

    void OpenThrough(const Ser2netServer& server) {
        TypePortName(server.Url());
        Click(id::kOpen);
        ASSERT_TRUE(PumpUntil([this] { return Dlg().Core().m_portOpen == 1; })) << server.Log();
    }
};

TEST_P(NetworkPanel, ATypedNetworkPortConnectsAndReadsTheFirmware) {
    Ser2netServer server(Sim().DevicePath(), GetParam());
    OpenThrough(server);
    const std::regex connected(std::regex_replace(server.Url(), std::regex(R"([.])"), R"(\.)") +
                               ": connected to 127\\.0\\.0\\.1:" + std::to_string(server.Port()) +
                               " \\(round trip [0-9]+ ms\\)");
    EXPECT_TRUE(std::regex_match(Text(id::kStatus), connected)) << Text(id::kStatus);
    EXPECT_TRUE(PumpUntil([this] { return Text(id::kFirmwareVersion) == "FW1.3"; }));
    ASSERT_TRUE(ClosePort());
    EXPECT_TRUE(Messages().empty());
}

TEST_P(NetworkPanel, TheServerStoppedMidExchangeIsOneLostLink) {
    Ser2netServer server(Sim().DevicePath(), GetParam());
    OpenThrough(server);
    ASSERT_TRUE(PumpUntil([this] { return Text(id::kFirmwareVersion) == "FW1.3"; }));
    Click(id::kGetAll);
    server.Stop();
    ASSERT_TRUE(PumpUntil([&] { return Text(id::kStatus) == server.Url() + " connection lost"; }));
    EXPECT_EQ(Dlg().Core().m_portOpen, 0);
    EXPECT_TRUE(Enabled(id::kPort));
    EXPECT_LE(Messages().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Ser2net, NetworkPanel,
                         ::testing::Values(Ser2netMode::Raw, Ser2netMode::Rfc2217),
                         [](const auto& instance) {
                             return serial::testing::ModeName(instance.param);
                         });

// A server that will not set its line for this utility (ser2net without RFC 2217 enabled) is
// explained in the open's message box, naming the option on the server that enables it.
struct RefusingServer {
    const char* name;
    Ser2netMode mode;
    const char* cause;
};

class RefusingServerPanel : public PanelFixture,
                            public ::testing::WithParamInterface<RefusingServer> {};

TEST_P(RefusingServerPanel, SaysWhichOptionOnTheServerEnablesIt) {
    Ser2netServer server(Sim().DevicePath(), GetParam().mode);
    TypePortName(server.UrlAs("rfc2217"));
    Click(id::kOpen);
    ASSERT_TRUE(PumpUntil([this] { return !Messages().empty(); }));
    const std::string message = Messages().front();
    EXPECT_THAT(message, ::testing::StartsWith("Get configuration port has problem.\n"));
    EXPECT_THAT(message, ::testing::HasSubstr(GetParam().cause));
    EXPECT_THAT(message,
                ::testing::HasSubstr("telnet(rfc2217),tcp," + std::to_string(server.Port())));
    EXPECT_TRUE(PumpUntil([this] { return Enabled(id::kPort); }));
    EXPECT_EQ(Dlg().Core().m_portOpen, 0);
}

INSTANTIATE_TEST_SUITE_P(Ser2net, RefusingServerPanel,
                         ::testing::Values(RefusingServer{"TelnetWithoutRfc2217",
                                                          Ser2netMode::Telnet, "refuses RFC 2217"},
                                           RefusingServer{
                                               "Raw", Ser2netMode::Raw,
                                               "did not answer the RFC 2217 negotiation"}),
                         [](const auto& instance) { return std::string(instance.param.name); });

TEST_F(PanelFixture, AServerThatSetsAnotherBaudRateIsExplainedUnderItsMessage) {
    serial::testing::FarSide far;
    // Agrees to the options, then answers the baud rate with 19200.
    auto server = std::async(std::launch::async, [&far] {
        constexpr std::uint8_t kIac = 255;
        if (!far.Accept()) {
            return;
        }
        far.Receive(9);
        far.Send(Bytes{kIac, 253, 0, kIac, 251, 0, kIac, 253, 44});
        far.Receive(9 * 7 + 3);
        far.Send(Bytes{kIac, 250, 44, 101, 0, 0, 0x4B, 0x00, kIac, 240});
        far.Receive(1, std::chrono::seconds(5));  // until the panel lets go
    });
    TypePortName(far.Url("rfc2217"));
    Click(id::kOpen);
    ASSERT_TRUE(PumpUntil([this] { return !Messages().empty(); }));
    server.get();
    EXPECT_THAT(Messages().front(), ::testing::StartsWith("Set configuration port has problem.\n"));
    EXPECT_THAT(Messages().front(), ::testing::HasSubstr("did not set its line to 9600 baud 8N1"));
    EXPECT_TRUE(PumpUntil([this] { return Enabled(id::kPort); }));
}

}  // namespace
}  // namespace fancfg::panel::testing
