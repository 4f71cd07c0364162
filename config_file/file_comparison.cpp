/*
 * Builds a table of file values against unit values and counts it for a one-line summary.
 * CompareWithFile fills one entry per parameter row; a row the file does not give keeps an empty
 * fileValue and differs false. The counts are taken afresh from those two fields on each call, so
 * there is no total to keep in step.
 */
#include "config_file/file_comparison.h"

#include <algorithm>

namespace fancfg::config_file {

using protocol::RecordByte;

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
    const std::size_t notCompared = NotCompared();
    // With 11 parameters, 1 not given and 3 differing, Compared() is 10 and the text becomes "3 of
    // 10 compared parameters differ; 1 not compared".
    std::string text = std::to_string(differing) + " of " + std::to_string(Compared()) +
                       (notCompared != 0 ? " compared" : "") +
                       (differing == 1 ? " parameters differs" : " parameters differ");
    if (notCompared != 0) {
        text += "; " + std::to_string(notCompared) + " not compared";
    }
    return text;
}

FileComparison CompareWithFile(const FileMeaning& meaning, const protocol::ConfigRecord& unit) {
    FileComparison comparison;
    const std::uint8_t unitSelection = unit[RecordByte::InputSelection];
    // The file's values in the words of the mode it gives (the unit's where it gives none).
    const std::uint8_t fileSelection =
        meaning.given[static_cast<std::size_t>(RecordByte::InputSelection)].value_or(unitSelection);
    for (const auto& row : protocol::kParameters) {
        // Indexed by record byte, so the result is in record order whatever the order of the rows.
        ComparedParameter& compared =
            comparison.parameters[static_cast<std::size_t>(row.recordByte)];
        compared.byte = row.recordByte;
        compared.unitValue = unit[row.recordByte];
        compared.unitText = protocol::ValueWords(row, compared.unitValue, unitSelection);
        compared.fileValue = meaning.given[static_cast<std::size_t>(row.recordByte)];
        if (!compared.fileValue) {
            continue;
        }
        compared.fileText = protocol::ValueWords(row, *compared.fileValue, fileSelection);
        // The bytes are compared, not the texts, which may be worded for two different input
        // modes.
        compared.differs = *compared.fileValue != compared.unitValue;
    }
    return comparison;
}

}  // namespace fancfg::config_file
