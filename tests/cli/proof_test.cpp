// What fancfg-cli takes as proof: only a well-formed reply. A peer that answers with noise never
// ends a run ok, never has its noise recorded as a read or printed to the terminal; a write whose
// read-back the lost link took is unproven, not a port's failure.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <future>
#include <string>
#include <vector>

#include "cli/usage.h"
#include "cli_fixture.h"
#include "protocol/commands.h"
#include "sim/sim_options.h"
#include "tests/serial/noise_peer.h"

namespace fancfg::cli::test {
namespace {

using namespace std::chrono_literals;
using ::testing::HasSubstr;
using ::testing::Not;

constexpr const char* kAnalogFile = "1\r\n0\r\n2\r\n2\r\n1\r\n1\r\n1\r\n3\r\n7\r\n10\r\n4\r\n";

constexpr int Status(ExitStatus status) {
    return static_cast<int>(status);
}

bool HoldsControlBytes(const std::string& text) {
    return std::any_of(text.begin(), text.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return (byte < 0x20 && c != '\n') || byte == 0x7F;
    });
}

struct NoiseCase {
    std::string name;
    std::vector<std::string> args;  // "FILE" stands for a configuration file of the test's
    friend void PrintTo(const NoiseCase& c, std::ostream* os) { *os << c.name; }
};

class CliAgainstNoise : public ::testing::TestWithParam<NoiseCase> {
  protected:
    ScratchDir dir_;
    std::string journal_ = (dir_.Path() / "journal.sqlite3").string();
};

TEST_P(CliAgainstNoise, IsNoReplyWithNothingRecordedOrPrintedRaw) {
    serial::testing::NoisePeer peer;
    std::vector<std::string> args;
    for (const auto& arg : GetParam().args) {
        args.push_back(arg == "FILE" ? dir_.Write("fan.QMT", kAnalogFile).string() : arg);
    }
    args.insert(args.end(), {"--port", peer.Url(), "--journal", journal_, "--retries", "0"});
    const CliRun run = RunTool(args);
    EXPECT_EQ(run.status, Status(ExitStatus::NoReply)) << run.out << run.err;
    EXPECT_THAT(run.out, HasSubstr("no-reply"));
    EXPECT_THAT(run.out, HasSubstr("the controller's answer was not readable"));
    EXPECT_THAT(run.out, Not(HasSubstr(": ok")));
    EXPECT_FALSE(HoldsControlBytes(run.out)) << run.out;
    EXPECT_FALSE(HoldsControlBytes(run.err)) << run.err;

    const CliRun history = RunTool({"history", "--journal", journal_});
    EXPECT_EQ(history.status, 0) << history.err;
    EXPECT_EQ(history.out, "");  // no read, no backup: nothing was proved
}

INSTANTIATE_TEST_SUITE_P(Subcommands, CliAgainstNoise,
                         ::testing::Values(NoiseCase{"Read", {"read"}},
                                           NoiseCase{"Verify", {"verify", "FILE"}},
                                           NoiseCase{"Firmware", {"firmware"}},
                                           NoiseCase{"Write", {"write", "FILE"}}),
                         [](const auto& instance) { return instance.param.name; });

// A unit pulled after Set All went out, that does not come back: the unit may hold the record.
TEST(CliInterruptedWrite, AWriteWhoseReadBackTheLostLinkTookIsUnproven) {
    ScratchDir dir;
    const auto file = dir.Write("fan.QMT", kAnalogFile);
    const auto link = dir.Path() / "usb-Morvane_Fan_Ctl_42-if00";
    const std::string journal = (dir.Path() / "journal.sqlite3").string();
    sim::SimOptions slow;
    slow.replyDelay = 200ms;  // the read-back is still to come when the unit goes
    slow.log = {};
    auto unit = std::make_unique<sim::PtyController>(std::move(slow), link);
    auto run = std::async(std::launch::async, [&] {
        return RunTool({"write", file.string(), "--port", link.string(), "--journal", journal,
                        "--wait-for-port", "1"});
    });
    ASSERT_TRUE(WaitForFramesWithCode(*unit, protocol::CMD_SET_ALL));
    std::filesystem::remove(link);
    const protocol::ConfigRecord held = unit->Snapshot().record;
    unit->Unplug();
    const CliRun result = run.get();
    EXPECT_EQ(result.status, Status(ExitStatus::PortError)) << result.out << result.err;
    EXPECT_THAT(result.out, HasSubstr(": unproven"));
    EXPECT_THAT(result.out, HasSubstr("Set All was sent, but the controller was lost before it "
                                      "could be read back: the unit may hold the new "
                                      "configuration"));
    EXPECT_THAT(result.out, HasSubstr("did not come back within 1 s"));
    EXPECT_EQ(held[protocol::RecordByte::StartRunTime], 3);  // it did take the record

    const CliRun history = RunTool({"history", "--json", "--journal", journal});
    ASSERT_EQ(history.status, 0) << history.err;
    EXPECT_THAT(history.out, HasSubstr("\"kind\":\"write\""));
    EXPECT_THAT(history.out, HasSubstr("\"result\":\"unproven\""));
    EXPECT_THAT(history.out, Not(HasSubstr("\"result\":\"port-error\"")));
}

}  // namespace
}  // namespace fancfg::cli::test
