// The port box beyond COM1..COM22: the machine's serial devices, following hot-plug without
// disturbing what the technician picked, typed or has open.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>

#include "panel/port_list.h"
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

class PortBox : public PanelFixture {
  protected:
    PortBox() {
        auto database = std::make_unique<FakeDeviceDatabase>(
            std::vector{UsbAdapter("/dev/ttyUSB0", kFtdi, "FTDI", "FT232R USB UART", "A6008isP"),
                        Uart("/dev/ttyS0", 4), Uart("/dev/ttyS5", 0)});
        bench_.emplace(database->Control());
        panelOptions.portDiscovery = std::make_shared<const PortDiscovery>(std::move(database));
    }

    QComboBox& Box() { return *qobject_cast<QComboBox*>(Dlg().Control(id::kPort)); }
    Strings Devices() {
        const auto items = Items(id::kPort);
        return Strings(items.begin() + 22, items.end());
    }
    bool ShowsDevices(const Strings& devices) {
        return PumpUntil([&] { return Devices() == devices; }, 2s);
    }

    std::optional<FakeDeviceDatabase::Handle> bench_;
};

TEST_F(PortBox, ListsTheDevicesAfterTheComNamesWithTheirDescriptions) {
    const auto items = Items(id::kPort);
    ASSERT_EQ(items.size(), 24u);
    EXPECT_EQ(items[0], "COM1");
    EXPECT_EQ(items[21], "COM22");
    EXPECT_EQ(Devices(), (Strings{kFtdi, "/dev/ttyS0"}));
    EXPECT_EQ(Box().itemData(22, Qt::ToolTipRole).toString().toStdString(),
              "FTDI FT232R USB UART, serial A6008isP, /dev/ttyUSB0");
    EXPECT_EQ(Selected(id::kPort), 0);

    Choose(id::kPort, 22);
    EXPECT_EQ(Text(id::kPort), kFtdi);
    EXPECT_EQ(Box().toolTip().toStdString(),
              std::string(kFtdi) + "\nFTDI FT232R USB UART, serial A6008isP, /dev/ttyUSB0");
    // Wide enough for a device path and the list as wide as its longest name.
    const QFontMetrics metrics(Box().font());
    EXPECT_GT(Box().width(), metrics.horizontalAdvance("/dev/serial/by-id/usb-FTDI_FT232R"));
    EXPECT_GE(Box().view()->minimumWidth(), metrics.horizontalAdvance(kFtdi));
}

TEST_F(PortBox, HotPlugKeepsThePickedDeviceAndTypedText) {
    Choose(id::kPort, 23);  // /dev/ttyS0
    bench_->Plug(UsbAdapter("/dev/ttyUSB1", kAcme, "Acme", "Fan Cable", "7"));
    ASSERT_TRUE(ShowsDevices({kAcme, kFtdi, "/dev/ttyS0"}));
    EXPECT_EQ(Text(id::kPort), "/dev/ttyS0");
    EXPECT_EQ(SelectedText(id::kPort), "/dev/ttyS0");

    TypePortName("/dev/ttyUSB");
    bench_->Pull("/dev/ttyUSB0");
    ASSERT_TRUE(ShowsDevices({kAcme, "/dev/ttyS0"}));
    EXPECT_EQ(Text(id::kPort), "/dev/ttyUSB");

    // The device the box names goes away: its name stays, to be opened again once it is back.
    Choose(id::kPort, 22);
    bench_->Pull("/dev/ttyUSB1");
    ASSERT_TRUE(ShowsDevices({"/dev/ttyS0"}));
    EXPECT_EQ(Text(id::kPort), kAcme);
}

TEST_F(PortBox, HotPlugLeavesAnOpenPortAlone) {
    ASSERT_TRUE(OpenPort());
    ASSERT_TRUE(WaitForFrames(1));
    bench_->Plug(UsbAdapter("/dev/ttyUSB1", kAcme, "Acme", "Fan Cable", "7"));
    ASSERT_TRUE(ShowsDevices({kAcme, kFtdi, "/dev/ttyS0"}));
    EXPECT_EQ(Text(id::kPort), "COM1");
    EXPECT_FALSE(Enabled(id::kPort));
    EXPECT_EQ(Dlg().m_portOpen, 1);
    EXPECT_EQ(Text(id::kStatus), "COM1 open successfully");
    ASSERT_TRUE(ClosePort());
    EXPECT_EQ(Text(id::kStatus), "COM1 closed successfully");
}

}  // namespace
}  // namespace fancfg::panel::testing
