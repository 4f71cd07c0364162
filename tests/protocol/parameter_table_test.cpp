/*
 * Checks the parameter table through its lookups by name, record byte and get code, then passes
 * the rows found to ListItems and ValueWords. Both take the input mode or selection besides the
 * row, because a threshold's list and unit depend on it. The expected results are spelled out here
 * or taken from the shared value lists.
 */
#include "protocol/parameter_table.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "protocol/value_lists.h"

namespace fancfg::protocol {
namespace {

TEST(ParameterTable, NamesEachParameterOnceAndFindsItByNameInAnyLetterCase) {
    for (const auto& row : kParameters) {
        // The lookups are compared by address, so if two rows shared a name or record byte, the
        // row that the lookup does not return would fail.
        EXPECT_EQ(FindRowByName(row.name), &row);
        EXPECT_EQ(FindRow(row.recordByte), &row);
        EXPECT_EQ(&RowOf(row.recordByte), &row);
        if (row.getCode) {
            EXPECT_EQ(RowAnsweredBy(*row.getCode), &row) << row.name;
        }
    }
    EXPECT_EQ(FindRowByName("startruntime"), FindRow(RecordByte::StartRunTime));
    EXPECT_EQ(FindRowByName("Speed"), nullptr);
    // A reserved byte has no row, so the lookup gives null; RowOf is not tried here.
    EXPECT_EQ(FindRow(static_cast<RecordByte>(kReservedFirst)), nullptr);
    EXPECT_EQ(FindRow(std::nullopt), nullptr);
    EXPECT_FALSE(FindRow(RecordByte::CanInput)->setCode);
}

TEST(ParameterTable, OffersThresholdsOnlyForTheAnalogSensorInput) {
    const ParameterRow& start = *FindRow(RecordByte::StartThreshold);
    EXPECT_EQ(ListItems(start, InputMode::AnalogSensor), StartThresholdItems());
    EXPECT_EQ(ListItems(*FindRow(RecordByte::FullSpeedThreshold), InputMode::AnalogSensor),
              FullSpeedThresholdItems());
    // In the other modes the list is empty, while the run time below keeps its list in all three.
    EXPECT_TRUE(ListItems(start, InputMode::Pwm).empty());
    EXPECT_TRUE(ListItems(start, InputMode::Can).empty());
    const std::vector<std::string> runTimes(kStartRunTimeItems.begin(), kStartRunTimeItems.end());
    for (const auto mode : {InputMode::AnalogSensor, InputMode::Pwm, InputMode::Can}) {
        EXPECT_EQ(ListItems(*FindRow(RecordByte::StartRunTime), mode), runTimes);
    }
}

struct ValueCase {
    RecordByte parameter;
    std::uint8_t value;
    std::uint8_t inputSelection;
    std::string words;
};

TEST(ParameterTable, WordsAValueInTheUnitOfTheInputMode) {
    const ValueCase cases[] = {
        {RecordByte::StartThreshold, 100, 0, "100 Degrees"},
        {RecordByte::StartThreshold, 100, 1, "100 Percent"},
        {RecordByte::FullSpeedThreshold, 160, 2, "160"},
        {RecordByte::FullSpeedThreshold, 160, 255, "160"},  // no selection lays out as CAN
        {RecordByte::OverrideInput, 1, 0, "+12v"},
        {RecordByte::PwmInputInverted, 1, 1, "Yes"},
        {RecordByte::AnalogSelection, 7, 0, "Varn 0-100 psi"},
        {RecordByte::PwmOutputFrequency, 9, 0, "? 9"},
    };
    for (const auto& c : cases) {
        // The int{} conversion matters: a uint8_t would be streamed as a character, not a number.
        EXPECT_EQ(ValueWords(*FindRow(c.parameter), c.value, c.inputSelection), c.words)
            << FindRow(c.parameter)->name << " " << int{c.inputSelection};
    }
}

}  // namespace
}  // namespace fancfg::protocol
