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
                Parameter::FirmwareVersion, 0x08},
    CommandInfo{"CMD_SET_MOTOR_SPEED", CMD_SET_MOTOR_SPEED, CommandKind::Test,
                Parameter::MotorSpeed, std::nullopt},
    CommandInfo{"CMD_SET_USE_SENSOR", CMD_SET_USE_SENSOR, CommandKind::Test, Parameter::UseSensor,
                std::nullopt},
    CommandInfo{"CMD_SET_AUX_RELAY", CMD_SET_AUX_RELAY, CommandKind::Test, Parameter::AuxRelay,
                std::nullopt},
    CommandInfo{"CMD_GET_ALL", CMD_GET_ALL, CommandKind::Get, Parameter::WholeRecord, 0x43},
    CommandInfo{"CMD_SET_ALL", CMD_SET_ALL, CommandKind::Set, Parameter::WholeRecord, std::nullopt},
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
            table[at++] = {row.setName, *row.setCode, CommandKind::Set, row.parameter,
                           std::nullopt};
        }
        if (row.getCode) {
            table[at++] = {row.getName, *row.getCode, CommandKind::Get, row.parameter, row.getCode};
        }
    }
    return table;
}

}  // namespace detail

inline constexpr auto kCommandTable = detail::JoinCommands();

namespace detail {

// One command for each code, and one name for each command.
constexpr bool CommandsAreOneEach() {
    for (std::size_t i = 0; i < kCommandTable.size(); ++i) {
        if (kCommandTable[i].name.empty()) {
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

// Where the entry for a code stands in kCommandTable, or nothing for a code this program does
// not send. Checks made at compile time look entries up by position: under GCC's UBSan null
// checks, testing an address against null is no constant expression.
constexpr std::optional<std::size_t> CommandIndex(std::uint8_t code) {
    for (std::size_t i = 0; i < kCommandTable.size(); ++i) {
        if (kCommandTable[i].code == code) {
            return i;
        }
    }
    return std::nullopt;
}

// The table entry for a code, or nothing for a code this program does not send.
constexpr const CommandInfo* FindCommand(std::uint8_t code) {
    const auto at = CommandIndex(code);
    return at ? &kCommandTable[*at] : nullptr;
}

}  // namespace fancfg::protocol
