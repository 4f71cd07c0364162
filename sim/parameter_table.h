#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

#include "protocol/commands.h"
#include "protocol/config_record.h"
#include "protocol/parameter_table.h"
#include "protocol/value_lists.h"
#include "sim/controller_state.h"

namespace fancfg::sim {

// Where the simulated controller keeps each parameter of the command table, and how it names
// its values in the log.
struct ParameterInfo {
    protocol::Subject subject;
    std::string_view name;
    // Configuration parameters live in the record.
    std::optional<protocol::RecordByte> recordByte;
    // Test parameters drive an output.
    std::uint8_t Outputs::*output = nullptr;
    // Value texts by value; empty for plain numbers.
    std::span<const std::string_view> items;
};

namespace detail {

inline constexpr std::array<std::string_view, 2> kOnOffItems{"OFF", "ON"};

// What the configuration parameters' table does not hold: the firmware, the outputs, the record.
inline constexpr std::array<ParameterInfo, 5> kOtherParameters{{
    {protocol::Subject::FirmwareVersion, "FirmwareVersion", std::nullopt, nullptr, {}},
    {protocol::Subject::AuxRelay, "aux relay", std::nullopt, &Outputs::auxRelay, kOnOffItems},
    {protocol::Subject::MotorSpeed, "motor speed", std::nullopt, &Outputs::motorSpeed, {}},
    {protocol::Subject::UseSensor, "use sensor", std::nullopt, &Outputs::useSensor, kOnOffItems},
    {protocol::Subject::WholeRecord, "all", std::nullopt, nullptr, {}},
}};

inline constexpr std::size_t kTableSize = protocol::kParameterCount + kOtherParameters.size();

// The configuration parameters as the parameter table has them (thresholds as plain numbers),
// then the others.
constexpr std::array<ParameterInfo, kTableSize> BuildTable() {
    std::array<ParameterInfo, kTableSize> table{};
    std::size_t i = 0;
    for (const auto& row : protocol::kParameters) {
        const auto items = row.HoldsNumber() ? std::span<const std::string_view>{}
                                             : row.ListIn(protocol::InputMode::AnalogSensor).items;
        table[i++] = {protocol::Subject::ConfigParameter, row.name, row.recordByte, nullptr, items};
    }
    for (const auto& other : kOtherParameters) {
        table[i++] = other;
    }
    return table;
}

}  // namespace detail

inline constexpr std::array<ParameterInfo, detail::kTableSize> kParameterTable =
    detail::BuildTable();

// Where the simulated controller keeps what a command is about.
constexpr const ParameterInfo& Describe(const protocol::CommandInfo& command) {
    for (const auto& info : kParameterTable) {
        if (info.subject == command.subject && info.recordByte == command.parameter) {
            return info;
        }
    }
    // Unreachable for every parameter of the command table: checked at compile time.
    throw std::logic_error("parameter missing from kParameterTable");
}

// The value as the log shows it: "3 (1.0s)", "160", "7 (not in list)".
inline std::string ValueText(const ParameterInfo& info, std::uint8_t value) {
    std::string text = std::to_string(value);
    if (!info.items.empty()) {
        text += " (";
        text += value < info.items.size() ? std::string(info.items[value]) : "not in list";
        text += ')';
    }
    return text;
}

}  // namespace fancfg::sim
