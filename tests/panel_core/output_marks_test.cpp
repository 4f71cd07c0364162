// Whether the Testing group's relay and motor state is still the controller's after a comeback.

#include "panel_core/output_marks.h"

#include <gtest/gtest.h>

#include <span>
#include <string>

#include "panel_core/control_ids.h"
#include "tests/panel_core/fake_view.h"

namespace fancfg::panel {
namespace {

using panel_core::testing::FakeView;

// The two groups are listed apart because their marks are lifted apart, so each needs its own
// check.
constexpr int kRelay[] = {id::kAuxRelayOn, id::kAuxRelayOff};
constexpr int kSpeed[] = {id::kMotorSpeed, id::kMotorSpeedText, id::kUseSensor};

class CoreOutputMarks : public ::testing::Test {
  protected:
    // AllMuted and NoneMuted are not opposites: with one control of a group muted and another not,
    // both return false, so a half-muted group fails whichever check is made.
    bool AllMuted(std::span<const int> ids) const {
        for (const int control : ids) {
            if (!view_.IsControlMuted(control)) {
                return false;
            }
        }
        return true;
    }
    bool NoneMuted(std::span<const int> ids) const {
        for (const int control : ids) {
            if (view_.IsControlMuted(control)) {
                return false;
            }
        }
        return true;
    }

    // Must stay declared before marks_, which is constructed with this view; members are
    // initialised in declaration order.
    FakeView view_{
        {id::kAuxRelayOn, id::kAuxRelayOff, id::kMotorSpeed, id::kMotorSpeedText, id::kUseSensor}};
    OutputMarks marks_{view_};
};

TEST_F(CoreOutputMarks, AComebackMutesBothAndEachIsKnownAgainOnItsOwn) {
    marks_.MarkUnknown();
    EXPECT_TRUE(marks_.RelayUnknown());
    EXPECT_TRUE(marks_.SpeedUnknown());
    EXPECT_TRUE(AllMuted(kRelay));
    EXPECT_TRUE(AllMuted(kSpeed));
    // Searching backwards from position 0 can only match at the very start, so a result of 0 means
    // the tip begins with these words.
    EXPECT_EQ(view_.At(id::kAuxRelayOn).toolTip.rfind("unknown since the connection came back", 0),
              0U);
    EXPECT_NE(view_.At(id::kUseSensor).toolTip.find("Use Sensor"), std::string::npos);

    // The relay goes first while the speed is still unknown, so lifting both marks at once would
    // fail the AllMuted check on the speed group.
    marks_.RelaySet();
    EXPECT_FALSE(marks_.RelayUnknown());
    EXPECT_TRUE(NoneMuted(kRelay));
    EXPECT_TRUE(AllMuted(kSpeed));

    marks_.SpeedSet();
    EXPECT_FALSE(marks_.SpeedUnknown());
    EXPECT_TRUE(NoneMuted(kSpeed));
}

TEST_F(CoreOutputMarks, ANewPortClearsBoth) {
    marks_.MarkUnknown();
    marks_.Clear();
    EXPECT_FALSE(marks_.RelayUnknown());
    EXPECT_FALSE(marks_.SpeedUnknown());
    EXPECT_TRUE(NoneMuted(kRelay));
    EXPECT_TRUE(NoneMuted(kSpeed));
}

}  // namespace
}  // namespace fancfg::panel
