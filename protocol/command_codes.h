#pragma once
// The codes of the commands that are no configuration parameter's, and what a command is about.
// A parameter's set and get codes are columns of its row (protocol/parameter_table.h); the command
// table joins both (protocol/commands.h).

#include <cstdint>
#include <optional>
#include <string_view>

#include "protocol/config_record.h"

namespace fancfg::protocol {

// One-byte command codes carried in byte 5 of a command frame.
inline constexpr std::uint8_t CMD_GET_FIRMWARE_VERSION = 0x08;
inline constexpr std::uint8_t CMD_SET_MOTOR_SPEED = 0x18;
inline constexpr std::uint8_t CMD_SET_USE_SENSOR = 0x19;
inline constexpr std::uint8_t CMD_SET_AUX_RELAY = 0x36;
inline constexpr std::uint8_t CMD_GET_ALL = 0x43;
inline constexpr std::uint8_t CMD_SET_ALL = 0x67;
// Reply code that no command asks for: the controller's display of its stored record.
inline constexpr std::uint8_t RSP_SHOW_CONFIG = 0x68;

enum class CommandKind { Set, Get, Test };

// What a command is about: one configuration parameter, or one of the things no record byte
// holds (the firmware, the outputs, the whole record).
enum class Subject {
    ConfigParameter,
    FirmwareVersion,
    AuxRelay,
    MotorSpeed,
    UseSensor,
    WholeRecord
};

struct CommandInfo {
    std::string_view name;
    std::uint8_t code;
    CommandKind kind;
    Subject subject;
    // The configuration parameter a command of Subject::ConfigParameter sets or gets, known by its
    // record byte; nothing for the others.
    std::optional<RecordByte> parameter;
    // The code the controller answers with, if it answers at all.
    std::optional<std::uint8_t> replyCode;
};

}  // namespace fancfg::protocol
