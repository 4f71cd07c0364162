// The port box beyond COM1..COM22: the machine's serial devices, following hot-plug without
// disturbing what the technician picked, typed or has open.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <condition_variable>
#include <mutex>

#include "panel_core/port_list.h"
#include "tests/panel/panel_fixture.h"
#include "tests/port_discovery/fake_device_database.h"

namespace fancfg::panel::testing {
namespace {

using port_discovery::PortDiscovery;
using port_discovery::testing::FakeDeviceDatabase;
using port_discovery::testing::Uart;
using port_discovery::testing::UsbAdapter;
using Strings = std::vector<std::string>;

constexpr const char* kFtdi = "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A6008isP-if00-port0";
constexpr const char* kAcme = "/dev/serial/by-id/usb-Acme_Fan_Cable_7-if00-port0";

// A panel on a made-up machine whose devices the tests plug and pull. Of the four it starts with,
// the list shows two after the COM names: the USB adapter under its by-id name and /dev/ttyS0,
// which no COM name covers because COM1 is mapped to the simulator.
class PortBox : public PanelFixture {
  protected:
    PortBox() {
        auto database = std::make_unique<FakeDeviceDatabase>(
            std::vector{UsbAdapter("/dev/ttyUSB0", kFtdi, "FTDI", "FT232R USB UART", "A6008isP"),
                        Uart("/dev/ttyS0", 4), Uart("/dev/ttyS1", 4), Uart("/dev/ttyS5", 0)});
        // The handle has to be taken before the database is moved into PortDiscovery; afterwards
        // it is the tests' way to plug and pull devices.
        bench_.emplace(database->Control());
        panelOptions.portDiscovery = std::make_shared<const PortDiscovery>(std::move(database));
    }

    QComboBox& Box() { return *qobject_cast<QComboBox*>(Dlg().Control(id::kPort)); }
    Strings Devices() {
        // The first 22 items are the COM names, so the devices start at index 22. The list must
        // hold at least those 22 items, or the range would begin past its end.
        const auto items = Items(id::kPort);
        return Strings(items.begin() + 22, items.end());
    }
    bool ShowsDevices(const Strings& devices) {
        // The names must match in order too, so a device inserted at the wrong place fails the
        // wait.
        return PumpUntil([&] { return Devices() == devices; }, 2s);
    }

    std::optional<FakeDeviceDatabase::Handle> bench_;
};

TEST_F(PortBox, ListsTheDevicesAfterTheComNamesWithTheirDescriptions) {
    ASSERT_TRUE(ShowsDevices({kFtdi, "/dev/ttyS0"}));
    const auto items = Items(id::kPort);
    ASSERT_EQ(items.size(), 24u);
    EXPECT_EQ(items[0], "COM1");
    EXPECT_EQ(items[21], "COM22");
    EXPECT_EQ(Devices(), (Strings{kFtdi, "/dev/ttyS0"}));
    EXPECT_EQ(Box().itemData(22, Qt::ToolTipRole).toString().toStdString(),
              "FTDI FT232R USB UART, serial A6008isP, /dev/ttyUSB0");
    EXPECT_EQ(Selected(id::kPort), 0);

    // COM22 sits at index 21, so index 22 is the first device.
    Choose(id::kPort, 22);
    EXPECT_EQ(Text(id::kPort), kFtdi);
    EXPECT_EQ(Box().toolTip().toStdString(),
              std::string(kFtdi) + "\nFTDI FT232R USB UART, serial A6008isP, /dev/ttyUSB0");
    // Wide enough for a device path and the list as wide as its longest name.
    const QFontMetrics metrics(Box().font());
    EXPECT_GT(Box().width(), metrics.horizontalAdvance("/dev/serial/by-id/usb-FTDI_FT232R"));
    EXPECT_GE(Box().view()->minimumWidth(), metrics.horizontalAdvance(kFtdi));
}

TEST_F(PortBox, ADeviceThatAComNameStandsForIsListedOnceAndEveryComNameSaysWhatItIs) {
    // COM2 is /dev/ttyS1, which is present; COM1 is mapped to the simulator's terminal.
    ASSERT_TRUE(ShowsDevices({kFtdi, "/dev/ttyS0"}));
    const auto tip = [this](int index) {
        return Box().itemData(index, Qt::ToolTipRole).toString().toStdString();
    };
    EXPECT_EQ(tip(1), "/dev/ttyS1\nserial port, /dev/ttyS1");
    EXPECT_EQ(tip(21), "/dev/ttyS21") << "a COM name with nothing behind it names its path";
    EXPECT_EQ(tip(0), Sim().DevicePath());
    for (int i = 0; i < 22; ++i) {
        EXPECT_FALSE(tip(i).empty()) << i;
    }

    Choose(id::kPort, 1);
    // The box's own tip puts the shown name on a line above the tip of the item.
    EXPECT_EQ(Box().toolTip().toStdString(), "COM2\n/dev/ttyS1\nserial port, /dev/ttyS1");

    // Pulled and plugged again, it still shows only under its COM name.
    bench_->Pull("/dev/ttyS1");
    // With the device gone the tip shrinks to the bare path, which shows that the pull has arrived
    // before the device is plugged again.
    ASSERT_TRUE(PumpUntil([&] { return tip(1) == "/dev/ttyS1"; }, 2s));
    bench_->Plug(Uart("/dev/ttyS1", 4));
    ASSERT_TRUE(PumpUntil([&] { return tip(1) == "/dev/ttyS1\nserial port, /dev/ttyS1"; }, 2s));
    EXPECT_EQ(Devices(), (Strings{kFtdi, "/dev/ttyS0"}));
}

TEST_F(PortBox, TheDroppedDownListShowsMoreThanAHandfulOfRows) {
    ASSERT_TRUE(ShowsDevices({kFtdi, "/dev/ttyS0"}));
    EXPECT_GE(Box().maxVisibleItems(), 16);
    Box().showPopup();
    ASSERT_TRUE(PumpUntil([this] { return Box().view()->isVisible(); }, 2s));
    const int rowHeight = Box().view()->sizeHintForRow(0);
    ASSERT_GT(rowHeight, 0);
    // Whole rows that fit into the open list. Its 24 items are more than the 16 asked for, so a
    // short list cannot be the cause of a small result.
    EXPECT_GE(Box().view()->viewport()->height() / rowHeight, 16);
    Box().hidePopup();
}

TEST_F(PortBox, HotPlugKeepsThePickedDeviceAndTypedText) {
    ASSERT_TRUE(ShowsDevices({kFtdi, "/dev/ttyS0"}));
    Choose(id::kPort, 23);  // /dev/ttyS0
    // The new adapter is listed first and moves /dev/ttyS0 from index 23 to 24, so the selection
    // has to follow the name and not the index.
    bench_->Plug(UsbAdapter("/dev/ttyUSB1", kAcme, "Acme", "Fan Cable", "7"));
    ASSERT_TRUE(ShowsDevices({kAcme, kFtdi, "/dev/ttyS0"}));
    EXPECT_EQ(Text(id::kPort), "/dev/ttyS0");
    EXPECT_EQ(SelectedText(id::kPort), "/dev/ttyS0");

    // The typed text begins a device path but is no item, so a refill that matched by prefix or
    // reset the box would change it.
    TypePortName("/dev/ttyUSB");
    bench_->Pull("/dev/ttyUSB0");
    ASSERT_TRUE(ShowsDevices({kAcme, "/dev/ttyS0"}));
    EXPECT_EQ(Text(id::kPort), "/dev/ttyUSB");

    // The device the box names goes away: its name stays, to be opened again once it is back.
    Choose(id::kPort, 22);
    // Devices are pulled by their kernel path, though the list shows this one by its by-id name.
    bench_->Pull("/dev/ttyUSB1");
    ASSERT_TRUE(ShowsDevices({"/dev/ttyS0"}));
    EXPECT_EQ(Text(id::kPort), kAcme);
}

TEST_F(PortBox, HotPlugLeavesAnOpenPortAlone) {
    ASSERT_TRUE(ShowsDevices({kFtdi, "/dev/ttyS0"}));
    ASSERT_TRUE(OpenPort());
    ASSERT_TRUE(WaitForFrames(1));
    bench_->Plug(UsbAdapter("/dev/ttyUSB1", kAcme, "Acme", "Fan Cable", "7"));
    ASSERT_TRUE(ShowsDevices({kAcme, kFtdi, "/dev/ttyS0"}));
    EXPECT_EQ(Text(id::kPort), "COM1");
    EXPECT_FALSE(Enabled(id::kPort));
    EXPECT_EQ(Dlg().Core().m_portOpen, 1);
    EXPECT_EQ(Text(id::kStatus), "COM1 open successfully");
    ASSERT_TRUE(ClosePort());
    EXPECT_EQ(Text(id::kStatus), "COM1 closed successfully");
}

// A device database that answers only when the test lets it, as a slow udev enumeration does.
class HeldDatabase final : public port_discovery::DeviceDatabase {
  public:
    // Blocks the calling thread until Release. The wait looks at open_ first, so a Release that
    // came earlier lets it through at once, and a wake-up without a release sends it back to
    // waiting.
    std::vector<port_discovery::TtyRecord> Ttys() const override {
        std::unique_lock lock(mutex_);
        // Bounded, so that a panel that waits for the list on its own thread fails the test
        // instead of hanging it.
        released_.wait_for(lock, 10s, [this] { return open_; });
        return {UsbAdapter("/dev/ttyUSB0", kFtdi, "FTDI", "FT232R USB UART", "A6008isP")};
    }
    std::unique_ptr<port_discovery::DeviceChanges> WatchChanges() const override { return nullptr; }
    void Release() {
        {
            // The lock ends before the notification, so a woken reader does not run straight into
            // a mutex still held here.
            const std::lock_guard lock(mutex_);
            open_ = true;
        }
        released_.notify_all();
    }
    bool Released() const {
        const std::lock_guard lock(mutex_);
        return open_;
    }

  private:
    mutable std::mutex mutex_;
    mutable std::condition_variable released_;
    bool open_ = false;
};

class SlowPortBox : public PanelFixture {
  protected:
    SlowPortBox() {
        auto database = std::make_unique<HeldDatabase>();
        // The raw pointer stays good after the dialog is gone: SetUp copies panelOptions, and the
        // fixture's own copy keeps sharing the PortDiscovery that owns the database.
        held_ = database.get();
        panelOptions.portDiscovery = std::make_shared<const PortDiscovery>(std::move(database));
    }
    void TearDown() override {
        // Comes before the dialog is destroyed, so that a test that ended early does not leave a
        // reader waiting out the 10 s in Ttys.
        held_->Release();
        PanelFixture::TearDown();
    }
    HeldDatabase* held_ = nullptr;
};

TEST_F(SlowPortBox, TheWindowShowsBeforeTheDevicesAreReadAndTheListFollows) {
    // SetUp has shown the panel while the device database still holds its answer.
    EXPECT_TRUE(Dlg().isVisible());
    EXPECT_FALSE(held_->Released());
    EXPECT_EQ(Items(id::kPort).size(), 22U);
    EXPECT_EQ(Text(id::kPort), "COM1");

    held_->Release();
    // The 22 COM names and the one device the database reports.
    ASSERT_TRUE(PumpUntil([this] { return Items(id::kPort).size() == 23U; }, 5s));
    EXPECT_EQ(Items(id::kPort).back(), kFtdi);
    EXPECT_EQ(Text(id::kPort), "COM1");
}

}  // namespace
}  // namespace fancfg::panel::testing
