// Windows' COM-port news: the watcher's message-only window takes the system's WM_DEVICECHANGE,
// handed to it here as the system hands it (SendMessageW waits until the window has taken it),
// and raises news for a COM port's arrival or removal only; the port list's reader reads the
// machine's ports again on that news, as it does on libudev's on Linux.

#include "port_discovery/com_port_news.h"

#include <gtest/gtest.h>

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
// clang-format off
#include <dbt.h>
#include <initguid.h>
#include <winioctl.h>
// clang-format on

#include <atomic>
#include <memory>
#include <vector>

#include "panel_core/port_list_reader.h"
#include "port_discovery/port_discovery.h"
#include "tests/support/wait_until.h"

namespace fancfg::port_discovery {
namespace {

// The watchers' windows, found as a test finds any message-only window: by its class.
std::vector<HWND> NewsWindows() {
    std::vector<HWND> windows;
    HWND after = nullptr;
    // HWND_MESSAGE as the parent limits the search to message-only windows, and each window found
    // is where the next search starts. Windows are found whoever made them, so the exact counts in
    // the tests need every earlier watcher to be gone.
    while ((after = ::FindWindowExW(HWND_MESSAGE, after, kComPortNewsWindowClass, nullptr)) !=
           nullptr) {
        windows.push_back(after);
    }
    return windows;
}

// A timeout of 0 looks without blocking. The tests look before they call Take, so the look itself
// must leave the news in place.
bool Signalled(const DeviceChanges& changes) {
    return ::WaitForSingleObject(changes.Event(), 0) == WAIT_OBJECT_0;
}

enum class Kind { ComPortInterface, DiskInterface, Port, Volume, None };

struct NewsCase {
    const char* name;
    WPARAM event;
    Kind kind;
    bool news;
};

// Fills in all three payload structures and passes a pointer to one of them at most. The locals
// outlive the call, as SendMessageW waits for the window. Size and device type stand at the start
// of each structure and tell the receiver which one it was given.
void Send(HWND window, WPARAM event, Kind kind) {
    DEV_BROADCAST_DEVICEINTERFACE_W device{};
    device.dbcc_size = sizeof device;
    device.dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
    DEV_BROADCAST_PORT_W port{};
    port.dbcp_size = sizeof port;
    port.dbcp_devicetype = DBT_DEVTYP_PORT;
    DEV_BROADCAST_VOLUME volume{};
    volume.dbcv_size = sizeof volume;
    volume.dbcv_devicetype = DBT_DEVTYP_VOLUME;
    LPARAM data = 0;
    switch (kind) {
        case Kind::ComPortInterface:
            // A COM port and a disk arrive as the same structure; only the class GUID tells them
            // apart.
            device.dbcc_classguid = GUID_DEVINTERFACE_COMPORT;
            data = reinterpret_cast<LPARAM>(&device);
            break;
        case Kind::DiskInterface:
            device.dbcc_classguid = GUID_DEVINTERFACE_DISK;
            data = reinterpret_cast<LPARAM>(&device);
            break;
        case Kind::Port:
            data = reinterpret_cast<LPARAM>(&port);
            break;
        case Kind::Volume:
            data = reinterpret_cast<LPARAM>(&volume);
            break;
        case Kind::None:
            break;
    }
    ::SendMessageW(window, WM_DEVICECHANGE, event, data);
}

class ComPortNewsTest : public ::testing::TestWithParam<NewsCase> {};

TEST_P(ComPortNewsTest, RaisesNewsForAComPortComingOrGoingOnly) {
    const auto changes = PortDiscovery::ForThisSystem().WatchChanges();
    ASSERT_NE(changes, nullptr)
        << "no news window (Wine makes message-only windows without a display)";
    const auto windows = NewsWindows();
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_FALSE(changes->Take()) << "no news before any came";

    Send(windows[0], GetParam().event, GetParam().kind);

    // First the event, then Take, then both again: taking must return the news and also put out
    // the event, or a waiting reader would wake again for the same news.
    EXPECT_EQ(Signalled(*changes), GetParam().news) << "the event is what a wait sees";
    EXPECT_EQ(changes->Take(), GetParam().news);
    EXPECT_FALSE(Signalled(*changes)) << "news is taken once";
    EXPECT_FALSE(changes->Take());
}

// Arrival and completed removal count, for a port or a COM port interface. A query only asks
// whether the device may go, so the port is still there. The names become test names, which
// GoogleTest wants unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Messages, ComPortNewsTest,
    ::testing::Values(
        NewsCase{"AComPortInterfaceArrives", DBT_DEVICEARRIVAL, Kind::ComPortInterface, true},
        NewsCase{"AComPortInterfaceIsRemoved", DBT_DEVICEREMOVECOMPLETE, Kind::ComPortInterface,
                 true},
        NewsCase{"APortArrives", DBT_DEVICEARRIVAL, Kind::Port, true},
        NewsCase{"APortIsRemoved", DBT_DEVICEREMOVECOMPLETE, Kind::Port, true},
        NewsCase{"AComPortIsAskedToBeRemoved", DBT_DEVICEQUERYREMOVE, Kind::ComPortInterface,
                 false},
        NewsCase{"ADiskInterfaceArrives", DBT_DEVICEARRIVAL, Kind::DiskInterface, false},
        NewsCase{"AVolumeArrives", DBT_DEVICEARRIVAL, Kind::Volume, false},
        NewsCase{"TheDeviceTreeChanged", DBT_DEVNODES_CHANGED, Kind::None, false}),
    [](const auto& test) { return test.param.name; });

TEST(ComPortNews, EachWatcherHasAWindowOfItsOwnAndItGoesWithIt) {
    auto first = PortDiscovery::ForThisSystem().WatchChanges();
    auto second = PortDiscovery::ForThisSystem().WatchChanges();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    const auto windows = NewsWindows();
    ASSERT_EQ(windows.size(), 2u);

    Send(windows[0], DBT_DEVICEARRIVAL, Kind::ComPortInterface);
    // The order in which windows are found does not say whose comes first, so the check is that
    // exactly one of the two is signalled.
    EXPECT_NE(Signalled(*first), Signalled(*second)) << "news for one window is that one's";
    Send(windows[1], DBT_DEVICEARRIVAL, Kind::ComPortInterface);
    EXPECT_TRUE(first->Take());
    EXPECT_TRUE(second->Take());

    first.reset();
    EXPECT_EQ(NewsWindows().size(), 1u);
    second.reset();
    EXPECT_TRUE(NewsWindows().empty());
}

TEST(ComPortNews, ThePortListReaderReadsThePortsAgainOnTheNewsAndStopsWhenAsked) {
    // Declared outside the block so that it outlives the reader whose callback counts in it;
    // atomic since the test polls it while the reader works.
    std::atomic<int> readings{0};
    {
        panel::PortListReader reader(
            std::make_shared<const PortDiscovery>(PortDiscovery::ForThisSystem()),
            [&](std::vector<SerialDevice>) { ++readings; });
        ASSERT_TRUE(test_support::WaitUntil([&] { return NewsWindows().size() == 1; }))
            << "the reader watches the news before its first reading";
        // Waiting for the first reading makes the next count plain: a 2 then answers the arrival
        // sent below.
        ASSERT_TRUE(test_support::WaitUntil([&] { return readings.load() == 1; }));

        Send(NewsWindows().at(0), DBT_DEVICEARRIVAL, Kind::ComPortInterface);
        EXPECT_TRUE(test_support::WaitUntil([&] { return readings.load() == 2; }));

        // The volume goes out before the asked-for reading, so a reading it caused could push the
        // count past 3; the check for that comes after the block, when the reader is gone.
        Send(NewsWindows().at(0), DBT_DEVICEARRIVAL, Kind::Volume);
        reader.ReadAgain();
        EXPECT_TRUE(test_support::WaitUntil([&] { return readings.load() == 3; }))
            << "a Refresh reads the list again too";
    }
    EXPECT_EQ(readings.load(), 3) << "a volume is no news for the port list";
    EXPECT_TRUE(NewsWindows().empty()) << "the reader's window went with it";
}

}  // namespace
}  // namespace fancfg::port_discovery
