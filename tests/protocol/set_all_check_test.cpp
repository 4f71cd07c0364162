#include "protocol/set_all_check.h"
#include "tests/support/parameter_counts.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace fancfg::protocol {
namespace {

// A unit's record: PWM mode, every parameter byte 1 apart from the input selection, and reserved
// bytes of its own.
ConfigRecord Unit() {
    ConfigRecord record;
    for (auto& byte : record.bytes) {
        byte = 1;
    }
    record.bytes[11] = 0x11;
    record.bytes[12] = 0x22;
    record.bytes[13] = 0x33;
    record.bytes[14] = 0x44;
    return record;
}

struct BuildCase {
    std::string name;
    std::optional<std::uint8_t> inputSelection;  // given; nothing: the unit's (PWM)
    std::vector<RecordByte> notGiven;            // the unit keeps these
};

class SetAllRecord : public ::testing::TestWithParam<BuildCase> {};

// Every other parameter is given 0, and goes out whatever the input mode: a configuration is
// written whole, so every unit written from it holds the same values. The reserved bytes and
// what is not given stay the unit's.
TEST_P(SetAllRecord, PutsInEveryGivenValueWhateverTheInputMode) {
    const BuildCase& c = GetParam();
    GivenValues given{};
    for (auto& value : given) {
        value = 0;
    }
    given[static_cast<std::size_t>(RecordByte::InputSelection)] = c.inputSelection;
    for (const RecordByte byte : c.notGiven) {
        given[static_cast<std::size_t>(byte)] = std::nullopt;
    }

    const ConfigRecord built = BuildSetAllRecord(Unit(), given);

    ConfigRecord expected = Unit();
    for (std::size_t k = 0; k < kParameterCount; ++k) {
        expected.bytes[k] = 0;
    }
    expected[RecordByte::InputSelection] = c.inputSelection.value_or(1);
    for (const RecordByte byte : c.notGiven) {
        expected[byte] = 1;
    }
    EXPECT_EQ(built, expected);
}

const BuildCase kBuildCases[] = {
    {"AnalogSensorWritesTheCanInputToo", 0, {}},
    {"UnitsPwmWritesTheThresholdsToo", std::nullopt, {}},
    {"CanWritesTheRunTimeToo", 2, {}},
    {"AnyOtherSelection", 7, {}},
    {"NotGivenStaysTheUnits", 1, {RecordByte::CanInput, RecordByte::FullSpeedThreshold}},
};

INSTANTIATE_TEST_SUITE_P(Modes, SetAllRecord, ::testing::ValuesIn(kBuildCases),
                         [](const auto& instance) { return instance.param.name; });

TEST(SetAllRecordNothingGiven, IsTheUnitsOwnRecord) {
    EXPECT_EQ(BuildSetAllRecord(Unit(), GivenValues{}), Unit());
}

GivenValues AllGiven(const ConfigRecord& record) {
    GivenValues given{};
    for (std::size_t k = 0; k < kParameterCount; ++k) {
        given[k] = record.bytes[k];
    }
    return given;
}

struct SummaryCase {
    std::string name;
    std::vector<RecordByte> notGiven;
    std::vector<std::pair<RecordByte, std::uint8_t>> readBackHolds;
    std::string summary;
};

class SetAllSummaryText : public ::testing::TestWithParam<SummaryCase> {};

// Counted over what was given, and so sent: nothing not given is counted as taken.
TEST_P(SetAllSummaryText, CountsWhatWasGivenAndNamesWhatWasNot) {
    const SummaryCase& c = GetParam();
    ConfigRecord sent = Unit();
    sent[RecordByte::InputSelection] = 1;
    GivenValues given = AllGiven(sent);
    for (const RecordByte byte : c.notGiven) {
        given[static_cast<std::size_t>(byte)] = std::nullopt;
    }
    ConfigRecord readBack = sent;
    for (const auto& [byte, value] : c.readBackHolds) {
        readBack[byte] = value;
    }
    EXPECT_EQ(SetAllSummary(sent, readBack, given, "not in the file"), c.summary);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SetAllSummaryText,
    ::testing::Values(
        SummaryCase{"AllTaken", {}, {}, test_support::AllTakenSummary()},
        SummaryCase{"OneKept",
                    {},
                    {{RecordByte::StartRunTime, 3}},
                    "Set All: " + test_support::OfAllParameters(protocol::kParameterCount - 1) +
                        " taken; Motor Start Run Time kept 1.0s"},
        // Named in the order of a file's lines.
        SummaryCase{"SomeNotGiven",
                    {RecordByte::FullSpeedThreshold, RecordByte::CanInput},
                    {},
                    "Set All: 9 of 9 given parameters taken; CAN Input, Motor 100% Speed not in "
                    "the file, the controller's kept"},
        SummaryCase{"NotGivenButChangedByTheUnit",
                    {RecordByte::CanInput},
                    {{RecordByte::CanInput, 0}, {RecordByte::IgnitionInput, 0}},
                    "Set All: 9 of 10 given parameters taken; Ignition Input kept Disabled, CAN "
                    "Input changed to Coolant Temp; CAN Input not in the file, the controller's "
                    "kept"}),
    [](const auto& instance) { return instance.param.name; });

}  // namespace
}  // namespace fancfg::protocol
