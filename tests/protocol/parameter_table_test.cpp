/*
 * Checks the table that ties each parameter to its name, record byte and command codes, and the
 * texts derived from a row. The first test walks the whole table through its lookups, the others
 * pick rows and vary the input mode, because the same row offers other items or another unit in
 * another mode.
 */
#include "protocol/parameter_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "protocol/value_lists.h"

namespace fancfg::protocol {
namespace {

TEST(ParameterTable, NamesEachParameterOnceAndFindsItByNameInAnyLetterCase) {
    for (const auto& row : kParameters) {
        // Addresses are compared, not contents, so a duplicate shows up: if two rows shared a
        // name, the lookup could return only one of them and the other row's turn would fail.
        EXPECT_EQ(FindRowByName(row.name), &row);
        EXPECT_EQ(FindRow(row.parameter), &row);
        EXPECT_EQ(&RowOf(row.recordByte), &row);
        if (row.getCode) {
            EXPECT_EQ(RowAnsweredBy(*row.getCode), &row) << row.name;
        }
    }
    EXPECT_EQ(FindRowByName("startruntime"), FindRow(Parameter::StartRunTime));
    EXPECT_EQ(FindRowByName("Speed"), nullptr);
    // A parameter may have no row, so a caller has to check for null before using the result.
    EXPECT_EQ(FindRow(Parameter::MotorSpeed), nullptr);
    EXPECT_FALSE(FindRow(Parameter::CanInput)->setCode);
}

TEST(ParameterTable, OffersThresholdsOnlyForTheAnalogSensorInput) {
    const ParameterRow& start = *FindRow(Parameter::StartThreshold);
    EXPECT_EQ(ListItems(start, InputMode::AnalogSensor), StartThresholdItems());
    EXPECT_EQ(ListItems(*FindRow(Parameter::FullSpeedThreshold), InputMode::AnalogSensor),
              FullSpeedThresholdItems());
    EXPECT_TRUE(ListItems(start, InputMode::Pwm).empty());
    EXPECT_TRUE(ListItems(start, InputMode::Can).empty());
    const std::vector<std::string> runTimes(kStartRunTimeItems.begin(), kStartRunTimeItems.end());
    for (const auto mode : {InputMode::AnalogSensor, InputMode::Pwm, InputMode::Can}) {
        EXPECT_EQ(ListItems(*FindRow(Parameter::StartRunTime), mode), runTimes);
    }
}

struct ValueCase {
    Parameter parameter;
    std::uint8_t value;
    // The raw selection byte: 0 gives degrees, 1 gives percent, and 2 gives the bare number.
    std::uint8_t inputSelection;
    std::string words;
};

TEST(ParameterTable, WordsAValueInTheUnitOfTheInputMode) {
    const ValueCase cases[] = {
        {Parameter::StartThreshold, 100, 0, "100 Degrees"},
        {Parameter::StartThreshold, 100, 1, "100 Percent"},
        {Parameter::FullSpeedThreshold, 160, 2, "160"},
        {Parameter::FullSpeedThreshold, 160, 255, "160"},  // no selection lays out as CAN
        {Parameter::OverrideInput, 1, 0, "+12v"},
        {Parameter::PwmInputInverted, 1, 1, "Yes"},
        {Parameter::AnalogSelection, 7, 0, "Varn 0-100 psi"},
        {Parameter::PwmOutputFrequency, 9, 0, "? 9"},
    };
    // A value without words of its own is still shown: 9 as output frequency becomes "? 9".
    for (const auto& c : cases) {
        EXPECT_EQ(ValueWords(*FindRow(c.parameter), c.value, c.inputSelection), c.words)
            << FindRow(c.parameter)->name << " " << int{c.inputSelection};
    }
}

}  // namespace
}  // namespace fancfg::protocol
