// Which values on the panel are the controller's: muted and explained until a Get All reply, a
// Verify reply or an opened file confirms them (the user's own change is only sent until a reply
// shows it), against the simulated controller.

#include <gtest/gtest.h>

#include <QWidget>
#include <initializer_list>
#include <string>

#include "platform/muted_look.h"
#include "tests/panel/connected_panel.h"

namespace fancfg::panel::testing {
namespace {

constexpr std::initializer_list<int> kSelectors{
    id::kIgnitionInput,  id::kInputSelection,     id::kAnalogSelection,    id::kPwmInputFrequency,
    id::kCanInput,       id::kOverrideInput,      id::kPwmInputInverted,   id::kStartRunTime,
    id::kStartThreshold, id::kFullSpeedThreshold, id::kPwmOutputFrequency,
};

constexpr char kTip[] = "not read from the controller yet: use Get All or Verify";

class ValueMarksTest : public ConnectedPanel {
  protected:
    void SetUp() override {
        ConnectedPanel::SetUp();
        Connect();
    }

    // What the technician sees: the look and the tool tip, and the state behind them agree.
    ::testing::AssertionResult Confirmed(int selector) {
        const QWidget& control = *Dlg().Control(selector);
        const bool muted = platform::IsMuted(control);
        const bool tip = control.toolTip() == kTip;
        const bool marked = Dlg().Core().m_valueMarks.IsConfirmed(selector);
        if (muted != tip || muted != control.font().italic() || muted == marked) {
            return ::testing::AssertionFailure() << selector << ": look and state disagree";
        }
        if (!marked) {
            return ::testing::AssertionFailure() << selector << " is tentative";
        }
        return ::testing::AssertionSuccess();
    }

    void GetAll() {
        Click(id::kGetAll);
        ASSERT_TRUE(PumpUntil([this] { return Enabled(id::kSetAll); }));
    }
};

TEST_F(ValueMarksTest, DefaultsOfAFreshConnectionAreTentativeUntilGetAll) {
    for (const int selector : kSelectors) {
        EXPECT_FALSE(Confirmed(selector)) << selector;
    }
    // The muted look is a look: the controls stay where they are and as usable as before.
    EXPECT_TRUE(Enabled(id::kIgnitionInput));
    const QWidget* list = Dlg().Control(id::kIgnitionInput);
    EXPECT_EQ(Dlg().ControlRectUnits(id::kIgnitionInput).topLeft(), QPoint(312, 134));
    EXPECT_FALSE(list->palette().color(QPalette::Active, QPalette::ButtonText) ==
                 Dlg().palette().color(QPalette::Active, QPalette::ButtonText));

    GetAll();
    for (const int selector : kSelectors) {
        EXPECT_TRUE(Confirmed(selector)) << selector;
    }
    EXPECT_EQ(list->palette().color(QPalette::Active, QPalette::ButtonText),
              Dlg().palette().color(QPalette::Active, QPalette::ButtonText));
}

TEST_F(ValueMarksTest, ANewSourceLeavesItsDefaultsTentativeAndVerifyConfirmsThem) {
    GetAll();
    SwitchSource(0);  // Analog Sensor: "0.25s", "75 degrees", "100 degrees" are the layout's

    // The user's choice went out; only a reply shows the controller took it.
    EXPECT_FALSE(Dlg().Core().m_valueMarks.IsConfirmed(id::kInputSelection));
    EXPECT_TRUE(Dlg().Core().m_valueMarks.IsGiven(id::kInputSelection));
    EXPECT_TRUE(Confirmed(id::kIgnitionInput));  // untouched by the layout
    EXPECT_TRUE(Confirmed(id::kOverrideInput));
    for (const int selector : {id::kAnalogSelection, id::kStartRunTime, id::kStartThreshold,
                               id::kFullSpeedThreshold, id::kPwmInputInverted}) {
        EXPECT_FALSE(Confirmed(selector)) << selector;
    }

    Click(id::kVerifyStartRunTime);
    EXPECT_TRUE(
        PumpUntil([this] { return Dlg().Core().m_valueMarks.IsConfirmed(id::kStartRunTime); }));
    EXPECT_TRUE(Confirmed(id::kStartRunTime));

    // The user's own change is sent, and confirmed once the controller's reply shows it.
    const auto before = Frames().size();
    Choose(id::kFullSpeedThreshold, 4);
    EXPECT_FALSE(Dlg().Core().m_valueMarks.IsConfirmed(id::kFullSpeedThreshold));
    EXPECT_TRUE(Dlg().Core().m_valueMarks.IsGiven(id::kFullSpeedThreshold));
    ASSERT_TRUE(WaitForFrames(before + 1));
    Click(id::kVerifyFullSpeedThreshold);
    EXPECT_TRUE(PumpUntil(
        [this] { return Dlg().Core().m_valueMarks.IsConfirmed(id::kFullSpeedThreshold); }));
    EXPECT_TRUE(Confirmed(id::kFullSpeedThreshold));
    EXPECT_FALSE(Confirmed(id::kStartThreshold));
}

TEST_F(ValueMarksTest, GetAllRequestAndPortCloseForgetWhatWasConfirmed) {
    GetAll();
    // Until its reply arrives, a Get All leaves nothing confirmed in the lists it empties.
    Dlg().Core().OnGetAll();
    EXPECT_FALSE(Dlg().Core().m_valueMarks.IsConfirmed(id::kStartRunTime));
    EXPECT_TRUE(
        PumpUntil([this] { return Dlg().Core().m_valueMarks.IsConfirmed(id::kStartRunTime); }));

    ASSERT_TRUE(ClosePort());
    for (const int selector : kSelectors) {
        EXPECT_FALSE(Dlg().Core().m_valueMarks.IsConfirmed(selector)) << selector;
    }
}

}  // namespace
}  // namespace fancfg::panel::testing
