// Requests from the panel with the real 902 ms read window: clicks wait their turn and each gets
// its own answer, a full queue says so, the slider sends where it is rather than where it was,
// and a pulled cable is reported once.

#include <gmock/gmock.h>

#include <QTest>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "port_diagnosis/link_failure_message.h"
#include "protocol/commands.h"
#include "serial/write_request.h"
#include "tests/panel/connected_panel.h"

namespace fancfg::panel::testing {
namespace {

constexpr std::string_view kTooManyRequests =
    "Too many requests are waiting to be sent to the controller; this one was not sent. "
    "Wait until they have gone out, then try again.";

bool Filled(const std::string& text) {
    return text.find_first_not_of(' ') != std::string::npos;
}

class RequestQueue : public ConnectedPanel {
  protected:
    RequestQueue() { panelOptions.serial.timing.readWindow = 902ms; }
    void SetUp() override {
        ConnectedPanel::SetUp();
        Connect();
    }
};

TEST_F(RequestQueue, QuickVerifyClicksGiveOneFrameAndOneResultEachInOrder) {
    struct Row {
        int verify;
        int result;
        std::uint8_t code;
    };
    constexpr std::array kRows{
        Row{id::kVerifyIgnitionInput, id::kIgnitionInputResult, protocol::CMD_GET_IGNITION_INPUT},
        Row{id::kVerifyPwmInputFrequency, id::kPwmInputFrequencyResult,
            protocol::CMD_GET_PWM_INPUT_FREQ},
        Row{id::kVerifyOverrideInput, id::kOverrideInputResult, protocol::CMD_GET_OVERRIDE_INPUT},
        Row{id::kVerifyPwmInputInverted, id::kPwmInputInvertedResult,
            protocol::CMD_GET_PWM_INVERTED},
        Row{id::kVerifyStartRunTime, id::kStartRunTimeResult, protocol::CMD_GET_START_RUN_TIME},
    };
    for (const Row& row : kRows) {
        Dlg().SetText(row.result, "");
    }
    const auto before = Frames().size();
    std::vector<int> answered;  // result boxes in the order they were filled
    const auto noteAnswers = [&] {
        for (const Row& row : kRows) {
            if (Filled(Text(row.result)) &&
                std::find(answered.begin(), answered.end(), row.result) == answered.end()) {
                answered.push_back(row.result);
            }
        }
        return answered.size() == kRows.size();
    };

    for (const Row& row : kRows) {
        Click(row.verify);
        // 0.3 s between clicks, noting each answer as it comes.
        PumpUntil(
            [&] {
                noteAnswers();
                return false;
            },
            300ms);
    }
    ASSERT_TRUE(PumpUntil(noteAnswers, 10s));

    std::vector<Bytes> expectedFrames;
    std::vector<int> expectedOrder;
    for (const Row& row : kRows) {
        expectedFrames.push_back(ShortFrame(row.code, 0x00));
        expectedOrder.push_back(row.result);
    }
    EXPECT_EQ(FramesAfter(before), expectedFrames);
    EXPECT_EQ(answered, expectedOrder);
    EXPECT_EQ(Messages(), std::vector<std::string>{});
}

TEST_F(RequestQueue, ClickPastTheBoundIsRefusedWithAMessageAndTheWaitingGoWithAClose) {
    // All within one read window: at most one request is taken meanwhile.
    constexpr std::size_t kClicks = serial::kWriteQueueCapacity + 2;
    const auto before = Frames().size();
    for (std::size_t n = 0; n < kClicks; ++n) {
        Click(id::kVerifyIgnitionInput);
    }
    const auto refused = Messages();
    ASSERT_FALSE(refused.empty());
    EXPECT_LE(refused.size(), 2u);
    EXPECT_THAT(refused, ::testing::Each(std::string(kTooManyRequests)));

    ASSERT_TRUE(ClosePort());
    EXPECT_EQ(Text(id::kStatus), "COM1 closed successfully");
    PumpFor(300ms);  // the simulator has taken in all that was written before the close
    EXPECT_LE(FramesAfter(before).size(), 2u) << "the waiting requests went with the port";

    // A new connection starts with nothing of the old one waiting.
    const auto reopened = Frames().size();
    ASSERT_TRUE(OpenPort());
    ASSERT_TRUE(WaitForFrames(reopened + 1));
    PumpFor(2 * panelOptions.serial.timing.readWindow);
    EXPECT_EQ(FramesAfter(reopened),
              std::vector<Bytes>{ShortFrame(protocol::CMD_GET_FIRMWARE_VERSION, 0x00)});
    EXPECT_EQ(Messages().size(), refused.size());
}

TEST_F(RequestQueue, SliderSendsItsLatestPositionNotABacklog) {
    Click(id::kUseSensor);  // the slider drives the motor
    ASSERT_TRUE(PumpUntil([this] { return Enabled(id::kMotorSpeed); }));
    ASSERT_TRUE(PumpUntil([this] {
        return !Frames().empty() && Frames().back().at(5) == protocol::CMD_SET_USE_SENSOR;
    }));  // the Use Sensor frame is out
    const auto before = Frames().size();

    QWidget* slider = Dlg().Control(id::kMotorSpeed);
    Click(id::kAuxRelayOn);
    for (int step = 0; step < 10; ++step) {
        QTest::keyClick(slider, Qt::Key_Right);
    }
    const int position = Dlg().TrackbarPos(id::kMotorSpeed);
    ASSERT_EQ(position, 10);
    const Bytes last = ShortFrame(protocol::CMD_SET_MOTOR_SPEED, std::uint8_t(position));
    ASSERT_TRUE(PumpUntil([&] { return LastFrame() == last; }, 5s));
    PumpFor(2 * panelOptions.serial.timing.readWindow);

    const auto sent = FramesAfter(before);
    EXPECT_EQ(sent.back(), last) << "nothing older follows the latest position";
    const auto speeds = std::count_if(sent.begin(), sent.end(), [](const Bytes& frame) {
        return frame.at(5) == protocol::CMD_SET_MOTOR_SPEED;
    });
    EXPECT_LE(speeds, 2) << "ten positions asked for";
    EXPECT_THAT(sent, ::testing::Contains(ShortFrame(protocol::CMD_SET_AUX_RELAY, 0x01)))
        << "other requests are never replaced";
}

TEST_F(RequestQueue, PulledCableWithARequestWaitingGivesOneMessage) {
    PumpFor(100ms);  // inside a read
    Click(id::kVerifyIgnitionInput);
    Click(id::kAuxRelayOn);
    Sim().Unplug();
    ASSERT_TRUE(PumpUntil([this] { return Text(id::kStatus) == "COM1 connection lost"; }));
    PumpFor(200ms);
    // The first line stays the message it always was; the cause and what follows come below.
    EXPECT_EQ(Messages(),
              std::vector<std::string>{std::string(port_diagnosis::kMsgReadFailed) + "\n" +
                                       std::string(port_diagnosis::kExplainLinkLost)});
    EXPECT_THAT(
        Messages().front(),
        ::testing::HasSubstr("The device went away: the cable was pulled or the adapter reset."));
    EXPECT_FALSE(Enabled(id::kVerifyIgnitionInput));
}

}  // namespace
}  // namespace fancfg::panel::testing
