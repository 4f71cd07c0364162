// Ports that are not there yet, and ports that go away in the middle of a write: a unit plugged
// in on a line after the command was given, a controller that resets while it is written. The
// unit's port is a link that stands for its /dev/serial/by-id name; the link appears when the
// simulated controller starts and leads nowhere once it is pulled.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <future>
#include <string>
#include <vector>

#include "cli/usage.h"
#include "cli_fixture.h"
#include "protocol/command_frame.h"
#include "protocol/commands.h"
#include "protocol/value_lists.h"
#include "sim/sim_options.h"

namespace fancfg::cli::test {
namespace {

using namespace std::chrono_literals;
using ::testing::HasSubstr;

constexpr const char* kAnalogFile = "1\r\n0\r\n2\r\n2\r\n1\r\n1\r\n1\r\n3\r\n7\r\n10\r\n4\r\n";

std::vector<std::string> CsvRows(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::vector<std::string> rows;
    for (std::string row; std::getline(in, row);) {
        rows.push_back(row);
    }
    return rows;
}

constexpr int Status(ExitStatus status) {
    return static_cast<int>(status);
}

class WaitForPort : public ::testing::Test {
  protected:
    std::unique_ptr<sim::PtyController> PlugIn(sim::SimOptions options = {}) {
        options.log = {};
        return std::make_unique<sim::PtyController>(std::move(options), Link());
    }
    std::filesystem::path Link() const { return dir_.Path() / "usb-Morvane_Fan_Ctl_42-if00"; }

    ScratchDir dir_;
};

TEST_F(WaitForPort, RunsOnceThePortAppears) {
    auto run = std::async(std::launch::async, [&] {
        return RunTool({"firmware", "--port", Link().string(), "--wait-for-port", "20"});
    });
    const auto unit = PlugIn();
    const CliRun result = run.get();
    EXPECT_EQ(result.status, Status(ExitStatus::Ok)) << result.out << result.err;
    EXPECT_THAT(result.out, HasSubstr("ok"));
    EXPECT_TRUE(WaitForFramesWithCode(*unit, protocol::CMD_GET_FIRMWARE_VERSION));
}

TEST_F(WaitForPort, APortThatNeverAppearsFailsThatUnitOnly) {
    const auto present = StartController();
    const CliRun run = RunTool({"firmware", "--port", present->DevicePath(), "--port",
                                Link().string(), "--wait-for-port", "1"});
    EXPECT_EQ(run.status, Status(ExitStatus::PortError));
    EXPECT_THAT(run.out, HasSubstr(Link().string() + " did not appear within 1 s: "));
    EXPECT_THAT(run.out, HasSubstr(Link().string() + " does not exist"));
    EXPECT_THAT(run.out, ::testing::EndsWith("2 units: 1 ok, 1 port-error\n"));
}

TEST_F(WaitForPort, APresentPortThatCannotBeUsedFailsAtOnce) {
    // A file that is no serial port does not become one by waiting: the run does not sit out
    // its hour (the test's own time limit would end it).
    const auto plain = dir_.Write("not-a-tty", "");
    const CliRun run = RunTool({"firmware", "--port", plain.string(), "--wait-for-port", "3600"});
    EXPECT_EQ(run.status, Status(ExitStatus::PortError));
    EXPECT_THAT(run.out, ::testing::Not(HasSubstr("did not appear")));
}

TEST_F(WaitForPort, AUnitLostMidWriteIsWrittenAgainOnceItIsBack) {
    const auto file = dir_.Write("fan.QMT", kAnalogFile);
    const auto results = dir_.Path() / "results.csv";
    sim::SimOptions slow;
    slow.replyDelay = 200ms;  // the proof's reply is still to come when the unit goes
    auto first = PlugIn(slow);
    auto run = std::async(std::launch::async, [&] {
        return RunTool({"write", file.string(), "--port", Link().string(), "--journal", "none",
                        "--results", results.string()});
    });
    ASSERT_TRUE(WaitForFramesWithCode(*first, protocol::CMD_SET_ALL));
    // The controller resets: its by-id link goes, its device hangs up. (The link first: a
    // pseudo-terminal's number is soon another's.)
    std::filesystem::remove(Link());
    first->Unplug();
    const auto second = PlugIn();
    const CliRun result = run.get();
    EXPECT_EQ(result.status, Status(ExitStatus::Ok)) << result.out << result.err;
    EXPECT_THAT(result.out, HasSubstr("retried after the port came back"));
    EXPECT_EQ(FramesWithCode(*second, protocol::CMD_SET_ALL), 1u);
    EXPECT_EQ(FramesWithCode(*second, protocol::CMD_GET_FIRMWARE_VERSION), 1u);
    // The results row says so too, not only the terminal.
    const auto rows = CsvRows(results);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_THAT(rows[1], HasSubstr(",FW1.3,write,"));
    // The reason names the interrupted write, whose words hold a comma: the field is quoted.
    EXPECT_THAT(rows[1], HasSubstr(",ok,,\"retried after the port came back (Set All was sent"))
        << rows[1];
}

TEST_F(WaitForPort, AUnitThatDoesNotComeBackFailsWithBothReasons) {
    const auto file = dir_.Write("fan.QMT", kAnalogFile);
    const auto results = dir_.Path() / "results.csv";
    sim::SimOptions slow;
    slow.replyDelay = 200ms;
    auto first = PlugIn(slow);
    auto run = std::async(std::launch::async, [&] {
        return RunTool({"write", file.string(), "--port", Link().string(), "--journal", "none",
                        "--wait-for-port", "1", "--json", "--results", results.string()});
    });
    ASSERT_TRUE(WaitForFramesWithCode(*first, protocol::CMD_SET_ALL));
    std::filesystem::remove(Link());
    first->Unplug();
    const CliRun result = run.get();
    EXPECT_EQ(result.status, Status(ExitStatus::PortError));
    EXPECT_THAT(result.out, HasSubstr("did not come back within 1 s"));
    // The firmware was read before the port went: the row keeps it.
    EXPECT_THAT(result.out, HasSubstr("\"firmware\":\"FW1.3\""));
    const auto rows = CsvRows(results);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_THAT(rows[1], HasSubstr(",FW1.3,write,"));
    // The Set All went out before the port did: the unit may hold it, which no read proved.
    EXPECT_THAT(rows[1], HasSubstr(",unproven,"));
}

// Another controller on the port when it comes back is not the unit that was being written: it
// is asked its firmware and nothing more.
TEST_F(WaitForPort, AnotherUnitOnThePortWhenItComesBackIsNotWritten) {
    const auto file = dir_.Write("fan.QMT", kAnalogFile);
    const auto results = dir_.Path() / "results.csv";
    sim::SimOptions slow;
    slow.replyDelay = 200ms;
    auto first = PlugIn(slow);
    auto run = std::async(std::launch::async, [&] {
        return RunTool({"write", file.string(), "--port", Link().string(), "--journal", "none",
                        "--results", results.string()});
    });
    ASSERT_TRUE(WaitForFramesWithCode(*first, protocol::CMD_SET_ALL));
    std::filesystem::remove(Link());
    first->Unplug();
    sim::SimOptions other;
    other.firmware = "FW2.0";
    const auto second = PlugIn(other);
    const CliRun result = run.get();
    EXPECT_EQ(result.status, Status(ExitStatus::PortError)) << result.out;
    EXPECT_THAT(result.out, HasSubstr("another controller came back on the port (firmware "
                                      "FW2.0; the one lost had FW1.3): nothing was written to it"));
    const auto request = protocol::CommandFrame::Short(protocol::kNodeAddress,
                                                       protocol::CMD_GET_FIRMWARE_VERSION, 0);
    const std::vector<std::uint8_t> firmwareRequest(request.bytes().begin(), request.bytes().end());
    EXPECT_EQ(second->ReceivedFrames(), std::vector<std::vector<std::uint8_t>>{firmwareRequest});
    const auto rows = CsvRows(results);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_THAT(rows[1], HasSubstr(",FW2.0,write,"));
    EXPECT_THAT(rows[1], HasSubstr("retried after the port came back: another controller"));
}

}  // namespace
}  // namespace fancfg::cli::test
