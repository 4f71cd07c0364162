#include "cli/file_check.h"

#include <cstdint>
#include <vector>

#include "protocol/parameter_table.h"

namespace fancfg::cli {
namespace {

using protocol::InputMode;
using protocol::ParameterRow;

std::size_t LinesPresent(const config_file::ConfigFileLines& lines) {
    std::size_t count = 0;
    while (count < config_file::kLineCount && lines.values[count]) {
        ++count;
    }
    return count;
}

std::string Choices(const std::vector<std::string>& items, int first) {
    std::string text;
    for (std::size_t i = 0; i < items.size(); ++i) {
        text += (i == 0 ? "" : ", ") + std::to_string(first + static_cast<int>(i)) + " " +
                items[i];
    }
    return text;
}

const ParameterRow& RowOfLine(std::size_t line) {
    for (const auto& row : protocol::kParameters) {
        if (row.fileLine == line) {
            return row;
        }
    }
    return protocol::kParameters.front();  // unreachable: each line has its row
}

// The values a line may hold and their meaning; thresholds are positions in the Analog Sensor
// lists, or -1 for a list without a selection (the unit's threshold is kept).
std::optional<std::string> CheckLine(const ParameterRow& row, std::int64_t value,
                                     InputMode fileMode) {
    if (row.HoldsNumber()) {
        const auto items = protocol::ListItems(row, InputMode::AnalogSensor);
        if (value >= -1 && value < static_cast<std::int64_t>(items.size())) {
            return std::nullopt;
        }
        return "-1 (no selection: the unit's value is kept), " + Choices(items, 0);
    }
    const auto items = protocol::ListItems(row, fileMode);
    if (value >= 0 && value < static_cast<std::int64_t>(items.size())) {
        return std::nullopt;
    }
    return Choices(items, 0);
}

}  // namespace

std::optional<std::string> CheckFileLines(const config_file::ConfigFileLines& lines,
                                          bool partial) {
    const std::size_t present = LinesPresent(lines);
    if (present < config_file::kLineCount && !partial) {
        return "the file has " + std::to_string(present) +
               " of 11 lines (--partial keeps the unit's values for the lines a file lacks)";
    }
    // The input mode the file was saved in decides what its other lines can name; the input
    // selection's own line is checked first, in any mode's words.
    InputMode fileMode = InputMode::AnalogSensor;
    std::vector<std::size_t> order{static_cast<std::size_t>(config_file::ConfigLine::InputSelection)};
    for (std::size_t line = 0; line < present; ++line) {
        if (line != order.front()) {
            order.push_back(line);
        }
    }
    for (const std::size_t line : order) {
        if (line >= present) {
            continue;
        }
        const ParameterRow& row = RowOfLine(line);
        const std::int64_t value = *lines.values[line];
        if (const auto allowed = CheckLine(row, value, fileMode)) {
            return "line " + std::to_string(line + 1) + " (" + std::string(row.name) + ") is " +
                   std::to_string(value) + ", which names no item of its list; allowed: " +
                   *allowed;
        }
        if (row.recordByte == protocol::RecordByte::InputSelection) {
            fileMode = protocol::ModeOf(static_cast<std::uint8_t>(value));
        }
    }
    return std::nullopt;
}

}  // namespace fancfg::cli
