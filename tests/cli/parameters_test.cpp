/*
 * Checks how parameter values are turned into text and back, and how a record becomes the lines of
 * a configuration file. The parameter table is indexed by record byte, and its get and set codes
 * must lead to commands for that same byte; the later tests rely on this through ViewOf. ValueText
 * also takes the unit's input mode, since a threshold is worded differently in each mode.
 * ParseValue goes the other way, from an item's text or position to the stored byte, and gives
 * nothing when no item fits. These tests are plain calls with no controller behind them.
 */
#include "cli/parameters.h"

#include <gtest/gtest.h>

#include "cli/unit_job.h"
#include "config_file/config_lines.h"

namespace fancfg::cli {
namespace {

using protocol::RecordByte;

// Values of the InputSelection byte, passed to ValueText as the unit's input mode.
constexpr std::uint8_t kAnalogSensor = 0;
constexpr std::uint8_t kPwm = 1;
constexpr std::uint8_t kCan = 2;

TEST(ParameterViews, FollowTheRecordAndUseTheCommandTablesCodes) {
    for (std::size_t k = 0; k < kParameterViews.size(); ++k) {
        // The position in the table must equal the record byte's number; a row inserted out of
        // order fails here.
        EXPECT_EQ(static_cast<std::size_t>(kParameterViews[k].recordByte), k);
    }
    for (const ParameterView& view : kParameterViews) {
        for (const auto code : {view.getCode, view.setCode}) {
            // A parameter may lack codes, as CanInput does, and is then skipped.
            if (code) {
                // A fatal check, since the next line dereferences what FindCommand returns.
                ASSERT_NE(protocol::FindCommand(*code), nullptr) << Name(view);
                EXPECT_EQ(protocol::FindCommand(*code)->parameter, view.recordByte) << Name(view);
            }
        }
    }
    EXPECT_EQ(ViewOf(RecordByte::PwmOutputFrequency).getCode, 0x39);
    EXPECT_EQ(ViewOf(RecordByte::PwmOutputFrequency).setCode, 0x40);
    EXPECT_FALSE(ViewOf(RecordByte::CanInput).getCode.has_value());
}

TEST(ParameterValues, ShowValuesInThePanelsWordsEvenWhenTheyNameNoItem) {
    EXPECT_EQ(ValueText(ViewOf(RecordByte::StartRunTime), 3, kAnalogSensor), "1.0s");
    EXPECT_EQ(ValueText(ViewOf(RecordByte::StartRunTime), 9, kAnalogSensor), "? 9");
    EXPECT_EQ(ValueText(ViewOf(RecordByte::AnalogSelection), 3, kAnalogSensor), "Varn 0-100 psi");
    // Thresholds carry the unit of the unit's input mode, as the panel and the log show them.
    EXPECT_EQ(ValueText(ViewOf(RecordByte::StartThreshold), 77, kAnalogSensor), "77 Degrees");
    EXPECT_EQ(ValueText(ViewOf(RecordByte::StartThreshold), 77, kPwm), "77 Percent");
    EXPECT_EQ(ValueText(ViewOf(RecordByte::StartThreshold), 77, kCan), "77");
    // Position 24 gives 220, because this list starts at 100 and goes up in steps of 5 (100 + 24 *
    // 5). Position 25 is past its end and gives nothing.
    EXPECT_EQ(ParseValue(ViewOf(RecordByte::FullSpeedThreshold), "24"), 220);
    EXPECT_EQ(ParseValue(ViewOf(RecordByte::FullSpeedThreshold), "25"), std::nullopt);
    EXPECT_EQ(ParseValue(ViewOf(RecordByte::OverrideInput), "GROUND"), 0);
    EXPECT_EQ(ParseValue(ViewOf(RecordByte::OverrideInput), "-1"), std::nullopt);
}

TEST(FileValues, AreTheLinesTheFileFormatWritesForARecord) {
    protocol::ConfigRecord record;
    record[RecordByte::InputSelection] = 0;
    record[RecordByte::StartThreshold] = 150;
    // The list goes in steps of 5, so 77 falls between two items and comes out as -1, the "no
    // selection" value of a threshold line.
    record[RecordByte::FullSpeedThreshold] = 77;  // no item stands for it
    record[RecordByte::AnalogSelection] = 200;
    const auto values = FileValuesFor(record);
    // LineOf gives the index into the values. The StartThreshold list starts at 75, so 150 is
    // position 15 (75 + 15 * 5).
    EXPECT_EQ(values[static_cast<std::size_t>(config_file::LineOf(protocol::RecordByte::StartThreshold))], 15);
    EXPECT_EQ(values[static_cast<std::size_t>(config_file::LineOf(protocol::RecordByte::FullSpeedThreshold))], -1);
    // A byte that isn't a threshold goes to its line unchanged, even when it is as large as 200.
    EXPECT_EQ(values[static_cast<std::size_t>(config_file::LineOf(protocol::RecordByte::AnalogSelection))], 200);

    // A file is a whole configuration: in PWM mode too, the thresholds are positions in the
    // Analog Sensor lists.
    record[RecordByte::InputSelection] = 1;
    EXPECT_EQ(FileValuesFor(record)[static_cast<std::size_t>(config_file::LineOf(protocol::RecordByte::StartThreshold))],
              15);
}

}  // namespace
}  // namespace fancfg::cli
