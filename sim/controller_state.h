#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "protocol/config_record.h"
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

// A plausible factory configuration: PWM input, thresholds 100 and 160, and non-zero reserved
// bytes so that a utility carrying them unchanged can be seen doing so.
constexpr protocol::ConfigRecord DefaultRecord() {
    using protocol::RecordByte;
    protocol::ConfigRecord r;
    r[RecordByte::StartThreshold] = 100;
    r[RecordByte::FullSpeedThreshold] = 160;
    r[RecordByte::OverrideInput] = 0;       // Ground
    r[RecordByte::IgnitionInput] = 1;       // Enabled
    r[RecordByte::InputSelection] = 1;      // PWM
    r[RecordByte::AnalogSelection] = 0;     // QMT Temp Sensor
    r[RecordByte::PwmInputFrequency] = 1;   // 100Hz
    r[RecordByte::CanInput] = 0;            // Coolant Temp
    r[RecordByte::PwmOutputFrequency] = 2;  // 1KHz
    r[RecordByte::StartRunTime] = 1;        // 0.5s
    r[RecordByte::PwmInputInverted] = 0;
    r.bytes[11] = 0x11;
    r.bytes[12] = 0x22;
    r.bytes[13] = 0x33;
    r.bytes[14] = 0x44;
    return r;
}

// A firmware text is 1 to 5 printable ASCII characters; shorter texts are padded with blanks.
bool IsValidFirmwareText(std::string_view text);
// The five characters the firmware reply carries; throws std::invalid_argument for a text that
// IsValidFirmwareText rejects.
std::string FirmwareReplyText(std::string_view text);

ControllerState DefaultState(std::string_view firmware = kDefaultFirmware);

}  // namespace fancfg::sim
