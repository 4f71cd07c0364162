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
#include "protocol/value_lists.h"
#include "sim/controller_state.h"

namespace fancfg::sim {

// Where the simulated controller keeps each parameter of the command table, and how it names
// its values in the log.
struct ParameterInfo {
    protocol::Parameter parameter;
    std::string_view name;
    // Configuration parameters live in the record.
    std::optional<protocol::RecordByte> recordByte;
    // Test parameters drive an output.
    std::uint8_t Outputs::*output = nullptr;
    // Value texts by value; empty for plain numbers.
    std::span<const std::string_view> items;
};

namespace detail {
inline constexpr std::array<std::string_view, 2> kInvertedItems{"not inverted", "inverted"};
inline constexpr std::array<std::string_view, 2> kOnOffItems{"OFF", "ON"};
}  // namespace detail

inline constexpr std::array<ParameterInfo, 16> kParameterTable{{
    {protocol::Parameter::FirmwareVersion, "FirmwareVersion", std::nullopt, nullptr, {}},
    {protocol::Parameter::IgnitionInput, "IgnitionInput", protocol::RecordByte::IgnitionInput,
     nullptr, protocol::kIgnitionInputItems},
    {protocol::Parameter::InputSelection, "InputSelection", protocol::RecordByte::InputSelection,
     nullptr, protocol::kInputSelectionItems},
    {protocol::Parameter::AnalogSelection, "AnalogSelection", protocol::RecordByte::AnalogSelection,
     nullptr, protocol::kAnalogSelectionItems},
    {protocol::Parameter::PwmInputFrequency, "PwmInputFrequency",
     protocol::RecordByte::PwmInputFrequency, nullptr, protocol::kPwmInputFrequencyItems},
    {protocol::Parameter::PwmInputInverted, "PwmInputInverted",
     protocol::RecordByte::PwmInputInverted, nullptr, detail::kInvertedItems},
    {protocol::Parameter::CanInput, "CanInput", protocol::RecordByte::CanInput, nullptr,
     protocol::kCanInputItems},
    {protocol::Parameter::OverrideInput, "OverrideInput", protocol::RecordByte::OverrideInput,
     nullptr, protocol::kOverrideInputItems},
    {protocol::Parameter::StartRunTime, "StartRunTime", protocol::RecordByte::StartRunTime, nullptr,
     protocol::kStartRunTimeItems},
    {protocol::Parameter::StartThreshold,
     "StartThreshold",
     protocol::RecordByte::StartThreshold,
     nullptr,
     {}},
    {protocol::Parameter::FullSpeedThreshold,
     "FullSpeedThreshold",
     protocol::RecordByte::FullSpeedThreshold,
     nullptr,
     {}},
    {protocol::Parameter::PwmOutputFrequency, "PwmOutputFrequency",
     protocol::RecordByte::PwmOutputFrequency, nullptr, protocol::kPwmOutputFrequencyItems},
    {protocol::Parameter::AuxRelay, "aux relay", std::nullopt, &Outputs::auxRelay,
     detail::kOnOffItems},
    {protocol::Parameter::MotorSpeed, "motor speed", std::nullopt, &Outputs::motorSpeed, {}},
    {protocol::Parameter::UseSensor, "use sensor", std::nullopt, &Outputs::useSensor,
     detail::kOnOffItems},
    {protocol::Parameter::WholeRecord, "all", std::nullopt, nullptr, {}},
}};

constexpr const ParameterInfo& Describe(protocol::Parameter parameter) {
    for (const auto& info : kParameterTable) {
        if (info.parameter == parameter) {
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
