// Connecting and disconnecting against the simulated controller.

#include <string>
#include <vector>

#include "tests/panel/panel_fixture.h"
#include "tests/panel_core/connection_cases.h"

namespace fancfg::panel::testing {
namespace {

// Drives the panel through opening, a failed open, closing, reopening and a lost link, and checks
// the enabled controls, list contents, status text and message boxes after each. The fixture's
// simulator records the frames it receives but drops its replies, so values shown after an open
// come from the panel's own layout, not from a controller. ExpectDisconnectedPanel holds the state
// that a failed open, a close and a lost link must share. Tests that expect no further traffic
// pump the event loop for a while before they compare the whole frame list.
const Bytes kFirmwareQuery{0x3E, 0x05, 0x01, 0x0F, 0x01, 0x08, 0x00, 0xA4};
// An unwanted frame needs time to arrive: comparing the list at once would pass even with a second
// request still on its way.
constexpr auto kFewReadWindows = 300ms;  // five read windows of the fixture
// Cleared texts are spaces of a fixed width, not empty strings, and the tests compare them
// exactly.
const std::string kResultBlank(7, ' ');
const std::string kFirmwareBlank(5, ' ');

// A controller that takes commands but never answers: what the panel itself does on open is
// then all there is to see.
class Connection : public PanelFixture {
  protected:
    // Options are set in the constructor because GoogleTest runs it before SetUp. COM3 leads to a
    // device path that does not exist, which gives the failed-open test its error.
    Connection() {
        simOptions.dropReplies = true;
        panelOptions.serial.portNames.Map("COM3", "/dev/fancfg-test-no-such-device");
    }

    void ExpectDisconnectedPanel() {
        EXPECT_EQ(Dlg().Core().m_portOpen, 0);
        EXPECT_EQ(Text(id::kOpen), "Open");
        EXPECT_TRUE(Enabled(id::kOpen));
        EXPECT_TRUE(Enabled(id::kPort));
        for (const int control : kDisabledWhileClosed) {
            EXPECT_FALSE(Enabled(control)) << control;
        }
    }
};

TEST_F(Connection, OpenConnectsLaysOutForPwmAndAsksOnlyForTheFirmware) {
    ASSERT_TRUE(OpenPort());
    EXPECT_EQ(Text(id::kStatus), "COM1 open successfully");
    EXPECT_EQ(Text(id::kOpen), "Close");
    EXPECT_FALSE(Enabled(id::kPort));
    EXPECT_EQ(SelectedText(id::kIgnitionInput), "Enabled");
    EXPECT_EQ(SelectedText(id::kInputSelection), "PWM");
    EXPECT_EQ(SelectedText(id::kOverrideInput), "Ground");
    EXPECT_EQ(Dlg().Core().InputSource(), 1);
    EXPECT_EQ(SelectedText(id::kStartRunTime), "1.0s");
    EXPECT_EQ(SelectedText(id::kPwmInputFrequency), "100Hz");
    EXPECT_EQ(SelectedText(id::kPwmOutputFrequency), "100Hz");
    // Only the Analog Sensor layout fills this list, so after the PWM layout it must have no
    // items.
    EXPECT_TRUE(Items(id::kAnalogSelection).empty());
    EXPECT_EQ(Text(id::kFirmwareVersion), kFirmwareBlank);
    EXPECT_EQ(Dlg().Core().m_sendOnSelect, 1);

    for (const int control : kEnabledOnOpen) {
        EXPECT_TRUE(Enabled(control)) << control;
    }
    // No record has been read from the controller or loaded from a file yet, so there is nothing
    // to send.
    EXPECT_FALSE(Enabled(id::kSetAll));
    EXPECT_FALSE(Enabled(id::kDesiredPressure));

    ASSERT_TRUE(WaitForFrames(1));
    // Waiting on after the first frame lets an extra request show up; the one-element comparison
    // then checks count and content together.
    PumpFor(kFewReadWindows);
    EXPECT_EQ(Frames(), std::vector<Bytes>{kFirmwareQuery});
    EXPECT_TRUE(Messages().empty());
}

TEST_F(Connection, OpeningAMissingDeviceReportsItAndLeavesThePanelDisabled) {
    Choose(id::kPort, 2);
    ASSERT_EQ(Text(id::kPort), "COM3");
    Click(id::kOpen);
    ASSERT_TRUE(PumpUntil([this] { return Text(id::kStatus) == "COM3 open failed"; }));
    // The message itself, then why and what to do on the lines below it.
    const auto messages = Messages();
    // An assertion that stops the test, since messages[0] is read below.
    ASSERT_EQ(messages.size(), 1u);
    const std::string_view headline = "Get configuration port has problem.\n";
    EXPECT_TRUE(messages[0].starts_with(headline)) << messages[0];
    // Asks for more than ten characters after the headline, so an explanation must follow without
    // its wording being fixed here.
    EXPECT_GT(messages[0].size(), headline.size() + 10) << messages[0];
    ExpectDisconnectedPanel();
    EXPECT_TRUE(Frames().empty());
}

TEST_F(Connection, CloseDisablesAndClearsThePanel) {
    ASSERT_TRUE(OpenPort());
    // With no replies these texts would never be filled. The Ignition result must be blanked by
    // closing, while the inverted result and its check box must survive it.
    Dlg().SetText(id::kPwmInputInvertedResult, "Yes");
    Dlg().SetText(id::kIgnitionInputResult, "Enabled");
    Dlg().Core().View().SetChecked(id::kPwmInputInverted, true);
    // The status names the port opened, whatever the box shows by then.
    Dlg().SetText(id::kPort, "COM7");

    ASSERT_TRUE(ClosePort());
    EXPECT_EQ(Text(id::kStatus), "COM1 closed successfully");
    ExpectDisconnectedPanel();
    for (const int list : kEmptiedOnClose) {
        EXPECT_TRUE(Items(list).empty()) << list;
        EXPECT_EQ(Selected(list), -1) << list;
    }
    // These three lists keep items and selection through a close, unlike those in kEmptiedOnClose.
    EXPECT_EQ(Items(id::kIgnitionInput), (std::vector<std::string>{"Disabled", "Enabled"}));
    EXPECT_EQ(SelectedText(id::kIgnitionInput), "Enabled");
    EXPECT_EQ(Items(id::kInputSelection).size(), 3u);
    EXPECT_EQ(SelectedText(id::kInputSelection), "PWM");
    EXPECT_EQ(Items(id::kOverrideInput), (std::vector<std::string>{"Ground", "+12v"}));
    for (const int result : kResultsBlankedOnClose) {
        EXPECT_EQ(Text(result), kResultBlank) << result;
    }
    EXPECT_EQ(Text(id::kFirmwareVersion), kFirmwareBlank);
    EXPECT_EQ(Text(id::kPwmInputInvertedResult), "Yes");
    EXPECT_TRUE(Dlg().IsChecked(id::kPwmInputInverted));
    EXPECT_TRUE(Messages().empty());
}

TEST_F(Connection, EachOpenPutsTheCanInputItemsBack) {
    ASSERT_TRUE(OpenPort());
    ASSERT_TRUE(ClosePort());
    // Proves the list was emptied, so the items found after the second open were put there by that
    // open.
    ASSERT_TRUE(Items(id::kCanInput).empty());
    ASSERT_TRUE(OpenPort());
    EXPECT_EQ(Items(id::kCanInput), (std::vector<std::string>{"Coolant Temp", "Fuel Pressure"}));
}

// An unanswered Get All empties even the lists that a close leaves alone, so the second open has
// to refill them and select their defaults again.
TEST_F(Connection, ReopeningAfterAnUnansweredGetAllLaysOutForPwmAgain) {
    ASSERT_TRUE(OpenPort());
    Click(id::kGetAll);  // the controller never answers: the lists stay empty
    ASSERT_TRUE(Items(id::kInputSelection).empty());
    ASSERT_TRUE(ClosePort());
    ASSERT_TRUE(OpenPort());
    EXPECT_EQ(SelectedText(id::kIgnitionInput), "Enabled");
    EXPECT_EQ(SelectedText(id::kInputSelection), "PWM");
    EXPECT_EQ(SelectedText(id::kOverrideInput), "Ground");
    EXPECT_EQ(Items(id::kOverrideInput), (std::vector<std::string>{"Ground", "+12v"}));
    EXPECT_EQ(Dlg().Core().InputSource(), 1);
    EXPECT_EQ(SelectedText(id::kStartRunTime), "1.0s");
}

TEST_F(Connection, TwoQuickClicksOnOpenOpenOnce) {
    Click(id::kOpen);
    // The test does not pump between the clicks, so the second one comes before it has waited for
    // the first open to finish.
    Click(id::kOpen);
    ASSERT_TRUE(PumpUntil([this] { return Dlg().Core().m_portOpen == 1; }));
    ASSERT_TRUE(WaitForFrames(1));
    PumpFor(kFewReadWindows);
    // Every successful open asks for the firmware once.
    EXPECT_EQ(Frames(), std::vector<Bytes>{kFirmwareQuery});
    EXPECT_EQ(Text(id::kStatus), "COM1 open successfully");
    EXPECT_TRUE(Messages().empty());
}

TEST_F(Connection, AnEmptyPortBoxOpensNothing) {
    TypePortName("");
    Click(id::kOpen);
    PumpFor(kFewReadWindows);
    // Neither success nor failure is reported: the status keeps its initial empty text.
    EXPECT_EQ(Text(id::kStatus), "");
    EXPECT_TRUE(Enabled(id::kPort));
    EXPECT_EQ(Dlg().Core().m_portOpen, 0);
    EXPECT_TRUE(Messages().empty());
}

TEST_F(Connection, LostLinkDisconnectsAndATypedDevicePathOpensAgain) {
    ASSERT_TRUE(OpenPort());
    Sim().Unplug();
    ASSERT_TRUE(PumpUntil([this] { return Text(id::kStatus) == "COM1 connection lost"; }));
    ExpectDisconnectedPanel();
    EXPECT_EQ(Text(id::kFirmwareVersion), kFirmwareBlank);
    EXPECT_TRUE(Items(id::kPwmOutputFrequency).empty());

    // The second simulator has its own device path and frame list, so the single query found there
    // can only come from the new connection.
    const auto replacement = StartSimulator();
    TypePortName(replacement->DevicePath());
    ASSERT_TRUE(OpenPort());
    EXPECT_EQ(Text(id::kStatus), replacement->DevicePath() + " open successfully");
    EXPECT_TRUE(PumpUntil([&] { return replacement->ReceivedFrames().size() == 1; }));
    EXPECT_EQ(replacement->ReceivedFrames(), std::vector<Bytes>{kFirmwareQuery});
    ASSERT_TRUE(ClosePort());
    EXPECT_EQ(Text(id::kStatus), replacement->DevicePath() + " closed successfully");
}

}  // namespace
}  // namespace fancfg::panel::testing
