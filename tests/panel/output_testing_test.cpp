// The "Testing" group against the simulated controller: relay, motor speed slider and
// "Use Sensor".

#include <gmock/gmock.h>

#include <QTest>

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/commands.h"
#include "tests/panel/connected_panel.h"

namespace fancfg::panel::testing {
namespace {

// Test listings name each case of a table by its name rather than by its bytes.
template <typename Case>
requires requires(const Case& c) {
    // The constraint limits this printer to types with a name that converts to std::string_view;
    // GoogleTest prints other types, such as SlideStep, in its usual way.
    std::string_view(c.name);
}
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

class OutputTesting : public ConnectedPanel {
  protected:
    void SetUp() override {
        ConnectedPanel::SetUp();
        Connect();
    }

    // The trackbar reports a position as it does while the user drags it.
    void SlideTo(int position) {
        Dlg().SetTrackbarPos(id::kMotorSpeed, position);
        Dlg().Core().OnMotorSpeedScroll();
    }
};

TEST_F(OutputTesting, RelayOnAndOff) {
    const auto before = Frames().size();

    Click(id::kAuxRelayOn);
    ASSERT_TRUE(WaitForFrames(before + 1));
    EXPECT_EQ(Sim().Snapshot().outputs.auxRelay, 1);
    Click(id::kAuxRelayOff);
    ASSERT_TRUE(WaitForFrames(before + 2));
    EXPECT_EQ(Sim().Snapshot().outputs.auxRelay, 0);

    // The bytes are written out in full here, so this check does not depend on the ShortFrame
    // helper that the other tests use.
    EXPECT_THAT(FramesAfter(before),
                ::testing::ElementsAre(Bytes{0x3E, 0x05, 0x01, 0x0F, 0x01, 0x36, 0x01, 0x75},
                                       Bytes{0x3E, 0x05, 0x01, 0x0F, 0x01, 0x36, 0x00, 0x76}));
}

// One notification from the trackbar: where it stands, whether a frame must follow, and the exact
// label including its padding.
struct SlideStep {
    int position;
    bool sends;
    const char* label;
};

TEST_F(OutputTesting, SliderSendsEachNewPositionOnce) {
    ASSERT_EQ(Dlg().Core().InputSource(), 1);
    const std::vector<SlideStep> steps{
        {0, false, "  0 Percent  "},  // the first notification repeats the initial 0
        {40, true, " 40 Percent  "},
        {40, false, " 40 Percent  "},  // the notification that ends a drag
        {41, true, " 41 Percent  "},
        {0, true, "  0 Percent  "},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.position);
        const auto before = Frames().size();
        SlideTo(step.position);
        EXPECT_EQ(Text(id::kMotorSpeedText), step.label);
        EXPECT_EQ(Dlg().Core().m_motorSpeedText, step.label);
        if (step.sends) {
            ASSERT_TRUE(WaitForFrames(before + 1));
            EXPECT_EQ(LastFrame(), ShortFrame(protocol::CMD_SET_MOTOR_SPEED,
                                              static_cast<std::uint8_t>(step.position)));
            EXPECT_EQ(Sim().Snapshot().outputs.motorSpeed, step.position);
        } else {
            EXPECT_TRUE(NothingSentSince(before));
        }
    }
}

TEST_F(OutputTesting, TrackbarKeysReachTheMotor) {
    QWidget* slider = Dlg().Control(id::kMotorSpeed);
    ASSERT_NE(slider, nullptr);
    struct Key {
        Qt::Key key;
        bool sends;
        int position;
    };
    // End is pressed twice on purpose: the first press moves to 100 and sends, the second leaves
    // the position at 100 and must send nothing. Home then goes to 0 and sends again.
    const Key keys[] = {
        {Qt::Key_End, true, 100}, {Qt::Key_End, false, 100}, {Qt::Key_Home, true, 0}};
    for (const auto& k : keys) {
        const auto before = Frames().size();
        QTest::keyClick(slider, k.key);
        EXPECT_EQ(Dlg().TrackbarPos(id::kMotorSpeed), k.position);
        if (k.sends) {
            ASSERT_TRUE(WaitForFrames(before + 1));
            EXPECT_EQ(LastFrame(), ShortFrame(protocol::CMD_SET_MOTOR_SPEED,
                                              static_cast<std::uint8_t>(k.position)));
        } else {
            EXPECT_TRUE(NothingSentSince(before));
        }
    }
}

// The displayed position and the last speed sent are separate state. The click moves the display
// from 90 to 70 but leaves 90 as the last speed sent, so returning to 90 is silent and 95 is sent.
TEST_F(OutputTesting, UseSensorResetsTheSliderWithoutForgettingTheLastSpeedSent) {
    SwitchSource(0);
    ASSERT_EQ(Dlg().TrackbarPos(id::kMotorSpeed), 70);
    auto before = Frames().size();
    SlideTo(90);
    ASSERT_TRUE(WaitForFrames(before + 1));
    EXPECT_EQ(Text(id::kMotorSpeedText), " 90 Degrees F");

    before = Frames().size();
    Click(id::kUseSensor);
    EXPECT_EQ(Dlg().TrackbarPos(id::kMotorSpeed), 70);
    EXPECT_EQ(Text(id::kMotorSpeedText), " 70 Degrees F");
    ASSERT_TRUE(WaitForFrames(before + 1));
    // Exactly one frame is allowed: the reset to 70 must not go out as a motor speed.
    EXPECT_THAT(FramesAfter(before),
                ::testing::ElementsAre(ShortFrame(protocol::CMD_SET_USE_SENSOR, 0x00)));

    before = Frames().size();
    SlideTo(90);  // back to the position sent before the reset
    EXPECT_TRUE(NothingSentSince(before));
    SlideTo(95);
    ASSERT_TRUE(WaitForFrames(before + 1));
    EXPECT_EQ(LastFrame(), ShortFrame(protocol::CMD_SET_MOTOR_SPEED, 95));
}

// What a click on "Use Sensor" does to the slider for one input source. With resetPosition -1 the
// label field is not used.
struct UseSensorCase {
    const char* name;
    int source;
    int resetPosition;  // -1: the position is left as it was
    const char* resetLabel;
};

class UseSensor : public OutputTesting, public ::testing::WithParamInterface<UseSensorCase> {};

TEST_P(UseSensor, TogglesTheSliderAndTellsTheController) {
    const auto& c = GetParam();
    SwitchSource(c.source);
    ASSERT_TRUE(Dlg().IsChecked(id::kUseSensor));
    ASSERT_EQ(Dlg().Core().m_manualSpeed, 0);
    Dlg().SetTrackbarPos(id::kMotorSpeed, Dlg().TrackbarMin(id::kMotorSpeed) + 3);
    const int position = Dlg().TrackbarPos(id::kMotorSpeed);
    const std::string label = Text(id::kMotorSpeedText);

    struct Expected {
        bool checked;
        int manualSpeed;
        std::uint8_t sent;
    };
    const Expected clicks[] = {{false, 1, 0x00}, {true, 0, 0x01}};
    for (const auto& expected : clicks) {
        const auto before = Frames().size();
        Click(id::kUseSensor);

        EXPECT_EQ(Dlg().IsChecked(id::kUseSensor), expected.checked);
        EXPECT_EQ(Dlg().Core().m_manualSpeed, expected.manualSpeed);
        for (const int control : {id::kMotorSpeed, id::kMotorSpeedText, id::kMotorSpeedGroup}) {
            EXPECT_EQ(Enabled(control), expected.manualSpeed == 1) << control;
        }
        if (c.resetPosition < 0) {
            EXPECT_EQ(Dlg().TrackbarPos(id::kMotorSpeed), position);
            EXPECT_EQ(Text(id::kMotorSpeedText), label);
        } else {
            EXPECT_EQ(Dlg().TrackbarPos(id::kMotorSpeed), c.resetPosition);
            EXPECT_EQ(Text(id::kMotorSpeedText), c.resetLabel);
        }
        ASSERT_TRUE(WaitForFrames(before + 1));
        EXPECT_THAT(FramesAfter(before), ::testing::ElementsAre(ShortFrame(
                                             protocol::CMD_SET_USE_SENSOR, expected.sent)));
        EXPECT_EQ(Sim().Snapshot().outputs.useSensor, expected.sent);
    }
}

// The percent label after a reset has no trailing spaces, unlike the "  0 Percent  " that
// scrolling writes; the comparison is exact.
INSTANTIATE_TEST_SUITE_P(Panel, UseSensor,
                         ::testing::Values(UseSensorCase{"AnalogSensor", 0, 70, " 70 Degrees F"},
                                           UseSensorCase{"Pwm", 1, 0, "  0 Percent"},
                                           UseSensorCase{"Can", 2, -1, ""}),
                         CaseName{});

TEST_F(OutputTesting, UseSensorBoxFollowsTheSpeedModeNotItsOwnToggle) {
    // The panel believes the slider drives the motor while the box shows "Use Sensor": the
    // click means "use the sensor" and the box must say so.
    ASSERT_TRUE(Dlg().IsChecked(id::kUseSensor));
    Dlg().Core().m_manualSpeed = 1;
    const auto before = Frames().size();

    Click(id::kUseSensor);  // the box toggles itself to cleared

    EXPECT_TRUE(Dlg().IsChecked(id::kUseSensor));
    EXPECT_EQ(Dlg().Core().m_manualSpeed, 0);
    EXPECT_FALSE(Enabled(id::kMotorSpeed));
    ASSERT_TRUE(WaitForFrames(before + 1));
    EXPECT_EQ(LastFrame(), ShortFrame(protocol::CMD_SET_USE_SENSOR, 0x01));
}

TEST_F(OutputTesting, SliderTextInCanModeIsInDegrees) {
    SwitchSource(2);
    // Seven above the minimum must read as 7, so the expected text also relies on a minimum of 0
    // in this mode.
    SlideTo(Dlg().TrackbarMin(id::kMotorSpeed) + 7);
    EXPECT_EQ(Text(id::kMotorSpeedText), "  7 Degrees F");
}

}  // namespace
}  // namespace fancfg::panel::testing
