#include "cli/parameters.h"

#include <algorithm>
#include <charconv>
#include <string>
#include <vector>

#include "cli/threshold_lists.h"
#include "protocol/frame_formatter.h"
#include "protocol/leading_number.h"
#include "protocol/reply_texts.h"
#include "protocol/value_lists.h"

namespace fancfg::cli {
namespace {

using protocol::Parameter;
using protocol::RecordByte;

// The Inverted check box's state, worded as the panel's result column words it, without the
// blank that pads "No " there.
std::string_view InvertedWord(bool inverted) {
    std::string_view word = protocol::YesNoText(inverted);
    return word.substr(0, word.find_last_not_of(' ') + 1);
}
const std::array<std::string_view, 2> kInvertedWords{InvertedWord(false), InvertedWord(true)};

bool SameLetters(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

std::optional<std::uint8_t> FindCode(Parameter parameter, protocol::CommandKind kind) {
    for (const auto& command : protocol::kCommandTable) {
        if (command.parameter == parameter && command.kind == kind) {
            return command.code;
        }
    }
    return std::nullopt;
}

std::optional<int> Position(std::string_view text) {
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc{} || end != text.data() + text.size() || value < 0) {
        return std::nullopt;
    }
    return value;
}

}  // namespace

const std::array<ParameterView, 11> kParameterViews{{
    {Parameter::StartThreshold, RecordByte::StartThreshold, {}},
    {Parameter::FullSpeedThreshold, RecordByte::FullSpeedThreshold, {}},
    {Parameter::OverrideInput, RecordByte::OverrideInput,
     protocol::kOverrideInputItems},
    {Parameter::IgnitionInput, RecordByte::IgnitionInput,
     protocol::kIgnitionInputItems},
    {Parameter::InputSelection, RecordByte::InputSelection,
     protocol::kInputSelectionItems},
    {Parameter::AnalogSelection, RecordByte::AnalogSelection,
     protocol::kAnalogSelectionItems},
    {Parameter::PwmInputFrequency, RecordByte::PwmInputFrequency,
     protocol::kPwmInputFrequencyItems},
    {Parameter::CanInput, RecordByte::CanInput, protocol::kCanInputItems},
    {Parameter::PwmOutputFrequency, RecordByte::PwmOutputFrequency,
     protocol::kPwmOutputFrequencyItems},
    {Parameter::StartRunTime, RecordByte::StartRunTime,
     protocol::kStartRunTimeItems},
    {Parameter::PwmInputInverted, RecordByte::PwmInputInverted,
     kInvertedWords},
}};

const ParameterView* FindParameter(std::string_view name) {
    for (const auto& view : kParameterViews) {
        if (SameLetters(Name(view), name)) {
            return &view;
        }
    }
    return nullptr;
}

std::string_view Name(const ParameterView& view) {
    return protocol::ParameterName(view.parameter);
}

const ParameterView& ViewOf(RecordByte byte) {
    return kParameterViews[static_cast<std::size_t>(byte)];
}

std::optional<std::uint8_t> GetCode(Parameter parameter) {
    return FindCode(parameter, protocol::CommandKind::Get);
}

std::optional<std::uint8_t> SetCode(Parameter parameter) {
    return FindCode(parameter, protocol::CommandKind::Set);
}

bool IsThreshold(Parameter parameter) {
    return parameter == Parameter::StartThreshold || parameter == Parameter::FullSpeedThreshold;
}

std::string ValueText(const ParameterView& view, std::uint8_t value) {
    if (IsThreshold(view.parameter)) {
        return std::to_string(value) + " degrees";
    }
    if (value < view.items.size()) {
        return std::string(view.items[value]);
    }
    if (view.parameter == Parameter::AnalogSelection) {
        return std::string(protocol::AnalogSensorText(value));
    }
    return protocol::UnknownItemText(value);
}

std::optional<std::uint8_t> ParseValue(const ParameterView& view, std::string_view text) {
    std::vector<std::string> items;
    if (IsThreshold(view.parameter)) {
        items = OfferedThresholdItems(view.parameter);
    } else {
        items.assign(view.items.begin(), view.items.end());
    }
    std::optional<std::size_t> chosen;
    for (std::size_t i = 0; i < items.size() && !chosen; ++i) {
        if (SameLetters(items[i], text)) {
            chosen = i;
        }
    }
    if (const auto position = Position(text); !chosen && position &&
                                              static_cast<std::size_t>(*position) < items.size()) {
        chosen = static_cast<std::size_t>(*position);
    }
    if (!chosen) {
        return std::nullopt;
    }
    if (IsThreshold(view.parameter)) {
        return protocol::ThresholdValue(items[*chosen]);
    }
    return static_cast<std::uint8_t>(*chosen);
}

std::string ChoicesText(const ParameterView& view) {
    std::vector<std::string> items;
    if (IsThreshold(view.parameter)) {
        items = OfferedThresholdItems(view.parameter);
    } else {
        items.assign(view.items.begin(), view.items.end());
    }
    std::string text;
    for (std::size_t i = 0; i < items.size(); ++i) {
        text += (i == 0 ? "" : ", ") + std::to_string(i) + " \"" + items[i] + "\"";
    }
    return text;
}

}  // namespace fancfg::cli
