#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "protocol/config_record.h"
#include "protocol/parameter_table.h"
#include "protocol/response_frame.h"

namespace fancfg::sim {

inline constexpr std::size_t kFirmwareLength = protocol::ResponseFrame::kFirmwareLength;
inline constexpr std::string_view kDefaultFirmware = "FW1.3";

// The outputs the test commands drive. Values are kept as received; the panel sends 0 and 1
// for the relay and the sensor flag, the slider position for the speed.
struct Outputs {
    std::uint8_t auxRelay = 0;
    std::uint8_t motorSpeed = 0;
    std::uint8_t useSensor = 1;  // the controller starts out following its sensor

    friend bool operator==(const Outputs&, const Outputs&) = default;
};

// Everything the simulated controller holds. Each configuration parameter lives in its record
// byte, so single-parameter commands and the whole-record commands can never disagree.
struct ControllerState {
    protocol::ConfigRecord record;
    std::string firmware;  // always kFirmwareLength printable characters
    Outputs outputs;

    friend bool operator==(const ControllerState&, const ControllerState&) = default;
};

// The factory configuration of each parameter's row (PWM input, thresholds 100 and 160), and
// non-zero reserved bytes so that a utility carrying them unchanged can be seen doing so:
// the n-th reserved byte holds 0x11 times n, so that they read 11 22 33 44.
constexpr protocol::ConfigRecord DefaultRecord() {
    protocol::ConfigRecord r;
    for (const auto& row : protocol::kParameters) {
        r[row.recordByte] = row.factoryValue;
    }
    for (std::size_t k = protocol::kReservedFirst; k < protocol::kRecordSize; ++k) {
        r.bytes[k] = static_cast<std::uint8_t>(0x11 * (k - protocol::kReservedFirst + 1));
    }
    return r;
}

// A firmware text is 1 to 5 printable ASCII characters; shorter texts are padded with blanks.
bool IsValidFirmwareText(std::string_view text);
// The five characters the firmware reply carries; throws std::invalid_argument for a text that
// IsValidFirmwareText rejects.
std::string FirmwareReplyText(std::string_view text);

ControllerState DefaultState(std::string_view firmware = kDefaultFirmware);

}  // namespace fancfg::sim
