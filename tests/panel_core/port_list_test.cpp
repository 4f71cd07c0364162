// The port box's list beyond its COM names, kept by the core: the machine's devices that no COM
// name already stands for, and a tip on every item saying what it is.

#include "panel_core/port_list.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "port_discovery/port_discovery.h"
#include "serial/port_names.h"
#include "tests/panel_core/fake_panel_view.h"
#include "tests/port_discovery/fake_device_database.h"

namespace fancfg::panel_core::testing {
namespace {

namespace id = panel::id;
using port_discovery::testing::FakeDeviceDatabase;
using port_discovery::testing::Uart;
using port_discovery::testing::UsbAdapter;

constexpr const char* kFtdi = "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A6008isP-if00-port0";

TEST(PortListOfTheCore, ListsTheDevicesNoComNameStandsForOnceTheWindowIsPainted) {
    FakeView view({id::kPort});
    for (const char* name : {"COM1", "COM2", "COM3"}) {
        view.AddItem(id::kPort, name);
    }
    FakePortBox box(view);
    QueuedHandOff toUi;
    // COM1 and COM2 stand for /dev/ttyS0 and /dev/ttyS1; COM3's /dev/ttyS2 is not there. (Linux's
    // own names for them, given so that the list's rule is held the same on every system.)
    serial::PortNameMap names;
    for (const int n : {1, 2, 3}) {
        names.Map("COM" + std::to_string(n), "/dev/ttyS" + std::to_string(n - 1));
    }
    auto discovery =
        std::make_shared<const port_discovery::PortDiscovery>(std::make_unique<FakeDeviceDatabase>(
            std::vector{UsbAdapter("/dev/ttyUSB0", kFtdi, "FTDI", "FT232R USB UART", "A6008isP"),
                        Uart("/dev/ttyS0", 4), Uart("/dev/ttyS1", 4)}));
    panel::PortList list(box, discovery, toUi, names);
    EXPECT_FALSE(list.Ready()) << "nothing is read before the window has been seen";
    EXPECT_EQ(box.itemTips.at(2), "/dev/ttyS2");

    box.Paint();

    ASSERT_TRUE(toUi.PumpUntil([&] { return list.Ready(); },
                               std::chrono::steady_clock::now() + test_support::kWaitDeadline));
    EXPECT_EQ(view.At(id::kPort).items, (std::vector<std::string>{"COM1", "COM2", "COM3", kFtdi}));
    EXPECT_EQ(box.itemTips.at(0), "/dev/ttyS0\nserial port, /dev/ttyS0");
    EXPECT_EQ(box.itemTips.at(1), "/dev/ttyS1\nserial port, /dev/ttyS1");
    EXPECT_EQ(box.itemTips.at(2), "/dev/ttyS2")
        << "a COM name with nothing behind it names its path";
    EXPECT_EQ(box.itemTips.at(3), "FTDI FT232R USB UART, serial A6008isP, /dev/ttyUSB0");
    EXPECT_EQ(list.DescriptionOf("COM2"), "serial port, /dev/ttyS1");
    toUi.Shutdown();
}

}  // namespace
}  // namespace fancfg::panel_core::testing
