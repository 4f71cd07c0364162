#include "protocol/set_all_check.h"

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
    std::vector<RecordByte> written;             // the other given bytes that go out
};

class SetAllRecord : public ::testing::TestWithParam<BuildCase> {};

// Every parameter is given 0; only those the resulting input mode carries go out, the others and
// the reserved bytes stay the unit's.
TEST_P(SetAllRecord, PutsInTheGivenValuesTheInputModeCarries) {
    const BuildCase& c = GetParam();
    GivenValues given{};
    for (auto& value : given) {
        value = 0;
    }
    given[static_cast<std::size_t>(RecordByte::InputSelection)] = c.inputSelection;

    const ConfigRecord built = BuildSetAllRecord(Unit(), given);

    ConfigRecord expected = Unit();
    expected[RecordByte::InputSelection] = c.inputSelection.value_or(1);
    for (const RecordByte byte : c.written) {
        expected[byte] = 0;
    }
    EXPECT_EQ(built, expected);
}

const BuildCase kBuildCases[] = {
    {"AnalogSensor",
     0,
     {RecordByte::IgnitionInput, RecordByte::OverrideInput, RecordByte::PwmOutputFrequency,
      RecordByte::AnalogSelection, RecordByte::StartRunTime, RecordByte::StartThreshold,
      RecordByte::FullSpeedThreshold}},
    {"UnitsPwm",
     std::nullopt,
     {RecordByte::IgnitionInput, RecordByte::OverrideInput, RecordByte::PwmOutputFrequency,
      RecordByte::PwmInputFrequency, RecordByte::PwmInputInverted, RecordByte::StartRunTime}},
    {"Can",
     2,
     {RecordByte::IgnitionInput, RecordByte::OverrideInput, RecordByte::PwmOutputFrequency,
      RecordByte::CanInput}},
    {"AnyOtherSelectionIsCan",
     7,
     {RecordByte::IgnitionInput, RecordByte::OverrideInput, RecordByte::PwmOutputFrequency,
      RecordByte::CanInput}},
};

INSTANTIATE_TEST_SUITE_P(Modes, SetAllRecord, ::testing::ValuesIn(kBuildCases),
                         [](const auto& instance) { return instance.param.name; });

TEST(SetAllRecordNothingGiven, IsTheUnitsOwnRecord) {
    EXPECT_EQ(BuildSetAllRecord(Unit(), GivenValues{}), Unit());
}

}  // namespace
}  // namespace fancfg::protocol
