// What a configuration file gives: given lines whatever the input mode, lines without a value
// left to the unit, values outside their list refused with the line and what it may hold, and a
// journal's record read as the file it would be.

#include "config_file/file_meaning.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "config_file/config_parser.h"

namespace fancfg::config_file {
namespace {

using protocol::ConfigRecord;
using protocol::RecordByte;

ConfigRecord Unit() {
    ConfigRecord r;
    r[RecordByte::StartThreshold] = 100;
    r[RecordByte::FullSpeedThreshold] = 160;
    r[RecordByte::IgnitionInput] = 1;
    r[RecordByte::InputSelection] = 1;
    r[RecordByte::PwmInputFrequency] = 1;
    r[RecordByte::PwmOutputFrequency] = 2;
    r[RecordByte::StartRunTime] = 1;
    r.bytes[11] = 0x11;
    r.bytes[14] = 0x44;
    return r;
}

struct GivenCase {
    const char* name;
    const char* file;
    std::size_t linesPresent;
    // In record order: what each parameter is given, nothing where the unit's is kept.
    protocol::GivenValues given;
    const char* notGiven;
};

class Given : public ::testing::TestWithParam<GivenCase> {};

TEST_P(Given, LinesNamingAnItemAreGivenAndTheOthersLeftToTheUnit) {
    const Meaning meaning = MeaningOf(ParseConfigText(GetParam().file));
    ASSERT_TRUE(std::holds_alternative<FileMeaning>(meaning))
        << std::get<LineRefusal>(meaning).text;
    const FileMeaning& m = std::get<FileMeaning>(meaning);
    EXPECT_EQ(m.linesPresent, GetParam().linesPresent);
    EXPECT_EQ(m.given, GetParam().given);
    EXPECT_EQ(NotGivenLabels(m), GetParam().notGiven);

    // Onto a unit: what is given goes in, whatever the mode; the rest, reserved bytes too, stays.
    const ConfigRecord written = m.Onto(Unit());
    for (std::size_t k = 0; k < protocol::kRecordSize; ++k) {
        const auto expected = k < protocol::kParameterCount && GetParam().given[k]
                                  ? *GetParam().given[k]
                                  : Unit().bytes[k];
        EXPECT_EQ(written.bytes[k], expected) << k;
    }
}

using G = protocol::GivenValues;
// Record order: StartThreshold, FullSpeedThreshold, OverrideInput, IgnitionInput, InputSelection,
// AnalogSelection, PwmInputFrequency, CanInput, PwmOutputFrequency, StartRunTime, Inverted.
INSTANTIATE_TEST_SUITE_P(
    Cases, Given,
    ::testing::Values(
        GivenCase{"AnalogFile", "0\n0\n2\n2\n1\n1\n1\n3\n7\n10\n4\n", 11,
                  G{110, 150, 1, 0, 0, 2, 2, 1, 4, 3, 1}, ""},
        // Thresholds are positions in the Analog Sensor lists in any mode; the CAN input and
        // the Analog selection of a PWM file are given like every other line.
        GivenCase{"PwmFileGivesEveryLine", "0\n1\n2\n0\n1\n1\n1\n0\n0\n24\n5\n", 11,
                  G{75, 220, 1, 0, 1, 2, 0, 1, 5, 0, 1}, ""},
        GivenCase{"NoSelectionIsNotGiven", "255\n2\n-1\n1\n255\n0\n255\n0\n-1\n-1\n0\n", 11,
                  G{std::nullopt, std::nullopt, 0, std::nullopt, 2, std::nullopt, 1, std::nullopt,
                    0, 0, std::nullopt},
                  "Ignition Input, Analog Selection, CAN Input, PWM Input Inverted, Motor Start "
                  "(50% Speed), Motor 100% Speed"},
        GivenCase{"ShortFileGivesItsLinesOnly", "0\n2\n", 2,
                  G{std::nullopt, std::nullopt, std::nullopt, 0, 2, std::nullopt, std::nullopt,
                    std::nullopt, std::nullopt, std::nullopt, std::nullopt},
                  "Analog Selection, PWM Input Frequency, CAN Input, Override Input, PWM Input "
                  "Inverted, Motor Start Run Time, Motor Start (50% Speed), Motor 100% Speed, PWM "
                  "Output Frequency"},
        GivenCase{"EmptyFileGivesNothing", "", 0, G{},
                  "Ignition Input, Input Selection, Analog Selection, PWM Input Frequency, CAN "
                  "Input, Override Input, PWM Input Inverted, Motor Start Run Time, Motor Start "
                  "(50% Speed), Motor 100% Speed, PWM Output Frequency"}),
    [](const auto& c) { return std::string(c.param.name); });

TEST(Given, CountsAndNamesWhatIsNotGivenInFileOrder) {
    const auto m = std::get<FileMeaning>(MeaningOf(ParseConfigText("1\n1\n0\n1\n255\n")));
    EXPECT_TRUE(m.Short());
    EXPECT_EQ(m.GivenCount(), 4u);
    EXPECT_FALSE(m.Gives(RecordByte::CanInput));
    EXPECT_TRUE(m.Gives(RecordByte::PwmInputFrequency));
    EXPECT_EQ(m.NotGiven().front(), RecordByte::CanInput);
    EXPECT_EQ(m.NotGiven().size(), protocol::kParameterCount - m.GivenCount());
}

struct RefusalCase {
    const char* name;
    const char* file;
    std::size_t line;
    const char* text;
};

class Refused : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(Refused, NamesTheLineAndTheValuesItMayHold) {
    const Meaning meaning = MeaningOf(ParseConfigText(GetParam().file));
    ASSERT_TRUE(std::holds_alternative<LineRefusal>(meaning));
    EXPECT_EQ(std::get<LineRefusal>(meaning).line, GetParam().line);
    EXPECT_EQ(std::get<LineRefusal>(meaning).text, GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Refused,
    ::testing::Values(
        RefusalCase{"IgnitionSeven", "7\n", 1,
                    "line 1 (IgnitionInput) is 7, which names no item of its list; allowed: 255 "
                    "(no selection: the unit's value is kept), 0 Disabled, 1 Enabled"},
        // Not cut to its low byte (300 would have loaded as 44).
        RefusalCase{"RunTimeThreeHundred", "1\n1\n0\n1\n0\n0\n0\n300\n", 8,
                    "line 8 (StartRunTime) is 300, which names no item of its list; allowed: 255 "
                    "(no selection: the unit's value is kept), 0 0.25s, 1 0.5s, 2 0.75s, 3 1.0s"},
        RefusalCase{"InputSelectionPastTheModes", "1\n129\n", 2,
                    "line 2 (InputSelection) is 129, which names no item of its list; allowed: "
                    "255 (no selection: the unit's value is kept), 0 Analog Sensor, 1 PWM, 2 CAN"},
        RefusalCase{"InvertedTwo", "1\n1\n0\n1\n0\n0\n2\n", 7,
                    "line 7 (PwmInputInverted) is 2, which names no item of its list; allowed: "
                    "255 (no selection: the unit's value is kept), 0 No, 1 Yes"},
        RefusalCase{"ThresholdPastTheList", "1\n1\n0\n1\n0\n0\n0\n3\n16\n", 9,
                    "line 9 (StartThreshold) is 16, which names no item of its list; allowed: -1 "
                    "(no selection: the unit's value is kept), 0 75 degrees, 1 80 degrees, 2 85 "
                    "degrees, 3 90 degrees, 4 95 degrees, 5 100 degrees, 6 105 degrees, 7 110 "
                    "degrees, 8 115 degrees, 9 120 degrees, 10 125 degrees, 11 130 degrees, 12 "
                    "135 degrees, 13 140 degrees, 14 145 degrees, 15 150 degrees"},
        RefusalCase{"ThresholdTwoFiftyFive", "1\n1\n0\n1\n0\n0\n0\n3\n0\n255\n", 10,
                    "line 10 (FullSpeedThreshold) is 255, which names no item of its list; "
                    "allowed: -1 (no selection: the unit's value is kept), 0 100 degrees, 1 105 "
                    "degrees, 2 110 degrees, 3 115 degrees, 4 120 degrees, 5 125 degrees, 6 130 "
                    "degrees, 7 135 degrees, 8 140 degrees, 9 145 degrees, 10 150 degrees, 11 155 "
                    "degrees, 12 160 degrees, 13 165 degrees, 14 170 degrees, 15 175 degrees, 16 "
                    "180 degrees, 17 185 degrees, 18 190 degrees, 19 195 degrees, 20 200 degrees, "
                    "21 205 degrees, 22 210 degrees, 23 215 degrees, 24 220 degrees"},
        RefusalCase{"NegativeOnAValueLine", "1\n1\n0\n-2\n", 4,
                    "line 4 (PwmInputFrequency) is -2, which names no item of its list; allowed: "
                    "255 (no selection: the unit's value is kept), 0 80Hz, 1 100Hz, 2 120Hz"}),
    [](const auto& c) { return std::string(c.param.name); });

TEST(MeaningOfRecord, ReadsAJournalRecordAsTheFileSaveAsWouldWrite) {
    // A PWM record: its thresholds are given as the Analog Sensor list items they are.
    const auto pwm = std::get<FileMeaning>(MeaningOfRecord(Unit()));
    EXPECT_EQ(pwm.GivenCount(), protocol::kParameterCount);
    EXPECT_EQ(pwm.Onto(ConfigRecord{}).bytes[0], 100);

    // A threshold no item stands for is not given: the unit keeps its own.
    ConfigRecord odd = Unit();
    odd[RecordByte::FullSpeedThreshold] = 77;
    const auto kept = std::get<FileMeaning>(MeaningOfRecord(odd));
    EXPECT_FALSE(kept.Gives(RecordByte::FullSpeedThreshold));
    EXPECT_EQ(NotGivenLabels(kept), "Motor 100% Speed");

    // Noise read as a record names no item: refused like a file.
    ConfigRecord noise = Unit();
    noise[RecordByte::InputSelection] = 129;
    const Meaning refused = MeaningOfRecord(noise);
    ASSERT_TRUE(std::holds_alternative<LineRefusal>(refused));
    EXPECT_EQ(std::get<LineRefusal>(refused).line, 2u);
}

}  // namespace
}  // namespace fancfg::config_file
