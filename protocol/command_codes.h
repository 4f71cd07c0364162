#pragma once
// The controller's command codes and what they are about. Which code sets or gets which
// configuration parameter is a column of its row (protocol/parameter_table.h); the command table
// joins both (protocol/commands.h).

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace fancfg::protocol {

// One-byte command codes carried in byte 5 of a command frame.
inline constexpr std::uint8_t CMD_GET_FIRMWARE_VERSION = 0x08;
inline constexpr std::uint8_t CMD_SET_START_RUN_TIME = 0x16;
inline constexpr std::uint8_t CMD_GET_START_RUN_TIME = 0x17;
inline constexpr std::uint8_t CMD_SET_MOTOR_SPEED = 0x18;
inline constexpr std::uint8_t CMD_SET_USE_SENSOR = 0x19;
inline constexpr std::uint8_t CMD_GET_START_THRESHOLD = 0x20;
inline constexpr std::uint8_t CMD_SET_START_THRESHOLD = 0x21;
inline constexpr std::uint8_t CMD_GET_FULL_SPEED_THRESHOLD = 0x22;
inline constexpr std::uint8_t CMD_SET_FULL_SPEED_THRESHOLD = 0x23;
inline constexpr std::uint8_t CMD_GET_OVERRIDE_INPUT = 0x24;
inline constexpr std::uint8_t CMD_SET_OVERRIDE_INPUT = 0x25;
inline constexpr std::uint8_t CMD_GET_INPUT_SELECTION = 0x30;
inline constexpr std::uint8_t CMD_SET_INPUT_SELECTION = 0x31;
inline constexpr std::uint8_t CMD_GET_PWM_INVERTED = 0x32;
inline constexpr std::uint8_t CMD_SET_PWM_INVERTED = 0x33;
inline constexpr std::uint8_t CMD_SET_IGNITION_INPUT = 0x34;
inline constexpr std::uint8_t CMD_GET_IGNITION_INPUT = 0x35;
inline constexpr std::uint8_t CMD_SET_AUX_RELAY = 0x36;
inline constexpr std::uint8_t CMD_GET_PWM_INPUT_FREQ = 0x37;
inline constexpr std::uint8_t CMD_SET_PWM_INPUT_FREQ = 0x38;
inline constexpr std::uint8_t CMD_GET_PWM_OUTPUT_FREQ = 0x39;
inline constexpr std::uint8_t CMD_SET_PWM_OUTPUT_FREQ = 0x40;
inline constexpr std::uint8_t CMD_GET_ANALOG_SELECTION = 0x41;
inline constexpr std::uint8_t CMD_SET_ANALOG_SELECTION = 0x42;
inline constexpr std::uint8_t CMD_GET_ALL = 0x43;
inline constexpr std::uint8_t CMD_SET_ALL = 0x67;
// Reply code that no command asks for: the controller's display of its stored record.
inline constexpr std::uint8_t RSP_SHOW_CONFIG = 0x68;

enum class CommandKind { Set, Get, Test };

enum class Parameter {
    FirmwareVersion,
    IgnitionInput,
    InputSelection,
    AnalogSelection,
    PwmInputFrequency,
    PwmInputInverted,
    CanInput,
    OverrideInput,
    StartRunTime,
    StartThreshold,
    FullSpeedThreshold,
    PwmOutputFrequency,
    AuxRelay,
    MotorSpeed,
    UseSensor,
    WholeRecord,
};

struct CommandInfo {
    std::string_view name;
    std::uint8_t code;
    CommandKind kind;
    Parameter parameter;
    // The code the controller answers with, if it answers at all.
    std::optional<std::uint8_t> replyCode;
};

}  // namespace fancfg::protocol
