// The Win32 port's translations, and what it says of ports it cannot open. Talking to a
// controller through it is tested end to end (scripts/test-windows.sh), against the simulated
// controller.

#include "serial/win32_port.h"

#include <gtest/gtest.h>

#include <string>

#include "serial/line_dcb.h"
#include "serial/port_names.h"
#include "serial/wake_up.h"
#include "tests/config_file/temp_dir.h"

namespace fancfg::serial {
namespace {

struct DevicePathCase {
    const char* name;
    const char* given;
    const wchar_t* device;
};

class Win32DevicePathTest : public ::testing::TestWithParam<DevicePathCase> {};

TEST_P(Win32DevicePathTest, NamesTheDeviceCreateFileOpens) {
    EXPECT_EQ(Win32DevicePath(GetParam().given), GetParam().device);
}

// COM1 becomes \\.\COM1: the prefix names the device directly, and CreateFile needs it from COM10
// on. A name that already has the prefix, or is a file path, goes through unchanged.
INSTANTIATE_TEST_SUITE_P(
    Names, Win32DevicePathTest,
    ::testing::Values(DevicePathCase{"LowComNumber", "COM1", L"\\\\.\\COM1"},
                      DevicePathCase{"HighComNumber", "COM255", L"\\\\.\\COM255"},
                      DevicePathCase{"UsbAdapterName", "USBSER000", L"\\\\.\\USBSER000"},
                      DevicePathCase{"DevicePathAsGiven", "\\\\.\\COM12", L"\\\\.\\COM12"},
                      DevicePathCase{"FilePathAsGiven", "Z:/tmp/x", L"Z:/tmp/x"}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(Win32Port, OneClaimNameForEverySpellingOfAPort) {
    EXPECT_EQ(PortClaimName("COM5"), PortClaimName("com5"));
    EXPECT_EQ(PortClaimName("COM5"), PortClaimName("\\\\.\\COM5"));
    EXPECT_NE(PortClaimName("COM5"), PortClaimName("COM15"));
    // Searching from index 7 allows a backslash near the start of the name but none further on,
    // such as one left from a device path.
    EXPECT_EQ(PortClaimName("COM5").find(L'\\', 7), std::wstring::npos);
}

TEST(Win32Port, ComNamesResolveToThemselves) {
    // A name without a mapping comes back as given; after COM5=COM12 the left side leads to the
    // right one.
    EXPECT_EQ(PortNameMap().Resolve("COM5"), "COM5");
    PortNameMap mapped;
    ASSERT_TRUE(mapped.AddMapping("COM5=COM12"));
    EXPECT_EQ(mapped.Resolve("COM5"), "COM12");
}

// The settings go in; the last three fields are what the DCB must then hold.
struct FramingCase {
    const char* name;
    LineSettings settings;
    BYTE byteSize;
    BYTE parity;
    BYTE stopBits;
};

class ControllerLineDcbTest : public ::testing::TestWithParam<FramingCase> {};

TEST_P(ControllerLineDcbTest, Runs9600BaudRawWithoutFlowControl) {
    // The driver's state starts with another speed and with flow control, null stripping and abort
    // on error switched on, so the zeros expected for them below show that they are cleared and
    // not just left alone.
    DCB driver{};
    driver.BaudRate = CBR_115200;
    driver.fOutxCtsFlow = TRUE;
    driver.fOutX = TRUE;
    driver.fInX = TRUE;
    driver.fNull = TRUE;
    driver.fAbortOnError = TRUE;
    const auto dcb = ControllerLineDcb(driver, GetParam().settings, RTS_CONTROL_DISABLE);
    ASSERT_TRUE(dcb);
    EXPECT_EQ(dcb->BaudRate, DWORD{CBR_9600});
    EXPECT_EQ(dcb->ByteSize, GetParam().byteSize);
    EXPECT_EQ(dcb->Parity, GetParam().parity);
    EXPECT_EQ(dcb->StopBits, GetParam().stopBits);
    // Parity checking is on only when there is a parity to check: 0 for NOPARITY, 1 for even and
    // odd.
    EXPECT_EQ(dcb->fParity, GetParam().parity == NOPARITY ? 0u : 1u);
    EXPECT_EQ(dcb->fOutxCtsFlow, 0u);
    EXPECT_EQ(dcb->fOutxDsrFlow, 0u);
    EXPECT_EQ(dcb->fOutX, 0u);
    EXPECT_EQ(dcb->fInX, 0u);
    EXPECT_EQ(dcb->fNull, 0u);
    EXPECT_EQ(dcb->fAbortOnError, 0u);
    EXPECT_EQ(dcb->fBinary, 1u);
    EXPECT_EQ(dcb->fRtsControl, DWORD{RTS_CONTROL_DISABLE});
    EXPECT_TRUE(HasLineFraming(*dcb, *dcb));
}

// The last case asks for 115200 baud and the test still expects 9600: the speed is fixed, while
// data bits, parity and stop bits follow the settings.
INSTANTIATE_TEST_SUITE_P(
    Framings, ControllerLineDcbTest,
    ::testing::Values(
        FramingCase{"EightNoneOne", {9600, 8, Parity::None, StopBits::One}, 8, NOPARITY,
                    ONESTOPBIT},
        FramingCase{"SevenEvenOne", {9600, 7, Parity::Even, StopBits::One}, 7, EVENPARITY,
                    ONESTOPBIT},
        FramingCase{"EightOddTwo", {9600, 8, Parity::Odd, StopBits::Two}, 8, ODDPARITY,
                    TWOSTOPBITS},
        FramingCase{"BaudRateIgnored", {115200, 8, Parity::None, StopBits::One}, 8, NOPARITY,
                    ONESTOPBIT}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(ControllerLineDcb, RefusesFramingsNoLineCarries) {
    const DCB driver{};
    EXPECT_FALSE(ControllerLineDcb(driver, {9600, 4, Parity::None, StopBits::One},
                                   RTS_CONTROL_DISABLE));
    EXPECT_FALSE(ControllerLineDcb(driver, {9600, 9, Parity::None, StopBits::One},
                                   RTS_CONTROL_DISABLE));
    // The cast makes a parity value that must lead to an empty result, just as 4 or 9 data bits
    // do.
    EXPECT_FALSE(ControllerLineDcb(driver, {9600, 8, static_cast<Parity>(7), StopBits::One},
                                   RTS_CONTROL_DISABLE));
}

TEST(ControllerLineDcb, TellsADriverThatKeptAnotherSpeedOrFraming) {
    const DCB wanted = *ControllerLineDcb(DCB{}, LineSettings{}, RTS_CONTROL_TOGGLE);
    // Each copy differs from the wanted state in one field, so each refusal can be traced to the
    // speed or to the byte size alone.
    DCB slower = wanted;
    slower.BaudRate = CBR_4800;
    DCB sevenBits = wanted;
    sevenBits.ByteSize = 7;
    EXPECT_FALSE(HasLineFraming(slower, wanted));
    EXPECT_FALSE(HasLineFraming(sevenBits, wanted));
}

TEST(Win32Port, UnplugErrorsAreALostDeviceAndATimeoutIsNot) {
    for (const DWORD error : {ERROR_ACCESS_DENIED, ERROR_BAD_COMMAND, ERROR_OPERATION_ABORTED,
                              ERROR_DEVICE_NOT_CONNECTED, ERROR_GEN_FAILURE}) {
        EXPECT_TRUE(IsLostDeviceError(error)) << error;
    }
    // A timeout leaves the device in place, and success is no error at all; taking either for a
    // loss would give up a working port.
    EXPECT_FALSE(IsLostDeviceError(ERROR_SEM_TIMEOUT));
    EXPECT_FALSE(IsLostDeviceError(ERROR_SUCCESS));
}

TEST(Win32Port, AComPortThatDoesNotExistFailsAtOpenWithTheSystemError) {
    Win32Port port;
    // Counts on the machine having no COM219. The error carries the name as given, not the device
    // path made from it.
    const auto error = port.Open(LineSettings{}, "COM219");
    ASSERT_TRUE(error);
    EXPECT_EQ(error->path, "COM219");
    EXPECT_EQ(error->step, OpenStep::Open);
    EXPECT_EQ(error->error, ERROR_FILE_NOT_FOUND);
    EXPECT_FALSE(port.IsOpen());
}

TEST(Win32Port, AFileIsNoSerialPort) {
    const config_file::testing::TempDir dir;
    config_file::testing::WriteBytes(dir / "not-a-port", "x");
    Win32Port port;
    // An ordinary file can be opened, so the failure comes one step later than for a missing port,
    // at the terminal check. The port must then close its handle, as an open one could keep the
    // file from being removed below.
    const auto error = port.Open(LineSettings{}, (dir / "not-a-port").string());
    ASSERT_TRUE(error);
    EXPECT_EQ(error->step, OpenStep::TerminalCheck);
    EXPECT_FALSE(port.IsOpen());
    // Nothing was left holding the file.
    EXPECT_TRUE(std::filesystem::remove(dir / "not-a-port"));
}

TEST(Win32Port, AClosedPortNeitherReadsNorWrites) {
    Win32Port port;
    Port::ReadBuffer buffer{};
    // Filled beforehand so that the 0 expected below shows Read cleared this byte even though it
    // failed.
    buffer[0] = 'x';
    const ReadResult read = port.Read(buffer, std::chrono::milliseconds(0));
    EXPECT_EQ(read.status, ReadStatus::Failed);
    EXPECT_EQ(read.count, 0u);
    EXPECT_EQ(buffer[0], 0);
    const std::uint8_t byte = 0x55;
    EXPECT_FALSE(port.Write({&byte, 1}));
    EXPECT_FALSE(port.Close());
}

// What a waiting read of the port is woken by: an event any wait of the system sees, which a
// look does not take back.
TEST(WakeUp, ItsEventStaysSignalledOnceSignalled) {
    WakeUp wakeUp;
    EXPECT_FALSE(wakeUp.IsSignalled());
    EXPECT_EQ(::WaitForSingleObject(wakeUp.NativeHandle(), 0), static_cast<DWORD>(WAIT_TIMEOUT));
    wakeUp.Signal();
    EXPECT_EQ(::WaitForSingleObject(wakeUp.NativeHandle(), 0), static_cast<DWORD>(WAIT_OBJECT_0));
    // Asked twice on purpose, after a wait has already succeeded: an event that reset itself on a
    // wait would be unsignalled by now.
    EXPECT_TRUE(wakeUp.IsSignalled());
    EXPECT_TRUE(wakeUp.IsSignalled());
}

}  // namespace
}  // namespace fancfg::serial
