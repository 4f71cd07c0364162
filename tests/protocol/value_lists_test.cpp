/*
 * Checks the threshold texts offered for choice, the separate template lists with their own
 * spelling, and the version text.
 */
#include "protocol/value_lists.h"

#include <gtest/gtest.h>

namespace fancfg::protocol {
namespace {

TEST(ValueLists, ThresholdListsRunInStepsOfFive) {
    const auto start = StartThresholdItems();
    // Both ends count: (150 - 75) / 5 + 1 = 16 items, and (220 - 100) / 5 + 1 = 25 for full speed.
    ASSERT_EQ(start.size(), 16u);
    EXPECT_EQ(start.front(), "75 degrees");
    EXPECT_EQ(start[1], "80 degrees");
    EXPECT_EQ(start.back(), "150 degrees");
    const auto full = FullSpeedThresholdItems();
    ASSERT_EQ(full.size(), 25u);
    EXPECT_EQ(full.front(), "100 degrees");
    EXPECT_EQ(full.back(), "220 degrees");
    EXPECT_EQ(TemplateStartThresholdItems()[1], "80  degrees");
    EXPECT_EQ(TemplateFullSpeedThresholdItems().front(), "155 degrees");
    EXPECT_EQ(TemplateFullSpeedThresholdItems().size(), 14u);
    EXPECT_EQ(kBlankThresholdItem, std::string(11, ' '));
}

TEST(ValueLists, Version) {
    EXPECT_EQ(VersionText(), "V2.18");
}

}  // namespace
}  // namespace fancfg::protocol
