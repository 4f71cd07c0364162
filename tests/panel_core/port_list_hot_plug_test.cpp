// The port list follows the machine's devices through its reader thread: each hot-plug news of
// the device database, and each Refresh, is a new reading that reaches the box on the
// user-interface thread. The database is the fake one, its news on the system's own signal (an
// eventfd on Linux, an event on Windows), so that the reader's waits are held on both systems.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "panel_core/port_list.h"
#include "port_discovery/port_discovery.h"
#include "serial/port_names.h"
#include "tests/panel_core/fake_panel_view.h"
#include "tests/port_discovery/fake_device_database.h"

namespace fancfg::panel_core::testing {
namespace {

namespace id = panel::id;
using port_discovery::testing::FakeDeviceDatabase;
using port_discovery::testing::UsbAdapter;

constexpr const char* kFtdi = "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A6008isP-if00-port0";

TEST(PortListOfTheCore, FollowsAPlugAndAPullAndReadsAgainOnRefresh) {
    FakeView view({id::kPort});
    view.AddItem(id::kPort, "COM1");
    FakePortBox box(view);
    QueuedHandOff toUi;
    auto database = std::make_unique<FakeDeviceDatabase>();
    auto bench = database->Control();
    serial::PortNameMap names;
    names.Map("COM1", "/dev/ttyS0");
    panel::PortList list(box,
                         std::make_shared<const port_discovery::PortDiscovery>(std::move(database)),
                         toUi, names);
    int readings = 0;
    list.OnReading([&](const std::vector<port_discovery::SerialDevice>&) { ++readings; });
    const auto items = [&] { return view.At(id::kPort).items; };
    const auto pumpUntil = [&](const std::function<bool()>& done) {
        return toUi.PumpUntil(done, std::chrono::steady_clock::now() + test_support::kWaitDeadline);
    };

    box.Paint();
    ASSERT_TRUE(pumpUntil([&] { return readings == 1; }));
    EXPECT_EQ(items(), std::vector<std::string>{"COM1"});

    bench.Plug(UsbAdapter("/dev/ttyUSB0", kFtdi, "FTDI", "FT232R USB UART", "A6008isP"));
    EXPECT_TRUE(pumpUntil([&] { return readings == 2; }));
    EXPECT_EQ(items(), (std::vector<std::string>{"COM1", kFtdi}));
    EXPECT_EQ(box.itemTips.at(1), "FTDI FT232R USB UART, serial A6008isP, /dev/ttyUSB0");

    bench.Pull("/dev/ttyUSB0");
    EXPECT_TRUE(pumpUntil([&] { return readings == 3; }));
    EXPECT_EQ(items(), std::vector<std::string>{"COM1"});

    const int enumerations = bench.Enumerations();
    list.Refresh();
    EXPECT_TRUE(pumpUntil([&] { return readings == 4; })) << "a Refresh is a reading of its own";
    EXPECT_EQ(bench.Enumerations(), enumerations + 1);
    EXPECT_EQ(items(), std::vector<std::string>{"COM1"});
    toUi.Shutdown();
}

}  // namespace
}  // namespace fancfg::panel_core::testing
