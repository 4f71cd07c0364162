/*
 * Checks how a failure to open a local serial device is explained to the user. Group membership
 * and the reading of error numbers are tested on their own as plain functions. The full
 * explanations are tested against a fake device database, because the advice lists the devices
 * present and so depends on what the machine has. Most of those texts are compared whole, so a
 * change of wording must be made here too.
 */
#include "port_diagnosis/open_failure.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <ostream>

#include "tests/port_discovery/fake_device_database.h"

namespace fancfg::port_diagnosis {
namespace {

using port_discovery::PortDiscovery;
using port_discovery::testing::FakeDeviceDatabase;
using port_discovery::testing::Uart;
using port_discovery::testing::UsbAdapter;
using ::testing::HasSubstr;

// Makes a machine with serial ports /dev/ttyS0 up to count - 1, all of UART type 4. A count of 0
// gives a machine without any device.
PortDiscovery Devices(int count) {
    std::vector<port_discovery::TtyRecord> records;
    for (int i = 0; i < count; ++i) {
        records.push_back(Uart("/dev/ttyS" + std::to_string(i), 4));
    }
    return PortDiscovery(std::make_unique<FakeDeviceDatabase>(records));
}

// The session's groups are those the running login has; the database's are those the user would
// get by logging in again.
struct MembershipCase {
    const char* caseName;
    std::vector<gid_t> session;
    std::vector<gid_t> database;
    GroupMembership expected;
};

// Named in the test's output rather than dumped as bytes.
void PrintTo(const MembershipCase& c, std::ostream* os) {
    *os << c.caseName;
}

class MembershipTest : public ::testing::TestWithParam<MembershipCase> {};

TEST_P(MembershipTest, TellsWhetherTheSessionHasTheDevicesGroup) {
    // The group asked about in every row; the other numbers are only bystanders.
    constexpr gid_t kDialout = 20;
    EXPECT_EQ(Membership(kDialout, GetParam().session, GetParam().database), GetParam().expected);
}

// The session decides first: with 20 in it the answer is Active, even when the database has since
// dropped the group. With 20 in the database alone, membership takes effect after the next login.
// With 20 in neither, it is None, whatever other groups were added.
INSTANTIATE_TEST_SUITE_P(
    Groups, MembershipTest,
    ::testing::Values(
        MembershipCase{"InGroupAndLoggedIn", {1000, 20}, {1000, 20}, GroupMembership::Active},
        MembershipCase{
            "AddedSinceLogin", {1000, 24}, {1000, 20, 24}, GroupMembership::AfterNextLogin},
        MembershipCase{"NotInGroup", {1000}, {1000, 24}, GroupMembership::None},
        MembershipCase{"RemovedSinceLogin", {1000, 20}, {1000}, GroupMembership::Active}),
    [](const auto& testCase) { return std::string(testCase.param.caseName); });

// errno values, some of which are also Windows error codes of another meaning (5 is
// ERROR_ACCESS_DENIED there, 3 ERROR_PATH_NOT_FOUND, 13 ERROR_INVALID_DATA).
TEST(ExplainOpenFailureTest, ARefusalIsReadAsAnErrnoValue) {
    // ESRCH and ENOMEM stand for numbers without a meaning of their own here, which must end as
    // Other rather than be forced into a nearer-looking group.
    const struct {
        int error;
        OpenRefusal refusal;
    } cases[] = {
        {ENOENT, OpenRefusal::Missing},    {ENOTDIR, OpenRefusal::Missing},
        {EACCES, OpenRefusal::Denied},     {EPERM, OpenRefusal::Denied},
        {EBUSY, OpenRefusal::InUse},       {EIO, OpenRefusal::NoHardware},
        {ENXIO, OpenRefusal::NoHardware},  {ENODEV, OpenRefusal::NoHardware},
        {EISDIR, OpenRefusal::NotSerial},  {ESRCH, OpenRefusal::Other},
        {ENOMEM, OpenRefusal::Other},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RefusalOf({"/dev/ttyUSB0", OpenStep::Open, c.error}), c.refusal) << c.error;
    }
}

// All three errors must give the same text. A plain port has no link or maker's name, so its node
// appears both as the choice and in the brackets.
TEST(ExplainOpenFailureTest, NoHardwareBehindTheNodeListsWhatThereIs) {
    for (const int error : {ENXIO, ENODEV, EIO}) {
        const auto explanation =
            ExplainOpenFailure({"/dev/ttyS5", OpenStep::Open, error}, Devices(2));
        EXPECT_EQ(explanation.cause,
                  "No hardware answers at /dev/ttyS5: the port is not fitted on this machine, or "
                  "the adapter was pulled out.")
            << error;
        EXPECT_EQ(explanation.fix,
                  "Serial devices present: /dev/ttyS0 (serial port, /dev/ttyS0); /dev/ttyS1 "
                  "(serial port, /dev/ttyS1). Choose one of them.");
    }
}

TEST(ExplainOpenFailureTest, DeviceChoicesNameAdaptersAndStayShortOnABusyMachine) {
    // With a by-id link present, that link is what the user is told to choose, and the node moves
    // into the brackets after the maker, product and serial number.
    const PortDiscovery adapter(std::make_unique<FakeDeviceDatabase>(std::vector{UsbAdapter(
        "/dev/ttyUSB0", "/dev/serial/by-id/usb-FTDI_X-if00-port0", "FTDI", "FT232R", "A1")}));
    EXPECT_EQ(ExplainOpenFailure({"/dev/ttyUSB3", OpenStep::Open, ENOENT}, adapter).Text(),
              "There is no device /dev/ttyUSB3.\n"
              "Serial devices present: /dev/serial/by-id/usb-FTDI_X-if00-port0 (FTDI FT232R, "
              "serial A1, /dev/ttyUSB0). Choose one of them.");
    // Eight devices are listed and the rest counted: of 11, ttyS0 to ttyS7 are named and 3 remain.
    EXPECT_THAT(ExplainOpenFailure({"/dev/ttyUSB3", OpenStep::Open, ENOENT}, Devices(11)).fix,
                HasSubstr("/dev/ttyS7 (serial port, /dev/ttyS7); and 3 more. Choose one of them."));
    EXPECT_EQ(ExplainOpenFailure({"/dev/ttyUSB3", OpenStep::Open, ENOENT}, Devices(0)).fix,
              "No serial device is present on this machine: plug the adapter in (and check its "
              "cable), then choose it from the port list.");
}

// ELOOP has no explanation of its own, so the cause falls back on the system's message for the
// number. The expected words are those of the C library in an untranslated locale.
TEST(ExplainOpenFailureTest, AnUnforeseenErrorIsStillNamed) {
    const auto explanation =
        ExplainOpenFailure({"/dev/ttyUSB0", OpenStep::Open, ELOOP}, Devices(0));
    EXPECT_EQ(explanation.cause,
              "/dev/ttyUSB0 could not be opened: Too many levels of symbolic links.");
}

}  // namespace
}  // namespace fancfg::port_diagnosis
