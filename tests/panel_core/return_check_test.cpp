// Whether the unit answering after a comeback is the one that was lost.

#include "panel_core/return_check.h"

#include <gtest/gtest.h>

namespace fancfg::panel {
namespace {

using Verdict = ReturnCheck::Verdict;

TEST(CoreReturnCheck, TheFirmwareHeardBeforeTheLossDecidesAfterIt) {
    ReturnCheck check;
    EXPECT_EQ(check.Heard("V2.10"), Verdict::NotAwaited);
    EXPECT_EQ(check.Known(), "V2.10");
    ASSERT_TRUE(check.Returned());
    EXPECT_EQ(check.Heard("V3.01"), Verdict::OtherUnit);
    EXPECT_TRUE(check.Pending());  // nothing is sent to another unit until the connection ends
    EXPECT_EQ(check.Known(), "V2.10");
    EXPECT_EQ(check.Heard("V2.10"), Verdict::SameUnit);
    EXPECT_FALSE(check.Pending());
}

TEST(CoreReturnCheck, AUnitWhoseFirmwareWasNeverHeardCannotBeToldApart) {
    ReturnCheck check;
    EXPECT_FALSE(check.Returned());
    EXPECT_EQ(check.Heard("V3.01"), Verdict::NotAwaited);

    check.Reset();
    EXPECT_TRUE(check.Known().empty());
    EXPECT_FALSE(check.Returned());
}

}  // namespace
}  // namespace fancfg::panel
