/*
 * Turns the numbers of a configuration file into the bytes they stand for in a unit's record.
 * MeaningOf takes the lines in file order, finds each line's parameter and list, and stores the
 * result by record byte; unselected or absent lines stay empty, and a bad value ends the work with
 * a refusal. MeaningOfRecord sends a record through the same path by way of its file values.
 * FileMeaning's methods read the filled entries or lay them over a unit's record.
 */
#include "config_file/file_meaning.h"

#include <algorithm>

#include "config_file/mode_thresholds.h"
#include "protocol/leading_number.h"

namespace fancfg::config_file {
namespace {

using protocol::InputMode;
using protocol::ParameterRow;
using protocol::RecordByte;

// What a list without a selection is saved as: 255 on a value line (-1 as an unsigned byte, so
// -1 reads the same), -1 on a threshold line.
constexpr std::int64_t kNoSelectionByte = 255;
constexpr std::int64_t kNoSelectionPosition = -1;

// The items a line's value names: a threshold line's in the Analog Sensor list, the one the panel
// fills with thresholds; every other line's list is the same in every mode.
std::vector<std::string> LineItems(const ParameterRow& row) {
    return protocol::ListItems(row, InputMode::AnalogSensor);
}

std::string Choices(const std::vector<std::string>& items) {
    std::string text;
    for (std::size_t i = 0; i < items.size(); ++i) {
        text += (i == 0 ? "" : ", ") + std::to_string(i) + " " + items[i];
    }
    return text;
}

// A threshold line accepts -1 alone, so 255 there goes on to the range check; other lines accept
// both.
bool NoSelection(const ParameterRow& row, std::int64_t value) {
    return row.HoldsNumber() ? value == kNoSelectionPosition
                             : value == kNoSelectionByte || value == kNoSelectionPosition;
}

std::string NoSelectionText(const ParameterRow& row) {
    return std::to_string(row.HoldsNumber() ? kNoSelectionPosition : kNoSelectionByte) +
           " (no selection: the unit's value is kept)";
}

}  // namespace

std::size_t FileMeaning::GivenCount() const {
    return static_cast<std::size_t>(std::count_if(
        given.begin(), given.end(), [](const auto& value) { return value.has_value(); }));
}

bool FileMeaning::Gives(RecordByte byte) const {
    return given[static_cast<std::size_t>(byte)].has_value();
}

// Walks the line table rather than given, because given is in record order and the result must be
// in file order.
std::vector<RecordByte> FileMeaning::NotGiven() const {
    std::vector<RecordByte> bytes;
    for (const LineEntry& entry : kLineTable) {
        if (!Gives(entry.recordByte)) {
            bytes.push_back(entry.recordByte);
        }
    }
    return bytes;
}

protocol::ConfigRecord FileMeaning::Onto(const protocol::ConfigRecord& unit) const {
    return protocol::BuildSetAllRecord(unit, given);
}

Meaning MeaningOf(const ConfigFileLines& lines) {
    FileMeaning meaning;
    meaning.linesPresent = 0;
    for (std::size_t i = 0; i < kLineCount && lines.values[i]; ++i) {
        ++meaning.linesPresent;
        const std::int64_t value = *lines.values[i];
        const ParameterRow& row = protocol::RowOf(kLineTable[i].recordByte);
        if (NoSelection(row, value)) {
            continue;
        }
        const std::vector<std::string> items = LineItems(row);
        // Negative values are refused before the cast to size_t below, which would turn them into
        // huge positions.
        if (value < 0 || value >= static_cast<std::int64_t>(items.size())) {
            return LineRefusal{i + 1, "line " + std::to_string(i + 1) + " (" +
                                          std::string(row.name) + ") is " + std::to_string(value) +
                                          ", which names no item of its list; allowed: " +
                                          NoSelectionText(row) + ", " + Choices(items)};
        }
        const auto position = static_cast<std::size_t>(value);
        // A threshold stores the number its item names, any other line the position itself: 3 on
        // such a line stores 3.
        meaning.given[static_cast<std::size_t>(row.recordByte)] =
            row.HoldsNumber() ? protocol::ThresholdValue(items[position])
                              : static_cast<std::uint8_t>(position);
    }
    return meaning;
}

Meaning MeaningOfRecord(const protocol::ConfigRecord& record) {
    const ConfigFileValues values = FileValuesFor(record);
    ConfigFileLines lines;
    for (std::size_t i = 0; i < kLineCount; ++i) {
        lines.values[i] = values[i];
    }
    // Each line was set above, so a FileMeaning made from a record is never Short().
    return MeaningOf(lines);
}

std::string NotGivenLabels(const FileMeaning& meaning) {
    std::string labels;
    for (const RecordByte byte : meaning.NotGiven()) {
        labels += (labels.empty() ? "" : ", ") + std::string(protocol::RowLabel(byte));
    }
    return labels;
}

}  // namespace fancfg::config_file
