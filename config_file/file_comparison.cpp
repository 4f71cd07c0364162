/*
 * Works out what loading a file would make of a unit's record and sets the result beside that
 * record. CompareWithFile merges the lines over the unit's own bytes, then fills one
 * ComparedParameter per row of kParameters. Bytes the file does not cover keep the unit's value in
 * the merge, so an empty fileValue is what marks them as not compared, and the counts and Summary
 * rely on it.
 */
#include "config_file/file_comparison.h"

#include <algorithm>
#include <vector>

#include "config_file/config_merge.h"

namespace fancfg::config_file {
namespace {

using protocol::RecordByte;

std::vector<std::string> ThresholdItems(RecordByte byte, protocol::InputMode mode) {
    return protocol::ListItems(protocol::RowOf(byte), mode);
}

}  // namespace

// A parameter without a file value keeps differs false, so none is in both counts: 3 differing and
// 2 not compared leave 6 equal.
std::size_t FileComparison::Differing() const {
    return static_cast<std::size_t>(std::count_if(parameters.begin(), parameters.end(),
                                                  [](const auto& p) { return p.differs; }));
}

std::size_t FileComparison::NotCompared() const {
    return static_cast<std::size_t>(std::count_if(parameters.begin(), parameters.end(),
                                                  [](const auto& p) { return !p.fileValue; }));
}

std::string FileComparison::Summary() const {
    const std::size_t differing = Differing();
    std::string text = std::to_string(differing) + " of " + std::to_string(parameters.size()) +
                       (differing == 1 ? " parameters differs" : " parameters differ");
    if (const std::size_t notCompared = NotCompared(); notCompared != 0) {
        text += "; " + std::to_string(notCompared) + " not compared";
    }
    return text;
}

FileComparison CompareWithFile(const ConfigFileLines& lines, const protocol::ConfigRecord& unit) {
    const auto fileMode = lines[ConfigLine::InputSelection];
    // Only the low byte selects the mode, as in the merge, so a stored 257 counts as 1.
    const std::uint8_t fileSelection =
        fileMode ? LowByte(*fileMode) : unit[RecordByte::InputSelection];
    const protocol::InputMode mode = protocol::ModeOf(fileSelection);
    const std::vector<std::string> start = ThresholdItems(RecordByte::StartThreshold, mode);
    const std::vector<std::string> fullSpeed = ThresholdItems(RecordByte::FullSpeedThreshold, mode);
    const MergedConfig merged = MergeConfigLines(unit, lines, {start, fullSpeed});

    FileComparison comparison;
    const std::uint8_t unitSelection = unit[RecordByte::InputSelection];
    for (const auto& row : protocol::kParameters) {
        ComparedParameter& compared =
            comparison.parameters[static_cast<std::size_t>(row.recordByte)];
        compared.byte = row.recordByte;
        compared.unitValue = unit[row.recordByte];
        compared.unitText = protocol::ValueWords(row, compared.unitValue, unitSelection);

        const auto line = static_cast<ConfigLine>(row.fileLine);
        if (!lines[line]) {
            continue;
        }
        if (row.HoldsNumber()) {
            const auto& pick = merged.Pick(line);
            // The merge left the unit's byte in place here, and comparing it with itself would
            // report a false match.
            if (!pick || pick->position < 0) {
                continue;
            }
        }
        const std::uint8_t value = merged.record[row.recordByte];
        compared.fileValue = value;
        // A threshold that gets this far came from a list item; other values are list positions,
        // so with four items 3 is offered and 4 is not.
        compared.fileValueOffered =
            row.HoldsNumber() || value < protocol::ListItems(row, mode).size();
        compared.fileText = protocol::ValueWords(row, value, fileSelection);
        // The bytes are compared, not their words, since the two texts may be worded for different
        // modes.
        compared.differs = value != compared.unitValue;
    }
    return comparison;
}

}  // namespace fancfg::config_file
