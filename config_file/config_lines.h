#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>

#include "protocol/config_record.h"
#include "protocol/parameter_table.h"

namespace fancfg::config_file {

// A line's position in a configuration file, counting from 0. Each line holds one parameter:
// the one whose row names it (LineOf).
enum class ConfigLine : std::size_t {};

inline constexpr std::size_t kLineCount = protocol::kParameterCount;

// The line of a configuration parameter, as its row gives it.
constexpr ConfigLine LineOf(protocol::RecordByte byte) {
    return static_cast<ConfigLine>(protocol::RowOf(byte).fileLine);
}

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
    // The value of the line holding this parameter.
    constexpr std::optional<std::int64_t> operator[](protocol::RecordByte byte) const {
        return (*this)[LineOf(byte)];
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
