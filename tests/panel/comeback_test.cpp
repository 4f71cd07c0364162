// A controller whose cable is pulled and plugged in again: the panel waits for the same device
// (named by a link that stands for its /dev/serial/by-id name, announced by the fake device
// database as udev would), opens it again by itself, and leaves the outputs alone.

#include <gmock/gmock.h>

#include <QTemporaryDir>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "panel_core/value_marks.h"
#include "platform/muted_look.h"
#include "port_diagnosis/link_failure_message.h"
#include "port_discovery/port_discovery.h"
#include "protocol/commands.h"
#include "tests/panel/frame_helpers.h"
#include "tests/panel/panel_fixture.h"
#include "tests/port_discovery/fake_device_database.h"
#include "tests/serial/ser2net_server.h"

namespace fancfg::panel::testing {
namespace {

using port_discovery::PortDiscovery;
using port_discovery::testing::FakeDeviceDatabase;
using port_discovery::testing::UsbAdapter;

constexpr std::string_view kAwaiting = "COM1: connection lost, waiting for it to come back";
constexpr std::array kSelectors{
    id::kIgnitionInput,  id::kInputSelection,     id::kAnalogSelection,   id::kPwmInputFrequency,
    id::kCanInput,       id::kOverrideInput,      id::kPwmInputInverted,  id::kStartRunTime,
    id::kStartThreshold, id::kFullSpeedThreshold, id::kPwmOutputFrequency};

// The controller on a pseudo-terminal behind a link of its own: the link stands for the
// adapter's by-id name, and the database lists the adapter while it is plugged in.
class Comeback : public PanelFixture {
  protected:
    Comeback() {
        link_ = std::filesystem::path(dir_.path().toStdString()) / "usb-Morvane_Fan_Ctl_42-if00";
        com1Path = link_.string();
        auto database = std::make_unique<FakeDeviceDatabase>();
        bench_.emplace(database->Control());
        panelOptions.portDiscovery = std::make_shared<const PortDiscovery>(std::move(database));
        PlugIn();
    }

    // The adapter arrives: its device and link first, then udev's news.
    void PlugIn() {
        controller_ = std::make_unique<sim::PtyController>(simOptions, link_);
        bench_->Plug(UsbAdapter(controller_->DevicePath(), "/dev/serial/by-id/usb-Morvane_42",
                                "Morvane", "Fan Controller", "42"));
    }

    // The adapter is pulled: its link goes, the device hangs up, udev says so. (The link
    // first, and the device gone for good: a pseudo-terminal's number is soon another's.)
    void PullOut() {
        const std::string node = controller_->DevicePath();
        std::filesystem::remove(link_);
        controller_.reset();
        bench_->Pull(node);
    }

    void Connect() {
        ASSERT_TRUE(OpenPort());
        ASSERT_TRUE(PumpUntil([this] { return Text(id::kFirmwareVersion) == "FW1.3"; }));
    }

    bool AnyConfirmed() {
        return std::any_of(kSelectors.begin(), kSelectors.end(), [this](int selector) {
            return Dlg().Core().m_valueMarks.IsConfirmed(selector);
        });
    }

    QTemporaryDir dir_;
    std::filesystem::path link_;
    std::optional<FakeDeviceDatabase::Handle> bench_;
    std::unique_ptr<sim::PtyController> controller_;
};

TEST_F(Comeback, TheSameDeviceBackIsReopenedAndOnlyTheFirmwareIsAsked) {
    Connect();
    Click(id::kGetAll);
    ASSERT_TRUE(
        PumpUntil([this] { return Dlg().Core().m_valueMarks.IsConfirmed(id::kStartRunTime); }));
    Choose(id::kStartRunTime, 3);
    const std::string runTime = SelectedText(id::kStartRunTime);
    Click(id::kAuxRelayOn);
    ASSERT_TRUE(PumpUntil([this] {
        return controller_->ReceivedFrames().back() == ShortFrame(protocol::CMD_SET_AUX_RELAY, 1);
    }));

    PullOut();
    ASSERT_TRUE(PumpUntil([this] { return Text(id::kStatus) == kAwaiting; }));
    EXPECT_TRUE(Messages().empty()) << "the wait is said on the status line, not in a box";
    EXPECT_EQ(Text(id::kOpen), "Close");
    EXPECT_FALSE(Enabled(id::kPort));
    EXPECT_FALSE(Enabled(id::kStartRunTime));
    EXPECT_FALSE(Enabled(id::kAuxRelayOn));
    EXPECT_EQ(SelectedText(id::kStartRunTime), runTime) << "what was shown stays while it waits";

    PlugIn();
    ASSERT_TRUE(PumpUntil([this] { return Text(id::kStatus) == "COM1: reconnected"; }));
    EXPECT_EQ(Dlg().Core().m_portOpen, 1);
    EXPECT_TRUE(Enabled(id::kStartRunTime));
    EXPECT_TRUE(Enabled(id::kAuxRelayOn));
    EXPECT_EQ(SelectedText(id::kStartRunTime), runTime);
    ASSERT_TRUE(PumpUntil([this] { return Text(id::kFirmwareVersion) == "FW1.3"; }));
    EXPECT_EQ(controller_->ReceivedFrames(),
              std::vector<Bytes>{ShortFrame(protocol::CMD_GET_FIRMWARE_VERSION, 0)})
        << "the outputs are not driven again by themselves";
    EXPECT_FALSE(AnyConfirmed()) << "the controller may have reset";
    EXPECT_TRUE(platform::IsMuted(*Dlg().Control(id::kStartRunTime)));
    EXPECT_TRUE(Dlg().Core().m_outputMarks.RelayUnknown());
    EXPECT_TRUE(Dlg().Core().m_outputMarks.SpeedUnknown());
    EXPECT_TRUE(platform::IsMuted(*Dlg().Control(id::kAuxRelayOn)));
    EXPECT_TRUE(platform::IsMuted(*Dlg().Control(id::kUseSensor)));
    EXPECT_TRUE(Messages().empty());

    // The user acts: the relay is known again, the speed not yet.
    Click(id::kAuxRelayOff);
    ASSERT_TRUE(PumpUntil([this] {
        return controller_->ReceivedFrames().back() == ShortFrame(protocol::CMD_SET_AUX_RELAY, 0);
    }));
    EXPECT_FALSE(Dlg().Core().m_outputMarks.RelayUnknown());
    EXPECT_FALSE(platform::IsMuted(*Dlg().Control(id::kAuxRelayOn)));
    EXPECT_TRUE(Dlg().Core().m_outputMarks.SpeedUnknown());
    ASSERT_TRUE(ClosePort());
    EXPECT_EQ(Text(id::kStatus), "COM1 closed successfully");
}

TEST_F(Comeback, AnotherDevicePluggedInMeanwhileIsLeftAlone) {
    Connect();
    PullOut();
    ASSERT_TRUE(PumpUntil([this] { return Text(id::kStatus) == kAwaiting; }));
    const auto stranger = StartSimulator();
    const int heldBySimulator = DescriptorsOpenOn(stranger->DevicePath());
    bench_->Plug(
        UsbAdapter(stranger->DevicePath(), "/dev/serial/by-id/usb-Other_7", "Other", "Cable", "7"));
    ASSERT_TRUE(PumpUntil([this] { return Items(id::kPort).size() > 22; }));
    PumpFor(5 * panelOptions.serial.timing.readWindow);
    EXPECT_EQ(Text(id::kStatus), kAwaiting);
    EXPECT_TRUE(stranger->ReceivedFrames().empty());
    EXPECT_EQ(DescriptorsOpenOn(stranger->DevicePath()), heldBySimulator);
}

TEST_F(Comeback, CloseEndsTheWaitWithoutAMessage) {
    Connect();
    PullOut();
    ASSERT_TRUE(PumpUntil([this] { return Text(id::kStatus) == kAwaiting; }));
    Click(id::kOpen);
    ASSERT_TRUE(PumpUntil([this] { return Text(id::kStatus) == "COM1 connection lost"; }));
    EXPECT_EQ(Text(id::kOpen), "Open");
    EXPECT_TRUE(Enabled(id::kPort));
    EXPECT_FALSE(Enabled(id::kStartRunTime));
    EXPECT_TRUE(Items(id::kStartRunTime).empty()) << "left as a close leaves it";

    // The device coming back later is not opened: nobody waits for it any more.
    PlugIn();
    PumpFor(5 * panelOptions.serial.timing.readWindow);
    EXPECT_EQ(Dlg().Core().m_portOpen, 0);
    EXPECT_TRUE(controller_->ReceivedFrames().empty());
    EXPECT_TRUE(Messages().empty());
}

// The unit that answers on the port that came back is another one (a different firmware): it
// is told, asked nothing more and the port is closed; the values shown stay for the next open.
TEST_F(Comeback, AnotherControllerOnThePortThatCameBackIsToldAndHearsNothingMore) {
    Connect();
    Click(id::kGetAll);
    ASSERT_TRUE(
        PumpUntil([this] { return Dlg().Core().m_valueMarks.IsConfirmed(id::kStartRunTime); }));
    Click(id::kAuxRelayOn);
    ASSERT_TRUE(PumpUntil([this] {
        return controller_->ReceivedFrames().back() == ShortFrame(protocol::CMD_SET_AUX_RELAY, 1);
    }));
    PullOut();
    ASSERT_TRUE(PumpUntil([this] { return Text(id::kStatus) == kAwaiting; }));

    sim::SimOptions other = simOptions;
    other.firmware = "FW2.0";
    controller_ = std::make_unique<sim::PtyController>(other, link_);
    bench_->Plug(UsbAdapter(controller_->DevicePath(), "/dev/serial/by-id/usb-Morvane_42",
                            "Morvane", "Fan Controller", "42"));

    ASSERT_TRUE(PumpUntil([this] { return Text(id::kStatus) == "COM1 closed successfully"; }));
    EXPECT_THAT(Messages(), ::testing::ElementsAre(
                                "COM1: another controller answered when the port came back "
                                "(firmware FW2.0; the one that was lost had FW1.3). Only its "
                                "firmware was asked; nothing else was sent to it, and the port is "
                                "closed. Open the port again to work with this controller."));
    EXPECT_EQ(controller_->ReceivedFrames(),
              std::vector<Bytes>{ShortFrame(protocol::CMD_GET_FIRMWARE_VERSION, 0)});
    EXPECT_EQ(Dlg().Core().m_portOpen, 0);
    EXPECT_EQ(Text(id::kOpen), "Open");
    EXPECT_TRUE(Enabled(id::kPort));
    EXPECT_FALSE(Enabled(id::kAuxRelayOn));
    EXPECT_FALSE(Enabled(id::kGetAll));

    // Opened on purpose, it is a new connection like any other.
    ASSERT_TRUE(OpenPort());
    EXPECT_TRUE(PumpUntil([this] { return Text(id::kFirmwareVersion) == "FW2.0"; }));
    EXPECT_EQ(Text(id::kStatus), "COM1 open successfully");
    EXPECT_TRUE(Enabled(id::kAuxRelayOn));
}

// Until the unit that came back has answered, its controls stay held: nothing the user does
// can reach a unit that may be another.
class SlowComeback : public Comeback {
  protected:
    SlowComeback() { simOptions.replyDelay = std::chrono::milliseconds(400); }
};

TEST_F(SlowComeback, TheControlsComeBackOnlyOnceTheFirmwareShowsTheSameUnit) {
    Connect();
    PullOut();
    ASSERT_TRUE(PumpUntil([this] { return Text(id::kStatus) == kAwaiting; }));
    PlugIn();
    ASSERT_TRUE(PumpUntil([this] {
        return Text(id::kStatus) == "COM1: reconnected, checking that it is the same controller";
    }));
    EXPECT_FALSE(Enabled(id::kAuxRelayOn));
    EXPECT_FALSE(Enabled(id::kGetAll));
    EXPECT_TRUE(Enabled(id::kGetFirmwareVersion)) << "the firmware may be asked again";
    ASSERT_TRUE(PumpUntil([this] { return Text(id::kStatus) == "COM1: reconnected"; }));
    EXPECT_TRUE(Enabled(id::kAuxRelayOn));
    EXPECT_TRUE(Enabled(id::kGetAll));
    EXPECT_TRUE(Messages().empty());
}

class ComebackTooLate : public Comeback {
  protected:
    ComebackTooLate() { panelOptions.comeback.window = std::chrono::milliseconds(300); }
};

TEST_F(ComebackTooLate, ADeviceThatStaysAwayIsOneMessageAndAClosedPanel) {
    Connect();
    PullOut();
    ASSERT_TRUE(PumpUntil([this] { return Text(id::kStatus) == "COM1 connection lost"; }));
    EXPECT_EQ(Messages(),
              std::vector<std::string>{std::string(port_diagnosis::kMsgReadFailed) + "\n" +
                                       std::string(port_diagnosis::kExplainLinkLost)});
    EXPECT_EQ(Text(id::kOpen), "Open");
    EXPECT_TRUE(Enabled(id::kPort));
    EXPECT_FALSE(Enabled(id::kGetAll));

    PlugIn();
    PumpFor(5 * panelOptions.serial.timing.readWindow);
    EXPECT_EQ(Dlg().Core().m_portOpen, 0);
    EXPECT_EQ(Messages().size(), 1u);
    // The technician opens it again as always: a fresh connection, nothing in doubt.
    ASSERT_TRUE(OpenPort());
    EXPECT_EQ(Text(id::kStatus), "COM1 open successfully");
    EXPECT_FALSE(Dlg().Core().m_outputMarks.RelayUnknown());
}

// A port typed as a path (a link of the technician's own, as fancfg-sim --link makes one) is no
// device the list shows: the panel waits for the path itself to lead somewhere again.
class TypedPathComeback : public PanelFixture {
  protected:
    TypedPathComeback() {
        link_ = std::filesystem::path(dir_.path().toStdString()) / "fan";
        panelOptions.portDiscovery =
            std::make_shared<const PortDiscovery>(std::make_unique<FakeDeviceDatabase>());
        controller_ = std::make_unique<sim::PtyController>(simOptions, link_);
    }
    void PullOut() {
        std::filesystem::remove(link_);
        controller_.reset();
    }
    std::string Awaiting() const {
        return link_.string() + ": connection lost, waiting for it to come back";
    }

    QTemporaryDir dir_;
    std::filesystem::path link_;
    std::unique_ptr<sim::PtyController> controller_;
};

TEST_F(TypedPathComeback, ThePathBackIsReopenedAndOnlyTheFirmwareIsAsked) {
    TypePortName(link_.string());
    ASSERT_TRUE(OpenPort());
    ASSERT_TRUE(PumpUntil([this] { return Text(id::kFirmwareVersion) == "FW1.3"; }));
    PullOut();
    ASSERT_TRUE(PumpUntil([this] { return Text(id::kStatus) == Awaiting(); }));
    PumpFor(3 * panelOptions.comeback.longestRetry);
    EXPECT_EQ(Text(id::kStatus), Awaiting()) << "a path that leads nowhere is not opened";

    controller_ = std::make_unique<sim::PtyController>(simOptions, link_);
    ASSERT_TRUE(
        PumpUntil([this] { return Text(id::kStatus) == link_.string() + ": reconnected"; }));
    EXPECT_EQ(Dlg().Core().m_portOpen, 1);
    EXPECT_TRUE(Enabled(id::kGetAll));
    EXPECT_EQ(Text(id::kFirmwareVersion), "FW1.3");
    EXPECT_EQ(controller_->ReceivedFrames(),
              std::vector<Bytes>{ShortFrame(protocol::CMD_GET_FIRMWARE_VERSION, 0)});
    EXPECT_TRUE(Messages().empty());
}

// A port on another machine has no hot-plug news: the panel tries the address again on a short
// back-off until the server answers.
class NetworkComeback : public PanelFixture {};

TEST_F(NetworkComeback, TheServerAnsweringAgainIsReconnected) {
    using serial::testing::Ser2netMode;
    auto server =
        std::make_unique<serial::testing::Ser2netServer>(Sim().DevicePath(), Ser2netMode::Rfc2217);
    TypePortName(server->Url());
    ASSERT_TRUE(OpenPort()) << server->Log();
    ASSERT_TRUE(PumpUntil([this] { return Text(id::kFirmwareVersion) == "FW1.3"; }));
    const std::string url = server->Url();
    server->Stop();
    ASSERT_TRUE(PumpUntil([&] {
        return Text(id::kStatus) == url + ": connection lost, waiting for it to come back";
    }));
    const auto frames = Frames().size();
    server->Restart();
    ASSERT_TRUE(PumpUntil([&] { return Text(id::kStatus) == url + ": reconnected"; }))
        << server->Log();
    EXPECT_TRUE(WaitForFrames(frames + 1));
    EXPECT_EQ(FramesAfter(frames),
              std::vector<Bytes>{ShortFrame(protocol::CMD_GET_FIRMWARE_VERSION, 0)});
    EXPECT_TRUE(Messages().empty());
}

}  // namespace
}  // namespace fancfg::panel::testing
