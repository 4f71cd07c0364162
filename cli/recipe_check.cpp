#include "cli/recipe_check.h"

#include "cli/file_check.h"
#include "config_file/fingerprint.h"
#include "protocol/parameter_table.h"

namespace fancfg::cli {

std::optional<std::string> RecipeFileProblem(const config_file::ConfigFileLines& lines) {
    // The values a line may hold are the rule every file is held to; a recipe asks, beyond it,
    // that no line leave its value to the unit.
    if (auto refused = CheckFileLines(lines, /*partial=*/false)) {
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
           std::to_string(lines.values[index].value_or(-1)) +
           " names no threshold of the file's input mode, so the unit's own would be kept); a "
           "recipe is a whole configuration";
}

}  // namespace fancfg::cli
