// The mouse wheel changes a list or the motor speed trackbar only while that control has the
// keyboard focus; a pointer that merely passes over a control sends nothing.

#include <gtest/gtest.h>

#include <QApplication>
#include <QWheelEvent>

#include "protocol/commands.h"
#include "protocol/config_record.h"
#include "tests/panel/connected_panel.h"

namespace fancfg::panel::testing {
namespace {

class Wheel : public ConnectedPanel {
  protected:
    void SetUp() override {
        ConnectedPanel::SetUp();
        Connect();
        QApplication::setActiveWindow(&Dlg());
    }

    // One notch of the wheel turned towards the user over the middle of the control, as the
    // window system delivers it.
    static void TurnDownOver(QWidget* control) {
        const QPointF centre = QPointF(control->rect().center());
        QWheelEvent turn(centre, control->mapToGlobal(centre), QPoint(), QPoint(0, -120),
                         Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(control, &turn);
    }
};

TEST_F(Wheel, ListChangesOnlyWhileItHasTheFocus) {
    QWidget* overrideList = Dlg().Control(id::kOverrideInput);
    ASSERT_EQ(Selected(id::kOverrideInput), 0);  // "Ground"
    Dlg().Control(id::kPort)->setFocus(Qt::MouseFocusReason);
    const auto before = Frames().size();

    TurnDownOver(overrideList);
    EXPECT_EQ(Selected(id::kOverrideInput), 0);
    EXPECT_FALSE(overrideList->hasFocus()) << "a wheel turn must not give the list the focus";
    EXPECT_TRUE(NothingSentSince(before));
    EXPECT_EQ(Sim().Snapshot().record[protocol::RecordByte::OverrideInput], 0);

    overrideList->setFocus(Qt::TabFocusReason);
    TurnDownOver(overrideList);
    EXPECT_EQ(SelectedText(id::kOverrideInput), "+12v");
    ASSERT_TRUE(WaitForFrames(before + 1));
    EXPECT_EQ(LastFrame(), ShortFrame(protocol::CMD_SET_OVERRIDE_INPUT, 1));
}

TEST_F(Wheel, TrackbarMovesOnlyWhileItHasTheFocus) {
    const auto useSensor = Frames().size();
    Click(id::kUseSensor);  // the slider drives the motor
    ASSERT_TRUE(WaitForFrames(useSensor + 1));
    const auto before = Frames().size();
    QWidget* slider = Dlg().Control(id::kMotorSpeed);
    Dlg().Control(id::kPort)->setFocus(Qt::MouseFocusReason);
    const int start = Dlg().TrackbarPos(id::kMotorSpeed);

    TurnDownOver(slider);
    EXPECT_EQ(Dlg().TrackbarPos(id::kMotorSpeed), start);
    EXPECT_FALSE(slider->hasFocus());
    EXPECT_TRUE(NothingSentSince(before));

    slider->setFocus(Qt::TabFocusReason);
    // Towards the user moves a horizontal slider down its range; start from the top.
    Dlg().SetTrackbarPos(id::kMotorSpeed, 100);
    TurnDownOver(slider);
    EXPECT_LT(Dlg().TrackbarPos(id::kMotorSpeed), 100);
    ASSERT_TRUE(WaitForFrames(before + 1));
    EXPECT_EQ(LastFrame()[5], protocol::CMD_SET_MOTOR_SPEED);
}

}  // namespace
}  // namespace fancfg::panel::testing
