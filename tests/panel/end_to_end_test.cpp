// The panel with its real timing: the 902 ms read window and the 1000 ms busy pause.

#include <gmock/gmock.h>

#include <QApplication>
#include <QCursor>
#include <chrono>

#include "protocol/commands.h"
#include "protocol/config_record.h"
#include "sim/controller_state.h"
#include "tests/panel/connected_panel.h"
#include "tests/support/parameter_counts.h"

namespace fancfg::panel::testing {
namespace {

using protocol::RecordByte;
using Clock = std::chrono::steady_clock;

// Checks the panel with its one-second busy pause and, in the last test, the 902 ms read window as
// well. RealBusyPause connects in SetUp; its tests measure how long an action holds the
// user-interface thread, and check that the worker keeps writing meanwhile and the cursor is
// restored. EndToEnd plays one whole session, from reading the controller to Set All, and compares
// the panel's record, the simulator's record and every frame sent.
class RealBusyPause : public ConnectedPanel {
  protected:
    // The 300 ms delay ends well inside the 1000 ms pause, so the answer to Verify is due about
    // 700 ms before the panel is free again.
    RealBusyPause() {
        panelOptions.busyPause = 1000ms;
        // The answer comes while the panel is held by the next setting command.
        simOptions.replyDelay = 300ms;
    }
    void SetUp() override {
        ConnectedPanel::SetUp();
        Connect();
    }
};

TEST_F(RealBusyPause, ReplyArrivingDuringThePauseReachesThePanelAfterIt) {
    const auto before = Frames().size();
    Click(id::kVerifyIgnitionInput);
    // The Verify frame must be out before the next selection, because a request not yet written
    // gives way to a newer one.
    ASSERT_TRUE(WaitForFrames(before + 1));

    const auto start = Clock::now();
    Choose(id::kOverrideInput, 1);
    // Choose returns only after the pause, so the time around the call measures it.
    const auto held = Clock::now() - start;

    EXPECT_GE(held, 1000ms);
    // The worker went on during the pause: it wrote the setting...
    EXPECT_EQ(Frames().size(), before + 2);
    // ...but the answer to Verify waits for the panel.
    EXPECT_EQ(Text(id::kIgnitionInputResult), Blanks(9));
    // Pumping runs the event loop again, which lets the waiting answer through.
    EXPECT_TRUE(PumpUntil([this] { return Text(id::kIgnitionInputResult) == "Enabled"; }));
}

TEST_F(RealBusyPause, WaitCursorIsPutBackAfterEachPause) {
    // Qt keeps override cursors on a stack. With this one underneath, a missing restore would
    // leave another shape on top, and one restore too many would remove the cross.
    QApplication::setOverrideCursor(QCursor(Qt::CrossCursor));

    auto start = Clock::now();
    Choose(id::kStartRunTime, 1);
    EXPECT_GE(Clock::now() - start, 1000ms);
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::CrossCursor);

    start = Clock::now();
    Click(id::kGetAll);
    EXPECT_GE(Clock::now() - start, 1000ms);
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::CrossCursor);

    Click(id::kSetAll);
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::CrossCursor);

    QApplication::restoreOverrideCursor();
    // One restore removes the test's own cursor; a null result shows that the pauses left nothing
    // else on the stack.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

class EndToEnd : public ConnectedPanel {
  protected:
    EndToEnd() {
        panelOptions.serial.timing.readWindow = 902ms;
        panelOptions.busyPause = 1000ms;
    }
};

TEST_F(EndToEnd, GetChangeVerifySetAll) {
    Connect();  // shows the firmware version

    Click(id::kGetAll);
    // The longer limit leaves room for several read windows and pauses at real speed.
    ASSERT_TRUE(PumpUntil([this] { return Enabled(id::kSetAll); }, 10s));
    const auto received = sim::DefaultRecord();
    EXPECT_EQ(Dlg().Record(), received);
    EXPECT_EQ(SelectedText(id::kIgnitionInput), "Enabled");
    EXPECT_EQ(SelectedText(id::kStartRunTime), "0.5s");

    Choose(id::kIgnitionInput, 0);
    // Counts from the connection: firmware query, Get All, then this setting as the third frame.
    // Verify adds the fourth and the inverted setting the fifth.
    ASSERT_TRUE(WaitForFrames(3, 10s));
    EXPECT_EQ(Sim().Snapshot().record[RecordByte::IgnitionInput], 0);
    Click(id::kVerifyIgnitionInput);
    ASSERT_TRUE(PumpUntil([this] { return Text(id::kIgnitionInputResult) == "Disabled"; }, 10s));
    EXPECT_EQ(SelectedText(id::kIgnitionInput), "Disabled");

    Click(id::kPwmInputInverted);
    ASSERT_TRUE(WaitForFrames(5, 10s));

    Click(id::kSetAll);
    // Set All writes what the panel shows, the list change too, and shows the read-back.
    ASSERT_TRUE(
        PumpUntil([this] { return Text(id::kStatus) == test_support::AllTakenSummary(); }, 10s));
    EXPECT_EQ(Text(id::kIgnitionInputResult), "Disabled");
    EXPECT_EQ(Text(id::kPwmInputInvertedResult), "Yes");

    // Starts from the record first read and changes just two bytes, so a change to any other byte
    // fails the comparison.
    auto expected = received;
    expected[RecordByte::IgnitionInput] = 0;
    expected[RecordByte::PwmInputInverted] = 1;
    EXPECT_EQ(Dlg().Record(), expected);
    EXPECT_EQ(Sim().Snapshot().record, expected);
    // The order is exact. Set All accounts for the last three of the eight frames: a fresh read,
    // the record, and the read-back.
    EXPECT_THAT(Frames(),
                ::testing::ElementsAre(ShortFrame(protocol::CMD_GET_FIRMWARE_VERSION, 0),
                                       ShortFrame(protocol::CMD_GET_ALL, 0),
                                       ShortFrame(protocol::CMD_SET_IGNITION_INPUT, 0),
                                       ShortFrame(protocol::CMD_GET_IGNITION_INPUT, 0),
                                       ShortFrame(protocol::CMD_SET_PWM_INVERTED, 1),
                                       ShortFrame(protocol::CMD_GET_ALL, 0), SetAllFrame(expected),
                                       ShortFrame(protocol::CMD_GET_ALL, 0)));
}

}  // namespace
}  // namespace fancfg::panel::testing
