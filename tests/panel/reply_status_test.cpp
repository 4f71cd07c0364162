// A controller that stays silent or answers garbage shows in the status line, until a reply the
// panel can read brings the connection's own status back.
#include <gtest/gtest.h>

#include "protocol/commands.h"
#include "protocol/value_lists.h"
#include "sim/reply_layout.h"
#include "tests/panel/panel_fixture.h"
#include "tests/serial/pty_pair.h"

namespace fancfg::panel::testing {
namespace {

class DroppingController : public PanelFixture {
  protected:
    DroppingController() { simOptions.dropReplies = true; }
};

TEST_F(DroppingController, AnUnansweredRequestSaysSoInTheStatusLine) {
    ASSERT_TRUE(OpenPort());
    EXPECT_EQ(Text(id::kStatus), "COM1 open successfully");
    EXPECT_TRUE(
        PumpUntil([this] { return Text(id::kStatus) == "COM1: no reply from the controller"; }));
    // Closing gives the line back to the connection.
    ASSERT_TRUE(ClosePort());
    EXPECT_EQ(Text(id::kStatus), "COM1 closed successfully");
}

// Noise on the line ahead of each reply, as `fancfg-sim --garbage 40` sends it: the panel reads
// the well-formed reply behind the noise, as the log and fancfg-cli do.
class GarblingController : public PanelFixture {
  protected:
    GarblingController() { simOptions.garbageBytes = 40; }
};

TEST_F(GarblingController, RepliesBehindNoiseFillThePanelAndCountAsReadable) {
    ASSERT_TRUE(OpenPort());
    ASSERT_TRUE(PumpUntil([this] { return Text(id::kFirmwareVersion) == "FW1.3"; }));

    Click(id::kGetAll);
    ASSERT_TRUE(PumpUntil([this] { return Enabled(id::kSetAll); }));
    EXPECT_EQ(SelectedText(id::kInputSelection), "PWM");
    EXPECT_EQ(SelectedText(id::kStartRunTime), "0.5s");
    EXPECT_EQ(SelectedText(id::kPwmOutputFrequency), "1KHz");

    Click(id::kVerifyStartRunTime);
    EXPECT_TRUE(PumpUntil([this] { return Text(id::kStartRunTimeResult) == "0.5s"; }));
    EXPECT_EQ(Text(id::kStatus), "COM1 open successfully");
}

// The test plays the controller on a pseudo-terminal of its own.
class PlayedController : public PanelFixture {
  protected:
    PlayedController() { panelOptions.serial.portNames.Map("COM2", line.SlavePath()); }
    serial::testing::PtyPair line;
};

TEST_F(PlayedController, AReadableReplyBringsTheConnectionStatusBack) {
    Choose(id::kPort, 1);
    ASSERT_TRUE(OpenPort());
    ASSERT_EQ(line.Read(8, 2s).size(), 8u) << "the firmware query";
    ASSERT_TRUE(
        PumpUntil([this] { return Text(id::kStatus) == "COM2: no reply from the controller"; }));

    line.Write(std::vector<std::uint8_t>{0x3C, 0x05, 0x01, 0x0F, 0x99, 0x00});
    ASSERT_TRUE(PumpUntil([this] { return Text(id::kStatus) == "COM2: 1 unreadable reply"; }));
    // Noise with no reply in it, not even at the fixed positions.
    line.Write(std::vector<std::uint8_t>{0xA5, 0x5A, 0xFF, 0x00, 0xA5, 0x5A, 0xFF, 0x00});
    ASSERT_TRUE(PumpUntil([this] { return Text(id::kStatus) == "COM2: 2 unreadable replies"; }));

    line.Write(
        sim::FirmwareReply(protocol::kNodeAddress, protocol::CMD_GET_FIRMWARE_VERSION, "FW2.0"));
    EXPECT_TRUE(PumpUntil([this] { return Text(id::kStatus) == "COM2 open successfully"; }));
    EXPECT_EQ(Text(id::kFirmwareVersion), "FW2.0");
}

}  // namespace
}  // namespace fancfg::panel::testing
