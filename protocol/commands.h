/*
 * Holds the command codes and one constant table that says, for each code, its name, its kind, the
 * parameter it concerns and the reply it brings. CommandIndex searches the table by code and
 * FindCommand turns the position found into a pointer, so both agree on what is known. Frame
 * building uses the codes directly, while describing a frame starts from the table. Everything
 * here is constexpr, so it can also be checked at compile time.
 */
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace fancfg::protocol {

// One-byte command codes carried in byte 5 of a command frame.
inline constexpr std::uint8_t CMD_GET_FIRMWARE_VERSION = 0x08;
// The codes follow no rule that would let one be worked out from another: here Set comes just
// before Get, at 0x20 and 0x21 it is the other way round, and the PWM output pair jumps from 0x39
// to 0x40.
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

// Set commands change a parameter of the stored record. Test marks the three commands for motor
// speed, sensor use and the auxiliary relay, which have no byte in that record. Only Get commands
// have a reply code in the table.
enum class CommandKind { Set, Get, Test };

// Wider than the record: FirmwareVersion, AuxRelay, MotorSpeed and UseSensor have no byte there,
// and WholeRecord stands for all of it at once. CanInput is the reverse case, a record byte
// without a command of its own in the table, so it travels only with the whole record.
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

// The table fills this by position, so the order of the fields must match the order of the values
// in each entry.
struct CommandInfo {
    std::string_view name;
    std::uint8_t code;
    CommandKind kind;
    Parameter parameter;
    // The code the controller answers with, if it answers at all.
    std::optional<std::uint8_t> replyCode;
};

// Each Get entry names its own code as the reply code, and Set and Test entries name none. Codes
// must stay unique, because a search stops at the first match. The size has to equal the number of
// entries: too small does not compile, while too large leaves blank entries with code 0, which a
// search for code 0 would then find.
inline constexpr std::array<CommandInfo, 26> kCommandTable{{
    {"CMD_GET_FIRMWARE_VERSION", CMD_GET_FIRMWARE_VERSION, CommandKind::Get,
     Parameter::FirmwareVersion, 0x08},
    {"CMD_SET_START_RUN_TIME", CMD_SET_START_RUN_TIME, CommandKind::Set, Parameter::StartRunTime,
     std::nullopt},
    {"CMD_GET_START_RUN_TIME", CMD_GET_START_RUN_TIME, CommandKind::Get, Parameter::StartRunTime,
     0x17},
    {"CMD_SET_MOTOR_SPEED", CMD_SET_MOTOR_SPEED, CommandKind::Test, Parameter::MotorSpeed,
     std::nullopt},
    {"CMD_SET_USE_SENSOR", CMD_SET_USE_SENSOR, CommandKind::Test, Parameter::UseSensor,
     std::nullopt},
    {"CMD_GET_START_THRESHOLD", CMD_GET_START_THRESHOLD, CommandKind::Get,
     Parameter::StartThreshold, 0x20},
    {"CMD_SET_START_THRESHOLD", CMD_SET_START_THRESHOLD, CommandKind::Set,
     Parameter::StartThreshold, std::nullopt},
    {"CMD_GET_FULL_SPEED_THRESHOLD", CMD_GET_FULL_SPEED_THRESHOLD, CommandKind::Get,
     Parameter::FullSpeedThreshold, 0x22},
    {"CMD_SET_FULL_SPEED_THRESHOLD", CMD_SET_FULL_SPEED_THRESHOLD, CommandKind::Set,
     Parameter::FullSpeedThreshold, std::nullopt},
    {"CMD_GET_OVERRIDE_INPUT", CMD_GET_OVERRIDE_INPUT, CommandKind::Get, Parameter::OverrideInput,
     0x24},
    {"CMD_SET_OVERRIDE_INPUT", CMD_SET_OVERRIDE_INPUT, CommandKind::Set, Parameter::OverrideInput,
     std::nullopt},
    {"CMD_GET_INPUT_SELECTION", CMD_GET_INPUT_SELECTION, CommandKind::Get,
     Parameter::InputSelection, 0x30},
    {"CMD_SET_INPUT_SELECTION", CMD_SET_INPUT_SELECTION, CommandKind::Set,
     Parameter::InputSelection, std::nullopt},
    {"CMD_GET_PWM_INVERTED", CMD_GET_PWM_INVERTED, CommandKind::Get, Parameter::PwmInputInverted,
     0x32},
    {"CMD_SET_PWM_INVERTED", CMD_SET_PWM_INVERTED, CommandKind::Set, Parameter::PwmInputInverted,
     std::nullopt},
    {"CMD_SET_IGNITION_INPUT", CMD_SET_IGNITION_INPUT, CommandKind::Set, Parameter::IgnitionInput,
     std::nullopt},
    {"CMD_GET_IGNITION_INPUT", CMD_GET_IGNITION_INPUT, CommandKind::Get, Parameter::IgnitionInput,
     0x35},
    {"CMD_SET_AUX_RELAY", CMD_SET_AUX_RELAY, CommandKind::Test, Parameter::AuxRelay, std::nullopt},
    {"CMD_GET_PWM_INPUT_FREQ", CMD_GET_PWM_INPUT_FREQ, CommandKind::Get,
     Parameter::PwmInputFrequency, 0x37},
    {"CMD_SET_PWM_INPUT_FREQ", CMD_SET_PWM_INPUT_FREQ, CommandKind::Set,
     Parameter::PwmInputFrequency, std::nullopt},
    {"CMD_GET_PWM_OUTPUT_FREQ", CMD_GET_PWM_OUTPUT_FREQ, CommandKind::Get,
     Parameter::PwmOutputFrequency, 0x39},
    {"CMD_SET_PWM_OUTPUT_FREQ", CMD_SET_PWM_OUTPUT_FREQ, CommandKind::Set,
     Parameter::PwmOutputFrequency, std::nullopt},
    {"CMD_GET_ANALOG_SELECTION", CMD_GET_ANALOG_SELECTION, CommandKind::Get,
     Parameter::AnalogSelection, 0x41},
    {"CMD_SET_ANALOG_SELECTION", CMD_SET_ANALOG_SELECTION, CommandKind::Set,
     Parameter::AnalogSelection, std::nullopt},
    {"CMD_GET_ALL", CMD_GET_ALL, CommandKind::Get, Parameter::WholeRecord, 0x43},
    {"CMD_SET_ALL", CMD_SET_ALL, CommandKind::Set, Parameter::WholeRecord, std::nullopt},
}};

// Where the entry for a code stands in kCommandTable, or nothing for a code this program does
// not send. Checks made at compile time look entries up by position: under GCC's UBSan null
// checks, testing an address against null is no constant expression.
constexpr std::optional<std::size_t> CommandIndex(std::uint8_t code) {
    // A plain scan in table order: 0x17 gives position 2, while 0x68, a code only the controller
    // sends, runs through to the end and gives nothing.
    for (std::size_t i = 0; i < kCommandTable.size(); ++i) {
        if (kCommandTable[i].code == code) {
            return i;
        }
    }
    return std::nullopt;
}

// The table entry for a code, or nothing for a code this program does not send.
constexpr const CommandInfo* FindCommand(std::uint8_t code) {
    // The pointer leads into the constant table, so it stays valid for the whole run and nobody
    // has to free it. Test it for null before use.
    const auto at = CommandIndex(code);
    return at ? &kCommandTable[*at] : nullptr;
}

}  // namespace fancfg::protocol
