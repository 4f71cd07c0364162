#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "protocol/config_record.h"

namespace fancfg::config_file {

// The eleven lines of a configuration file, in file order.
enum class ConfigLine : std::size_t {
    IgnitionInput,
    InputSelection,
    AnalogSelection,
    PwmInputFrequency,
    CanInput,
    OverrideInput,
    PwmInputInverted,
    StartRunTime,
    StartThreshold,
    FullSpeedThreshold,
    PwmOutputFrequency,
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

inline constexpr std::array<LineEntry, kLineCount> kLineTable{{
    {ConfigLine::IgnitionInput, LineKind::RecordValue, protocol::RecordByte::IgnitionInput},
    {ConfigLine::InputSelection, LineKind::RecordValue, protocol::RecordByte::InputSelection},
    {ConfigLine::AnalogSelection, LineKind::RecordValue, protocol::RecordByte::AnalogSelection},
    {ConfigLine::PwmInputFrequency, LineKind::RecordValue, protocol::RecordByte::PwmInputFrequency},
    {ConfigLine::CanInput, LineKind::RecordValue, protocol::RecordByte::CanInput},
    {ConfigLine::OverrideInput, LineKind::RecordValue, protocol::RecordByte::OverrideInput},
    {ConfigLine::PwmInputInverted, LineKind::RecordValue, protocol::RecordByte::PwmInputInverted},
    {ConfigLine::StartRunTime, LineKind::RecordValue, protocol::RecordByte::StartRunTime},
    {ConfigLine::StartThreshold, LineKind::ThresholdPosition, protocol::RecordByte::StartThreshold},
    {ConfigLine::FullSpeedThreshold, LineKind::ThresholdPosition,
     protocol::RecordByte::FullSpeedThreshold},
    {ConfigLine::PwmOutputFrequency, LineKind::RecordValue,
     protocol::RecordByte::PwmOutputFrequency},
}};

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
