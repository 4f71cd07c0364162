// Which list item stands for a value and which value an item stands for, from the parameter rows.

#include "panel_core/list_values.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "protocol/leading_number.h"
#include "protocol/parameter_table.h"
#include "protocol/value_lists.h"

namespace fancfg::panel_core {
namespace {

using protocol::RecordByte;

const protocol::ParameterRow& Row(RecordByte parameter) {
    return *protocol::FindRow(parameter);
}

struct ItemCase {
    std::string name;
    RecordByte parameter;
    std::uint8_t value;
    int item;
};

class ItemOf : public ::testing::TestWithParam<ItemCase> {};

TEST_P(ItemOf, FindsTheItemThatStandsForTheValue) {
    const ItemCase& c = GetParam();
    EXPECT_EQ(ItemOfValue(Row(c.parameter), c.value), c.item);
}

INSTANTIATE_TEST_SUITE_P(
    Values, ItemOf,
    ::testing::Values(
        ItemCase{"FirstThreshold", RecordByte::StartThreshold, 75, 0},
        ItemCase{"ThresholdByNumberNotPosition", RecordByte::StartThreshold, 110, 7},
        ItemCase{"LastThreshold", RecordByte::StartThreshold, 150, 15},
        ItemCase{"FullSpeedCountsFromItsOwnFirst", RecordByte::FullSpeedThreshold, 155, 11},
        ItemCase{"LastFullSpeed", RecordByte::FullSpeedThreshold, 220, 24},
        // The digits of 8 begin "80 degrees", and those of 15 "150 degrees": neither is a
        // number of the list.
        ItemCase{"ShortNumberIsNoPrefixOfAnItem", RecordByte::StartThreshold, 8, -1},
        ItemCase{"ShortNumberIsNoPrefixOfTheLastItem", RecordByte::StartThreshold, 15, -1},
        ItemCase{"TenIsNotOneHundredAndFive", RecordByte::FullSpeedThreshold, 10, -1},
        ItemCase{"BetweenTheSteps", RecordByte::StartThreshold, 77, -1},
        ItemCase{"BelowTheList", RecordByte::FullSpeedThreshold, 95, -1},
        ItemCase{"PastTheList", RecordByte::FullSpeedThreshold, 225, -1},
        ItemCase{"ListPositionIsTheValue", RecordByte::StartRunTime, 2, 2},
        ItemCase{"IgnitionByPosition", RecordByte::IgnitionInput, 1, 1}),
    [](const ::testing::TestParamInfo<ItemCase>& param) { return param.param.name; });

// Every item the layout fills a threshold list with stands for the number its text shows, and
// that number finds the item again.
TEST(ThresholdItems, StandForTheNumbersTheirTextsShow) {
    for (const RecordByte parameter :
         {RecordByte::StartThreshold, RecordByte::FullSpeedThreshold}) {
        const protocol::ParameterRow& row = Row(parameter);
        const std::vector<std::string> items =
            protocol::ListItems(row, protocol::InputMode::AnalogSensor);
        ASSERT_FALSE(items.empty()) << row.name;
        for (std::size_t position = 0; position < items.size(); ++position) {
            const auto value = ValueOfItem(row, static_cast<int>(position));
            ASSERT_TRUE(value) << row.name << " item " << position;
            EXPECT_EQ(*value, protocol::ThresholdValue(items[position])) << items[position];
            EXPECT_EQ(ItemOfValue(row, *value), static_cast<int>(position)) << items[position];
        }
        // The blank item after the numbers, and no selection, stand for no value.
        EXPECT_EQ(ValueOfItem(row, static_cast<int>(items.size())), std::nullopt) << row.name;
        EXPECT_EQ(ValueOfItem(row, -1), std::nullopt) << row.name;
    }
}

TEST(ListItems, StandForTheirPositions) {
    EXPECT_EQ(ValueOfItem(Row(RecordByte::PwmOutputFrequency), 5), std::uint8_t{5});
    EXPECT_EQ(ValueOfItem(Row(RecordByte::PwmOutputFrequency), -1), std::nullopt);
}

// A row's item words are the layout's, whatever mode it is in: a threshold list's lower-case
// "degrees" and the blank item after them, the list texts otherwise; nothing for no selection or
// past the list.
TEST(ItemTexts, AreTheTextsTheLayoutFillsTheListWith) {
    EXPECT_EQ(ItemText(Row(RecordByte::StartThreshold), 1), "80 degrees");
    EXPECT_EQ(ItemText(Row(RecordByte::FullSpeedThreshold), 0), "100 degrees");
    EXPECT_EQ(ItemText(Row(RecordByte::FullSpeedThreshold), 25), protocol::kBlankThresholdItem);
    EXPECT_EQ(ItemText(Row(RecordByte::FullSpeedThreshold), 26), "");
    EXPECT_EQ(ItemText(Row(RecordByte::StartRunTime), 3), "1.0s");
    EXPECT_EQ(ItemText(Row(RecordByte::StartRunTime), 4), "");
    EXPECT_EQ(ItemText(Row(RecordByte::InputSelection), 2), "CAN");
    EXPECT_EQ(ItemText(Row(RecordByte::InputSelection), 3), "");
    EXPECT_EQ(ItemText(Row(RecordByte::IgnitionInput), -1), "");
}

}  // namespace
}  // namespace fancfg::panel_core
