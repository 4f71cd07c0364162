#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "protocol/commands.h"
#include "protocol/config_record.h"
#include "protocol/parameter_table.h"

namespace fancfg::cli {

// How the tool names and shows one configuration parameter: its row of the parameter table.
using ParameterView = protocol::ParameterRow;

// Every parameter of the record, in record order.
inline constexpr const auto& kParameterViews = protocol::kParameters;

// The parameter's name, as everything else names it ("StartRunTime").
std::string_view Name(const ParameterView& view);

// The view for a name, letter case ignored ("startruntime" finds StartRunTime).
const ParameterView* FindParameter(std::string_view name);
const ParameterView& ViewOf(protocol::RecordByte byte);

// Whether a value's words depend on the unit's input mode (the thresholds': "100 Degrees" in
// Analog Sensor mode, "100 Percent" in PWM mode).
bool ShownInModeUnit(const ParameterView& view);

// A value as the panel words it on a unit in this input mode: "Enabled", "1.0s", "100 Percent",
// "Yes"; a value that names no item as the panel's result column shows it ("? 255").
std::string ValueText(const ParameterView& view, std::uint8_t value, std::uint8_t inputSelection);

// The value byte for a text given on the command line: an item text (letter case ignored) or
// its position in the list. Threshold items and positions are those of the lists the panel
// offers ("75 degrees" .. "150 degrees", "100 degrees" .. "220 degrees").
std::optional<std::uint8_t> ParseValue(const ParameterView& view, std::string_view text);

// "StartRunTime, ..., RelayOff": the parameters get and set take, those with codes.
std::string NamesWithCodes();

// The choices ParseValue takes, for an error message.
std::string ChoicesText(const ParameterView& view);

}  // namespace fancfg::cli
