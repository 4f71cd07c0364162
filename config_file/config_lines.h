#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>

#include "protocol/config_record.h"
#include "protocol/parameter_table.h"

namespace fancfg::config_file {

namespace detail {

// The line of a configuration parameter, as its row gives it.
constexpr std::size_t LineOf(protocol::Parameter parameter) {
    return protocol::kParameters[*protocol::RowIndex(parameter)].fileLine;
}

}  // namespace detail

// The eleven lines of a configuration file, by the parameter each holds; where a line stands in
// the file is its row's (protocol/parameter_table.h).
enum class ConfigLine : std::size_t {
    IgnitionInput = detail::LineOf(protocol::Parameter::IgnitionInput),
    InputSelection = detail::LineOf(protocol::Parameter::InputSelection),
    AnalogSelection = detail::LineOf(protocol::Parameter::AnalogSelection),
    PwmInputFrequency = detail::LineOf(protocol::Parameter::PwmInputFrequency),
    CanInput = detail::LineOf(protocol::Parameter::CanInput),
    OverrideInput = detail::LineOf(protocol::Parameter::OverrideInput),
    PwmInputInverted = detail::LineOf(protocol::Parameter::PwmInputInverted),
    StartRunTime = detail::LineOf(protocol::Parameter::StartRunTime),
    StartThreshold = detail::LineOf(protocol::Parameter::StartThreshold),
    FullSpeedThreshold = detail::LineOf(protocol::Parameter::FullSpeedThreshold),
    PwmOutputFrequency = detail::LineOf(protocol::Parameter::PwmOutputFrequency),
};

inline constexpr std::size_t kLineCount = 11;

enum class LineKind {
    // The value of one record byte (a list position or the Inverted state), stored as an unsigned
    // byte: a list without a selection is written as 255.
    RecordValue,
    // A position in a threshold list as the panel fills it, stored as a signed number: a list
    // without a selection is written as -1. The record byte holds the threshold itself, which the
    // panel takes from the item at that position.
    ThresholdPosition,
};

struct LineEntry {
    ConfigLine line;
    LineKind kind;
    protocol::RecordByte recordByte;
};

namespace detail {

// Line i holds the parameter whose row names file line i.
constexpr std::array<LineEntry, kLineCount> LinesFromParameters() {
    std::array<LineEntry, kLineCount> lines{};
    for (const auto& row : protocol::kParameters) {
        lines[row.fileLine] = {
            static_cast<ConfigLine>(row.fileLine),
            row.HoldsNumber() ? LineKind::ThresholdPosition : LineKind::RecordValue,
            row.recordByte};
    }
    return lines;
}

}  // namespace detail

inline constexpr std::array<LineEntry, kLineCount> kLineTable = detail::LinesFromParameters();

static_assert(kLineCount == protocol::kParameterCount);

constexpr const LineEntry& EntryOf(ConfigLine line) {
    return kLineTable[static_cast<std::size_t>(line)];
}

// The values of the lines a file holds, as read; a line the file does not reach is absent.
// Present lines always form a prefix: a file cannot skip a line.
struct ConfigFileLines {
    std::array<std::optional<std::int64_t>, kLineCount> values{};

    constexpr std::optional<std::int64_t> operator[](ConfigLine line) const {
        return values[static_cast<std::size_t>(line)];
    }
    friend constexpr bool operator==(const ConfigFileLines&, const ConfigFileLines&) = default;
};

// What Save As File writes, one value per line in file order (see SavedLineValue).
using ConfigFileValues = std::array<int, kLineCount>;

// The value saved for a list's selected index (-1 = no selection): lines of kind RecordValue
// hold it as an unsigned byte (so -1 becomes 255), threshold lines as it is.
constexpr int SavedLineValue(ConfigLine line, int selectedIndex) {
    return EntryOf(line).kind == LineKind::RecordValue
               ? static_cast<int>(static_cast<std::uint8_t>(selectedIndex))
               : selectedIndex;
}

// A loaded value as a record byte and mirror take it: its low eight bits (300 gives 44, -1 255).
constexpr std::uint8_t LowByte(std::int64_t value) {
    return static_cast<std::uint8_t>(static_cast<std::uint64_t>(value) & 0xFF);
}

}  // namespace fancfg::config_file
