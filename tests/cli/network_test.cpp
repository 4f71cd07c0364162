// fancfg-cli reaching the simulated controller through a real ser2net on loopback, in both of
// its modes, and the words it has for a server it cannot use.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "cli_fixture.h"
#include "protocol/commands.h"
#include "tests/serial/far_side.h"
#include "tests/serial/ser2net_server.h"

namespace fancfg::cli::test {
namespace {

using serial::testing::Ser2netMode;
using serial::testing::Ser2netServer;
using ::testing::HasSubstr;

constexpr int kPortErrorStatus = 3;

// The parameter is the ser2net mode, so the same write is proved once for each mode listed in the
// instantiation below.
class CliThroughSer2net : public ::testing::TestWithParam<Ser2netMode> {};

TEST_P(CliThroughSer2net, WritesAndProvesAConfiguration) {
    const auto unit = StartController();
    // Declared after the unit and therefore destroyed before it, so the server is gone before the
    // controller whose device it serves.
    Ser2netServer server(unit->DevicePath(), GetParam());
    ScratchDir dir;
    const auto file =
        dir.Write("fan.QMT", "1\r\n0\r\n2\r\n2\r\n1\r\n1\r\n1\r\n3\r\n7\r\n10\r\n4\r\n");
    const CliRun run = RunTool({"write", file.string(), "--port", server.Url()});
    EXPECT_EQ(run.status, 0) << run.out << run.err << server.Log();
    // The unit is reported under the URL given as its port, not under the device behind the
    // server.
    EXPECT_THAT(run.out, HasSubstr(server.Url() + ": ok (firmware FW1.3)"));
    EXPECT_THAT(run.err, HasSubstr("connected to 127.0.0.1:" + std::to_string(server.Port()) +
                                   " (round trip "));
    EXPECT_EQ(unit->Snapshot().record[protocol::RecordByte::StartRunTime], 3);
    EXPECT_EQ(FramesWithCode(*unit, protocol::CMD_SET_ALL), 1u);
}

INSTANTIATE_TEST_SUITE_P(Modes, CliThroughSer2net,
                         ::testing::Values(Ser2netMode::Raw, Ser2netMode::Rfc2217),
                         [](const auto& instance) {
                             // The mode's name becomes the end of the test's name, so a failure
                             // tells which mode it was.
                             return serial::testing::ModeName(instance.param);
                         });

TEST(CliNetworkPorts, ATelnetServerWithoutRfc2217IsExplainedWithTheOptionThatEnablesIt) {
    const auto unit = StartController();
    Ser2netServer server(unit->DevicePath(), Ser2netMode::Telnet);
    // The server speaks plain telnet while the URL asks for RFC 2217, which forces the refusal.
    const CliRun run = RunTool({"firmware", "--port", server.UrlAs("rfc2217")});
    EXPECT_EQ(run.status, kPortErrorStatus);
    EXPECT_THAT(run.out, HasSubstr("refuses RFC 2217"));
    EXPECT_THAT(run.out,
                HasSubstr("accepter: telnet(rfc2217),tcp," + std::to_string(server.Port())));
    // The refusal comes before the first query, so the controller sees nothing.
    EXPECT_EQ(FramesWithCode(*unit, protocol::CMD_GET_FIRMWARE_VERSION), 0u);
}

TEST(CliNetworkPorts, NothingListeningIsConnectionRefused) {
    serial::testing::FarSide far;
    // The port number stays known after listening stops, so the connection is refused and the
    // message can be checked against that number.
    far.StopListening();
    const CliRun run = RunTool({"firmware", "--port", far.Url("socket")});
    EXPECT_EQ(run.status, kPortErrorStatus);
    EXPECT_THAT(run.out, HasSubstr("refused the connection: nothing listens on port " +
                                   std::to_string(far.Port())));
}

}  // namespace
}  // namespace fancfg::cli::test
