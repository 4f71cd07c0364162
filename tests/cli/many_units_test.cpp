// Several units at once: each on its own thread, each reported as it finishes.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "cli_fixture.h"
#include "protocol/config_record.h"
#include "sim/controller_state.h"

namespace fancfg::cli::test {
namespace {

using ::testing::HasSubstr;

// The run must end with status 4 although seven of the eight units succeed: one silent unit
// decides the exit status, and the writes to the others still have to go through.
TEST(ManyUnits, EightUnitsAtOnceWithOneFailingLeaveTheOthersWritten) {
    constexpr std::size_t kUnits = 8;
    constexpr std::size_t kSilent = 5;
    std::vector<std::unique_ptr<sim::PtyController>> units;
    std::vector<std::string> args{"write"};
    ScratchDir dir;
    args.push_back(dir.Write("fan.QMT", "0\n0\n1\n0\n1\n1\n0\n2\n1\n2\n3\n").string());
    for (std::size_t i = 0; i < kUnits; ++i) {
        sim::SimOptions options;
        // The comparison binds before the assignment, so the unit at index 5 drops its replies and
        // the other seven answer.
        options.dropReplies = i == kSilent;
        units.push_back(StartController(options));
        args.insert(args.end(), {"--port", units.back()->DevicePath()});
    }
    // A short timeout and a single retry keep the wait for the silent unit short.
    args.insert(args.end(), {"--timeout", "300", "--retries", "1", "--json"});

    const CliRun run = RunTool(args);
    EXPECT_EQ(run.status, 4);

    protocol::ConfigRecord expected = sim::DefaultRecord();
    using protocol::RecordByte;
    expected[RecordByte::IgnitionInput] = 0;
    expected[RecordByte::InputSelection] = 0;
    expected[RecordByte::AnalogSelection] = 1;
    expected[RecordByte::OverrideInput] = 1;
    // Not Analog Sensor's, but given by the file, so written as well.
    expected[RecordByte::PwmInputFrequency] = 0;
    expected[RecordByte::CanInput] = 1;
    expected[RecordByte::PwmInputInverted] = 0;
    expected[RecordByte::StartRunTime] = 2;
    expected[RecordByte::StartThreshold] = 80;
    expected[RecordByte::FullSpeedThreshold] = 110;
    expected[RecordByte::PwmOutputFrequency] = 3;

    std::istringstream lines(run.out);
    std::vector<std::string> reports;
    for (std::string line; std::getline(lines, line);) {
        reports.push_back(line);
    }
    // A fatal check, because back() below needs a non-empty vector.
    ASSERT_EQ(reports.size(), kUnits) << run.out;
    // The silent unit waits out its retries, so it is reported last.
    EXPECT_THAT(reports.back(), HasSubstr("\"port\":\"" + units[kSilent]->DevicePath() + "\""));
    EXPECT_THAT(reports.back(), HasSubstr("\"result\":\"no-reply\""));
    for (std::size_t i = 0; i < kUnits; ++i) {
        if (i == kSilent) {
            // The unit that doesn't answer must still hold its defaults: no record may be written
            // to it.
            EXPECT_EQ(units[i]->Snapshot().record, sim::DefaultRecord());
            continue;
        }
        EXPECT_EQ(units[i]->Snapshot().record, expected) << "unit " << i;
        // Reports come in the order the units finish, so they are looked up by port. The closing
        // quote in the search text keeps a path ending in 1 from matching one ending in 12.
        const auto report = std::find_if(reports.begin(), reports.end(), [&](const auto& r) {
            return r.find("\"port\":\"" + units[i]->DevicePath() + "\"") != std::string::npos;
        });
        ASSERT_NE(report, reports.end());
        EXPECT_THAT(*report, HasSubstr("\"result\":\"ok\""));
    }
}

// The repeated port is refused with status 2 while the arguments are checked, so the unit receives
// no frame at all.
TEST(ManyUnits, TheSamePortTwiceIsAUsageError) {
    const auto unit = StartController();
    const CliRun run =
        RunTool({"firmware", "--port", unit->DevicePath(), "--port", unit->DevicePath()});
    EXPECT_EQ(run.status, 2);
    EXPECT_TRUE(unit->ReceivedFrames().empty());
}

}  // namespace
}  // namespace fancfg::cli::test
