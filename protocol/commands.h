#pragma once
// The command table: every command this program sends, with what it is about and what answers
// it. The configuration parameters' commands come from their rows of the parameter table; the
// others (firmware, the outputs, the whole record) are listed here.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "protocol/command_codes.h"
#include "protocol/parameter_table.h"

namespace fancfg::protocol {

namespace detail {

inline constexpr std::array kCommandsOfNoRow{
    CommandInfo{"CMD_GET_FIRMWARE_VERSION", CMD_GET_FIRMWARE_VERSION, CommandKind::Get,
                Subject::FirmwareVersion, std::nullopt, 0x08},
    CommandInfo{"CMD_SET_MOTOR_SPEED", CMD_SET_MOTOR_SPEED, CommandKind::Test, Subject::MotorSpeed,
                std::nullopt, std::nullopt},
    CommandInfo{"CMD_SET_USE_SENSOR", CMD_SET_USE_SENSOR, CommandKind::Test, Subject::UseSensor,
                std::nullopt, std::nullopt},
    CommandInfo{"CMD_SET_AUX_RELAY", CMD_SET_AUX_RELAY, CommandKind::Test, Subject::AuxRelay,
                std::nullopt, std::nullopt},
    CommandInfo{"CMD_GET_ALL", CMD_GET_ALL, CommandKind::Get, Subject::WholeRecord, std::nullopt,
                0x43},
    CommandInfo{"CMD_SET_ALL", CMD_SET_ALL, CommandKind::Set, Subject::WholeRecord, std::nullopt,
                std::nullopt},
};

constexpr std::size_t CountRowCommands() {
    std::size_t count = 0;
    for (const auto& row : kParameters) {
        count += (row.setCode ? 1 : 0) + (row.getCode ? 1 : 0);
    }
    return count;
}

// A get is answered with its own code; a set is not answered.
constexpr auto JoinCommands() {
    std::array<CommandInfo, kCommandsOfNoRow.size() + CountRowCommands()> table{};
    std::size_t at = 0;
    for (const auto& command : kCommandsOfNoRow) {
        table[at++] = command;
    }
    for (const auto& row : kParameters) {
        if (row.setCode) {
            table[at++] = {row.setName,    *row.setCode, CommandKind::Set, Subject::ConfigParameter,
                           row.recordByte, std::nullopt};
        }
        if (row.getCode) {
            table[at++] = {row.getName,    *row.getCode, CommandKind::Get, Subject::ConfigParameter,
                           row.recordByte, row.getCode};
        }
    }
    return table;
}

}  // namespace detail

inline constexpr auto kCommandTable = detail::JoinCommands();

namespace detail {

// One command for each code, and one name for each command; a parameter's command names its
// record byte, and only it.
constexpr bool CommandsAreOneEach() {
    for (std::size_t i = 0; i < kCommandTable.size(); ++i) {
        if (kCommandTable[i].name.empty() ||
            kCommandTable[i].parameter.has_value() !=
                (kCommandTable[i].subject == Subject::ConfigParameter)) {
            return false;
        }
        for (std::size_t j = i + 1; j < kCommandTable.size(); ++j) {
            if (kCommandTable[i].code == kCommandTable[j].code ||
                kCommandTable[i].name == kCommandTable[j].name) {
                return false;
            }
        }
    }
    return true;
}

}  // namespace detail

static_assert(detail::CommandsAreOneEach(), "each command once, by code and by name");

// The code of the command the log names `name`: how the parameters' commands, whose codes are
// columns of their rows, are named in code as the others are.
consteval std::uint8_t CodeNamed(std::string_view name) {
    for (const auto& command : kCommandTable) {
        if (command.name == name) {
            return command.code;
        }
    }
    throw "no command of that name";
}

// The configuration parameters' commands by their names, for the readers of the line (tests,
// benchmarks, a reply's length); a new parameter needs none of these.
inline constexpr std::uint8_t CMD_SET_START_RUN_TIME = CodeNamed("CMD_SET_START_RUN_TIME");
inline constexpr std::uint8_t CMD_GET_START_RUN_TIME = CodeNamed("CMD_GET_START_RUN_TIME");
inline constexpr std::uint8_t CMD_GET_START_THRESHOLD = CodeNamed("CMD_GET_START_THRESHOLD");
inline constexpr std::uint8_t CMD_SET_START_THRESHOLD = CodeNamed("CMD_SET_START_THRESHOLD");
inline constexpr std::uint8_t CMD_GET_FULL_SPEED_THRESHOLD =
    CodeNamed("CMD_GET_FULL_SPEED_THRESHOLD");
inline constexpr std::uint8_t CMD_SET_FULL_SPEED_THRESHOLD =
    CodeNamed("CMD_SET_FULL_SPEED_THRESHOLD");
inline constexpr std::uint8_t CMD_GET_OVERRIDE_INPUT = CodeNamed("CMD_GET_OVERRIDE_INPUT");
inline constexpr std::uint8_t CMD_SET_OVERRIDE_INPUT = CodeNamed("CMD_SET_OVERRIDE_INPUT");
inline constexpr std::uint8_t CMD_GET_INPUT_SELECTION = CodeNamed("CMD_GET_INPUT_SELECTION");
inline constexpr std::uint8_t CMD_SET_INPUT_SELECTION = CodeNamed("CMD_SET_INPUT_SELECTION");
inline constexpr std::uint8_t CMD_GET_PWM_INVERTED = CodeNamed("CMD_GET_PWM_INVERTED");
inline constexpr std::uint8_t CMD_SET_PWM_INVERTED = CodeNamed("CMD_SET_PWM_INVERTED");
inline constexpr std::uint8_t CMD_SET_IGNITION_INPUT = CodeNamed("CMD_SET_IGNITION_INPUT");
inline constexpr std::uint8_t CMD_GET_IGNITION_INPUT = CodeNamed("CMD_GET_IGNITION_INPUT");
inline constexpr std::uint8_t CMD_GET_PWM_INPUT_FREQ = CodeNamed("CMD_GET_PWM_INPUT_FREQ");
inline constexpr std::uint8_t CMD_SET_PWM_INPUT_FREQ = CodeNamed("CMD_SET_PWM_INPUT_FREQ");
inline constexpr std::uint8_t CMD_GET_PWM_OUTPUT_FREQ = CodeNamed("CMD_GET_PWM_OUTPUT_FREQ");
inline constexpr std::uint8_t CMD_SET_PWM_OUTPUT_FREQ = CodeNamed("CMD_SET_PWM_OUTPUT_FREQ");
inline constexpr std::uint8_t CMD_GET_ANALOG_SELECTION = CodeNamed("CMD_GET_ANALOG_SELECTION");
inline constexpr std::uint8_t CMD_SET_ANALOG_SELECTION = CodeNamed("CMD_SET_ANALOG_SELECTION");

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
