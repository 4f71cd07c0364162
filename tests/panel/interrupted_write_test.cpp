// A Set All or Send Selected whose frames went out but whose read-backs the lost link took: the
// panel says so at once, records the write as unproven, and when the unit comes back reads it (a
// read only) and shows which rows hold what was sent. The unit is the simulated controller behind
// a link that stands for its /dev/serial/by-id name, announced by the fake device database as
// udev would.

#include <gmock/gmock.h>

#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QKeySequence>
#include <QPushButton>
#include <QtTest/QTest>

#include "journal/journal_location.h"
#include "panel/compare_window.h"
#include "panel_core/panel_journal.h"
#include "platform/file_dialogs.h"
#include "platform/muted_look.h"
#include "port_discovery/port_discovery.h"
#include "protocol/commands.h"
#include "tests/panel/frame_helpers.h"
#include "tests/panel/panel_fixture.h"
#include "tests/port_discovery/fake_device_database.h"

namespace fancfg::panel::testing {
namespace {

using port_discovery::PortDiscovery;
using port_discovery::testing::FakeDeviceDatabase;
using port_discovery::testing::UsbAdapter;

constexpr std::string_view kAwaiting = "COM1: connection lost, waiting for it to come back";
constexpr std::string_view kInterrupted =
    "Set All was sent, but the controller was lost before it could be read back: the unit may "
    "hold the new configuration";

constexpr std::string_view kSendSelectedInterrupted =
    "Send Selected was sent, but the controller was lost before it could be read back: the unit "
    "may hold the new configuration";

// The simulated unit's PWM configuration but Ignition Input "Disabled", Motor Start Run Time
// "1.0s" and PWM Output Frequency "14KHz"; a PWM file names no threshold.
constexpr const char* kFile = "0\n1\n0\n1\n0\n0\n0\n3\n-1\n-1\n4\n";

class ChosenFile : public platform::FileDialogs {
  public:
    std::optional<std::string> ChooseOpenFile(QWidget*, std::string_view,
                                              std::string_view) override {
        return choice;
    }
    std::optional<std::string> ChooseSaveFile(QWidget*, std::string_view, std::string_view,
                                              std::string_view) override {
        return std::nullopt;
    }
    std::optional<std::string> choice;
};

class InterruptedWrite : public PanelFixture {
  protected:
    InterruptedWrite() {
        panelOptions.fileDialogs = &files_;
        link_ = std::filesystem::path(dir_.path().toStdString()) / "usb-Morvane_Fan_Ctl_42-if00";
        com1Path = link_.string();
        auto database = std::make_unique<FakeDeviceDatabase>();
        bench_.emplace(database->Control());
        panelOptions.portDiscovery = std::make_shared<const PortDiscovery>(std::move(database));
        panelOptions.journal = {journal::StoreKind::SqliteFile,
                                dir_.filePath("journal.sqlite3").toStdString()};
        // The read-back is still on its way when the unit goes.
        simOptions.replyDelay = std::chrono::milliseconds(200);
        PlugIn();
    }

    void PlugIn() {
        controller_ = std::make_unique<sim::PtyController>(simOptions, link_);
        bench_->Plug(UsbAdapter(controller_->DevicePath(), "/dev/serial/by-id/usb-Morvane_42",
                                "Morvane", "Fan Controller", "42"));
    }

    // The link first, then the device hangs up, then udev's news.
    void PullOut() {
        const std::string node = controller_->DevicePath();
        std::filesystem::remove(link_);
        controller_.reset();
        bench_->Pull(node);
    }

    bool Received(std::uint8_t code) const {
        const auto frames = controller_->ReceivedFrames();
        return std::any_of(frames.begin(), frames.end(), [code](const Bytes& frame) {
            return frame.size() > 5 && frame[5] == code;
        });
    }

    std::vector<journal::StoredEntry> Listed() {
        EXPECT_TRUE(Dlg().Journal().WaitIdle(test_support::kWaitDeadline));
        bool done = false;
        std::vector<journal::StoredEntry> listed;
        Dlg().Journal().List([&](std::vector<journal::StoredEntry> entries, const std::string&) {
            listed = std::move(entries);
            done = true;
        });
        EXPECT_TRUE(PumpUntil([&] { return done; }));
        return listed;
    }

    ChosenFile files_;
    QTemporaryDir dir_;
    std::filesystem::path link_;
    std::optional<FakeDeviceDatabase::Handle> bench_;
    std::unique_ptr<sim::PtyController> controller_;
};

TEST_F(InterruptedWrite, IsSaidAtOnceJournaledUnprovenAndReadWhenTheUnitComesBack) {
    ASSERT_TRUE(OpenPort());
    ASSERT_TRUE(PumpUntil([this] { return Text(id::kFirmwareVersion) == "FW1.3"; }));
    Click(id::kGetAll);
    ASSERT_TRUE(
        PumpUntil([this] { return Dlg().Core().m_valueMarks.IsConfirmed(id::kStartRunTime); }));
    const int defaultRunTime = Selected(id::kStartRunTime);
    Choose(id::kStartRunTime, defaultRunTime == 3 ? 2 : 3);

    Click(id::kSetAll);
    ASSERT_TRUE(PumpUntil([this] { return Received(protocol::CMD_SET_ALL); }));
    PullOut();
    ASSERT_TRUE(PumpUntil([this] { return !Messages().empty() && Text(id::kStatus) == kAwaiting; }))
        << Text(id::kStatus);
    EXPECT_THAT(Messages(), ::testing::ElementsAre(std::string(kInterrupted)));

    const auto entries = Listed();
    ASSERT_FALSE(entries.empty());
    EXPECT_EQ(entries.front().entry.kind, journal::EntryKind::Write);
    EXPECT_EQ(entries.front().entry.result, "unproven");
    EXPECT_FALSE(entries.front().entry.readBack.has_value());

    // The unit comes back reset to its defaults: the run time it was sent is not what it holds.
    PlugIn();
    ASSERT_TRUE(PumpUntil([this] { return Received(protocol::CMD_GET_ALL); }));
    ASSERT_TRUE(PumpUntil([this] {
        return Text(id::kStatus).ends_with("(read when the controller came back)");
    })) << Text(id::kStatus);
    EXPECT_THAT(Text(id::kStatus), ::testing::HasSubstr("Motor Start Run Time"));
    EXPECT_FALSE(Received(protocol::CMD_SET_ALL)) << "on return the unit is only read";
    EXPECT_EQ(Selected(id::kStartRunTime), defaultRunTime) << "the panel shows what it holds";
    EXPECT_TRUE(Dlg().Core().m_valueMarks.IsConfirmed(id::kStartRunTime));
    const QWidget& runTime = *Dlg().Control(id::kStartRunTimeResult);
    EXPECT_TRUE(platform::IsMuted(runTime)) << "the row that does not hold what was sent";
    EXPECT_THAT(runTime.toolTip().toStdString(), ::testing::StartsWith("not taken: "));
    EXPECT_FALSE(platform::IsMuted(*Dlg().Control(id::kIgnitionInputResult)));

    const auto after = Listed();
    ASSERT_GT(after.size(), entries.size());
    EXPECT_EQ(after.front().entry.kind, journal::EntryKind::Read);
    EXPECT_EQ(after.front().entry.record, controller_->Snapshot().record);
    EXPECT_EQ(Messages().size(), 1u);
}

TEST_F(InterruptedWrite, SendSelectedCutShortIsSaidJournaledUnprovenAndReadOnReturn) {
    ASSERT_TRUE(OpenPort());
    ASSERT_TRUE(PumpUntil([this] { return Text(id::kFirmwareVersion) == "FW1.3"; }));
    const auto file = dir_.filePath("fan.QMT").toStdString();
    std::ofstream(file) << kFile;
    files_.choice = file;
    QTest::keyClick(&Dlg(), Qt::Key_D, Qt::ControlModifier);
    CompareWindow* window = Dlg().CompareWindowIfOpen();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(PumpUntil([window] { return !window->Summary().empty(); }));

    window->SendButton()->click();
    ASSERT_TRUE(PumpUntil([this] { return Received(protocol::CMD_SET_PWM_OUTPUT_FREQ); }));
    PullOut();
    ASSERT_TRUE(PumpUntil([this] { return !Messages().empty(); }));
    EXPECT_THAT(Messages(), ::testing::ElementsAre(std::string(kSendSelectedInterrupted)));
    EXPECT_EQ(window->Status(), kSendSelectedInterrupted);
    const auto entries = Listed();
    ASSERT_FALSE(entries.empty());
    EXPECT_EQ(entries.front().entry.kind, journal::EntryKind::Write);
    EXPECT_EQ(entries.front().entry.result, "unproven");

    // Back reset to its defaults: none of the three rows holds what was sent.
    PlugIn();
    ASSERT_TRUE(PumpUntil([window] {
        return window->Status().ends_with("(read when the controller came back)");
    })) << window->Status();
    EXPECT_THAT(window->Status(), ::testing::StartsWith("3 sent: 0 confirmed, 3 not taken"));
    EXPECT_EQ(window->MarkText(protocol::RecordByte::StartRunTime), "not taken");
    EXPECT_FALSE(Received(protocol::CMD_SET_START_RUN_TIME)) << "on return the unit is only read";
    EXPECT_TRUE(Received(protocol::CMD_GET_ALL));
    EXPECT_EQ(Listed().front().entry.kind, journal::EntryKind::Read);
}

}  // namespace
}  // namespace fancfg::panel::testing
