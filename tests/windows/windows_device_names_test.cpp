/*
 * Checks how the texts Windows keeps about a port's device become a serial number, a product name
 * and a manufacturer worth showing. The functions are given plain strings, so no adapter has to be
 * plugged in. The serial number cases run from a table, the other two functions from direct calls.
 */
#include "port_discovery/windows_device_names.h"

#include <gtest/gtest.h>

#include <string>

namespace fancfg::port_discovery {
namespace {

struct InstanceIdCase {
    const char* name;
    const char* instanceId;
    const char* serial;
};

class UsbSerialFromInstanceIdTest : public ::testing::TestWithParam<InstanceIdCase> {};

TEST_P(UsbSerialFromInstanceIdTest, FindsTheAdaptersOwnSerialNumber) {
    EXPECT_EQ(UsbSerialFromInstanceId(GetParam().instanceId), GetParam().serial);
}

// A USB instance ID has three parts between backslashes: bus, hardware and instance. For a device
// without a serial number, Windows makes up the last part and puts & signs in it, as in
// 5&2B3C1D&0&1. The bus name matches in either letter case.
INSTANTIATE_TEST_SUITE_P(
    Ids, UsbSerialFromInstanceIdTest,
    ::testing::Values(
        InstanceIdCase{"UsbDevice", "USB\\VID_0403&PID_6001\\A12345XY", "A12345XY"},
        InstanceIdCase{"LowerCaseBus", "usb\\VID_2341&PID_0043\\75330303035351F0", "75330303035351F0"},
        InstanceIdCase{"NumberMadeUpByWindows", "USB\\VID_067B&PID_2303\\5&2B3C1D&0&1", ""},
        InstanceIdCase{"InterfaceOfACompositeDevice", "USB\\VID_1A86&PID_7523&MI_00\\6&1F&0&0000",
                       ""},
        InstanceIdCase{"AdapterDriverBus", "FTDIBUS\\VID_0403+PID_6001+A12345XYA\\0000", ""},
        InstanceIdCase{"OnBoardPort", "ACPI\\PNP0501\\1", ""},
        InstanceIdCase{"NoSerialPart", "USB\\VID_0403&PID_6001\\", ""},
        InstanceIdCase{"Empty", "", ""}),
    [](const auto& test) { return std::string(test.param.name); });

// The ending is cut only when the parentheses hold exactly the port asked about, so COM15 leaves
// "(COM5)" in place. A name that is nothing but "(COM5)" also stays whole.
TEST(FriendlyNameWithoutPort, DropsOnlyTheTrailingPort) {
    EXPECT_EQ(FriendlyNameWithoutPort("USB Serial Port (COM5)", "COM5"), "USB Serial Port");
    EXPECT_EQ(FriendlyNameWithoutPort("Communications Port (COM1)", "COM1"),
              "Communications Port");
    EXPECT_EQ(FriendlyNameWithoutPort("USB Serial Port (COM5)", "COM15"),
              "USB Serial Port (COM5)");
    EXPECT_EQ(FriendlyNameWithoutPort("(COM5)", "COM5"), "(COM5)");
    EXPECT_EQ(FriendlyNameWithoutPort("", "COM5"), "");
}

TEST(IsRealManufacturer, RefusesTheStandardPortPlaceholder) {
    EXPECT_TRUE(IsRealManufacturer("FTDI"));
    EXPECT_FALSE(IsRealManufacturer("(Standard port types)"));
    EXPECT_FALSE(IsRealManufacturer(""));
}

}  // namespace
}  // namespace fancfg::port_discovery
