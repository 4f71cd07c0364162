/*
 * Checks how a PortDiscovery turns raw tty records into the list of serial devices a user can
 * choose from. Most tests build a fake database from a fixture, move it into a PortDiscovery and
 * then compare what List, Find, WatchChanges or FormatDeviceLines give back. The hot-plug test
 * also keeps a control handle, which changes the fixture after the discovery has taken ownership
 * of the database. The last test uses the system's own database instead, so it can assert only
 * what must hold on whatever machine runs it.
 */
#include "port_discovery/port_discovery.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <ostream>

#include "posix/unique_fd.h"
#include "tests/port_discovery/fake_device_database.h"

namespace fancfg::port_discovery {
namespace {

using testing::FakeDeviceDatabase;
using testing::Uart;
using testing::UsbAdapter;
using testing::VirtualTerminal;
using Strings = std::vector<std::string>;

constexpr const char* kFtdiLink = "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A6008isP-if00-port0";
constexpr const char* kAcmLink = "/dev/serial/by-id/usb-Morvane_Fan_Controller_0042-if00";

// A workbench as udev describes it: two adapters with by-id links, one without, on-board UARTs
// (two of them unused placeholders) and the virtual terminals every machine has.
std::vector<TtyRecord> Workbench() {
    // The order is mixed on purpose of sorting: ttyS10 stands before ttyS0, and the adapters lie
    // between UARTs. Of these ten records six are listed, since the two virtual terminals and the
    // two lines of uartType 0 drop out. The counts and names expected in several tests depend on
    // this fixture, so a record added here changes them too.
    return {
        VirtualTerminal("/dev/tty0"),
        Uart("/dev/ttyS10", 4),
        UsbAdapter("/dev/ttyUSB0", kFtdiLink, "FTDI", "FT232R USB UART", "A6008isP"),
        Uart("/dev/ttyS0", 4),
        Uart("/dev/ttyS4", 0),
        UsbAdapter("/dev/ttyUSB10", "", "Prolific Technology Inc.", "USB-Serial Controller", ""),
        UsbAdapter("/dev/ttyACM0", kAcmLink, "Morvane", "Fan Controller", "0042", "cdc_acm"),
        Uart("/dev/ttyS2", 4),
        VirtualTerminal("/dev/console"),
        Uart("/dev/ttyS31", 0),
    };
}

Strings Names(const std::vector<SerialDevice>& devices) {
    Strings names;
    for (const auto& device : devices) {
        names.push_back(device.name);
    }
    return names;
}

// A timeout of zero makes poll answer at once, so a quiet descriptor gives false instead of
// blocking the test. Nothing is read from the descriptor, so asking does not use up the news that
// Take collects later.
bool Readable(int fd) {
    pollfd entry{fd, POLLIN, 0};
    return ::poll(&entry, 1, 0) == 1 && (entry.revents & POLLIN) != 0;
}

TEST(PortDiscoveryTest, ListsByIdDevicesFirstThenRealTtysInCountingOrder) {
    const PortDiscovery discovery(std::make_unique<FakeDeviceDatabase>(Workbench()));
    const auto devices = discovery.List();
    // Counting order compares the digits as a number: ttyS2 comes before ttyS10, where a plain
    // string comparison would put ttyS10 first. A device with a by-id link goes by that link, the
    // others by their node.
    EXPECT_EQ(Names(devices), (Strings{kFtdiLink, kAcmLink, "/dev/ttyS0", "/dev/ttyS2",
                                       "/dev/ttyS10", "/dev/ttyUSB10"}));

    const SerialDevice ftdi = devices[0];
    EXPECT_EQ(ftdi.devNode, "/dev/ttyUSB0");
    EXPECT_EQ(ftdi.byIdName, kFtdiLink);
    EXPECT_EQ(ftdi.manufacturer, "FTDI");
    EXPECT_EQ(ftdi.product, "FT232R USB UART");
    EXPECT_EQ(ftdi.serialNumber, "A6008isP");
    EXPECT_EQ(ftdi.description, "FTDI FT232R USB UART, serial A6008isP, /dev/ttyUSB0");
    // An on-board UART has neither a by-id link nor adapter strings, so the link stays empty and
    // the description falls back to general words and the node.
    EXPECT_EQ(devices[2].byIdName, "");
    EXPECT_EQ(devices[2].description, "serial port, /dev/ttyS0");
}

struct DescriptionCase {
    const char* caseName;
    TtyRecord record;
    const char* description;
};

// Named in the test's output rather than dumped as bytes.
void PrintTo(const DescriptionCase& c, std::ostream* os) {
    *os << c.caseName;
}

class DescriptionTest : public ::testing::TestWithParam<DescriptionCase> {};

TEST_P(DescriptionTest, SaysMakerProductSerialAndNode) {
    // The database holds just the one record under test, so the description can be read from index
    // 0 once the size is asserted.
    const PortDiscovery discovery(
        std::make_unique<FakeDeviceDatabase>(std::vector{GetParam().record}));
    const auto devices = discovery.List();
    ASSERT_EQ(devices.size(), 1u);
    EXPECT_EQ(devices[0].description, GetParam().description);
}

// Empty strings vanish together with their separators: without a serial number there is no ",
// serial" part. A maker that already begins the product is not said twice, so "FTDI" and "FTDI USB
// Serial" give "FTDI USB Serial". Control characters and padding are cleaned out, turning
// "Line\nOne " into "Line One". The escape "\x1b" is a literal of its own because a hex escape
// takes in every hex digit that follows, so "\x1b7" would be read as one character.
INSTANTIATE_TEST_SUITE_P(
    Adapters, DescriptionTest,
    ::testing::Values(
        DescriptionCase{"MakerAndProduct",
                        UsbAdapter("/dev/ttyUSB0", "", "Prolific", "USB-Serial", "X1"),
                        "Prolific USB-Serial, serial X1, /dev/ttyUSB0"},
        DescriptionCase{"ProductRepeatsMaker",
                        UsbAdapter("/dev/ttyUSB0", "", "FTDI", "FTDI USB Serial", ""),
                        "FTDI USB Serial, /dev/ttyUSB0"},
        DescriptionCase{"ProductOnly", UsbAdapter("/dev/ttyACM3", "", "", "CP2102", ""),
                        "CP2102, /dev/ttyACM3"},
        DescriptionCase{"NoStringsOnUsb", UsbAdapter("/dev/ttyUSB1", "", "", "", ""),
                        "serial device, /dev/ttyUSB1"},
        DescriptionCase{"ControlCharactersAndPadding",
                        UsbAdapter("/dev/ttyUSB2", "", " Acme\t", "Line\nOne ",
                                   "\x1b"
                                   "7 "),
                        "Acme Line One, serial 7, /dev/ttyUSB2"},
        DescriptionCase{"OnBoardUart", Uart("/dev/ttyS1", 4), "serial port, /dev/ttyS1"}),
    [](const auto& testCase) { return std::string(testCase.param.caseName); });

TEST(PortDiscoveryTest, PicksTheShortestOfSeveralByIdLinks) {
    TtyRecord record = UsbAdapter("/dev/ttyUSB0", "/dev/serial/by-id/usb-Acme_Quad_7-if01-port0",
                                  "Acme", "Quad", "7");
    // The added links surround the original one, with the longest first and the shortest last.
    // Taking the first link, or the one the record was built with, would therefore fail.
    record.links.insert(record.links.begin(), "/dev/serial/by-id/usb-Acme_Quad_7-if01-port0-x");
    record.links.push_back("/dev/serial/by-id/usb-Acme_Quad_7-if1");
    const PortDiscovery discovery(std::make_unique<FakeDeviceDatabase>(std::vector{record}));
    EXPECT_EQ(discovery.List().at(0).name, "/dev/serial/by-id/usb-Acme_Quad_7-if1");
}

TEST(PortDiscoveryTest, FindsADeviceByNodeByIdLinkOrALinkOfTheUsersOwn) {
    // A real pseudo-terminal stands for the device node, so that a real symlink can lead to it.
    posix::UniqueFd master(::posix_openpt(O_RDWR | O_NOCTTY));
    // The pseudo-terminal must be granted and unlocked before its other side can be opened, and
    // without a master there is no node to name, so each step is asserted. The name from ptsname
    // is copied into a string because a later call may overwrite its buffer.
    ASSERT_TRUE(master.Valid());
    ASSERT_EQ(::grantpt(master.Get()), 0);
    ASSERT_EQ(::unlockpt(master.Get()), 0);
    const std::string node = ::ptsname(master.Get());
    auto records = Workbench();
    records.push_back(
        UsbAdapter(node, "/dev/serial/by-id/usb-Pty_Bench_9-if00", "Pty", "Bench", "9"));
    const PortDiscovery discovery(std::make_unique<FakeDeviceDatabase>(records));

    // The process id in the name keeps test runs going on at the same time out of each other's
    // directory.
    const auto dir =
        std::filesystem::temp_directory_path() / ("fancfg-discovery-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto link = dir / "fan";
    std::filesystem::create_symlink(node, link);

    // The node and the by-id link match strings in the record, while the link in the temporary
    // directory appears in no record and has to be followed to the node. All three must lead to
    // the same device.
    for (const std::string& path :
         {node, std::string("/dev/serial/by-id/usb-Pty_Bench_9-if00"), link.string()}) {
        const auto found = discovery.Find(path);
        ASSERT_TRUE(found.has_value()) << path;
        EXPECT_EQ(found->devNode, node) << path;
        EXPECT_EQ(found->byIdName, "/dev/serial/by-id/usb-Pty_Bench_9-if00") << path;
        EXPECT_EQ(found->serialNumber, "9") << path;
    }
    EXPECT_EQ(discovery.Find(kFtdiLink)->devNode, "/dev/ttyUSB0");
    EXPECT_FALSE(discovery.Find("/dev/ttyS4").has_value()) << "a placeholder line is no device";
    EXPECT_FALSE(discovery.Find("/dev/tty0").has_value());
    // A path that does not exist must give an empty result, not an exception from resolving it.
    EXPECT_FALSE(discovery.Find((dir / "missing").string()).has_value());
    EXPECT_FALSE(discovery.Find("").has_value());
    std::filesystem::remove_all(dir);
}

TEST(PortDiscoveryTest, HotPlugNewsComeOnADescriptorThatStaysQuietWhileNothingChanges) {
    auto database = std::make_unique<FakeDeviceDatabase>(Workbench());
    // The handle has to be taken before the move below, which leaves the database pointer null. It
    // shares the fixture's state, so Plug and Pull still reach what the discovery reads.
    auto bench = database->Control();
    const PortDiscovery discovery(std::move(database));
    const auto changes = discovery.WatchChanges();
    ASSERT_NE(changes, nullptr);
    EXPECT_FALSE(Readable(changes->Fd()));
    EXPECT_FALSE(changes->Take());

    bench.Plug(UsbAdapter("/dev/ttyUSB1", "/dev/serial/by-id/usb-Acme_Cable_1-if00-port0", "Acme",
                          "Cable", "1"));
    ASSERT_TRUE(Readable(changes->Fd()));
    EXPECT_TRUE(changes->Take());
    EXPECT_FALSE(Readable(changes->Fd())) << "news are taken once";
    // The six devices of the workbench and the new one make seven. The new link comes first
    // because "usb-Acme" sorts before "usb-FTDI".
    EXPECT_EQ(discovery.List().size(), 7u);
    EXPECT_EQ(discovery.List()[0].name, "/dev/serial/by-id/usb-Acme_Cable_1-if00-port0");

    // Two changes in a row are collected by a single Take.
    bench.Pull("/dev/ttyUSB0");
    bench.Pull("/dev/ttyUSB1");
    ASSERT_TRUE(Readable(changes->Fd()));
    EXPECT_TRUE(changes->Take());
    EXPECT_EQ(Names(discovery.List()),
              (Strings{kAcmLink, "/dev/ttyS0", "/dev/ttyS2", "/dev/ttyS10", "/dev/ttyUSB10"}));
}

TEST(PortDiscoveryTest, FormatsOneLinePerDeviceAndNothingForNoDevice) {
    const PortDiscovery discovery(std::make_unique<FakeDeviceDatabase>(
        std::vector{UsbAdapter("/dev/ttyUSB0", kFtdiLink, "FTDI", "FT232R USB UART", "A6008isP"),
                    Uart("/dev/ttyS0", 4)}));
    EXPECT_EQ(FormatDeviceLines(discovery.List()),
              std::string(kFtdiLink) +
                  "\t/dev/ttyUSB0\tFTDI FT232R USB UART, serial A6008isP, /dev/ttyUSB0\n"
                  "/dev/ttyS0\t/dev/ttyS0\tserial port, /dev/ttyS0\n");
    EXPECT_EQ(FormatDeviceLines(PortDiscovery(std::make_unique<FakeDeviceDatabase>()).List()), "");
    EXPECT_EQ(PortDiscovery(nullptr).List().size(), 0u) << "no database: no devices, no crash";
}

// The libudev side, against whatever this machine has: never a terminal without hardware.
TEST(UdevDiscoveryTest, ListsOnlyNodesThatExistAndNoVirtualTerminals) {
    const auto discovery = PortDiscovery::ForThisSystem();
    for (const auto& device : discovery.List()) {
        EXPECT_TRUE(std::filesystem::exists(device.devNode)) << device.devNode;
        // The prefix "/dev/tty" is eight characters long, so a first digit at index 8 means that
        // the number follows directly, as in /dev/tty0. In /dev/ttyS0 the first digit is at index
        // 9, and the device passes.
        EXPECT_FALSE(device.devNode.starts_with("/dev/tty") &&
                     device.devNode.find_first_of("0123456789") == 8)
            << "virtual terminal " << device.devNode;
        EXPECT_NE(device.devNode, "/dev/console");
        EXPECT_NE(device.devNode, "/dev/ptmx");
        EXPECT_EQ(discovery.Find(device.devNode), device);
    }
    // A system may offer no watcher, in which case the pointer is null and there is nothing to
    // check.
    if (const auto changes = discovery.WatchChanges()) {
        EXPECT_GE(changes->Fd(), 0);
    }
}

}  // namespace
}  // namespace fancfg::port_discovery
