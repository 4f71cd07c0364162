// What a technician reads when a COM port cannot be opened on Windows.

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "port_diagnosis/open_failure.h"

namespace fancfg::port_diagnosis {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// The device manager's list, fixed: one USB adapter.
class OneAdapter final : public port_discovery::DeviceDatabase {
  public:
    // The only port in the list is COM3, while the failures built below are all for COM7. The port
    // that fails is therefore absent from the ports an explanation can offer.
    std::vector<port_discovery::TtyRecord> Ttys() const override {
        port_discovery::TtyRecord adapter;
        adapter.devNode = "COM3";
        adapter.driver = "FTDIBUS";
        adapter.usbManufacturer = "FTDI";
        adapter.usbProduct = "USB Serial Port";
        adapter.usbSerial = "A12345XY";
        return {adapter};
    }
    std::unique_ptr<port_discovery::DeviceChanges> WatchChanges() const override {
        return nullptr;
    }
};

class NoPorts final : public port_discovery::DeviceDatabase {
  public:
    std::vector<port_discovery::TtyRecord> Ttys() const override { return {}; }
    std::unique_ptr<port_discovery::DeviceChanges> WatchChanges() const override {
        return nullptr;
    }
};

// Builds a failure for COM7 and returns its explanation, so a test gives only the step and the
// error code. The default argument is evaluated on each call, so every call without a database
// gets a fresh OneAdapter to hand over.
Explanation Explain(OpenStep step, DWORD error, std::unique_ptr<port_discovery::DeviceDatabase>
                                                    database = std::make_unique<OneAdapter>()) {
    // The database is moved into the discovery, and the parameter is null from here on.
    const port_discovery::PortDiscovery discovery(std::move(database));
    OpenFailure failure;
    failure.path = "COM7";
    failure.step = step;
    failure.error = static_cast<int>(error);
    return ExplainOpenFailure(failure, discovery);
}

// System error codes, some of which are also errno values of another meaning on Linux (5 is
// EIO there, 13 EACCES, 1 EPERM).
TEST(OpenFailureWin32, ARefusalIsReadAsASystemErrorCode) {
    // ERROR_ACCESS_DENIED is 5, ERROR_INVALID_DATA 13 and ERROR_INVALID_FUNCTION 1. An errno
    // reading of 13 would suggest a permission problem, but as a system code it has to come out as
    // Other.
    const struct {
        DWORD error;
        OpenRefusal refusal;
    } cases[] = {
        {ERROR_FILE_NOT_FOUND, OpenRefusal::Missing},  {ERROR_PATH_NOT_FOUND, OpenRefusal::Missing},
        {ERROR_INVALID_NAME, OpenRefusal::Missing},    {ERROR_ACCESS_DENIED, OpenRefusal::InUse},
        {ERROR_SHARING_VIOLATION, OpenRefusal::InUse}, {ERROR_BUSY, OpenRefusal::InUse},
        {ERROR_GEN_FAILURE, OpenRefusal::NoHardware},  {ERROR_INVALID_DATA, OpenRefusal::Other},
        {ERROR_INVALID_FUNCTION, OpenRefusal::Other},  {ERROR_NOT_ENOUGH_MEMORY, OpenRefusal::Other},
    };
    for (const auto& c : cases) {
        // The streamed code tells which row failed, since all rows share this one line.
        EXPECT_EQ(RefusalOf({"COM7", OpenStep::Open, static_cast<int>(c.error)}), c.refusal)
            << c.error;
    }
}

TEST(OpenFailureWin32, AMissingPortNamesThePortsThatArePresent) {
    const auto explanation = Explain(OpenStep::Open, ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(explanation.cause, "There is no port COM7 on this computer.");
    // The text is put together from OneAdapter's record: maker and product are joined to "FTDI USB
    // Serial Port", then come the serial number and the node. COM3 appears twice, before the
    // parentheses and as the last item inside them.
    EXPECT_EQ(explanation.fix,
              "COM ports present: COM3 (FTDI USB Serial Port, serial A12345XY, COM3). Choose one "
              "of them.");
}

TEST(OpenFailureWin32, WithNoPortPresentItSaysWhereToLook) {
    // ERROR_PATH_NOT_FOUND is the other common code for a missing port. Using it here takes both
    // codes through a whole explanation, not just through the table above.
    const auto explanation = Explain(OpenStep::Open, ERROR_PATH_NOT_FOUND, std::make_unique<NoPorts>());
    EXPECT_THAT(explanation.fix, HasSubstr("No COM port is present on this computer"));
    EXPECT_THAT(explanation.fix, HasSubstr("Device Manager"));
}

TEST(OpenFailureWin32, ASecondOpenerIsToldThePortIsInUse) {
    // Both codes read as InUse and have to give the same advice. ERROR_BUSY, the third such code,
    // is checked only in the table.
    for (const DWORD error : {ERROR_ACCESS_DENIED, ERROR_SHARING_VIOLATION}) {
        const auto explanation = Explain(OpenStep::Open, error);
        EXPECT_THAT(explanation.cause, HasSubstr("COM7 is in use by another program")) << error;
        EXPECT_THAT(explanation.fix, HasSubstr("Close the program that uses it")) << error;
    }
}

TEST(OpenFailureWin32, APortThisUtilityHoldsIsNamedSo) {
    // The step is Lock here, not Open, and the wording has to point at this utility instead of
    // another program. ERROR_ALREADY_EXISTS is what Windows reports when a named object, such as a
    // mutex, was already there.
    const auto explanation = Explain(OpenStep::Lock, ERROR_ALREADY_EXISTS);
    EXPECT_THAT(explanation.cause, HasSubstr("open in another window or run of this utility"));
}

TEST(OpenFailureWin32, APulledAdapterIsToldApartFromAMissingPort) {
    const auto explanation = Explain(OpenStep::Open, ERROR_GEN_FAILURE);
    EXPECT_THAT(explanation.cause, HasSubstr("does not answer"));
    EXPECT_THAT(explanation.fix, HasSubstr("Plug the adapter in again"));
}

TEST(OpenFailureWin32, SomethingThatTakesNoLineSettingsIsNoSerialPort) {
    // The same code at the Open step is an unspecific refusal (Other in the table). At
    // TerminalCheck the step decides the sentence.
    const auto explanation = Explain(OpenStep::TerminalCheck, ERROR_INVALID_FUNCTION);
    EXPECT_EQ(explanation.cause, "COM7 is not a serial port: it takes no line settings.");
}

TEST(OpenFailureWin32, AnyOtherErrorCarriesTheSystemsWordsAndNumber) {
    // ERROR_NOT_ENOUGH_MEMORY is 8, which is where the "(error 8)" expected below comes from.
    const auto explanation = Explain(OpenStep::Open, ERROR_NOT_ENOUGH_MEMORY);
    EXPECT_THAT(explanation.cause, HasSubstr("COM7 could not be opened: "));
    EXPECT_THAT(explanation.cause, HasSubstr("(error 8)."));
    // Windows' message texts usually end in a line break, which would split the sentence before
    // the error number.
    EXPECT_THAT(explanation.cause, Not(HasSubstr("\n")));
}

}  // namespace
}  // namespace fancfg::port_diagnosis
