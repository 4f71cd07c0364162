// The options that make the simulated controller behave like a real line and a faulty unit:
// pacing at 9600 baud and a parameter that never takes.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <variant>
#include <vector>

#include "protocol/command_frame.h"
#include "protocol/commands.h"
#include "sim/command_line.h"
#include "sim/controller_engine.h"
#include "sim/pty_controller.h"
#include "sim/reply_layout.h"
#include "tests/sim/raw_client.h"

namespace fancfg::sim {
namespace {

using namespace std::chrono_literals;
using protocol::RecordByte;
using testing::ShortFrame;

// Sends the ignored parameter first by its own command and then inside a full record, since the
// two frames could reach the stored state by different ways.
TEST(IgnoredParameter, IsNeitherStoredAloneNorInSetAll) {
    ControllerEngine engine;
    engine.IgnoreSetsOf(RecordByte::StartRunTime);
    // A copy taken before the command, so that the comparison covers the whole state and not just
    // the one parameter.
    const ControllerState before = engine.State();
    const auto log = engine.Feed(ShortFrame(protocol::CMD_SET_START_RUN_TIME, 3)).log;
    EXPECT_EQ(engine.State(), before);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("ignored"), std::string::npos);

    protocol::ConfigRecord wanted = before.record;
    wanted[RecordByte::StartRunTime] = 3;
    // A second parameter travels in the same frame. It has to arrive while the start run time
    // keeps its old value, so the engine must skip one byte and not refuse the frame.
    wanted[RecordByte::IgnitionInput] = 0;
    const auto frame = protocol::CommandFrame::SetAll(5, wanted);
    engine.Feed(frame.bytes());
    EXPECT_EQ(engine.State().record[RecordByte::StartRunTime], before.record[RecordByte::StartRunTime]);
    EXPECT_EQ(engine.State().record[RecordByte::IgnitionInput], 0);
}

TEST(LineFaultOptions, AreParsedFromTheCommandLine) {
    const std::vector<std::string_view> args{"--paced", "--ignore", "PwmOutputFrequency"};
    const auto parsed = ParseCommandLine(args);
    ASSERT_TRUE(std::holds_alternative<CommandLine>(parsed));
    const SimOptions& options = std::get<CommandLine>(parsed).options;
    EXPECT_EQ(options.bytePeriod, kBytePeriodAt9600);
    EXPECT_EQ(options.ignoredByte, RecordByte::PwmOutputFrequency);
    // A word that names no parameter must give an error and not quietly leave the option without
    // effect; the empty word counts as one.
    for (const std::string_view bad : {"MotorSpeed", "all", ""}) {
        const std::vector<std::string_view> wrong{"--ignore", bad};
        EXPECT_TRUE(std::holds_alternative<CommandLineError>(ParseCommandLine(wrong))) << bad;
    }
}

TEST(PacedLine, AReplyComesNoSoonerThanTheBytesTakeAt9600Baud) {
    SimOptions options;
    options.bytePeriod = kBytePeriodAt9600;
    options.log = {};
    PtyController controller(options);
    testing::RawClient client(controller.DevicePath());
    const auto request = ShortFrame(protocol::CMD_GET_ALL);
    // The clock starts before the write, so the time of the request's own bytes is included.
    const auto start = std::chrono::steady_clock::now();
    client.Write(request);
    const auto reply = client.ReadUntil(kRecordReplySize, 2s);
    const auto took = std::chrono::steady_clock::now() - start;
    ASSERT_EQ(reply.size(), kRecordReplySize);
    // Request and reply both count, one byte period for each byte. This is a lower bound only: a
    // loaded machine makes the exchange longer, which cannot fail the check.
    EXPECT_GE(took, kBytePeriodAt9600 * static_cast<int>(request.size() + kRecordReplySize));
}

}  // namespace
}  // namespace fancfg::sim
