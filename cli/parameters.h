#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "protocol/commands.h"
#include "protocol/config_record.h"

namespace fancfg::cli {

// How the tool names and shows one configuration parameter: the panel's parameter name, its
// record byte and the words the panel shows its values in. The codes come from the command
// table; the item texts from the value lists.
struct ParameterView {
    protocol::Parameter parameter;
    protocol::RecordByte recordByte;
    // The panel's item texts by value; empty for the thresholds, which are shown in degrees.
    std::span<const std::string_view> items;
};

// Every parameter of the record, in record order.
extern const std::array<ParameterView, 11> kParameterViews;

// The parameter's name, as everything else names it ("StartRunTime").
std::string_view Name(const ParameterView& view);

// The view for a name, letter case ignored ("startruntime" finds StartRunTime).
const ParameterView* FindParameter(std::string_view name);
const ParameterView& ViewOf(protocol::RecordByte byte);

// The get and set codes of a parameter; nothing when it has none (CanInput travels only in
// the record).
std::optional<std::uint8_t> GetCode(protocol::Parameter parameter);
std::optional<std::uint8_t> SetCode(protocol::Parameter parameter);

bool IsThreshold(protocol::Parameter parameter);

// A value as the panel words it: "Enabled", "1.0s", "100 degrees", "Yes"; a value that names no
// item as the panel's result column shows it ("? 255").
std::string ValueText(const ParameterView& view, std::uint8_t value);

// The value byte for a text given on the command line: an item text (letter case ignored) or
// its position in the list. Threshold items and positions are those of the lists the panel
// offers ("75 degrees" .. "150 degrees", "100 degrees" .. "220 degrees").
std::optional<std::uint8_t> ParseValue(const ParameterView& view, std::string_view text);

// The choices ParseValue takes, for an error message.
std::string ChoicesText(const ParameterView& view);

}  // namespace fancfg::cli
