#include "cli/recipe_check.h"

#include "cli/file_check.h"
#include "config_file/fingerprint.h"
#include "protocol/parameter_table.h"

namespace fancfg::cli {

std::optional<std::string> RecipeFileProblem(const config_file::ConfigFileLines& lines) {
    // The values a line may hold are the rule every file is held to; a recipe asks, beyond it,
    // that no line leave its value to the unit.
    auto checked = CheckFileLines(lines, /*partial=*/false);
    if (const auto* refused = std::get_if<std::string>(&checked)) {
        return *refused + "; a recipe is a whole configuration";
    }
    const auto line = config_file::FirstLineNotGiven(lines);
    if (!line) {
        return std::nullopt;
    }
    const std::size_t index = static_cast<std::size_t>(*line);
    std::string name;
    for (const auto& row : protocol::kParameters) {
        if (row.fileLine == index) {
            name = row.name;
        }
    }
    return "line " + std::to_string(index + 1) + " (" + name + ") gives no value (" +
           (lines.values[index] ? std::to_string(*lines.values[index]) : std::string("no line")) +
           ": the unit's own value would be kept); a recipe is a whole configuration";
}

}  // namespace fancfg::cli
